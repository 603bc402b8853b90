// Explained sheets: the same results as "Расчет", and where a sheet stops.
// The formulas and substitutions against exact arithmetic are checked by
// tests/reference/explain_check.py.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "calc/explain.h"
#include "calc/traced.h"
#include "tests/engine/sheet_runner.h"
#include "tests/engine/worked_example.h"

namespace eco {
namespace {

// Every sheet's inputs of the shared example.
const Inputs kWorkedExample = WorkedExampleInputs();

constexpr Sheet kExplained[] = {Sheet::Air, Sheet::Terrain, Sheet::Storm, Sheet::Waste, Sheet::Combined};

// The explanation computes what "Расчет" writes, bit for bit, and stops
// where it stops.
void ExpectSameAsRun(Sheet sheet, const Inputs& inputs) {
  const SheetRun run = RunSheetWith(sheet, inputs);
  const ExplainedSheet e = ExplainSheet(sheet, DataWith(inputs), DecimalSeparator(','));
  // The explanation lists a result for each box of the write order, including those it did not
  // reach; the computed flag tells them apart.
  ASSERT_EQ(e.results.size(), SheetInfoOf(sheet).write_order.size());
  std::size_t computed = 0;
  for (const ExplainedResult& r : e.results) {
    if (!r.computed) continue;
    ++computed;
    EXPECT_EQ(r.text, run.Text(BoxNumber(r.row->box))) << "Edit" << BoxNumber(r.row->box);
    // Compared as bits because == would accept -0 for 0 and would reject two identical NaNs.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value),
              std::bit_cast<std::uint64_t>(run.values.at(BoxNumber(r.row->box))));
    EXPECT_FALSE(r.formula.empty());
    EXPECT_FALSE(r.substituted.empty());
  }
  // The loop looks only at computed results, so an explanation that stopped too early would pass
  // it. The count closes that gap.
  EXPECT_EQ(computed, run.boxes.size());
  EXPECT_EQ(e.stop.has_value(), run.error_type.has_value());
  if (e.stop) {
    EXPECT_EQ(e.stop->type, *run.error_type);
    EXPECT_EQ(e.stop->message, run.message);
  }
}

TEST(Explain, SameResultsAsCalculationOnTheWorkedExample) {
  for (Sheet sheet : kExplained) ExpectSameAsRun(sheet, kWorkedExample);
}

TEST(Explain, SameResultsAsCalculationWithRefusedTexts) {
  for (Field f : {Field::WorkedDays, Field::Solvent, Field::CarMileage, Field::PavedArea, Field::Headcount}) {
    Inputs inputs = kWorkedExample;
    // The text goes in after the example's own inputs, so it matters only if a later entry for a
    // field replaces an earlier one. With its trailing letter it is neither a whole number nor a
    // real, so it is refused whichever way a sheet reads the field. A sheet that does not read the
    // field has to run to its end in both computations.
    inputs.push_back({f, "1,5x"});
    for (Sheet sheet : kExplained) ExpectSameAsRun(sheet, inputs);
  }
}

struct StopCase {
  const char* what;
  Sheet sheet;
  Inputs inputs;
  int stop_box;  // the result being computed
  std::optional<Field> field;  // the refused input
  const char* type;
  const char* message;
};

TEST(Explain, StopNamesTheResultAndTheInput) {
  // A refused text names its field; an overflow has none, since the text was accepted and the
  // result was too large. The stop depends on how and when a result reads its input: a car mileage
  // of "2,5" passes box 17 and is refused as an integer at box 18, while the same bus mileage
  // already stops box 17. With two bad inputs, the one read first is reported. "1E4000" fits the
  // extended type, whose limit is about 1,19E4932, but results derived from it exceed the double's
  // 1,8E308.
  const StopCase cases[] = {
      {"a fraction in a vehicle count",
       Sheet::Air,
       {{Field::Cars, "1,5"}},
       1,
       Field::Cars,
       "EConvertError",
       "'1,5' is not a valid integer value"},
      {"solvent, first read by toluene",
       Sheet::Air,
       {{Field::Solvent, "abc"}},
       13,
       Field::Solvent,
       "EConvertError",
       "'abc' is not a valid floating point value"},
      {"wood machine hours, last read",
       Sheet::Air,
       {{Field::WoodMachineHours, "?"}},
       25,
       Field::WoodMachineHours,
       "EConvertError",
       "'?' is not a valid floating point value"},
      {"a fractional car mileage passes row 2",
       Sheet::Waste,
       {{Field::CarMileage, "2,5"}},
       18,
       Field::CarMileage,
       "EConvertError",
       "'2,5' is not a valid integer value"},
      {"a fractional bus mileage stops row 2",
       Sheet::Waste,
       {{Field::BusMileage, "2,5"}},
       17,
       Field::BusMileage,
       "EConvertError",
       "'2,5' is not a valid integer value"},
      {"the goods store area, last row",
       Sheet::Waste,
       {{Field::GoodsStoreArea, "x"}},
       26,
       Field::GoodsStoreArea,
       "EConvertError",
       "'x' is not a valid integer value"},
      {"headcount",
       Sheet::Terrain,
       {{Field::Headcount, ""}},
       7,
       Field::Headcount,
       "EConvertError",
       "'' is not a valid integer value"},
      {"precipitation before the area",
       Sheet::Storm,
       {{Field::QuarterPrecipitation, "1,5"}, {Field::PavedArea, "y"}},
       13,
       Field::QuarterPrecipitation,
       "EConvertError",
       "'1,5' is not a valid integer value"},
      {"an area beyond the double range",
       Sheet::Storm,
       {{Field::PavedArea, "1E4000"}, {Field::QuarterPrecipitation, "1"}},
       13,
       std::nullopt,
       "EOverflow",
       "Floating point overflow"},
      {"only the largest coefficient overflows",
       Sheet::Storm,
       {{Field::PavedArea, "5E315"}, {Field::QuarterPrecipitation, "100"}},
       15,
       std::nullopt,
       "EOverflow",
       "Floating point overflow"},
      {"lead batteries from a huge real mileage",
       Sheet::Waste,
       {{Field::CarMileage, "1E4000"}},
       17,
       std::nullopt,
       "EOverflow",
       "Floating point overflow"},
  };
  for (const StopCase& c : cases) {
    // Names the case in each failure below, including those raised inside ExpectSameAsRun, which
    // does not know which case it is checking.
    SCOPED_TRACE(c.what);
    const ExplainedSheet e = ExplainSheet(c.sheet, DataWith(c.inputs), DecimalSeparator(','));
    // An ASSERT because the following lines dereference the stop; a failure ends the whole test,
    // later cases included.
    ASSERT_TRUE(e.stop.has_value());
    EXPECT_EQ(BoxNumber(e.stop->row->box), c.stop_box);
    EXPECT_EQ(e.stop->field, c.field);
    EXPECT_EQ(e.stop->type, c.type);
    EXPECT_EQ(e.stop->message, c.message);
    bool before = true;
    for (const ExplainedResult& r : e.results) {
      // The flag drops before the check, so the stopping result itself is expected not to be
      // computed, like those after it. For a stop at the third of five results the expected flags
      // are true, true, false, false, false. This relies on the results being in the order of
      // computation, and on both row pointers leading into the same table.
      if (r.row == e.stop->row) before = false;
      EXPECT_EQ(r.computed, before) << BoxName(r.row->box);
    }
    ExpectSameAsRun(c.sheet, c.inputs);
  }
}

TEST(Explain, AnOverflowingResultKeepsItsExpression) {
  // The value is 5E315 / 10000 = 5E311, times 330 = 1,65E314, times 0,000002 = 3,3E308. That is
  // just above the largest double, about 1,8E308, although each step fits the extended type.
  const ExplainedSheet e =
      ExplainSheet(Sheet::Storm, DataWith({{Field::PavedArea, "5E315"}, {Field::QuarterPrecipitation, "100"}}),
                   DecimalSeparator(','));
  const ExplainedResult& last = e.results.back();
  EXPECT_FALSE(last.computed);
  EXPECT_TRUE(last.text.empty());
  // The formula and the substitution must survive the overflow so that the user can see which
  // numbers caused it; only the value's text is empty.
  EXPECT_EQ(last.formula, "PavedArea / 10000 × (QuarterPrecipitation × 3,3) × kPavedArea_SuspendedSolids");
  EXPECT_EQ(last.substituted, "5E315 / 10000 × (100 × 3,3) × 0,000002");
}

TEST(Explain, ExpressionsAsTheUserReadsThem) {
  struct Case {
    Sheet sheet;
    std::size_t result;  // place in the write order
    Inputs inputs;
    DecimalSeparator separator;
    const char* formula;
    const char* substituted;
  };
  // Inputs are shown as typed, not as parsed: the spaces of "  12", the exponent of "2E-3" and the
  // dollar sign of "$83" all stay. A negative input gains parentheses, so that its minus is not
  // taken for an operator. The coefficients are written with the case's separator: 0,00000264 with
  // a comma, 0.000044 with a point.
  const Case cases[] = {
      {Sheet::Terrain,
       0,
       {{Field::WorkedDays, "250"}, {Field::Headcount, "  12"}},
       DecimalSeparator(','),
       "WorkedDays × Headcount × kHeadcount_Ammonium",
       "250 ×   12 × 0,00000264"},
      {Sheet::Air,
       11,
       {{Field::FuelOil, "-1.5"}, {Field::StoveFuel, "2E-3"}},
       DecimalSeparator('.'),
       "(FuelOil + StoveFuel) × kFuelOil_2904",
       "((-1.5) + 2E-3) × 0.000044"},
      {Sheet::Air,
       24,
       {{Field::WoodMachines, "3"}, {Field::WoodMachineHours, "1200"}},
       DecimalSeparator('.'),
       "WoodMachineHours / 8 × WoodMachines × kWoodMachines_2936",
       "1200 / 8 × 3 × 0.0128"},
      {Sheet::Waste,
       6,
       {{Field::WorkedDays, "$83"}, {Field::Headcount, "10"}, {Field::WarehouseArea, "100"}},
       DecimalSeparator(','),
       "WorkedDays × Headcount × kHeadcount_OfficeRubbish + WorkedDays × WarehouseArea × kWarehouseArea_OfficeRubbish",
       "$83 × 10 × 0,00015267175572519084 + $83 × 100 × 0,000133587786259542"},
  };
  for (const Case& c : cases) {
    const ExplainedSheet e = ExplainSheet(c.sheet, DataWith(c.inputs), c.separator);
    // The index counts from zero in the write order and is not a box number. at() throws if a
    // sheet has fewer results, where [] would read past the end.
    const ExplainedResult& r = e.results.at(c.result);
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.formula, c.formula);
    EXPECT_EQ(r.substituted, c.substituted);
  }
}

