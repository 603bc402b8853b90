/*
 * Checks the calculation sheets against known numbers: which boxes a sheet writes and in what
 * order, the texts it shows, the doubles it stores, and how it stops on bad or overflowing input.
 * Typed texts go through RunSheetWith, which turns an EngineError into error_type and message, so
 * a test has to look at those before it trusts the texts. Two tables feed parameterised tests, one
 * of worked examples and one of first failures. The separate tests cover rate constants, agreement
 * between sheets, separators, 64-bit products and repeated runs. Where ten decimals would hide a
 * difference, doubles are compared bit by bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calc/air_emissions.h"
#include "calc/arithmetic.h"
#include "calc/combined.h"
#include "calc/storm_runoff.h"
#include "calc/terrain.h"
#include "calc/waste.h"
#include "tests/engine/sheet_runner.h"
#include "tests/engine/test_support.h"
#include "tests/engine/worked_example.h"

namespace eco {
namespace {

using F = Field;

// Zero as shown with the default comma separator and ten decimals. Small results round to it too:
// 1 m² and 1 mm give 0.0001 × 3.3 × 5.5e-08 = 1.815e-11 for box 13, which has no digit left in ten
// decimals.
const std::string kZero = "0,0000000000";

// The ASSERT leaves this helper, not the calling test, so a caller that goes on to read texts has
// to guard itself. Boxes that are not listed are not checked. A listed box that was never written
// makes Text throw from map::at, which fails the test.
void ExpectTexts(const SheetRun& run, const std::vector<std::pair<int, std::string>>& expected) {
  ASSERT_FALSE(run.error_type) << run.message;
  for (const auto& [box, text] : expected) EXPECT_EQ(run.Text(box), text) << "Edit" << box;
}

// ------------------------------------------------------------ worked examples

struct WorkedExample {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  Sheet sheet;
  // Fields left out keep the defaults of InitialData, with which every sheet gives zeros, so a
  // case lists just the inputs that matter to it.
  Inputs inputs;
  std::vector<std::pair<int, std::string>> texts;  // box -> text, the boxes checked
  std::vector<int> written;  // every box written, in order; empty: not checked
};
ECO_PRINTS_AS_NAME(WorkedExample)

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

// RunSheetWith has already compared the run over the record with the run over the plain texts, so
// each example checks both ways of feeding a sheet. The order check does not stop the test, so
// wrong texts are still reported after a wrong box list.
TEST_P(WorkedExamples, ShowTheKnownTexts) {
  const WorkedExample& c = GetParam();
  const SheetRun run = RunSheetWith(c.sheet, c.inputs);
  // An empty list switches the order check off, so this table cannot express a run that writes
  // nothing. FailureCase can, because there the list is compared every time.
  if (!c.written.empty()) {
    EXPECT_EQ(run.boxes, c.written);
  }
  ExpectTexts(run, c.texts);
}

// The shared example file: its inputs, and the texts the reference model
// gives for them.
WorkedExample FromTheExampleFile() {
  // Range(1, 26) also demands that the air sheet writes all its boxes in ascending order, whatever
  // subset the texts cover.
  return {"AirFromTheExampleFile", Sheet::Air, WorkedExampleInputs(), WorkedExampleAirTexts(), Range(1, 26)};
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, WorkedExamples,
    ::testing::Values(WorkedExample{"TerrainPersonDays",
                                    Sheet::Terrain,
                                    {{F::WorkedDays, "250"}, {F::Headcount, "12"}},
                                    {{7, "0,0079200000"},
                                     {8, "0,0024600000"},
                                     {9, "0,0031500000"},
                                     {10, "0,0089100000"},
                                     {11, "0,0742500000"},
                                     {12, "0,0643500000"}},
                                    Range(7, 12)},
                      WorkedExample{"TerrainOnePersonDayShowsTheRates",
                                    Sheet::Terrain,
                                    {{F::WorkedDays, "1"}, {F::Headcount, "1"}},
                                    {{7, "0,0000026400"},
                                     {8, "0,0000008200"},
                                     {9, "0,0000010500"},
                                     {10, "0,0000029700"},
                                     {11, "0,0000247500"},
                                     {12, "0,0000214500"}},
                                    {}},
                      WorkedExample{"StormRunoff",
                                    Sheet::Storm,
                                    {{F::PavedArea, "10000"}, {F::QuarterPrecipitation, "100"}},
                                    {{13, "0,0000181500"}, {14, "0,0002343000"}, {15, "0,0006600000"}},
                                    Range(13, 15)},
                      WorkedExample{"StormTinyRunoffShowsZero",
                                    Sheet::Storm,
                                    {{F::PavedArea, "1"}, {F::QuarterPrecipitation, "1"}},
                                    {{13, kZero}},
                                    {}},
                      WorkedExample{"WasteLampsAndMileages",
                                    Sheet::Waste,
                                    {{F::WorkedDays, "250"},
                                     {F::FluorescentLamps, "40"},
                                     {F::PetrolTruckMileage, "10000"},
                                     {F::DieselTruckMileage, "20000"},
                                     {F::CarMileage, "50000"},
                                     {F::BusMileage, "30000"}},
                                    {{16, "0,0010600000"},
                                     {17, "0,0211700000"},
                                     {18, "0,0139200000"},
                                     {19, "0,0937400000"},
                                     {20, "0,0207900000"},
                                     {21, "0,1277000000"},
                                     {23, "0,0047000000"},
                                     {24, "0,1792000000"}},
                                    Range(16, 26)},
                      WorkedExample{"WasteRubbishRates",
                                    Sheet::Waste,
                                    {{F::WorkedDays, "131"},
                                     {F::Headcount, "10"},
                                     {F::WarehouseArea, "100"},
                                     {F::FoodStoreArea, "50"},
                                     {F::GoodsStoreArea, "40"}},
                                    {{22, "1,9500000000"}, {25, "3,0000000000"}, {26, "0,6000000000"}},
                                    {}},
                      FromTheExampleFile(),
                      WorkedExample{"AirOneCarForAYear",
                                    Sheet::Air,
                                    {{F::Cars, "1"}, {F::WorkedDays, "365"}},
                                    {{1, "0,0000650000"},
                                     {2, "0,0000810000"},
                                     {3, "0,0000246000"},
                                     {4, "0,0057800000"},
                                     {7, "0,0000000304"},
                                     {8, "0,0006650000"},
                                     {5, kZero},
                                     {26, kZero}},
                                    {}},
                      WorkedExample{"AirBusesHaveNoPetrolRate",
                                    Sheet::Air,
                                    {{F::Buses, "10"}, {F::WorkedDays, "100"}},
                                    {{1, "0,0018356164"},
                                     {2, "0,0003945205"},
                                     {3, "0,0002273973"},
                                     {4, "0,0583287671"},
                                     {7, "0,0000000225"},
                                     {8, kZero}},
                                    {}},
                      WorkedExample{"AirStoveFuelAtTheFuelOilRates",
                                    Sheet::Air,
                                    {{F::StoveFuel, "1"}},
                                    {{1, "0,0015000000"},
                                     {2, kZero},
                                     {3, "0,0392000000"},
                                     {4, "0,0130000000"},
                                     {7, "0,0000000102"},
                                     {12, "0,0000440000"}},
                                    {}},
                      WorkedExample{"AirMetalMachineHours",
                                    Sheet::Air,
                                    {{F::MetalMachines, "1"}, {F::MetalMachineHours, "12"}},
                                    {{24, "0,0000960000"}},
                                    {}},
                      WorkedExample{"AirNoWoodMachinesHugeHours",
                                    Sheet::Air,
                                    {{F::WoodMachines, "0"}, {F::WoodMachineHours, "1E300"}},
                                    {{25, kZero}},
                                    {}},
                      WorkedExample{"CombinedFourVehicleGroups",
                                    Sheet::Combined,
                                    {{F::WorkedDays, "365"},
                                     {F::Cars, "1"},
                                     {F::DieselTrucks, "1"},
                                     {F::PetrolTrucks, "1"},
                                     {F::Buses, "1"},
                                     {F::Tractors, "7"}},
                                    {{1, "0,0015190000"},
                                     {2, "0,0003840000"},
                                     {3, "0,0003088000"},
                                     {4, "0,0513170000"},
                                     {5, "0,0000000541"},
                                     {6, "0,0047160000"}},
                                    Concat(Range(1, 12), Range(16, 26))},
                      WorkedExample{"CombinedOwnRubbishRates",
                                    Sheet::Combined,
                                    {{F::WorkedDays, "365"},
                                     {F::Headcount, "10"},
                                     {F::WarehouseArea, "999"},
                                     {F::FoodStoreArea, "50"},
                                     {F::GoodsStoreArea, "40"}},
                                    {{22, "0,4000000000"}, {25, "6,0000000000"}, {26, "1,2000000000"}},
                                    {}}),
    [](const ::testing::TestParamInfo<WorkedExample>& info) { return std::string(info.param.name); });

// The two factors differ far below the ten shown decimals: either way box 13 is about 1.8159e-07
// and shows the same text. That is why the stored doubles are compared by their bits.
TEST(StormSheet, RunoffFactorIsTheExtendedThreePointThree) {
  // At 10005 m² and 1 mm the double 3.3 would store a different result.
  const SheetRun run = RunSheetWith(Sheet::Storm, {{F::PavedArea, "10005"}, {F::QuarterPrecipitation, "1"}});
  // The grouping is part of the expectation, because each extended-precision step rounds: the area
  // in units of 10000 first, then millimetres × 3.3, then the product. The rate 5.5e-08 has no L
  // suffix, so it is the nearest double, widened; 3.3 alone is taken in extended precision. The
  // cast to double comes last, so there is a single rounding to double.
  const long double runoff = (10005.0L / 10000) * (1 * 3.3L);
  EXPECT_TRUE(SameBits(run.values.at(13), static_cast<double>(runoff * 5.5e-08)));
  const long double with_double = (10005.0L / 10000) * (1 * static_cast<long double>(3.3));
  // Shows that the chosen area can tell the factors apart. With an input where both round to the
  // same double, the check above would pass for either factor.
  EXPECT_FALSE(SameBits(run.values.at(13), static_cast<double>(with_double * 5.5e-08)));
}

// True when `k` is the double nearest to figure / divisor. k × divisor is
// exact in extended precision (53 + 9 bits), so comparing it and its two
// neighbours' products with the figure decides which double is nearest.
bool NearestToQuotient(double k, long double figure, int divisor) {
  // Multiplying back avoids a division, which would round. The product needs a long double with a
  // 64-bit significand: 131 takes 8 bits and 365 takes 9, and a divisor of more than 11 bits could
  // make the product inexact and the comparison unreliable.
  const auto distance = [&](double x) { return std::fabs(static_cast<long double>(x) * divisor - figure); };
  // Stepping towards 0.0 and towards 1.0 gives the neighbours below and above only while k lies
  // strictly between 0 and 1, as the daily rates do. Both comparisons are strict, so a tie with a
  // neighbour counts as not nearest.
  return distance(k) < distance(std::nextafter(k, 0.0)) && distance(k) < distance(std::nextafter(k, 1.0));
}

// One row of the rate check: the constant as the headers hold it, next to the figure and the
// number of days it has to match.
struct DerivedRate {
  const char* name;
  // Taken from the header constant itself, so the test checks the very double the sheets multiply
  // by.
  double value;
  long double figure;  // the published figure the rate comes from
  int divisor;  // the days it is spread over
};

// Rates per day derived from figures per period: tonnes per vehicle and
// year, tonnes per person or m² and 131 or 365 days. A mistyped digit in a
// header shows up as a rate that no longer matches its figure.
TEST(Coefficients, RatesAreTheNearestDoublesToThePublishedFigures) {
  // The figures carry the L suffix because a plain double literal would already be rounded and
  // could move the nearest quotient to a neighbour. For example, kCars_301 has to be the double
  // nearest to 6.5e-05 / 365, about 1.7808e-07. Names shared by waste and combined stand for
  // different rates: office rubbish per person is 0.02 / 131, about 0.00015267, in one and 0.04 /
  // 365, about 0.00010959, in the other. A new derived rate needs its own row to be checked.
  const DerivedRate rates[] = {
      {"kCars_301", air::kCars_301, 6.5e-05L, 365},
      {"kCars_328", air::kCars_328, 8.1e-05L, 365},
      {"kCars_330", air::kCars_330, 2.46e-05L, 365},
      {"kCars_337", air::kCars_337, 0.00578L, 365},
      {"kCars_703", air::kCars_703, 3.04e-08L, 365},
      {"kCars_2704", air::kCars_2704, 0.000665L, 365},
      {"kDieselTrucks_301", air::kDieselTrucks_301, 0.000434L, 365},
      {"kDieselTrucks_328", air::kDieselTrucks_328, 2.2e-05L, 365},
      {"kDieselTrucks_330", air::kDieselTrucks_330, 0.0001112L, 365},
      {"kDieselTrucks_337", air::kDieselTrucks_337, 0.001467L, 365},
      {"kDieselTrucks_703", air::kDieselTrucks_703, 6.5e-09L, 365},
      {"kDieselTrucks_2704", air::kDieselTrucks_2704, 0.0002L, 365},
      {"kPetrolTrucks_301", air::kPetrolTrucks_301, 0.00035L, 365},
      {"kPetrolTrucks_328", air::kPetrolTrucks_328, 0.000137L, 365},
      {"kPetrolTrucks_330", air::kPetrolTrucks_330, 9e-05L, 365},
      {"kPetrolTrucks_337", air::kPetrolTrucks_337, 0.02278L, 365},
      {"kPetrolTrucks_703", air::kPetrolTrucks_703, 9e-09L, 365},
      {"kPetrolTrucks_2704", air::kPetrolTrucks_2704, 0.003851L, 365},
      {"kBuses_301", air::kBuses_301, 0.00067L, 365},
      {"kBuses_328", air::kBuses_328, 0.000144L, 365},
      {"kBuses_330", air::kBuses_330, 8.3e-05L, 365},
      {"kBuses_337", air::kBuses_337, 0.02129L, 365},
      {"kBuses_703", air::kBuses_703, 8.2e-09L, 365},
      {"waste kHeadcount_OfficeRubbish", waste::kHeadcount_OfficeRubbish, 0.02L, 131},
      {"waste kWarehouseArea_OfficeRubbish", waste::kWarehouseArea_OfficeRubbish, 0.0175L, 131},
      {"waste kFoodStoreArea_FoodTradeRubbish", waste::kFoodStoreArea_FoodTradeRubbish, 0.06L, 131},
      {"waste kGoodsStoreArea_GoodsTradeRubbish", waste::kGoodsStoreArea_GoodsTradeRubbish, 0.015L, 131},
      {"combined kHeadcount_OfficeRubbish", combined::kHeadcount_OfficeRubbish, 0.04L, 365},
      {"combined kFoodStoreArea_FoodTradeRubbish", combined::kFoodStoreArea_FoodTradeRubbish, 0.12L, 365},
      {"combined kGoodsStoreArea_GoodsTradeRubbish", combined::kGoodsStoreArea_GoodsTradeRubbish, 0.03L, 365},
  };
  // The check does not stop the loop, so one run names every rate that is off. The figure is
  // narrowed to double just for the message.
  for (const DerivedRate& r : rates) {
    EXPECT_TRUE(NearestToQuotient(r.value, r.figure, r.divisor))
        << r.name << " is not " << static_cast<double>(r.figure) << " / " << r.divisor;
  }
  // Dividing in double arithmetic lands one unit in the last place short
  // here, so the rate cannot be written as that division.
  EXPECT_FALSE(NearestToQuotient(0.000434 / 365, 0.000434L, 365));
  // The division rounds twice, once when 0.000434 becomes a double and once for the quotient, and
  // here the two errors add up to a different double. Replacing the constant with the expression
  // would therefore change stored results.
  EXPECT_NE(air::kDieselTrucks_301, 0.000434 / 365);
}

// Car mileage is read twice: as a real number for box 17, then as an integer for the next row. So
// 10000,5 passes the first reading and stops the sheet at the second, after boxes 16 and 17. At
// 0.00094 per 10000 km it gives 0.000940047; a mileage cut to 10000 would show 0,0009400000
// instead.
TEST(WasteSheet, LeadBatteriesUseTheFractionalMileage) {
  const SheetRun run = RunSheetWith(Sheet::Waste, {{F::CarMileage, "10000,5"}});
  EXPECT_EQ(run.boxes, Range(16, 17));
  EXPECT_EQ(run.Text(17), "0,0009400470");
  EXPECT_EQ(run.message, "'10000,5' is not a valid integer value");
}

// Calls RunSheet directly, with the data and the separator of the example itself. Nothing catches
// an EngineError here, so a sheet that stops fails the test by its exception.
TEST(AirSheet, WorkedExampleStoresTheRoundedDouble) {
  SheetRun run;
  RecordingSink sink(run);
  const Period example = WorkedExamplePeriod();
  RunSheet(Sheet::Air, example.data, *example.separator, sink);
  // The text would show 0,5329057671 and hide the remaining digits, so the stored double is
  // compared in full.
  EXPECT_TRUE(SameBits(run.values.at(1), 0.5329057671232876));
}

// One machine of each kind for one day has to give the same texts in every box as one diesel
// lorry, not just in the vehicle rows.
TEST(AirSheet, MachineryCountsAsDieselLorries) {
  const SheetRun diesel = RunSheetWith(Sheet::Air, {{F::DieselTrucks, "1"}, {F::WorkedDays, "1"}});
  for (Field machinery : {F::Tractors, F::Combines, F::OtherMachines}) {
    const SheetRun run = RunSheetWith(Sheet::Air, {{machinery, "1"}, {F::WorkedDays, "1"}});
    EXPECT_EQ(run.texts, diesel.texts);
  }
  // Pins the common result to a real rate, 0.000434 / 365 = 0.0000011890, so the comparisons above
  // cannot hold merely because every run shows zeros.
  EXPECT_EQ(diesel.Text(1), "0,0000011890");
}

// The inputs are limited to what the sheets treat alike. Tractors, for example, count in the air
// sheet but not in the combined one, so adding them here would break the comparison. Uneven
// numbers make it unlikely that two different formulas agree by chance. Texts are compared, so
// agreement is to the shown decimals, not to the last bit.
TEST(CombinedSheet, AgreesWithTheOtherSheetsOnSharedRows) {
  const Inputs in = {{F::WorkedDays, "223"},
                     {F::Headcount, "17"},
                     {F::Cars, "3"},
                     {F::DieselTrucks, "2"},
                     {F::PetrolTrucks, "5"},
                     {F::Buses, "4"},
                     {F::FluorescentLamps, "61"},
                     {F::PetrolTruckMileage, "12345"},
                     {F::DieselTruckMileage, "23456"},
                     {F::CarMileage, "34567"},
                     {F::BusMileage, "45678"}};
  const SheetRun combined = RunSheetWith(Sheet::Combined, in);
  const SheetRun air = RunSheetWith(Sheet::Air, in);
  const SheetRun terrain = RunSheetWith(Sheet::Terrain, in);
  const SheetRun waste = RunSheetWith(Sheet::Waste, in);
  // Combined box -> air box of the same code (301, 328, 330, 337, 703, 2704).
  const std::pair<int, int> by_code[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 7}, {6, 8}};
  for (auto [c, a] : by_code) EXPECT_EQ(combined.Text(c), air.Text(a)) << "Edit" << c;
  for (int b = 7; b <= 12; ++b) EXPECT_EQ(combined.Text(b), terrain.Text(b));
  // Boxes 22, 25 and 26 are left out on purpose: the combined sheet uses its own rubbish rates, so
  // with 17 people box 22 differs between the two.
  for (int b : {16, 17, 18, 19, 20, 21, 23, 24}) EXPECT_EQ(combined.Text(b), waste.Text(b));
}

// With nothing typed in, the defaults have to parse on every sheet and yield zero. An error ends
// the test at the first sheet that has one, while wrong texts are collected over all the boxes.
TEST(AllSheets, DefaultsGiveZeroEverywhere) {
  for (Sheet s : AllSheets()) {
    const SheetRun run = RunSheetWith(s, {});
    ASSERT_FALSE(run.error_type) << run.message;
    for (const auto& [box, text] : run.texts) EXPECT_EQ(text, kZero) << SheetInfoOf(s).form << " Edit" << box;
  }
}

// The sign is carried through and not rejected: -250 days × 12 people = -3000 person-days, and ×
// 2.64e-06 that is -0.00792. For the storm sheet, -10000 m² and 100 mm give -1 × 330 × 2e-06 =
// -0.00066.
TEST(AllSheets, NegativeInputsGiveNegativeMasses) {
  EXPECT_EQ(RunSheetWith(Sheet::Terrain, {{F::WorkedDays, "-250"}, {F::Headcount, "12"}}).Text(7), "-0,0079200000");
  EXPECT_EQ(RunSheetWith(Sheet::Storm, {{F::PavedArea, "-10000"}, {F::QuarterPrecipitation, "100"}}).Text(15),
            "-0,0006600000");
}

// One separator governs both directions: how the typed area is read and how the results are
// written.
TEST(AllSheets, SeparatorAppliesToInputsAndResults) {
  const SheetRun run =
      RunSheetWith(Sheet::Storm, {{F::PavedArea, "10000.0"}, {F::QuarterPrecipitation, "100"}}, DecimalSeparator('.'));
  EXPECT_EQ(run.Text(15), "0.0006600000");
  // This separator is two bytes long in UTF-8, so neither reading nor writing may assume a single
  // char. The literal is split before the 0 because a hex escape takes in every hex digit that
  // follows, and the digit would otherwise become part of \xAB.
  const SheetRun arabic = RunSheetWith(Sheet::Storm,
                                       {{F::PavedArea,
                                         "10000\xD9\xAB"
                                         "0"},
                                        {F::QuarterPrecipitation, "100"}},
                                       *DecimalSeparator::FromUtf8("\xD9\xAB"));
  EXPECT_EQ(arabic.Text(15),
            "0\xD9\xAB"
            "0006600000");
}

// ---------------------------------------------------- wide integer products
// Products and sums of two 32-bit inputs are formed in 64 bits: a wrapped
// product would put a wrong mass, even one of the wrong sign, into a report.

TEST(WideIntegers, PersonDaysDoNotWrapAround) {
  // The two largest 32-bit values give about 4.6117e18 person-days, and × 2.64e-06 that is
  // 1.217485108E13, which also shows that large results switch to an exponent with ten significant
  // digits. A product wrapped to 1 would show 0,0000026400.
  const SheetRun run = RunSheetWith(Sheet::Terrain, {{F::WorkedDays, "2147483647"}, {F::Headcount, "2147483647"}});
  // 4611686014132420609 person-days, not the 32-bit wrap-around 1.
  EXPECT_EQ(run.Text(7), "1,217485108E13");
  const SheetRun negative =
      RunSheetWith(Sheet::Terrain, {{F::WorkedDays, "-2147483648"}, {F::Headcount, "-2147483648"}});
  // (-2147483648)² is 2^62, the largest magnitude two 32-bit inputs can produce, and it still fits
  // in 64 signed bits. Wrapped to 32 bits it would be 0. The literal is exact in long double, so
  // the expected value rounds in the same places as the sheet's.
  EXPECT_TRUE(SameBits(negative.values.at(7), static_cast<double>(4611686018427387904.0L * 2.64e-06)));
}

TEST(WideIntegers, LorryMileageSumDoesNotWrapAround) {
  // Both mileages are at the 32-bit maximum, so even their sum leaves the range before any rate is
  // applied. The expectations multiply by the rate first and divide by 10000 after, an order that
  // can decide the last bit.
  const Inputs lorries = {{F::PetrolTruckMileage, "2147483647"}, {F::DieselTruckMileage, "2147483647"}};
  // 4294967294 km, not the 32-bit wrap-around -2.
  EXPECT_TRUE(
      SameBits(RunSheetWith(Sheet::Waste, lorries).values.at(18), static_cast<double>(4294967294.0L * 0.0027 / 10000)));
  // The combined sheet forms the same sum for its box 24, here with 0.0202 per 10000 km, so the
  // widening is checked on both sheets.
  EXPECT_TRUE(SameBits(RunSheetWith(Sheet::Combined, lorries).values.at(24),
                       static_cast<double>(4294967294.0L * 0.0202 / 10000)));
}

// ------------------------------------------------------------ failure tables

struct FailureCase {
  // A borrowed pointer: whatever it points to has to outlive the case and end in a NUL, because
  // the name generators build a std::string from it.
  const char* name;
  Sheet sheet;
  Inputs inputs;
  // Compared every time, so an empty list means that the sheet must stop before writing any box.
  std::vector<int> written;
  // Also selects the expected outcome: an empty message means that the run must succeed, and the
  // overflow message stands for a different error type from the others.
  std::string message;
};
ECO_PRINTS_AS_NAME(FailureCase)

class FirstFailure : public ::testing::TestWithParam<FailureCase> {};

// A sheet reads and writes row by row, so the boxes already written show where it stopped, and the
// quoted text shows which of several bad fields was read first.
TEST_P(FirstFailure, WritesTheBoxesBeforeItAndQuotesTheText) {
  const FailureCase& c = GetParam();
  const SheetRun run = RunSheetWith(c.sheet, c.inputs);
  EXPECT_EQ(run.boxes, c.written);
  EXPECT_EQ(run.message, c.message);
  if (c.message.empty()) {
    EXPECT_FALSE(run.error_type);
  } else {
    // The error type is derived from the message, so a case need not state it: the overflow text
    // goes with EOverflow and any other non-empty text with EConvertError. A third kind of error
    // would need its own branch here.
    EXPECT_EQ(run.error_type, c.message == "Floating point overflow" ? "EOverflow" : "EConvertError");
  }
}

// The text is quoted exactly as typed. An empty field therefore gives a message that starts with
// two adjacent quotes.
std::string NotInteger(const std::string& t) { return "'" + t + "' is not a valid integer value"; }
std::string NotReal(const std::string& t) { return "'" + t + "' is not a valid floating point value"; }

// Builds one case per input field of the air sheet, with that field bad and all others at their
// defaults, so the boxes written show where the field is first read.
std::vector<FailureCase> AirFailures() {
  std::vector<FailureCase> cases;
  // These counts are all read before the first box, so a bad one leaves nothing written. The text
  // 1,5 would be a valid real number, so its rejection shows that the fields are parsed as
  // integers.
  const Field integers[] = {F::WorkedDays, F::Cars,     F::DieselTrucks, F::PetrolTrucks,
                            F::Buses,      F::Tractors, F::Combines,     F::OtherMachines};
  for (Field f : integers) cases.push_back({"", Sheet::Air, {{f, "1,5"}}, {}, NotInteger("1,5")});
  // The number is the last box written before the field is read, with 0 for none. Enamel has 13:
  // boxes 1 to 13 come out, and the sheet stops while working on box 14. Moving a read in the air
  // sheet changes these numbers.
  const std::pair<Field, int> reals[] = {{F::NaturalGas, 0},         {F::FuelOil, 0},        {F::Coal, 0},
                                         {F::Firewood, 0},           {F::StoveFuel, 0},      {F::DieselFuel, 0},
                                         {F::ElectrodesAno3Ano6, 0}, {F::CalciumCarbide, 0}, {F::Propane, 0},
                                         {F::NitroPaint, 12},        {F::Solvent, 12},       {F::Enamel, 13},
                                         {F::OilPaint, 19},          {F::Concrete, 21},      {F::Sand, 21},
                                         {F::ElectrodesAno4, 21},    {F::SandGravel, 22},    {F::MetalMachines, 23},
                                         {F::MetalMachineHours, 23}, {F::WoodMachines, 24},  {F::WoodMachineHours, 24}};
  for (auto [f, last] : reals) {
    cases.push_back({"", Sheet::Air, {{f, "abc"}}, last == 0 ? std::vector<int>{} : Range(1, last), NotReal("abc")});
  }
  // Names each case after its only input. This works because no field appears twice in the two
  // lists; a repeated field would give two tests the same name.
  for (FailureCase& c : cases) c.name = FieldInfoOf(c.inputs[0].first).name.data();
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Air, FirstFailure, ::testing::ValuesIn(AirFailures()),
                         [](const auto& info) { return std::string(info.param.name); });

// Cases with several bad fields fix the reading order: the storm sheet reads precipitation before
// area. The overflow cases sit between row limits. An area of 3E317 fits extended precision and
// gives a runoff of 9.9E313; the rates 5.5e-08 and 7.1e-07 keep boxes 13 and 14 within a double,
// but 2e-06 makes 1.98E308 for box 15, above the maximum of about 1.798E308. With 1E318 box 14
// already exceeds it. 1E4000 × 1E4000 overflows even the extended product, before any rounding to
// double.
INSTANTIATE_TEST_SUITE_P(
    Others, FirstFailure,
    ::testing::Values(
        FailureCase{"TerrainWorkedDays", Sheet::Terrain, {{F::WorkedDays, "x"}}, {}, NotInteger("x")},
        FailureCase{"TerrainEmptyHeadcount", Sheet::Terrain, {{F::Headcount, ""}}, {}, NotInteger("")},
        FailureCase{"TerrainBothBadQuotesDays",
                    Sheet::Terrain,
                    {{F::WorkedDays, "a"}, {F::Headcount, "b"}},
                    {},
                    NotInteger("a")},
        FailureCase{
            "StormFractionalPrecipitation", Sheet::Storm, {{F::QuarterPrecipitation, "2,5"}}, {}, NotInteger("2,5")},
        FailureCase{"StormArea", Sheet::Storm, {{F::PavedArea, "1.5"}}, {}, NotReal("1.5")},
        FailureCase{"StormBothBadQuotesPrecipitation",
                    Sheet::Storm,
                    {{F::PavedArea, "a"}, {F::QuarterPrecipitation, "b"}},
                    {},
                    NotInteger("b")},
        FailureCase{"StormAllRowsOverflow",
                    Sheet::Storm,
                    {{F::PavedArea, "1E4000"}, {F::QuarterPrecipitation, "100"}},
                    {},
                    "Floating point overflow"},
        FailureCase{"StormThirdRowOverflows",
                    Sheet::Storm,
                    {{F::PavedArea, "3E317"}, {F::QuarterPrecipitation, "1"}},
                    {13, 14},
                    "Floating point overflow"},
        FailureCase{"StormSecondRowOverflows",
                    Sheet::Storm,
                    {{F::PavedArea, "1E318"}, {F::QuarterPrecipitation, "1"}},
                    {13},
                    "Floating point overflow"},
        FailureCase{"WasteWorkedDays", Sheet::Waste, {{F::WorkedDays, "1,5"}}, {}, NotInteger("1,5")},
        FailureCase{"WasteLamps", Sheet::Waste, {{F::FluorescentLamps, "x"}}, {}, NotInteger("x")},
        FailureCase{"WasteCarMileageReal", Sheet::Waste, {{F::CarMileage, "x"}}, {16}, NotReal("x")},
        FailureCase{"WastePetrolMileageReal", Sheet::Waste, {{F::PetrolTruckMileage, "x"}}, {16}, NotReal("x")},
        FailureCase{"WasteDieselMileageReal", Sheet::Waste, {{F::DieselTruckMileage, "x"}}, {16}, NotReal("x")},
        FailureCase{"WasteBusMileageFraction", Sheet::Waste, {{F::BusMileage, "2,5"}}, {16}, NotInteger("2,5")},
        FailureCase{"WastePetrolFraction", Sheet::Waste, {{F::PetrolTruckMileage, "2,5"}}, {16, 17}, NotInteger("2,5")},
        FailureCase{"WasteDieselExponent", Sheet::Waste, {{F::DieselTruckMileage, "1E3"}}, {16, 17}, NotInteger("1E3")},
        FailureCase{
            "WasteCarBeyond32Bits", Sheet::Waste, {{F::CarMileage, "3000000000"}}, {16, 17}, NotInteger("3000000000")},
        FailureCase{"WasteHeadcount", Sheet::Waste, {{F::Headcount, "x"}}, Range(16, 21), NotInteger("x")},
        FailureCase{"WasteWarehouse", Sheet::Waste, {{F::WarehouseArea, "2,5"}}, Range(16, 21), NotInteger("2,5")},
        FailureCase{"WasteFoodStore", Sheet::Waste, {{F::FoodStoreArea, "x"}}, Range(16, 24), NotInteger("x")},
        FailureCase{"WasteGoodsStore", Sheet::Waste, {{F::GoodsStoreArea, "x"}}, Range(16, 25), NotInteger("x")},
        FailureCase{"WasteRowTwoQuotesCarFirst",
                    Sheet::Waste,
                    {{F::PetrolTruckMileage, "p"}, {F::CarMileage, "c"}, {F::BusMileage, "b"}},
                    {16},
                    NotReal("c")},
        FailureCase{"WasteRowThreeQuotesPetrolFirst",
                    Sheet::Waste,
                    {{F::CarMileage, "1,5"}, {F::DieselTruckMileage, "2,5"}, {F::PetrolTruckMileage, "3,5"}},
                    {16, 17},
                    NotInteger("3,5")},
        FailureCase{
            "WasteLeadBatteriesOverflow", Sheet::Waste, {{F::CarMileage, "1E400"}}, {16}, "Floating point overflow"},
        FailureCase{"CombinedBuses", Sheet::Combined, {{F::Buses, "1,5"}}, {}, NotInteger("1,5")},
        FailureCase{"CombinedHeadcount", Sheet::Combined, {{F::Headcount, "x"}}, Range(1, 6), NotInteger("x")},
        FailureCase{"CombinedLamps", Sheet::Combined, {{F::FluorescentLamps, "x"}}, Range(1, 12), NotInteger("x")},
        FailureCase{"CombinedCarMileageFraction",
                    Sheet::Combined,
                    {{F::CarMileage, "1,5"}},
                    Concat(Range(1, 12), {16}),
                    NotInteger("1,5")},
        FailureCase{"CombinedFoodStore",
                    Sheet::Combined,
                    {{F::FoodStoreArea, "x"}},
                    Concat(Range(1, 12), Range(16, 24)),
                    NotInteger("x")},
        FailureCase{"CombinedGoodsStore",
                    Sheet::Combined,
                    {{F::GoodsStoreArea, "x"}},
                    Concat(Range(1, 12), Range(16, 25)),
                    NotInteger("x")},
        FailureCase{"CombinedQuotesInReadOrder",
                    Sheet::Combined,
                    {{F::GoodsStoreArea, "g"}, {F::BusMileage, "b"}, {F::PetrolTruckMileage, "p"}},
                    Concat(Range(1, 12), {16}),
                    NotInteger("p")},
        FailureCase{"AirFirstRowOverflows", Sheet::Air, {{F::NaturalGas, "1E400"}}, {}, "Floating point overflow"},
        FailureCase{"AirIntermediateOverflow",
                    Sheet::Air,
                    {{F::WoodMachines, "1E4000"}, {F::WoodMachineHours, "1E4000"}},
                    Range(1, 24),
                    "Floating point overflow"},
        FailureCase{"AirNegativeIntermediateOverflow",
                    Sheet::Air,
                    {{F::WoodMachines, "-1E4000"}, {F::WoodMachineHours, "1E4000"}},
                    Range(1, 24),
                    "Floating point overflow"},
        FailureCase{"AirHugeFuelOverflowsTheFirstRow",
                    Sheet::Air,
                    {{F::FuelOil, "1E4930"}, {F::StoveFuel, "1,1E4932"}},
                    {},
                    "Floating point overflow"},
        FailureCase{"AirQuotesNitroPaintBeforeSolvent",
                    Sheet::Air,
                    {{F::Solvent, "s"}, {F::NitroPaint, "n"}},
                    Range(1, 12),
                    NotReal("n")},
        FailureCase{
            "AirUnreadFieldIsIgnored", Sheet::Air, {{F::ElectrodeWire, "x"}, {F::CarMileage, "y"}}, Range(1, 26), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is where rounding to double leaves the finite range. 0x1.fffffffffffff8p1023 lies
// halfway between the largest double and 2^1024, and the tie goes to even, which is upwards and
// out of range. The first value is the closest extended number below that midpoint, so it still
// rounds down to the maximum.
TEST(Overflow, ResultRoundingBoundary) {
  EXPECT_EQ(calc::ToResult(FromLongDouble(0x1.fffffffffffff7fep1023L)), std::numeric_limits<double>::max());
  EXPECT_TRUE(calc::IsOverflow(calc::ToResult(FromLongDouble(0x1.fffffffffffff8p1023L))));
  EXPECT_TRUE(calc::IsOverflow(calc::ToResult(FromLongDouble(-0x1.fffffffffffff8p1023L))));
  // NaN is treated as an overflow too, so it is not passed on as an ordinary result.
  EXPECT_TRUE(calc::IsOverflow(calc::ToResult(FromLongDouble(std::numeric_limits<long double>::quiet_NaN()))));
  EXPECT_EQ(calc::ToResult(FromLongDouble(1e-400L)), 0.0);  // underflow passes silently
}

// The text 1E316 is too large for a double but not for extended precision, so it parses, and the
// failure comes from the result and not from the conversion, hence EOverflow.
TEST(Overflow, LeavesEarlierBoxesFromABadPressUnchangedInTheSink) {
  // A second press that stops early must not touch later boxes: the sink
  // sees only the boxes before the failure.
  const SheetRun run = RunSheetWith(Sheet::Air, {{F::OilPaint, "1E316"}});
  // Oil paint is first read for box 20, so the nineteen boxes before it are complete and nothing
  // after them reaches the sink.
  EXPECT_EQ(run.boxes, Range(1, 19));
  EXPECT_EQ(run.error_type, "EOverflow");
}

// A press keeps nothing from the one before: the same inputs write the same
// boxes, texts and doubles. (Its speed is measured by BM_Sheet/air in
// bench/engine_bench.cpp, not here.)
TEST(AirSheet, RepeatedPressesWriteTheSame) {
  // Mixes integer counts with real amounts, so that several kinds of row have non-zero results
  // that could carry over.
  const Inputs in = {{F::WorkedDays, "250"},        {F::Cars, "4"},        {F::NaturalGas, "12,5"}, {F::Solvent, "15"},
                     {F::WoodMachineHours, "1200"}, {F::WoodMachines, "3"}};
  const SheetRun first = RunSheetWith(Sheet::Air, in);
  ASSERT_FALSE(first.error_type) << first.message;
  EXPECT_EQ(first.boxes, Range(1, 26));
  const InitialData data = DataWith(in);
  // The same data object serves all three runs while each gets a fresh SheetRun, so a difference
  // has to come from something kept between the calls.
  for (int press = 0; press < 3; ++press) {
    SheetRun again;
    RecordingSink sink(again);
    RunSheet(Sheet::Air, data, DecimalSeparator(','), sink);
    EXPECT_EQ(again.boxes, first.boxes);
    EXPECT_EQ(again.texts, first.texts);
    // The texts show ten decimals, so equal texts do not prove equal doubles; the stored values
    // are compared by their bits as well.
    for (const auto& [box, value] : first.values) EXPECT_TRUE(SameBits(again.values.at(box), value)) << "Edit" << box;
  }
}

}  // namespace
}  // namespace eco
