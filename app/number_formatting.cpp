// Writing number texts: FormatResult, FormatReal and FormatInteger, from the
// digit expansion through the second rounding to the text.
#include "app/conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "app/digit_expansion.h"
#include "app/number_formatting.h"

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
static_assert(1 + kResultPrecision + kLongestUtf8Char + 1 +
                  DecimalDigits(std::numeric_limits<double>::max_exponent10) <=
              kLongestResultText);
static_assert(1 + kRealPrecision + kLongestUtf8Char + 2 + DecimalDigits(1 - kExtendedMinExponent10) ==
              kLongestRealText);
static_assert(DecimalDigits(kExtendedMaxExponent10) <= DecimalDigits(1 - kExtendedMinExponent10));
static_assert(1 + 1 + kLongestUtf8Char - kRealFixedLowestExp10 + kRealPrecision <= kLongestRealText);
static_assert(kLongestIntegerText == 1 + std::numeric_limits<std::int64_t>::digits10 + 1);

// A number text under construction in fixed room (kResultTextRoom bytes
// at least): a number text needs no heap until it becomes a returned string
// (short ones not even then), and a caller may hand its own room.
// Short pieces go in by moves of a fixed length, which need no call;
// the room after the text takes what is copied beyond a piece.
class TextBuffer {
 public:
  static constexpr std::size_t kLongestPiece = 16;
  static constexpr std::size_t kCapacity = kResultTextRoom;

  explicit TextBuffer(char* room) noexcept : data_(room) {}

  void Append(char c) noexcept { data_[size_++] = c; }
  // n <= kLongestPiece; p has kLongestPiece bytes to read.
  void AppendPiece(const char* p, std::size_t n) noexcept {
    std::memcpy(data_ + size_, p, kLongestPiece);
    size_ += n;
  }
  void Append(DecimalSeparator sep) noexcept {
    const std::string_view s = sep.Utf8();
    std::memcpy(data_ + size_, s.data(), kLongestUtf8Char);  // a separator keeps all four bytes
    size_ += s.size();
  }
  // n <= kLongestPiece.
  void AppendZeros(std::size_t n) noexcept {
    std::memset(data_ + size_, '0', kLongestPiece);
    size_ += n;
  }
  // Decimal, a minus sign first when negative.
  void AppendInteger(long long v) noexcept {
    size_ = static_cast<std::size_t>(std::to_chars(data_ + size_, data_ + kCapacity, v).ptr - data_);
  }
  // A text of at most kLongestPiece bytes, NUL-terminated in static storage.
  void AppendWhole(const char* s) noexcept {
    const std::size_t n = std::strlen(s);
    std::memcpy(data_ + size_, s, n);
    size_ += n;
  }
  std::size_t Size() const noexcept { return size_; }

 private:
  char* data_;
  std::size_t size_ = 0;
};
static_assert(TextBuffer::kCapacity >=
              std::max({kLongestResultText, kLongestRealText, kLongestIntegerText}) + TextBuffer::kLongestPiece);
// The digits copied start within the first 16 places (after at most 15 integer digits).
static_assert(detail::kDigitRoom >= kRealPrecision + TextBuffer::kLongestPiece &&
              detail::kDigitRoom >= kResultIntegerDigits + TextBuffer::kLongestPiece);

using Uint128 = unsigned __int128;

// floor(v / 10^j) for v < 2^61 and j from 0 to 18, as (v * magic) >> shift:
// with magic = ceil(2^(61 + l) / 10^j), 10^j <= 2^l, the product's error
// stays below one step for every v below 2^61 (the round-up by less than
// 10^j of 2^(61 + l) is at most 2^l).
struct Reciprocal {
  std::uint64_t magic;
  int shift;
};
constexpr int kDividendBits = 61;
constexpr auto kReciprocals = [] {
  std::array<Reciprocal, kExpansionDigits + 1> r{};
  for (std::size_t j = 0; j < r.size(); ++j) {
    int l = 0;
    while ((Uint128{1} << l) < kPow10[j]) ++l;
    const Uint128 numerator = Uint128{1} << (kDividendBits + l);
    r[j] = {static_cast<std::uint64_t>((numerator + kPow10[j] - 1) / kPow10[j]), kDividendBits + l};
  }
  return r;
}();
static_assert(kPow10[kExpansionDigits] + kPow10[kExpansionDigits] / 2 < std::uint64_t{1} << kDividendBits);