TEST(Explain, CoefficientsWrittenOutInFull) {
  const DecimalSeparator comma(',');
  // The exponent is spelled out as zeros: 1.78…e-07 has its first significant digit in the seventh
  // decimal place, after six zeros. The digits are those that identify the double, not its full
  // binary expansion.
  EXPECT_EQ(calc::PlainDecimal(1.7808219178082191e-07, comma), "0,00000017808219178082191");
  EXPECT_EQ(calc::PlainDecimal(5e-10, comma), "0,0000000005");
  EXPECT_EQ(calc::PlainDecimal(0.0015, DecimalSeparator('.')), "0.0015");
  // A whole value has neither a separator nor trailing decimals. When the digits run out before
  // the units, zeros fill the rest, as in 1.5e20 below.
  EXPECT_EQ(calc::PlainDecimal(10000.0L, comma), "10000");
  EXPECT_EQ(calc::PlainDecimal(3.3L, comma), "3,3");  // the extended value nearest to 3.3
  EXPECT_EQ(calc::PlainDecimal(1.5e20, comma), "150000000000000000000");
  EXPECT_EQ(calc::PlainDecimal(0.0, comma), "0");
  // This separator takes two bytes in UTF-8, so the output is one byte longer than with a comma;
  // code that stored the separator in a single char would cut it.
  EXPECT_EQ(calc::PlainDecimal(0.0128, *DecimalSeparator::FromUtf8("٫")), "0٫0128");
}

}  // namespace
}  // namespace eco
