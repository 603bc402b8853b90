// Writing number texts: FormatResult, FormatReal and FormatInteger, from the
// digit expansion through the second rounding to the text.
#include "app/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "app/digit_expansion.h"

namespace eco {
namespace {

using detail::Decoded;
using detail::Expansion;
using detail::kExpansionDigits;
using detail::kPow10;

// FormatReal keeps every digit its precision leaves, whatever the decimals.
constexpr long kAnyDecimals = 1L << 30;
// FormatReal writes the fixed form for decimal exponents in this range.
constexpr int kRealFixedLowestExp10 = -3;
constexpr int kRealFixedHighestExp10 = kRealPrecision;

// 2^-41 is about 4.5E-13: anything smaller has at least 12 zero decimals,
// so a result text shows it as zero without expanding it.
constexpr int kResultVanishesBelowLog2 = -41;

constexpr std::size_t DecimalDigits(int v) {
  std::size_t n = 1;
  for (; v >= 10; v /= 10) ++n;
  return n;
}

// The forms the stated bounds do not spell out stay within them: doubles end
// at E308, normal extended values at E4932 and E-4932.
static_assert(1 + kResultPrecision + kLongestUtf8Char + 1 + DecimalDigits(std::numeric_limits<double>::max_exponent10) <=
              kLongestResultText);
static_assert(1 + kRealPrecision + kLongestUtf8Char + 2 +
                  DecimalDigits(1 - std::numeric_limits<long double>::min_exponent10) ==
              kLongestRealText);
static_assert(DecimalDigits(std::numeric_limits<long double>::max_exponent10) <=
              DecimalDigits(1 - std::numeric_limits<long double>::min_exponent10));
static_assert(1 + 1 + kLongestUtf8Char - kRealFixedLowestExp10 + kRealPrecision <= kLongestRealText);
static_assert(kLongestIntegerText == 1 + std::numeric_limits<std::int64_t>::digits10 + 1);

// Fixed-size text under construction: a number text needs no heap until
// it becomes the returned string (short ones not even then).
class TextBuffer {
 public:
  static constexpr std::size_t kCapacity = 32;

