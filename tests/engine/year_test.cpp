// The year's exact sums, the comparison's change, and the refusals of
// quarter sets that are not one year. The sums on random quarters are
// checked against an independent model in tests/reference/year_model.py.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/conversions.h"
#include "calc/year.h"

namespace eco {
namespace {

// Separator for reading the literals below and for writing the expected texts; a case that needs
// the full stop builds its own.
const DecimalSeparator kComma(',');

// Turns a literal in result form into a ResultDecimal. A text that cannot be read is recorded as a
// failure, but the test goes on with a default value, because gtest's ASSERT macros cannot be used
// in a function that returns one.
ResultDecimal D(const char* text) {
  const auto d = ResultDecimal::FromResultText(text, kComma);
  EXPECT_TRUE(d) << text;
  return d.value_or(ResultDecimal());
}

// Text writes ten decimals whatever form was read, so an exponent is expanded: "1,23456789E10"
// moves the comma ten places, past its eight decimals, and gains two zeros to give 12345678900.
TEST(ResultDecimal, ReadsEveryFormOfResultTextAndWritesTenDecimals) {
  struct Case {
    const char* text;
    const char* fixed;
  } cases[] = {
      {"0,0000000000", "0,0000000000"},
      {"0,0012345679", "0,0012345679"},
      {"-2,5000000000", "-2,5000000000"},
      {"9999999999,0000000000", "9999999999,0000000000"},
      {"1E10", "10000000000,0000000000"},
      {"1,23456789E10", "12345678900,0000000000"},
      {"-1,5E20", "-150000000000000000000,0000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.text).Text(kComma), c.fixed) << c.text;
  // Near the top of the double range the number has 309 integer digits, then the separator and ten
  // decimals, 320 characters in all. The type has to hold that many digits without falling back to
  // an exponent.
  EXPECT_EQ(D("1,797693135E308").Text(kComma).size(), 309u + 1 + 10);
}

// Every text a result box can show is read, and its fixed form is itself or,
// for the exponent form, the same number written out.
TEST(ResultDecimal, ReadsWhateverFormatResultWrites) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 rng(20261224);
  for (int i = 0; i < 50000; ++i) {
    // Random bits spread the values over the whole exponent range of a double, both signs
    // included; infinities and NaNs also turn up and are skipped.
    double v = std::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    // Raw bit patterns are mostly huge or tiny, so odd rounds keep only the fraction and scale it
    // by a power of two from -40 to 39. A value without a fraction, as from 2^52 upwards, becomes
    // zero here.
    if (i % 2) v = std::ldexp(std::fmod(v, 1.0), static_cast<int>(rng() % 80) - 40);  // near the decimals shown
    const std::string text = FormatResult(v, kComma);
    const auto d = ResultDecimal::FromResultText(text, kComma);
    // Has to be an ASSERT, since d is dereferenced right after it.
    ASSERT_TRUE(d) << text;
    const std::string fixed = d->Text(kComma);
    if (text.find('E') == std::string::npos) {
      EXPECT_EQ(fixed, text);
    } else {
      // "1,23456789E10" against "12345678900,0000000000": the same digits.
      std::string digits;
      // Stops at the E so that the exponent's digits are not mixed in; the minus and the comma are
      // dropped too, which is why the sign is put back from v in the comparison.
      for (char c : text.substr(0, text.find('E')))
        if (c >= '0' && c <= '9') digits += c;
      EXPECT_TRUE(fixed.starts_with((v < 0 ? "-" : "") + digits)) << text << " " << fixed;
      EXPECT_TRUE(fixed.ends_with(",0000000000")) << fixed;
    }
  }
}

// The accepted grammar is narrow: a plain number needs exactly ten decimals, so "1,5" has too few
// and "0,00000000001", with eleven, too many. Also refused are a full stop under a comma
// separator, a leading plus, an E without digits, a negative exponent, a missing integer part and
// a letter among the decimals.
TEST(ResultDecimal, RefusesWhatNoResultBoxShows) {
  for (const char* text : {"", "1", "1,5", "0,00000000001", "1.0000000000", "+1,0000000000", "a,0000000000", "1E",
                           "1,5E-3", ",0000000000", "1,000000000x"})
    EXPECT_FALSE(ResultDecimal::FromResultText(text, kComma)) << text;
}

// The sums are done on decimal digits. 12345678900,0000000001 needs 21 significant digits, while a
// double carries about 17 and would lose the last one. Adding 0,0000000001 to
// 9999999999,9999999999 carries through to an eleventh integer digit, and the result stays in
// fixed form. Opposite amounts cancel to a zero without a minus sign.
TEST(ResultDecimal, SumsExactlyWhereDoublesDoNot) {
  struct Case {
    std::vector<const char*> quarters;
    const char* year;
  } cases[] = {
      {{"0,1000000000", "0,2000000000"}, "0,3000000000"},
      {{"0,0000000001", "0,0000000001", "0,0000000001", "0,0000000001"}, "0,0000000004"},
      {{"9999999999,9999999999", "0,0000000001"}, "10000000000,0000000000"},
      {{"1,23456789E10", "0,0000000001"}, "12345678900,0000000001"},
      {{"-2,5000000000", "2,5000000000"}, "0,0000000000"},
      {{"-2,5000000000", "1,0000000000"}, "-1,5000000000"},
      {{"1,0000000000", "-3,0000000001"}, "-2,0000000001"},
  };
  for (const Case& c : cases) {
    // A default ResultDecimal counts as zero, so it can start the sum.
    ResultDecimal sum;
    for (const char* q : c.quarters) sum = sum + D(q);
    EXPECT_EQ(sum.Text(kComma), c.year) << c.year;
  }
  EXPECT_EQ((D("1,0000000000") - D("3,0000000001")).Text(kComma), "-2,0000000001");
  // The separator is chosen when writing and need not be the one the text was read with.
  EXPECT_EQ(D("0,5000000000").Text(DecimalSeparator('.')), "0.5000000000");
}

// The percentage is the change divided by the size of the earlier value, so going from -1 to 2
// gives 300,0 and not a negative figure. It is rounded to one decimal with halves away from zero:
// 1,0005 against 1 is 0,05 % and shows as 0,1. The mark is taken from the exact values, not from
// the rounded text, so 15,0000000001 against 10 shows 50,0 and is still marked. A zero before
// gives no percentage; a fall to zero is marked Vanished rather than MoreThanHalf.
TEST(ResultDecimal, PercentAndMarkOfTheChange) {
  struct Case {
    const char* now;
    const char* before;
    std::optional<std::string> percent;
    ChangeMark mark;
  } cases[] = {
      {"15,0000000000", "10,0000000000", "50,0", ChangeMark::None},  // exactly a half is not more
      {"15,0000000001", "10,0000000000", "50,0", ChangeMark::MoreThanHalf},
      {"4,9999999999", "10,0000000000", "-50,0", ChangeMark::MoreThanHalf},
      {"0,0000000000", "3,0000000000", "-100,0", ChangeMark::Vanished},
      {"3,0000000000", "0,0000000000", std::nullopt, ChangeMark::Appeared},
      {"0,0000000000", "0,0000000000", std::nullopt, ChangeMark::None},
      {"1,0000000000", "3,0000000000", "-66,7", ChangeMark::MoreThanHalf},
      {"1,0005000000", "1,0000000000", "0,1", ChangeMark::None},  // 0,05 % rounds away from zero
      {"1,0004999999", "1,0000000000", "0,0", ChangeMark::None},
      {"0,9995000000", "1,0000000000", "-0,1", ChangeMark::None},
      {"0,9999000000", "1,0000000000", "0,0", ChangeMark::None},  // no "-0,0"
      {"-1,0000000000", "1,0000000000", "-200,0", ChangeMark::MoreThanHalf},
      {"2,0000000000", "-1,0000000000", "300,0", ChangeMark::MoreThanHalf},
      {"1E20", "0,0000000001", "99999999999999999999999999999900,0", ChangeMark::MoreThanHalf},
  };
  for (const Case& c : cases) {
    // Compared as optionals, which keeps a change that has no percentage apart from one that
    // rounds to "0,0".
    EXPECT_EQ(PercentChange(D(c.now), D(c.before), kComma), c.percent) << c.now << " against " << c.before;
    EXPECT_EQ(MarkOf(D(c.now), D(c.before)), c.mark) << c.now << " against " << c.before;
  }
}

// Builds a quarter's file whose boxes keep their defaults, so in the refusal cases only the
// identity can matter. The enterprise name is the same for all, hence two enterprises differ by
// INN alone. Year and quarter are texts, which lets a case leave them out or give a quarter of
// "5".
QuarterFile Quarter(const char* name, const char* inn, const char* year, const char* quarter) {
  QuarterFile f{name, {}, InitialData(), kComma};
  f.identity.Set(IdentityField::Enterprise, "ООО «Ромашка»");
  f.identity.Set(IdentityField::Inn, inn);
  f.identity.Set(IdentityField::Year, year);
  f.identity.Set(IdentityField::Quarter, quarter);
  return f;
}

// The quarters, and with a comparison last year's, are one enterprise and
// one year each, the year before for the same quarters; else refused with
// the files and what differs.
TEST(Year, RefusesQuartersThatAreNotOneYearOrNotTheYearBefore) {
  // A valid pair for the cases where only the comparison set is at fault.
  const std::vector<QuarterFile> two = {Quarter("q1", "7707083893", "2026", "1"),
                                        Quarter("q2", "7707083893", "2026", "2")};
  // The russian text is a fragment that must occur in the message, so it names what differs and,
  // in most cases, the files concerned. Some sets break two rules and so fix which is reported:
  // the five files also repeat quarter 4, but the complaint is about their number. In the cases
  // without a year or an INN both files agree with each other, and the gap is still refused,
  // naming the first file.
  struct Case {
    const char* name;
    std::vector<QuarterFile> files, previous;
    const char* russian;
  } cases[] = {
      {"one file", {Quarter("q1", "7707083893", "2026", "1")}, {}, "а дано 1: «q1»"},
      {"five files",
       {Quarter("a", "7707083893", "2026", "1"), Quarter("b", "7707083893", "2026", "2"),
        Quarter("c", "7707083893", "2026", "3"), Quarter("d", "7707083893", "2026", "4"),
        Quarter("e", "7707083893", "2026", "4")},
       {},
       "а дано 5"},
      {"two enterprises",
       {Quarter("q1", "7707083893", "2026", "1"), Quarter("q2", "7728168971", "2026", "2")},
       {},
       "Файлы разных предприятий (ИНН): «q1» — 7707083893, «q2» — 7728168971"},
      {"two years",
       {Quarter("q1", "7707083893", "2026", "1"), Quarter("q2", "7707083893", "2025", "2")},
       {},
       "Файлы разных лет: «q1» — 2026, «q2» — 2025"},
      {"a quarter twice",
       {Quarter("q3", "7707083893", "2026", "3"), Quarter("q1", "7707083893", "2026", "1"),
        Quarter("kv3", "7707083893", "2026", "3")},
       {},
       "Квартал 3 дан дважды: «q3» и «kv3»"},
      {"no quarter",
       {Quarter("q1", "7707083893", "2026", "1"), Quarter("q2", "7707083893", "2026", "")},
       {},
       "В файле «q2» не указан квартал"},
      {"quarter five",
       {Quarter("q1", "7707083893", "2026", "1"), Quarter("q2", "7707083893", "2026", "5")},
       {},
       "В файле «q2» квартал «5» — не от 1 до 4"},
      {"no year",
       {Quarter("q1", "7707083893", "", "1"), Quarter("q2", "7707083893", "", "2")},
       {},
       "В файле «q1» не указан отчетный год"},
      {"no INN", {Quarter("q1", "", "2026", "1"), Quarter("q2", "", "2026", "2")}, {}, "В файле «q1» не указан ИНН"},
      {"compared with another enterprise",
       two,
       {Quarter("p1", "7728168971", "2025", "1"), Quarter("p2", "7728168971", "2025", "2")},
       "Сравнение с другим предприятием"},
      {"compared with the same year",
       two,
       {Quarter("p1", "7707083893", "2026", "1"), Quarter("p2", "7707083893", "2026", "2")},
       "Для сравнения нужен 2025 год, а в «p1» — 2026"},
      {"compared with two years back",
       two,
       {Quarter("p1", "7707083893", "2024", "1"), Quarter("p2", "7707083893", "2024", "2")},
       "нужен 2025 год"},
      {"compared with other quarters",
       two,
       {Quarter("p1", "7707083893", "2025", "1"), Quarter("p3", "7707083893", "2025", "3")},
       "нужны те же кварталы (1, 2), а даны 1, 3"},
      {"compared with one file", two, {Quarter("p1", "7707083893", "2025", "1")}, "а дано 1: «p1»"},
  };
  for (Case& c : cases) {
    try {
      // Returning at all is the failure: only EYearRefused is caught, and the line after this one
      // runs when the set was accepted.
      SumYear(c.files, c.previous, kComma);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EYearRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.russian), std::string::npos) << c.name << ": " << e.what();
      // Only the presence of the English text is required; its wording is not compared.
      EXPECT_FALSE(e.english().empty());
    }
  }
}

TEST(Year, StoppedQuarterLeavesItsSheetsYearNotComputedAndNamesTheBox) {
  // Given in reverse on purpose: the summary must put the quarters in order, so q1.ecocalc is
  // expected at index 0 although it was passed second.
  std::vector<QuarterFile> files = {Quarter("q2.ecocalc", "7707083893", "2026", "2"),
                                    Quarter("q1.ecocalc", "7707083893", "2026", "1")};
  files[0].data.Set(Field::WorkedDays, "250");
  files[0].data.Set(Field::Headcount, "1,5");  // refused by the integer conversion
  files[1].data.Set(Field::WorkedDays, "250");
  files[1].data.Set(Field::Headcount, "12");
  const YearSummary y = SumYear(files, {}, kComma);
  ASSERT_EQ(y.current.quarters, (std::vector<int>{1, 2}));
  EXPECT_EQ(y.current.files[0], "q1.ecocalc");
  for (const YearSheet& s : y.sheets) {
    // A sheet has stops here only if it reads the headcount, the single bad input, so an empty
    // list tells the unaffected sheets apart. The year must be missing on exactly the lines of the
    // stopped sheets.
    const bool uses_headcount = !s.stops.empty();
    for (const YearLine& line : s.lines) {
      EXPECT_EQ(line.year.has_value(), !uses_headcount)
          << SheetInfoOf(s.sheet).cli_name << " " << BoxName(line.row->box);
      // Index 0 is the first quarter after sorting, whose headcount is valid. Its values remain
      // shown even on a sheet where the second quarter stopped.
      EXPECT_TRUE(line.quarters[0].has_value());
    }
  }
  const YearSheet& terrain = y.sheets[1];
  // The size is asserted because the checks below index the first stop.
  ASSERT_EQ(terrain.stops.size(), 1u);
  EXPECT_EQ(terrain.stops[0].quarter, 2);
  // The fragments pin the quarter, the file and the engine's message, and leave the field's
  // caption and its box number open.
  EXPECT_NE(StopText(terrain.stops[0]).find("2 кв. («q2.ecocalc»), поле «"), std::string::npos);
  EXPECT_NE(StopText(terrain.stops[0]).find("(Edit"), std::string::npos);
  EXPECT_NE(StopText(terrain.stops[0]).find(": '1,5' is not a valid integer value."), std::string::npos);
  // The sheets that do not read the headcount still sum.
  EXPECT_TRUE(std::any_of(y.sheets.begin(), y.sheets.end(), [](const YearSheet& s) { return s.stops.empty(); }));
}

// A quarter typed under a full stop and one under a comma sum alike, the
// texts shown in the report's separator; an overflow names its result box.
TEST(Year, QuartersOfEitherSeparatorSumAlikeAndAnOverflowNamesItsResult) {
  std::vector<QuarterFile> files = {Quarter("q1", "7707083893", "2026", "1"), Quarter("q2", "7707083893", "2026", "2")};
  // The separator belongs to the file, not to the run: "12.5" here and "12,5" in the other file
  // are the same amount.
  files[0].separator = DecimalSeparator('.');
  files[0].data.Set(Field::NaturalGas, "12.5");
  files[1].data.Set(Field::NaturalGas, "12,5");
  YearSummary y = SumYear(files, {}, kComma);
  for (const YearLine& l : y.sheets[0].lines) {
    EXPECT_EQ(l.quarters[0], l.quarters[1]) << BoxName(l.row->box);
    ASSERT_TRUE(l.quarters[0] && l.year);
    // The first quarter was typed with a full stop, yet its result is shown with the comma passed
    // to SumYear.
    EXPECT_NE(l.quarters[0]->find(','), std::string::npos);
    // The year equals the sum of the two quarter texts as shown, so adding up the printed figures
    // by hand gives the printed year.
    EXPECT_EQ(*l.year, (D(l.quarters[0]->c_str()) + D(l.quarters[1]->c_str())).Text(kComma));
  }
  // 1E4000 is within the extended range but far above the largest double, about 1,8E308, so what
  // is reported is an overflow in a result and not a refused input.
  files[1].data.Set(Field::NaturalGas, "1E4000");
  y = SumYear(files, {}, kComma);
  ASSERT_EQ(y.sheets[0].stops.size(), 1u);
  const QuarterStop& stop = y.sheets[0].stops[0];
  // A stop in a result carries no input field; its row tells which result box overflowed, and that
  // box is what the message must name.
  EXPECT_FALSE(stop.field);
  EXPECT_NE(StopText(stop).find("2 кв. («q2»), результат "), std::string::npos) << StopText(stop);
  std::string named = "(";
  named.append(BoxName(stop.row->box)).append("): Floating point overflow.");
  EXPECT_NE(StopText(stop).find(named), std::string::npos) << StopText(stop);
}

}  // namespace
}  // namespace eco
