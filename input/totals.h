// The three automatic totals of the input sheet.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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

// A total's text for a box too narrow to show it whole, at most `most`
// characters (UTF-8 "…" counting as one), cut visibly so that it cannot be
// misread: the sign and the first digits, "…" where digits are left out,
// and the exponent whole. A text of at most `most` characters comes back
// as it is. Examples: ("1,23456789012346E18", 12) gives "1,234567…E18";
// ("-1234567890,12345", 15) gives "-1234567890,12…". Never shorter than the sign, one digit, "…" and the
// exponent, whatever `most` says.
std::string ShortenedTotal(std::string_view text, std::size_t most);

}  // namespace eco
