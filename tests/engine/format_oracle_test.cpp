// FormatResult and FormatReal against a plain model built on the C
// library's exact "%.17Le" (18 correctly rounded significant digits), over
// random values of every magnitude and values placed on rounding edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "app/conversions.h"

namespace eco {
namespace {

// The expected text, built as plainly as possible from the 18 digits.
std::string Model(long double v, int precision, bool result_form) {
  std::string digits;
  int exp10 = 0;
  bool negative = std::signbit(v);
  if (v != 0 && std::fabs(v) >= 0x1p-16382L) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", v);
    const char* p = buf + (buf[0] == '-' ? 1 : 0);
    digits += p[0];
    digits.append(p + 2, 17);
    exp10 = std::atoi(p + 20) + 1;
  }
  const long decimals = result_form ? 10 : 1L << 30;
  if (!digits.empty()) {
    const long n = std::min<long>(precision, exp10 + decimals);
    if (n < 0) {
      digits.clear();
    } else if (n < 18) {
      const bool up = digits[static_cast<std::size_t>(n)] >= '5';
      digits.resize(static_cast<std::size_t>(n));
      if (up) {
        // Add one to the whole number the kept digits form.
        int i = static_cast<int>(n) - 1;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
          digits.assign(1, '1');
          ++exp10;
        } else {
          ++digits[static_cast<std::size_t>(i)];
        }
      }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  if (digits.empty()) return result_form ? "0,0000000000" : "0";
  const std::string sign = negative ? "-" : "";
  auto digit = [&](int i) { return i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0'; };
  const bool exponent_form = result_form ? exp10 > 10 : (exp10 > 15 || exp10 < -3);
  if (exponent_form) {
    std::string s = sign;
    s += digits[0];
    if (digits.size() > 1) {
      s += ',';
      s += digits.substr(1);
    }
    s += 'E';
    s += std::to_string(exp10 - 1);
    return s;
  }
  std::string s = sign;
  if (exp10 <= 0) {
    s += "0,";
    s.append(static_cast<std::size_t>(-exp10), '0');
    const int shown = result_form ? 10 + exp10 : static_cast<int>(digits.size());
    for (int i = 0; i < shown; ++i) s += digit(i);
  } else {
    for (int i = 0; i < exp10; ++i) s += digit(i);
    if (result_form) {
      s += ',';
      for (int i = exp10; i < exp10 + 10; ++i) s += digit(i);
    } else if (static_cast<int>(digits.size()) > exp10) {
      s += ',';
      s += digits.substr(static_cast<std::size_t>(exp10));
    }
  }
  return s;
}

class FormatOracle : public ::testing::Test {
 protected:
  std::mt19937_64 rng{20261222};

  double RandomDouble() {
    for (;;) {
      const std::uint64_t bits = rng();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      if (std::isfinite(d)) return d;
    }
  }
  long double RandomExtended() {
    for (;;) {
      unsigned char raw[sizeof(long double)] = {};
      const std::uint64_t m = rng() | (std::uint64_t{1} << 63);  // normal: explicit integer bit
      const auto se = static_cast<std::uint16_t>(rng() % 0x7FFF);
      std::memcpy(raw, &m, 8);
      std::memcpy(raw + 8, &se, 2);
      long double v;
      std::memcpy(&v, raw, sizeof v);
      if (std::isfinite(v)) return v;
    }
  }
  // A typical tonnage: 10^U(-14, 12) with a random sign.
  double Typical() {
    std::uniform_real_distribution<double> e(-14, 12);
    return (rng() & 1 ? -1 : 1) * std::pow(10.0, e(rng));
  }
  // Just around the half of a last shown digit: k.5 units of 10^-10 or of
  // the tenth significant digit.
  double OnEdge() {
    std::uniform_int_distribution<int> scale(-10, 12);
    const double unit = std::pow(10.0, scale(rng));
    const double v = (static_cast<double>(rng() % 10000000000ull) + 0.5) * unit;
    const int ulps = static_cast<int>(rng() % 5) - 2;
    double w = v;
    for (int i = 0; i < std::abs(ulps); ++i) w = std::nextafter(w, ulps > 0 ? INFINITY : 0.0);
    return w;
  }
};

TEST_F(FormatOracle, FormatResultOnRandomDoubles) {
  const DecimalSeparator comma(',');
  for (int i = 0; i < 200000; ++i) {
    const double v = i % 3 == 0 ? RandomDouble() : (i % 3 == 1 ? Typical() : OnEdge());
    ASSERT_EQ(FormatResult(v, comma), Model(v, 10, true)) << std::hexfloat << v;
  }
}

TEST_F(FormatOracle, FormatRealOnRandomValues) {
  const DecimalSeparator comma(',');
  for (int i = 0; i < 100000; ++i) {
    const long double v = i % 2 == 0 ? RandomExtended() : static_cast<long double>(Typical());
    ASSERT_EQ(FormatReal(FromLongDouble(v), comma), Model(v, 15, false)) << std::hexfloat << static_cast<double>(v);
  }
}

// Any accepted text reads back to within half a unit of the last digit shown.
TEST_F(FormatOracle, ResultTextsReadBack) {
  const DecimalSeparator comma(',');
  for (int i = 0; i < 50000; ++i) {
    const double v = Typical();
    const std::string text = FormatResult(v, comma);
    const long double back = ToLongDouble(ParseReal(text, comma));
    // The last digit shown is worth 10^(max(E, 0) - 10), E the decimal exponent.
    const int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    const long double unit = std::pow(10.0L, std::max(exp10, 0) - 10);
    EXPECT_LE(std::fabs(back - v), unit / 2 + std::fabs(v) * 1e-17L) << text << " from " << v;
  }
}

}  // namespace
}  // namespace eco
