#include "ui/result_rows.h"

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

// The longest result texts: a sign, ten integer digits, the separator and
// ten decimals (past ten integer digits the exponent form is shorter).
QStringList WidestResults() {
  QStringList texts;
  for (const QString& digits : DigitRuns(10))
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')})
      texts << QLatin1Char('-') + digits + separator + QString(10, QLatin1Char('0'));
  return texts;
}

QLineEdit* NewResultBox(int number, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("Edit%1").arg(number));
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
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  grid->addWidget(form.NewLabel(QStringLiteral("Код вещества"), frame, bold_headers), 0, kCodeColumn);
  grid->addWidget(form.NewLabel(QStringLiteral("Наименование загрязняющего вещества"), frame, bold_headers), 0,
                  kNameColumn);
  grid->addWidget(form.NewLabel(QStringLiteral("Масса, т"), frame, bold_headers), 0, kBoxColumn);

  std::vector<ResultRowWidgets> made;
  int line = 1;
  for (const eco::ResultRow* row : rows) {
    grid->addWidget(form.NewLabel(ToQString(row->code), frame), line, kCodeColumn);
    auto* box = NewResultBox(row->box, frame);
    // Assistive tools read a result by its row: code and substance.
    QStringList name{ToQString(row->code)};
    for (int n = 0; n < row->NameLineCount(); ++n) name << ToQString(row->names[n]);
    box->setAccessibleName(name.join(QLatin1Char(' ')));
    grid->addWidget(box, line, kBoxColumn);
    QToolButton* copy = nullptr;
    if (row->copy_button != 0) {
      copy = NewCopyButton(row->copy_button, frame);
      copy->setToolTip(QStringLiteral("Копировать: ") + box->accessibleName());
      copy->setAccessibleName(copy->toolTip());
      grid->addWidget(copy, line, kCopyColumn);
    }
    // Further name lines stand one under the other below the first, which
    // shares its level with the code, the box and the button.
    for (int n = 0; n < row->NameLineCount(); ++n)
      grid->addWidget(form.NewLabel(ToQString(row->names[n]), frame), line + n, kNameColumn);
    line += row->NameLineCount();
    made.push_back({row, box, copy});
  }
  grid->setColumnStretch(kNameColumn, 1);
  grid->setRowStretch(line, 1);
  return made;
}

}  // namespace eco::desktop
