#include "app/conversions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace eco {
namespace {

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void RefuseInteger(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 32);
  message += '\'';
  message += text;
  message += "' is not a valid integer value";
  throw EConvertError(std::move(message));
}

[[noreturn]] void RefuseReal(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  throw EConvertError(std::move(message));
}

// base^0 … base^(N-1).
template <typename T, std::size_t N>
constexpr std::array<T, N> Powers(T base) {
  std::array<T, N> p{};
  T v = 1;
  for (auto& x : p) {
    x = v;
    v *= base;
  }
  return p;
}

// Powers of ten that an x87 long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
constexpr auto kPowersOfTen = Powers<long double, kExactPowers + 1>(10);

// The C locale, so that strtold never sees the user's decimal mark.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// ---------------------------------------------------------------------------
// Exact decimal digits of an extended value.

// Little-endian base-2^32 number, large enough for 2^64 * 5^16463 (the
// smallest normal extended value scaled up to 18 digits) and for 2^16384.
class BigNum {
 public:
  static constexpr int kCapacity = 1232;

  void Set(std::uint64_t v) noexcept {
    size_ = 0;
    while (v != 0) {
      words_[size_++] = static_cast<std::uint32_t>(v);
      v >>= 32;
    }
  }

  void MulSmall(std::uint32_t m) noexcept {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(words_[i]) * m + carry;
      words_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) words_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void MulPow5(int k) noexcept {
    constexpr std::uint32_t kPow5_13 = 1220703125u;
    for (; k >= 13; k -= 13) MulSmall(kPow5_13);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    if (rest != 1) MulSmall(rest);
  }

  void ShiftLeft(int bits) noexcept {
    if (size_ == 0) return;
    const int words = bits / 32;
    const int b = bits % 32;
    if (b != 0) {
      std::uint32_t carry = 0;
      for (int i = 0; i < size_; ++i) {
        const std::uint32_t w = words_[i];
        words_[i] = (w << b) | carry;
        carry = w >> (32 - b);
      }
      if (carry != 0) words_[size_++] = carry;
    }
    if (words != 0) {
      std::memmove(words_ + words, words_, static_cast<std::size_t>(size_) * sizeof words_[0]);
      std::memset(words_, 0, static_cast<std::size_t>(words) * sizeof words_[0]);
      size_ += words;
    }
  }

