#include "ui/result_rows.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

#include "app/form_base.h"
#include "app/to_qstring.h"
#include "ui/copy_picture.h"

namespace eco::desktop {
namespace {

constexpr int kResultBoxWidth = 121;
constexpr int kResultBoxHeight = 21;
constexpr int kCopyButtonSize = 20;

// Grid columns of a table.
constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kBoxColumn = 2;
constexpr int kCopyColumn = 3;
// A table's four columns and the gap column before the next table.
constexpr int kTableColumns = 5;
constexpr int kColumnGap = 8;
constexpr int kTightGap = 3;

// The longest result texts: a sign, ten integer digits, the separator and
// ten decimals (past ten integer digits the exponent form is shorter).
QStringList WidestResults() {
  QStringList texts;
  for (const QString& digits : DigitRuns(10))
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')})
      texts << QLatin1Char('-') + digits + separator + QString(10, QLatin1Char('0'));
  return texts;
}

QLineEdit* NewResultBox(eco::ResultBox number, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("Edit%1").arg(eco::BoxNumber(number)));
  box->setReadOnly(true);
  box->setEnabled(false);
  box->setFocusPolicy(Qt::NoFocus);
  // A disabled box cannot be scrolled: its text must fit whole.
  static const QStringList widest = WidestResults();
  box->setFixedSize(WidthToShow(*box, widest, kResultBoxWidth), kResultBoxHeight);
  // Qt has no scroll-bar colour role; scroll bars are drawn in the button
  // colour, so that is the background of every result box.
  QPalette palette = box->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
  box->setPalette(palette);
  KeepTextReadable(*box);
  return box;
}

QToolButton* NewCopyButton(int number, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("SpeedButton%1").arg(number));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(kCopyButtonSize, kCopyButtonSize);
  button->setIcon(CopyIcon());
  button->setIconSize(QSize(kCopyPictureWidth, kCopyPictureHeight));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return button;
}

}  // namespace

std::vector<ResultRowWidgets> BuildResultTable(FormBase& form, QWidget* frame,
                                               const std::vector<const eco::ResultRow*>& rows, bool bold_headers) {
  return BuildResultTables(form, frame, {rows}, bold_headers);
}

std::vector<ResultRowWidgets> BuildResultTables(FormBase& form, QWidget* frame,
                                                const std::vector<std::vector<const eco::ResultRow*>>& tables,
                                                bool bold_headers) {
  auto* grid = new QGridLayout(frame);
  // A box and its copy button stand close together; a code and its name,
  // a name and its box, far enough apart that they never seem to touch.
  grid->setHorizontalSpacing(kTightGap);
  auto apart = [](QLabel* label) {
    label->setContentsMargins(0, 0, kColumnGap - kTightGap, 0);
    return label;
  };
  grid->setVerticalSpacing(1);
  // The first grid line of each row index, the deepest name deciding.
  std::vector<int> starts{1};
  for (std::size_t n = 0;; ++n) {
    int lines = 0;
    for (const auto& table : tables)
      if (n < table.size()) lines = std::max(lines, table[n]->NameLineCount());
    if (lines == 0) break;
    starts.push_back(starts.back() + lines);
  }

  std::vector<ResultRowWidgets> made;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const int first = static_cast<int>(t) * kTableColumns;
    if (t > 0) grid->setColumnMinimumWidth(first - 1, kColumnGap);
    grid->addWidget(apart(form.NewLabel(QStringLiteral("Код вещества"), frame, bold_headers)), 0, first + kCodeColumn);
    grid->addWidget(apart(form.NewLabel(QStringLiteral("Наименование загрязняющего вещества"), frame, bold_headers)), 0,
                    first + kNameColumn);
    grid->addWidget(form.NewLabel(QStringLiteral("Масса, т"), frame, bold_headers), 0, first + kBoxColumn);
    for (std::size_t n = 0; n < tables[t].size(); ++n) {
      const eco::ResultRow* row = tables[t][n];
      const int line = starts[n];
      grid->addWidget(apart(form.NewLabel(ToQString(row->code), frame)), line, first + kCodeColumn);
      auto* box = NewResultBox(row->box, frame);
      // Assistive tools read a result by its row: code and substance.
      QStringList name{ToQString(row->code)};
      for (int k = 0; k < row->NameLineCount(); ++k) name << ToQString(row->names[k]);
      box->setAccessibleName(name.join(QLatin1Char(' ')));
      // Aligned, so that its line can grow taller than the box.
      grid->addWidget(box, line, first + kBoxColumn, Qt::AlignVCenter);
      QToolButton* copy = nullptr;
      if (row->copy_button != 0) {
        copy = NewCopyButton(row->copy_button, frame);
        copy->setToolTip(QStringLiteral("Копировать: ") + box->accessibleName());
        copy->setAccessibleName(copy->toolTip());
        grid->addWidget(copy, line, first + kCopyColumn, Qt::AlignVCenter);
      }
      // Further name lines stand one under the other below the first, which
      // shares its level with the code, the box and the button.
      for (int k = 0; k < row->NameLineCount(); ++k)
        grid->addWidget(apart(form.NewLabel(ToQString(row->names[k]), frame)), line + k, first + kNameColumn);
      made.push_back({row, box, copy});
    }
    grid->setColumnStretch(first + kNameColumn, 1);
  }
  // No stretch under the last row: room the sheet has beyond its rows is
  // shared out between them, so no empty band stays under the table.
  return made;
}

}  // namespace eco::desktop
