// Which sheet is visible when, and what closing a sheet empties.
#include <QCloseEvent>
#include <QScreen>
#include <QSignalSpy>

#include "gui_support.h"

using eco::desktop::Form;
using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;

// The data table of inputSheetHidesItselfAroundTheShow has a column of type Form. Test data is
// stored by metatype, so the enum is declared as one, at global scope, where the macro has to
// stand.
Q_DECLARE_METATYPE(eco::desktop::Form)

namespace {

// Stands in for the program: notes every sheet asked for and lets a test
// look at the asking sheet at that very moment.
class RecordingNavigation final : public eco::desktop::Navigation {
 public:
  // Notes the form before calling the hook, so the hook already finds the request in shown. It
  // opens nothing, so what the hook sees of the asking sheet is that sheet's own doing. An empty
  // hook is skipped, because calling an empty std::function throws.
  void Show(Form form) override {
    shown.push_back(form);
    if (on_show) on_show();
  }
  void EndProgram() override { ++ends; }

  std::vector<Form> shown;
  // Runs inside Show, while the asking sheet is still in the middle of its handler. The tests'
  // lambdas capture locals by reference, so a sheet must not ask for another one after those
  // locals are gone.
  std::function<void()> on_show;
  int ends = 0;
};

// Makes one result sheet on its own, without the program around it. The caller declares the data
// and the navigation before the sheet, so both are destroyed after it. The separator is static and
// outlives each sheet, however the sheet keeps it.
std::unique_ptr<eco::desktop::ResultSheet> MakeResultSheet(int form, eco::desktop::Navigation& navigation,
                                                           const eco::InitialData& data) {
  static const eco::DecimalSeparator kPoint('.');
  switch (form) {
    case 2: return std::make_unique<eco::desktop::TForm2>(navigation, data, kPoint);
    case 4: return std::make_unique<eco::desktop::TForm4>(navigation, data, kPoint);
    case 5: return std::make_unique<eco::desktop::TForm5>(navigation, data, kPoint);
    case 6: return std::make_unique<eco::desktop::TForm6>(navigation, data, kPoint);
    // Any number without a case of its own gives the waste sheet, not an error, so a mistyped
    // number in a data row would quietly test Form7.
    default: return std::make_unique<eco::desktop::TForm7>(navigation, data, kPoint);
  }
}

}  // namespace

