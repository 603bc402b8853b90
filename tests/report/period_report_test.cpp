// The report filled from the record: its rows stand as the sheets show them
// and carry the sheets' own texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/sheets.h"
#include "report/period_report.h"

namespace {

class Texts final : public eco::ResultSink {
 public:
  void Write(const eco::ResultRow& row, double, const std::string& text) override { by_box[row.box] = text; }
  std::string by_box[27];
};

TEST(PeriodReport, RowsStandAsTheSheetShowsThemWithItsTexts) {
  eco::InitialData data;
  data.Set(eco::Field::WorkedDays, "250");
  data.Set(eco::Field::Headcount, "12");
  data.Set(eco::Field::Cars, "4");
  data.Set(eco::Field::MetalMachines, "3");
  data.Set(eco::Field::MetalMachineHours, "120");
  data.Set(eco::Field::WoodMachines, "2");
  data.Set(eco::Field::WoodMachineHours, "80");
  const eco::DecimalSeparator comma(',');
  const eco::report::Report report = eco::report::BuildPeriodReport(data, comma, {std::nullopt, "22.12.2026 08:00"});
  const eco::Sheet sheets[] = {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste};
  ASSERT_EQ(report.sheets.size(), std::size(sheets));
  for (std::size_t i = 0; i < std::size(sheets); ++i) {
    Texts texts;
    eco::RunSheet(sheets[i], data, comma, texts);
    const auto& rows = eco::SheetInfoOf(sheets[i]).rows;
    const auto& lines = report.sheets[i].rows;
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(lines[r].code, rows[r].code) << "sheet " << i << " row " << r;
      ASSERT_TRUE(lines[r].mass.has_value());
      EXPECT_EQ(lines[r].mass->text, texts.by_box[rows[r].box]) << rows[r].code;
      EXPECT_FALSE(lines[r].formula.empty()) << rows[r].code;
    }
  }
  // The air sheet's right column ends with 143 (Edit26) above 2936 (Edit25).
  const auto& air = report.sheets[0].rows;
  EXPECT_EQ(air[air.size() - 2].code, "143");
  EXPECT_EQ(air.back().code, "2936");
}

}  // namespace
