#include "app/conversions.h"
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/engine/test_support.h"

namespace eco {
namespace {

constexpr DecimalSeparator kComma{','};
constexpr DecimalSeparator kPoint{'.'};

// ---------------------------------------------------------------- integers

struct IntegerCase {
  const char* name;
  std::string text;
  std::int32_t value;
};
ECO_PRINTS_AS_NAME(IntegerCase)

class ParseIntegerAccepts : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerAccepts, GivesValue) {
  EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseIntegerAccepts,
    ::testing::Values(IntegerCase{"Zero", "0", 0}, IntegerCase{"LeadingZeros", "007", 7},
                      IntegerCase{"LeadingSpaces", "  12", 12}, IntegerCase{"PlusSign", "+5", 5},
                      IntegerCase{"MinusZero", "-0", 0}, IntegerCase{"Max", "2147483647", 2147483647},
                      IntegerCase{"Min", "-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntegerCase{"DollarHex", "$1F", 31}, IntegerCase{"LowerXHex", "x1F", 31},
                      IntegerCase{"UpperXHex", "X1F", 31}, IntegerCase{"ZeroXHex", "0x1F", 31},
                      IntegerCase{"ZeroUpperXMixedCase", "0X1f", 31}, IntegerCase{"HexAllOnes", "$FFFFFFFF", -1},
                      IntegerCase{"HexSignBit", "$80000000", std::numeric_limits<std::int32_t>::min()},
                      IntegerCase{"HexLeadingZerosAreFree", "$000000000001", 1},
                      IntegerCase{"SpacesBeforeHex", "  0x10", 16},
                      IntegerCase{"ManyLeadingZeros", std::string(40, '0') + "9", 9}),
    [](const auto& info) { return std::string(info.param.name); });

class ParseIntegerRefuses : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerRefuses, QuotingTheText) {
  const std::string& text = GetParam().text;
  ExpectConvertError([&] { ParseInteger(text); }, "'" + text + "' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseIntegerRefuses,
    ::testing::Values(IntegerCase{"Empty", "", 0}, IntegerCase{"SpacesOnly", "   ", 0},
                      IntegerCase{"TrailingSpace", "12 ", 0}, IntegerCase{"SpaceAfterSign", "- 5", 0},
                      IntegerCase{"AboveMax", "2147483648", 0}, IntegerCase{"BelowMin", "-2147483649", 0},
                      IntegerCase{"HexTooWide", "$100000000", 0}, IntegerCase{"SignBeforeHex", "-$10", 0},
                      IntegerCase{"PlusBeforeZeroX", "+0x10", 0}, IntegerCase{"DollarAlone", "$", 0},
                      IntegerCase{"ZeroXAlone", "0x", 0}, IntegerCase{"Fraction", "1,5", 0},
                      IntegerCase{"FractionWithPoint", "1.5", 0}, IntegerCase{"SignAlone", "-", 0},
                      IntegerCase{"Tab", "\t1", 0}, IntegerCase{"Exponent", "1E3", 0},
                      IntegerCase{"BadHexDigit", "$1G", 0}, IntegerCase{"HugeDecimal", std::string(30, '9'), 0},
                      IntegerCase{"NonBreakingSpace", "\xC2\xA0" "1", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- reals

struct RealCase {
  const char* name;
  std::string text;
  long double value;
};
ECO_PRINTS_AS_NAME(RealCase)

class ParseRealAccepts : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealAccepts, GivesNearestExtended) {
  EXPECT_TRUE(SameBits(ParseReal(GetParam().text, kComma), GetParam().value))
      << GetParam().text << " gave " << static_cast<double>(ParseReal(GetParam().text, kComma));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseRealAccepts,
    ::testing::Values(
        RealCase{"Fraction", "1,5", 1.5L}, RealCase{"NoIntegerPart", ",5", 0.5L}, RealCase{"NoFraction", "5,", 5},
        RealCase{"LoneSeparator", ",", 0}, RealCase{"MinusSeparatorIsNegativeZero", "-,", -0.0L},
        RealCase{"SurroundingSpaces", "  2,5  ", 2.5L}, RealCase{"Exponent", "1E3", 1000},
        RealCase{"LowerExponent", "1e3", 1000}, RealCase{"PlusExponent", "1E+3", 1000},
        RealCase{"ExponentWithoutDigits", "1E", 1}, RealCase{"ExponentSignOnly", "1E+", 1},
        RealCase{"NegativeExponent", "2,5E-2", 0.025L}, RealCase{"Huge", "1E500", 1e500L},
        RealCase{"TinyBecomesZero", "1E-4999", 0}, RealCase{"Integer", "42", 42},
        RealCase{"ThreePointThree", "3,3", 3.3L}, RealCase{"Subnormal", "1E-4940", 1e-4940L},
        RealCase{"NearMax", "1,18973149535723176E4932", 1.18973149535723176e4932L},
        RealCase{"LongMantissa", "0,1000000000000000000000000000001", 0.1000000000000000000000000000001L},
        RealCase{"TwentyDigits", "12345678901234567891", 12345678901234567891.0L},
        RealCase{"TrailingZerosBeyond19", "10000000000000000000000000", 1e25L},
        RealCase{"LeadingZerosFraction", "0,000000000000000000000000000000012345", 1.2345e-32L},
        RealCase{"ExponentStopsAtFiveHundred", "1E-499", 1e-499L},
        RealCase{"NegativeValue", "-12,75", -12.75L}),
    [](const auto& info) { return std::string(info.param.name); });

class ParseRealRefuses : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealRefuses, QuotingTheText) {
  const std::string& text = GetParam().text;
  ExpectConvertError([&] { ParseReal(text, kComma); }, "'" + text + "' is not a valid floating point value");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseRealRefuses,
    ::testing::Values(RealCase{"Empty", "", 0}, RealCase{"SpacesOnly", "  ", 0},
                      RealCase{"PointIsNotTheSeparator", "1.5", 0}, RealCase{"ExponentOnly", "E3", 0},
                      RealCase{"ThousandsBlank", "1 000", 0}, RealCase{"BeyondExtendedRange", "1E4999", 0},
                      RealCase{"DigitLeftAfterExponent", "1E5000", 0},
                      RealCase{"DigitLeftAfterNegativeExponent", "1E-5000", 0},
                      RealCase{"SignAlone", "-", 0}, RealCase{"TwoSigns", "+-1", 0},
                      RealCase{"Tab", "1\t", 0}, RealCase{"Hex", "0x10", 0}, RealCase{"Infinity", "INF", 0},
                      RealCase{"NaN", "NAN", 0}, RealCase{"TwoSeparators", "1,2,3", 0},
                      RealCase{"RoundsToInfinity", "1,18973149535723177E4932", 0},
                      RealCase{"SecondExponent", "1E3E3", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseReal, SeparatorIsAnyCharacter) {
  EXPECT_TRUE(SameBits(ParseReal("1.5", kPoint), 1.5L));
  const DecimalSeparator arabic = *DecimalSeparator::FromUtf8("\xD9\xAB");  // U+066B
  EXPECT_TRUE(SameBits(ParseReal("2\xD9\xAB" "25", arabic), 2.25L));
  ExpectConvertError([&] { ParseReal("2,25", arabic); }, "'2,25' is not a valid floating point value");
  // A truncated multi-byte separator is not the separator.
  ExpectConvertError([&] { ParseReal("2\xD9", arabic); }, "'2\xD9' is not a valid floating point value");
}

TEST(ParseReal, CorrectlyRoundedAgainstLongDoubleLiterals) {
  // Halfway cases and long mantissas, where naive scaling goes wrong.
  EXPECT_TRUE(SameBits(ParseReal("0,1", kComma), 0.1L));
  EXPECT_TRUE(SameBits(ParseReal("1E-27", kComma), 1e-27L));
  EXPECT_TRUE(SameBits(ParseReal("1E-28", kComma), 1e-28L));
  EXPECT_TRUE(SameBits(ParseReal("9999999999999999999E27", kComma), 9999999999999999999e27L));
  EXPECT_TRUE(SameBits(ParseReal("18446744073709551617", kComma), 18446744073709551617.0L));
  EXPECT_TRUE(SameBits(ParseReal("1,7976931348623157E308", kComma), 1.7976931348623157e308L));
}

TEST(DecimalSeparator, AcceptsOneCharacterOnly) {
  EXPECT_TRUE(DecimalSeparator::FromUtf8(","));
  EXPECT_TRUE(DecimalSeparator::FromUtf8("\xD9\xAB"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8(""));
  EXPECT_FALSE(DecimalSeparator::FromUtf8(",,"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xD9"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xC0\xAC"));  // overlong ','
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xED\xA0\x80"));  // surrogate
}

// ----------------------------------------------------------------- writing

struct FormatCase {
  const char* name;
  long double value;
  const char* text;
};
ECO_PRINTS_AS_NAME(FormatCase)

class FormatResultTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResultTable, Writes) {
  EXPECT_EQ(FormatResult(static_cast<double>(GetParam().value), kComma), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatResultTable,
    ::testing::Values(FormatCase{"Zero", 0, "0,0000000000"}, FormatCase{"NegativeZero", -0.0L, "0,0000000000"},
                      FormatCase{"One", 1, "1,0000000000"}, FormatCase{"Half", 0.5L, "0,5000000000"},
                      FormatCase{"Decimals", 123.456L, "123,4560000000"},
                      FormatCase{"TenSignificant", 1234.56789012345L, "1234,5678900000"},
                      FormatCase{"RoundsTenthDecimal", 0.000123456789012L, "0,0001234568"},
                      FormatCase{"SmallExact", 0.00005L, "0,0000500000"},
                      FormatCase{"RoundsUpToLastDecimal", 6e-11L, "0,0000000001"},
                      FormatCase{"NegativeRoundsUp", -6e-11L, "-0,0000000001"},
                      FormatCase{"NegativeToZeroHasNoSign", -1e-11L, "0,0000000000"},
                      FormatCase{"Negative", -2.5L, "-2,5000000000"},
                      FormatCase{"StaysFixed", 9999999999.4L, "9999999999,0000000000"},
                      FormatCase{"CarriesToExponentForm", 9999999999.5L, "1E10"},
                      FormatCase{"ExponentForm", 12345678901.0L, "1,23456789E10"},
                      FormatCase{"LargeExponent", 1.5e20L, "1,5E20"},
                      FormatCase{"LargestDouble", std::numeric_limits<double>::max(), "1,797693135E308"},
                      FormatCase{"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), "0,0000000000"},
                      FormatCase{"FiveTimesTenToMinusEleven", 5e-11L, "0,0000000001"},
                      FormatCase{"JustBelowHalfOfLastDecimal", 4.9e-11L, "0,0000000000"},
                      FormatCase{"CarryThroughNines", 0.99999999996L, "1,0000000000"},
                      FormatCase{"NegativeExponentForm", -3e15L, "-3E15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatResult, DoubleRoundingIsHalfUpOnTheEighteenDigits) {
  // 0.15 as a double is 0.1499999999999999944...; its 18 digits end in ...944
  // so the tenth digit stays. 2.675 (2.67499999999999982236431605997495353221893310546875)
  // keeps 2.675 at ten digits.
  EXPECT_EQ(FormatResult(0.15, kComma), "0,1500000000");
  EXPECT_EQ(FormatResult(2.675, kComma), "2,6750000000");
  // Ten significant digits, not ten decimals: at 1.00000000005 the digit
  // after the tenth significant one is 0, so the 5 never counts.
  EXPECT_EQ(FormatResult(1.00000000005, kComma), "1,0000000000");
  // 0.5000000000500000 has 18 digits 500000000050000000: digit 11 is 5.
  EXPECT_EQ(FormatResult(0.50000000005, kComma), "0,5000000001");
}

TEST(FormatResult, UsesTheSeparatorBytes) {
  const DecimalSeparator arabic = *DecimalSeparator::FromUtf8("\xD9\xAB");
  EXPECT_EQ(FormatResult(0.5, arabic), "0\xD9\xAB" "5000000000");
  EXPECT_EQ(FormatResult(1.5e20, arabic), "1\xD9\xAB" "5E20");
  EXPECT_EQ(FormatResult(0.5, kPoint), "0.5000000000");
}

class FormatRealTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealTable, Writes) { EXPECT_EQ(FormatReal(GetParam().value, kComma), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Table, FormatRealTable,
    ::testing::Values(FormatCase{"Zero", 0, "0"}, FormatCase{"NegativeZero", -0.0L, "0"},
                      FormatCase{"Integer", 1500, "1500"}, FormatCase{"Quarter", 0.25L, "0,25"},
                      FormatCase{"ThreePointThree", 3.3L, "3,3"}, FormatCase{"TenThousandth", 0.0001L, "0,0001"},
                      FormatCase{"SwitchesToExponent", 0.00001L, "1E-5"},
                      FormatCase{"FifteenNines", 999999999999999.0L, "999999999999999"},
                      FormatCase{"TenToFifteen", 1e15L, "1E15"}, FormatCase{"Negative", -2.5L, "-2,5"},
                      FormatCase{"SumOfTenths", 0.1L + 0.2L, "0,3"},
                      FormatCase{"SixteenDigitsRound", 1234567890123456.0L, "1,23456789012346E15"},
                      FormatCase{"ExtendedMax", std::numeric_limits<long double>::max(), "1,18973149535723E4932"},
                      FormatCase{"ExtendedMinNormal", std::numeric_limits<long double>::min(), "3,36210314311209E-4932"},
                      FormatCase{"ExtendedSubnormalIsZero", std::numeric_limits<long double>::denorm_min(), "0"},
                      FormatCase{"RoundsToTenToFifteen", 999999999999999.6L, "1E15"},
                      FormatCase{"Fraction", 160.5L, "160,5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatInteger, WritesPlainDecimal) {
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(28), "28");
  EXPECT_EQ(FormatInteger(-42), "-42");
  EXPECT_EQ(FormatInteger(15032385529), "15032385529");
  EXPECT_EQ(FormatInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(DisplayMessage, AppendsFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(DisplayMessage("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(DisplayMessage("Floating point overflow"), "Floating point overflow.");
  EXPECT_EQ(DisplayMessage("ends with stop."), "ends with stop.");
  EXPECT_EQ(DisplayMessage("ends with dash-"), "ends with dash-");  // '-' is 45
  EXPECT_EQ(DisplayMessage("ends with slash/"), "ends with slash/.");  // '/' is 47
  EXPECT_EQ(DisplayMessage("кириллица"), "кириллица.");
  EXPECT_EQ(DisplayMessage(""), "");
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

TEST(ErrorMessage, KeepsEverythingTheUserTyped) {
  const std::string text("1\0" "2", 3);
  try {
    ParseInteger(text);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    EXPECT_STREQ(e.what(), "'1");
  }
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

TEST(ParseReal, HugeMantissaKeepsItsLastNonZeroDigit) {
  // 1 + 2^-64 lies exactly halfway between two extended values.
  const std::string half = "1,0000000000000000000542101086242752217003726400434970855712890625";
  EXPECT_TRUE(SameBits(ParseReal(half, kComma), 1.0L));  // ties to even
  const long double above = std::nextafterl(1.0L, 2.0L);
  EXPECT_TRUE(SameBits(ParseReal(half + std::string(13000, '0') + "1", kComma), above));
  EXPECT_TRUE(SameBits(ParseReal(half + std::string(13000, '0'), kComma), 1.0L));
  // A million digits after the separator.
  EXPECT_TRUE(SameBits(ParseReal("1," + std::string(1000000, '0'), kComma), 1.0L));
  EXPECT_TRUE(SameBits(ParseReal("0," + std::string(999999, '0') + "1E499", kComma), 0.0L));
}

}  // namespace
}  // namespace eco
