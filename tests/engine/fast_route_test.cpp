// The fast routes of the writers and of ParseReal against their general
// routes, on values and texts placed where a fast route could go wrong:
// the ties of the 18th digit, the half of the last digit a text shows, the
// carries into a new first digit, powers of ten, the switch to the exponent
// form, the limits of the 128-bit product, subnormals, and every separator
// length. Built twice: a quick round here, ECOCALC_FAST_ROUTE_SCALE times
// as many cases in the long one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <locale.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/conversions.h"
#include "app/digit_expansion.h"
#include "app/number_formatting.h"
#include "app/number_parsing.h"

#ifndef ECOCALC_FAST_ROUTE_SCALE
#define ECOCALC_FAST_ROUTE_SCALE 1
#endif

namespace eco {
namespace {

constexpr int kScale = ECOCALC_FAST_ROUTE_SCALE;

// One to four bytes: ',', '.', U+066B, U+2396, U+1D11E.
const std::vector<DecimalSeparator>& Separators() {
  static const std::vector<DecimalSeparator> s = {
      DecimalSeparator(','), DecimalSeparator('.'), *DecimalSeparator::FromUtf8("\xD9\xAB"),
      *DecimalSeparator::FromUtf8("\xE2\x8E\x96"), *DecimalSeparator::FromUtf8("\xF0\x9D\x84\x9E")};
  return s;
}

std::string Hex(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La", v);
  return buf;
}

// Counts the values whose expansion the fast route took, so that a test
// that never reaches it fails instead of passing idly.
struct Checker {
  long values = 0;
  long fast = 0;

  void Expansions(long double v, bool extended) {
    const detail::Decoded d =
        extended ? detail::Decode(FromLongDouble(v)) : detail::DecodeDouble(static_cast<double>(v));
    if (d.special || d.mantissa == 0) return;
    detail::Expansion fast_x;
    detail::Expansion exact;
    detail::ExpandExact(d, exact);
    if (!detail::ExpandFast(d, fast_x)) return;
    ++fast;
    ASSERT_EQ(fast_x.value, exact.value) << Hex(v);
    ASSERT_EQ(fast_x.exp10, exact.exp10) << Hex(v);
    ASSERT_EQ(fast_x.count, exact.count) << Hex(v);
    ASSERT_EQ(fast_x.negative, exact.negative) << Hex(v);
  }

  void Result(double v, DecimalSeparator sep) {
    ++values;
    ASSERT_EQ(FormatResult(v, sep), detail::FormatResultGeneral(v, sep)) << Hex(v);
    ASSERT_EQ(FormatResult(-v, sep), detail::FormatResultGeneral(-v, sep)) << Hex(-v);
    Expansions(v, false);
  }

  void Real(long double v, DecimalSeparator sep) {
    ++values;
    const Extended x = FromLongDouble(v);
    ASSERT_EQ(FormatReal(x, sep), detail::FormatRealGeneral(x, sep)) << Hex(v);
    ASSERT_EQ(FormatReal(-x, sep), detail::FormatRealGeneral(-x, sep)) << Hex(-v);
    Expansions(v, true);
  }

  // v and its neighbours, `ulps` either way, through both writers.
  void Around(long double v, int ulps, std::size_t i) {
    const DecimalSeparator sep = Separators()[i % Separators().size()];
    const double d = static_cast<double>(v);
    double lo = d, hi = d;
    long double llo = v, lhi = v;
    Result(d, sep);
    Real(v, sep);
    for (int k = 0; k < ulps; ++k) {
      lo = std::nextafter(lo, 0.0);
      hi = std::nextafter(hi, INFINITY);
      llo = std::nextafterl(llo, 0.0L);
      lhi = std::nextafterl(lhi, INFINITY);
      Result(lo, sep);
      Result(hi, sep);
      Real(llo, sep);
      Real(lhi, sep);
    }
  }
};

class FastRoute : public ::testing::Test {
 protected:
  std::mt19937_64 rng{20261222};
  Checker check;

  void TearDown() override {
    if (!HasFatalFailure()) {
      EXPECT_GT(check.fast, 0) << "the fast route was never taken";
    }
  }

