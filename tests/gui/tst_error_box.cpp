// The error box: application title, message with its full stop, stop icon,
// one OK button, and the message never read as markup.
#include <QMessageBox>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;

// The title and report text are checked first as plain functions, then the real box is driven
// through a Program built directly, because a Session would install a presenter that captures
// reports instead. That relies on no presenter being set, which Session's destructor restores. The
// last test uses a Session to count the reports.
class ErrorBox : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The directory goes first, then everything from the first full stop; the first letter keeps its
  // case and the rest becomes lower case. So "C:/Programs/ECOCALC.EXE" gives "ECOCALC" and then
  // "Ecocalc", while "/tmp/.hidden" has nothing left and gives an empty title.
  void applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("program in a directory") << "/usr/local/bin/ecocalc"
                                            << "ecocalc";
    QTest::newRow("with an extension") << "C:/Programs/ECOCALC.EXE"
                                       << "Ecocalc";
    QTest::newRow("cut at the first full stop") << "/opt/eco.calc.v2"
                                                << "eco";
    QTest::newRow("mixed case") << "eCoCALC-Gui"
                                << "ecocalc-gui";
    QTest::newRow("Cyrillic name") << "/opt/эКОЛОГИЯ"
                                   << "экология";
    QTest::newRow("capital first letter kept") << "/opt/Ecocalc"
                                               << "Ecocalc";
    QTest::newRow("nothing before the full stop") << "/tmp/.hidden"
                                                  << "";
  }
  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(eco::desktop::ApplicationTitle(path), title);
  }

  void titleOfTheRunningProgram() {
    // This suite's own executable: lower case as it is named.
    QCOMPARE(eco::desktop::ApplicationTitle(), QStringLiteral("tst_error_box"));
  }

  // A full stop is added only where the message lacks one: "code 7" becomes "code 7." but "done."
  // stays. Markup passes through unescaped, since the box is what must treat it as plain text.
  void reportText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion") << "'x' is not a valid integer value"
                                << "'x' is not a valid integer value.";
    QTest::newRow("markup stays as typed") << "'<b>x</b>' is not a valid integer value"
                                           << "'<b>x</b>' is not a valid integer value.";
    QTest::newRow("ends in a full stop") << "done."
                                         << "done.";
    QTest::newRow("ends in a digit") << "code 7"
                                     << "code 7.";
  }
  void reportText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const eco::EConvertError error(message.toStdString());
    const eco::desktop::ErrorReport report = eco::desktop::ReportFor(error);
    QCOMPARE(report.text, shown);
    QCOMPARE(report.title, eco::desktop::ApplicationTitle());
  }

  void overflowReport() {
    QCOMPARE(eco::desktop::ReportFor(eco::EOverflow()).text, QStringLiteral("Floating point overflow."));
  }

  // Each text would look different if it were rendered as rich text; the entity, for one, would
  // read "<5" instead of what was typed.
  void modalBoxShowsMarkupAsPlainText_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("bold tag") << "<b>x</b>";
    QTest::newRow("image tag") << "<img src=\"file:///etc/passwd\">";
    QTest::newRow("entity") << "&lt;5";
  }
  void modalBoxShowsMarkupAsPlainText() {
    QFETCH(QString, typed);
    // The real box, not a captured report.
    eco::desktop::Program program;
    program.SetEndAction([] {});
    program.Form1().Data().Set(eco::Field::Headcount, typed.toStdString());
    auto& sheet = program.Form5();
    sheet.show();
    gui_test::SeenBox seen;
    // The watch must be a named variable created before the click: it stops polling when
    // destroyed, and the click handler waits for the box it answers. It holds a reference to
    // `seen`, which therefore has to be declared first and outlive it.
    const auto watch = gui_test::RecordNextBox(seen);
    QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    // No waiting is needed: the box opens and is answered inside the click, unlike the focus-leave
    // case below.
    QVERIFY(seen.found);
    QCOMPARE(seen.title, eco::desktop::ApplicationTitle());
    QCOMPARE(seen.text, QStringLiteral("'%1' is not a valid integer value.").arg(typed));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.format, Qt::PlainText);
    // The label paints the text, so its format is checked as well as the box's. If the label were
    // not found, the recorded value would stay AutoText and fail here.
    QCOMPARE(seen.label_format, Qt::PlainText);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.button_count, 1);
    QVERIFY(seen.modal);
    // The handler's earlier effects stay; the sheet stays open.
    QVERIFY(sheet.isVisible());
    // The refused calculation wrote no result.
    QCOMPARE(Edit(sheet, 7)->text(), QString());
  }

  // A box opened in the middle of a focus change would disturb the move to the next field. The
  // order checked is therefore focus first, box afterwards.
  void failedTotalShowsTheBoxAfterTheFocusMoved() {
    eco::desktop::Program program;
    program.SetEndAction([] {});
    auto& input = program.Form1();
    input.show();
    QVERIFY(QTest::qWaitForWindowActive(&input));
    gui_test::Type(Edit(input, 43), "2,5");
    gui_test::SeenBox seen;
    const auto watch = gui_test::RecordNextBox(seen);
    QTest::keyClick(Edit(input, 43), Qt::Key_Tab);
    // The focus has moved on; the box comes up once the key press is over.
    QCOMPARE(QApplication::focusWidget(), Edit(input, 44));
    // The report is still queued when keyClick returns; the QTRY_VERIFY below runs the event loop
    // that delivers it.
    QVERIFY(!seen.found);
    QTRY_VERIFY(seen.found);
    QCOMPARE(seen.text, QStringLiteral("'2,5' is not a valid integer value."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // A failed recomputation leaves the total as it was.
    QCOMPARE(Edit(input, 39)->text(), QStringLiteral("0"));
  }

  // Two clicks on the same bad input must give two reports, neither doubled nor suppressed as a
  // repeat. The empty text is set through the record, so no focus-leave handler runs that would
  // refill it with "0".
  void presenterReceivesEachFailureOnce() {
    Session s;
    s.Input().Data().Set(eco::Field::WorkedDays, "");
    auto& sheet = s.Sheet("Form7");
    sheet.show();
    QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(sheet, "Button2"), Qt::LeftButton);
    QCOMPARE(s.reports.size(), size_t{2});
    QCOMPARE(s.reports[1].text, QStringLiteral("'' is not a valid integer value."));
  }
};

QTEST_MAIN(ErrorBox)
#include "tst_error_box.moc"
