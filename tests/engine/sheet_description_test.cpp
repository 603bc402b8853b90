// The sheet descriptions: what "Расчет" writes and "Закрыть" empties follow
// from the rows, and the combined sheet's rows are the other sheets' rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "calc/sheets.h"
#include "tests/engine/sheet_runner.h"

namespace eco {
namespace {

void ExpectSameRow(const ResultRow& got, const ResultRow& want) {
  EXPECT_EQ(got.box, want.box);
  EXPECT_EQ(got.code, want.code) << BoxName(want.box);
  EXPECT_EQ(got.names, want.names) << BoxName(want.box);
  EXPECT_EQ(got.copy_button, want.copy_button) << BoxName(want.box);
  EXPECT_EQ(got.column, want.column) << BoxName(want.box);
  EXPECT_EQ(got.section, want.section) << BoxName(want.box);
}

const ResultRow* RowWithCode(Sheet sheet, std::string_view code) {
  for (const ResultRow& row : SheetInfoOf(sheet).rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// Rows as a sink receives them.
struct RowRecorder final : ResultSink {
  std::vector<const ResultRow*> rows;
  void Write(const ResultRow& row, double, const std::string&) override { rows.push_back(&row); }
};

TEST(SheetDescription, APressWritesExactlyTheWriteOrder) {
  // Inputs under which every sheet completes with non-trivial results.
  const InitialData data = DataWith({{Field::WorkedDays, "250"},
                                     {Field::Headcount, "12"},
                                     {Field::Cars, "4"},
                                     {Field::PavedArea, "10000"},
                                     {Field::QuarterPrecipitation, "100"},
                                     {Field::CarMileage, "50000"},
                                     {Field::ElectrodesAno3Ano6, "0,2"},
                                     {Field::WoodMachines, "3"},
                                     {Field::WoodMachineHours, "1200"}});
  for (Sheet s : AllSheets()) {
    const SheetInfo& info = SheetInfoOf(s);
    RowRecorder written;
    RunSheet(s, data, DecimalSeparator(','), written);
    ASSERT_EQ(written.rows.size(), info.write_order.size()) << info.form;
    for (std::size_t i = 0; i < written.rows.size(); ++i) {
      EXPECT_EQ(written.rows[i], info.write_order[i]) << info.form << " result " << i;
      // The very rows the sheet shows, not copies.
      EXPECT_EQ(written.rows[i], FindRow(s, written.rows[i]->box)) << info.form;
    }
  }
}

TEST(SheetDescription, WritesInBoxOrderAndEmptiesEveryBox) {
  for (Sheet s : AllSheets()) {
    const SheetInfo& info = SheetInfoOf(s);
    EXPECT_TRUE(std::is_sorted(info.write_order.begin(), info.write_order.end(),
                               [](const ResultRow* a, const ResultRow* b) { return a->box < b->box; }))
        << info.form;
    std::vector<int> boxes;
    for (const ResultRow& row : info.rows) boxes.push_back(BoxNumber(row.box));
    std::sort(boxes.begin(), boxes.end());
    std::vector<int> emptied;
    for (ResultBox box : info.emptied_on_close) emptied.push_back(BoxNumber(box));
    EXPECT_EQ(emptied, boxes) << info.form;
  }
  // The air sheet shows Edit26 above Edit25 but writes Edit25 first.
  const SheetInfo& air = SheetInfoOf(Sheet::Air);
  EXPECT_EQ(BoxNumber(air.rows[24].box), 26);
  EXPECT_EQ(BoxNumber(air.write_order[24]->box), 25);
  // The combined sheet never writes its storm runoff boxes.
  std::vector<int> combined;
  for (const ResultRow* row : SheetInfoOf(Sheet::Combined).write_order) combined.push_back(BoxNumber(row->box));
  EXPECT_EQ(combined, Concat(Range(1, 12), Range(16, 26)));
}

TEST(CombinedRows, AreTheOtherSheetsRows) {
  const std::span<const ResultRow> rows = SheetInfoOf(Sheet::Combined).rows;
  ASSERT_EQ(rows.size(), 26u);
  // Vehicle section: the air sheet's rows of six codes, boxed and buttoned 1 to 6.
  const std::string_view codes[] = {"301", "328", "330", "337", "703", "2704"};
  for (int i = 0; i < 6; ++i) {
    const ResultRow* air = RowWithCode(Sheet::Air, codes[i]);
    ASSERT_TRUE(air);
    ExpectSameRow(rows[static_cast<std::size_t>(i)], {i + 1, codes[i], air->names, i + 1, 0, Section::Air});
  }
  const std::span<const ResultRow> terrain = SheetInfoOf(Sheet::Terrain).rows;
  for (std::size_t i = 0; i < terrain.size(); ++i) ExpectSameRow(rows[6 + i], terrain[i]);
  // Storm runoff section: names only, no codes, no copy buttons.
  const std::span<const ResultRow> storm = SheetInfoOf(Sheet::Storm).rows;
  for (std::size_t i = 0; i < storm.size(); ++i) {
    ExpectSameRow(rows[12 + i], {storm[i].box, "", storm[i].names, 0, 0, Section::Storm});
  }
  const std::span<const ResultRow> waste = SheetInfoOf(Sheet::Waste).rows;
  for (std::size_t i = 0; i < waste.size(); ++i) ExpectSameRow(rows[15 + i], waste[i]);
}

}  // namespace
}  // namespace eco
