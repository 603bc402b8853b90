// The input sheet and main window: one box per field of the input record,
// the three automatic totals, and the buttons to the other sheets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "input/initial_data.h"
#include "ui/form_base.h"

class QLineEdit;

namespace eco::desktop {

class Program;

enum class InputGroup : std::uint8_t { General, Stationary, Vehicles };

// Where a row's caption, box and unit stand in its group box's grid: the
// left or right column, the middle of the one row with three boxes, or
// (the totals of the vehicle group) a caption running over the left column.
enum class Slot : std::uint8_t { Left, Middle, Right, Spanning };

enum class Look : std::uint8_t { Entry, Total, Hidden };
enum class BoxWidth : std::uint8_t { Normal, Wide, Narrow };

struct InputRow {
  InputGroup group;
  int line;
  Slot slot;
  eco::Field field;
  std::string_view caption;  // lines separated by '\n'
  std::string_view unit;     // "" where the box has none
  Look look = Look::Entry;
  BoxWidth width = BoxWidth::Normal;
};

struct InputHeading {
  InputGroup group;
  int line;
  Slot slot;  // Left or Right: over that column; Spanning: over both
  std::string_view text;
  bool hidden = false;
};

class TForm1 : public FormBase, private eco::FieldListener {
  Q_OBJECT

 public:
  explicit TForm1(Program& program);
  ~TForm1() override;

  eco::InitialData& Data() noexcept { return data_; }
  QLineEdit* Box(eco::Field field) const noexcept { return boxes_[eco::BoxNumber(field) - 1]; }

  void Button1Click();  // invisible "Расчет": the combined sheet
  void Button2Click();  // "Выход"
  void Button3Click();  // "О программе ..."
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void FormClose() override;
  // Edit17Exit ... Edit54Exit: every member box of a totals group does the
  // same thing for its group, so they share this one handler.
  void EditExit(eco::Field member, bool by_mouse = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FieldChanged(eco::Field field, const std::string& text) override;
  QWidget* BuildGroup(InputGroup group, QWidget* parent);
  QWidget* BuildCalculationButtons(QWidget* parent);
  void SetTabOrder();
  void ShowInsteadOfMe(QWidget& sheet);

  Program& program_;
  eco::InitialData data_;
  std::array<QLineEdit*, eco::kFieldCount> boxes_{};
};

}  // namespace eco::desktop
