// Every text users must read is readable and whole: the dialog font, the
// sheets' sizes, every digit of a result or total in its box, the beginning
// of a long text, disabled texts, nothing to scroll.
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

// Texts are measured against the boxes that show them, and the sheets' sizes, colours and tooltips
// are checked as well. TextRoom() gives the pixels a line edit leaves for text, Fits() compares a
// text's width with it, and WidestResults() supplies the worst texts the formatter yields. The
// tests over result boxes walk kSheets and take the box numbers from each sheet's rows. Tests that
// type call ShowInput() first, while those that only measure use the forms without a show call.
Q_DECLARE_METATYPE(eco::Sheet)

namespace {

// The width in which a line edit draws its text: the style's contents
// rectangle less the text margins and the two-pixel margin Qt keeps.
int TextRoom(const QLineEdit& box) {
  // QLineEdit's own initStyleOption() is protected, so the option is filled by hand here. Frame
  // width and sunken state matter because the style derives the contents rectangle from them.
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.contentsRect();
  option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins margins = box.textMargins();
  // The 4 is two pixels on each side: a contents rectangle 150 wide without text margins leaves
  // 146 for text.
  return contents.width() - margins.left() - margins.right() - 4;
}

// A text exactly as wide as the room still counts as fitting.
bool Fits(const QLineEdit& box, const QString& text) {
  return QFontMetrics(box.font()).horizontalAdvance(text) <= TextRoom(box);
}

// The widest result texts: a sign, ten integer digits of one kind, the
// separator and ten decimals; and the longest exponent form.
QStringList WidestResults(eco::DecimalSeparator separator) {
  QStringList texts;
  // Digits may differ in width within a font, so each kind gets a text of its own: digit 3 gives
  // -3333333333 before the decimals. Zero is left out because a number cannot begin with a run of
  // zeros.
  for (int digit = 1; digit <= 9; ++digit) {
    const double value = -digit * 1111111111.0;
    texts << QString::fromStdString(eco::FormatResult(value, separator));
  }
  texts << QString::fromStdString(eco::FormatResult(-DBL_MAX, separator));
  return texts;
}

// The fit and contrast tests reach result boxes through this list alone, so a sheet not named here
// goes unchecked by them.
const eco::Sheet kSheets[] = {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste,
                              eco::Sheet::Combined};

}  // namespace

