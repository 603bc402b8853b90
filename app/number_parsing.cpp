// Reading number texts: ParseInteger, ParseReal and the separator check.
#include "app/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "app/error_text.h"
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

// The refusal quotes the text (a very long one shortened); `rest` follows
// the closing quote.
[[noreturn]] void Refuse(std::string_view text, std::string_view rest) {
  std::string message = QuotedText(text);
  message += rest;
  throw EConvertError(std::move(message));
}

[[noreturn]] void RefuseInteger(std::string_view text) { Refuse(text, " is not a valid integer value"); }
[[noreturn]] void RefuseReal(std::string_view text) { Refuse(text, " is not a valid floating point value"); }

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
constexpr auto kPowersOfFive = detail::Powers<std::uint64_t, kExactPowers + 1>(5);
constexpr auto kPowersOfTenInteger = detail::Powers<std::uint64_t, kExactDigits + 1>(10);

// Significant digits handed to the C library. Beyond the longest decimal
// expansion of an extended halfway point (about 11,500 significant digits)
// only whether a dropped digit is non-zero matters, so a huge text costs
// no huge copy.
constexpr std::size_t kKeptDigits = 12000;
// Room for the plain text handed over: the kept digits, a sticky digit,
// 'e', a long long exponent with its sign (20 characters), and a NUL.
constexpr std::size_t kPlainTextSize = kKeptDigits + 1 + 1 + (std::numeric_limits<long long>::digits10 + 2) + 1;

// Long mantissas without the C library: the value N / 10^k (N all the
// significant digits, at most 38, so N < 2^127) is N * 2^s / 5^k, times
// 2^-(s+k). With s chosen so that the quotient has at least 66 bits, its top
// 64 bits, the next one and whether anything below is non-zero round it
// exactly once, to nearest, ties to even. Dividing by 5^k in steps of at most
// 5^27 (each fits 64 bits) is exact: floor(floor(x / a) / b) = floor(x / ab).
// The digits come as the first 19 significant ones and the more_count (at
// most 19) after them; frac_digits counts every digit after the separator.
// Returns false when the text is outside that range (more digits, an
// exponent that leaves k outside 0..kLongestFastScale, a product over 128
// bits); the caller then takes the general route.
constexpr int kLongestFastDigits = 38;
constexpr int kLongestFastScale = 50;  // 5^50 < 2^117: the dividend stays within 192 bits

// The quotient of a 192-bit number (three 64-bit limbs, most significant
// first) by d; returns the remainder.
std::uint64_t DivideLimbs(std::uint64_t (&limbs)[3], std::uint64_t d) noexcept {
  unsigned __int128 r = 0;
  for (std::uint64_t& limb : limbs) {
    if (r == 0 && limb < d) {  // a zero quotient limb needs no divq
      r = limb;
      limb = 0;
      continue;
    }
    const unsigned __int128 cur = r << 64 | limb;
    std::uint64_t q, rem;
#if defined(__x86_64__)
    // One divq per limb: the quotient fits 64 bits since r < d.
    asm("divq %4"
        : "=a"(q), "=d"(rem)
        : "a"(static_cast<std::uint64_t>(cur)), "d"(static_cast<std::uint64_t>(r)), "rm"(d));
#else
    q = static_cast<std::uint64_t>(cur / d);
    rem = static_cast<std::uint64_t>(cur % d);
#endif
    limb = q;
    r = rem;
  }
  return static_cast<std::uint64_t>(r);
}

// m * 2^e as an extended real, m in [2^63, 2^64); e keeps it normal here.
Extended Compose(std::uint64_t m, int e) noexcept {
  const auto sign_exponent = static_cast<std::uint16_t>(e + 63 + 16383);
#ifdef ECOCALC_HARDWARE_EXTENDED
  struct {
    std::uint64_t mantissa;
    std::uint16_t sign_exponent;
  } bits{m, sign_exponent};
  long double value = 0;
  std::memcpy(&value, &bits, 10);
  return value;
#else
  return SoftExtended::FromBits(m, sign_exponent);
#endif
}

