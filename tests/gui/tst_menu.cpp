// The input sheet's menu as a user and an assistive tool meet it: its items
// with their keys, the notices after an action, the caption's mark of
// unsaved changes, the recent periods, F1, and the focus after each dialog.
#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <QToolTip>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "app/help_window.h"
#include "gui_support.h"
#include "input/period_keeper.h"
#include "input/recent_periods.h"
#include "input/report_save.h"

using eco::desktop::FileDialog;
using gui_test::Edit;
using gui_test::Session;
using gui_test::ShownCaption;
using gui_test::Type;

namespace {

// Answers every file dialog with `next`, counting how often one was asked.
struct Chooser {
  explicit Chooser(QString path) : next(std::move(path)) {
    eco::desktop::SetFileChooser([this](FileDialog, const QString&) {
      ++asked;
      return next;
    });
  }
  ~Chooser() { eco::desktop::SetFileChooser({}); }
  QString next;
  int asked = 0;
};

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// name -> accelerator of every item of the menu bar, "Файл/Открыть…" and so on.
QMap<QString, QString> ItemsThroughAccessibility(QMenuBar* bar) {
  QMap<QString, QString> items;
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(bar);
  for (int m = 0; root && m < root->childCount(); ++m) {
    QAccessibleInterface* title = root->child(m);
    // A menu bar item's one child is its menu.
    QAccessibleInterface* menu = title->childCount() ? title->child(0) : nullptr;
    for (int i = 0; menu && i < menu->childCount(); ++i) {
      QAccessibleInterface* item = menu->child(i);
      if (item->role() == QAccessible::Separator) continue;
      items.insert(title->text(QAccessible::Name) + QLatin1Char('/') + item->text(QAccessible::Name),
                   item->text(QAccessible::Accelerator));
    }
  }
  return items;
}

}  // namespace

