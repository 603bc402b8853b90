/*
 * Checks the conversions between box texts and numbers in both directions. The rows of the
 * known-answer table each become one parameterised test, which picks the function to call by the
 * row's conversion name. The remaining tests build their inputs in code: malformed UTF-8
 * separators, mantissas up to a million digits long, refused texts with a zero byte inside or
 * megabytes in size, and the precedence between sources of the separator. Reals are compared bit
 * by bit, since a wrong last digit is the error these tests look for.
 */
#include "app/conversions.h"
#include "app/error_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/engine/conversion_cases.h"
#include "tests/engine/test_support.h"

namespace eco {
namespace {

constexpr DecimalSeparator kComma{','};

// ------------------------------------------------------- the known answers

// Every case of tests/data/conversions.tsv, one test each.
class KnownAnswer : public ::testing::TestWithParam<ConversionCase> {};

// The integer conversions return before the separator is decoded. Their rows leave it empty, and
// FromUtf8 refuses an empty text, so the ASSERT would fail them.
TEST_P(KnownAnswer, Holds) {
  const ConversionCase& c = GetParam();
  if (c.conversion == "ParseInteger") {
    if (c.Refused()) {
      ExpectConvertError([&] { ParseInteger(c.text); }, c.message);
    } else {
      EXPECT_EQ(ParseInteger(c.text), c.integer);
    }
    return;
  }
  if (c.conversion == "FormatInteger") {
    EXPECT_EQ(FormatInteger(c.integer), c.text);
    return;
  }
  const auto sep = DecimalSeparator::FromUtf8(c.separator);
  ASSERT_TRUE(sep) << "separator " << c.separator;
  if (c.conversion == "ParseReal") {
    if (c.Refused()) {
      ExpectConvertError([&] { ParseReal(c.text, *sep); }, c.message);
    } else {
      const long double got = ToLongDouble(ParseReal(c.text, *sep));
      // Hexadecimal output shows a difference in the last bit, which the stream's default six
      // digits would hide.
      EXPECT_TRUE(SameBits(got, c.value)) << std::hexfloat << "gave " << got << ", expected " << c.value;
    }
  } else if (c.conversion == "FormatResult") {
    // The cast loses nothing: the loader has already read this row's number with strtod.
    EXPECT_EQ(FormatResult(static_cast<double>(c.value), *sep), c.text);
    // The same text written in place, whatever the room held before.
    char room[kResultTextRoom];
    std::memset(room, 'x', sizeof room);
    // The view takes its length from WriteResult's return value, so no terminating zero is needed.
    // A filler 'x' counted in that length would fail the comparison.
    EXPECT_EQ(std::string_view(room, WriteResult(static_cast<double>(c.value), *sep, room)), c.text);
  } else {
    // Only FormatReal is left here, because the loader throws on a conversion name it does not
    // know.
    EXPECT_EQ(FormatReal(FromLongDouble(c.value), *sep), c.text);
  }
}

// The table is loaded while tests are registered, so a malformed file throws before any test runs.
// The loader also limits names to letters and digits and refuses repeats, which keeps the
// generated test names valid and unique.
INSTANTIATE_TEST_SUITE_P(File, KnownAnswer, ::testing::ValuesIn(LoadConversionCases()),
                         [](const auto& info) { return info.param.TestName(); });

TEST(DecimalSeparator, AcceptsOneCharacterOnly) {
  EXPECT_TRUE(DecimalSeparator::FromUtf8(","));
  // The bytes D9 AB encode U+066B, the Arabic decimal separator: one character in two bytes. D9
  // alone, refused below, is a lead byte without its continuation.
  EXPECT_TRUE(DecimalSeparator::FromUtf8("\xD9\xAB"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8(""));
  EXPECT_FALSE(DecimalSeparator::FromUtf8(",,"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xD9"));
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xC0\xAC"));  // overlong ','
  EXPECT_FALSE(DecimalSeparator::FromUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(DisplayMessage, AppendsFullStopAfterCharactersAboveIt) {
  EXPECT_EQ(DisplayMessage("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(DisplayMessage("Floating point overflow"), "Floating point overflow.");
  EXPECT_EQ(DisplayMessage("ends with stop."), "ends with stop.");
  EXPECT_EQ(DisplayMessage("ends with dash-"), "ends with dash-");  // '-' is 45
  EXPECT_EQ(DisplayMessage("ends with slash/"), "ends with slash/.");  // '/' is 47
  // The last byte here is 0xB0, negative as a signed char, so a signed comparison with '.' would
  // leave the stop out.
  EXPECT_EQ(DisplayMessage("кириллица"), "кириллица.");
  EXPECT_EQ(DisplayMessage(""), "");
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

TEST(ErrorMessage, KeepsEverythingTheUserTyped) {
  // The explicit length 3 keeps the zero byte, where a plain C string would end. The literal is
  // split because "\02" would be read as a single octal escape.
  const std::string text(
      "1\0"
      "2",
      3);
  try {
    ParseInteger(text);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    // what() is a C string, so a reader of it sees nothing after the zero byte; Message() keeps
    // the whole text.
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
  const long double above = 1.0L + std::ldexp(1.0L, -63);  // the next extended value
  // The final 1 lifts the value just above the midpoint, so it must round up. A parser that drops
  // distant digits would see a tie and return 1.
  EXPECT_TRUE(SameBits(ParseReal(half + std::string(13000, '0') + "1", kComma), above));
  EXPECT_TRUE(SameBits(ParseReal(half + std::string(13000, '0'), kComma), 1.0L));
  // A million digits after the separator.
  EXPECT_TRUE(SameBits(ParseReal("1," + std::string(1000000, '0'), kComma), 1.0L));
  // The 1 is the millionth decimal place, so the value is 1E-1000000 × 1E499 = 1E-999501, far
  // below the smallest subnormal, and becomes zero.
  EXPECT_TRUE(SameBits(ParseReal("0," + std::string(999999, '0') + "1E499", kComma), 0.0L));
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

// A refused text of any length makes a message of a line: whole up to 256
// characters, beyond that its first 100 characters and its length.
TEST(RefusedText, LongTextIsQuotedShortenedWithItsLength) {
  // Each letter takes two bytes, so the text is 600 bytes but 300 characters. The expected message
  // keeps 200 bytes, which are 100 characters, and reports 300.
  std::string cyrillic;
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  const struct {
    const char* name;
    std::string text;
    std::string quoted;
  } cases[] = {
      {"empty", "", "''"},
      {"at the limit", std::string(256, 'x'), "'" + std::string(256, 'x') + "'"},
      {"one more", std::string(257, 'x'), "'" + std::string(100, 'x') + "\u2026' (257 characters)"},
      {"two megabytes", std::string(2 << 20, '-'), "'" + std::string(100, '-') + "\u2026' (2097152 characters)"},
      {"never half a character", cyrillic, "'" + cyrillic.substr(0, 200) + "\u2026' (300 characters)"},
  };
  for (const auto& c : cases) {
    try {
      ParseReal(c.text, DecimalSeparator(','));
      // ADD_FAILURE lets the remaining cases run, whereas FAIL would leave the test at the first
      // one accepted.
      ADD_FAILURE() << c.name;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.quoted + " is not a valid floating point value") << c.name;
    }
    try {
      ParseInteger(c.text);
      ADD_FAILURE() << c.name;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.quoted + " is not a valid integer value") << c.name;
    }
  }
}

// Which separator a run's numbers go by, for both fronts: what the user
// says beats the period file, the period file beats the regional settings.
TEST(ChosenSeparator, ExplicitThenFileThenRegional) {
  const DecimalSeparator comma(','), point('.');
  const DecimalSeparator arabic = *DecimalSeparator::FromUtf8("\xD9\xAB");
  struct Case {
    const char* name;
    std::optional<DecimalSeparator> explicit_choice, period_file;
    DecimalSeparator regional, expected;
  };
  // The candidates given in a row all differ, so a wrong precedence changes the result. The
  // regional separator is not optional, which leaves an answer when the other two are absent.
  const Case cases[] = {
      {"regional alone", std::nullopt, std::nullopt, comma, comma},
      {"the file over the regional", std::nullopt, point, comma, point},
      {"the choice over the file", arabic, point, comma, arabic},
      {"the choice over the regional", point, std::nullopt, comma, point},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChosenSeparator(c.explicit_choice, c.period_file, c.regional), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace eco