// Rounds the 128-bit q (below it, sticky: something non-zero) to 64 bits;
// the value is q * 2^e.
Extended RoundToExtended(unsigned __int128 q, bool sticky, int e) noexcept {
  const int width =
      128 - (static_cast<std::uint64_t>(q >> 64) != 0 ? __builtin_clzll(static_cast<std::uint64_t>(q >> 64))
                                                      : 64 + __builtin_clzll(static_cast<std::uint64_t>(q)));
  if (width <= 64) return Compose(static_cast<std::uint64_t>(q) << (64 - width), e - (64 - width));
  const int shift = width - 64;
  std::uint64_t m = static_cast<std::uint64_t>(q >> shift);
  const unsigned __int128 rest = q & ((static_cast<unsigned __int128>(1) << shift) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (sticky || (m & 1) != 0))) {
    if (++m == 0) return Compose(std::uint64_t{1} << 63, e + shift + 1);
  }
  return Compose(m, e + shift);
}

bool ParseLongMantissa(std::uint64_t first_digits, std::uint64_t more_digits, int more_count, long long frac_digits,
                       long long exponent, Extended& value) noexcept {
  if (first_digits == 0 || more_count > kLongestFastDigits - kExactDigits) return false;
  const unsigned __int128 n =
      static_cast<unsigned __int128>(first_digits) * kPowersOfTenInteger[more_count] + more_digits;
  const long long k = frac_digits - exponent;
  if (k <= 0) {
    // A whole number: exact if it fits 128 bits (10^39 does not).
    if (-k > kLongestFastDigits) return false;
    unsigned __int128 whole = n;
    for (long long i = 0; i < -k; ++i)
      if (__builtin_mul_overflow(whole, 10, &whole)) return false;
    value = RoundToExtended(whole, false, 0);
    return true;
  }
  if (k > kLongestFastScale) return false;
  const int n_bits =
      128 - (static_cast<std::uint64_t>(n >> 64) != 0 ? __builtin_clzll(static_cast<std::uint64_t>(n >> 64))
                                                      : 64 + __builtin_clzll(static_cast<std::uint64_t>(n)));
  // 5^k has at most floor(k log2 5) + 1 bits; 2.3220 > log2 5.
  const int five_bits = static_cast<int>(k * 23220 / 10000) + 1;
  const int s = std::max(0, 66 + five_bits + 1 - n_bits);
  std::uint64_t limbs[3];
  // n << s over three limbs; s < 192 - 127 keeps it in range.
  const unsigned __int128 low = s >= 128 ? 0 : n << s;
  const unsigned __int128 spill = s == 0 ? 0 : (s >= 128 ? n << (s - 128) : n >> (128 - s));
  limbs[0] = static_cast<std::uint64_t>(spill);
  limbs[1] = static_cast<std::uint64_t>(low >> 64);
  limbs[2] = static_cast<std::uint64_t>(low);
  bool sticky = false;
  for (long long left = k; left > 0;) {
    const int step = static_cast<int>(std::min<long long>(left, kExactPowers));
    sticky = DivideLimbs(limbs, kPowersOfFive[step]) != 0 || sticky;
    left -= step;
  }
  if (limbs[0] != 0) return false;  // cannot happen with the bound above
  const unsigned __int128 q = static_cast<unsigned __int128>(limbs[1]) << 64 | limbs[2];
  value = RoundToExtended(q, sticky, -s - static_cast<int>(k));
  return true;
}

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
        (sep.size() == 1 || std::memcmp(p + 1, sep.data() + 1, sep.size() - 1) == 0)) {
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
  // Beyond the first 19 significant digits: up to 19 more, for the long route.
  std::uint64_t more_digits = 0;
  int more_count = 0;
  long long frac_digits = 0;
  auto take = [&](char ch, bool fraction) {
    any = true;
    const unsigned d = static_cast<unsigned>(ch - '0');
    frac_digits += fraction;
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
      if (++more_count <= kExactDigits) more_digits = more_digits * 10 + d;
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
  } else if (ParseLongMantissa(digits, more_digits, more_count, frac_digits, exponent, value)) {
  } else {
    // Rare: very long mantissas or large exponents. Rewrite as plain digits and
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
