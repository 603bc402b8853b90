// The three automatic totals of the input sheet.
#pragma once

#include <span>

#include "app/conversions.h"
#include "input/initial_data.h"

namespace eco {

enum class TotalGroup { Vehicles, Mileage, Area };

struct TotalGroupInfo {
  TotalGroup group;
  std::string_view name;  // "vehicles", "mileage", "area"
  Field total;
  std::span<const Field> members;  // summing order, hidden members included
};

const TotalGroupInfo& TotalGroupInfoOf(TotalGroup group) noexcept;
// The group a box belongs to as a member, if any.
std::optional<TotalGroup> GroupOfMember(Field member) noexcept;

// Brings the group into order after the focus left one of its members:
// the total becomes "0", every empty member "0", then all members are
// converted in summing order and the sum is written into the total.
// On a refused text or an overflow it throws, leaving those first effects;
// `*failed`, when given, then names the member whose text was refused or
// whose addition overflowed. Example: vehicles with Tractors "1,5" throw
// EConvertError("'1,5' is not a valid integer value"), *failed = Tractors.
void RecomputeTotal(InitialData& data, TotalGroup group, DecimalSeparator separator, Field* failed = nullptr);

}  // namespace eco