std::uint64_t DividePow10(std::uint64_t v, int j) noexcept {
  const Reciprocal& r = kReciprocals[static_cast<std::size_t>(j)];
  return static_cast<std::uint64_t>((static_cast<Uint128>(v) * r.magic) >> r.shift);
}

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The 2 * pairs digits of v < 100^pairs (pairs 1 or 4), leading zeros
// included; the two halves of eight digits do not wait for each other.
void AppendPairs(char* out, std::uint32_t v, int pairs) noexcept {
  if (pairs == 1) {
    std::memcpy(out, &kDigitPairs[2 * v], 2);
    return;
  }
  const std::uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
  std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
  std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
  std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// Which way the texts are found; both give the same texts.
enum class Route { kFastWherePossible, kGeneral };

// The second rounding: keep n = min(P, E + D) digits, half up on digit n+1.
void Round(Expansion& x, int precision, long decimals, Route route) {
  if (x.count == 0) return;
  const long n = std::min<long>(precision, x.exp10 + decimals);
  if (n < 0) {
    x.count = 0;
    return;
  }
  if (n < kExpansionDigits) {
    const std::uint64_t unit = kPow10[static_cast<std::size_t>(kExpansionDigits - n)];
    std::uint64_t kept;
    if (route == Route::kFastWherePossible) {
      // Adding half a unit carries into the quotient exactly when the rest is half a unit or more.
      kept = DividePow10(x.value + unit / 2, static_cast<int>(kExpansionDigits - n));
    } else {
      kept = x.value / unit;
      // Digit n+1 is 5 or more exactly when the rest is half a unit or more.
      if (x.value % unit >= unit / 2) ++kept;
    }
    if (kept == kPow10[static_cast<std::size_t>(n)] && kept != 0) {
      kept = 1;  // the carry ran out of the first digit
      x.count = 1;
      ++x.exp10;
    } else {
      x.count = static_cast<int>(n);
    }
    x.value = kept;
    if (kept == 0) x.count = 0;
  }
}

// Trailing zeros leave the count of digits; the digits' places stay as
// they are, so Spell writes the same text before or after.
void DropTrailingZeros(Expansion& x) noexcept {
  if (x.count == 0) return;
  // Two digits a step: the steps depend on each other.
  while (x.value % 100 == 0) {
    x.value /= 100;
    x.count -= 2;
  }
  if (x.value % 10 == 0) {
    x.value /= 10;
    --x.count;
  }
}

// The digits spelled out, '0' in every place after them.
void Spell(Expansion& x) noexcept {
  if (x.count == 0) return;
  // The digits moved to the top of 18 places, so the places after them
  // read '0'; written in independent pieces of two and eight digits (a
  // digit after another would wait for each division).
  const std::uint64_t v = x.value * kPow10[static_cast<std::size_t>(kExpansionDigits - x.count)];
  const std::uint64_t high = v / 100000000;
  AppendPairs(x.digits, static_cast<std::uint32_t>(high / 100000000), 1);
  AppendPairs(x.digits + 2, static_cast<std::uint32_t>(high % 100000000), 4);
  AppendPairs(x.digits + 10, static_cast<std::uint32_t>(v % 100000000), 4);
  std::memset(x.digits + kExpansionDigits, '0', sizeof x.digits - kExpansionDigits);
}

// Spell for at most ten digits (a result's), one step shorter; the same
// places as Spell writes.
void SpellTen(Expansion& x) noexcept {
  static_assert(kResultPrecision == 10);
  const std::uint64_t v = x.value * kPow10[static_cast<std::size_t>(kResultPrecision - x.count)];
  AppendPairs(x.digits, static_cast<std::uint32_t>(v / 100000000), 1);
  AppendPairs(x.digits + 2, static_cast<std::uint32_t>(v % 100000000), 4);
  std::memset(x.digits + kResultPrecision, '0', sizeof x.digits - kResultPrecision);
}

void AppendExponentForm(const Expansion& x, DecimalSeparator sep, TextBuffer& out) {
  if (x.negative) out.Append('-');
  out.Append(x.digits[0]);
  if (x.count > 1) {
    out.Append(sep);
    out.AppendPiece(x.digits + 1, static_cast<std::size_t>(x.count - 1));
  }
  out.Append('E');
  out.AppendInteger(x.exp10 - 1);
}

// Digits d[from, to) of the expansion, '0' where they run out; from < 16,
// at most 16 of them.
void AppendDigits(const Expansion& x, int from, int to, TextBuffer& out) {
  if (to > from) out.AppendPiece(x.digits + from, static_cast<std::size_t>(to - from));
}

// Never produced by a calculation; written recognisably all the same.
const char* SpecialText(const Decoded& d, bool nan) noexcept {
  if (!d.special) return nullptr;
  if (nan) return "NAN";
  return d.negative ? "-INF" : "INF";
}

// The 18-digit expansion of a finite value.
void Expand(const Decoded& d, Route route, Expansion& x) {
  if (route == Route::kFastWherePossible && d.mantissa != 0 && detail::ExpandFast(d, x)) return;
  detail::ExpandExact(d, x);
}

// Returns the text's length. The buffer is a local of its own, so that its
// length stays in a register while bytes are stored through char pointers.
std::size_t ResultText(double value, DecimalSeparator separator, Route route, char* room) {
  TextBuffer out(room);
  const Decoded d = detail::DecodeDouble(value);
  if (const char* special = SpecialText(d, value != value)) {
    out.AppendWhole(special);
    return out.Size();
  }
  Expansion x;
  if (d.mantissa != 0 && detail::FloorLog2(d.mantissa, d.exponent) >= kResultVanishesBelowLog2) {
    Expand(d, route, x);
    Round(x, kResultPrecision, kResultDecimals, route);
  } else {
    x.negative = d.negative;
  }
  if (x.count == 0) {
    out.Append('0');
    out.Append(separator);
    out.AppendZeros(kResultDecimals);
    return out.Size();
  }
  if (x.exp10 > kResultIntegerDigits) {
    // Only this form writes as many digits as are left without zeros.
    DropTrailingZeros(x);
    SpellTen(x);
    AppendExponentForm(x, separator, out);
    return out.Size();
  }
  SpellTen(x);
  if (x.negative) out.Append('-');
  if (x.exp10 <= 0) {
    out.Append('0');
    out.Append(separator);
    out.AppendZeros(static_cast<std::size_t>(-x.exp10));
    AppendDigits(x, 0, kResultDecimals + x.exp10, out);
  } else {
    AppendDigits(x, 0, x.exp10, out);
    out.Append(separator);
    AppendDigits(x, x.exp10, x.exp10 + kResultDecimals, out);
  }
  return out.Size();
}

void AppendRealText(Extended value, DecimalSeparator separator, Route route, TextBuffer& out) {
  const Decoded d = detail::Decode(value);
  if (const char* special = SpecialText(d, IsNan(value))) return out.AppendWhole(special);
  Expansion x;
  Expand(d, route, x);
  Round(x, kRealPrecision, kAnyDecimals, route);
  if (x.count == 0) return out.Append('0');
  DropTrailingZeros(x);
  Spell(x);
  if (x.exp10 > kRealFixedHighestExp10 || x.exp10 < kRealFixedLowestExp10) return AppendExponentForm(x, separator, out);
  if (x.negative) out.Append('-');
  if (x.exp10 >= 1) {
    AppendDigits(x, 0, x.exp10, out);
    if (x.count > x.exp10) {
      out.Append(separator);
      AppendDigits(x, x.exp10, x.count, out);
    }
  } else {
    out.Append('0');
    out.Append(separator);
    out.AppendZeros(static_cast<std::size_t>(-x.exp10));
    AppendDigits(x, 0, x.count, out);
  }
}

std::size_t RealText(Extended value, DecimalSeparator separator, Route route, char* room) {
  TextBuffer out(room);
  AppendRealText(value, separator, route, out);
  return out.Size();
}

template <class Text, class Value>
std::string TextOf(Text text, Value value, DecimalSeparator separator, Route route) {
  char room[TextBuffer::kCapacity];
  return std::string(room, text(value, separator, route, room));
}

}  // namespace

std::string FormatResult(double value, DecimalSeparator separator) {
  return TextOf(ResultText, value, separator, Route::kFastWherePossible);
}
std::size_t WriteResult(double value, DecimalSeparator separator, char* room) noexcept {
  return ResultText(value, separator, Route::kFastWherePossible, room);
}
std::string FormatReal(Extended value, DecimalSeparator separator) {
  return TextOf(RealText, value, separator, Route::kFastWherePossible);
}

std::string detail::FormatResultGeneral(double value, DecimalSeparator separator) {
  return TextOf(ResultText, value, separator, Route::kGeneral);
}
std::string detail::FormatRealGeneral(Extended value, DecimalSeparator separator) {
  return TextOf(RealText, value, separator, Route::kGeneral);
}

std::string FormatInteger(std::int64_t value) {
  char room[TextBuffer::kCapacity];
  TextBuffer out(room);
  out.AppendInteger(value);
  return std::string(room, out.Size());
}

}  // namespace eco