class Legibility : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // QFontInfo reports the font actually found on the system, whereas QFont would merely repeat the
  // family asked for. DejaVu Sans needs only to be among the listed families.
  void sheetsUseTheNarrowDialogFont() {
    Session s;
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QApplication::font().pointSize(), 8);
    QVERIFY(QApplication::font().families().contains(QStringLiteral("DejaVu Sans")));
  }

  void sheetsCloseToTheirClientAreas_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("result_columns");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("input") << "Form1" << QSize(794, 649) << 0 << 0.05;
    QTest::newRow("combined") << "Form2" << QSize(952, 590) << 2 << 0.05;
    QTest::newRow("about") << "Form3" << QSize(269, 152) << 0 << 0.05;
    QTest::newRow("air") << "Form4" << QSize(1041, 466) << 2 << 0.05;
    QTest::newRow("terrain") << "Form5" << QSize(479, 270) << 1 << 0.05;
    QTest::newRow("storm runoff") << "Form6" << QSize(505, 200) << 1 << 0.05;
    // Its longest name label alone is as wide as the font makes it.
    QTest::newRow("waste") << "Form7" << QSize(479, 431) << 1 << 0.07;
  }

  // `client` is a strict minimum and `tolerance` allows growth above it. For the input sheet, 794
  // x 649 with 0.05 accepts widths from 794 to 833 and heights from 649 to 681.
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
    QVERIFY2(size.width() >= client.width() && size.height() >= client.height(), qPrintable(form));
    // Width gained by the result boxes is taken off for the upper limit only. Were box 1 of Form4
    // 171 wide instead of 121, a sheet with two result columns would have 100 taken off.
    QVERIFY2(size.width() - wider <= client.width() * (1 + tolerance),
             qPrintable(QStringLiteral("%1 is %2 wide").arg(form).arg(size.width())));
    QVERIFY2(size.height() <= client.height() * (1 + tolerance),
             qPrintable(QStringLiteral("%1 is %2 high").arg(form).arg(size.height())));
  }

  void everyResultTextFitsItsBox() {
    Session s;
    for (const char separator : {',', '.'}) {
      const QStringList texts = WidestResults(eco::DecimalSeparator(separator));
      // Checks the sample itself: sign, ten digits, separator and ten decimals make 22. If the
      // formatter gave shorter texts, the fit checks below would prove less than they claim.
      QCOMPARE(texts.first().size(), 22);
      for (const eco::Sheet sheet : kSheets) {
        auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
        for (const eco::ResultRow& row : eco::SheetInfoOf(sheet).rows) {
          QLineEdit* box = Edit(form, row.box);
          for (const QString& text : texts)
            QVERIFY2(Fits(*box, text), qPrintable(form.objectName() + " " + box->objectName() + " " + text));
        }
      }
    }
  }

  void longResultShowsItsSign() {
    Session s;
    auto& form = gui_test::ShowResultSheet(s, eco::Sheet::Air);
    s.Input().Data().Set(eco::Field::NaturalGas, "300000000");
    QTest::mouseClick(Child<QPushButton>(form, "Button2"), Qt::LeftButton);
    QLineEdit* box = nullptr;
    for (const eco::ResultRow& row : eco::SheetInfoOf(eco::Sheet::Air).rows)
      if (row.code == "337") box = Edit(form, row.box);
    // The box is looked up by its row's code, and stays null if no row carries it; this stops the
    // test before the pointer is used.
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("1080000.0000000000"));
    QVERIFY(Fits(*box, box->text()));
  }

  void totalsShowFifteenCharactersWhole_data() {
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
    // Fifteen equal digits are tried for every digit, as the widest one depends on the font.
    for (int digit = 0; digit <= 9; ++digit)
      QVERIFY2(Fits(*box, QString(15, QChar(u'0' + digit))), qPrintable(box->objectName()));
    // The case: 120000,75 in the paved area reads whole.
    const QString text = total == 39 ? QStringLiteral("2147483647") : QStringLiteral("120000.75");
    // The vehicle total in box 39 takes whole numbers, so it gets the largest 32-bit signed
    // integer; the other totals get a decimal. Only one member is filled in, so the total must
    // read the same as the text typed.
    Type(Edit(s.Input(), member), text);
    QTest::keyClick(Edit(s.Input(), member), Qt::Key_Tab);
    QCOMPARE(box->text(), text);
    QVERIFY(Fits(*box, text));
    // The tooltip is reserved for totals too long for their box, as the next test shows.
    QVERIFY(box->toolTip().isEmpty());
  }

  void longerTotalShowsItsBeginning() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 48), "-1.23456789012345e-5");
    QTest::keyClick(Edit(s.Input(), 48), Qt::Key_Tab);
    QLineEdit* total = Edit(s.Input(), 40);
    // The capital E shows that the total was parsed and formatted anew, not copied from the
    // member. At 20 characters it exceeds the fifteen a total box is sure to show.
    QCOMPARE(total->text(), QStringLiteral("-1.23456789012345E-5"));
    QCOMPARE(total->cursorPosition(), 0);
    QCOMPARE(total->toolTip(), total->text());
    QCOMPARE(total->accessibleDescription(), total->text());
    // Back to a short one: no tooltip, the unit as description.
    Type(Edit(s.Input(), 48), "5");
    QTest::keyClick(Edit(s.Input(), 48), Qt::Key_Tab);
    QCOMPARE(total->text(), QStringLiteral("5"));
    QVERIFY(total->toolTip().isEmpty());
    QCOMPARE(total->accessibleDescription(), QStringLiteral("км"));
  }

  // A line edit scrolls to keep its caret in view, so after typing 30 characters the end is
  // showing. Leaving the box must move the caret to 0 to bring back the beginning, with the text
  // unchanged.
  void leftInputBoxShowsItsBeginning() {
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* box = Edit(s.Input(), 1);
    Type(box, "123456789012345678901234567890");
    QCOMPARE(box->cursorPosition(), 30);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(box->text(), QStringLiteral("123456789012345678901234567890"));
  }

  void disabledTextsAreReadable() {
    Session s;
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted. Black
    // gives 0 and white 1, so contrast() yields 1.05 / 0.05 = 21 for that pair, whichever of the
    // two is the text. The 4.5 required below is the WCAG AA minimum for normal text.
    auto luminance = [](const QColor& c) {
      auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QLineEdit& box) {
      const QPalette& p = box.palette();
      const double a = luminance(p.color(QPalette::Disabled, QPalette::Text));
      const double b = luminance(p.color(QPalette::Disabled, QPalette::Base));
      return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    // The three calculated totals of the input sheet; the result boxes of the other sheets are
    // added next.
    QList<QLineEdit*> boxes{Edit(s.Input(), 15), Edit(s.Input(), 39), Edit(s.Input(), 40)};
    for (const eco::Sheet sheet : kSheets)
      for (const eco::ResultRow& row : eco::SheetInfoOf(sheet).rows)
        boxes << Edit(s.Sheet(ToQString(eco::SheetInfoOf(sheet).form)), row.box);
    for (QLineEdit* box : boxes) {
      // contrast() reads the palette's Disabled colours whatever the box's state, so they are what
      // the user sees only if the box is in fact disabled.
      QVERIFY(!box->isEnabled());
      QVERIFY2(contrast(*box) >= 4.5, qPrintable(box->window()->objectName() + " " + box->objectName() + " " +
                                                 QString::number(contrast(*box))));
    }
  }

  // findChild() searches all descendants and no object name is given, so a scroll area at any
  // depth fails the form.
  void nothingScrollsAtNormalScale() {
    Session s;
    for (const char* form : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6", "Form7"})
      QVERIFY2(!s.Form(QLatin1String(form)).findChild<QScrollArea*>(), form);
  }
};

QTEST_MAIN(Legibility)
#include "tst_legibility.moc"
