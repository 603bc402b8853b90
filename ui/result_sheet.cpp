/*
 * Builds a result sheet's tables and buttons, runs its calculation and copies results to the
 * clipboard. The tables must be built first, since that fills two maps: one finds a box by its
 * result, the other by its copy button's number. Button2Click then passes the sheet itself to the
 * engine as the sink, and Write puts the texts into the boxes through the first map. Closing and
 * copying work on the same boxes, so a result that was never laid out is skipped or copied as
 * blank.
 */
#include "ui/result_sheet.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/error_display.h"
#include "app/to_qstring.h"
#include "ui/result_rows.h"
#include "ui/table_copy.h"

namespace eco::desktop {
namespace {

// Shared by the tooltip and the timer that clears notice_, so both end at about the same time.
constexpr int kNoticeMilliseconds = 3000;

}  // namespace

ResultSheet::ResultSheet(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator,
                         eco::Sheet sheet, CloseOrder order)
    : FormBase(ToQString(eco::SheetInfoOf(sheet).form), ToQString(eco::SheetInfoOf(sheet).caption)),
      navigation_(navigation),
      data_(data),
      separator_(separator),
      sheet_(sheet),
      close_order_(order) {
  copy_table_ = new QAction(QStringLiteral("Копировать таблицу"), this);
  copy_table_->setObjectName(QStringLiteral("CopyTable"));
  copy_table_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copy_table_->setShortcutVisibleInContextMenu(true);
  connect(copy_table_, &QAction::triggered, this, [this] { CopyTable(); });
  // The sheet itself must hold the action for Ctrl+Shift+C to work here; the popup menu alone
  // would show the shortcut but not answer it while closed.
  addAction(copy_table_);
  table_menu_ = new QMenu(this);
  table_menu_->setObjectName(QStringLiteral("TableMenu"));
  table_menu_->addAction(copy_table_);
  CloseOnEscape();
}

QLineEdit* ResultSheet::BoxOf(eco::ResultBox box) const {
  const auto found = boxes_.find(box);
  return found == boxes_.end() ? nullptr : found->second;
}

void ResultSheet::BuildTable(QWidget* frame, bool bold_headers,
                             const std::function<bool(const eco::ResultRow&)>& keep) {
  BuildTables(frame, bold_headers, 1, [&keep](const eco::ResultRow& row) { return keep(row) ? 0 : -1; });
}

void ResultSheet::BuildTables(QWidget* frame, bool bold_headers, int columns,
                              const std::function<int(const eco::ResultRow&)>& column_of) {
  std::vector<std::vector<const eco::ResultRow*>> tables(static_cast<std::size_t>(columns));
  for (const eco::ResultRow& row : eco::SheetInfoOf(sheet_).rows) {
    const int column = column_of(row);
    // With two columns, 0 and 1 place the row, while -1 or 2 leaves it without a box on the sheet.
    if (column >= 0 && column < columns) tables[static_cast<std::size_t>(column)].push_back(&row);
  }
  for (const ResultRowWidgets& made : BuildResultTables(*this, frame, tables, bold_headers)) {
    // Entries add to what earlier calls left, so a sheet may build tables in several frames; a
    // result laid out twice would keep just the last box.
    boxes_[made.row->box] = made.box;
    if (!made.copy) continue;
    const int number = made.row->copy_button;
    copy_sources_[number] = made.box;
    connect(made.copy, &QToolButton::clicked, this, [this, number] { SpeedButtonClick(number); });
  }
}

QWidget* ResultSheet::BuildButtons(QWidget* parent, FocusFirst first) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  QPushButton* calculate = NewButton(2, QStringLiteral("Расчет"), holder);
  QPushButton* close = NewButton(1, QStringLiteral("Закрыть"), holder);
  for (QPushButton* button : {calculate, close}) button->setMinimumSize(75, 25);
  row->addStretch(1);
  row->addWidget(calculate);
  row->addWidget(close);
  row->addStretch(1);
  connect(calculate, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(close, &QPushButton::clicked, this, [this] { Button1Click(); });
  if (first == FocusFirst::Calculate) {
    setTabOrder(calculate, close);
    SetFirstControl(calculate);
  } else {
    setTabOrder(close, calculate);
    SetFirstControl(close);
  }
  return holder;
}

QLabel* ResultSheet::NewTitle(const QString& text, QWidget* parent) {
  QLabel* title = NewLabel(text, parent, true);
  title->setAlignment(Qt::AlignCenter);
  return title;
}

void ResultSheet::BuildSingleTableSheet(QSize client) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewTitle(windowTitle(), this));
  QGroupBox* table = NewGroupBox(1, QString(), this);
  BuildTable(table, true, [](const eco::ResultRow&) { return true; });
  layout->addWidget(table, 1);
  layout->addWidget(BuildButtons(this, FocusFirst::Calculate));
  FixSize(client);
}

