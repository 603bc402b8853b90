// Latency of "Расчет" on the air sheet: from the click to the last result
// box painted. Run with -iterations N for a steadier figure; CI runs it
// once so that it cannot rot, and asserts no timing.
#include "gui_support.h"

using gui_test::Child;
using gui_test::Session;
using gui_test::ToQString;

class BenchCalculate : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void airSheetClickToLastBoxPainted() {
    Session s;
    const std::pair<eco::Field, const char*> inputs[] = {
        {eco::Field::WorkedDays, "250"},  {eco::Field::Cars, "4"},
        {eco::Field::NaturalGas, "12.5"}, {eco::Field::Coal, "20"},
        {eco::Field::Solvent, "15"},      {eco::Field::Enamel, "40"},
        {eco::Field::WoodMachines, "3"},  {eco::Field::WoodMachineHours, "1200"}};
    for (const auto& [field, text] : inputs) s.Input().Data().Set(field, text);
    auto& form = s.Sheet(ToQString(eco::SheetInfoOf(eco::Sheet::Air).form));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* calculate = Child<QPushButton>(form, "Button2");
    QLineEdit* last = gui_test::Edit(form, 26);
    QBENCHMARK {
      last->clear();
      QTest::mouseClick(calculate, Qt::LeftButton);
      form.repaint();  // paints every box now, not at the next event loop pass
    }
    QCOMPARE(last->text(), QStringLiteral("0.0000000000"));
    QCOMPARE(gui_test::Edit(form, 25)->text(), QStringLiteral("5.7600000000"));
  }
};

QTEST_MAIN(BenchCalculate)
#include "bench_calculate.moc"
