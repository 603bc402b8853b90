// The decimal separator from the user's regional settings, and numbers
// that stay exact under a Russian C library locale.
#include <QEvent>

#include <clocale>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;

// Checks that the decimal separator follows the user's locale from lookup to the text in the
// sheets, while number parsing and formatting use only the separator passed to them. Qt Test runs
// initTestCase first, then the slots in order, feeding each _data table row by row to the slot of
// the same name. The GUI tests each build their own Session, so typed text and collected reports
// don't carry over. The comma expectations rest on the Russian environment that initTestCase
// checks.
class RegionalSettings : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The suite runs with LANG=ru_RU.UTF-8; QApplication has called
    // setlocale(LC_ALL, ""), which takes effect when the locale exists.
    qInfo("C library numeric locale: %s", std::setlocale(LC_NUMERIC, nullptr));
    QCOMPARE(qEnvironmentVariable("LANG"), QStringLiteral("ru_RU.UTF-8"));
  }

  void separatorComesFromTheUserSettings() {
    Session s;
    QCOMPARE(s.Input().Separator(), eco::DecimalSeparator(','));
  }

  void separatorOfLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Russian") << "ru_RU"
                             << ",";
    QTest::newRow("English") << "en_US"
                             << ".";
    QTest::newRow("C") << "C"
                       << ".";
    // Same language as Germany but a full stop, so the territory has to count, not just the
    // language.
    QTest::newRow("Swiss German") << "de_CH"
                                  << ".";
  }
  void separatorOfLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QCOMPARE(QString::fromStdString(std::string(eco::desktop::SeparatorOf(QLocale(locale)).Utf8())), separator);
  }

  void engineNumbersIgnoreTheCLibraryLocale_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("general");
    QTest::newRow("comma fraction") << "2,5E-2"
                                    << "0,025";
    QTest::newRow("whole") << "1500"
                           << "1500";
    // A separator with no digits on either side reads as zero instead of throwing.
    QTest::newRow("lone comma") << ","
                                << "0";
    // General format turns to an exponent for a value this small, while 0,025 above stays in plain
    // notation.
    QTest::newRow("small") << "0,00001"
                           << "1E-5";
  }
  void engineNumbersIgnoreTheCLibraryLocale() {
    QFETCH(QString, text);
    QFETCH(QString, general);
    const eco::DecimalSeparator comma(',');
    const eco::Extended value = eco::ParseReal(text.toStdString(), comma);
    QCOMPARE(QString::fromStdString(eco::FormatReal(value, comma)), general);
    // The full stop stays refused under a comma, whatever the C library thinks.
    QVERIFY_THROWS_EXCEPTION(eco::EConvertError, eco::ParseReal("1.5", comma));
    // 1.5 has an exact binary form, so comparing without a tolerance holds.
    QCOMPARE(eco::ToLongDouble(eco::ParseReal("1.5", eco::DecimalSeparator('.'))), 1.5L);
  }

  void sheetsUseTheComma() {
    Session s;
    QVERIFY(s.ShowInput());
    gui_test::Type(Edit(s.Input(), 13), "250");
    gui_test::Type(Edit(s.Input(), 14), "12");
    gui_test::Type(Edit(s.Input(), 48), "0,25");
    gui_test::Type(Edit(s.Input(), 49), "3,05");
    // Box 40 is read only after Tab has moved the focus out of box 49; it then shows 0,25 + 3,05 =
    // 3,3.
    QTest::keyClick(Edit(s.Input(), 49), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("3,3"));
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button5"), Qt::LeftButton);
    auto& terrain = s.Sheet("Form5");
    QTest::mouseClick(Child<QPushButton>(terrain, "Button2"), Qt::LeftButton);
    QCOMPARE(Edit(terrain, 7)->text(), QStringLiteral("0,0079200000"));
    QCOMPARE(Edit(terrain, 11)->text(), QStringLiteral("0,0742500000"));
    QVERIFY(s.reports.empty());
  }

  void localeChangeRereadsTheSeparator() {
    Session s;
    QVERIFY(s.ShowInput());
    gui_test::Type(Edit(s.Input(), 17), "2,5");
    QEvent change(QEvent::LocaleChange);
    {
      // LC_ALL outranks LANG, so this overrides the Russian setting until the block ends.
      const gui_test::ScopedEnvironment english("LC_ALL", QByteArray("en_US.UTF-8"));
      // sendEvent delivers before it returns, so the new separator can be compared at once.
      QCoreApplication::sendEvent(qApp, &change);
      QCOMPARE(s.Input().Separator(), eco::DecimalSeparator('.'));
      // The result sheets write with the new separator at once.
      auto& terrain = s.Sheet("Form5");
      QTest::mouseClick(Child<QPushButton>(terrain, "Button2"), Qt::LeftButton);
      QCOMPARE(Edit(terrain, 7)->text(), QStringLiteral("0.0000000000"));
      // Texts already in boxes stay as they are.
      QCOMPARE(Edit(s.Input(), 17)->text(), QStringLiteral("2,5"));
      // Leaving the box gets its old text read under the full stop, where the comma in 2,5 is
      // refused.
      QTest::keyClick(Edit(s.Input(), 17), Qt::Key_Tab);
      // Waits for the report while events run; a failure returns here, before reports[0] is
      // indexed.
      QTRY_COMPARE(s.reports.size(), size_t{1});
      QCOMPARE(s.reports[0].text, QStringLiteral("'2,5' is not a valid floating point value."));
    }
    // The guard put the user's settings back and announced it.
    QCOMPARE(s.Input().Separator(), eco::DecimalSeparator(','));
  }
};

QTEST_MAIN(RegionalSettings)
#include "tst_regional_settings.moc"
