#include "input/Unit1.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "app/error_display.h"
#include "app/help_window.h"
#include "app/painted_texts.h"
#include "app/to_qstring.h"
#include "input/input_rows.h"
#include "input/report_save.h"
#include "input/identity_dialog.h"
#include "input/year_print.h"
#include "input/period_keeper.h"
#include "input/recent_periods.h"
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

// The input sheet's menu, one row per item in screen order; an item's keys
// are shown beside it and work without opening the menu.
enum class MenuKind { Item, Separator, Recent };
struct MenuEntry {
  int menu;  // index into kMenuTitles
  MenuKind kind;
  std::string_view name;
  std::string_view text;
  std::string_view keys;  // portable key text, "" for none
  void (TForm1::*act)();
};
// "&": Alt with the first letter opens the menu under a Russian keyboard layout.
constexpr std::string_view kMenuTitles[] = {"&Файл", "&Справка"};
constexpr MenuEntry kMenu[] = {
    {0, MenuKind::Item, "OpenPeriod", "Открыть…", "Ctrl+O", &TForm1::OpenPeriod},
    {0, MenuKind::Recent, "RecentPeriods", "Недавние", "", nullptr},
    {0, MenuKind::Item, "SavePeriod", "Сохранить", "Ctrl+S", &TForm1::SavePeriod},
    {0, MenuKind::Item, "SavePeriodAs", "Сохранить как…", "Ctrl+Shift+S", &TForm1::SavePeriodAs},
    {0, MenuKind::Separator, "", "", "", nullptr},
    {0, MenuKind::Item, "EditIdentity", "Сведения о предприятии и периоде…", "Ctrl+I", &TForm1::EditIdentity},
    {0, MenuKind::Item, "SaveReport", "Отчет за квартал…", "Ctrl+P", &TForm1::SaveReport},
    {0, MenuKind::Item, "YearReport", "Отчет за год…", "Ctrl+Shift+P", &TForm1::YearReport},
    {0, MenuKind::Separator, "", "", "", nullptr},
    {0, MenuKind::Item, "Quit", "Выход", "Ctrl+Q", &TForm1::Button2Click},
    {1, MenuKind::Item, "Guide", "Руководство пользователя", "F1", &TForm1::ShowGuide},
    {1, MenuKind::Item, "Keys", "Клавиши", "", &TForm1::ShowKeys},
    {1, MenuKind::Item, "About", "О программе…", "", &TForm1::Button3Click},
};
// Keys that belong to no menu item, for «Клавиши».
constexpr std::pair<std::string_view, std::string_view> kOtherKeys[] = {
    {"Tab, Shift+Tab", "следующее, предыдущее поле или кнопка"},
    {"Enter", "нажать выбранную кнопку"},
    {"Escape", "закрыть лист результатов или окно «О программе ...»"},
    {"Ctrl+Shift+C", "на листе результатов: копировать всю таблицу"},
};
constexpr int kNoticeMilliseconds = 8000;

constexpr int kBoxHeight = 21;
// A total is wide enough for this many digits; a longer text is shortened.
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

// Headings and units, as a label's text stands by default.
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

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
  BuildMenu(*layout);
  layout->addLayout(groups, 1);
  layout->addLayout(bottom);
  status_ = new QStatusBar(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setSizeGripEnabled(false);
  // Assistive tools read the notice as the status line's name.
  connect(status_, &QStatusBar::messageChanged, status_,
          [this](const QString& text) { status_->setAccessibleName(text); });
  layout->addWidget(status_);

  SetTabOrder();
  Box(Field::WorkedDays)->setFocus();
  // Shown wherever no box has a tooltip of its own.
  setToolTip(
      QStringLiteral("Ctrl+I — сведения о предприятии и периоде; Ctrl+O — открыть период, Ctrl+S — сохранить; "
                     "Ctrl+Shift+P — отчет за год"));
  FixSize(QSize(794, 649));
  periods_ = std::make_unique<PeriodKeeper>(*this, data_, regional);
}

TForm1::~TForm1() { data_.SetListener(nullptr); }

const eco::DecimalSeparator& TForm1::Separator() const noexcept { return periods_->Separator(); }

