/*
 * Checks how a group's total box is recomputed from the texts of its member boxes, and what
 * remains in the boxes when that fails. The tests of RecomputeTotal build an InitialData through
 * DataWith, run it under a comma separator and read the texts back with Get. The parameterized
 * table covers sums, refills and refusals; the separate tests cover the reported field, the
 * isolation of one group from another and the order of writes a listener sees. The last two tests
 * need no recomputation: they pin the group membership and the field table that the lookups rest
 * on.
 */
#include "input/totals.h"

#include <gtest/gtest.h>

#include "tests/engine/sheet_runner.h"
#include "tests/engine/test_support.h"

namespace eco {
namespace {

using F = Field;

// The after list is a selection, not a full record: a member left out of it is not checked, and a
// case without the list checks only the message and the total. The name also becomes part of the
// gtest test name, so it must be unique in the table and made of letters, digits or underscores.
struct TotalCase {
  const char* name;
  TotalGroup group;
  Inputs inputs;
  std::string total;  // the total's text afterwards
  std::string message;  // "" when it completes
  Inputs after = {};  // member texts afterwards
};
// Has to stand in the same namespace as TotalCase, because gtest finds PrintTo by
// argument-dependent lookup.
ECO_PRINTS_AS_NAME(TotalCase)

class Totals : public ::testing::TestWithParam<TotalCase> {};

// One body serves completed and refused cases: message stays empty unless an EngineError is
// caught, so a single comparison catches both a missing error and an unexpected one. The total and
// the members are examined after a failure too, since empty members must have been refilled even
// when a later conversion is refused.
TEST_P(Totals, RecomputeTotal) {
  const TotalCase& c = GetParam();
  InitialData data = DataWith(c.inputs);
  std::string message;
  try {
    // The comma decides which texts are numbers here: "0,1" is read, while "1.5" is refused even
    // for the lamps, which add nothing to the area.
    RecomputeTotal(data, c.group, DecimalSeparator(','));
  } catch (const EngineError& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, c.message);
  // Refused cases expect "0" here, not a partial sum of the members read before the failure.
  EXPECT_EQ(data.Get(TotalGroupInfoOf(c.group).total), c.total);
  for (const auto& [field, text] : c.after) EXPECT_EQ(data.Get(field), text) << FieldInfoOf(field).name;
}

// Some expected values, worked out: seven times 2147483647 is 15032385529, beyond 32 bits; "$10"
// is hexadecimal 16, and 16 - 3 gives 13; 12345678901234567 is shown with 15 significant digits.
// Two mileages of 1E4932 make 2E4932, above the extended maximum of about 1,19E4932. With 1,1E4932
// twice and then its negative twice the full sum would be zero, yet the second addition already
// overflows, so the check follows the additions one by one. The same size in precipitation and
// lamps passes, because they are converted but not added.
INSTANTIATE_TEST_SUITE_P(
    Table, Totals,
    ::testing::Values(
        TotalCase{"VehiclesOneToSeven",
                  TotalGroup::Vehicles,
                  {{F::PetrolTrucks, "1"},
                   {F::DieselTrucks, "2"},
                   {F::Buses, "3"},
                   {F::Cars, "4"},
                   {F::Tractors, "5"},
                   {F::Combines, "6"},
                   {F::OtherMachines, "7"}},
                  "28",
                  ""},
        TotalCase{"VehiclesSumBeyond32Bits",
                  TotalGroup::Vehicles,
                  {{F::PetrolTrucks, "2147483647"},
                   {F::DieselTrucks, "2147483647"},
                   {F::Buses, "2147483647"},
                   {F::Cars, "2147483647"},
                   {F::Tractors, "2147483647"},
                   {F::Combines, "2147483647"},
                   {F::OtherMachines, "2147483647"}},
                  "15032385529",
                  ""},
        TotalCase{"VehiclesHexAndNegative", TotalGroup::Vehicles, {{F::Cars, "$10"}, {F::Buses, "-3"}}, "13", ""},
        TotalCase{"EmptyMembersRefilled",
                  TotalGroup::Vehicles,
                  {{F::Cars, ""}, {F::Buses, ""}, {F::Tractors, "2"}},
                  "2",
                  "",
                  {{F::Cars, "0"}, {F::Buses, "0"}}},
        TotalCase{"FractionalCountRefused",
                  TotalGroup::Vehicles,
                  {{F::Buses, "1,5"}, {F::Combines, ""}},
                  "0",
                  "'1,5' is not a valid integer value",
                  {{F::Buses, "1,5"}, {F::Combines, "0"}}},
        TotalCase{"BlanksAreNotEmpty",
                  TotalGroup::Vehicles,
                  {{F::Cars, "  "}},
                  "0",
                  "'  ' is not a valid integer value",
                  {{F::Cars, "  "}}},
        TotalCase{"AllMembersRefilledBeforeAnyConversion",
                  TotalGroup::Vehicles,
                  {{F::PetrolTrucks, "bad"}, {F::OtherMachines, ""}},
                  "0",
                  "'bad' is not a valid integer value",
                  {{F::OtherMachines, "0"}}},
        TotalCase{"MileageSingle", TotalGroup::Mileage, {{F::CarMileage, "1500"}}, "1500", ""},
        TotalCase{"MileageFractionsInExtended",
                  TotalGroup::Mileage,
                  {{F::PetrolTruckMileage, "0,1"}, {F::DieselTruckMileage, "0,2"}},
                  "0,3",
                  ""},
        TotalCase{"MileageSeventeenDigits",
                  TotalGroup::Mileage,
                  {{F::BusMileage, "12345678901234567"}},
                  "1,23456789012346E16",
                  ""},
        TotalCase{"MileageOverflow",
                  TotalGroup::Mileage,
                  {{F::PetrolTruckMileage, "1E4932"}, {F::DieselTruckMileage, "1E4932"}},
                  "0",
                  "Floating point overflow"},
        TotalCase{"MileageOverflowThenNegative",
                  TotalGroup::Mileage,
                  {{F::PetrolTruckMileage, "1,1E4932"},
                   {F::DieselTruckMileage, "1,1E4932"},
                   {F::BusMileage, "-1,1E4932"},
                   {F::CarMileage, "-1,1E4932"}},
                  "0",
                  "Floating point overflow"},
        TotalCase{"OverflowStopsBeforeTheNextMember",
                  TotalGroup::Mileage,
                  {{F::PetrolTruckMileage, "1E4932"}, {F::DieselTruckMileage, "1E4932"}, {F::BusMileage, "x"}},
                  "0",
                  "Floating point overflow"},
        TotalCase{"AreaOverflowBeforeBadPrecipitation",
                  TotalGroup::Area,
                  {{F::PavedArea, "1E4932"}, {F::UnpavedArea, "1E4932"}, {F::QuarterPrecipitation, "q"}},
                  "0",
                  "Floating point overflow"},
        TotalCase{"AreaAddsOnlySquareMetres",
                  TotalGroup::Area,
                  {{F::PavedArea, "100"}, {F::QuarterPrecipitation, "50"}, {F::FluorescentLamps, "10"}},
                  "100",
                  ""},
        TotalCase{
            "AreaAllSquareMetreMembers",
            TotalGroup::Area,
            {{F::PavedArea, "100,5"}, {F::FoodStoreArea, "20"}, {F::GoodsStoreArea, "30"}, {F::WarehouseArea, "40"}},
            "190,5",
            ""},
        TotalCase{"AreaStillChecksPrecipitation",
                  TotalGroup::Area,
                  {{F::PavedArea, "100"}, {F::QuarterPrecipitation, "много"}},
                  "0",
                  "'много' is not a valid floating point value"},
        TotalCase{"AreaStillChecksLamps",
                  TotalGroup::Area,
                  {{F::FluorescentLamps, "1.5"}},
                  "0",
                  "'1.5' is not a valid floating point value"},
        TotalCase{"AreaFractionalPrecipitationAccepted",
                  TotalGroup::Area,
                  {{F::PavedArea, "7"}, {F::QuarterPrecipitation, "2,5"}},
                  "7",
                  ""},
        TotalCase{"AreaRefillsAllEightMembers",
                  TotalGroup::Area,
                  {{F::PavedArea, ""}, {F::QuarterPrecipitation, ""}, {F::FluorescentLamps, ""}},
                  "0",
                  "",
                  {{F::PavedArea, "0"}, {F::QuarterPrecipitation, "0"}, {F::FluorescentLamps, "0"}}},
        TotalCase{"AreaHugePrecipitationDoesNotOverflow",
                  TotalGroup::Area,
                  {{F::QuarterPrecipitation, "1,1E4932"}, {F::FluorescentLamps, "1,1E4932"}},
                  "0",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The reported field is the first one to fail in member order: Combines with "1,5" is named
// although OtherMachines holds "x" as well. An overflow is charged to the member whose addition
// caused it, so WarehouseArea is named and not PavedArea, which converted and fitted on its own.
TEST(Totals, NamesTheMemberThatFailed) {
  const struct {
    TotalGroup group;
    Inputs inputs;
    Field failed;
  } cases[] = {
      {TotalGroup::Vehicles, {{F::Cars, "2"}, {F::Combines, "1,5"}, {F::OtherMachines, "x"}}, F::Combines},
      {TotalGroup::Mileage, {{F::PetrolTruckMileage, "abc"}}, F::PetrolTruckMileage},
      {TotalGroup::Area, {{F::PavedArea, "1E4932"}, {F::WarehouseArea, "1E4932"}}, F::WarehouseArea},
  };
  for (const auto& c : cases) {
    InitialData data = DataWith(c.inputs);
    // WorkedDays belongs to no group, so it cannot equal an expected answer if RecomputeTotal
    // leaves the variable untouched.
    Field failed = F::WorkedDays;
    EXPECT_THROW(RecomputeTotal(data, c.group, DecimalSeparator(','), &failed), EngineError);
    EXPECT_EQ(failed, c.failed) << FieldInfoOf(c.failed).name;
  }
}

// The mileage total is set to a text that no sum could produce; recomputing mileage by mistake
// would replace it with "1500".
TEST(Totals, OnlyTheGroupLeftIsRecomputed) {
  InitialData data = DataWith({{F::Cars, "2"}, {F::CarMileage, "1500"}, {F::MileageTotal, "stale"}});
  RecomputeTotal(data, TotalGroup::Vehicles, DecimalSeparator(','));
  EXPECT_EQ(data.Get(F::VehicleTotal), "2");
  EXPECT_EQ(data.Get(F::MileageTotal), "stale");
}

// Fixes the sequence a listener may rely on: the total is zeroed first, then empty members are
// refilled, then the sum is written. Writes are reported even when the text stays the same, so the
// total appears twice with "0".
TEST(Totals, ListenerSeesEveryWriteInOrder) {
  // Declared before data, so it is destroyed after it and the listener pointer held there does not
  // outlive its target.
  struct Log final : FieldListener {
    std::vector<std::pair<Field, std::string>> writes;
    void FieldChanged(Field f, const std::string& text) override { writes.emplace_back(f, text); }
  } log;
  InitialData data = DataWith({{F::Buses, ""}});
  // Attached only after DataWith has filled the boxes, which keeps the setup writes out of the
  // log.
  data.SetListener(&log);
  RecomputeTotal(data, TotalGroup::Vehicles, DecimalSeparator(','));
  const std::vector<std::pair<Field, std::string>> expected = {
      {F::VehicleTotal, "0"}, {F::Buses, "0"}, {F::VehicleTotal, "0"}};
  EXPECT_EQ(log.writes, expected);
}

// Membership is wider than the sum: FluorescentLamps belongs to Area though its value is not
// added. A total is not a member of its own group, and a field outside the groups yields nullopt.
TEST(Totals, MembersAndGroups) {
  EXPECT_EQ(GroupOfMember(F::PavedArea), TotalGroup::Area);
  EXPECT_EQ(GroupOfMember(F::UnpavedArea), TotalGroup::Area);
  EXPECT_EQ(GroupOfMember(F::FluorescentLamps), TotalGroup::Area);
  EXPECT_EQ(GroupOfMember(F::BusMileage), TotalGroup::Mileage);
  EXPECT_EQ(GroupOfMember(F::OtherMachines), TotalGroup::Vehicles);
  EXPECT_EQ(GroupOfMember(F::WorkedDays), std::nullopt);
  EXPECT_EQ(GroupOfMember(F::VehicleTotal), std::nullopt);
}

TEST(InitialData, SixtyTwoFieldsWithTheirBoxesAndDefaults) {
  const InitialData data;
  for (int box = 1; box <= kFieldCount; ++box) {
    // Boxes count from 1 and the table from 0, so the row order of kFields is itself part of the
    // contract.
    const FieldInfo& f = kFields[static_cast<std::size_t>(box - 1)];
    EXPECT_EQ(BoxNumber(f.field), box);
    EXPECT_EQ(f.box, "Edit" + std::to_string(box));
    EXPECT_EQ(FindField(f.name), f.field);
    EXPECT_EQ(FindField(f.box), f.field);
    // BatteryType is the one field that does not start as "0".
    EXPECT_EQ(data.Get(f.field), f.field == F::BatteryType ? "" : "0") << f.name;
  }
  // The loop only proves that the table agrees with itself; these two lines tie fields to fixed
  // box numbers, so moving a field together with its row still fails.
  EXPECT_EQ(FieldInfoOf(F::WorkedDays).box, "Edit13");
  EXPECT_EQ(FieldInfoOf(F::NitroPaint).box, "Edit60");
  // The lookup yields nullopt for a box number beyond the table and for a name in the wrong case,
  // rather than settling for a near match.
  EXPECT_EQ(FindField("Edit63"), std::nullopt);
  EXPECT_EQ(FindField("workeddays"), std::nullopt);
  EXPECT_EQ(FindField(""), std::nullopt);
}

}  // namespace
}  // namespace eco
