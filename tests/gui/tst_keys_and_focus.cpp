// Keys, focus and the ways of typing users expect: the focus where Enter
// does no harm after a sheet opens, Escape, no error loop after a refused
// total, the default "0" replaced by typing, text set by an assistive tool,
// a minimised sheet brought back, Qt's own texts outside Russian.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>
#include <QScrollArea>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <cfloat>
#include <cmath>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;
using gui_test::ToQString;
using gui_test::Type;

// Simulated keys, clicks and accessibility calls drive the sheets here, and the tests then check
// where the focus lands, what is selected, what the record holds and which forms remain visible.
// Each test starts from its own Session, reaches its forms through it and reads back what it
// collected, such as s.reports. A test with a _data twin runs once per row and fetches the columns
// by name. Focus needs an active window, so a form is shown before keys are sent to it. Declaring
// eco::Sheet as a metatype lets it serve as a column type.
Q_DECLARE_METATYPE(eco::Sheet)

class KeysAndFocus : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void reopenedSheetFocusesItsFirstControl_data() {
    QTest::addColumn<eco::Sheet>("sheet");
    QTest::addColumn<QString>("first");
    QTest::newRow("air") << eco::Sheet::Air << "Button2";
    QTest::newRow("terrain") << eco::Sheet::Terrain << "Button2";
    QTest::newRow("storm runoff") << eco::Sheet::Storm << "Button2";
    QTest::newRow("waste") << eco::Sheet::Waste << "Button2";
    // The one row that expects Button1, so the Enter check at the end of the test is skipped for
    // it.
    QTest::newRow("combined") << eco::Sheet::Combined << "Button1";
  }

  // The focus is first put on the button that is not expected, so a sheet that merely kept its old
  // focus over closing and reopening fails. For "air" that means leaving from Button1 and coming
  // back to Button2.
  void reopenedSheetFocusesItsFirstControl() {
    QFETCH(eco::Sheet, sheet);
    QFETCH(QString, first);
    Session s;
    auto& form = gui_test::ShowResultSheet(s, sheet);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* calculate = Child<QPushButton>(form, "Button2");
    auto* close = Child<QPushButton>(form, "Button1");
    // Left with the focus on the other button.
    (first == "Button2" ? close : calculate)->setFocus(Qt::MouseFocusReason);
    form.close();
    QVERIFY(!form.isVisible());
    // The return value is dropped and the checks go on with the first reference, so the sheet has
    // to come back as the same object.
    gui_test::ShowResultSheet(s, sheet);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
    // The focus mark shows at once, without a key pressed first.
    QStyleOptionButton option;
    // initFrom() reads the widget's live state. It sets State_KeyboardFocusChange from an
    // attribute of the window, which is why having the focus alone does not satisfy both checks.
    option.initFrom(QApplication::focusWidget());
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    if (first == "Button2") {
      // Enter computes instead of closing and emptying the sheet.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QVERIFY(form.isVisible());
      QVERIFY(!Edit(form, eco::SheetInfoOf(sheet).rows[0].box)->text().isEmpty());
    }
  }

  // Widgets are compared by pointer, not by object name, because names such as "Button1" occur on
  // several forms.
  void aboutBoxFocusesOk() {
    Session s;
    QVERIFY(s.ShowInput());
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button3"), Qt::LeftButton);
    QWidget& about = s.Form("Form3");
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(QApplication::focusWidget(), Child<QPushButton>(about, "Button1"));
  }

  void escapeClosesResultSheetsAndTheAboutBox_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("air") << "Form4";
    QTest::newRow("terrain") << "Form5";
    QTest::newRow("storm runoff") << "Form6";
    QTest::newRow("waste") << "Form7";
    QTest::newRow("combined") << "Form2";
    QTest::newRow("about") << "Form3";
  }

  // The input sheet is hidden at the start, so finding Form1 as the sole visible form at the end
  // proves both that the sheet closed and that closing it brought the input sheet back.
  void escapeClosesResultSheetsAndTheAboutBox() {
    QFETCH(QString, form);
    Session s;
    QWidget& sheet = s.Form(form);
    s.Input().hide();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    // Calculating first fills the result boxes; without it the check for empty boxes would pass on
    // a sheet that was never filled. The about box has nothing to calculate.
    if (form != "Form3") QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    QVERIFY(QApplication::focusWidget());
    // The key goes to the focused control, as real typing does, so it must work from there and not
    // only when sent to the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    // As "Закрыть": the boxes are emptied.
    for (QLineEdit* box : sheet.findChildren<QLineEdit*>()) QVERIFY(box->text().isEmpty());
  }

  void escapeDoesNotEndTheProgram() {
    Session s;
    QVERIFY(s.ShowInput());
    QTest::keyClick(Edit(s.Input(), 13), Qt::Key_Escape);
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    QCOMPARE(s.ends, 0);
  }

  void refusedTotalReturnsToTheOffendingBox_data() {
    QTest::addColumn<bool>("by_mouse");
    QTest::newRow("Tab") << false;
    QTest::newRow("click into the next box") << true;
  }

  // "1,5" is no integer, so leaving box 45 is refused by either route. Both must end back in box
  // 45 with a single report, even when the click had already asked for box 46.
  void refusedTotalReturnsToTheOffendingBox() {
    QFETCH(bool, by_mouse);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* bad = Edit(s.Input(), 45);
    QLineEdit* next = Edit(s.Input(), 46);
    Type(bad, "1,5");
    if (by_mouse) {
      QTest::mouseClick(next, Qt::LeftButton);
    } else {
      QTest::keyClick(bad, Qt::Key_Tab);
    }
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QCOMPARE(s.reports[0].text, QStringLiteral("'1,5' is not a valid integer value."));
    // Straight back into the bad box, its text selected for correcting.
    QTRY_COMPARE(QApplication::focusWidget(), bad);
    QCOMPARE(bad->selectedText(), QStringLiteral("1,5"));
    // A repeated report could come with later events, so time is given for it before counting
    // again. The same wait follows the click and the Tab below.
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
    // The correction goes in at once.
    QTest::keyClicks(bad, "2");
    // Only "2" is left because the selected "1,5" was replaced; without the selection the key
    // would have been added to the old text.
    QCOMPARE(bad->text(), QStringLiteral("2"));
    // A click into it is not eaten (the caret goes where it was clicked)
    // and brings no second box.
    QTest::mouseClick(bad, Qt::LeftButton, {}, QPoint(2, bad->height() / 2));
    // Selecting the whole text on this click would leave the caret at 1, behind the "2".
    QCOMPARE(bad->cursorPosition(), 0);
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
    QTest::keyClick(bad, Qt::Key_Tab);
    // Box 39 shows the total that box 45 feeds, so the corrected value was accepted and summed.
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("2"));
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
  }

  // Box 41 receives a valid "3", yet leaving it recalculates the total and meets the "x" held for
  // another member. The focus must go to box 47, which shows that text, and not back to the box
  // just left.
  void errorBoxNamesTheMemberThatWasRefused() {
    Session s;
    QVERIFY(s.ShowInput());
    // The bad text is in another member than the one left.
    s.Input().Data().Set(eco::Field::OtherMachines, "x");
    Type(Edit(s.Input(), 41), "3");
    QTest::keyClick(Edit(s.Input(), 41), Qt::Key_Tab);
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QTRY_COMPARE(QApplication::focusWidget(), Edit(s.Input(), 47));
    QCOMPARE(Edit(s.Input(), 47)->selectedText(), QStringLiteral("x"));
  }

  void clickIntoADefaultZeroSelectsIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("typed");
    QTest::newRow("after the zero") << "0" << 40 << "12";
    QTest::newRow("before the zero") << "0" << 2 << "12";
    // Here `typed` is the final text, not the keys sent: the click at 40 puts the caret behind
    // "10", and one more key makes "102".
    QTest::newRow("other text keeps the caret") << "10" << 40 << "102";
  }

  void clickIntoADefaultZeroSelectsIt() {
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(QString, typed);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* box = Edit(s.Input(), 14);
    s.Input().Data().Set(eco::Field::Headcount, text.toStdString());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
    QCOMPARE(QApplication::focusWidget(), box);
    // For "0" the whole of `typed` is sent, since it should replace the selected zero. For "10"
    // the first two characters are skipped and just "2" is sent.
    QTest::keyClicks(box, typed.mid(text == "0" ? 0 : text.size()));
    QCOMPARE(box->text(), typed);
    QCOMPARE(s.Input().Data().Get(eco::Field::Headcount), typed.toStdString());
  }

  void textSetThroughAccessibilityReachesTheRecord() {
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* box = Edit(s.Input(), 1);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
    QVERIFY(access);
    access->setText(QAccessible::Value, QStringLiteral("300000000"));
    QCOMPARE(box->text(), QStringLiteral("300000000"));
    QCOMPARE(s.Input().Data().Get(eco::Field::NaturalGas), std::string("300000000"));
    QAccessibleEditableTextInterface* editable = access->editableTextInterface();
    QVERIFY(editable);
    // The range 0 to 9 covers all nine characters of "300000000", so "250" is what remains.
    editable->replaceText(0, 9, QStringLiteral("250"));
    QCOMPARE(s.Input().Data().Get(eco::Field::NaturalGas), std::string("250"));
    // And the other way: the record shows in the box.
    s.Input().Data().Set(eco::Field::NaturalGas, "7");
    QCOMPARE(box->text(), QStringLiteral("7"));
  }

  // translate() returns the source text when no installed translator has an entry for it, so equal
  // texts mean that Qt's own wording is untouched.
  void qtTextsStayEnglishOutsideRussian() {
    Session s;
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
  }

  void minimisedSheetComesBack_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("refused");
    QTest::newRow("input, minimised") << "Form1" << int(Qt::WindowMinimized) << true;
    QTest::newRow("air, minimised") << "Form4" << int(Qt::WindowMinimized) << true;
    QTest::newRow("air, maximised") << "Form4" << int(Qt::WindowMaximized) << true;
    QTest::newRow("about, full screen") << "Form3" << int(Qt::WindowFullScreen) << true;
    QTest::newRow("combined, minimised") << "Form2" << int(Qt::WindowMinimized) << true;
    // The one row where the new state is kept: the combined sheet may be maximised, though not
    // minimised.
    QTest::newRow("combined, maximised") << "Form2" << int(Qt::WindowMaximized) << false;
  }

  void minimisedSheetComesBack() {
    QFETCH(QString, form);
    QFETCH(int, state);
    QFETCH(bool, refused);
    Session s;
    QWidget& sheet = s.Form(form);
    if (form != "Form1") s.Input().hide();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // What a window manager's minimise or maximise button does.
    sheet.setWindowState(Qt::WindowStates(state));
    // A refused state has to go away, possibly after some events, so it is polled for. An accepted
    // state has to last, so the test waits first and then looks once; polling would succeed before
    // a late reset.
    if (refused) {
      QTRY_COMPARE(sheet.windowState(), Qt::WindowNoState);
      QVERIFY(sheet.isVisible());
    } else {
      QTest::qWait(20);
      QCOMPARE(int(sheet.windowState()), state);
    }
  }
};

QTEST_MAIN(KeysAndFocus)
#include "tst_keys_and_focus.moc"
