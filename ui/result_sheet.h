// The behaviour every result sheet shares: "Расчет" runs the sheet's
// calculation into its boxes, "Закрыть" and the close box empty them and
// return to the input sheet, a copy button copies its row's box, and
// Ctrl+Shift+C or the context menu copies the whole table.
#pragma once

#include <QSize>

#include <functional>
#include <map>
#include <vector>

#include "app/conversions.h"
#include "app/form_base.h"
#include "app/navigation.h"
#include "calc/sheets.h"
#include "input/initial_data.h"

class QAction;
class QContextMenuEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace eco::desktop {

// The second title line of the air-emission sheet, also the title of the
// combined sheet's air section.
inline constexpr const char16_t* kAirSubtitle = u"Выбросы вредных веществ в атмосферный воздух стационарными объектами";

class ResultSheet : public FormBase, private eco::ResultSink {
  Q_OBJECT

 public:
  // Which comes first when the sheet is left: hiding it or emptying its
  // boxes (the combined sheet empties them first).
  enum class CloseOrder { HideFirst, EmptyFirst };

  // `data` and `separator`: the input sheet's texts and the separator they
  // go by, both kept current by the input sheet.
  ResultSheet(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator,
              eco::Sheet sheet, CloseOrder order = CloseOrder::HideFirst);

  void Button1Click();  // "Закрыть"
  void Button2Click();  // "Расчет"
  void FormClose() override;
  // One handler for all copy buttons: they differ only in their row.
  void SpeedButtonClick(int number);
  // Ctrl+Shift+C and "Копировать таблицу": every row, in screen order, as
  // text and as an HTML table (ui/table_copy.h).
  void CopyTable();
  // The context menu of the whole sheet; it holds "Копировать таблицу".
  QMenu* TableMenu() const noexcept { return table_menu_; }
  // What the last copy said beside its button, for a few seconds; "" after.
  const QString& Notice() const noexcept { return notice_; }

 protected:
  enum class FocusFirst { Calculate, Close };

  // The rows of the sheet that `keep` selects, in screen order, as a table
  // inside `frame`.
  void BuildTable(QWidget* frame, bool bold_headers, const std::function<bool(const eco::ResultRow&)>& keep);
  // The rows `column_of` puts in column 0, 1, ... as tables side by side,
  // their rows level with each other (the air sheet).
  void BuildTables(QWidget* frame, bool bold_headers, int columns,
                   const std::function<int(const eco::ResultRow&)>& column_of);
  // "Расчет" on the left, "Закрыть" on its right, centred in `parent`.
  QWidget* BuildButtons(QWidget* parent, FocusFirst first);
  // A bold title line, centred.
  QLabel* NewTitle(const QString& text, QWidget* parent);
  // The shape of the terrain, storm runoff and waste sheets: bold title,
  // one table in GroupBox1, the two buttons under it.
  void BuildSingleTableSheet(QSize client);

  // Right-clicks on the disabled result boxes, the labels and the frames
  // all end here: disabled widgets pass the event on to their parents.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Write(const eco::ResultRow& row, double value, const std::string& text) override;
  QLineEdit* BoxOf(eco::ResultBox box) const;
  void EmptyBoxes();
  void ReturnToInputSheet();
  void ShowNotice(QWidget* beside, const QString& text);

  Navigation& navigation_;
  const eco::InitialData& data_;
  const eco::DecimalSeparator& separator_;
  const eco::Sheet sheet_;
  const CloseOrder close_order_;
  std::map<eco::ResultBox, QLineEdit*> boxes_;
  std::map<int, QLineEdit*> copy_sources_;  // by copy button number
  QAction* copy_table_ = nullptr;
  QMenu* table_menu_ = nullptr;
  QString notice_;
};

}  // namespace eco::desktop
