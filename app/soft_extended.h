// The x87 80-bit extended real in software, for machines whose long double
// is another format (ARM, WebAssembly). Every operation gives the bits the
// x87 gives with its precision at 64 bits and rounding to nearest, ties to
// even: gradual underflow to subnormals, overflow to infinity, the x87's
// default NaN (negative, quiet) for invalid operations.
//   SoftExtended(1) / SoftExtended(3)   -> 0x1.5555555555555556p-2 (mantissa AAAAAAAAAAAAAAAB)
//   SoftExtended(0x1p-16445L)           the smallest subnormal, mantissa 1, exponent field 0
//   max + max                           infinity
// Operands are the encodings the x87 itself produces: an integer bit that
// is set exactly when the exponent field is not zero.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace eco {

// std::bit_cast, which not every standard library here has yet.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

class SoftExtended {
 public:
  static constexpr int kBias = 16383;
  static constexpr std::uint16_t kExponentMask = 0x7FFF;
  static constexpr std::uint16_t kSignBit = 0x8000;

  constexpr SoftExtended() noexcept = default;
  constexpr SoftExtended(int v) noexcept : SoftExtended(FromInteger(v)) {}
  constexpr SoftExtended(long v) noexcept : SoftExtended(FromInteger(v)) {}
  constexpr SoftExtended(long long v) noexcept : SoftExtended(FromInteger(v)) {}
  constexpr SoftExtended(unsigned v) noexcept : SoftExtended(FromUnsigned(v, false)) {}
  constexpr SoftExtended(unsigned long v) noexcept : SoftExtended(FromUnsigned(v, false)) {}
  constexpr SoftExtended(unsigned long long v) noexcept : SoftExtended(FromUnsigned(v, false)) {}
  constexpr SoftExtended(double v) noexcept : SoftExtended(FromDouble(v)) {}

  static constexpr SoftExtended FromBits(std::uint64_t mantissa, std::uint16_t sign_exponent) noexcept {
    SoftExtended x;
    x.mantissa_ = mantissa;
    x.sign_exponent_ = sign_exponent;
    return x;
  }
  constexpr std::uint64_t Mantissa() const noexcept { return mantissa_; }
  constexpr std::uint16_t SignExponent() const noexcept { return sign_exponent_; }

  constexpr bool IsNan() const noexcept {
    return (sign_exponent_ & kExponentMask) == kExponentMask && (mantissa_ << 1) != 0;
  }
  constexpr bool IsInfinite() const noexcept {
    return (sign_exponent_ & kExponentMask) == kExponentMask && (mantissa_ << 1) == 0;
  }
  constexpr bool IsFinite() const noexcept { return (sign_exponent_ & kExponentMask) != kExponentMask; }
  constexpr bool IsZero() const noexcept { return IsFinite() && mantissa_ == 0; }
  constexpr bool Negative() const noexcept { return (sign_exponent_ & kSignBit) != 0; }

  constexpr SoftExtended operator-() const noexcept {
    return FromBits(mantissa_, static_cast<std::uint16_t>(sign_exponent_ ^ kSignBit));
  }
  constexpr SoftExtended operator+() const noexcept { return *this; }

  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept { return Add(a, b, false); }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept { return Add(a, b, true); }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept { return Multiply(a, b); }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept { return Divide(a, b); }
  constexpr SoftExtended& operator+=(SoftExtended b) noexcept { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) noexcept { return *this = *this - b; }
  constexpr SoftExtended& operator*=(SoftExtended b) noexcept { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) noexcept { return *this = *this / b; }

  friend constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept { return Compare(a, b) == 0; }
  friend constexpr bool operator!=(SoftExtended a, SoftExtended b) noexcept { return !(a == b); }
  friend constexpr bool operator<(SoftExtended a, SoftExtended b) noexcept { return Compare(a, b) == -1; }
  friend constexpr bool operator>(SoftExtended a, SoftExtended b) noexcept { return Compare(a, b) == 1; }
  friend constexpr bool operator<=(SoftExtended a, SoftExtended b) noexcept {
    const int c = Compare(a, b);
    return c == -1 || c == 0;
  }
  friend constexpr bool operator>=(SoftExtended a, SoftExtended b) noexcept {
    const int c = Compare(a, b);
    return c == 1 || c == 0;
  }

