// ParseReal by its general route alone, for the tests and benchmarks that
// hold the public reader to it. Internal to the engine.
//
// ParseReal reads short texts (a sign, digits, the separator, digits, 19
// digits at most) by its own loop; every other text, and every refusal,
// goes the general route. Both give the same value for every short text:
//   ParseRealGeneral("12,5", ',') == ParseReal("12,5", ',') == 12.5L
#pragma once

#include <string_view>

#include "app/conversions.h"

namespace eco::detail {

Extended ParseRealGeneral(std::string_view text, DecimalSeparator separator);

}  // namespace eco::detail
