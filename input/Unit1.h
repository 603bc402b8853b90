// The input sheet and main window: one box per field of the input record,
// the three automatic totals, and the buttons to the other sheets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/conversions.h"
#include "app/form_base.h"
#include "app/navigation.h"
#include "input/initial_data.h"
#include "input/input_rows.h"

class QLineEdit;

namespace eco::desktop {

class PeriodKeeper;

class TForm1 : public FormBase, private eco::FieldListener {
  Q_OBJECT

 public:
  // `regional`: the regional settings' separator as the program starts.
  TForm1(Navigation& navigation, eco::DecimalSeparator regional);
  ~TForm1() override;

  eco::InitialData& Data() noexcept { return data_; }
  QLineEdit* Box(eco::Field field) const noexcept { return boxes_[eco::BoxNumber(field) - 1]; }
  // The period file in use, if any, and its shortcuts.
  PeriodKeeper& Periods() const noexcept { return *periods_; }
  // The separator the input texts go by now; the result sheets read it.
  const eco::DecimalSeparator& Separator() const noexcept;

  void Button1Click();  // invisible "Расчет": the combined sheet
  void Button2Click();  // "Выход"
  void Button3Click();  // "О программе ..."
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void FormClose() override;
  // Ctrl+P: the period's report of the inputs as they stand, to a file.
  void SaveReport();
  // Ctrl+Shift+P, «Отчет за год…»: the year's report from quarter files.
  void YearReport();
  // Ctrl+I: «Сведения о предприятии и периоде», whose data and which
  // quarter; what is accepted there goes with the period's file.
  void EditIdentity();
  // Edit17Exit ... Edit54Exit: every member box of a totals group does the
  // same thing for its group, so they share this one handler.
  void EditExit(eco::Field member, bool by_mouse = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FieldChanged(eco::Field field, const std::string& text) override;
  void BuildGroup(eco::InputGroup group, QWidget* parent);
  void BuildCalculationButtons(QWidget* parent);
  void SetTabOrder();
  void ShowInsteadOfMe(Form sheet);

  Navigation& navigation_;
  eco::InitialData data_;
  std::array<QLineEdit*, eco::kFieldCount> boxes_{};
  std::unique_ptr<PeriodKeeper> periods_;
  // Set while the focus goes back to a refused member after its error box.
  bool returning_to_refused_ = false;
};

}  // namespace eco::desktop
