// The software extended real against the x87 itself, bit for bit: every
// operation the engine uses, on random operands of every kind and on the
// hard cases (ties, carries into the exponent, subnormals, overflow, the
// extremes, every exponent); and the decimal conversion against the C
// library's. Only where the hardware has the format.
#include "app/extended.h"
#include "app/soft_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

#ifndef ECOCALC_EXTENDED_OPERATIONS
#define ECOCALC_EXTENDED_OPERATIONS 200000
#endif

namespace eco {
namespace {

#if defined(__x86_64__) || defined(__i386__)

constexpr long kOperations = ECOCALC_EXTENDED_OPERATIONS;

struct Bits {
  std::uint64_t mantissa;
  std::uint16_t sign_exponent;
  friend bool operator==(const Bits&, const Bits&) = default;
};

Bits Of(long double v) {
  Bits b{};
  std::memcpy(&b.mantissa, &v, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return b;
}
Bits Of(SoftExtended v) { return {v.Mantissa(), v.SignExponent()}; }

long double Hard(Bits b) {
  long double v = 0;
  std::memcpy(&v, &b.mantissa, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &b.sign_exponent, 2);
  return v;
}
SoftExtended Soft(Bits b) { return SoftExtended::FromBits(b.mantissa, b.sign_exponent); }

std::string Show(Bits b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04" PRIX16 ":%016" PRIX64, b.sign_exponent, b.mantissa);
  return buf;
}

constexpr std::uint64_t kInteger = std::uint64_t{1} << 63;
constexpr std::uint16_t kMaxBiased = 0x7FFE;

// Operands as the x87 produces them: the integer bit set exactly for a
// non-zero exponent field.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Next() { return rng_(); }

  Bits Any() {
    switch (Next() % 16) {
      case 0: return Special();
      case 1:
      case 2: return Subnormal();
      case 3: return WithExponent(static_cast<std::uint16_t>(Next() % 80));  // near the bottom
      case 4: return WithExponent(static_cast<std::uint16_t>(kMaxBiased - Next() % 80));  // near the top
      case 5: return WithExponent(static_cast<std::uint16_t>(16383 - 70 + Next() % 140), Pattern());
      default: return WithExponent(static_cast<std::uint16_t>(1 + Next() % kMaxBiased));
    }
  }

  // A second operand near the first: cancellations, equal exponents,
  // alignments across the guard bits.
  Bits Near(Bits a) {
    if (Next() % 3 != 0) return Any();
    const int biased = a.sign_exponent & 0x7FFF;
    if (biased == 0x7FFF) return Any();
    const int shift = static_cast<int>(Next() % 140) - 70;
    const int e = std::clamp(biased + shift, 0, int{kMaxBiased});
    Bits b = WithExponent(static_cast<std::uint16_t>(e), a.mantissa ^ (Next() >> (Next() % 64)));
    if (Next() % 2) b.sign_exponent ^= 0x8000;
    return b;
  }

  Bits WithExponent(std::uint16_t biased) { return WithExponent(biased, Pattern()); }
  Bits WithExponent(std::uint16_t biased, std::uint64_t mantissa) {
    const std::uint16_t sign = Next() % 2 ? 0x8000 : 0;
    if (biased == 0) return {mantissa & ~kInteger, sign};
    return {mantissa | kInteger, static_cast<std::uint16_t>(sign | biased)};
  }

  Bits Subnormal() { return WithExponent(0, Pattern() >> (Next() % 64)); }

  // Random bits, or runs of ones and zeros that make carries and ties.
  std::uint64_t Pattern() {
    switch (Next() % 6) {
      case 0: return ~std::uint64_t{0} << (Next() % 64);
      case 1: return ~std::uint64_t{0} >> (Next() % 64);
      case 2: return kInteger | (std::uint64_t{1} << (Next() % 63));
      default: return Next();
    }
  }

  Bits Special() {
    const std::uint16_t sign = Next() % 2 ? 0x8000 : 0;
    switch (Next() % 8) {
      case 0: return {0, sign};  // zero
      case 1: return {kInteger, static_cast<std::uint16_t>(sign | 0x7FFF)};  // infinity
      case 2:  // a quiet NaN with a payload
        return {kInteger | (std::uint64_t{1} << 62) | (Next() >> 2), static_cast<std::uint16_t>(sign | 0x7FFF)};
      case 3: return {~std::uint64_t{0}, static_cast<std::uint16_t>(sign | kMaxBiased)};  // the largest
      case 4: return {kInteger, static_cast<std::uint16_t>(sign | 1)};  // the smallest normal
      case 5: return {1, sign};  // the smallest subnormal
      case 6: return {kInteger, static_cast<std::uint16_t>(sign | 16383)};  // one
      default: return {kInteger - 1, sign};  // the largest subnormal
    }
  }

 private:
  std::mt19937_64 rng_;
};

// Kept out of the compiler's reach, so that the x87 computes each one.
long double Hardware(char op, long double a, long double b) {
  volatile long double x = a;
  volatile long double y = b;
  switch (op) {
    case '+': return x + y;
    case '-': return x - y;
    case '*': return x * y;
    default: return x / y;
  }
}

SoftExtended Software(char op, SoftExtended a, SoftExtended b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
  }
}

// The same result, or, for a NaN, the same NaN: a NaN's sign and payload
// follow the x87's choice between two NaN operands, which the compiler may
// swap for + and *; there only NaN-ness is compared.
bool Agrees(char op, Bits a, Bits b, Bits hard, Bits soft) {
  if (hard == soft) return true;
  const bool both_nan = std::isnan(Hard(a)) && std::isnan(Hard(b));
  return both_nan && (op == '+' || op == '*') && std::isnan(Hard(hard)) && std::isnan(Hard(soft));
}

void CheckOperation(char op, Bits a, Bits b, long& mismatches) {
  const Bits hard = Of(Hardware(op, Hard(a), Hard(b)));
  const Bits soft = Of(Software(op, Soft(a), Soft(b)));
  if (!Agrees(op, a, b, hard, soft) && ++mismatches <= 10) {
    ADD_FAILURE() << Show(a) << ' ' << op << ' ' << Show(b) << ": x87 " << Show(hard) << ", software " << Show(soft);
  }
}

class OperationsTest : public ::testing::TestWithParam<char> {};

TEST_P(OperationsTest, RandomOperandsGiveTheX87Bits) {
  const char op = GetParam();
  Operands gen(0xEC0CA1C + static_cast<unsigned>(op));
  long mismatches = 0;
  for (long i = 0; i < kOperations; ++i) {
    const Bits a = gen.Any();
    CheckOperation(op, a, gen.Near(a), mismatches);
  }
  EXPECT_EQ(mismatches, 0) << "of " << kOperations << " operations";
}

// Every exponent against one, two, its neighbours and the extremes; ties
// of every kind; the carry that the rounding takes into the exponent.
TEST_P(OperationsTest, HardCasesGiveTheX87Bits) {
  const char op = GetParam();
  Operands gen(42);
  long mismatches = 0;
  const Bits one{kInteger, 16383};
  const Bits all_ones{~std::uint64_t{0}, 16383};
  const Bits largest{~std::uint64_t{0}, kMaxBiased};
  const Bits smallest_normal{kInteger, 1};
  const Bits smallest{1, 0};
  for (int e = 0; e <= kMaxBiased; ++e) {
    for (const std::uint64_t m : {kInteger, ~std::uint64_t{0}, kInteger | 1, gen.Next() | kInteger}) {
      const Bits a{e == 0 ? m & ~kInteger : m, static_cast<std::uint16_t>(e)};
      for (const Bits b : {one, all_ones, largest, smallest_normal, smallest, a}) {
        CheckOperation(op, a, b, mismatches);
        CheckOperation(op, b, a, mismatches);
        CheckOperation(op, a, Of(-Hard(b)), mismatches);
      }
    }
  }
  // Sums exactly halfway (x + half an ulp of x) and just beside it, odd and
  // even mantissas, with and without a carry out of the top bit.
  for (int i = 0; i < 20000; ++i) {
    const int e = 64 + static_cast<int>(gen.Next() % (kMaxBiased - 64));
    const std::uint64_t m = (gen.Next() % 4 == 0 ? ~std::uint64_t{0} - (gen.Next() % 2) : gen.Next()) | kInteger;
    const Bits a{m, static_cast<std::uint16_t>(e)};
    const Bits half{kInteger, static_cast<std::uint16_t>(e - 64)};
    const Bits beside{kInteger | (gen.Next() % 2 ? 1 : 0) | (std::uint64_t{1} << (gen.Next() % 60)),
                      static_cast<std::uint16_t>(e - 64 - static_cast<int>(gen.Next() % 3))};
    CheckOperation(op, a, half, mismatches);
    CheckOperation(op, a, beside, mismatches);
    CheckOperation(op, a, Of(-Hard(half)), mismatches);
  }
  // Products of two 33-bit odd significands: 65 bits, an exact tie half
  // the time; quotients of such a product back by a factor.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t x = (gen.Next() >> 31) | (std::uint64_t{1} << 32) | 1;
    const std::uint64_t y = (gen.Next() >> 31) | (std::uint64_t{1} << 32) | 1;
    const int e = 1 + static_cast<int>(gen.Next() % kMaxBiased);
    const Bits a{x << 31, static_cast<std::uint16_t>(e)};
    const Bits b{y << 31, static_cast<std::uint16_t>(16383 + static_cast<int>(gen.Next() % 64) - 32)};
    CheckOperation(op, a, b, mismatches);
    const Bits product = Of(Hardware('*', Hard(a), Hard(b)));
    CheckOperation(op, product, b, mismatches);
  }
  // Results at the subnormal boundary: small products, quotients, sums.
  for (int i = 0; i < 20000; ++i) {
    const Bits a = gen.WithExponent(static_cast<std::uint16_t>(gen.Next() % 200));
    const Bits b = gen.WithExponent(static_cast<std::uint16_t>(16383 - 100 + gen.Next() % 200));
    CheckOperation(op, a, b, mismatches);
    CheckOperation(op, a, gen.Subnormal(), mismatches);
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Extended, OperationsTest, ::testing::Values('+', '-', '*', '/'), [](const auto& info) {
  switch (info.param) {
    case '+': return std::string("Add");
    case '-': return std::string("Subtract");
    case '*': return std::string("Multiply");
    default: return std::string("Divide");
  }
});

int HardCompare(long double a, long double b) {
  volatile long double x = a, y = b;
  return (x < y) | (x <= y) << 1 | (x == y) << 2 | (x != y) << 3 | (x > y) << 4 | (x >= y) << 5;
}
int SoftCompare(SoftExtended a, SoftExtended b) {
  return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a > b) << 4 | (a >= b) << 5;
}