void TForm1::BuildGroup(eco::InputGroup group, QWidget* parent) {
  // Under the boxes, which are made after it.
  auto* texts = new PaintedTexts(*parent);
  auto* grid = new QGridLayout(parent);
  grid->setVerticalSpacing(group == InputGroup::Stationary ? 1 : 3);
  grid->setHorizontalSpacing(4);
  for (const InputHeading& heading : kHeadings) {
    if (heading.group != group) continue;
    QLayoutItem* label = texts->Add(ToQString(heading.text), kTextAlignment, true, !heading.hidden);
    const int column = heading.slot == Slot::Right ? kRightCaption : kLeftCaption;
    const int span = heading.slot == Slot::Spanning ? kColumns : kColumns / 2;
    grid->addItem(label, heading.line, column, 1, span);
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
    const bool shown = row.role != kHidden;
    QLayoutItem* caption = texts->Add(ToQString(row.caption), Qt::AlignRight | Qt::AlignVCenter, false, shown, box);
    box->setAccessibleName(AccessibleName(row));
    QLayoutItem* unit =
        row.unit.empty() ? nullptr : texts->Add(ToQString(row.unit), kTextAlignment, false, shown, box, true);
    if (unit) box->setAccessibleDescription(ToQString(row.unit));
    boxes_[eco::BoxNumber(row.field) - 1] = box;

    const eco::Field field = row.field;
    // Every change of the text, typed or set by an assistive tool, goes
    // into the record; a change that came from the record stops here. A
    // total is written only from the record, and may show a shortened text.
    if (row.role != kTotal)
      connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        std::string changed = text.toStdString();
        if (data_.Get(field) != changed) data_.Set(field, std::move(changed));
      });
    if (row.role == kEntry) box->installEventFilter(this);

    if (row.role != kEntry) box->setEnabled(false);
    if (row.role == kTotal) KeepTextReadable(*box);
    if (!shown) box->setVisible(false);

    if (row.slot != Slot::Spanning && has_middle(row.line)) {
      QHBoxLayout* cell = middle_cell(row.line);
      if (row.slot == Slot::Left) {
        grid->addItem(caption, row.line, kLeftCaption);
        grid->addWidget(box, row.line, kLeftCaption + 1);
        if (unit) cell->addItem(unit);
        cell->addSpacing(6);
        continue;
      }
      if (row.slot == Slot::Middle) {
        cell->addItem(caption);
        cell->addWidget(box);
        if (unit) cell->addItem(unit);
        cell->addSpacing(6);
        cell->addStretch(1);
        continue;
      }
      cell->addItem(caption);
      grid->addWidget(box, row.line, kRightCaption + 1);
      if (unit) grid->addItem(unit, row.line, kRightCaption + 2);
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
      cell->addItem(caption);
      cell->addWidget(box);
      grid->addLayout(cell, row.line, first, 1, span + 1);
      if (unit) grid->addItem(unit, row.line, first + span + 1);
      continue;
    }
    // A wide box runs over its unit column, so the units of the narrow
    // boxes under it stay close to their boxes.
    const int box_span = row.width == BoxWidth::Wide ? 2 : 1;
    grid->addItem(caption, row.line, first, 1, span);
    grid->addWidget(box, row.line, first + span, 1, box_span);
    if (unit) grid->addItem(unit, row.line, first + span + box_span);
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

