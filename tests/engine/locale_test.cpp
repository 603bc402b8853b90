// The desktop program runs under setlocale(LC_ALL, ""), so nothing the
// engine calls may change behaviour when the C library's numeric locale
// uses a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "app/conversions.h"
#include "tests/engine/scoped_locale.h"
#include "tests/engine/sheet_runner.h"

namespace eco {
namespace {

TEST(RussianLocale, IsActive) {
  const ScopedLocale russian(LC_ALL, "");
  ASSERT_TRUE(russian.Ok()) << "LANG=" << (std::getenv("LANG") ? std::getenv("LANG") : "");
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the test needs a locale with a decimal comma";
}

TEST(RussianLocale, ConversionsUnchanged) {
  const ScopedLocale russian(LC_ALL, "");
  ASSERT_TRUE(russian.Ok());
  const DecimalSeparator point('.');
  // The long mantissa goes through the C library.
  EXPECT_EQ(ParseReal("0.1000000000000000000000000000001", point), FromLongDouble(0.1000000000000000000000000000001L));
  EXPECT_EQ(ParseReal("1.5E300", point), FromLongDouble(1.5e300L));
  EXPECT_EQ(FormatResult(0.000123456789012, point), "0.0001234568");
  EXPECT_EQ(FormatReal(1234567890123456.0, point), "1.23456789012346E15");
  const SheetRun run =
      RunSheetWith(Sheet::Storm, {{Field::PavedArea, "10000.5"}, {Field::QuarterPrecipitation, "100"}}, point);
  EXPECT_EQ(run.Text(15), "0.0006600330");
}

TEST(RussianLocale, GuardRestoresTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    const ScopedLocale russian(LC_ALL, "");
    ASSERT_TRUE(russian.Ok());
  }
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
}  // namespace eco
