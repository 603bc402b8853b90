#include "app/digit_expansion.h"

#include <algorithm>
#include <array>
#include <limits>

namespace eco::detail {
namespace {

using Uint128 = unsigned __int128;

// 5^0 … 5^27, all that 64 bits hold.
constexpr auto kPow5 = Powers<std::uint64_t, 28>(5);

// The scaled magnitude lies in [10^17, 10^18).
constexpr std::uint64_t kSmallestScaled = kPow10[kExpansionDigits - 1];
constexpr std::uint64_t kScaledLimit = kPow10[kExpansionDigits];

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
    // 5^13 is the largest power of five in one word.
    constexpr int kStep = 13;
    static_assert(kPow5[kStep] <= std::numeric_limits<std::uint32_t>::max() &&
                  kPow5[kStep + 1] > std::numeric_limits<std::uint32_t>::max());
    for (; k >= kStep; k -= kStep) MulSmall(static_cast<std::uint32_t>(kPow5[kStep]));
    if (k > 0) MulSmall(static_cast<std::uint32_t>(kPow5[static_cast<std::size_t>(k)]));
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

  bool Bit(int i) const noexcept { return i / 32 < size_ && ((words_[i / 32] >> (i % 32)) & 1) != 0; }

  // Any of the bits below `i` set.
  bool AnyBelow(int i) const noexcept {
    const int w = std::min(i / 32, size_);
    for (int k = 0; k < w; ++k) {
      if (words_[k] != 0) return true;
    }
    return w < size_ && i % 32 != 0 && (words_[w] & ((1u << (i % 32)) - 1)) != 0;
  }

