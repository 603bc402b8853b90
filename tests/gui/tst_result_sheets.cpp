// The result sheets: rows from the engine's tables, "Расчет", copying, and
// the look of boxes and buttons.
#include <QClipboard>
#include <QGroupBox>
#include <QMimeData>

#include <map>

#include "gui_support.h"
#include "ui/copy_picture.h"

using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;
using gui_test::ToQString;
using gui_test::Type;

// Qt Test cases that drive the result forms through their widgets and check texts, layout, focus
// and clipboard. A calculation case fills the session's record with FillInputs, shows a form with
// Open and clicks its button with Calculate, and then reads the boxes by number. Capture gets the
// same texts straight from eco::RunSheet, so form and engine can be compared for one record. The
// record must be filled before the click. The metatype declaration lets eco::Sheet travel through
// the test data columns.
Q_DECLARE_METATYPE(eco::Sheet)

namespace {

// The texts the engine gives for the record as it stands.
class Capture : public eco::ResultSink {
 public:
  // Ignores the numeric value, so comparisons are made on the formatted text, trailing zeros
  // included. A second write to the same box replaces the first.
  void Write(const eco::ResultRow& row, double, const std::string& text) override {
    texts[eco::BoxNumber(row.box)] = QString::fromStdString(text);
  }
  // Keyed by box number; a box the engine did not write has no entry, which differs from an entry
  // with empty text.
  std::map<int, QString> texts;
};

// Shared by the data slots of tests that run once per sheet. The column name must equal the
// variable name in QFETCH, because Qt Test looks the value up by that name.
void AddSheetRows() {
  QTest::addColumn<eco::Sheet>("sheet");
  QTest::newRow("air") << eco::Sheet::Air;
  QTest::newRow("terrain") << eco::Sheet::Terrain;
  QTest::newRow("storm runoff") << eco::Sheet::Storm;
  QTest::newRow("waste") << eco::Sheet::Waste;
  QTest::newRow("combined") << eco::Sheet::Combined;
}

// Inputs under which every sheet writes non-zero results.
void FillInputs(Session& s) {
  // A reference to the session's own record: the texts go in directly, without typing into the
  // input boxes.
  auto& data = s.Input().Data();
  const std::pair<eco::Field, const char*> inputs[] = {{eco::Field::WorkedDays, "250"},
                                                       {eco::Field::Headcount, "12"},
                                                       {eco::Field::PavedArea, "10000"},
                                                       {eco::Field::QuarterPrecipitation, "100"},
                                                       {eco::Field::FluorescentLamps, "40"},
                                                       {eco::Field::WarehouseArea, "100"},
                                                       {eco::Field::FoodStoreArea, "50"},
                                                       {eco::Field::GoodsStoreArea, "40"},
                                                       {eco::Field::PetrolTruckMileage, "10000"},
                                                       {eco::Field::DieselTruckMileage, "20000"},
                                                       {eco::Field::CarMileage, "50000"},
                                                       {eco::Field::BusMileage, "30000"},
                                                       {eco::Field::Cars, "4"},
                                                       {eco::Field::DieselTrucks, "2"},
                                                       {eco::Field::PetrolTrucks, "3"},
                                                       {eco::Field::Buses, "1"},
                                                       {eco::Field::Coal, "20"},
                                                       {eco::Field::NitroPaint, "0.3"},
                                                       {eco::Field::Enamel, "40"},
                                                       {eco::Field::WoodMachines, "3"},
                                                       {eco::Field::WoodMachineHours, "1200"},
                                                       {eco::Field::ElectrodesAno3Ano6, "0.2"}};
  for (const auto& [field, text] : inputs) data.Set(field, text);
}

// Finds the form by the name in the engine's sheet table. It does not wait for the window, so
// tests that depend on layout or focus must wait for exposure or activation themselves.
eco::desktop::ResultSheet& Open(Session& s, eco::Sheet sheet) {
  auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
  s.Input().hide();
  form.show();
  return form;
}

// The click is delivered before mouseClick returns, so callers read the boxes straight afterwards.
void Calculate(eco::desktop::ResultSheet& form) {
  QTest::mouseClick(Child<QPushButton>(form, "Button2"), Qt::LeftButton);
}

}  // namespace