TEST(Extended, ComparisonsAgree) {
  Operands gen(7);
  long mismatches = 0;
  for (long i = 0; i < kOperations; ++i) {
    const Bits a = gen.Any();
    const Bits b = i % 4 == 0 ? Bits{a.mantissa, static_cast<std::uint16_t>(a.sign_exponent ^ 0x8000)} : gen.Near(a);
    if (HardCompare(Hard(a), Hard(b)) != SoftCompare(Soft(a), Soft(b)) && ++mismatches <= 10) {
      ADD_FAILURE() << Show(a) << " vs " << Show(b);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << kOperations;
}

TEST(Extended, ConversionsAgree) {
  Operands gen(11);
  long mismatches = 0;
  const auto check = [&](Bits hard, Bits soft, const std::string& what) {
    if (hard != soft && ++mismatches <= 10)
      ADD_FAILURE() << what << ": x87 " << Show(hard) << ", software " << Show(soft);
  };
  for (long i = 0; i < kOperations; ++i) {
    // From 64-bit integers, all sizes.
    const auto n = static_cast<std::int64_t>(gen.Next() >> (gen.Next() % 64));
    volatile std::int64_t vn = i % 2 ? n : -n;
    check(Of(static_cast<long double>(vn)), Of(SoftExtended(static_cast<long long>(vn))), std::to_string(vn));
    volatile std::int32_t vi = static_cast<std::int32_t>(gen.Next());
    check(Of(static_cast<long double>(vi)), Of(SoftExtended(static_cast<int>(vi))), std::to_string(vi));
    // From doubles of every kind, subnormals and NaNs included.
    volatile double d = std::bit_cast<double>(gen.Next() >> (i % 8 == 0 ? 12 : 0));
    if (!std::isnan(d)) check(Of(static_cast<long double>(d)), Of(SoftExtended(static_cast<double>(d))), "double");
    // To doubles: the whole range, with the double's overflow and
    // subnormals in the middle of it.
    const Bits a = i % 2 ? gen.Any() : gen.WithExponent(static_cast<std::uint16_t>(16383 - 1100 + gen.Next() % 2200));
    volatile long double x = Hard(a);
    const double hard = static_cast<double>(x);
    const double soft = static_cast<double>(Soft(a));
    if (std::bit_cast<std::uint64_t>(hard) != std::bit_cast<std::uint64_t>(soft) &&
        !(std::isnan(hard) && std::isnan(soft)) && ++mismatches <= 10) {
      ADD_FAILURE() << "to double from " << Show(a);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << kOperations;
}

// The constants the engine spells out for the software type.
TEST(Extended, ConstantsMatchTheHardware) {
  EXPECT_EQ(Of(SoftExtended::FromBits(0xD333333333333333, 0x4000)), Of(3.3L));
  EXPECT_EQ(Of(SoftExtended(std::numeric_limits<double>::max()) + SoftExtended(0x1p970)), Of(0x1.fffffffffffff8p1023L));
  constexpr SoftExtended kThird = SoftExtended(1) / SoftExtended(3);  // the operations work at compile time
  EXPECT_EQ(Of(kThird), Of(1.0L / 3));
}

// ------------------------------------------------ decimal texts to values

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

void CheckDecimal(const std::string& digits, long long exponent10, long& mismatches) {
  const std::string text = digits + "e" + std::to_string(exponent10);
  const Bits hard = Of(strtold_l(text.c_str(), nullptr, CLocale()));
  const Bits soft = Of(SoftDecimalToExtended(digits, exponent10));
  if (hard != soft && ++mismatches <= 10) {
    ADD_FAILURE() << text.substr(0, 80) << ": C library " << Show(hard) << ", software " << Show(soft);
  }
}

std::string Digits(unsigned __int128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

TEST(Extended, DecimalTextsAgreeWithTheCLibrary) {
  Operands gen(3);
  long mismatches = 0;
  const long count = std::max(kOperations / 100, 2000L);
  for (long i = 0; i < count; ++i) {
    // Random digits at every magnitude: subnormal, normal, beyond the range.
    std::string digits(1 + gen.Next() % 40, '0');
    for (char& c : digits) c = static_cast<char>('0' + gen.Next() % 10);
    CheckDecimal(digits, static_cast<long long>(gen.Next() % 10000) - 4990, mismatches);
    // The exact midpoint between two neighbours, (2m + 1) × 2^-k written as
    // (2m + 1) × 5^k × 10^-k, and the texts one unit beside it.
    const int k = 1 + static_cast<int>(gen.Next() % 26);
    unsigned __int128 pow5 = 1;
    for (int j = 0; j < k; ++j) pow5 *= 5;
    const unsigned __int128 odd = (static_cast<unsigned __int128>(gen.Next() | kInteger) << 1) | 1;
    const unsigned __int128 mid = odd * pow5;
    CheckDecimal(Digits(mid), -k, mismatches);
    CheckDecimal(Digits(mid + 1), -k, mismatches);
    CheckDecimal(Digits(mid - 1), -k, mismatches);
    const auto zeros = static_cast<long long>(gen.Next() % 300);
    CheckDecimal(Digits(mid) + std::string(static_cast<std::size_t>(zeros), '0') + "1", -k - zeros - 1, mismatches);
  }
  // The range's edges: the largest value and the overflow beyond it, the
  // smallest subnormal and half of it.
  for (const char* edge :
       {"118973149535723176502e4912", "118973149535723176508575932662800702e4897", "11897314953572317651e4913",
        "36451995318824746025e-4971", "18225997659412373012e-4971", "18225997659412373013e-4971",
        "33621031431120935063e-4951", "1e-4951", "1e4932", "1e-5000", "1e5000"}) {
    const std::string text(edge);
    const auto e = text.find('e');
    CheckDecimal(text.substr(0, e), std::stoll(text.substr(e + 1)), mismatches);
  }
  EXPECT_EQ(mismatches, 0) << "of " << count << " texts";
}

#else
TEST(Extended, NeedsTheX87ToCompareWith) { GTEST_SKIP() << "no x87 on this machine"; }
#endif

}  // namespace
}  // namespace eco
