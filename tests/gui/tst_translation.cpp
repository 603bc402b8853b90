// Under Russian regional settings Qt's own texts (the edit boxes' context
// menu, the standard buttons) speak Russian too.
#include <QMenu>

#include "gui_support.h"

using gui_test::Edit;
using gui_test::Session;

// Each test opens a Session and then reads a text that Qt itself supplies, once from a real
// context menu and once by asking the translator directly.
class Translation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void contextMenuOfAnInputBoxIsRussian() {
    QCOMPARE(QLocale::system().language(), QLocale::Russian);
    Session s;
    std::unique_ptr<QMenu> menu(Edit(s.Input(), 13)->createStandardContextMenu());
    // An action's text can carry a shortcut after a tab and an & before its mnemonic, so
    // "&Копировать\tCtrl+C" is compared as "Копировать".
    QStringList texts;
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    QVERIFY2(texts.contains(QStringLiteral("Копировать")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.contains(QStringLiteral("Copy")));
  }

  void loadedOnceHoweverOftenPrepared() {
    Session first;
    Session second;
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("В&ставить"));
  }
};

QTEST_MAIN(Translation)
#include "tst_translation.moc"
