// The writers by their general route alone, for the tests that hold the
// public writers to it. Internal to the engine.
//
// FormatResult and FormatReal expand common magnitudes by one 128-bit
// product and round the second time by a product with a reciprocal; the
// general route expands any magnitude exactly (with a big integer where 128
// bits do not hold it) and rounds the second time by plain division. Both must give the same text
// for every value:
//   FormatResultGeneral(0.000123456789012, ',') == FormatResult(0.000123456789012, ',')
#pragma once

#include <string>

#include "app/conversions.h"

namespace eco::detail {

std::string FormatResultGeneral(double value, DecimalSeparator separator);
std::string FormatRealGeneral(Extended value, DecimalSeparator separator);

}  // namespace eco::detail
