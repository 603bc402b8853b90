// The input sheet: its boxes, captions, states, focus order and the totals
// recomputed when the focus leaves a member box.
#include <QGroupBox>

#include "gui_support.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;
using gui_test::Type;

// The tests type into boxes, move the focus by Tab, click or window switch, and then read the
// totals from their boxes, sometimes from the record too. Counts in Edit41 to Edit47 add up in
// Edit39, mileages such as Edit48 to Edit50 in Edit40, and areas such as Edit17, Edit20 and Edit22
// in Edit15. Anything that depends on focus calls ShowInput() first, because a window that is not
// active has no focus widget to type into or leave.
class InputSheet : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The loop walks the field table, so a field added there is checked without a change here.
  void everyFieldHasItsBoxWithItsDefault() {
    Session s;
    for (const eco::FieldInfo& info : eco::kFields) {
      auto* box = Child<QLineEdit>(s.Input(), gui_test::ToQString(info.box));
      QVERIFY2(box, info.box.data());
      QCOMPARE(box->text(), gui_test::ToQString(info.initial));
      // Lookup by field and lookup by object name must lead to the same widget, since the program
      // uses one and these tests mostly the other.
      QCOMPARE(s.Input().Box(info.field), box);
    }
    // The loop compares the boxes with the table itself, so a wrong default in the table would
    // pass it. These two literal values do not depend on the table.
    QCOMPARE(Edit(s.Input(), 55)->text(), QString());
    QCOMPARE(Edit(s.Input(), 13)->text(), QStringLiteral("0"));
  }

  // Three kinds of box are covered: entry boxes, totals that are shown but disabled, and boxes
  // that are both hidden and disabled.
  void boxStates_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("worked days, entry") << 13 << true << true;
    QTest::newRow("wood, entry") << 33 << true << true;
    QTest::newRow("other machine mileage, entry") << 54 << true << true;
    QTest::newRow("total area") << 15 << true << false;
    QTest::newRow("vehicle total") << 39 << true << false;
    QTest::newRow("mileage total") << 40 << true << false;
    for (const int hidden : {18, 23, 55, 56, 57, 58, 59})
      QTest::addRow("hidden Edit%d", hidden) << hidden << false << false;
  }
  void boxStates() {
    QFETCH(int, box);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    Session s;
    // isVisible() is true only once the window itself is shown, so the sheet has to be up before
    // the states are read.
    QVERIFY(s.ShowInput());
    QLineEdit* edit = Edit(s.Input(), box);
    QCOMPARE(edit->isVisible(), visible);
    QCOMPARE(edit->isEnabled(), enabled);
    // The caption is found through its accessibility relation to the box, so the label's object
    // name does not matter. The lookup gives null when no label is tied to the box, hence the
    // check before use.
    QAccessibleInterface* caption = gui_test::AccessibleCaptionOf(*edit);
    QVERIFY(caption);
    // A caption shares its box's fate: a hidden box must not leave a visible label behind, nor one
    // that still takes up screen space.
    QCOMPARE(!caption->state().invisible, visible);
    QCOMPARE(caption->rect().isEmpty(), !visible);
  }

  // Captions are compared character by character, line breaks included, so a change of wording on
  // the form has to be made here as well. An empty unit means that the box has no description.
  void captions_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    QTest::newRow("Edit13") << 13 << "Колличество отработанных дней"
                            << "дней";
    QTest::newRow("Edit15") << 15 << "Общая площадь природопользования"
                            << "м2";
    QTest::newRow("Edit23") << 23 << "Площадь используеая для стоянки/разгрузки автомобилей"
                            << "м2";
    QTest::newRow("Edit24") << 24 << "Колличество установленных люминисцентных ламп"
                            << "шт.";
    QTest::newRow("Edit1") << 1 << "природный газ"
                           << "тыс. м3";
    QTest::newRow("Edit9") << 9 << "AHO-3, AHO-6"
                           << "т";
    QTest::newRow("Edit10") << 10 << "израсходовано\nпропана"
                            << "кг";
    QTest::newRow("Edit11") << 11 << "маслянная краска"
                            << "";
    QTest::newRow("Edit35") << 35 << "Количество станков\nпо деревообрабтке"
                            << "шт.";
    QTest::newRow("Edit62") << 62 << "УОНИ 13/45,\n13/55"
                            << "";
    QTest::newRow("Edit39") << 39 << "Количество транспортных средств, всего"
                            << "шт.";
    QTest::newRow("Edit46") << 46 << "комбаны самоходные"
                            << "шт.";
    QTest::newRow("Edit53") << 53 << "пробег"
                            << "км";
    QTest::newRow("Edit55") << 55 << "Тип аккамуляторов"
                            << "т";
    QTest::newRow("Edit59") << 59 << "и коэффициент\nсменяемости"
                            << "%";
  }
  void captions() {
    QFETCH(int, box);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    Session s;
    QLineEdit* edit = Edit(s.Input(), box);
    QAccessibleInterface* label = gui_test::AccessibleCaptionOf(*edit);
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Name), caption);
    // The unit is announced as the box's description, apart from its name.
    QCOMPARE(edit->accessibleDescription(), unit);
  }

  void groupBoxesHeadingsAndButtons() {
    Session s;
    const QStringList titles{"", "Стационарные источники", "Автотранспорт", "Расчеты"};
    // Control names count from 1 and the lists from 0, so GroupBox1 goes with titles[0], the empty
    // title.
    for (int n = 1; n <= 4; ++n) {
      auto* group = Child<QGroupBox>(s.Input(), QStringLiteral("GroupBox%1").arg(n));
      QVERIFY(group);
      QCOMPARE(group->title(), titles[n - 1]);
    }
    // This list includes hidden labels, so the sheet need not be shown and a heading passes
    // whether or not it is visible.
    const QStringList labels = gui_test::AccessibleLabels(s.Input());
    for (const char* heading :
         {"в том числе:", "Вид соженного топлива:", "Расход:", "Электроды:", "Тип израсходованных красок:",
          "Расход строительных материалов:", "Количество используемых материалов:", "Для автостоянок:"})
      QVERIFY2(labels.contains(QString::fromUtf8(heading)), heading);
    // Listed by button number, not by position or focus order. The fifth caption ends in a space,
    // which is compared too.
    const QStringList captions{"Расчет",
                               "Выход",
                               "О программе ...",
                               "Выбросы вредных веществ в атмосферный воздух",
                               "Сбросы вредных веществ на рельеф местности ",
                               "Сбросы вредных веществ с ливневыми стоками",
                               "Отходы производства и потребления"};
    for (int n = 1; n <= 7; ++n)
      QCOMPARE(Child<QPushButton>(s.Input(), QStringLiteral("Button%1").arg(n))->text(), captions[n - 1]);
  }

  // Walks the whole Tab ring and one step beyond, which proves both the order and that it closes
  // on itself.
  void focusOrder() {
    Session s;
    QVERIFY(s.ShowInput());
    QCOMPARE(QApplication::focusWidget(), Edit(s.Input(), 13));
    // Typing at once replaces the initial "0".
    QCOMPARE(Edit(s.Input(), 13)->selectedText(), QStringLiteral("0"));
    // The order follows the form's layout, not the box numbers. Totals and hidden boxes are absent
    // because they cannot take the focus, and Button1 is not a Tab stop either. Edit13 stands at
    // both ends to mark the wrap.
    const QStringList expected{
        "Edit13", "Edit14", "Edit17",  "Edit19",  "Edit20",  "Edit21",  "Edit22",  "Edit24",  "Edit1",  "Edit2",
        "Edit3",  "Edit4",  "Edit5",   "Edit6",   "Edit7",   "Edit8",   "Edit9",   "Edit10",  "Edit11", "Edit12",
        "Edit16", "Edit25", "Edit26",  "Edit27",  "Edit28",  "Edit29",  "Edit30",  "Edit31",  "Edit32", "Edit33",
        "Edit34", "Edit35", "Edit36",  "Edit37",  "Edit38",  "Edit60",  "Edit61",  "Edit62",  "Edit41", "Edit42",
        "Edit43", "Edit44", "Edit45",  "Edit46",  "Edit47",  "Edit48",  "Edit49",  "Edit50",  "Edit51", "Edit52",
        "Edit53", "Edit54", "Button4", "Button5", "Button6", "Button7", "Button2", "Button3", "Edit13"};
    QStringList seen;
    for (qsizetype n = 0; n < expected.size(); ++n) {
      // The key goes to whichever widget has the focus, so each stop reached becomes the starting
      // point of the next press.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget()->objectName();
    }
    // The walk starts on Edit13, so the first stop recorded is expected[1]. With 59 entries there
    // are 59 presses: the 58th returns to Edit13 and the 59th reaches Edit14 again, hence the
    // extra name at the end.
    QCOMPARE(seen, expected.mid(1) << "Edit14");
  }

  // `total` is the number of the box that receives the sum. Members not typed into keep their "0",
  // so Edit50 alone gives 1500. Sums are shown without padding: 0.25 + 3.05 reads "3.3".
  void totalOnLeavingAMember_data() {
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");
    QTest::newRow("vehicle counts 1 to 7")
        << QList<int>{41, 42, 43, 44, 45, 46, 47} << QStringList{"1", "2", "3", "4", "5", "6", "7"} << 39 << "28";
    QTest::newRow("area: paved, food store, warehouse")
        << QList<int>{17, 20, 22} << QStringList{"100", "50", "10"} << 15 << "160";
    QTest::newRow("one mileage") << QList<int>{50} << QStringList{"1500"} << 40 << "1500";
    QTest::newRow("fractional mileage") << QList<int>{48, 49} << QStringList{"0.25", "3.05"} << 40 << "3.3";
  }
  void totalOnLeavingAMember() {
    QFETCH(QList<int>, boxes);
    QFETCH(QStringList, texts);
    QFETCH(int, total);
    QFETCH(QString, expected);
    Session s;
    QVERIFY(s.ShowInput());
    // Type() moves the focus, so starting on each box already leaves the one before and
    // recomputes. Only the last box still needs the Tab below.
    for (qsizetype n = 0; n < boxes.size(); ++n) Type(Edit(s.Input(), boxes[n]), texts[n]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), total)->text(), expected);
    // The cast works because the field's value equals its box number for these totals. The record
    // must hold the same text as the box, since calculations read the record.
    QCOMPARE(s.Input().Data().Get(static_cast<eco::Field>(total)), expected.toStdString());
    QVERIFY(s.reports.empty());
  }

  // An empty member counts as 0 and gets "0" written into it, so the sum here is 3 and nothing is
  // refused. A box holding a space is not empty in this sense; it is reported as an error.
  void leavingRefillsEveryEmptyMember() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 42), "");
    Type(Edit(s.Input(), 46), "");
    Type(Edit(s.Input(), 44), "3");
    QTest::keyClick(Edit(s.Input(), 44), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 42)->text(), QStringLiteral("0"));
    QCOMPARE(Edit(s.Input(), 46)->text(), QStringLiteral("0"));
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("3"));
    // The refilled "0" has to reach the record too, not just the box.
    QCOMPARE(s.Input().Data().Get(eco::Field::DieselTrucks), std::string("0"));
  }

  // Recomputing depends on leaving a member, not on having edited it: the sum is taken afresh from
  // all members, so it picks up a value changed elsewhere.
  void leavingAnUneditedMemberRecomputes() {
    Session s;
    QVERIFY(s.ShowInput());
    // A text set without a focus change: no total has seen it yet.
    s.Input().Data().Set(eco::Field::Buses, "4");
    // Setting a field through the record updates its own box at once but starts no total.
    QCOMPARE(Edit(s.Input(), 43)->text(), QStringLiteral("4"));
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("0"));
    Edit(s.Input(), 47)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit(s.Input(), 47), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("4"));
    // Edit47 is a vehicle count, so leaving it does not touch the mileage total.
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("0"));
  }

  // The mouse press takes the focus from Edit41 before the release completes the click. The total
  // is therefore up to date by the time the button opens its sheet and the input sheet is hidden.
  void totalRunsBeforeTheClickedButton() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 41), "5");
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button4"), Qt::LeftButton);
    QCOMPARE(s.VisibleForms(), QStringList{"Form4"});
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("5"));
  }

  // Switching windows also takes the focus from the box, but the user has not finished with it, so
  // neither going away nor coming back may run the total. The typed "5" stays uncounted
  // throughout.
  void leavingTheWindowRunsNothing() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 41), "5");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("0"));
    s.Input().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.Input()));
    QCOMPARE(QApplication::focusWidget(), Edit(s.Input(), 41));
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("0"));
  }

  // Counts are parsed as integers and areas and mileages as floating point numbers, so the message
  // depends on the group the box belongs to. A decimal comma is refused, and so is a lone space.
  void refusedMemberIsReportedAndKept_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("message");
    QTest::newRow("fractional count") << 45 << "1.5" << 39 << "'1.5' is not a valid integer value.";
    QTest::newRow("count with comma") << 41 << "2,5" << 39 << "'2,5' is not a valid integer value.";
    QTest::newRow("letters in an area") << 21 << "abc" << 15 << "'abc' is not a valid floating point value.";
    QTest::newRow("blank mileage") << 52 << " " << 40 << "' ' is not a valid floating point value.";
  }
  void refusedMemberIsReportedAndKept() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, total);
    QFETCH(QString, message);
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), box), text);
    QTest::keyClick(Edit(s.Input(), box), Qt::Key_Tab);
    // The report arrives only after the key press is over, so the test waits for it instead of
    // reading it at once.
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QCOMPARE(s.reports[0].text, message);
    QCOMPARE(s.reports[0].title, eco::desktop::ApplicationTitle());
    // The total keeps its old value and the refused text stays in its box, ready to be corrected.
    QCOMPARE(Edit(s.Input(), total)->text(), QStringLiteral("0"));
    QCOMPARE(Edit(s.Input(), box)->text(), text);
  }

  // Leaving Edit41 fails during the mouse press, and that must cancel the click: otherwise a sheet
  // would open on input that has just been refused.
  void refusedMemberStopsTheClickedButton() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 41), "x");
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button5"), Qt::LeftButton);
    QTRY_COMPARE(s.reports.size(), size_t{1});
    QCOMPARE(s.reports[0].text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(s.VisibleForms(), QStringList{"Form1"});
    // The press was cut short, so the button must not stay drawn as held down.
    QVERIFY(!Child<QPushButton>(s.Input(), "Button5")->isDown());
    // Corrected, the next click acts as usual.
    QTRY_COMPARE(QApplication::focusWidget(), Edit(s.Input(), 41));
    // No selectAll() here: the "5" replaces the "x" only if the text is selected when the focus
    // comes back. Otherwise the box would hold "x5", and the next click would be refused again.
    QTest::keyClicks(Edit(s.Input(), 41), "5");
    QTest::mouseClick(Child<QPushButton>(s.Input(), "Button5"), Qt::LeftButton);
    QCOMPARE(s.VisibleForms(), QStringList{"Form5"});
  }

  // Each group recomputes its own total only. The first half shows that leaving a count keeps a
  // correct mileage total; the second makes that total out of date on purpose, so that an unwanted
  // recomputation would show.
  void vehicleCountLeavesMileageTotalAlone() {
    Session s;
    QVERIFY(s.ShowInput());
    Type(Edit(s.Input(), 48), "700");
    Type(Edit(s.Input(), 41), "2");
    QTest::keyClick(Edit(s.Input(), 41), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("700"));
    // The mileage is now 900 while its total still says 700. Leaving Edit42, a count, must keep
    // the 700; a handler that recomputed every total would turn it into 900.
    s.Input().Data().Set(eco::Field::PetrolTruckMileage, "900");
    Edit(s.Input(), 42)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit(s.Input(), 42), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("700"));
    QCOMPARE(Edit(s.Input(), 39)->text(), QStringLiteral("2"));
  }
};

QTEST_MAIN(InputSheet)
#include "tst_input_sheet.moc"
