// Reading number texts: ParseInteger, ParseReal and the separator check.
#include "app/conversions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "app/number_parsing.h"
#include "app/powers.h"

namespace eco {
namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The refusal quotes the whole text; `rest` follows the closing quote.
[[noreturn]] void Refuse(std::string_view text, std::string_view rest) {
  std::string message;
  message.reserve(1 + text.size() + rest.size());
  message += '\'';
  message += text;
  message += rest;
  throw EConvertError(std::move(message));
}

[[noreturn]] void RefuseInteger(std::string_view text) { Refuse(text, "' is not a valid integer value"); }
[[noreturn]] void RefuseReal(std::string_view text) { Refuse(text, "' is not a valid floating point value"); }

// A decimal magnitude above this is refused on the way: 2^31, the
// magnitude of the most negative integer.
constexpr std::uint64_t kLargestMagnitude = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
// A hexadecimal value above this would lose its top digit to the next shift.
constexpr std::uint32_t kLargestBeforeHexDigit = std::numeric_limits<std::uint32_t>::max() >> 4;

// Leading mantissa digits kept exactly in 64 bits; beyond them the digits
// only matter when one of them is non-zero.
constexpr int kExactDigits = std::numeric_limits<std::uint64_t>::digits10;
// Exponent digits are taken while the exponent read so far is below this.
constexpr int kExponentLimit = 500;

// Powers of ten that an extended value holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr auto kPowersOfTen = detail::Powers<Extended, kExactPowers + 1>(10);

// Significant digits handed to the C library. Beyond the longest decimal
// expansion of an extended halfway point (about 11,500 significant digits)
// only whether a dropped digit is non-zero matters, so a huge text costs
// no huge copy.
constexpr std::size_t kKeptDigits = 12000;
// Room for the plain text handed over: the kept digits, a sticky digit,
// 'e', a long long exponent with its sign (20 characters), and a NUL.
constexpr std::size_t kPlainTextSize = kKeptDigits + 1 + 1 + (std::numeric_limits<long long>::digits10 + 2) + 1;

#ifdef ECOCALC_HARDWARE_EXTENDED
// The C locale, so that strtold never sees the user's decimal mark.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
#endif

}  // namespace

std::optional<DecimalSeparator> DecimalSeparator::FromUtf8(std::string_view s) noexcept {
  const std::size_t length = Utf8CharLength(s);
  if (length == 0 || length != s.size()) return std::nullopt;
  DecimalSeparator d;
  std::memcpy(d.bytes_, s.data(), length);
  d.size_ = length;
  return d;
}

std::int32_t ParseInteger(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) RefuseInteger(text);

  const char c = text[i];
  bool hex = false;
  if (c == '$' || c == 'x' || c == 'X') {
    hex = true;
    ++i;
  } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  if (hex) {
    if (i == n) RefuseInteger(text);
    std::uint32_t value = 0;
    for (; i < n; ++i) {
      const int h = HexValue(text[i]);
      if (h < 0 || value > kLargestBeforeHexDigit) RefuseInteger(text);
      value = value << 4 | static_cast<std::uint32_t>(h);
    }
    return static_cast<std::int32_t>(value);
  }

  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    ++i;
  }
  if (i == n) RefuseInteger(text);
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) RefuseInteger(text);
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > kLargestMagnitude) RefuseInteger(text);
  }
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) RefuseInteger(text);
  return static_cast<std::int32_t>(value);
}

Extended ParseReal(std::string_view text, DecimalSeparator separator) {
  // What operators type: an optional sign, digits, the separator and digits,
  // no spaces or exponent, at most 19 digits in all. The digits then form a
  // whole number below 10^19 < 2^64 and the power of ten has at most 19
  // digits, both exact in extended precision: the value is one correctly
  // rounded division, exactly what the general route computes for them.
  constexpr std::size_t kShortDigits = kExactDigits;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && text.size() <= 1 + kShortDigits + kLongestUtf8Char) {
    const bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    const char* const first = p;
    std::uint64_t digits = 0;
    while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    const auto integer_digits = static_cast<std::size_t>(p - first);
    std::size_t fraction = 0;
    bool any = integer_digits != 0;
    const std::string_view sep = separator.Utf8();
    if (p != end && *p == sep[0] && static_cast<std::size_t>(end - p) >= sep.size() &&
        std::memcmp(p + 1, sep.data() + 1, sep.size() - 1) == 0) {
      any = true;
      p += sep.size();
      const char* const fraction_begin = p;
      while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
      fraction = static_cast<std::size_t>(p - fraction_begin);
    }
    if (p == end && any && integer_digits + fraction <= kShortDigits) {
      const auto m = static_cast<Extended>(digits);
      const Extended value = fraction == 0 ? m : m / kPowersOfTen[fraction];
      return negative ? -value : value;
    }
  }
  return detail::ParseRealGeneral(text, separator);
}