  // Rounded to nearest double, ties to even, with the double's subnormals
  // and infinity beyond its range.
  constexpr explicit operator double() const noexcept { return ToDouble(); }

  using U128 = unsigned __int128;

  // significand × 2^exponent, plus less than one unit of its last place
  // when sticky, rounded to the extended format: what every operation ends
  // with, and how an exactly computed decimal value becomes one.
  static constexpr SoftExtended Rounded(bool negative, int exponent, U128 significand, bool sticky) noexcept {
    return Round(negative, exponent, significand, sticky);
  }

 private:
  static constexpr int kMinQuantum = 1 - kBias - 63;  // the exponent of the smallest subnormal, -16445
  static constexpr std::uint16_t kNanSignExponent = 0xFFFF;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  static constexpr SoftExtended FromInteger(long long v) noexcept {
    const bool negative = v < 0;
    const auto magnitude = negative ? 0 - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return FromUnsigned(magnitude, negative);
  }
  static constexpr SoftExtended FromUnsigned(unsigned long long v, bool negative) noexcept {
    return Round(negative, 0, v, false);
  }

  static constexpr SoftExtended Zero(bool negative) noexcept { return FromBits(0, negative ? kSignBit : 0); }
  static constexpr SoftExtended Infinity(bool negative) noexcept {
    return FromBits(kIntegerBit, static_cast<std::uint16_t>(kExponentMask | (negative ? kSignBit : 0)));
  }
  static constexpr SoftExtended DefaultNan() noexcept { return FromBits(kIntegerBit | kQuietBit, kNanSignExponent); }
  static constexpr SoftExtended Quiet(SoftExtended x) noexcept {
    return FromBits(x.mantissa_ | kQuietBit, x.sign_exponent_);
  }

  // The x87's choice among NaN operands: a quiet one over a signalling one,
  // else the larger significand; the result is quiet.
  static constexpr SoftExtended PickNan(SoftExtended a, SoftExtended b) noexcept {
    if (!b.IsNan()) return Quiet(a);
    if (!a.IsNan()) return Quiet(b);
    const bool qa = (a.mantissa_ & kQuietBit) != 0;
    const bool qb = (b.mantissa_ & kQuietBit) != 0;
    if (qa != qb) return qa ? a : b;
    const std::uint64_t ma = a.mantissa_ | kQuietBit;
    const std::uint64_t mb = b.mantissa_ | kQuietBit;
    return Quiet(mb > ma ? b : a);
  }

  // A finite non-zero value as significand × 2^exponent, the significand's
  // top bit set.
  struct Unpacked {
    std::uint64_t significand;
    int exponent;
  };
  constexpr Unpacked Unpack() const noexcept {
    const int biased = sign_exponent_ & kExponentMask;
    int exponent = (biased == 0 ? 1 : biased) - kBias - 63;
    const int shift = std::countl_zero(mantissa_);
    return {mantissa_ << shift, exponent - shift};
  }