  std::uint64_t Below(std::uint64_t n) { return rng() % n; }
};

// X = v * 10^s exactly k + 1/2 with k of 18 digits: v = j * 2^(-s-1) for
// odd j with j * 5^s / 2 in [10^17, 10^18). Doubles need j below 2^53.
TEST_F(FastRoute, TiesOfTheEighteenthDigit) {
  std::size_t i = 0;
  for (int s = 0; s <= 27; ++s) {
    const long double pow5 = std::pow(5.0L, s);
    const auto lowest = static_cast<std::uint64_t>(std::ceil(2e17L / pow5));
    const auto highest = static_cast<std::uint64_t>(std::floor(2e18L / pow5));
    if (lowest >= highest) continue;
    for (int k = 0; k < 40 * kScale; ++k) {
      std::uint64_t j = lowest + Below(highest - lowest);
      j |= 1;
      if (j >= highest) continue;
      const long double v = std::ldexp(static_cast<long double>(j), -s - 1);
      check.Around(v, 2, i++);
      if (HasFatalFailure()) return;
      if (j < (std::uint64_t{1} << 53)) {
        check.Result(static_cast<double>(v), Separators()[i % 5]);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Halfway between two texts: (K + 1/2) units of the last digit shown, for
// every decimal exponent the fast route covers, K random or all nines (the
// carry into a new first digit).
TEST_F(FastRoute, HalfOfTheLastDigitShown) {
  std::size_t i = 0;
  char text[64];
  for (int exp10 = -13; exp10 <= 19; ++exp10) {
    for (const int precision : {10, 15}) {
      const int n = precision == 10 ? std::min(10, exp10 + 10) : precision;
      if (n <= 0) continue;
      for (int k = 0; k < 60 * kScale; ++k) {
        const std::uint64_t top = detail::kPow10[static_cast<std::size_t>(n)];
        const std::uint64_t bottom = n == 1 ? 1 : detail::kPow10[static_cast<std::size_t>(n - 1)];
        const std::uint64_t kept = k == 0 ? top - 1 : bottom + Below(top - bottom);
        // The digits K, then 5, times 10^(exp10 - n - 1).
        std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(kept), exp10 - n - 1);
        check.Around(std::strtold(text, nullptr), 3, i);
        check.Result(std::strtod(text, nullptr), Separators()[i++ % 5]);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(FastRoute, PowersOfTenAndTheSwitchToTheExponentForm) {
  std::size_t i = 0;
  for (int k = -45; k <= 40; ++k) {
    check.Around(std::pow(10.0L, k), 4 * kScale, i);
    check.Result(std::pow(10.0, k), Separators()[i++ % 5]);
    if (HasFatalFailure()) return;
  }
  for (const long double v :
       {9999999999.5L, 9999999999.49999L, 9999999999.4L, 1e10L, 999999999.95L, 999999999999999.5L, 999999999999999.4L,
        1e15L, 0.00099999999999999995L, 0.0001L, 0.00001L, 0.99999999995L, 0.999999999949L, 5e-11L, 4.9999e-11L}) {
    check.Around(v, 8 * kScale, i++);
    if (HasFatalFailure()) return;
  }
}

// Where the product no longer fits, the shift turns to the left, or a
// result text stops showing anything; and a sweep of every binade between.
TEST_F(FastRoute, LimitsOfTheProductAndEveryBinade) {
  std::size_t i = 0;
  for (int e = -70; e <= 66; ++e) {
    for (const std::uint64_t m : {std::uint64_t{1}, ~std::uint64_t{0}, std::uint64_t{1} << 63 | 1}) {
      check.Around(std::ldexp(static_cast<long double>(m), e - 63), 3, i++);
      if (HasFatalFailure()) return;
    }
    for (int k = 0; k < 30 * kScale; ++k) {
      const std::uint64_t m = rng() | std::uint64_t{1} << 63;
      const long double v = std::ldexp(static_cast<long double>(m), e - 63);
      const DecimalSeparator sep = Separators()[i++ % 5];
      check.Real(v, sep);
      check.Result(static_cast<double>(v), sep);
      if (HasFatalFailure()) return;
    }
  }
  for (const long double v :
       {0x1p-41L, 1e-9L, 1e-10L, 1e-14L, 1e-15L, 1e17L, 1e18L, 1e19L, 0x1p50L, 0x1p53L, 0x1p60L, 0x1p64L}) {
    check.Around(v, 16 * kScale, i++);
    if (HasFatalFailure()) return;
  }
}

TEST_F(FastRoute, SubnormalsAndTheSmallestNormals) {
  std::size_t i = 0;
  for (const long double v :
       {std::numeric_limits<long double>::denorm_min(), std::numeric_limits<long double>::min(),
        static_cast<long double>(std::numeric_limits<double>::denorm_min()),
        static_cast<long double>(std::numeric_limits<double>::min()), std::numeric_limits<long double>::max(),
        static_cast<long double>(std::numeric_limits<double>::max())}) {
    check.Around(v, 4 * kScale, i++);
    if (HasFatalFailure()) return;
  }
  // Something the fast route does take, so that the count above holds.
  check.Around(0.5L, 1, i);
}

TEST_F(FastRoute, EveryDoubleInAWindow) {
  // Consecutive doubles just below and above a few typical tonnages.
  std::size_t i = 0;
  for (const double start : {0.0012345675, 0.5, 5.76, 123.4560000005, 0.00000000015}) {
    double v = start;
    for (int k = 0; k < 2000 * kScale; ++k) {
      check.Result(v, Separators()[i++ % 5]);
      if (HasFatalFailure()) return;
      v = std::nextafter(v, INFINITY);
    }
  }
}

// ParseReal: what it gives, or the message it refuses with.
std::string ParseOutcome(const std::function<Extended()>& parse) {
  try {
    const long double v = ToLongDouble(parse());
    unsigned char raw[10];
    std::memcpy(raw, &v, sizeof raw);
    std::string s;
    for (const unsigned char c : raw) s += std::to_string(c) + ' ';
    return s;
  } catch (const EConvertError& e) {
    return "refused: " + e.Message();
  }
}

void ExpectSameParse(const std::string& text, DecimalSeparator sep) {
  ASSERT_EQ(ParseOutcome([&] { return ParseReal(text, sep); }),
            ParseOutcome([&] { return detail::ParseRealGeneral(text, sep); }))
      << "'" << text << "'";
}

// Every text up to a length over an alphabet of digits, signs, the
// separator (and its first byte alone), a space and an exponent mark.
TEST(FastRouteParse, EveryShortText) {
  const int longest = kScale > 1 ? 6 : 4;
  for (const DecimalSeparator& sep : Separators()) {
    std::vector<std::string> alphabet = {"0", "1", "5", "9", "-", "+", std::string(sep.Utf8()), " ", "E"};
    if (sep.Utf8().size() > 1) alphabet.push_back(std::string(1, sep.Utf8()[0]));
    std::vector<std::size_t> pick;
    for (int length = 0; length <= longest; ++length) {
      pick.assign(static_cast<std::size_t>(length), 0);
      for (;;) {
        std::string text;
        for (const std::size_t p : pick) text += alphabet[p];
        ExpectSameParse(text, sep);
        if (::testing::Test::HasFatalFailure()) return;
        std::size_t k = 0;
        while (k < pick.size() && ++pick[k] == alphabet.size()) pick[k++] = 0;
        if (k == pick.size()) break;
      }
    }
  }
}

// Digit strings of every length around the 19 digits the short route
// takes, leading zeros included, with the separator anywhere.
TEST(FastRouteParse, MantissasAroundNineteenDigits) {
  std::mt19937_64 rng(7);
  for (int k = 0; k < 20000 * kScale; ++k) {
    const DecimalSeparator sep = Separators()[static_cast<std::size_t>(k) % 5];
    const int digits = 1 + static_cast<int>(rng() % 22);
    std::string mantissa;
    for (int i = 0; i < digits; ++i) {
      const int zeros_first = k % 3 == 0 && i < 5;
      mantissa += static_cast<char>('0' + (zeros_first ? 0 : rng() % 10));
    }
    const std::size_t at = rng() % (mantissa.size() + 2);
    std::string text = k % 4 == 0 ? "-" : (k % 4 == 1 ? "+" : "");
    if (at <= mantissa.size()) {
      text += mantissa.substr(0, at);
      text += sep.Utf8();
      text += mantissa.substr(at);
    } else {
      text += mantissa;
    }
    ExpectSameParse(text, sep);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Long mantissas, which ParseRealGeneral rounds by integer division where it
// can, against the C library on the same text with a point: random digit
// strings of 20 to 45 digits with exponents, and the halfway points between
// neighbouring extended values (and one unit either side in the last digit),
// which only an exact rounding gets right.
std::string WithSeparator(const std::string& digits, std::size_t fraction, std::string_view sep) {
  std::string text(digits, 0, digits.size() - fraction);
  text.append(sep);
  text.append(digits, digits.size() - fraction);
  return text;
}

std::string Decimal(unsigned __int128 n) {
  char buffer[40];
  char* p = buffer + sizeof buffer;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  } while (n != 0);
  return std::string(p, buffer + sizeof buffer);
}

// The oracle: the C library where its long double is the x87 format; where
// it is wider (ARM), its strtold would round twice, so the exact software
// conversion instead.
Extended CorrectlyRounded(const std::string& c_text, const std::string& digits, std::size_t fraction,
                          const std::string& exponent, locale_t c) {
#if LDBL_MANT_DIG == 64
  (void)digits, (void)fraction, (void)exponent;
  return FromLongDouble(strtold_l(c_text.c_str(), nullptr, c));
#else
  (void)c_text, (void)c;
  const long long e = exponent.empty() ? 0 : std::stoll(exponent.substr(1));
  return SoftDecimalToExtended(digits, e - static_cast<long long>(fraction));
#endif
}

void ExpectLikeCLibrary(const std::string& digits, std::size_t fraction, const std::string& exponent,
                        DecimalSeparator sep) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string text = WithSeparator(digits, fraction, sep.Utf8()) + exponent;
  const std::string c_text = WithSeparator(digits, fraction, ".") + exponent;
  ASSERT_EQ(ParseOutcome([&] { return detail::ParseRealGeneral(text, sep); }),
            ParseOutcome([&] { return CorrectlyRounded(c_text, digits, fraction, exponent, c); }))
      << "'" << text << "'";
}

TEST(FastRouteParse, LongMantissasLikeTheCLibrary) {
  std::mt19937_64 rng(11);
  for (int k = 0; k < 20000 * kScale; ++k) {
    const DecimalSeparator sep = Separators()[static_cast<std::size_t>(k) % 5];
    std::string digits;
    const int length = 20 + static_cast<int>(rng() % 26);
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + (k % 5 == 0 && i < 8 ? 0 : rng() % 10));
    const std::size_t fraction = rng() % (digits.size() + 1);
    std::string exponent;
    if (k % 3 == 0) exponent.append("E").append(std::to_string(static_cast<int>(rng() % 121) - 60));
    ExpectLikeCLibrary(digits, fraction, exponent, sep);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(FastRouteParse, HalfwayPointsOfLongMantissas) {
  std::mt19937_64 rng(13);
  for (int k = 0; k < 5000 * kScale; ++k) {
    const DecimalSeparator sep = Separators()[static_cast<std::size_t>(k) % 5];
    // (2m + 1) / 2^j, m of 64 bits: exactly halfway, with j decimals.
    const std::uint64_t m = rng() | std::uint64_t{1} << 63;
    const unsigned __int128 odd = static_cast<unsigned __int128>(m) * 2 + 1;
    const bool whole = k % 4 == 0;
    const int j = whole ? static_cast<int>(rng() % 63) : 1 + static_cast<int>(rng() % 26);
    unsigned __int128 n = odd;
    for (int i = 0; i < j; ++i) n = whole ? n * 2 : n * 5;
    for (const int delta : {0, -1, 1}) {
      ExpectLikeCLibrary(Decimal(n + delta), whole ? 0 : static_cast<std::size_t>(j), "", sep);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace eco