Extended detail::ParseRealGeneral(std::string_view text, DecimalSeparator separator) {
  const std::string_view sep = separator.Utf8();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;

  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  const char* const mantissa_begin = p;
  std::uint64_t digits = 0;
  int kept = 0;
  bool exact = true;
  long long scale = 0;  // power of ten applied to `digits`
  bool any = false;
  auto take = [&](char ch, bool fraction) {
    any = true;
    const unsigned d = static_cast<unsigned>(ch - '0');
    if (kept == 0 && d == 0) {
      if (fraction) --scale;
      return;
    }
    if (kept < kExactDigits) {
      digits = digits * 10 + d;
      ++kept;
      if (fraction) --scale;
    } else {
      if (d != 0) exact = false;
      if (!fraction) ++scale;
    }
  };
  while (p < end && IsDigit(*p)) take(*p++, false);
  if (static_cast<std::size_t>(end - p) >= sep.size() && std::memcmp(p, sep.data(), sep.size()) == 0) {
    any = true;
    p += sep.size();
    while (p < end && IsDigit(*p)) take(*p++, true);
  }
  const char* const mantissa_end = p;
  if (!any) RefuseReal(text);

  int exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exp_negative = false;
    if (p < end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
    while (p < end && IsDigit(*p) && exponent < kExponentLimit) exponent = exponent * 10 + (*p++ - '0');
    if (exp_negative) exponent = -exponent;
  }
  while (p < end && *p == ' ') ++p;
  if (p != end) RefuseReal(text);

  Extended value;
  const long long e10 = scale + exponent;
  if (digits == 0) {
    value = 0;
  } else if (exact && e10 >= -kExactPowers && e10 <= kExactPowers) {
    // Both operands exact: one correctly rounded operation.
    const Extended m = static_cast<Extended>(digits);
    value = e10 >= 0 ? m * kPowersOfTen[e10] : m / kPowersOfTen[-e10];
  } else {
    // Rare: long mantissas or large exponents. Rewrite as plain digits and
    // exponent, on the stack, and let the C library round it correctly.
    char plain[kKeptDigits + 32];
    static_assert(sizeof plain >= kPlainTextSize);
    std::size_t size = 0;
    long long frac_digits = 0;
    long long dropped = 0;
    bool sticky = false;
    bool in_fraction = false;
    for (const char* q = mantissa_begin; q < mantissa_end;) {
      if (!IsDigit(*q)) {
        in_fraction = true;
        q += sep.size();
        continue;
      }
      if (in_fraction) ++frac_digits;
      if (size == 0 && *q == '0') {
        ++q;
        continue;
      }
      if (size < kKeptDigits) {
        plain[size++] = *q;
      } else {
        ++dropped;
        sticky = sticky || *q != '0';
      }
      ++q;
    }
    long long e10_plain = static_cast<long long>(exponent) - frac_digits + dropped;
    if (sticky) {
      plain[size++] = '1';
      --e10_plain;
    }
    if (size == 0) plain[size++] = '0';
#ifdef ECOCALC_HARDWARE_EXTENDED
    plain[size++] = 'e';
    const auto tail = std::to_chars(plain + size, plain + sizeof plain - 1, e10_plain);
    *tail.ptr = '\0';
    value = strtold_l(plain, nullptr, CLocale());
#else
    value = SoftDecimalToExtended({plain, size}, e10_plain);
#endif
    if (!IsFinite(value)) RefuseReal(text);
  }
  return negative ? -value : value;
}

}  // namespace eco