  // Rounds significand × 2^exponent (plus less than one unit of its last
  // place when sticky) to the extended format.
  static constexpr SoftExtended Round(bool negative, int exponent, U128 significand, bool sticky) noexcept {
    if (significand == 0) return Zero(negative);
    const int length = 128 - CountLeadingZeros(significand);
    int quantum = exponent + length - 64;
    if (quantum < kMinQuantum) quantum = kMinQuantum;
    const int drop = quantum - exponent;
    std::uint64_t kept = 0;
    if (drop <= 0) {
      kept = static_cast<std::uint64_t>(significand << -drop);
    } else {
      bool guard = false;
      if (drop > 128) {
        sticky = true;
      } else if (drop == 128) {
        guard = (significand >> 127) != 0;
        sticky = sticky || (significand << 1) != 0;
      } else {
        kept = static_cast<std::uint64_t>(significand >> drop);
        guard = ((significand >> (drop - 1)) & 1) != 0;
        if (drop > 1) sticky = sticky || (significand << (129 - drop)) != 0;
      }
      if (guard && (sticky || (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
          kept = kIntegerBit;
          ++quantum;
        }
      }
    }
    if (kept == 0) return Zero(negative);
    const std::uint16_t sign = negative ? kSignBit : 0;
    if ((kept & kIntegerBit) == 0) return FromBits(kept, sign);  // subnormal: the quantum is the smallest
    const int biased = quantum + 63 + kBias;
    if (biased >= kExponentMask) return Infinity(negative);
    return FromBits(kept, static_cast<std::uint16_t>(sign | biased));
  }

  static constexpr int CountLeadingZeros(U128 v) noexcept {
    const auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0) return std::countl_zero(high);
    return 64 + std::countl_zero(static_cast<std::uint64_t>(v));
  }