void TForm1::BuildMenu(QVBoxLayout& layout) {
  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName(QStringLiteral("MenuBar"));
  std::vector<QMenu*> menus;
  for (std::string_view title : kMenuTitles) menus.push_back(menu_bar_->addMenu(ToQString(title)));
  file_menu_ = menus.front();
  for (const MenuEntry& entry : kMenu) {
    QMenu* menu = menus[static_cast<std::size_t>(entry.menu)];
    switch (entry.kind) {
      case MenuKind::Separator: menu->addSeparator(); continue;
      case MenuKind::Recent:
        recent_ = menu->addMenu(ToQString(entry.text));
        recent_->setObjectName(ToQString(entry.name));
        recent_->menuAction()->setObjectName(ToQString(entry.name));
        // Filled when «Файл» opens, so the list is the one in the settings.
        connect(menu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
        continue;
      case MenuKind::Item: break;
    }
    QAction* action = menu->addAction(ToQString(entry.text));
    action->setObjectName(ToQString(entry.name));
    if (!entry.keys.empty()) action->setShortcut(QKeySequence(ToQString(entry.keys), QKeySequence::PortableText));
    connect(action, &QAction::triggered, this, [this, act = entry.act] { Act(act); });
  }
  // Empty until «Файл» first opens: the settings are not read at start.
  recent_->setEnabled(false);
  layout.setMenuBar(menu_bar_);
}

void TForm1::FillRecentMenu() {
  recent_->clear();
  const QStringList paths = RecentPeriods();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QString& path = paths.at(i);
    // "&1 kv3.ecocalc  (/home/buh/2026)": the digit picks it from the keyboard.
    QAction* item = recent_->addAction(
        QStringLiteral("&%1 %2  (%3)")
            .arg(i + 1)
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    connect(item, &QAction::triggered, this, [this, path] {
      OpenRecent(path);
      SelectForTyping(*this);
    });
  }
  recent_->setEnabled(!paths.isEmpty());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  file_menu_->popup(event->globalPos());
  event->accept();
}

void TForm1::Act(void (TForm1::*action)()) {
  RunHandler([&] { (this->*action)(); });
  if (isVisible()) SelectForTyping(*this);
}

void TForm1::ShowNotice(const QString& text) { status_->showMessage(text, kNoticeMilliseconds); }

QString TForm1::Notice() const { return status_->currentMessage(); }

void TForm1::OpenPeriod() {
  if (periods_->OpenChosen())
    ShowNotice(QStringLiteral("Открыт период «%1»").arg(QFileInfo(periods_->Path()).fileName()));
}

void TForm1::OpenRecent(const QString& path) {
  RunHandler([&] {
    if (periods_->Open(path)) {
      ShowNotice(QStringLiteral("Открыт период «%1»").arg(QFileInfo(path).fileName()));
    } else if (!QFileInfo::exists(path)) {
      // The error box has said it is gone; the list no longer offers it.
      ForgetRecentPeriod(path);
    }
  });
}

void TForm1::SavePeriod() {
  if (periods_->Save())
    ShowNotice(QStringLiteral("Период сохранен в файл «%1»").arg(QFileInfo(periods_->Path()).fileName()));
}

void TForm1::SavePeriodAs() {
  if (periods_->SaveAs())
    ShowNotice(QStringLiteral("Период сохранен в файл «%1»").arg(QFileInfo(periods_->Path()).fileName()));
}

void TForm1::ShowGuide() {
  if (!help_) help_ = std::make_unique<HelpWindow>(GuideFile());
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void TForm1::ShowKeys() {
  QString text;
  for (const MenuEntry& entry : kMenu) {
    if (entry.keys.empty()) continue;
    text += QKeySequence(ToQString(entry.keys), QKeySequence::PortableText).toString(QKeySequence::NativeText) +
            QStringLiteral(" — ") + ToQString(entry.text).remove(QChar(u'…')) + QLatin1Char('\n');
  }
  for (const auto& [keys, what] : kOtherKeys)
    text += ToQString(keys) + QStringLiteral(" — ") + ToQString(what) + QLatin1Char('\n');
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Клавиши"), text.trimmed(), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("KeysBox"));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TForm1::FieldChanged(eco::Field field, const std::string& text) {
  if (periods_) periods_->NoteChange();
  QLineEdit* box = Box(field);
  const QString shown = QString::fromStdString(text);
  if (!box || box->text() == shown) return;
  if (eco::InputRowOf(field).role != kTotal) box->setText(shown);
  for (const InputRow& row : kRows) {
    if (row.field != field || row.role != kTotal) continue;
    // A total too long for its box is shortened where everyone sees it:
    // its sign, first digits and exponent stay, "…" marks what is left out.
    // The whole text is in the tooltip, the description and the value
    // assistive tools read.
    const std::string whole = text;
    std::string fitting = whole;
    for (std::size_t most = whole.size();
         WidthToShow(*box, {QString::fromStdString(fitting)}, 0) > box->width() && most > 1;)
      fitting = eco::ShortenedTotal(whole, --most);
    const bool shortened = fitting != whole;
    box->setText(QString::fromStdString(fitting));
    box->setCursorPosition(0);
    box->setProperty("wholeText", shortened ? QVariant(shown) : QVariant());
    box->setToolTip(shortened ? shown : QString());
    box->setAccessibleDescription(shortened ? shown : ToQString(row.unit));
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
    const QString written =
        eco::desktop::SaveReport(this, data_, periods_->Separator(), period_file, periods_->Identity(), period_saved);
    if (!written.isEmpty()) ShowNotice(QStringLiteral("Отчет сохранен в файл «%1»").arg(QFileInfo(written).fileName()));
  });
}

void TForm1::YearReport() {
  RunHandler([&] {
    const QString written = eco::desktop::WriteYearReport(this, periods_->Separator());
    if (!written.isEmpty())
      ShowNotice(QStringLiteral("Отчет за год сохранен в файл «%1»").arg(QFileInfo(written).fileName()));
  });
}

}  // namespace eco::desktop