// Checks the movement between sheets at two levels. Tests with a Session work the whole set of
// sheets and compare the names visible after a click or a close. Tests with RecordingNavigation
// hold a single sheet and look at it in the middle of handing over, a moment the end state no
// longer shows. A slot ending in _data fills the table for its namesake, which Qt Test then runs
// once for each row.
class Navigation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startShowsOnlyTheInputSheet() {
    Session s;
    QVERIFY(s.ShowInput());
    // The whole list is compared, so a second visible sheet fails the test just as a missing Form1
    // does.
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    QCOMPARE(s.Input().windowTitle(), QStringLiteral("Исходные данные"));
  }

  // Also fills the table of buttonBeforeTheOtherSheetsExist, so a row added here runs in both
  // tests. The combined sheet has no row: its button is invisible and cannot be clicked with the
  // mouse.
  void buttonOpensSheet_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::newRow("air emissions") << "Button4"
                                   << "Form4";
    QTest::newRow("terrain") << "Button5"
                             << "Form5";
    QTest::newRow("storm runoff") << "Button6"
                                  << "Form6";
    QTest::newRow("waste") << "Button7"
                           << "Form7";
    QTest::newRow("about box") << "Button3"
                               << "Form3";
  }
  void buttonOpensSheet() {
    QFETCH(QString, button);
    QFETCH(QString, form);
    Session s;
    QVERIFY(s.ShowInput());
    QTest::mouseClick(Child<QPushButton>(s.Input(), button), Qt::LeftButton);
    // The list must hold the opened sheet alone, which also proves that the input sheet was
    // hidden.
    QCOMPARE(s.VisibleForms(), QStringList{form});
  }

  // The names of the sheets that exist, sorted (menus and other
  // top-level helpers left out).
  static QStringList Sheets() {
    QStringList names;
    // topLevelWidgets lists hidden windows too, so this counts the sheets made so far, not those
    // on screen. Its order is not fixed, hence the sort before the names are compared. As the
    // function returns a value, Qt Test does not run it as a test, though it stands among the
    // slots.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName().startsWith(QLatin1String("Form"))) names << window->objectName();
    names.sort();
    return names;
  }

  // The program shows the input sheet before it makes the other sheets; a
  // button clicked before they exist makes them and opens its own.
  void buttonBeforeTheOtherSheetsExist_data() { buttonOpensSheet_data(); }
  void buttonBeforeTheOtherSheetsExist() {
    QFETCH(QString, button);
    QFETCH(QString, form);
    eco::desktop::Program program(eco::desktop::Program::MainWindowFirst{});
    program.Form1().show();
    QVERIFY(QTest::qWaitForWindowActive(&program.Form1()));
    // Guards the premise: if the other sheets existed already, the click below would prove nothing
    // about making them.
    QCOMPARE(Sheets().size(), 1);
    // Typed while Form1 is the only sheet. The last check of this test finds the same 250 in the
    // data, so making the other six sheets must not reset what was entered.
    QTest::keyClicks(program.Form1().Box(eco::Field::WorkedDays), "250");
    QTest::mouseClick(Child<QPushButton>(program.Form1(), button), Qt::LeftButton);
    QStringList visible;
    // Unlike Sheets, this takes every visible top-level widget whatever its name, so a stray
    // window fails the comparison as well.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible()) visible << window->objectName();
    QCOMPARE(visible, QStringList{form});
    QCOMPARE(Sheets(), (QStringList{"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"}));
    QCOMPARE(program.Form1().Data().Get(eco::Field::WorkedDays), std::string("250"));
  }

  void combinedSheetOnlyThroughInvisibleButton() {
    Session s;
    QVERIFY(s.ShowInput());
    auto* button1 = Child<QPushButton>(s.Input(), "Button1");
    QVERIFY(button1);
    QVERIFY(!button1->isVisible());
    QCOMPARE(button1->text(), QStringLiteral("Расчет"));
    // The handler is called directly, because a mouse click needs a visible button.
    s.Input().Button1Click();
    QCOMPARE(s.VisibleForms(), QStringList{"Form2"});
  }

  void closingTheInputSheetEndsTheProgram_data() {
    QTest::addColumn<bool>("by_close_box");
    QTest::newRow("Выход") << false;
    QTest::newRow("close box") << true;
  }
  void closingTheInputSheetEndsTheProgram() {
    QFETCH(bool, by_close_box);
    Session s;
    QVERIFY(s.ShowInput());
    if (by_close_box) {
      // close() returns false when the sheet refuses the close event, so this checks that nothing
      // holds the sheet back.
      QVERIFY(s.Input().close());
    } else {
      QTest::mouseClick(Child<QPushButton>(s.Input(), "Button2"), Qt::LeftButton);
    }
    // Exactly one: a way out that reported the end twice would fail here too.
    QCOMPARE(s.ends, 1);
    QVERIFY(s.VisibleForms().isEmpty());
    QVERIFY(s.reports.empty());
  }

  // Five sheets times two ways out give ten rows. Box numbers are unique only within a sheet:
  // number 7 exists on the air, terrain and combined sheets, which is why Edit is always given the
  // sheet as well.
  void leavingResultSheetEmptiesIt_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("by_close_box");
    QTest::addColumn<QList<int>>("boxes");
    QList<int> air, combined;
    for (int n = 1; n <= 26; ++n) air << n;
    combined = air;
    for (const bool close_box : {false, true}) {
      const char* how = close_box ? "close box" : "Закрыть";
      QTest::addRow("air, %s", how) << "Form4" << close_box << air;
      QTest::addRow("terrain, %s", how) << "Form5" << close_box << QList<int>{7, 8, 9, 10, 11, 12};
      QTest::addRow("storm runoff, %s", how) << "Form6" << close_box << QList<int>{13, 14, 15};
      QTest::addRow("waste, %s", how) << "Form7" << close_box << QList<int>{16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
      QTest::addRow("combined, %s", how) << "Form2" << close_box << combined;
    }
  }
  void leavingResultSheetEmptiesIt() {
    QFETCH(QString, form);
    QFETCH(bool, by_close_box);
    QFETCH(QList<int>, boxes);
    Session s;
    QVERIFY(s.ShowInput());
    auto& sheet = s.Sheet(form);
    // Sets up by hand the state a visit leaves, sheet visible and input sheet hidden. This works
    // alike for all five sheets, including the combined one with its invisible button.
    sheet.show();
    s.Input().hide();
    // Button names mean different things on different sheets. On a result sheet Button2 computes
    // and Button1 leaves, while on the input sheet Button2 ends the program.
    QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    QVERIFY(s.reports.empty());
    // Combined sheet: its storm runoff boxes are never written.
    const QList<int> written = form == "Form2" ? QList<int>{1, 12, 16, 26} : boxes;
    // The boxes must be filled first, or finding them empty after leaving would prove nothing. For
    // the combined sheet the four samples are the ends of the ranges 1 to 12 and 16 to 26, on
    // either side of the storm runoff boxes 13 to 15.
    for (const int n : written) QVERIFY2(!Edit(sheet, n)->text().isEmpty(), qPrintable(QString::number(n)));

    if (by_close_box) {
      QVERIFY(sheet.close());
    } else {
      QTest::mouseClick(Child<QPushButton>(sheet, "Button1"), Qt::LeftButton);
    }
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    for (const int n : boxes) QCOMPARE(Edit(sheet, n)->text(), QString());

    // Showing the sheet again must not bring the old results back or compute new ones.
    sheet.show();
    s.Input().hide();
    for (const int n : boxes) QCOMPARE(Edit(sheet, n)->text(), QString());
  }

  // The combined sheet empties its boxes before it is hidden; the others are
  // hidden and hand back to the input sheet first.
  void leavingOrder_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("empty_when_input_shown");
    QTest::newRow("combined") << 2 << 1 << true;
    QTest::newRow("air") << 4 << 1 << false;
    QTest::newRow("terrain") << 5 << 7 << false;
    QTest::newRow("storm runoff") << 6 << 13 << false;
    QTest::newRow("waste") << 7 << 16 << false;
  }
  void leavingOrder() {
    QFETCH(int, form);
    QFETCH(int, box);
    QFETCH(bool, empty_when_input_shown);
    const eco::InitialData data;
    RecordingNavigation navigation;
    const auto sheet = MakeResultSheet(form, navigation, data);
    sheet->show();
    sheet->Button2Click();
    QVERIFY(!Edit(*sheet, box)->text().isEmpty());
    // Starts as true so that a Show that never comes fails the check below, not passes it by
    // default.
    bool visible = true;
    bool empty = false;
    navigation.on_show = [&] {
      visible = sheet->isVisible();
      empty = Edit(*sheet, box)->text().isEmpty();
    };
    sheet->Button1Click();
    QCOMPARE(navigation.shown, std::vector<Form>{Form::Form1});
    QVERIFY(!visible);
    QCOMPARE(empty, empty_when_input_shown);
    // Whichever order the sheet follows, its box is empty by the time the handler returns.
    QVERIFY(Edit(*sheet, box)->text().isEmpty());
  }

  void inputSheetHidesItselfAroundTheShow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("hidden_first");
    QTest::newRow("air") << "Button4" << Form::Form4 << false;
    QTest::newRow("waste") << "Button7" << Form::Form7 << false;
    QTest::newRow("combined") << "Button1" << Form::Form2 << false;
    QTest::newRow("about box") << "Button3" << Form::Form3 << true;
  }
  void inputSheetHidesItselfAroundTheShow() {
    QFETCH(QString, button);
    QFETCH(Form, form);
    QFETCH(bool, hidden_first);
    RecordingNavigation navigation;
    eco::desktop::TForm1 input(navigation, eco::DecimalSeparator('.'));
    input.show();
    bool visible_at_show = false;
    navigation.on_show = [&] { visible_at_show = input.isVisible(); };
    // click() works on an invisible button too, so the row for Button1 can run here beside the
    // others.
    Child<QPushButton>(input, button)->click();
    QCOMPARE(navigation.shown, std::vector<Form>{form});
    // For the air row hidden_first is false, so the sheet must still be visible inside Show; for
    // the about box it must be hidden by then. A hook that never ran would leave false and satisfy
    // the about row, but the comparison of shown above rules that out.
    QCOMPARE(visible_at_show, !hidden_first);
    QVERIFY(!input.isVisible());
    QCOMPARE(navigation.ends, 0);
    // The sheet is already hidden here, yet close() still delivers a close event, and that event
    // ends the program.
    QVERIFY(input.close());
    QCOMPARE(navigation.ends, 1);
  }

  void aboutBoxReturnsToInputSheet_data() {
    QTest::addColumn<bool>("by_close_box");
    QTest::newRow("ОК") << false;
    QTest::newRow("close box") << true;
  }
  void aboutBoxReturnsToInputSheet() {
    QFETCH(bool, by_close_box);
    Session s;
    QVERIFY(s.ShowInput());
    gui_test::Type(Edit(s.Input(), 14), "17");
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button3"), Qt::LeftButton);
    QCOMPARE(s.VisibleForms(), QStringList{"Form3"});
    auto& about = s.Form("Form3");
    if (by_close_box) {
      QVERIFY(about.close());
    } else {
      QTest::mouseClick(Child<QPushButton>(about, "Button1"), Qt::LeftButton);
    }
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    QCOMPARE(Edit(s.Input(), 14)->text(), QStringLiteral("17"));
    QVERIFY(s.ends == 0);
  }

  void inputTextsSurviveAVisitToASheet() {
    Session s;
    QVERIFY(s.ShowInput());
    gui_test::Type(Edit(s.Input(), 13), "250");
    // A text that is no number must survive as typed, and so must an empty box. The data keeps
    // "abc" as well, so nothing is checked or replaced on the way to another sheet.
    gui_test::Type(Edit(s.Input(), 1), "abc");
    gui_test::Type(Edit(s.Input(), 2), "");
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button5"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(s.Form("Form5"), "Button1"), Qt::LeftButton);
    QCOMPARE(Edit(s.Input(), 13)->text(), QStringLiteral("250"));
    QCOMPARE(Edit(s.Input(), 1)->text(), QStringLiteral("abc"));
    QCOMPARE(Edit(s.Input(), 2)->text(), QString());
    QCOMPARE(s.Input().Data().Get(eco::Field::NaturalGas), std::string("abc"));
  }

  void windowFrames_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("input") << "Form1"
                           << "Исходные данные" << true;
    QTest::newRow("combined") << "Form2"
                              << "Расчеты" << false;
    QTest::newRow("about") << "Form3"
                           << "О программе ..." << true;
    QTest::newRow("air") << "Form4"
                         << "РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ" << true;
    QTest::newRow("terrain") << "Form5"
                             << "Сбросы вредных веществ на рельеф местности " << true;
    QTest::newRow("storm runoff") << "Form6"
                                  << "Сбросы вредных веществ с ливневыми стоками" << true;
    QTest::newRow("waste") << "Form7"
                           << "Отходы производства и потребления" << true;
  }
  void windowFrames() {
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(bool, fixed);
    Session s;
    QWidget& window = s.Form(form);
    QCOMPARE(window.windowTitle(), caption);
    const Qt::WindowFlags flags = window.windowFlags();
    // The mask cuts off the hint bits and leaves the window type, which must be exactly Dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Qt adds the system menu that holds "close"; no other button may appear.
    const Qt::WindowFlags hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowContextHelpButtonHint;
    QCOMPARE(flags & hints, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes mean that the user cannot resize the window. Of the rows
    // above, only the combined sheet may be resized.
    QCOMPARE(window.minimumSize() == window.maximumSize(), fixed);
  }

  void windowsAreCentred_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("about") << "Form3";
    QTest::newRow("terrain") << "Form5";
    QTest::newRow("storm runoff") << "Form6";
  }
  void windowsAreCentred() {
    QFETCH(QString, form);
    Session s;
    QWidget& window = s.Form(form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint screen_centre = window.screen()->availableGeometry().center();
    // Within the frame's width: its size is known only once it is shown.
    const QPoint offset = window.frameGeometry().center() - screen_centre;
    // The sum of both distances counts: an offset of 2,2 passes with 4, while 3,2 fails with 5.
    QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
  }
};

QTEST_MAIN(Navigation)
#include "tst_navigation.moc"