  void Append(char c) noexcept { data_[size_++] = c; }
  void Append(std::string_view s) noexcept { Append(s.data(), s.size()); }
  void Append(const char* p, std::size_t n) noexcept {
    std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void AppendZeros(std::size_t n) noexcept {
    std::memset(data_ + size_, '0', n);
    size_ += n;
  }
  // Decimal, a minus sign first when negative.
  void AppendInteger(long long v) noexcept {
    size_ = static_cast<std::size_t>(std::to_chars(data_ + size_, data_ + kCapacity, v).ptr - data_);
  }
  std::string Text() const { return std::string(data_, size_); }

 private:
  char data_[kCapacity];
  std::size_t size_ = 0;
};
static_assert(TextBuffer::kCapacity >= std::max({kLongestResultText, kLongestRealText, kLongestIntegerText}));

// The second rounding: keep n = min(P, E + D) digits, half up on digit n+1.
// Then trailing zeros go, and the digits left are spelled out.
void Retain(Expansion& x, int precision, long decimals) {
  if (x.count == 0) return;
  const long n = std::min<long>(precision, x.exp10 + decimals);
  if (n < 0) {
    x.count = 0;
    return;
  }
  if (n < kExpansionDigits) {
    const std::uint64_t unit = kPow10[static_cast<std::size_t>(kExpansionDigits - n)];
    std::uint64_t kept = x.value / unit;
    // Digit n+1 is 5 or more exactly when the rest is half a unit or more.
    if (x.value % unit >= unit / 2) ++kept;
    if (kept == kPow10[static_cast<std::size_t>(n)] && kept != 0) {
      kept = 1;  // the carry ran out of the first digit
      x.count = 1;
      ++x.exp10;
    } else {
      x.count = static_cast<int>(n);
    }
    x.value = kept;
    if (kept == 0) {
      x.count = 0;
      return;
    }
  }
  while (x.value % 10 == 0) {
    x.value /= 10;
    --x.count;
  }
  std::uint64_t v = x.value;
  for (int i = x.count - 1; i >= 0; --i) {
    x.digits[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

void AppendExponentForm(const Expansion& x, DecimalSeparator sep, TextBuffer& out) {
  if (x.negative) out.Append('-');
  out.Append(x.digits[0]);
  if (x.count > 1) {
    out.Append(sep.Utf8());
    out.Append(x.digits + 1, static_cast<std::size_t>(x.count - 1));
  }
  out.Append('E');
  out.AppendInteger(x.exp10 - 1);
}

// Digits d[from, to) of the expansion, '0' where they run out.
void AppendDigits(const Expansion& x, int from, int to, TextBuffer& out) {
  const int real_end = std::min(to, x.count);
  if (real_end > from) out.Append(x.digits + from, static_cast<std::size_t>(real_end - from));
  const int zeros_from = std::max(from, real_end);
  if (to > zeros_from) out.AppendZeros(static_cast<std::size_t>(to - zeros_from));
}

// Never produced by a calculation; written recognisably all the same.
std::optional<std::string> SpecialText(const Decoded& d, long double v) {
  if (!d.special) return std::nullopt;
  if (std::isnan(v)) return "NAN";
  return d.negative ? "-INF" : "INF";
}

}  // namespace

std::string FormatResult(double value, DecimalSeparator separator) {
  const Decoded d = detail::DecodeDouble(value);
  if (auto special = SpecialText(d, value)) return *special;
  Expansion x;
  if (d.mantissa != 0 && detail::FloorLog2(d.mantissa, d.exponent) >= kResultVanishesBelowLog2) {
    detail::ExpandExact(d, x);
  } else {
    x.negative = d.negative;
  }
  Retain(x, kResultPrecision, kResultDecimals);
  TextBuffer out;
  if (x.count != 0 && x.exp10 > kResultIntegerDigits) {
    AppendExponentForm(x, separator, out);
    return out.Text();
  }
  if (x.count == 0) {
    out.Append('0');
    out.Append(separator.Utf8());
    out.AppendZeros(kResultDecimals);
    return out.Text();
  }
  if (x.negative) out.Append('-');
  if (x.exp10 <= 0) {
    out.Append('0');
    out.Append(separator.Utf8());
    out.AppendZeros(static_cast<std::size_t>(-x.exp10));
    AppendDigits(x, 0, kResultDecimals + x.exp10, out);
  } else {
    AppendDigits(x, 0, x.exp10, out);
    out.Append(separator.Utf8());
    AppendDigits(x, x.exp10, x.exp10 + kResultDecimals, out);
  }
  return out.Text();
}

std::string FormatReal(long double value, DecimalSeparator separator) {
  const Decoded d = detail::Decode(value);
  if (auto special = SpecialText(d, value)) return *special;
  Expansion x;
  detail::ExpandExact(d, x);
  Retain(x, kRealPrecision, kAnyDecimals);
  if (x.count == 0) return "0";
  TextBuffer out;
  if (x.exp10 > kRealFixedHighestExp10 || x.exp10 < kRealFixedLowestExp10) {
    AppendExponentForm(x, separator, out);
    return out.Text();
  }
  if (x.negative) out.Append('-');
  if (x.exp10 >= 1) {
    AppendDigits(x, 0, x.exp10, out);
    if (x.count > x.exp10) {
      out.Append(separator.Utf8());
      AppendDigits(x, x.exp10, x.count, out);
    }
  } else {
    out.Append('0');
    out.Append(separator.Utf8());
    out.AppendZeros(static_cast<std::size_t>(-x.exp10));
    AppendDigits(x, 0, x.count, out);
  }
  return out.Text();
}

std::string FormatInteger(std::int64_t value) {
  TextBuffer out;
  out.AppendInteger(value);
  return out.Text();
}

}  // namespace eco
