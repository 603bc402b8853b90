// What users meet on the sheets beyond their texts: every digit of a result
// or total readable, the focus where Enter does no harm, no error loop, the
// default "0" replaced by typing, keys and looks users expect.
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

// Drives the forms with simulated clicks and keys and checks what a user would see: sizes, fitting
// text, focus, selection and the record behind the boxes. Each test builds its own Session, finds
// a form by name and a box by number, acts on it, then compares the widgets with the record or the
// reports. The functions ending in _data fill the table for the test of the same name, which runs
// once a row; this declaration lets eco::Sheet be a column there. TextRoom and Fits supply the
// shared measure of whether a text is cut, and Open puts a result sheet in place of the input.
Q_DECLARE_METATYPE(eco::Sheet)

namespace {

// The width in which a line edit draws its text: the style's contents
// rectangle less the text margins and the two-pixel margin Qt keeps.
int TextRoom(const QLineEdit& box) {
  // The option is filled by hand because QLineEdit keeps initStyleOption protected. Frame width
  // and sunken state must be set before the style is asked, as the contents rectangle it returns
  // may depend on them.
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.contentsRect();
  option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins margins = box.textMargins();
  // Two pixels go on each side, hence 4: a contents rectangle 100 px wide without text margins
  // leaves 96 px for the text.
  return contents.width() - margins.left() - margins.right() - 4;
}

// Measures in the box's own font and accepts an exact fit. The box's current width counts, so the
// answer holds only for the size it has when called.
bool Fits(const QLineEdit& box, const QString& text) {
  return QFontMetrics(box.font()).horizontalAdvance(text) <= TextRoom(box);
}

// The widest result texts: a sign, ten integer digits of one kind, the
// separator and ten decimals; and the longest exponent form.
QStringList WidestResults(eco::DecimalSeparator separator) {
  QStringList texts;
  for (int digit = 1; digit <= 9; ++digit) {
    // The factor is a double, so digit 9 gives -9999999999 without overflowing an int. Each digit
    // gets its own text because a font need not draw all digits equally wide.
    const double value = -digit * 1111111111.0;
    texts << QString::fromStdString(eco::FormatResult(value, separator));
  }
  texts << QString::fromStdString(eco::FormatResult(-DBL_MAX, separator));
  return texts;
}

// Also reopens a sheet that was closed. It does not wait for the window to become active, so a
// caller that looks at the focus must wait first.
eco::desktop::ResultSheet& Open(Session& s, eco::Sheet sheet) {
  auto& form = s.Sheet(ToQString(eco::Info(sheet).form));
  s.Input().hide();
  form.show();
  return form;
}

// The fit and contrast tests loop over this list, so a result sheet left out of it goes unchecked
// by both.
const eco::Sheet kSheets[] = {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste,
                              eco::Sheet::Combined};

}  // namespace

