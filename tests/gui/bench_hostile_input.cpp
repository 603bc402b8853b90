// How long a megabyte pasted into a box takes to be refused: from "Расчет"
// (or the box's focus-leave handler) to the real error box answered. Run
// with -iterations N for a steadier figure; CI runs it once so that it
// cannot rot, and asserts no timing.
#include <QMessageBox>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Session;

namespace {

std::string Megabyte(char digit) { return std::string(std::size_t{1} << 20, digit); }

// Runs `provoke`, then lets the events run until the box it raised is
// answered; false when no box came up before the watch's deadline.
template <typename Provoke>
bool UntilBoxAnswered(Provoke&& provoke) {
  gui_test::SeenBox seen;
  const auto watch = gui_test::RecordNextBox(seen);
  provoke();
  while (!seen.found && !watch.Expired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return seen.found;
}

}  // namespace

class BenchHostileInput : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void calculateRefusesAMegabyte() {
    Session s;
    eco::desktop::SetErrorPresenter({});  // the real modal box
    s.Input().Data().Set(eco::Field::WorkedDays, Megabyte('7') + "x");
    auto& terrain = s.Form("Form5");
    terrain.show();
    QVERIFY(QTest::qWaitForWindowActive(&terrain));
    auto* calculate = Child<QPushButton>(terrain, "Button2");
    bool answered = true;
    QBENCHMARK {
      answered = answered && UntilBoxAnswered([calculate] { calculate->click(); });
    }
    QVERIFY(answered);
    QCOMPARE(gui_test::Edit(terrain, 7)->text(), QString());
  }

  void totalRefusesAMegabyteMember() {
    Session s;
    eco::desktop::SetErrorPresenter({});
    s.Input().Data().Set(eco::Field::Cars, Megabyte('9'));
    QVERIFY(s.ShowInput());
    bool answered = true;
    QBENCHMARK {
      answered = answered && UntilBoxAnswered([&s] { s.Input().EditExit(eco::Field::Cars); });
    }
    QVERIFY(answered);
    QCOMPARE(gui_test::Edit(s.Input(), 39)->text(), QStringLiteral("0"));
  }
};

QTEST_MAIN(BenchHostileInput)
#include "bench_hostile_input.moc"