class Menu : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The recent periods go to a settings file of this run only.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
  }
  void init() {
    for (const QString& path : eco::desktop::RecentPeriods()) eco::desktop::ForgetRecentPeriod(path);
  }

  void itemsAndKeysAsAssistiveToolsReadThem() {
    Session s;
    QVERIFY(s.ShowInput());
    const QMap<QString, QString> items = ItemsThroughAccessibility(s.Input().MenuBar());
    const QMap<QString, QString> expected = {
        {"Файл/Открыть…", "Ctrl+O"},
        {"Файл/Недавние", ""},
        {"Файл/Сохранить", "Ctrl+S"},
        {"Файл/Сохранить как…", "Ctrl+Shift+S"},
        {"Файл/Сведения о предприятии и периоде…", "Ctrl+I"},
        {"Файл/Отчет за квартал…", "Ctrl+P"},
        {"Файл/Отчет за год…", "Ctrl+Shift+P"},
        {"Файл/Выход", "Ctrl+Q"},
        {"Справка/Руководство пользователя", "F1"},
        {"Справка/Клавиши", ""},
        {"Справка/О программе…", ""},
    };
    QCOMPARE(items, expected);
  }

  // A right-click off the boxes offers «Файл»; the boxes keep their own menu.
  void rightClickOnTheSheetOffersTheFileMenu() {
    Session s;
    QVERIFY(s.ShowInput());
    QWidget* group = s.Input().findChild<QWidget*>(QStringLiteral("GroupBox3"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), group->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(group, &click);
    QTRY_VERIFY(s.Input().FileMenu()->isVisible());
    s.Input().FileMenu()->hide();
  }

  // «Клавиши» names every key of the menu and the ones of no menu item.
  void theKeysBoxNamesEveryKey() {
    Session s;
    QVERIFY(s.ShowInput());
    QString text;
    gui_test::MessageBoxWatch watch([&text](QMessageBox& box) { text = box.text(); });
    s.Input().findChild<QAction*>(QStringLiteral("Keys"))->trigger();
    for (const char* line :
         {"Ctrl+O — Открыть", "Ctrl+Shift+S — Сохранить как", "Ctrl+I — Сведения о предприятии и периоде",
          "Ctrl+P — Отчет за квартал", "Ctrl+Q — Выход", "F1 — Руководство пользователя", "Ctrl+Shift+C — "})
      QVERIFY2(text.contains(QString::fromUtf8(line)), line);
  }

  // Each key does what its item does, says so on the status line and leaves
  // the focus where it was, with the box ready to be typed over.
  void saveByKeyIsAcknowledgedWithoutTakingTheFocus() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv3.ecocalc"));
    Chooser chooser(path);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* days = Edit(s.Input(), 13);
    Type(days, QStringLiteral("250"));
    QVERIFY(s.Input().Notice().isEmpty());
    QTest::keyClick(&s.Input(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(chooser.asked, 1);
    QVERIFY(QFile::exists(path));
    QCOMPARE(s.Input().Notice(), QStringLiteral("Период сохранен в файл «kv3.ecocalc»"));
    QCOMPARE(s.Input().findChild<QStatusBar*>("StatusLine")->accessibleName(), s.Input().Notice());
    QCOMPARE(QApplication::focusWidget(), days);
    QCOMPARE(days->selectedText(), QStringLiteral("250"));
    QTest::keyClicks(days, "251");
    QCOMPARE(days->text(), QStringLiteral("251"));
    QVERIFY(s.reports.empty());
  }

  // `ecocalc kv.ecocalc`: the first box has the focus with the period's
  // text selected, so typing replaces it.
  void shownWithAPeriodTypingReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.ecocalc"));
    WriteFile(path, "WorkedDays=250\n");
    Session s;
    QVERIFY(s.ShowInput());
    eco::desktop::OpenStartupFile(s.Input().Periods(), {QStringLiteral("ecocalc"), path});
    QLineEdit* days = Edit(s.Input(), 13);
    QCOMPARE(QApplication::focusWidget(), days);
    QCOMPARE(days->selectedText(), QStringLiteral("250"));
    QTest::keyClicks(days, "260");
    QCOMPARE(days->text(), QStringLiteral("260"));
  }

  void theCaptionMarksUnsavedChanges() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv3.ecocalc"));
    WriteFile(path, "WorkedDays=250\n");
    Session s;
    QVERIFY(s.ShowInput());
    QVERIFY(s.Input().Periods().Open(path));
    QCOMPARE(ShownCaption(s.Input()), QStringLiteral("Исходные данные — kv3.ecocalc"));
    Type(Edit(s.Input(), 14), QStringLiteral("12"));
    QCOMPARE(ShownCaption(s.Input()), QStringLiteral("Исходные данные — kv3.ecocalc*"));
    // Typed back to what the file holds: nothing is unsaved any more.
    Type(Edit(s.Input(), 14), QStringLiteral("0"));
    QCOMPARE(ShownCaption(s.Input()), QStringLiteral("Исходные данные — kv3.ecocalc"));
    Type(Edit(s.Input(), 14), QStringLiteral("12"));
    s.Input().SavePeriod();
    QCOMPARE(ShownCaption(s.Input()), QStringLiteral("Исходные данные — kv3.ecocalc"));
  }

  void recentPeriodsNewestFirstAtMostEight() {
    QTemporaryDir dir;
    Session s;
    QVERIFY(s.ShowInput());
    QStringList saved;
    for (int n = 1; n <= 10; ++n) {
      const QString path = dir.filePath(QStringLiteral("p%1.ecocalc").arg(n));
      Chooser chooser(path);
      s.Input().SavePeriodAs();
      saved.prepend(path);
    }
    QCOMPARE(eco::desktop::RecentPeriods(), saved.mid(0, eco::desktop::kRecentPeriods));
    // «Файл» › «Недавние» offers them when «Файл» opens, digits first.
    QMenu* file = s.Input().MenuBar()->actions().constFirst()->menu();
    Q_EMIT file->aboutToShow();
    auto* recent = s.Input().findChild<QMenu*>(QStringLiteral("RecentPeriods"));
    QVERIFY(recent && recent->isEnabled());
    QCOMPARE(recent->actions().size(), eco::desktop::kRecentPeriods);
    QVERIFY(recent->actions().constFirst()->text().startsWith(QStringLiteral("&1 p10.ecocalc")));
    // Opening an older one puts it first, once.
    s.Input().OpenRecent(saved.at(5));
    QCOMPARE(eco::desktop::RecentPeriods().constFirst(), saved.at(5));
    QCOMPARE(eco::desktop::RecentPeriods().count(saved.at(5)), 1);
    QCOMPARE(s.Input().Notice(), QStringLiteral("Открыт период «p5.ecocalc»"));
    // One that has gone is reported and dropped from the list.
    QVERIFY(QFile::remove(saved.at(1)));
    s.Input().OpenRecent(saved.at(1));
    QCOMPARE(s.reports.size(), std::size_t{1});
    QVERIFY(!eco::desktop::RecentPeriods().contains(saved.at(1)));
  }

  void f1OpensTheGuideWithItsPictures() {
    Session s;
    QVERIFY(s.ShowInput());
    QTest::keyClick(&s.Input(), Qt::Key_F1);
    QVERIFY(s.reports.empty());
    auto* help = qobject_cast<eco::desktop::HelpWindow*>([] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible()) return w;
      return static_cast<QWidget*>(nullptr);
    }());
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), QStringLiteral("Руководство пользователя"));
    QVERIFY(help->Browser().toPlainText().contains(QStringLiteral("Руководство оператора")));
    // Every picture the page names is there beside it.
    const QString html = help->Browser().toHtml();
    QVERIFY(html.contains(QStringLiteral("screenshots/form1-input.png")));
    QVERIFY(QFile::exists(
        QFileInfo(eco::desktop::GuideFile()).dir().filePath(QStringLiteral("screenshots/form1-input.png"))));
    help->close();
  }

  // After the real error box and the real question box close, typing
  // replaces the focused box's text.
  void typingAfterEveryBoxReplaces_data() {
    QTest::addColumn<bool>("question");
    QTest::newRow("error box") << false;
    QTest::newRow("question box") << true;
  }
  void typingAfterEveryBoxReplaces() {
    QFETCH(bool, question);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("kv.ecocalc"));
    WriteFile(good, "WorkedDays=250\n");
    Session s;
    QVERIFY(s.ShowInput());
    QVERIFY(s.Input().Periods().Open(good));
    QLineEdit* days = Edit(s.Input(), 13);
    days->setFocus(Qt::OtherFocusReason);
    days->setCursorPosition(3);
    QVERIFY(!days->hasSelectedText());
    eco::desktop::SetErrorPresenter({});
    bool seen = false;
    gui_test::MessageBoxWatch watch([&](QMessageBox& box) {
      seen = true;
      // "Нет" to the question (the changes go), OK to the error.
      if (QAbstractButton* no = box.button(QMessageBox::No)) no->click();
    });
    if (question) {
      Type(days, QStringLiteral("260"));
      days->setCursorPosition(3);
      Chooser chooser(good);
      QTest::keyClick(&s.Input(), Qt::Key_O, Qt::ControlModifier);
    } else {
      Chooser chooser(dir.filePath(QStringLiteral("missing.ecocalc")));
      QTest::keyClick(&s.Input(), Qt::Key_O, Qt::ControlModifier);
    }
    QVERIFY(seen);
    QCOMPARE(s.Input().focusWidget(), days);
    QTRY_COMPARE(days->selectedText(), days->text());
    s.Input().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.Input()));
    QTest::keyClicks(days, "251");
    QCOMPARE(days->text(), QStringLiteral("251"));
  }

  // The real file dialogs, given up with Escape: the box the focus comes
  // back to is selected, so typing replaces its text.
  void typingAfterAFileDialogReplaces_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("open") << int(Qt::Key_O) << int(Qt::ControlModifier);
    QTest::newRow("save as") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("report") << int(Qt::Key_P) << int(Qt::ControlModifier);
  }
  void typingAfterAFileDialogReplaces() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Session s;
    QVERIFY(s.ShowInput());
    QLineEdit* headcount = Edit(s.Input(), 14);
    Type(headcount, QStringLiteral("12"));
    QVERIFY(!headcount->hasSelectedText());
    gui_test::ModalWatch<QFileDialog> watch([](QFileDialog& dialog) { QMetaObject::invokeMethod(&dialog, "reject"); });
    QTest::keyClick(&s.Input(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(watch.Seen());
    QCOMPARE(s.Input().focusWidget(), headcount);
    QTRY_COMPARE(headcount->selectedText(), QStringLiteral("12"));
    QVERIFY(s.Input().Notice().isEmpty());
    QVERIFY(s.reports.empty());
  }

  void aReportIsAcknowledged() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчет.html"));
    eco::desktop::SetReportPathChooser([&path](QWidget*) { return path; });
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 13), QStringLiteral("250"));
    QTest::keyClick(&s.Input(), Qt::Key_P, Qt::ControlModifier);
    eco::desktop::SetReportPathChooser({});
    QVERIFY(QFile::exists(path));
    QCOMPARE(s.Input().Notice(), QStringLiteral("Отчет сохранен в файл «отчет.html»"));
    QCOMPARE(QApplication::focusWidget(), Edit(s.Input(), 13));
  }

  // A copy on a result sheet says so by its button, in a tooltip that takes
  // no focus; the whole table's copy by "Расчет".
  void copiesAreAcknowledgedByTheirButton() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 13), QStringLiteral("250"));
    Type(Edit(s.Input(), 14), QStringLiteral("12"));
    s.Input().Button5Click();
    auto& sheet = s.Sheet(QStringLiteral("Form5"));
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    sheet.Button2Click();
    QWidget* focused = QApplication::focusWidget();
    const eco::ResultRow& first = eco::SheetInfoOf(eco::Sheet::Terrain).rows[0];
    auto* copy = sheet.findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(first.copy_button));
    QVERIFY(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(sheet.Notice(), QStringLiteral("Скопировано: 0,0079200000").replace(QLatin1Char(','), QLatin1Char('.')));
    QCOMPARE(sheet.Notice(), QStringLiteral("Скопировано: ") + Edit(sheet, first.box)->text());
    QCOMPARE(QToolTip::text(), sheet.Notice());
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(&sheet, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(sheet.Notice(), QStringLiteral("Таблица скопирована"));
    QCOMPARE(QApplication::focusWidget(), focused);
    // The notice goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(sheet.Notice().isEmpty(), 5000);
  }

 private:
  QTemporaryDir config_;
};

QTEST_MAIN(Menu)
#include "tst_menu.moc"
