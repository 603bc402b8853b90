#include "input/Unit1.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <map>
#include <string_view>

#include "app/error_display.h"
#include "app/to_qstring.h"
#include "input/input_rows.h"
#include "input/report_save.h"
#include "input/identity_dialog.h"
#include "input/year_print.h"
#include "input/period_keeper.h"
#include "input/totals.h"
#include "report/period_report.h"

namespace eco::desktop {

namespace {

using eco::Field;
using eco::InputGroup;
using eco::Slot;
constexpr eco::BoxRole kTotal = eco::BoxRole::Total;
constexpr eco::BoxRole kHidden = eco::BoxRole::Hidden;
constexpr eco::BoxRole kEntry = eco::BoxRole::Entry;
using eco::BoxWidth;
using eco::InputHeading;
using eco::InputRow;
const auto kRows = eco::InputRows();
const auto kHeadings = eco::InputHeadings();

// The four calculation buttons, top to bottom.
struct CalculationButton {
  int number;
  std::string_view caption;
  void (TForm1::*click)();
};
constexpr CalculationButton kCalculationButtons[] = {
    {4, "Выбросы вредных веществ в атмосферный воздух", &TForm1::Button4Click},
    {5, "Сбросы вредных веществ на рельеф местности ", &TForm1::Button5Click},
    {6, "Сбросы вредных веществ с ливневыми стоками", &TForm1::Button6Click},
    {7, "Отходы производства и потребления", &TForm1::Button7Click},
};

constexpr int kBoxHeight = 21;
// A total shows this many characters whole; a longer text its beginning.
constexpr int kTotalShownWhole = 15;

int BoxWidthPixels(BoxWidth width) {
  switch (width) {
    case BoxWidth::Wide: return 97;
    case BoxWidth::Narrow: return 41;
    case BoxWidth::Normal: break;
  }
  return 49;
}

QString OneLine(std::string_view caption) { return ToQString(caption).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// The caption, and where several boxes share it ("пробег") the caption of
// their row before it: "грузовые бензиновые, пробег".
QString AccessibleName(const InputRow& row) {
  int sharing = 0;
  for (const InputRow& other : kRows) sharing += other.caption == row.caption ? 1 : 0;
  if (sharing > 1) {
    for (const InputRow& first : kRows)
      if (first.group == row.group && first.line == row.line && first.slot == Slot::Left)
        return OneLine(first.caption) + QStringLiteral(", ") + OneLine(row.caption);
  }
  return OneLine(row.caption);
}

// Grid columns: caption, box and unit of the left column, then of the right.
constexpr int kLeftCaption = 0;
constexpr int kRightCaption = 3;
constexpr int kColumns = 7;

}  // namespace

TForm1::TForm1(Navigation& navigation, eco::DecimalSeparator regional)
    : FormBase(QStringLiteral("Form1"), QStringLiteral("Исходные данные")), navigation_(navigation) {
  data_.SetListener(this);

  QGroupBox* general = NewGroupBox(1, QString(), this);
  QGroupBox* stationary = NewGroupBox(2, QStringLiteral("Стационарные источники"), this);
  QGroupBox* vehicles = NewGroupBox(3, QStringLiteral("Автотранспорт"), this);
  QGroupBox* calculations = NewGroupBox(4, QStringLiteral("Расчеты"), this);
  BuildGroup(InputGroup::General, general);
  BuildGroup(InputGroup::Stationary, stationary);
  BuildGroup(InputGroup::Vehicles, vehicles);
  BuildCalculationButtons(calculations);

  auto* left = new QVBoxLayout;
  left->addWidget(general);
  left->addWidget(vehicles, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(stationary, 1);
  right->addWidget(calculations);
  auto* groups = new QHBoxLayout;
  groups->addLayout(left);
  groups->addLayout(right);

  QPushButton* combined = NewButton(1, QStringLiteral("Расчет"), this);
  QPushButton* quit = NewButton(2, QStringLiteral("Выход"), this);
  QPushButton* about = NewButton(3, QStringLiteral("О программе ..."), this);
  // Not in the tab order of the sheet's boxes and buttons; its shortcut is
  // in its tool tip.
  QPushButton* year = new QPushButton(QStringLiteral("Отчет за год…"), this);
  year->setObjectName(QStringLiteral("YearReportButton"));
  year->setFocusPolicy(Qt::NoFocus);
  year->setToolTip(QStringLiteral("Отчет за год по файлам кварталов (Ctrl+Shift+P)"));
  connect(year, &QPushButton::clicked, this, [this] { YearReport(); });
  for (QPushButton* button : {combined, quit, about, year}) button->setMinimumSize(97, 25);
  // The combined sheet is reachable only through this button's handler.
  combined->setVisible(false);
  connect(combined, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(quit, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(about, &QPushButton::clicked, this, [this] { Button3Click(); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(combined);
  bottom->addStretch(1);
  bottom->addWidget(quit);
  bottom->addWidget(about);
  bottom->addStretch(1);
  bottom->addWidget(year);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(bottom);

  SetTabOrder();
  Box(Field::WorkedDays)->setFocus();
  auto* print = new QAction(QStringLiteral("Отчет"), this);
  print->setObjectName(QStringLiteral("SaveReport"));
  print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(print, &QAction::triggered, this, [this] { SaveReport(); });
  addAction(print);
  auto* identity = new QAction(QString::fromUtf8(kIdentityDialogTitle), this);
  identity->setObjectName(QStringLiteral("EditIdentity"));
  identity->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(identity, &QAction::triggered, this, [this] { EditIdentity(); });
  addAction(identity);
  // Shown wherever no box has a tooltip of its own.
  setToolTip(
      QStringLiteral("Ctrl+I — сведения о предприятии и периоде; Ctrl+O — открыть период, Ctrl+S — сохранить; "
                     "Ctrl+Shift+P — отчет за год"));
  auto* year_report = new QAction(QStringLiteral("Отчет за год…"), this);
  year_report->setObjectName(QStringLiteral("YearReport"));
  year_report->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  year_report->setToolTip(year->toolTip());
  connect(year_report, &QAction::triggered, this, [this] { YearReport(); });
  addAction(year_report);
  FixSize(QSize(794, 649));
  periods_ = std::make_unique<PeriodKeeper>(*this, data_, regional);
}

TForm1::~TForm1() { data_.SetListener(nullptr); }

const eco::DecimalSeparator& TForm1::Separator() const noexcept { return periods_->Separator(); }

void TForm1::BuildGroup(eco::InputGroup group, QWidget* parent) {
  auto* grid = new QGridLayout(parent);
  grid->setVerticalSpacing(group == InputGroup::Stationary ? 1 : 3);
  grid->setHorizontalSpacing(4);
  for (const InputHeading& heading : kHeadings) {
    if (heading.group != group) continue;
    QLabel* label = NewLabel(ToQString(heading.text), parent, true);
    const int column = heading.slot == Slot::Right ? kRightCaption : kLeftCaption;
    const int span = heading.slot == Slot::Spanning ? kColumns : kColumns / 2;
    grid->addWidget(label, heading.line, column, 1, span);
    if (heading.hidden) label->setVisible(false);
  }

  // On the one line with three boxes the left unit, the middle box and the
  // right caption share one cell over the left unit's and the right
  // caption's columns, so the middle box widens neither column.
  std::map<int, QHBoxLayout*> middles;
  auto middle_cell = [&middles, grid](int line) {
    QHBoxLayout*& cell = middles[line];
    if (!cell) {
      cell = new QHBoxLayout;
      cell->setSpacing(4);
      grid->addLayout(cell, line, kRightCaption - 1, 1, 2);
    }
    return cell;
  };
  auto has_middle = [group](int line) {
    for (const InputRow& row : kRows)
      if (row.group == group && row.line == line && row.slot == Slot::Middle) return true;
    return false;
  };
  for (const InputRow& row : kRows) {
    if (row.group != group) continue;
    const eco::FieldInfo& info = eco::FieldInfoOf(row.field);
    QLabel* caption = NewLabel(ToQString(row.caption), parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* box = new QLineEdit(QString::fromStdString(data_.Get(row.field)), parent);
    box->setObjectName(ToQString(info.box));
    // Before anything asks for its accessible interface, which keeps it.
    box->setReadOnly(row.role == kTotal);
    if (row.role != kEntry) box->setFocusPolicy(Qt::NoFocus);
    // Qt cuts a line edit at 32767 characters by default; a box takes any text.
    box->setMaxLength(std::numeric_limits<int>::max());
    // A disabled total cannot be scrolled: it is made wide enough for any
    // total of up to 15 characters.
    const int width = BoxWidthPixels(row.width);
    box->setFixedSize(row.role == kTotal ? WidthToShow(*box, DigitRuns(kTotalShownWhole), width) : width, kBoxHeight);
    caption->setBuddy(box);
    box->setAccessibleName(AccessibleName(row));
    QLabel* unit = row.unit.empty() ? nullptr : NewLabel(ToQString(row.unit), parent);
    if (unit) box->setAccessibleDescription(unit->text());
    boxes_[eco::BoxNumber(row.field) - 1] = box;

    const eco::Field field = row.field;
    // Every change of the text, typed or set by an assistive tool, goes
    // into the record; a change that came from the record stops here.
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      std::string changed = text.toStdString();
      if (data_.Get(field) != changed) data_.Set(field, std::move(changed));
    });
    if (row.role == kEntry) box->installEventFilter(this);

    if (row.role != kEntry) box->setEnabled(false);
    if (row.role == kTotal) KeepTextReadable(*box);
    if (row.role == kHidden) {
      for (QWidget* widget : {static_cast<QWidget*>(caption), static_cast<QWidget*>(box), static_cast<QWidget*>(unit)})
        if (widget) widget->setVisible(false);
    }

    if (row.slot != Slot::Spanning && has_middle(row.line)) {
      QHBoxLayout* cell = middle_cell(row.line);
      if (row.slot == Slot::Left) {
        grid->addWidget(caption, row.line, kLeftCaption);
        grid->addWidget(box, row.line, kLeftCaption + 1);
        if (unit) cell->addWidget(unit);
        cell->addSpacing(6);
        continue;
      }
      if (row.slot == Slot::Middle) {
        cell->addWidget(caption);
        cell->addWidget(box);
        if (unit) cell->addWidget(unit);
        cell->addSpacing(6);
        cell->addStretch(1);
        continue;
      }
      cell->addWidget(caption);
      grid->addWidget(box, row.line, kRightCaption + 1);
      if (unit) grid->addWidget(unit, row.line, kRightCaption + 2);
      continue;
    }
    const int first = row.slot == Slot::Right ? kRightCaption : kLeftCaption;
    const int span = row.slot == Slot::Spanning ? kRightCaption + 1 : 1;
    if (row.role == kTotal) {
      // A total is wider than the boxes above and below it; it grows to the
      // left, into the room its shorter caption leaves, and ends where they
      // end, with its unit in their unit column.
      auto* cell = new QHBoxLayout;
      cell->setSpacing(4);
      cell->addStretch(1);
      cell->addWidget(caption);
      cell->addWidget(box);
      grid->addLayout(cell, row.line, first, 1, span + 1);
      if (unit) grid->addWidget(unit, row.line, first + span + 1);
      continue;
    }
    // A wide box runs over its unit column, so the units of the narrow
    // boxes under it stay close to their boxes.
    const int box_span = row.width == BoxWidth::Wide ? 2 : 1;
    grid->addWidget(caption, row.line, first, 1, span);
    grid->addWidget(box, row.line, first + span, 1, box_span);
    if (unit) grid->addWidget(unit, row.line, first + span + box_span);
  }
  grid->setRowStretch(grid->rowCount(), 1);
}

void TForm1::BuildCalculationButtons(QWidget* parent) {
  auto* column = new QVBoxLayout(parent);
  column->setSpacing(0);
  for (const CalculationButton& row : kCalculationButtons) {
    QPushButton* button = NewButton(row.number, ToQString(row.caption), parent);
    button->setMinimumWidth(337);
    button->setFixedHeight(17);
    column->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, click = row.click] { (this->*click)(); });
  }
}

void TForm1::SetTabOrder() {
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* next) {
    if (previous) setTabOrder(previous, next);
    previous = next;
  };
  for (const InputRow& row : kRows) chain(Box(row.field));
  for (const char* name : {"Button4", "Button5", "Button6", "Button7", "Button1", "Button2", "Button3"})
    chain(findChild<QPushButton*>(QLatin1String(name)));
}

void TForm1::FieldChanged(eco::Field field, const std::string& text) {
  QLineEdit* box = Box(field);
  const QString shown = QString::fromStdString(text);
  if (!box || box->text() == shown) return;
  box->setText(shown);
  for (const InputRow& row : kRows) {
    if (row.field != field || row.role != kTotal) continue;
    // A total too long for its box shows its beginning, never its end; the
    // whole text is in the tooltip and the description.
    box->setCursorPosition(0);
    const bool whole = shown.size() <= kTotalShownWhole;
    box->setToolTip(whole ? QString() : shown);
    box->setAccessibleDescription(whole ? ToQString(row.unit) : shown);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving the window or the application, or opening a popup, is not
    // leaving the box.
    const bool left_box =
        reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
    // A box the user left shows the beginning of its text.
    if (auto* box = qobject_cast<QLineEdit*>(watched); box && left_box) box->setCursorPosition(0);
    if (left_box && !returning_to_refused_) {
      for (const InputRow& row : kRows) {
        if (Box(row.field) == watched) {
          EditExit(row.field, reason == Qt::MouseFocusReason);
          break;
        }
      }
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    // Typing after a click into the default "0" must not give "120" or
    // "012": the click selects it, as Tab does. Other texts keep the caret.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && box->text() == QLatin1String("0") && !box->hasSelectedText()) box->selectAll();
  }
  return FormBase::eventFilter(watched, event);
}

void TForm1::EditExit(eco::Field member, bool by_mouse) {
  const auto group = eco::GroupOfMember(member);
  if (!group) return;
  eco::Field failed = member;
  try {
    eco::RecomputeTotal(data_, *group, periods_->Separator(), &failed);
  } catch (const std::exception& error) {
    // Once the box is closed the user corrects the refused text at once;
    // leaving some other member would only bring the box back.
    QPointer<QLineEdit> box = Box(failed);
    ShowErrorAfterFocusChange(error, by_mouse, [this, box] {
      if (!box || !isVisible()) return;
      returning_to_refused_ = true;
      box->setFocus(Qt::OtherFocusReason);
      returning_to_refused_ = false;
      box->selectAll();
    });
  }
}

void TForm1::ShowInsteadOfMe(Form sheet) {
  navigation_.Show(sheet);
  hide();
}

void TForm1::Button1Click() { ShowInsteadOfMe(Form::Form2); }
void TForm1::Button4Click() { ShowInsteadOfMe(Form::Form4); }
void TForm1::Button5Click() { ShowInsteadOfMe(Form::Form5); }
void TForm1::Button6Click() { ShowInsteadOfMe(Form::Form6); }
void TForm1::Button7Click() { ShowInsteadOfMe(Form::Form7); }

void TForm1::Button3Click() {
  hide();
  navigation_.Show(Form::Form3);
}

void TForm1::Button2Click() { close(); }

void TForm1::FormClose() { navigation_.EndProgram(); }

void TForm1::EditIdentity() {
  RunHandler([&] {
    IdentityDialog dialog(this, periods_->Identity());
    if (dialog.exec() == QDialog::Accepted) periods_->SetIdentity(dialog.Identity());
  });
}

void TForm1::SaveReport() {
  // The heading names the period's file, without its folder.
  std::optional<std::string> period_file, period_saved;
  if (!periods_->Path().isEmpty()) {
    period_file = QFileInfo(periods_->Path()).fileName().toStdString();
    period_saved = eco::report::FileTimeForHeading(QFile::encodeName(periods_->Path()).toStdString());
  }
  RunHandler([&] {
    eco::desktop::SaveReport(this, data_, periods_->Separator(), period_file, periods_->Identity(), period_saved);
  });
}

void TForm1::YearReport() {
  RunHandler([&] { eco::desktop::WriteYearReport(this, periods_->Separator()); });
}

}  // namespace eco::desktop
