// Decimal texts to extended values, exactly: the digits and the power of
// ten as big whole numbers, one long division to 66 bits and a remainder,
// one rounding. Only long mantissas and large exponents come here.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/extended.h"

namespace eco {
namespace {

// The most digits taken exactly; beyond them only whether one is non-zero
// matters (an extended halfway point has about 11,500 significant digits).
constexpr std::size_t kKeptDigits = 12000;

// A whole number on the stack, 32 bits a limb, least significant first, no
// leading zero limbs. The largest that a conversion forms: 10^16955 from
// the exponent (kKeptDigits digits and a value down to 10^-4953) shifted
// by 67 bits for the division, under 56,400 bits; or the digits, below
// 10^12002, shifted by up to 16,447 bits.
struct Big {
  static constexpr std::size_t kLimbs = 1800;
  std::uint32_t limb[kLimbs];
  std::size_t size = 0;

  void Push(std::uint32_t v) {
    if (size == kLimbs) std::abort();  // beyond the bound above: a fault here
    limb[size++] = v;
  }
  void Trim() {
    while (size > 0 && limb[size - 1] == 0) --size;
  }
};

void MultiplyAdd(Big& a, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < a.size; ++i) {
    const std::uint64_t t = std::uint64_t{a.limb[i]} * factor + carry;
    a.limb[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) a.Push(static_cast<std::uint32_t>(carry));
}

void MultiplyByPowerOfTen(Big& a, long long power) {
  constexpr std::uint32_t kTenToNine = 1000000000;
  for (; power >= 9; power -= 9) MultiplyAdd(a, kTenToNine, 0);
  std::uint32_t rest = 1;
  for (; power > 0; --power) rest *= 10;
  MultiplyAdd(a, rest, 0);
}

long long BitLength(const Big& a) {
  if (a.size == 0) return 0;
  long long n = 32 * static_cast<long long>(a.size - 1);
  for (std::uint32_t top = a.limb[a.size - 1]; top != 0; top >>= 1) ++n;
  return n;
}

void ShiftLeft(Big& a, long long bits) {
  if (a.size == 0 || bits == 0) return;
  const auto limbs = static_cast<std::size_t>(bits / 32);
  const unsigned shift = static_cast<unsigned>(bits % 32);
  const std::size_t old = a.size;
  if (old + limbs + 1 > Big::kLimbs) std::abort();
  a.limb[old + limbs] = 0;
  for (std::size_t i = old; i-- > 0;) {
    const std::uint32_t v = a.limb[i];
    if (shift == 0) {
      a.limb[i + limbs] = v;
    } else {
      a.limb[i + limbs + 1] |= v >> (32 - shift);
      a.limb[i + limbs] = v << shift;
    }
  }
  for (std::size_t i = 0; i < limbs; ++i) a.limb[i] = 0;
  a.size = old + limbs + 1;
  a.Trim();
}

void ShiftRightOne(Big& a) {
  for (std::size_t i = 0; i < a.size; ++i) {
    a.limb[i] = (a.limb[i] >> 1) | (i + 1 < a.size ? a.limb[i + 1] << 31 : 0);
  }
  a.Trim();
}

int Compare(const Big& a, const Big& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (std::size_t i = a.size; i-- > 0;) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, for a >= b.
void Subtract(Big& a, const Big& b) {
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < a.size; ++i) {
    const std::uint64_t sub = std::uint64_t{i < b.size ? b.limb[i] : 0} + borrow;
    borrow = a.limb[i] < sub ? 1 : 0;
    a.limb[i] = static_cast<std::uint32_t>(std::uint64_t{a.limb[i]} - sub);
  }
  a.Trim();
}

constexpr int kMinNormalLog2 = 1 - SoftExtended::kBias;  // -16382
constexpr int kMaxLog2 = SoftExtended::kBias;  // 16383
// Beyond these decimal magnitudes the value is surely infinite, or surely
// below half the smallest subnormal (about 1.8E-4951).
constexpr long long kSurelyInfinite = kExtendedMaxExponent10 + 2;
constexpr long long kSurelyZero = -4953;

static_assert(LDBL_MANT_DIG >= 64 && LDBL_MAX_EXP >= 16384 && LDBL_MIN_EXP <= -16381,
              "the host's long double must hold every extended value");

bool SameBits(SoftExtended a, SoftExtended b) {
  return a.Mantissa() == b.Mantissa() && a.SignExponent() == b.SignExponent();
}

}  // namespace

long double ToLongDouble(SoftExtended v) noexcept {
  if (v.IsNan()) return v.Negative() ? -NAN : NAN;
  const long double sign = v.Negative() ? -1.0L : 1.0L;
  if (v.IsInfinite()) return sign * HUGE_VALL;
  const int biased = v.SignExponent() & SoftExtended::kExponentMask;
  const int exponent = (biased == 0 ? 1 : biased) - SoftExtended::kBias - 63;
  return sign * std::ldexp(static_cast<long double>(v.Mantissa()), exponent);
}

SoftExtended SoftFromLongDouble(long double v) noexcept {
  if (std::isnan(v)) return std::signbit(v) ? -SoftExtended(NAN) : SoftExtended(NAN);
  const bool negative = std::signbit(v);
  if (std::isinf(v)) return negative ? SoftExtended(-HUGE_VAL) : SoftExtended(HUGE_VAL);
  if (v == 0) return negative ? -SoftExtended(0) : SoftExtended(0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
  // Every significand bit of the host's format, as a whole number.
  constexpr int kBits = LDBL_MANT_DIG;
  static_assert(kBits <= 128);
  const long double whole = std::ldexp(fraction, kBits);
  const long double high = std::floor(std::ldexp(whole, -64));
  const long double low = whole - std::ldexp(high, 64);
  const SoftExtended::U128 significand =
      (static_cast<SoftExtended::U128>(static_cast<std::uint64_t>(high)) << 64) | static_cast<std::uint64_t>(low);
  return SoftExtended::Rounded(negative, exponent - kBits, significand, false);
}

std::to_chars_result ToCharsShortest(char* first, char* last, SoftExtended v) {
  const long double host = ToLongDouble(v);
#if defined(__GLIBCXX__)
  if (LDBL_MANT_DIG == 64 || !v.IsFinite() || v.IsZero()) {
    return std::to_chars(first, last, host, std::chars_format::scientific);
  }
#endif
  // A wider host format: the fewest digits, correctly rounded, that read back.
  constexpr int kMostDigits = 21;  // enough for any 64-bit significand
  std::to_chars_result r{};
  for (int precision = 0; precision < kMostDigits; ++precision) {
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*Le", precision, host);
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    r = {first + n, std::errc()};
    if (!v.IsFinite() || v.IsZero()) return r;
    std::string digits;
    const char* p = first;
    if (*p == '-') ++p;
    for (; p < r.ptr && *p != 'e'; ++p) {
      if (*p != '.') digits += *p;
    }
    long long exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
    const SoftExtended back = SoftDecimalToExtended(digits, exponent - static_cast<long long>(digits.size()) + 1);
    if (SameBits(v.Negative() ? -back : back, v)) return r;
  }
  return r;
}

std::to_chars_result ToCharsShortest(char* first, char* last, double v) {
#if defined(__GLIBCXX__)
  return std::to_chars(first, last, v, std::chars_format::scientific);
#else
  std::to_chars_result r{last, std::errc::value_too_large};
  for (int precision = 0; precision < 17; ++precision) {
    const int n = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, v);
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    r = {first + n, std::errc()};
    if (!std::isfinite(v) || std::strtod(first, nullptr) == v) return r;
  }
  return r;
#endif
}

SoftExtended SoftDecimalToExtended(std::string_view digits, long long exponent10) {
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  std::size_t last = digits.size();
  while (last > first && digits[last - 1] == '0') {
    --last;
    ++exponent10;
  }
  if (first == last) return SoftExtended(0);
  const auto count = static_cast<long long>(last - first);
  // count + exponent10 is the decimal exponent E of 0.d1d2… × 10^E.
  if (count + exponent10 > kSurelyInfinite) return SoftExtended(1) / SoftExtended(0);
  if (count + exponent10 < kSurelyZero) return SoftExtended(0);

  // Digits beyond the kept ones count only as a non-zero one.
  bool dropped_non_zero = false;
  if (last - first > kKeptDigits) {
    for (std::size_t i = first + kKeptDigits; i < last; ++i) dropped_non_zero = dropped_non_zero || digits[i] != '0';
    exponent10 += static_cast<long long>(last - first - kKeptDigits);
    last = first + kKeptDigits;
  }
  const auto push_digit = [](Big& a, unsigned d) { MultiplyAdd(a, 10, d); };

  static thread_local Big n, m, d;
  n.size = 0;
  for (std::size_t i = first; i < last;) {
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (int k = 0; k < 9 && i < last; ++k, ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    MultiplyAdd(n, scale, chunk);
  }
  if (dropped_non_zero) {
    push_digit(n, 1);
    --exponent10;
  }
  m.size = 0;
  m.Push(1);
  if (exponent10 > 0) MultiplyByPowerOfTen(n, exponent10);
  if (exponent10 < 0) MultiplyByPowerOfTen(m, -exponent10);

  // 2^b <= n / m < 2^(b+1): t or t - 1.
  const long long t = BitLength(n) - BitLength(m);
  d = m;
  if (t >= 0) {
    ShiftLeft(d, t);
  } else {
    ShiftLeft(n, -t);
  }
  const long long b = Compare(n, d) >= 0 ? t : t - 1;
  if (b > kMaxLog2) return SoftExtended(1) / SoftExtended(0);

  // q = floor(n × 2^shift / m) with 66 bits for a normal value (64, a guard
  // bit and one more), fewer for a subnormal one; the remainder is sticky.
  // The comparison left n / d at n / m × 2^-t.
  const long long top = std::max<long long>(b, kMinNormalLog2);
  const long long shift = 65 - top;
  const long long net = shift + t;
  if (net >= 0) {
    ShiftLeft(n, net);
  } else {
    ShiftLeft(d, -net);
  }
  constexpr int kQuotientBits = 68;
  ShiftLeft(d, kQuotientBits - 1);
  SoftExtended::U128 q = 0;
  for (int i = kQuotientBits - 1; i >= 0; --i) {
    if (Compare(n, d) >= 0) {
      Subtract(n, d);
      q |= SoftExtended::U128{1} << i;
    }
    ShiftRightOne(d);
  }
  const bool sticky = n.size != 0;
  return SoftExtended::Rounded(false, static_cast<int>(-shift), q, sticky);
}

}  // namespace eco
