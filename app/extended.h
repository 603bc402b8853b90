// The extended real every calculation computes in: the x87 80-bit format,
// from the hardware where the machine has it, else in software with the
// same bits (app/soft_extended.h). Chosen at build time; the CMake option
// ECOCALC_PORTABLE_REAL forces the software type on x86 too.
#pragma once

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/soft_extended.h"

#if !defined(ECOCALC_PORTABLE_REAL) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define ECOCALC_HARDWARE_EXTENDED 1
#endif

namespace eco {

#ifdef ECOCALC_HARDWARE_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// Decimal exponents of the extended range: normal values from about
// 3.36E-4932 to 1.19E4932.
inline constexpr int kExtendedMinExponent10 = -4931;
inline constexpr int kExtendedMaxExponent10 = 4932;

// The 80 bits of a value: the mantissa with its integer bit, then the sign
// and the 15-bit biased exponent.
struct ExtendedBits {
  std::uint64_t mantissa;
  std::uint16_t sign_exponent;
};

inline ExtendedBits BitsOf(SoftExtended v) noexcept { return {v.Mantissa(), v.SignExponent()}; }
inline bool IsFinite(SoftExtended v) noexcept { return v.IsFinite(); }
inline bool IsNan(SoftExtended v) noexcept { return v.IsNan(); }
inline SoftExtended Abs(SoftExtended v) noexcept { return v.Negative() ? -v : v; }

#ifdef ECOCALC_HARDWARE_EXTENDED
inline ExtendedBits BitsOf(long double v) noexcept {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v, sizeof raw);
  ExtendedBits b;
  std::memcpy(&b.mantissa, raw, 8);
  std::memcpy(&b.sign_exponent, raw + 8, 2);
  return b;
}
inline bool IsFinite(long double v) noexcept { return (BitsOf(v).sign_exponent & 0x7FFF) != 0x7FFF; }
inline bool IsNan(long double v) noexcept { return v != v; }
inline long double Abs(long double v) noexcept { return v < 0 ? -v : v; }
#endif

// The host's long double, which holds every extended value exactly, and
// back, rounding to nearest where the host's format is wider. For tests and
// tools that compute their expectations in the host's long double; on x87
// hardware both are the identity.
long double ToLongDouble(SoftExtended v) noexcept;
SoftExtended SoftFromLongDouble(long double v) noexcept;
#ifdef ECOCALC_HARDWARE_EXTENDED
inline long double ToLongDouble(long double v) noexcept { return v; }
inline Extended FromLongDouble(long double v) noexcept { return v; }
#else
inline Extended FromLongDouble(long double v) noexcept { return SoftFromLongDouble(v); }
#endif

// digits × 10^exponent10 correctly rounded to the extended format, in
// software; infinite beyond the range, zero or subnormal below it. `digits`
// are decimal digits, any number of them. Where the hardware has the
// format, the C library does the same and this is its test's oracle.
//   SoftDecimalToExtended("25", -3)   == 0.025 (the nearest extended value)
//   SoftDecimalToExtended("1", 4933)  is infinite
SoftExtended SoftDecimalToExtended(std::string_view digits, long long exponent10);

// The shortest scientific text that reads back as the same value, as
// std::to_chars(first, last, v, std::chars_format::scientific) writes for
// the hardware type: "3.3e+00" for the value nearest to 3.3.
std::to_chars_result ToCharsShortest(char* first, char* last, SoftExtended v);
// The same for a double, where the standard library has no floating-point
// std::to_chars (WebAssembly's).
std::to_chars_result ToCharsShortest(char* first, char* last, double v);

}  // namespace eco
