/*
 * Refills the total of a group of boxes from the texts of its members. One table ties each group
 * to its total and to its members in summing order, and both the lookup by member and the summing
 * go by it. Vehicles are summed as integers, mileage and area as reals with the given separator.
 */
#include "input/totals.h"

#include <algorithm>

#include <cmath>

namespace eco {
namespace {

constexpr Field kVehicleMembers[] = {
    Field::PetrolTrucks, Field::DieselTrucks, Field::Buses,         Field::Cars,
    Field::Tractors,     Field::Combines,     Field::OtherMachines,
};
constexpr Field kMileageMembers[] = {
    Field::PetrolTruckMileage, Field::DieselTruckMileage, Field::BusMileage,          Field::CarMileage,
    Field::TractorMileage,     Field::CombineMileage,     Field::OtherMachineMileage,
};
constexpr Field kAreaMembers[] = {
    Field::PavedArea,      Field::UnpavedArea,   Field::QuarterPrecipitation, Field::FoodStoreArea,
    Field::GoodsStoreArea, Field::WarehouseArea, Field::ParkingArea,          Field::FluorescentLamps,
};

// Indexed by the value of TotalGroup, so the rows must keep the order of the enum.
const TotalGroupInfo kGroups[] = {
    {TotalGroup::Vehicles, "vehicles", Field::VehicleTotal, kVehicleMembers},
    {TotalGroup::Mileage, "mileage", Field::MileageTotal, kMileageMembers},
    {TotalGroup::Area, "area", Field::TotalArea, kAreaMembers},
};

// The precipitation layer (mm) and the lamp count are members of the area
// group, so they are refilled and checked, but they are not areas.
constexpr bool AddsToArea(Field f) noexcept { return f != Field::QuarterPrecipitation && f != Field::FluorescentLamps; }

}  // namespace

const TotalGroupInfo& TotalGroupInfoOf(TotalGroup group) noexcept { return kGroups[static_cast<int>(group)]; }

std::optional<TotalGroup> GroupOfMember(Field member) noexcept {
  for (const TotalGroupInfo& g : kGroups) {
    for (Field f : g.members) {
      if (f == member) return g.group;
    }
  }
  return std::nullopt;
}

void RecomputeTotal(InitialData& data, TotalGroup group, DecimalSeparator separator, Field* failed) {
  const TotalGroupInfo& g = TotalGroupInfoOf(group);
  Field unused{};
  // Set before each conversion, so it names the right member when one throws. After a success it
  // holds the last member and means nothing.
  Field& current = failed ? *failed : unused;
  data.Set(g.total, "0");
  for (Field f : g.members) {
    if (data.Get(f).empty()) data.Set(f, "0");
  }
  if (group == TotalGroup::Vehicles) {
    // 64 bits: seven 32-bit counts cannot wrap around.
    std::int64_t sum = 0;
    for (Field f : g.members) {
      current = f;
      sum += ParseInteger(data.Get(f));
    }
    data.Set(g.total, FormatInteger(sum));
    return;
  }
  Extended sum = 0;
  bool first = true;
  for (Field f : g.members) {
    current = f;
    const Extended v = ParseReal(data.Get(f), separator);
    // Skipped only after the conversion, so a bad text in the precipitation or lamp box still
    // stops the total.
    if (group == TotalGroup::Area && !AddsToArea(f)) continue;
    sum = first ? v : sum + v;
    first = false;
    // The addition overflows before the next member is read.
    if (!IsFinite(sum)) throw EOverflow();
  }
  data.Set(g.total, FormatReal(sum, separator));
}

// Cuts digits from the end of the mantissa and keeps the exponent, so the magnitude stays
// readable. "1.23456789E+15" with `most` 10 has a 4-character exponent, leaving 10 - 4 - 1 = 5 for
// the mantissa: "1.234…E+15". The ellipsis counts as one character, though it takes more bytes.
std::string ShortenedTotal(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  const std::size_t e = text.find_first_of("Ee");
  const std::string_view exponent = e == std::string_view::npos ? std::string_view() : text.substr(e);
  const std::string_view mantissa = text.substr(0, text.size() - exponent.size());
  const std::size_t sign = !mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+') ? 1 : 0;
  const std::size_t room = most > exponent.size() + 1 ? most - exponent.size() - 1 : 0;
  // The sign and one character after it stay even when there is no room, so the result can then be
  // longer than `most`.
  const std::size_t kept = std::min(mantissa.size(), std::max(room, sign + 1));
  if (kept == mantissa.size()) return std::string(text);
  return std::string(mantissa.substr(0, kept)) + "\u2026" + std::string(exponent);
}

}  // namespace eco
