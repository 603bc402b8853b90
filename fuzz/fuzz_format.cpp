// FormatResult and FormatReal on arbitrary bit patterns: never a crash, and
// every finite text reads back within half a unit of its last digit;
// WriteResult writes what FormatResult returns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

const eco::DecimalSeparator kSeparators[] = {eco::DecimalSeparator(','), eco::DecimalSeparator('.'),
                                             *eco::DecimalSeparator::FromUtf8("\xD9\xAB")};

// |back - v| within half the last shown digit's unit, 10^(max(E, floor) - digits).
void CheckReadsBack(long double v, const std::string& text, eco::DecimalSeparator sep, int digits,
                    bool fixed_decimals) {
  const long double back = eco::ParseReal(text, sep);
  const int e = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
  const int exponent = fixed_decimals ? std::max(e, 0) - digits : e - digits;
  const long double unit = std::pow(10.0L, exponent);
  FUZZ_CHECK(std::fabs(back - v) <= unit / 2 + std::fabs(v) * 1e-17L);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  const eco::DecimalSeparator sep = kSeparators[data[0] % 3];
  double d;
  std::memcpy(&d, data + 1, sizeof d);
  const std::string result = eco::FormatResult(d, sep);
  FUZZ_CHECK(!result.empty());
  if (std::isfinite(d) && d != 0) CheckReadsBack(d, result, sep, 10, true);
  // The same text written in place.
  char room[eco::kResultTextRoom];
  FUZZ_CHECK(std::string_view(room, eco::WriteResult(d, sep, room)) == result);

  long double x = 0;
  std::memcpy(&x, data + 1, 10);
  const std::string general = eco::FormatReal(x, sep);
  FUZZ_CHECK(!general.empty());
  if (std::isnormal(x) && std::fabs(x) >= 0x1p-16382L) CheckReadsBack(x, general, sep, 15, false);
  return 0;
}