// Qt Test calls each private slot; one ending in _data runs first and its test then repeats for
// every row. Sessions are local to a test body, but the clipboard is shared by the whole process,
// so the copy tests put a known text on it first.
class ResultSheets : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rowsComeFromTheEngine_data() { AddSheetRows(); }
  void rowsComeFromTheEngine() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    // Taken from the session without showing it or calculating, which is why the boxes below must
    // still be empty.
    auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
    const QStringList labels = gui_test::LabelTexts(form);
    // The expected box background is read from the form's own palette rather than fixed as a
    // colour, so the check holds under other styles too.
    const QColor scroll_bar = form.palette().color(QPalette::Disabled, QPalette::Button);
    for (const eco::ResultRow& row : eco::SheetInfoOf(sheet).rows) {
      QLineEdit* box = Edit(form, row.box);
      QVERIFY(box);
      QVERIFY(!box->isEnabled());
      QVERIFY(box->isReadOnly());
      QCOMPARE(box->focusPolicy(), Qt::NoFocus);
      QCOMPARE(box->text(), QString());
      QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), scroll_bar);
      // A row may have no code; there is then no label to look for.
      if (!row.code.empty()) QVERIFY2(labels.contains(ToQString(row.code)), row.code.data());
      for (int n = 0; n < row.NameLineCount(); ++n)
        QVERIFY2(labels.contains(ToQString(row.names[n])), row.names[n].data());
      // The lookup runs before the test for 0, so the pointer may be null here and must not be
      // used until QVERIFY has passed. A copy_button of 0 marks a row without a button.
      auto* copy = Child<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(row.copy_button));
      if (row.copy_button == 0) continue;
      QVERIFY(copy);
      QCOMPARE(copy->size(), QSize(20, 20));
      QVERIFY(copy->autoRaise());
      QVERIFY(copy->text().isEmpty());
      QCOMPARE(copy->focusPolicy(), Qt::NoFocus);
      QCOMPARE(copy->iconSize(), QSize(15, 13));
    }
  }

  void copyPictureIsTwoPagesOfFifteenByThirteen() {
    const QImage picture = eco::desktop::CopyPicture().toImage();
    QCOMPARE(picture.size(), QSize(15, 13));
    // Transparency is needed because the two pages do not cover the whole rectangle.
    QVERIFY(picture.hasAlphaChannel());
    // Both pages are drawn: the corners of the lower and of the upper page.
    QVERIFY(qAlpha(picture.pixel(0, 0)) > 0);
    // Pixels count from 0, so in a 15 by 13 picture the bottom right one is (14, 12). The top
    // right one, (14, 0), lies outside both pages and must be fully transparent.
    QVERIFY(qAlpha(picture.pixel(14, 12)) > 0);
    QCOMPARE(qAlpha(picture.pixel(14, 0)), 0);
  }

  void headerLabels_data() {
    QTest::addColumn<eco::Sheet>("sheet");
    QTest::addColumn<bool>("bold");
    QTest::newRow("air") << eco::Sheet::Air << true;
    QTest::newRow("waste") << eco::Sheet::Waste << true;
    QTest::newRow("combined") << eco::Sheet::Combined << false;
  }
  void headerLabels() {
    QFETCH(eco::Sheet, sheet);
    QFETCH(bool, bold);
    Session s;
    auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
    // Counts the matches, since a loop that found no heading at all would otherwise pass without
    // checking anything.
    int headers = 0;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
      if (label->text() != "Код вещества" && label->text() != "Наименование загрязняющего вещества" &&
          label->text() != "Масса, т")
        continue;
      ++headers;
      QCOMPARE(label->font().bold(), bold);
    }
    QVERIFY(headers >= 3);
  }

  void sheetTitles_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("air") << "Form4"
                         << QStringList{"РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ",
                                        "Выбросы вредных веществ в атмосферный воздух стационарными объектами"};
    // The blank at the end belongs to the title: labels are compared exactly, so trimming it on
    // one side only would fail the test.
    QTest::newRow("terrain") << "Form5" << QStringList{"Сбросы вредных веществ на рельеф местности "};
    QTest::newRow("combined") << "Form2"
                              << QStringList{"РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ",
                                             "Выбросы вредных веществ в атмосферный воздух стационарными объектами",
                                             "Сбросы вредных веществ на рельеф местности ",
                                             "Сбросы вредных веществ с ливневыми стоками",
                                             "Отходы производства и потребления"};
  }
  void sheetTitles() {
    QFETCH(QString, form);
    QFETCH(QStringList, titles);
    Session s;
    QWidget& window = s.Form(form);
    for (const QString& title : titles) {
      // Kept in a variable so that begin and end come from the same list; two findChildren calls
      // would give iterators into different lists.
      const auto labels = window.findChildren<QLabel*>();
      const auto found =
          std::find_if(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == title; });
      // Must precede the dereference below: on failure QVERIFY2 leaves the slot, so an end
      // iterator is never followed.
      QVERIFY2(found != labels.end(), qPrintable(title));
      QVERIFY((*found)->font().bold());
    }
  }

  void airSheetShowsBox26AboveBox25() {
    Session s;
    auto& form = Open(s, eco::Sheet::Air);
    // Positions are compared below, and they are only meaningful once the layout has been applied
    // to the shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Maps to form coordinates, so boxes with different parents can be compared.
    const auto top = [&](int n) { return Edit(form, n)->mapTo(&form, QPoint(0, 0)); };
    QVERIFY(top(24).y() < top(26).y());
    // Screen order departs from box numbers here: 24, then 26, then 25.
    QVERIFY(top(26).y() < top(25).y());
    // Box 14 starts the second column, level with box 1 and more than 100 pixels to its right,
    // while box 13 is still in the first column.
    QVERIFY(top(14).x() > top(1).x() + 100);
    QCOMPARE(top(14).y(), top(1).y());
    QCOMPARE(top(13).x(), top(1).x());
  }

  void multiLineNamesStandUnderTheFirstLine() {
    Session s;
    auto& form = Open(s, eco::Sheet::Waste);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const eco::ResultRow* row = eco::FindRow(eco::Sheet::Waste, {25});
    // The null test comes first, so NameLineCount is not called when the row is missing.
    QVERIFY(row && row->NameLineCount() == 3);
    QList<QLabel*> lines;
    for (int n = 0; n < 3; ++n)
      for (QLabel* label : form.findChildren<QLabel*>())
        if (label->text() == ToQString(row->names[n])) {
          lines << label;
          // Leaves only the inner loop, so each name line adds at most one label and a size of 3
          // means that all three were found.
          break;
        }
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1]->x(), lines[0]->x());
    QVERIFY(lines[0]->y() < lines[1]->y() && lines[1]->y() < lines[2]->y());
    const QRect box = Edit(form, 25)->geometry();
    // The first name line is level with its box: its vertical centre falls between the box's top
    // and bottom.
    QVERIFY(lines[0]->geometry().center().y() >= box.top() && lines[0]->geometry().center().y() <= box.bottom());
    // The next row has to start below the third name line, or the long name would run into it.
    QVERIFY(Edit(form, 26)->y() > lines[2]->geometry().bottom());
  }

  void calculationMatchesTheEngineTwice_data() { AddSheetRows(); }
  void calculationMatchesTheEngineTwice() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    FillInputs(s);
    Capture engine;
    eco::RunSheet(sheet, s.Input().Data(), s.Input().Separator(), engine);
    auto& form = Open(s, sheet);
    // The second press shows that a recalculation gives the same texts and does not append to or
    // disturb the first ones.
    for (int press = 0; press < 2; ++press) {
      Calculate(form);
      QVERIFY(s.reports.empty());
      // A box the engine left unwritten must be empty, as with boxes 13 to 15 on the combined
      // sheet. Asking count first keeps operator[] from adding entries to the map.
      for (const eco::ResultRow& row : eco::SheetInfoOf(sheet).rows)
        QCOMPARE(Edit(form, row.box)->text(),
                 engine.texts.count(eco::BoxNumber(row.box)) ? engine.texts[eco::BoxNumber(row.box)] : QString());
    }
    QVERIFY(form.isVisible());
  }

  // Fixed figures catch a change in the engine itself, which the comparison above cannot see
  // because both of its sides come from the engine.
  void knownResults_data() {
    QTest::addColumn<eco::Sheet>("sheet");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("terrain ammonium") << eco::Sheet::Terrain << 7 << "0.0079200000";
    QTest::newRow("terrain suspended solids") << eco::Sheet::Terrain << 12 << "0.0643500000";
    QTest::newRow("storm runoff oil products") << eco::Sheet::Storm << 13 << "0.0000181500";
    QTest::newRow("waste lead batteries") << eco::Sheet::Waste << 17 << "0.0211700000";
    QTest::newRow("waste food trade rubbish") << eco::Sheet::Waste << 25 << "5.7251908400";
    // Box 25 differs between sheets for the same inputs: 5.7251908400 on the waste sheet,
    // 4.1095890410 here.
    QTest::newRow("combined food trade rubbish") << eco::Sheet::Combined << 25 << "4.1095890410";
  }
  void knownResults() {
    QFETCH(eco::Sheet, sheet);
    QFETCH(int, box);
    QFETCH(QString, text);
    Session s;
    FillInputs(s);
    auto& form = Open(s, sheet);
    Calculate(form);
    QCOMPARE(Edit(form, box)->text(), text);
  }

  void combinedSheetNeverFillsStormRunoff() {
    Session s;
    FillInputs(s);
    auto& form = Open(s, eco::Sheet::Combined);
    Calculate(form);
    for (const int n : {13, 14, 15}) {
      QCOMPARE(Edit(form, n)->text(), QString());
      // Were there copy buttons for boxes 13, 14 and 15, they would be numbers 24, 25 and 26.
      QVERIFY(!Child<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(n + 11)));
    }
    // The total also catches a copy button added under some other name.
    QCOMPARE(form.findChildren<QToolButton*>().size(), 23);
  }

  void refusedInputKeepsEarlierRows() {
    Session s;
    FillInputs(s);
    // Replaces the 50000 from FillInputs with a text that is a number but not a whole one, which
    // this field refuses.
    s.Input().Data().Set(eco::Field::CarMileage, "1.5");
    auto& form = Open(s, eco::Sheet::Waste);
    Calculate(form);
    QCOMPARE(s.reports.size(), size_t{1});
    QCOMPARE(s.reports[0].text, QStringLiteral("'1.5' is not a valid integer value."));
    // This is the first press, so boxes 16 and 17 were filled before the refusal stopped the run,
    // and 18 to 26 were not reached.
    QVERIFY(!Edit(form, 16)->text().isEmpty());
    QVERIFY(!Edit(form, 17)->text().isEmpty());
    for (int n = 18; n <= 26; ++n) QCOMPARE(Edit(form, n)->text(), QString());
    QVERIFY(form.isVisible());
  }

  void copyPutsTheBoxTextOnTheClipboard_data() {
    QTest::addColumn<eco::Sheet>("sheet");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("box");
    QTest::newRow("air, manganese") << eco::Sheet::Air << 26 << 26;
    QTest::newRow("air, wood dust") << eco::Sheet::Air << 25 << 25;
    QTest::newRow("terrain, first row") << eco::Sheet::Terrain << 7 << 7;
    // Button and box numbers are independent: button 9 copies box 15 here, while on the air sheet
    // button 26 copies box 26.
    QTest::newRow("storm runoff, last row") << eco::Sheet::Storm << 9 << 15;
    QTest::newRow("waste, last row") << eco::Sheet::Waste << 23 << 26;
    QTest::newRow("combined, waste section") << eco::Sheet::Combined << 13 << 16;
  }
  void copyPutsTheBoxTextOnTheClipboard() {
    QFETCH(eco::Sheet, sheet);
    QFETCH(int, button);
    QFETCH(int, box);
    Session s;
    FillInputs(s);
    auto& form = Open(s, sheet);
    Calculate(form);
    const QString shown = Edit(form, box)->text();
    // An empty box leaves the clipboard alone, so the copy can only be judged with a text to copy.
    QVERIFY(!shown.isEmpty());
    // A different text beforehand makes a click that copies nothing show up as a failure.
    QGuiApplication::clipboard()->setText("before");
    QTest::mouseClick(Child<QToolButton>(form, QStringLiteral("SpeedButton%1").arg(button)), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), shown);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->hasText());
    // A single box is copied as plain text only.
    QVERIFY(!mime->hasHtml());
    // The selection was only the means of copying: nothing stays marked.
    QVERIFY(!Edit(form, box)->hasSelectedText());
    QVERIFY(!Edit(form, box)->isEnabled());
    QCOMPARE(Edit(form, box)->text(), shown);
  }

  void copyingAnEmptyBoxKeepsTheClipboard() {
    Session s;
    auto& form = Open(s, eco::Sheet::Terrain);
    QGuiApplication::clipboard()->setText("kept");
    // Nothing has been calculated, so the box beside this button is still empty.
    QTest::mouseClick(Child<QToolButton>(form, "SpeedButton8"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  void buttonsAndFocus_data() { AddSheetRows(); }
  void buttonsAndFocus() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    auto& form = Open(s, sheet);
    // QApplication::focusWidget gives null while the application has no active window, so the
    // focus checks need this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* calculate = Child<QPushButton>(form, "Button2");
    auto* close = Child<QPushButton>(form, "Button1");
    QCOMPARE(calculate->text(), QStringLiteral("Расчет"));
    QCOMPARE(close->text(), QStringLiteral("Закрыть"));
    QVERIFY(calculate->mapTo(&form, QPoint()).x() < close->mapTo(&form, QPoint()).x());
    // The combined sheet starts on the close button, the others on the calculate button; second is
    // whichever remains.
    QPushButton* first = sheet == eco::Sheet::Combined ? close : calculate;
    QPushButton* second = first == close ? calculate : close;
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    // Tab returns after two steps, so the two buttons are the only stops; result boxes and copy
    // buttons take no focus.
    QCOMPARE(QApplication::focusWidget(), first);
  }

  void enterPressesTheFocusedButton() {
    Session s;
    auto& form = Open(s, eco::Sheet::Terrain);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* calculate = Child<QPushButton>(form, "Button2");
    calculate->setFocus();
    QTest::keyClick(calculate, Qt::Key_Return);
    // With no inputs a calculated box shows ten decimals of zero rather than nothing, so this text
    // proves that the calculation ran.
    QCOMPARE(Edit(form, 7)->text(), QStringLiteral("0.0000000000"));
    // Emptied so that the next check depends on the keypad key alone; Qt reports Key_Enter for it
    // and Key_Return for the main one.
    Edit(form, 7)->clear();
    QTest::keyClick(calculate, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Edit(form, 7)->text(), QStringLiteral("0.0000000000"));
    auto* close = Child<QPushButton>(form, "Button1");
    close->setFocus();
    // Comes last because it closes the form that the earlier steps need.
    QTest::keyClick(close, Qt::Key_Return);
    QVERIFY(!form.isVisible());
  }
};

// Supplies main with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ResultSheets)
#include "tst_result_sheets.moc"
