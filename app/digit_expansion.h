// The exact decimal digits of a binary value, which FormatResult and
// FormatReal start from: the magnitude scaled to an 18-digit
// whole number, rounded to nearest with ties to even from the exact binary
// value. Internal to the engine.
//   1500          -> digits 150000000000000000, exp10 4    (0.15E4)
//   0.1 (double)  -> digits 100000000000000006, exp10 0    (0.1000000000000000055…)
//   0.05L         -> digits 500000000000000000, exp10 -1
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "app/extended.h"
#include "app/powers.h"

namespace eco::detail {

inline constexpr int kExpansionDigits = 18;
// Room for the ASCII digits: the writers copy 16 bytes at a time from any
// of the first 16 places.
inline constexpr int kDigitRoom = 32;

// 10^0 … 10^19, all that 64 bits hold.
inline constexpr auto kPow10 = Powers<std::uint64_t, 20>(10);

// A binary value as a whole mantissa times a power of two.
struct Decoded {
  std::uint64_t mantissa;  // 0 for zero
  int exponent;  // value = mantissa * 2^exponent
  bool negative;
  bool special;  // infinity or NaN
};

// floor(log2 of mantissa * 2^exponent), for a mantissa other than 0.
constexpr int FloorLog2(std::uint64_t mantissa, int exponent) noexcept {
  return exponent + 63 - std::countl_zero(mantissa);
}

// An x87 extended value: 64-bit mantissa with its integer bit, 15-bit
// exponent. Magnitudes below the smallest normal one decode as zero: they
// are written as zero.
inline Decoded Decode(Extended v) noexcept {
  constexpr int kBias = 16383;
  constexpr int kFractionBits = 63;  // the mantissa's bits after its integer bit
  constexpr int kSpecial = 0x7FFF;  // the biased exponent of infinities and NaNs
  constexpr int kSmallestNormalLog2 = 1 - kBias;
  const ExtendedBits bits = BitsOf(v);
  const std::uint64_t mantissa = bits.mantissa;
  const std::uint16_t sign_exp = bits.sign_exponent;
  const int biased = sign_exp & kSpecial;
  Decoded d{mantissa, 0, (sign_exp & 0x8000) != 0, biased == kSpecial};
  if (d.special) return d;
  d.exponent = (biased == 0 ? 1 : biased) - kBias - kFractionBits;
  if (mantissa == 0 || FloorLog2(mantissa, d.exponent) < kSmallestNormalLog2) d.mantissa = 0;
  return d;
}

// An IEEE double: 52 fraction bits, 11-bit exponent, subnormals kept.
inline Decoded DecodeDouble(double v) noexcept {
  constexpr int kBias = 1023;
  constexpr int kFractionBits = 52;
  constexpr int kSpecial = 0x7FF;  // the biased exponent of infinities and NaNs
  const auto bits = BitCast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> kFractionBits) & kSpecial);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  Decoded d{fraction, 0, (bits >> 63) != 0, biased == kSpecial};
  if (d.special) return d;
  if (biased != 0) d.mantissa |= std::uint64_t{1} << kFractionBits;
  d.exponent = (biased == 0 ? 1 : biased) - kBias - kFractionBits;
  return d;
}

// |v| = 0.d1 d2 … × 10^exp10, d1 not zero; zero has no digits.
struct Expansion {
  std::uint64_t value = 0;  // the digits as a whole number, `count` of them
  char digits[kDigitRoom];  // the same as ASCII, filled in by the writer, then '0' to the end
  int count = 0;  // 0 for zero
  int exp10 = 0;
  bool negative = false;
};

// The 18-digit expansion of a decoded finite value (count 18), or zero
// (count 0) for a zero mantissa; the sign is kept either way. Any magnitude.
void ExpandExact(const Decoded& d, Expansion& out);

// The same expansion of a non-zero finite value by one 128-bit product and
// a shift, where they suffice: the scale 18 - exp10 from 0 to 55 with
// mantissa * 5^scale below 2^128, and no left shift beyond 64 bits. That is
// doubles from about 1E-14 (all that a result text does not show as zero)
// and extended values from about 1E-9, up to 1E18 for both. False, with
// `out` unspecified, outside those limits: ExpandExact then.
bool ExpandFast(const Decoded& d, Expansion& out) noexcept;

}  // namespace eco::detail