class Usability : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sheetsUseTheNarrowDialogFont() {
    Session s;
    // QFontInfo tells which font was really matched, while QFont would only repeat the family
    // asked for. The test therefore needs Liberation Sans installed.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QApplication::font().pointSize(), 8);
    QVERIFY(QApplication::font().families().contains(QStringLiteral("DejaVu Sans")));
  }

  void sheetsCloseToTheirClientAreas_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("result_columns");
    // The tolerance is the share by which a sheet may outgrow the client size: 0.05 lets a height
    // of 590 reach 619. The result columns say how often the widening of a result box is allowed
    // on top.
    QTest::addColumn<double>("tolerance");
    QTest::newRow("input") << "Form1" << QSize(794, 649) << 0 << 0.05;
    QTest::newRow("combined") << "Form2" << QSize(952, 590) << 2 << 0.05;
    QTest::newRow("about") << "Form3" << QSize(269, 152) << 0 << 0.05;
    QTest::newRow("air") << "Form4" << QSize(1041, 466) << 2 << 0.05;
    QTest::newRow("terrain") << "Form5" << QSize(479, 270) << 1 << 0.05;
    QTest::newRow("storm runoff") << "Form6" << QSize(505, 200) << 1 << 0.05;
    // Its longest name label alone is as wide as the font makes it, and the
    // columns stand 8 px apart.
    QTest::newRow("waste") << "Form7" << QSize(479, 431) << 1 << 0.09;
  }
  void sheetsCloseToTheirClientAreas() {
    QFETCH(QString, form);
    QFETCH(QSize, client);
    QFETCH(int, result_columns);
    QFETCH(double, tolerance);
    Session s;
    QWidget& sheet = s.Form(form);
    // The result boxes are wider than drawn, so that every digit shows.
    const int wider = result_columns == 0 ? 0 : (Edit(s.Form("Form4"), 1)->width() - 121) * result_columns;
    const QSize size = sheet.size();
    // The lower bound takes the size as it is, without deducting the wider boxes: no sheet may be
    // smaller than its client area.
    QVERIFY2(size.width() >= client.width() && size.height() >= client.height(), qPrintable(form));
    // The extra width of one result box, measured on box 1 of Form4 against 121 px, is deducted
    // once per column. Were that box 150 px wide, two columns would give 58, and Form4 could be up
    // to 1151 px wide (1041 * 1.05 + 58).
    QVERIFY2(size.width() - wider <= client.width() * (1 + tolerance),
             qPrintable(QStringLiteral("%1 is %2 wide").arg(form).arg(size.width())));
    QVERIFY2(size.height() <= client.height() * (1 + tolerance),
             qPrintable(QStringLiteral("%1 is %2 high").arg(form).arg(size.height())));
  }

  void everyResultTextFitsItsBox() {
    Session s;
    for (const char separator : {',', '.'}) {
      const QStringList texts = WidestResults(eco::DecimalSeparator(separator));
      // Guards the sample itself: sign, ten digits, separator and ten decimals make 22. If the
      // formatter gave shorter texts, the checks below would pass without testing the widest case.
      QCOMPARE(texts.first().size(), 22);
      for (const eco::Sheet sheet : kSheets) {
        auto& form = s.Sheet(ToQString(eco::Info(sheet).form));
        for (const eco::ResultRow& row : eco::Info(sheet).rows) {
          QLineEdit* box = Edit(form, row.box);
          for (const QString& text : texts)
            QVERIFY2(Fits(*box, text), qPrintable(form.objectName() + " " + box->objectName() + " " + text));
        }
      }
    }
  }

  void longResultShowsItsSign() {
    Session s;
    auto& form = Open(s, eco::Sheet::Air);
    // The value goes straight into the record, so Button2 computes from it without any typing or
    // change of focus.
    s.Input().Data().Set(eco::Field::NaturalGas, "300000000");
    QTest::mouseClick(Child<QPushButton>(form, "Button2"), Qt::LeftButton);
    QLineEdit* box = nullptr;
    // The box is looked up by the row's code, so renumbering boxes does not break the test. The
    // pointer stays null when no row matches, and the check after the loop stops the test before
    // it is used.
    for (const eco::ResultRow& row : eco::Info(eco::Sheet::Air).rows)
      if (row.code == "337") box = Edit(form, row.box);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("1080000.0000000000"));
    QVERIFY(Fits(*box, box->text()));
  }

  void totalsShowFifteenCharactersWhole_data() {
    // The member is the box typed into, the total the box that sums it up. The remaining members
    // must add nothing, since the total is expected to equal the typed text.
    QTest::addColumn<int>("member");
    QTest::addColumn<int>("total");
    QTest::newRow("area") << 17 << 15;
    QTest::newRow("vehicles") << 41 << 39;
    QTest::newRow("mileage") << 48 << 40;
  }
  void totalsShowFifteenCharactersWhole() {
    QFETCH(int, member);
    QFETCH(int, total);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* box = Edit(s.Input(), total);
    // Fifteen copies of one digit are tried for each digit, so the widest digit of the font is
    // among them.
    for (int digit = 0; digit <= 9; ++digit)
      QVERIFY2(Fits(*box, QString(15, QChar(u'0' + digit))), qPrintable(box->objectName()));
    // The case: 120000,75 in the paved area reads whole.
    const QString text = total == 39 ? QStringLiteral("2147483647") : QStringLiteral("120000.75");
    // Box 39 is a whole-number total, so its case is the largest signed 32-bit integer; the other
    // two totals take a fraction.
    Type(Edit(s.Input(), member), text);
    // Leaving the member with Tab is what brings the total up to date; typing alone is not relied
    // on.
    QTest::keyClick(Edit(s.Input(), member), Qt::Key_Tab);
    QCOMPARE(box->text(), text);
    QVERIFY(Fits(*box, text));
    QVERIFY(box->toolTip().isEmpty());
  }

  // A total that does not fit is never shown cut at its end, where a hidden
  // exponent or a lost last digit would read as another number.
  void longTotalIsNeverMisread_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whole");
    // The total keeps fifteen significant digits, so the nineteen typed ones round up at the
    // fifteenth, from ...2345|6789 to ...2346.
    QTest::newRow("19-character exponent text") << "1234567890123456789"
                                                << "1.23456789012346E18";
    QTest::newRow("17-character negative") << "-1234567890.12345"
                                           << "-1234567890.12345";
    QTest::newRow("negative exponent") << "-1.23456789012345e-5"
                                       << "-1.23456789012345E-5";
    // A double would turn this value into zero, so the row also proves that the total is computed
    // with a wider exponent range.
    QTest::newRow("largest exponent") << "-1.23456789012345e-4900"
                                      << "-1.23456789012345E-4900";
  }
  void longTotalIsNeverMisread() {
    QFETCH(QString, typed);
    QFETCH(QString, whole);
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 48), typed);
    QTest::keyClick(Edit(s.Input(), 48), Qt::Key_Tab);
    QLineEdit* total = Edit(s.Input(), 40);
    // The record must hold the whole text whatever the box shows, so shortening is a matter of
    // display alone.
    QCOMPARE(gui_test::ToQString(s.Input().Data().Get(eco::Field::MileageTotal)), whole);
    const QString shown = total->text();
    QVERIFY2(Fits(*total, shown), qPrintable(shown));
    // With the cursor at the start, the box shows the beginning of its text and not the end.
    QCOMPARE(total->cursorPosition(), 0);
    if (shown != whole) {
      // A shortened total is the beginning, an ellipsis and the exponent. If 1.23456789012346E18
      // were shown as 1.234567…E18, the cut would be 8, the first 8 characters would match and the
      // text from position 9 would be E18.
      const qsizetype cut = shown.indexOf(QChar(u'\u2026'));
      // Fails for a missing ellipsis, where indexOf gives -1, and for a text cut so short that a
      // negative number would show its sign and no digit.
      QVERIFY2(cut >= 2, qPrintable(shown));
      QVERIFY2(whole.startsWith(shown.left(cut)), qPrintable(shown));
      const qsizetype e = whole.indexOf(QLatin1Char('E'));
      // Without an E in the whole text there is no exponent to keep, so what follows the ellipsis
      // is checked only for exponent forms.
      if (e >= 0) QCOMPARE(shown.mid(cut + 1), whole.mid(e));
      QCOMPARE(total->toolTip(), whole);
      QCOMPARE(total->accessibleDescription(), whole);
      // A screen reader must get the whole number as the value, although the box's own text is the
      // short one.
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(total);
      QVERIFY(read);
      QCOMPARE(read->text(QAccessible::Value), whole);
    }
    // Back to a short one: the text whole, no tooltip, the unit as description.
    Type(Edit(s.Input(), 48), "5");
    QTest::keyClick(Edit(s.Input(), 48), Qt::Key_Tab);
    QCOMPARE(total->text(), QStringLiteral("5"));
    QVERIFY(total->toolTip().isEmpty());
    QCOMPARE(total->accessibleDescription(), QStringLiteral("км"));
  }

  void leftInputBoxShowsItsBeginning() {
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* box = Edit(s.Input(), 1);
    Type(box, "123456789012345678901234567890");
    // Typing leaves the cursor behind the 30th character, which scrolls a long text to its end;
    // leaving the box has to bring it back to 0.
    QCOMPARE(box->cursorPosition(), 30);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(box->text(), QStringLiteral("123456789012345678901234567890"));
  }

  void reopenedSheetFocusesItsFirstControl_data() {
    QTest::addColumn<eco::Sheet>("sheet");
    QTest::addColumn<QString>("first");
    QTest::newRow("air") << eco::Sheet::Air << "Button2";
    QTest::newRow("terrain") << eco::Sheet::Terrain << "Button2";
    QTest::newRow("storm runoff") << eco::Sheet::Storm << "Button2";
    QTest::newRow("waste") << eco::Sheet::Waste << "Button2";
    // The combined sheet is the one that starts on Button1; the Enter check at the end of the test
    // is therefore skipped for it.
    QTest::newRow("combined") << eco::Sheet::Combined << "Button1";
  }
  void reopenedSheetFocusesItsFirstControl() {
    QFETCH(eco::Sheet, sheet);
    QFETCH(QString, first);
    Session s;
    auto& form = Open(s, sheet);
    // An application has no focus widget until one of its windows is active, so the focus cannot
    // be set or read reliably before this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* calculate = Child<QPushButton>(form, "Button2");
    auto* close = Child<QPushButton>(form, "Button1");
    // Left with the focus on the other button.
    (first == "Button2" ? close : calculate)->setFocus(Qt::MouseFocusReason);
    // The focus now stands on the button that should not come first. A sheet that merely restored
    // its last focus would fail after reopening.
    form.close();
    QVERIFY(!form.isVisible());
    Open(s, sheet);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
    // The focus mark shows at once, without a key pressed first.
    QStyleOptionButton option;
    // initFrom copies the widget's focus state and its window's flag for keyboard focus. Styles
    // commonly draw the focus mark only with that flag, and focus given with a mouse reason does
    // not set it.
    option.initFrom(QApplication::focusWidget());
    QVERIFY(option.state & QStyle::State_HasFocus);
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    if (first == "Button2") {
      // Enter computes instead of closing and emptying the sheet.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QVERIFY(form.isVisible());
      // A filled first result box proves that Enter pressed the calculating button; a sheet that
      // merely ignored the key would also have stayed visible.
      QVERIFY(!Edit(form, eco::Info(sheet).rows[0].box)->text().isEmpty());
    }
  }

  void aboutBoxFocusesOk() {
    Session s;
    QVERIFY(s.ShowInput());
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button3"), Qt::LeftButton);
    QWidget& about = s.Form("Form3");
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // Compared only after the window is active, because the focus settles then.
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
  void escapeClosesResultSheetsAndTheAboutBox() {
    QFETCH(QString, form);
    Session s;
    QWidget& sheet = s.Form(form);
    s.Input().hide();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    // Calculating first fills the boxes, so that finding them empty later means something. The
    // about box has nothing to calculate.
    if (form != "Form3") QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    QVERIFY(QApplication::focusWidget());
    // The key goes to the focused widget, as a real one would, and has to reach the sheet from
    // there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The input sheet was hidden above, so its name in this list proves that closing the sheet
    // brought it back.
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    // As "Закрыть": the boxes are emptied.
    for (QLineEdit* box : sheet.findChildren<QLineEdit*>()) QVERIFY(box->text().isEmpty());
  }

  void escapeDoesNotEndTheProgram() {
    Session s;
    QVERIFY(s.ShowInput());
    // The key is sent to an edit box, where the focus normally is on this sheet; here it must
    // neither hide the sheet nor end the session.
    QTest::keyClick(Edit(s.Input(), 13), Qt::Key_Escape);
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    QCOMPARE(s.ends, 0);
  }

  void refusedTotalReturnsToTheOffendingBox_data() {
    QTest::addColumn<bool>("by_mouse");
    QTest::newRow("Tab") << false;
    QTest::newRow("click into the next box") << true;
  }
  void refusedTotalReturnsToTheOffendingBox() {
    QFETCH(bool, by_mouse);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* bad = Edit(s.Input(), 45);
    QLineEdit* next = Edit(s.Input(), 46);
    // A fraction is refused because this member is counted in whole numbers. The refusal comes on
    // leaving the box, when the total is computed.
    Type(bad, "1,5");
    if (by_mouse) {
      QTest::mouseClick(next, Qt::LeftButton);
    } else {
      QTest::keyClick(bad, Qt::Key_Tab);
    }
    // The report and the return of the focus may come from the event loop after the key or click,
    // so both are polled for.
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QCOMPARE(s.reports[0].text, QStringLiteral("'1,5' is not a valid integer value."));
    // Straight back into the bad box, its text selected for correcting.
    QTRY_COMPARE(QApplication::focusWidget(), bad);
    QCOMPARE(bad->selectedText(), QStringLiteral("1,5"));
    // Gives a second report time to arrive. Putting the focus back moves it out of another box,
    // which could start the refusal over again.
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
    // The correction goes in at once.
    QTest::keyClicks(bad, "2");
    // The selected text is replaced by the typed digit; with the caret merely placed at its end
    // the box would hold 1,52.
    QCOMPARE(bad->text(), QStringLiteral("2"));
    // A click into it is not eaten (the caret goes where it was clicked)
    // and brings no second box.
    QTest::mouseClick(bad, Qt::LeftButton, {}, QPoint(2, bad->height() / 2));
    // Typing left the caret at 1, so 0 shows that the click at 2 px, at the left edge, really
    // moved it.
    QCOMPARE(bad->cursorPosition(), 0);
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
    QTest::keyClick(bad, Qt::Key_Tab);
    // The corrected member now counts: the other members add nothing and the total is 2.
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("2"));
    QTest::qWait(20);
    QCOMPARE(s.reports.size(), size_t{1});
  }

  void errorBoxNamesTheMemberThatWasRefused() {
    Session s;
    QVERIFY(s.ShowInput());
    // The bad text is in another member than the one left.
    s.Input().Data().Set(eco::Field::OtherMachines, "x");
    // Box 41 gets a valid 3, but leaving it adds up all members, including the x behind box 47.
    // The focus must go to 47, not back to the box just left.
    Type(Edit(s.Input(), 41), "3");
    QTest::keyClick(Edit(s.Input(), 41), Qt::Key_Tab);
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QTRY_COMPARE(QApplication::focusWidget(), Edit(s.Input(), 47));
    QCOMPARE(Edit(s.Input(), 47)->selectedText(), QStringLiteral("x"));
  }

  void clickIntoADefaultZeroSelectsIt_data() {
    QTest::addColumn<QString>("text");
    // The place of the click in pixels from the left edge of the box: 2 lies at the start of the
    // text, 40 behind it.
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("typed");
    QTest::newRow("after the zero") << "0" << 40 << "12";
    QTest::newRow("before the zero") << "0" << 2 << "12";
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
    // For "0" the whole of 12 is typed and must replace the selected zero; without the selection
    // the box would read 012 or 120. For "10" only the last digit of 102 is typed, since mid(2)
    // leaves "2", and it must be appended at the caret.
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
    // Text set by a program makes QLineEdit emit textChanged but not textEdited, so a record fed
    // by textEdited alone would miss what assistive tools enter.
    access->setText(QAccessible::Value, QStringLiteral("300000000"));
    QCOMPARE(box->text(), QStringLiteral("300000000"));
    QCOMPARE(s.Input().Data().Get(eco::Field::NaturalGas), std::string("300000000"));
    QAccessibleEditableTextInterface* editable = access->editableTextInterface();
    QVERIFY(editable);
    // The range from 0 to 9 covers all nine characters of 300000000, so the record must end up
    // with 250 alone.
    editable->replaceText(0, 9, QStringLiteral("250"));
    QCOMPARE(s.Input().Data().Get(eco::Field::NaturalGas), std::string("250"));
    // And the other way: the record shows in the box.
    s.Input().Data().Set(eco::Field::NaturalGas, "7");
    QCOMPARE(box->text(), QStringLiteral("7"));
  }

  void disabledTextsAreReadable() {
    Session s;
    auto luminance = [](const QColor& c) {
      // Turns a stored sRGB component from 0 to 1 into linear light, which has to happen before
      // the three colours are weighted and added.
      auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QLineEdit& box) {
      const QPalette& p = box.palette();
      const double a = luminance(p.color(QPalette::Disabled, QPalette::Text));
      const double b = luminance(p.color(QPalette::Disabled, QPalette::Base));
      // The lighter colour goes on top, so the order of text and background does not matter. The
      // ratio runs from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
      return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    // The three totals of the input sheet are listed by hand; the loop adds every result box of
    // the sheets.
    QList<QLineEdit*> boxes{Edit(s.Input(), 15), Edit(s.Input(), 39), Edit(s.Input(), 40)};
    for (const eco::Sheet sheet : kSheets)
      for (const eco::ResultRow& row : eco::Info(sheet).rows)
        boxes << Edit(s.Sheet(ToQString(eco::Info(sheet).form)), row.box);
    for (QLineEdit* box : boxes) {
      // The contrast is taken from the palette's disabled colours, which describe what is drawn
      // only while the box is disabled.
      QVERIFY(!box->isEnabled());
      QVERIFY2(contrast(*box) >= 4.5, qPrintable(box->window()->objectName() + " " + box->objectName() + " " +
                                                 QString::number(contrast(*box))));
    }
  }

  void qtTextsStayEnglishOutsideRussian() {
    Session s;
    // translate returns its source text when no installed translator knows it, so this holds only
    // if no Russian catalogue was loaded. The program has to run under a locale other than
    // Russian.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
  }

  void minimisedSheetComesBack_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("state");
    // Tells whether the sheet must undo the new state. In this table only the maximised combined
    // sheet may keep it.
    QTest::addColumn<bool>("refused");
    QTest::newRow("input, minimised") << "Form1" << int(Qt::WindowMinimized) << true;
    QTest::newRow("air, minimised") << "Form4" << int(Qt::WindowMinimized) << true;
    QTest::newRow("air, maximised") << "Form4" << int(Qt::WindowMaximized) << true;
    QTest::newRow("about, full screen") << "Form3" << int(Qt::WindowFullScreen) << true;
    QTest::newRow("combined, minimised") << "Form2" << int(Qt::WindowMinimized) << true;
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
    // The window must be on screen first, so that the state change acts on a shown window as a
    // user's click would.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // What a window manager's minimise or maximise button does.
    sheet.setWindowState(Qt::WindowStates(state));
    if (refused) {
      // The sheet may go back to normal only after the state change has been delivered, so the
      // state is polled for and not read once.
      QTRY_COMPARE(sheet.windowState(), Qt::WindowNoState);
      QVERIFY(sheet.isVisible());
    } else {
      // An unwanted reset could come late too; without this wait the comparison would pass before
      // it happened.
      QTest::qWait(20);
      QCOMPARE(int(sheet.windowState()), state);
    }
  }

  void nothingScrollsAtNormalScale() {
    Session s;
    // findChild searches all levels below the form, so a scroll area nested anywhere in it fails
    // the test. The forms are not shown; having been built is enough.
    for (const char* form : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"})
      QVERIFY2(!s.Form(QLatin1String(form)).findChild<QScrollArea*>(), form);
  }
};

QTEST_MAIN(Usability)
#include "tst_usability.moc"