  static constexpr SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract) noexcept {
    if (a.IsNan() || b.IsNan()) return PickNan(a, b);
    const bool na = a.Negative();
    const bool nb = b.Negative() != subtract;
    if (a.IsInfinite() || b.IsInfinite()) {
      if (a.IsInfinite() && b.IsInfinite()) return na == nb ? Infinity(na) : DefaultNan();
      return a.IsInfinite() ? Infinity(na) : Infinity(nb);
    }
    if (a.mantissa_ == 0 && b.mantissa_ == 0) return Zero(na && nb);
    if (b.mantissa_ == 0) return a;
    if (a.mantissa_ == 0) return subtract ? -b : b;
    Unpacked ua = a.Unpack();
    Unpacked ub = b.Unpack();
    bool sa = na;
    bool sb = nb;
    if (ua.exponent < ub.exponent || (ua.exponent == ub.exponent && ua.significand < ub.significand)) {
      const Unpacked t = ua;
      ua = ub;
      ub = t;
      const bool s = sa;
      sa = sb;
      sb = s;
    }
    // 62 bits below the larger operand's last place, the rest jammed into
    // the lowest of them: enough for a correctly rounded sum or difference.
    constexpr int kGuardBits = 62;
    const U128 big = static_cast<U128>(ua.significand) << kGuardBits;
    U128 small = static_cast<U128>(ub.significand) << kGuardBits;
    const int distance = ua.exponent - ub.exponent;
    if (distance >= 127) {
      small = 1;
    } else if (distance > 0) {
      const bool lost = (small << (128 - distance)) != 0;
      small = (small >> distance) | (lost ? 1 : 0);
    }
    const int exponent = ua.exponent - kGuardBits;
    if (sa == sb) return Round(sa, exponent, big + small, false);
    const U128 difference = big - small;
    if (difference == 0) return Zero(false);
    return Round(sa, exponent, difference, false);
  }

  static constexpr SoftExtended Multiply(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNan() || b.IsNan()) return PickNan(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInfinite() || b.IsInfinite()) {
      if (a.IsZero() || b.IsZero()) return DefaultNan();
      return Infinity(negative);
    }
    if (a.mantissa_ == 0 || b.mantissa_ == 0) return Zero(negative);
    const Unpacked ua = a.Unpack();
    const Unpacked ub = b.Unpack();
    return Round(negative, ua.exponent + ub.exponent, static_cast<U128>(ua.significand) * ub.significand, false);
  }

  static constexpr SoftExtended Divide(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNan() || b.IsNan()) return PickNan(a, b);
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInfinite()) return b.IsInfinite() ? DefaultNan() : Infinity(negative);
    if (b.IsInfinite()) return Zero(negative);
    if (b.mantissa_ == 0) return a.mantissa_ == 0 ? DefaultNan() : Infinity(negative);
    if (a.mantissa_ == 0) return Zero(negative);
    const Unpacked ua = a.Unpack();
    const Unpacked ub = b.Unpack();
    // The quotient to 66 bits and a remainder: 64 bits, a guard bit, one more.
    const U128 numerator = static_cast<U128>(ua.significand) << 64;
    U128 quotient = numerator / ub.significand;
    U128 remainder = numerator % ub.significand;
    for (int i = 0; i < 2; ++i) {
      remainder <<= 1;
      quotient <<= 1;
      if (remainder >= ub.significand) {
        remainder -= ub.significand;
        quotient |= 1;
      }
    }
    return Round(negative, ua.exponent - ub.exponent - 66, quotient, remainder != 0);
  }

  // -1, 0, 1, or 2 when unordered; the zeros are equal.
  static constexpr int Compare(SoftExtended a, SoftExtended b) noexcept {
    if (a.IsNan() || b.IsNan()) return 2;
    if (a.IsZero() && b.IsZero()) return 0;
    const bool na = a.Negative();
    const bool nb = b.Negative();
    if (na != nb) return na ? -1 : 1;
    const int ea = a.sign_exponent_ & kExponentMask;
    const int eb = b.sign_exponent_ & kExponentMask;
    int c = 0;
    if (ea != eb) {
      c = ea < eb ? -1 : 1;
    } else if (a.mantissa_ != b.mantissa_) {
      c = a.mantissa_ < b.mantissa_ ? -1 : 1;
    }
    return na ? -c : c;
  }

  static constexpr SoftExtended FromDouble(double v) noexcept {
    const auto bits = BitCast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
      if (fraction == 0) return Infinity(negative);
      // The payload moves up to the top; loading quiets a signalling NaN.
      return FromBits(kIntegerBit | kQuietBit | (fraction << 11),
                      static_cast<std::uint16_t>(kExponentMask | (negative ? kSignBit : 0)));
    }
    if (biased == 0) return Round(negative, -1074, fraction, false);
    return Round(negative, biased - 1075, fraction | (std::uint64_t{1} << 52), false);
  }

  constexpr double ToDouble() const noexcept {
    const bool negative = Negative();
    if (IsNan()) {
      const std::uint64_t payload = (mantissa_ & ~kIntegerBit) >> 11;
      return BitCast<double>((negative ? std::uint64_t{1} << 63 : 0) | (std::uint64_t{0x7FF} << 52) |
                             (payload | (std::uint64_t{1} << 51)));
    }
    if (IsInfinite())
      return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (mantissa_ == 0) return negative ? -0.0 : 0.0;
    const Unpacked u = Unpack();
    // Round the 64-bit significand to 53 bits, or fewer for a subnormal double.
    constexpr int kDoubleMinQuantum = -1074;
    int quantum = u.exponent + 64 - 53;
    if (quantum < kDoubleMinQuantum) quantum = kDoubleMinQuantum;
    const int drop = quantum - u.exponent;
    std::uint64_t kept = 0;
    if (drop >= 66) {
      kept = 0;
    } else if (drop == 65 || drop == 64) {
      // Below half the smallest subnormal, or at most half of it with the
      // top bit as the guard bit (drop 64).
      const bool guard = drop == 64;
      const bool sticky = (u.significand << 1) != 0;
      kept = guard && sticky ? 1 : 0;
    } else {
      kept = u.significand >> drop;
      const bool guard = ((u.significand >> (drop - 1)) & 1) != 0;
      const bool sticky = drop > 1 && (u.significand << (65 - drop)) != 0;
      if (guard && (sticky || (kept & 1) != 0)) {
        ++kept;
        if (kept == std::uint64_t{1} << 53) {
          kept >>= 1;
          ++quantum;
        }
      }
    }
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (kept == 0) return BitCast<double>(sign);
    if ((kept >> 52) == 0) return BitCast<double>(sign | kept);  // subnormal
    const int biased = quantum + 52 + 1023;
    if (biased >= 0x7FF) return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
    return BitCast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
  }

  std::uint64_t mantissa_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

}  // namespace eco