  // Bits [from, from + 128) as a number.
  Uint128 Bits128(int from) const noexcept {
    Uint128 v = 0;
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

int BitLength(Uint128 v) noexcept {
  const auto hi = static_cast<std::uint64_t>(v >> 64);
  if (hi != 0) return 128 - std::countl_zero(hi);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// Bits a 128-bit intermediate may take, so that twice a remainder still fits.
constexpr int kUsableBits = 127;

// floor(m * 2^e * 10^s) and how the discarded rest compares with one half
// (-1 below, 0 exactly, +1 above). False when it does not fit in 128 bits.
bool ScaleExact(std::uint64_t m, int e, int s, Uint128& q, int& half) noexcept {
  Uint128 num;
  Uint128 den = 1;
  if (s >= 0) {
    if (s >= static_cast<int>(kPow5.size())) return false;
    if (BitLength(m) + BitLength(kPow5[static_cast<std::size_t>(s)]) > kUsableBits) return false;
    num = static_cast<Uint128>(m) * kPow5[static_cast<std::size_t>(s)];
    const int t = s + e;  // power of two still to apply
    if (t >= 0) {
      if (BitLength(num) + t > kUsableBits) return false;
      num <<= t;
    } else {
      if (-t >= kUsableBits) return false;
      // A power of two: shift instead of a 128-bit division.
      const int k = -t;
      q = num >> k;
      const Uint128 r = num & ((static_cast<Uint128>(1) << k) - 1);
      const Uint128 h = static_cast<Uint128>(1) << (k - 1);
      half = r < h ? -1 : (r == h ? 0 : 1);
      return true;
    }
  } else {
    if (-s >= static_cast<int>(kPow10.size())) return false;
    den = kPow10[static_cast<std::size_t>(-s)];
    if (e >= 0) {
      if (BitLength(m) + e > kUsableBits) return false;
      num = static_cast<Uint128>(m) << e;
    } else {
      if (BitLength(den) - e > kUsableBits) return false;
      num = m;
      den <<= -e;
    }
  }
  q = num / den;
  const Uint128 r = num % den;
  const Uint128 twice = r << 1;  // r < den < 2^127
  half = twice < den ? -1 : (twice == den ? 0 : 1);
  return true;
}

// ScaleExact for magnitudes beyond 128 bits. floor(m * 2^e * 10^s) is
// below 2^64 whenever it is asked for.
void ScaleBig(std::uint64_t m, int e, int s, Uint128& q, int& half) noexcept {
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
  if (e - n >= 0)
    num.ShiftLeft(e - n);
  else
    den.ShiftLeft(n - e);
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

// 5^0 … 5^55, all that 128 bits hold, and their bit lengths.
constexpr auto kPow5Wide = Powers<Uint128, 56>(5);
constexpr auto kPow5WideBits = [] {
  std::array<int, kPow5Wide.size()> bits{};
  for (std::size_t i = 0; i < bits.size(); ++i) {
    for (Uint128 p = kPow5Wide[i]; p != 0; p >>= 1) ++bits[i];
  }
  return bits;
}();

// floor(log10 v) + 1 or one less, from the binary exponent: 78913 / 2^18 is
// just above log10 2.
int GuessExp10(std::uint64_t m, int e) noexcept {
  constexpr int kLog10Of2Scaled = 78913;
  constexpr int kLog10Of2Shift = 18;
  return ((FloorLog2(m, e) * kLog10Of2Scaled) >> kLog10Of2Shift) + 1;
}

// The 18 digits from the scaled magnitude and its rest, ties to even.
void Round18(std::uint64_t q, int half, int exp10, Expansion& out) noexcept {
  std::uint64_t n = q;
  if (half > 0 || (half == 0 && (n & 1) != 0)) ++n;
  if (n == kScaledLimit) {
    n = kSmallestScaled;
    ++exp10;
  }
  out.value = n;
  out.count = kExpansionDigits;
  out.exp10 = exp10;
}

}  // namespace

bool ExpandFast(const Decoded& d, Expansion& out) noexcept {
  constexpr int kWordBits = 64;
  constexpr Uint128 kHalf = static_cast<Uint128>(1) << (2 * kWordBits - 1);
  out.negative = d.negative;
  const std::uint64_t m = d.mantissa;
  const int e = d.exponent;
  int exp10 = GuessExp10(m, e);
  const int s = kExpansionDigits - exp10;
  if (s < 0 || s >= static_cast<int>(kPow5Wide.size())) return false;
  const auto index = static_cast<std::size_t>(s);
  if (kWordBits - std::countl_zero(m) + kPow5WideBits[index] > 2 * kWordBits) return false;
  // m * 10^s * 2^e = num * 2^t; num below 2^128 by the check above.
  const Uint128 num = static_cast<Uint128>(m) * kPow5Wide[index];
  const int t = s + e;
  std::uint64_t q;
  Uint128 fraction;  // what the floor drops, as a binary fraction of 128 bits
  if (t >= 0) {
    if (t >= kWordBits || (num >> (kWordBits - t)) != 0) return false;
    q = static_cast<std::uint64_t>(num << t);
    fraction = 0;
  } else {
    const int k = -t;
    if (k >= 2 * kWordBits || (num >> k >> kWordBits) != 0) return false;
    q = static_cast<std::uint64_t>(num >> k);
    fraction = num << (2 * kWordBits - k);
  }
  int half;
  if (q >= kScaledLimit) {
    // The guess was one low: drop one more digit, which joins the fraction.
    if (q >= kScaledLimit * 10) return false;
    const std::uint64_t digit = q % 10;
    q /= 10;
    ++exp10;
    half = digit != 5 ? (digit > 5 ? 1 : -1) : (fraction != 0 ? 1 : 0);
  } else {
    half = fraction < kHalf ? -1 : (fraction == kHalf ? 0 : 1);
  }
  if (q < kSmallestScaled) return false;
  Round18(q, half, exp10, out);
  return true;
}

void ExpandExact(const Decoded& d, Expansion& out) {
  out.negative = d.negative;
  out.count = 0;
  if (d.mantissa == 0) return;
  const int tz = std::countr_zero(d.mantissa);
  const std::uint64_t m = d.mantissa >> tz;
  const int e = d.exponent + tz;
  // The loop corrects the guess by one either way.
  int exp10 = GuessExp10(m, e);
  for (;;) {
    Uint128 q;
    int half;
    const int scale = kExpansionDigits - exp10;
    if (!ScaleExact(m, e, scale, q, half)) ScaleBig(m, e, scale, q, half);
    if (q >= kScaledLimit) {
      ++exp10;
      continue;
    }
    if (q < kSmallestScaled) {
      --exp10;
      continue;
    }
    Round18(static_cast<std::uint64_t>(q), half, exp10, out);
    return;
  }
}

}  // namespace eco::detail