  void ShiftRightOne() noexcept {
    for (int i = 0; i < size_; ++i) {
      words_[i] = (words_[i] >> 1) | (i + 1 < size_ ? words_[i + 1] << 31 : 0);
    }
    if (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  int BitLength() const noexcept {
    return size_ == 0 ? 0 : 32 * (size_ - 1) + 32 - std::countl_zero(words_[size_ - 1]);
  }

  bool Bit(int i) const noexcept {
    return i / 32 < size_ && ((words_[i / 32] >> (i % 32)) & 1) != 0;
  }

  // Any of the bits below `i` set.
  bool AnyBelow(int i) const noexcept {
    const int w = std::min(i / 32, size_);
    for (int k = 0; k < w; ++k) {
      if (words_[k] != 0) return true;
    }
    return w < size_ && i % 32 != 0 && (words_[w] & ((1u << (i % 32)) - 1)) != 0;
  }

  // Bits [from, from + 128) as a number.
  unsigned __int128 Bits128(int from) const noexcept {
    unsigned __int128 v = 0;
    for (int i = 127; i >= 0; --i) v = v << 1 | (Bit(from + i) ? 1 : 0);
    return v;
  }

  friend int Compare(const BigNum& a, const BigNum& b) noexcept {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= b, with *this >= b.
  void Subtract(const BigNum& b) noexcept {
    std::int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      std::int64_t t = static_cast<std::int64_t>(words_[i]) - borrow - (i < b.size_ ? b.words_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      words_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

 private:
  std::uint32_t words_[kCapacity];
  int size_ = 0;
};

// The value rounded to 18 significant digits: |v| = 0.d1..d18 * 10^exp10.
struct Expansion {
  std::uint64_t value = 0;  // the digits as a whole number, `count` of them
  char digits[19];          // the same as ASCII, once retained
  int count = 0;            // 0 for zero
  int exp10 = 0;
  bool negative = false;
};

struct Decoded {
  std::uint64_t mantissa;  // 0 for zero
  int exponent;            // value = mantissa * 2^exponent
  bool negative;
  bool special;            // infinity or NaN
};

Decoded Decode(long double v) noexcept {
  static_assert(sizeof(long double) >= 10);
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v, sizeof raw);
  std::uint64_t mantissa;
  std::uint16_t sign_exp;
  std::memcpy(&mantissa, raw, 8);
  std::memcpy(&sign_exp, raw + 8, 2);
  const int biased = sign_exp & 0x7FFF;
  Decoded d{mantissa, 0, (sign_exp & 0x8000) != 0, biased == 0x7FFF};
  if (d.special) return d;
  d.exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
  // Below the smallest normal magnitude (2^-16382) everything prints as zero.
  if (mantissa == 0 || d.exponent + 63 - std::countl_zero(mantissa) < -16382) d.mantissa = 0;
  return d;
}

using u128 = unsigned __int128;

constexpr auto kPow5 = Powers<std::uint64_t, 28>(5);
constexpr auto kPow10 = Powers<std::uint64_t, 20>(10);

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

int BitLength(u128 v) noexcept {
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  if (hi != 0) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// floor(m * 2^e * 10^s) and how the discarded rest compares with one half
// (-1 below, 0 exactly, +1 above). False when it does not fit in 128 bits.
bool ScaleExact(std::uint64_t m, int e, int s, u128& q, int& half) noexcept {
  u128 num;
  u128 den = 1;
  if (s >= 0) {
    if (s >= static_cast<int>(kPow5.size())) return false;
    if (BitLength(m) + BitLength(kPow5[static_cast<std::size_t>(s)]) > 127) return false;
    num = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(s)];
    const int t = s + e;  // power of two still to apply
    if (t >= 0) {
      if (BitLength(num) + t > 127) return false;
      num <<= t;
    } else {
      if (-t > 126) return false;
      // A power of two: shift instead of a 128-bit division.
      const int k = -t;
      q = num >> k;
      const u128 r = num & ((static_cast<u128>(1) << k) - 1);
      const u128 h = static_cast<u128>(1) << (k - 1);
      half = r < h ? -1 : (r == h ? 0 : 1);
      return true;
    }
  } else {
    if (-s >= static_cast<int>(kPow10.size())) return false;
    den = kPow10[static_cast<std::size_t>(-s)];
    if (e >= 0) {
      if (BitLength(m) + e > 127) return false;
      num = static_cast<u128>(m) << e;
    } else {
      if (BitLength(den) - e > 127) return false;
      num = m;
      den <<= -e;
    }
  }
  q = num / den;
  const u128 r = num % den;
  const u128 twice = r << 1;  // r < den < 2^127
  half = twice < den ? -1 : (twice == den ? 0 : 1);
  return true;
}

// ScaleExact for magnitudes beyond 128 bits. floor(m * 2^e * 10^s) is
// below 2^64 whenever it is asked for.
void ScaleBig(std::uint64_t m, int e, int s, u128& q, int& half) noexcept {
  static thread_local BigNum num;
  static thread_local BigNum den;
  num.Set(m);
  if (s >= 0) {
    // m * 5^s * 2^(s + e): only a shift remains.
    num.MulPow5(s);
    const int t = s + e;
    if (t >= 0) {
      num.ShiftLeft(t);
      q = num.Bits128(0);
      half = -1;
      return;
    }
    const int k = -t;
    q = num.Bits128(k);
    half = !num.Bit(k - 1) ? -1 : (num.AnyBelow(k - 1) ? 1 : 0);
    return;
  }
  // m * 2^(e - n) / 5^n with n = -s: a long division with a small quotient.
  const int n = -s;
  den.Set(1);
  den.MulPow5(n);
  if (e - n >= 0) num.ShiftLeft(e - n);
  else den.ShiftLeft(n - e);
  const int top = std::max(0, num.BitLength() - den.BitLength());
  den.ShiftLeft(top);
  q = 0;
  for (int i = top; i >= 0; --i) {
    q <<= 1;
    if (Compare(num, den) >= 0) {
      num.Subtract(den);
      q |= 1;
    }
    if (i > 0) den.ShiftRightOne();
  }
  // den is the divisor again; compare twice the remainder with it.
  num.ShiftLeft(1);
  const int c = Compare(num, den);
  half = c < 0 ? -1 : (c == 0 ? 0 : 1);
}

Decoded DecodeDouble(double v) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  Decoded d{fraction, 0, (bits >> 63) != 0, biased == 0x7FF};
  if (d.special) return d;
  if (biased != 0) d.mantissa |= std::uint64_t{1} << 52;
  d.exponent = (biased == 0 ? 1 : biased) - 1075;
  return d;
}

// Rounds the exact value to 18 significant digits, ties to even.
void ExpandExact(const Decoded& d, Expansion& out) {
  out.negative = d.negative;
  out.count = 0;
  if (d.mantissa == 0) return;
  const int tz = std::countr_zero(d.mantissa);
  const std::uint64_t m = d.mantissa >> tz;
  const int e = d.exponent + tz;
  const int floor_log2 = e + 63 - std::countl_zero(m);
  // floor(log10 v) is floor(floor_log2 * log10 2) or one more.
  // A guess at floor(log10 v) + 1 (78913 / 2^18 is about log10 2); the
  // loop below corrects it by one either way.
  int exp10 = ((floor_log2 * 78913) >> 18) + 1;
  for (;;) {
    u128 q;
    int half;
    if (!ScaleExact(m, e, 18 - exp10, q, half)) ScaleBig(m, e, 18 - exp10, q, half);
    if (q >= kTen18) {
      ++exp10;
      continue;
    }
    if (q < kTen17) {
      --exp10;
      continue;
    }
    auto n = static_cast<std::uint64_t>(q);
    if (half > 0 || (half == 0 && (n & 1) != 0)) ++n;
    if (n == kTen18) {
      n = kTen17;
      ++exp10;
    }
    out.value = n;
    out.count = 18;
    out.exp10 = exp10;
    return;
  }
}

// The second rounding: keep n = min(P, E + D) digits, half up on digit n+1.
void Retain(Expansion& x, int precision, long decimals) {
  if (x.count == 0) return;
  const long n = std::min<long>(precision, x.exp10 + decimals);
  if (n < 0) {
    x.count = 0;
    return;
  }
  if (n < 18) {
    const std::uint64_t unit = kPow10[static_cast<std::size_t>(18 - n)];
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

// Fixed-size text under construction: a result text needs no heap until
// it becomes the returned string (short ones not even then).
class TextBuffer {
 public:
  void operator+=(char c) noexcept { data_[size_++] = c; }
  void operator+=(std::string_view s) noexcept { append(s.data(), s.size()); }
  void append(const char* p, std::size_t n) noexcept {
    std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void append(std::size_t n, char c) noexcept {
    std::memset(data_ + size_, c, n);
    size_ += n;
  }
  std::string str() const { return std::string(data_, size_); }

 private:
  char data_[80];
  std::size_t size_ = 0;
};

void AppendExponentForm(const Expansion& x, DecimalSeparator sep, TextBuffer& out) {
  if (x.negative) out += '-';
  out += x.digits[0];
  if (x.count > 1) {
    out += sep.Utf8();
    out.append(x.digits + 1, static_cast<std::size_t>(x.count - 1));
  }
  out += 'E';
  char buf[16];
  int len = 0;
  int e = x.exp10 - 1;
  const bool neg = e < 0;
  unsigned u = neg ? static_cast<unsigned>(-e) : static_cast<unsigned>(e);
  do {
    buf[len++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (neg) out += '-';
  while (len > 0) out += buf[--len];
}

// Digits d[from, to) of the expansion, '0' where they run out.
void AppendDigits(const Expansion& x, int from, int to, TextBuffer& out) {
  const int real_end = std::min(to, x.count);
  if (real_end > from) out.append(x.digits + from, static_cast<std::size_t>(real_end - from));
  const int zeros_from = std::max(from, real_end);
  if (to > zeros_from) out.append(static_cast<std::size_t>(to - zeros_from), '0');
}

// Never produced by a calculation; written recognisably all the same.
std::optional<std::string> SpecialText(const Decoded& d, long double v) {
  if (!d.special) return std::nullopt;
  if (std::isnan(v)) return "NAN";
  return d.negative ? "-INF" : "INF";
}

}  // namespace

std::optional<DecimalSeparator> DecimalSeparator::FromUtf8(std::string_view s) noexcept {
  if (s.empty() || s.size() > 4) return std::nullopt;
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t len;
  std::uint32_t cp;
  if (lead < 0x80) { len = 1; cp = lead; }
  else if ((lead & 0xE0) == 0xC0) { len = 2; cp = lead & 0x1F; }
  else if ((lead & 0xF0) == 0xE0) { len = 3; cp = lead & 0x0F; }
  else if ((lead & 0xF8) == 0xF0) { len = 4; cp = lead & 0x07; }
  else return std::nullopt;
  if (s.size() != len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  DecimalSeparator d;
  std::memcpy(d.bytes_, s.data(), len);
  d.size_ = len;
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
      if (h < 0 || value > 0x0FFFFFFFu) RefuseInteger(text);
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
  // Magnitudes up to 2^31 fit; anything larger is refused on the way.
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) RefuseInteger(text);
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > 2147483648u) RefuseInteger(text);
  }
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  if (value > 2147483647u) RefuseInteger(text);
  return static_cast<std::int32_t>(value);
}

long double ParseReal(std::string_view text, DecimalSeparator separator) {
  const std::string_view sep = separator.Utf8();
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && *p == ' ') ++p;

  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Mantissa: up to 19 significant digits are kept exactly; beyond that
  // the digits only matter when one of them is non-zero.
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
    if (kept < 19) {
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
    while (p < end && IsDigit(*p) && exponent < 500) exponent = exponent * 10 + (*p++ - '0');
    if (exp_negative) exponent = -exponent;
  }
  while (p < end && *p == ' ') ++p;
  if (p != end) RefuseReal(text);

  long double value;
  const long long e10 = scale + exponent;
  if (digits == 0) {
    value = 0;
  } else if (exact && e10 >= -kExactPowers && e10 <= kExactPowers) {
    // Both operands exact: one correctly rounded operation.
    const long double m = static_cast<long double>(digits);
    value = e10 >= 0 ? m * kPowersOfTen[e10] : m / kPowersOfTen[-e10];
  } else {
    // Rare: long mantissas or large exponents. Rewrite as plain digits and
    // exponent and let the C library round it correctly. Beyond the longest
    // decimal expansion of an extended halfway point (about 11,500
    // significant digits) only whether a dropped digit is non-zero matters,
    // so a huge text costs no huge copy.
    constexpr std::size_t kKeep = 12000;
    // On the stack: digits, a sticky digit, 'e' and the exponent.
    char plain[kKeep + 32];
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
      if (size < kKeep) {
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
    plain[size++] = 'e';
    const auto tail = std::to_chars(plain + size, plain + sizeof plain - 1, e10_plain);
    *tail.ptr = '\0';
    value = strtold_l(plain, nullptr, CLocale());
    if (std::isinf(value)) RefuseReal(text);
  }
  return negative ? -value : value;
}

std::string FormatResult(double value, DecimalSeparator separator) {
  const Decoded d = DecodeDouble(value);
  if (auto special = SpecialText(d, value)) return *special;
  Expansion x;
  // Below 2^-41 the value has at least 12 leading zero decimals.
  if (d.mantissa != 0 && d.exponent + 63 - std::countl_zero(d.mantissa) >= -41) {
    ExpandExact(d, x);
  } else {
    x.negative = d.negative;
  }
  Retain(x, 10, 10);
  TextBuffer out;
  if (x.count != 0 && x.exp10 > 10) {
    AppendExponentForm(x, separator, out);
    return out.str();
  }
  if (x.count == 0) {
    out += '0';
    out += separator.Utf8();
    out.append(10, '0');
    return out.str();
  }
  if (x.negative) out += '-';
  if (x.exp10 <= 0) {
    out += '0';
    out += separator.Utf8();
    out.append(static_cast<std::size_t>(-x.exp10), '0');
    AppendDigits(x, 0, 10 + x.exp10, out);
  } else {
    AppendDigits(x, 0, x.exp10, out);
    out += separator.Utf8();
    AppendDigits(x, x.exp10, x.exp10 + 10, out);
  }
  return out.str();
}

std::string FormatReal(long double value, DecimalSeparator separator) {
  const Decoded d = Decode(value);
  if (auto special = SpecialText(d, value)) return *special;
  Expansion x;
  ExpandExact(d, x);
  Retain(x, 15, 1L << 30);
  if (x.count == 0) return "0";
  TextBuffer out;
  if (x.exp10 > 15 || x.exp10 < -3) {
    AppendExponentForm(x, separator, out);
    return out.str();
  }
  if (x.negative) out += '-';
  if (x.exp10 >= 1) {
    AppendDigits(x, 0, x.exp10, out);
    if (x.count > x.exp10) {
      out += separator.Utf8();
      AppendDigits(x, x.exp10, x.count, out);
    }
  } else {
    out += '0';
    out += separator.Utf8();
    out.append(static_cast<std::size_t>(-x.exp10), '0');
    AppendDigits(x, 0, x.count, out);
  }
  return out.str();
}

std::string FormatInteger(std::int64_t value) {
  char buf[24];
  int len = 0;
  const bool negative = value < 0;
  std::uint64_t u = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    buf[len++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(len) + 1);
  if (negative) out += '-';
  while (len > 0) out += buf[--len];
  return out;
}

bool NeedsFullStop(std::string_view message) noexcept {
  return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

std::string DisplayMessage(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 1);
  out += message;
  if (NeedsFullStop(message)) out += '.';
  return out;
}

}  // namespace eco