void ResultSheet::Button2Click() {
  // No box is cleared before the run, so one that Write is not called for keeps its earlier text.
  RunHandler([this] { eco::RunSheet(sheet_, data_, separator_, *this); });
}

void ResultSheet::Write(const eco::ResultRow& row, double, const std::string& text) {
  if (QLineEdit* box = BoxOf(row.box)) box->setText(QString::fromStdString(text));
}

void ResultSheet::Button1Click() { ReturnToInputSheet(); }

void ResultSheet::FormClose() { ReturnToInputSheet(); }

void ResultSheet::ReturnToInputSheet() {
  // EmptyFirst clears the boxes while the sheet is still visible; HideFirst clears them after the
  // sheet is hidden and navigation has gone back to the input.
  if (close_order_ == CloseOrder::EmptyFirst) EmptyBoxes();
  hide();
  navigation_.ReturnToInput();
  if (close_order_ == CloseOrder::HideFirst) EmptyBoxes();
}

void ResultSheet::EmptyBoxes() {
  // Goes by the sheet's own list, not by boxes_, so a box missing from the list keeps its text
  // after closing.
  for (const eco::ResultBox emptied : eco::SheetInfoOf(sheet_).emptied_on_close)
    if (QLineEdit* box = BoxOf(emptied)) box->clear();
}

void ResultSheet::SpeedButtonClick(int number) {
  const auto found = copy_sources_.find(number);
  if (found == copy_sources_.end()) return;
  QLineEdit* box = found->second;
  box->selectAll();
  // Nothing to copy: whatever the clipboard holds stays there.
  if (box->selectedText().isEmpty()) return;
  QGuiApplication::clipboard()->setText(box->selectedText(), QClipboard::Clipboard);
  // The selection was only the means of copying; it does not stay marked.
  box->deselect();
  // The button is found by object name, SpeedButton3 for number 3; without it the copy still
  // stands but no notice is shown.
  if (auto* button = findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(number)))
    ShowNotice(button, QStringLiteral("Скопировано: %1").arg(box->text()));
}

void ResultSheet::ShowNotice(QWidget* beside, const QString& text) {
  notice_ = text;
  // A tooltip takes no focus and goes by itself; it stands by the button
  // that was pressed.
  QToolTip::showText(beside->mapToGlobal(QPoint(beside->width(), 0)), text, beside, QRect(), kNoticeMilliseconds);
  // The text is compared because a newer notice may have replaced this one: with A shown at 0 s
  // and B at 2 s, the timer of A fires at 3 s and leaves B alone. With the sheet as context, the
  // timer is dropped if the sheet is destroyed.
  QTimer::singleShot(kNoticeMilliseconds, this, [this, text] {
    if (notice_ == text) notice_.clear();
  });
}

void ResultSheet::CopyTable() {
  std::vector<TableLine> lines;
  for (const eco::ResultRow& row : eco::SheetInfoOf(sheet_).rows) {
    const QLineEdit* box = BoxOf(row.box);
    // A row without a box still gives a line, with an empty mass, so the copy has as many lines as
    // the sheet has rows.
    lines.push_back({ToQString(row.code), ToQString(row.JoinedName()), box ? box->text() : QString()});
  }
  // The clipboard takes ownership of the data, hence release().
  QGuiApplication::clipboard()->setMimeData(TableMimeData(lines).release(), QClipboard::Clipboard);
  if (auto* calculate = findChild<QPushButton*>(QStringLiteral("Button2")))
    ShowNotice(calculate, QStringLiteral("Таблица скопирована"));
}

void ResultSheet::contextMenuEvent(QContextMenuEvent* event) {
  table_menu_->popup(event->globalPos());
  event->accept();
}

}  // namespace eco::desktop
