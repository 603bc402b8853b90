// What users paste from spreadsheets, PDFs and e-mails: a megabyte of text,
// control characters, right-to-left text. The program keeps every
// character and shows the message as plain text. How fast it answers is
// measured by bench_hostile_input, not asserted here.
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;

namespace {

void Paste(QLineEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

class HostileInput : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pastedTextIsKeptAndReported_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one megabyte") << QString(1 << 20, QLatin1Char('7')) + QStringLiteral("x");
    QTest::newRow("control characters") << QStringLiteral("1\x01\x02\x1b[31m\t2");
    QTest::newRow("right-to-left") << QStringLiteral("\u202e12\u202c \u0661\u0662\u0663");
    QTest::newRow("markup") << QStringLiteral("<img src=x><b>5</b>");
  }
  void pastedTextIsKeptAndReported() {
    QFETCH(QString, text);
    Session s;
    eco::desktop::SetErrorPresenter({});  // the real modal box
    QVERIFY(s.ShowInput());
    QLineEdit* days = Edit(s.Input(), 13);
    Paste(days, text);
    QCOMPARE(days->text().size(), text.size());
    QCOMPARE(days->text(), text);

    Child<QPushButton>(s.Input(), "Button5")->click();
    auto& terrain = s.Form("Form5");
    QVERIFY(QTest::qWaitForWindowActive(&terrain));
    gui_test::SeenBox seen;
    const auto watch = gui_test::RecordNextBox(seen);
    Child<QPushButton>(terrain, "Button2")->click();
    QTRY_VERIFY(seen.found);
    QCOMPARE(seen.label_format, Qt::PlainText);
    // A text of more than 256 characters is quoted by its first 100 and its length.
    const QString message =
        text.size() <= 256
            ? QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value.")
            : QLatin1Char('\'') + text.left(100) +
                  QStringLiteral("\u2026' (%1 characters) is not a valid integer value.").arg(text.size());
    if (message.size() <= 200) {
      QCOMPARE(seen.text, message);
    } else {
      // The box shows the beginning and the end around an ellipsis.
      const qsizetype cut = seen.text.indexOf(QStringLiteral(" \u2026 "));
      QVERIFY(cut > 0);
      QVERIFY(seen.text.size() <= 203);
      QVERIFY(message.startsWith(seen.text.left(cut)));
      QVERIFY(message.endsWith(seen.text.mid(cut + 3)));
      QVERIFY(seen.text.endsWith(QStringLiteral("' is not a valid integer value.")));
    }
    // The text is still there, untouched, for the user to correct.
    QCOMPARE(s.Input().Data().Get(eco::Field::WorkedDays).size(), static_cast<std::size_t>(text.toUtf8().size()));
  }

  void totalWithAMegabyteMember() {
    Session s;
    eco::desktop::SetErrorPresenter({});
    QVERIFY(s.ShowInput());
    QLineEdit* cars = Edit(s.Input(), 44);
    const QString text = QString(1 << 20, QLatin1Char('9'));
    Paste(cars, text);
    gui_test::SeenBox seen;
    const auto watch = gui_test::RecordNextBox(seen);
    QTest::keyClick(cars, Qt::Key_Tab);
    QTRY_VERIFY(seen.found);
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("0"));
    QCOMPARE(cars->text(), text);
  }
};

QTEST_MAIN(HostileInput)
#include "tst_hostile_input.moc"
