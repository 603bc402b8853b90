// At twice the normal scale on a 1920 x 1080 screen the sheets that do not
// fit scroll their contents inside a window that does, so every control
// stays reachable; the ones that fit are as at normal scale.
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;

class LargeScaling : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(960, 540));
  }

  void sheets_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("input") << "Form1" << true;
    QTest::newRow("combined") << "Form2" << true;
    QTest::newRow("about") << "Form3" << false;
    QTest::newRow("air") << "Form4" << true;
    QTest::newRow("terrain") << "Form5" << false;
    QTest::newRow("waste") << "Form7" << false;
  }
  void sheets() {
    QFETCH(QString, form);
    QFETCH(bool, scrolls);
    Session s;
    QWidget& sheet = s.Form(form);
    if (form != "Form1") s.Input().hide();
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(sheet.frameGeometry()), qPrintable(form));
    auto* scroll = Child<QScrollArea>(sheet, "ScrollBox");
    QCOMPARE(scroll != nullptr, scrolls);
  }

  void everyInputControlIsReachable() {
    Session s;
    QVERIFY(s.ShowInput());
    auto* scroll = Child<QScrollArea>(s.Input(), "ScrollBox");
    QVERIFY(scroll);
    // The last calculation button, off the window at first, is scrolled
    // into view and clicked.
    auto* waste = Child<QPushButton>(s.Input(), "Button7");
    scroll->ensureWidgetVisible(waste);
    const QRect shown(waste->mapTo(scroll->viewport(), QPoint()), waste->size());
    QVERIFY(scroll->viewport()->rect().contains(shown));
    QTest::mouseClick(waste, Qt::LeftButton);
    QCOMPARE(s.VisibleForms(), QStringList{"Form7"});
  }

  void focusOrderSurvivesTheScrolling() {
    Session s;
    QVERIFY(s.ShowInput());
    QCOMPARE(QApplication::focusWidget(), Edit(s.Input(), 13));
    // Selected as on a sheet that does not scroll: typing replaces the "0".
    QCOMPARE(Edit(s.Input(), 13)->selectedText(), QStringLiteral("0"));
    QStringList seen;
    for (int n = 0; n < 3; ++n) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, (QStringList{"Edit14", "Edit17", "Edit19"}));
  }
};

QTEST_MAIN(LargeScaling)
#include "tst_large_scaling.moc"
