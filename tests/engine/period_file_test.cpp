/*
 * Checks the path of a period between record and text: WritePeriod turns field texts, identity and
 * separator into lines, ReadPeriod turns them back into a Period or gives a PeriodRefusal, and
 * DeriveTotals then recomputes the totals inside that Period. Tests that expect acceptance read
 * through ReadBack, which reports a refusal as a failure; tests of refusals call ReadPeriod and
 * look into the variant themselves. Reading keeps texts as they stand, and whether a text is a
 * number first matters in DeriveTotals, so totals are compared only after that call. The
 * parameterized tests take their cases from tables, and an absent rule or empty refusal there
 * means the input is accepted.
 */
#include "input/period_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "input/input_rows.h"
#include "tests/engine/period_fixtures.h"
#include "tests/engine/period_read_back.h"
#include "tests/engine/test_support.h"

namespace eco {
namespace {

const DecimalSeparator kComma(',');
// U+066B, two bytes in UTF-8, so the separator line is also tried with a character that is longer
// than one byte. FromUtf8 gives a result that has to be dereferenced, which happens here while the
// constants are initialized.
const DecimalSeparator kArabic = *DecimalSeparator::FromUtf8("\xD9\xAB");

// Texts of every kind a box can hold and a line can carry.
InitialData HostileRecord() {
  // Starts from the initial texts, so the hidden fields skipped below keep the one text that
  // ReadPeriod accepts for them.
  InitialData d;
  // The loop below hands these out in turn. The long text comes up at most once in 15 fields and
  // adds about 100000 bytes each time, while ReadPeriod refuses a file above 1048576 bytes, so a
  // longer text or many more fields could get the round trip refused.
  const std::vector<std::string> texts = {
      "",  // emptied box
      "   ",  // blanks only
      "  12,5  ",  // blanks kept both sides
      "1.5",  // refused under a comma
      "12 ",  // refused integer
      "$FF",  // hexadecimal
      "1E4999",  // beyond the extended range
      "мазут сорт 2",  // Cyrillic
      "𝟙𝟚 \xF0\x9F\x98\x80",  // beyond the basic plane
      "a=b=c",  // '=' inside the text
      "#5",  // a text that looks like a comment
      "\t1\t",  // tabs
      "1\v2",  // a control character inside survives
      std::string(100000, '9'),  // very long
      "# Десятичный разделитель: .",  // the separator line as a box text
  };
  for (int i = 0; i < kFieldCount; ++i) {
    // A hidden box can hold only its initial text.
    if (InputRowOf(kFields[i].field).role == BoxRole::Hidden) continue;
    // The first 15 indexes take the texts unchanged; later ones get their index appended, so that
    // two fields sharing a text still differ and a swap would show. Index 2 holds "  12,5  ",
    // index 17 holds "  12,5  17", and index 15 holds "15" because its base text is empty. The
    // literal 15 is the number of texts above and has to change with it.
    d.Set(kFields[i].field, texts[i % texts.size()] + (i < 15 ? "" : std::to_string(i)));
  }
  return d;
}

// The free texts carry what the line format uses itself: '=', quotes and trailing blanks in the
// enterprise, a leading '#' in the position. Inn, Year and Quarter must obey CheckIdentityText,
// since ReadPeriod refuses a file whose identity breaks a rule.
PeriodIdentity RomashkaIdentity() {
  PeriodIdentity id;
  id.Set(IdentityField::Enterprise, "ООО «Ромашка» = \"лучшие\"  ");
  id.Set(IdentityField::Inn, "7707083893");
  id.Set(IdentityField::Address, "г. Тверь, ул. Заводская, 1");
  id.Set(IdentityField::Year, "2026");
  id.Set(IdentityField::Quarter, "3");
  id.Set(IdentityField::ResponsibleName, "Иванова А. П.");
  id.Set(IdentityField::ResponsiblePosition, "# инженер-эколог");
  id.Set(IdentityField::ResponsiblePhone, "+7 4822 00-00-00");
  return id;
}

TEST(PeriodFile, RoundTripKeepsEveryTextAndTheSeparator) {
  const InitialData original = HostileRecord();
  const PeriodIdentity identity = RomashkaIdentity();
  // The same record is written under each separator. "1.5" is a number under the point and refused
  // under the comma, yet must come back unchanged both times, so neither direction may convert
  // texts to suit the separator.
  for (const DecimalSeparator sep : {kComma, DecimalSeparator('.'), kArabic}) {
    const std::string file = WritePeriod(original, identity, sep, "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
    EXPECT_FALSE(file.starts_with("\xEF\xBB\xBF"));
    const Period back = ReadBack(file);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(back.separator.has_value());
    EXPECT_EQ(*back.separator, sep);
    // Compares the hidden fields too, which must come back with their initial texts.
    for (const FieldInfo& f : kFields) EXPECT_EQ(back.data.Get(f.field), original.Get(f.field)) << f.name;
    EXPECT_EQ(back.identity.texts, identity.texts);
  }
}

TEST(PeriodFile, IdentityLinesComeFirstAndAreOptional) {
  const std::string file = WritePeriod(InitialData(), RomashkaIdentity(), kComma, "ecocalc 1.0.0", "");
  // One search string spans the section heading, the caption and the start of the value, so it
  // matches only if these lines follow each other directly.
  const std::size_t identity = file.find("# ---- Сведения о предприятии и периоде ----\n# Предприятие\nEnterprise=ООО");
  ASSERT_NE(identity, std::string::npos);
  EXPECT_LT(identity, file.find("WorkedDays=0\n"));
  EXPECT_NE(file.find("# ИНН: 10 или 12 цифр\nInn=7707083893\n"), std::string::npos);
  EXPECT_NE(file.find("# Квартал: 1, 2, 3 или 4\nQuarter=3\n"), std::string::npos);
  // The template writes them empty; a file without them has them empty.
  EXPECT_NE(WritePeriod(InitialData(), kComma, "ecocalc-cli", "").find("\nInn=\n# Адрес площадки\nAddress=\n"),
            std::string::npos);
  // A single field line is enough for a file to be accepted; identity lines are not required.
  EXPECT_TRUE(ReadBack("WorkedDays=1\n").identity.Empty());
  // An empty Inn is accepted like a missing one: the digit rules apply only to a text that is
  // there.
  const Period p = ReadBack("WorkedDays=1\nQuarter=2\nInn=\n");
  EXPECT_EQ(p.identity.Get(IdentityField::Quarter), "2");
  EXPECT_EQ(p.LineOf(IdentityField::Quarter), 2u);
}

TEST(PeriodFile, DerivedTotalsReplaceTheFilesAndNameAFailingMemberOnce) {
  Period p = ReadBack(
      "VehicleTotal=999\nTotalArea=5\nMileageTotal=1\nCars=3\nTractors=x\nOtherMachines=y\n"
      "PavedArea=100\nQuarterPrecipitation=50\nFluorescentLamps=10\nBusMileage=\n");
  const std::vector<TotalLeftAtZero> left = DeriveTotals(p, kComma);
  // Both bad members belong to one group, so there is one entry. The ASSERT also guards the
  // indexing of left[0] below.
  ASSERT_EQ(left.size(), 1u);  // the first refused member of the group only
  EXPECT_EQ(left[0].group, TotalGroup::Vehicles);
  EXPECT_EQ(left[0].member, Field::Tractors);
  EXPECT_EQ(
      left[0].Russian(),
      "итог «Количество транспортных средств, всего» (Edit39) оставлен «0»: строка 5, поле Tractors («трактора»): "
      "'x' is not a valid integer value");
  // Neither the file's 999 nor a partial sum of 3 from Cars: one refused member leaves the whole
  // total at "0".
  EXPECT_EQ(p.data.Get(Field::VehicleTotal), "0");
  // PavedArea alone gives 100. Adding the precipitation layer of 50 and the 10 lamps would have
  // given 160.
  EXPECT_EQ(p.data.Get(Field::TotalArea), "100");  // the layer and the lamps are no area
  EXPECT_EQ(p.data.Get(Field::MileageTotal), "0");
  EXPECT_EQ(p.data.Get(Field::BusMileage), "0");  // refilled as leaving the box does
}

// Both fronts read through ReadPeriod and DeriveTotals; this is what they
// must agree on.
class PeriodFixtureFiles : public ::testing::TestWithParam<PeriodFixture> {};
ECO_PRINTS_AS_NAME(PeriodFixture)

TEST_P(PeriodFixtureFiles, ReadAsTheFrontsReadThem) {
  const PeriodFixture& c = GetParam();
  // Not const, because DeriveTotals rewrites the totals inside the Period this variant holds.
  auto read = ReadPeriod(c.bytes);
  // An empty refusal marks a fixture that must be accepted. A refused one ends here, as it has no
  // Period to compare.
  if (!c.refusal.empty()) {
    ASSERT_TRUE(std::holds_alternative<PeriodRefusal>(read));
    EXPECT_EQ(std::get<PeriodRefusal>(read).Russian(), c.refusal);
    EXPECT_EQ(std::get<PeriodRefusal>(read).line, c.refusal_line);
    return;
  }
  // The streamed message is evaluated only when the assertion fails. That matters because
  // std::get<PeriodRefusal> throws when the variant holds a Period.
  ASSERT_TRUE(std::holds_alternative<Period>(read)) << std::get<PeriodRefusal>(read).English();
  Period& p = std::get<Period>(read);
  // Has to run before the comparison, since the fixtures list derived totals: Cars=3 and Buses=4
  // expect VehicleTotal "7", which no line of that file sets.
  const auto left = DeriveTotals(p, kComma);
  for (const auto& [field, text] : c.texts) EXPECT_EQ(p.data.Get(field), text) << FieldInfoOf(field).name;
  if (c.total_left.empty()) {
    EXPECT_TRUE(left.empty());
  } else {
    ASSERT_EQ(left.size(), 1u);
    // The fixture keeps just a part of the message, so this searches for it instead of comparing
    // the whole text.
    EXPECT_NE(left[0].Russian().find(c.total_left), std::string::npos) << left[0].Russian();
  }
}

// The name generator makes each fixture's name part of the test name, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Editors, PeriodFixtureFiles, ::testing::ValuesIn(PeriodFixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

struct InnCase {
  const char* name;
  IdentityField field;
  const char* text;
  // The rule the text breaks, or nullopt when it must be accepted.
  std::optional<IdentityRule> rule;
};
ECO_PRINTS_AS_NAME(InnCase)

class IdentityRules : public ::testing::TestWithParam<InnCase> {};

TEST_P(IdentityRules, CheckedWhereARuleExists) {
  const InnCase& c = GetParam();
  const auto refusal = CheckIdentityText(c.field, c.text);
  EXPECT_EQ(refusal.has_value(), c.rule.has_value());
  // Both sides are tested before either is dereferenced; if only one is present, the EXPECT above
  // has already failed.
  if (refusal && c.rule) {
    EXPECT_EQ(refusal->rule, *c.rule);
  }
  // The file reader applies the same rule, naming the field.
  const auto read = ReadPeriod(std::string(IdentityInfo(c.field).name) + "=" + c.text + "\nWorkedDays=1\n");
  // The WorkedDays line keeps the accepted cases acceptable: with an identity line alone the file
  // would be refused for having no field line, whatever the identity text.
  EXPECT_EQ(std::holds_alternative<PeriodRefusal>(read), c.rule.has_value());
  if (c.rule && std::holds_alternative<PeriodRefusal>(read)) {
    EXPECT_EQ(std::get<PeriodRefusal>(read).problem, PeriodProblem::BadIdentity);
    // Position 0 means the message starts with the field's name and caption followed by the
    // opening quote of the text. The wording after that is left to the PeriodRefusals table.
    EXPECT_EQ(std::get<PeriodRefusal>(read).Russian().find("поле " + std::string(IdentityInfo(c.field).name) + " («" +
                                                           std::string(IdentityInfo(c.field).caption) + "») «"),
              0u);
  }
}

// The last digit of a 10-digit number checks the nine before it: for 7707083893 the weighted sum
// is 267, which leaves 3 modulo 11, so a final 0 fails. A 12-digit number has two check digits, 5
// and then 9 for 500100732259. The case ending in 69 breaks the eleventh, the one ending in 58
// only the twelfth. Wrong length or a non-digit, even one trailing blank, is reported as InnDigits
// instead.
INSTANTIATE_TEST_SUITE_P(
    Table, IdentityRules,
    ::testing::Values(InnCase{"Inn10Valid", IdentityField::Inn, "7707083893", std::nullopt},
                      InnCase{"Inn10ValidOther", IdentityField::Inn, "7830002293", std::nullopt},
                      InnCase{"Inn10WrongCheckDigit", IdentityField::Inn, "7707083890", IdentityRule::InnCheckDigit},
                      InnCase{"Inn12Valid", IdentityField::Inn, "500100732259", std::nullopt},
                      InnCase{"Inn12WrongEleventh", IdentityField::Inn, "500100732269", IdentityRule::InnCheckDigit},
                      InnCase{"Inn12WrongTwelfth", IdentityField::Inn, "500100732258", IdentityRule::InnCheckDigit},
                      InnCase{"Inn11Digits", IdentityField::Inn, "77070838931", IdentityRule::InnDigits},
                      InnCase{"InnWithBlank", IdentityField::Inn, "7707083893 ", IdentityRule::InnDigits},
                      InnCase{"InnLetters", IdentityField::Inn, "77070838AB", IdentityRule::InnDigits},
                      InnCase{"InnEmpty", IdentityField::Inn, "", std::nullopt},
                      InnCase{"Year", IdentityField::Year, "2026", std::nullopt},
                      InnCase{"YearTwoDigits", IdentityField::Year, "26", IdentityRule::YearDigits},
                      InnCase{"YearWithLetter", IdentityField::Year, "2026г", IdentityRule::YearDigits},
                      InnCase{"Quarter4", IdentityField::Quarter, "4", std::nullopt},
                      InnCase{"Quarter0", IdentityField::Quarter, "0", IdentityRule::QuarterNumber},
                      InnCase{"Quarter5", IdentityField::Quarter, "5", IdentityRule::QuarterNumber},
                      InnCase{"QuarterRoman", IdentityField::Quarter, "III", IdentityRule::QuarterNumber},
                      InnCase{"EnterpriseIsFree", IdentityField::Enterprise, "  12 ;=# ", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodIdentity, MessagesAndTitle) {
  EXPECT_EQ((IdentityRefusal{IdentityField::Inn, IdentityRule::InnCheckDigit}.Russian("7707083890")),
            "ИНН «7707083890»: контрольная цифра не сходится");
  EXPECT_EQ((IdentityRefusal{IdentityField::Quarter, IdentityRule::QuarterNumber}.English("5")),
            "Quarter '5': needs a digit from 1 to 4");
  // One identity is changed step by step, so each expected title depends on the Set calls before
  // it. The year alone takes "г.", loses it once a quarter stands before it, and clearing the year
  // leaves the quarter without a dangling blank.
  PeriodIdentity id;
  EXPECT_EQ(IdentityTitle(id), "");
  id.Set(IdentityField::Year, "2026");
  EXPECT_EQ(IdentityTitle(id), "2026 г.");
  id.Set(IdentityField::Quarter, "3");
  EXPECT_EQ(IdentityTitle(id), "3 кв. 2026");
  id.Set(IdentityField::Enterprise, "ООО «Ромашка»");
  EXPECT_EQ(IdentityTitle(id), "ООО «Ромашка», 3 кв. 2026");
  id.Set(IdentityField::Year, "");
  EXPECT_EQ(IdentityTitle(id), "ООО «Ромашка», 3 кв.");
}

TEST(PeriodFile, OneCommentedLinePerFieldInFocusOrder) {
  const std::string file = WritePeriod(InitialData(), kComma, "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
  std::istringstream lines(file);
  std::string line, previous;
  std::vector<std::string> names;
  int separator_lines = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(kSeparatorLineKey, 0) == 0) ++separator_lines;
    // Leaves only field lines: blanks, comments and identity lines are skipped, the last
    // recognized by the name before '='.
    if (!line.empty() && line[0] != '#' && !FindIdentityField(line.substr(0, line.find('=')))) {
      names.push_back(line.substr(0, line.find('=')));
      EXPECT_EQ(previous.rfind("# ", 0), 0u) << "no comment before " << line;
    }
    // Updated for skipped lines as well, so that at a field line it holds the line directly above,
    // which has to be that field's comment.
    previous = line;
  }
  EXPECT_EQ(separator_lines, 1);
  // Must stop the test on a mismatch, because the loop below uses positions in names to index
  // InputRows().
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kFieldCount));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], FieldInfoOf(InputRows()[i].field).name);
  EXPECT_NE(file.find("# Записан: 2026-12-22 07:30 UTC, ecocalc 1.0.0\n"), std::string::npos);
  EXPECT_NE(file.find("# Десятичный разделитель: ,\n"), std::string::npos);
  EXPECT_NE(file.find("# Колличество отработанных дней, дней\nWorkedDays=0\n"), std::string::npos);
  // A caption shared by seven rows is told apart by its row.
  EXPECT_NE(file.find("# легковые: пробег, км\nCarMileage=0\n"), std::string::npos);
  EXPECT_NE(file.find("# маслянная краска\nOilPaint=0\n"), std::string::npos);
  // The initial text of this field is empty, not "0", and its line is written all the same.
  EXPECT_NE(file.find("BatteryType=\n"), std::string::npos);
}

TEST(PeriodFile, EveryLineEndAndAByteOrderMark) {
  // In turn: CRLF with no end on the last line, bare CR, a leading byte order mark, and LF
  // followed by CR. In the last the CR ends an empty line of its own, which is skipped.
  for (const std::string file :
       {"WorkedDays=250\r\nHeadcount=12", "WorkedDays=250\rHeadcount=12\r",
        "\xEF\xBB\xBFWorkedDays=250\nHeadcount=12\n", "WorkedDays=250\n\rHeadcount=12\r\n\r\n"}) {
    const Period p = ReadBack(file);
    EXPECT_EQ(p.data.Get(Field::WorkedDays), "250");
    EXPECT_EQ(p.data.Get(Field::Headcount), "12");
    EXPECT_FALSE(p.separator.has_value());
    EXPECT_EQ(p.data.Get(Field::Coal), "0");  // not named: the initial text
    EXPECT_EQ(p.data.Get(Field::BatteryType), "");
  }
  EXPECT_EQ(ReadBack("\n\nWorkedDays=1\r\rCars=2").LineOf(Field::Cars), 5u);
  // A mark anywhere else is a character like any other.
  EXPECT_EQ(ReadBack("Coal=\xEF\xBB\xBF"
                     "1")
                .data.Get(Field::Coal),
            "\xEF\xBB\xBF"
            "1");
}

struct RefusalCase {
  const char* name;
  std::string file;
  std::size_t line;
  PeriodProblem problem;
  std::string english;
  std::string russian;
};
ECO_PRINTS_AS_NAME(RefusalCase)

class PeriodRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PeriodRefusals, NameTheLineAndTheProblem) {
  const RefusalCase& c = GetParam();
  const auto result = ReadPeriod(c.file);
  // An ASSERT, since std::get below would throw if the file had been accepted.
  ASSERT_TRUE(std::holds_alternative<PeriodRefusal>(result));
  const PeriodRefusal& r = std::get<PeriodRefusal>(result);
  EXPECT_EQ(r.line, c.line);
  EXPECT_EQ(r.problem, c.problem);
  EXPECT_EQ(r.English(), c.english);
  EXPECT_EQ(r.Russian(), c.russian);
}

// The NUL case gives its length, 9, because a plain literal would end at the NUL, and it is split
// so that "\0" and "2" are not read as one octal escape. Edit44 is a second name for Cars, so
// using both sets one field twice. TooLarge is one byte over the limit and consists of '#' only,
// yet its size is reported, not the lack of a field line. The hidden field is compared exactly: "0
// " is refused although "0" would pass.
INSTANTIATE_TEST_SUITE_P(
    Table, PeriodRefusals,
    ::testing::Values(RefusalCase{"InvalidUtf8", "Cars=1\nCoal=\xC3\x28\n", 2, PeriodProblem::InvalidUtf8,
                                  "invalid UTF-8", "текст не в кодировке UTF-8"},
                      RefusalCase{"InvalidUtf8InAComment", "# \xFF\n", 1, PeriodProblem::InvalidUtf8, "invalid UTF-8",
                                  "текст не в кодировке UTF-8"},
                      RefusalCase{"Nul",
                                  std::string("Coal=1\0"
                                              "2\n",
                                              9),
                                  1, PeriodProblem::NulCharacter, "NUL character", "символ NUL в тексте"},
                      RefusalCase{"NoEquals", "\n# ok\nWorkedDays 250\n", 3, PeriodProblem::NoEquals,
                                  "expected NAME=TEXT", "нет знака «=»; ожидается строка ИМЯ=ТЕКСТ"},
                      RefusalCase{"UnknownField", "WorkDays=2\n", 1, PeriodProblem::UnknownField,
                                  "unknown field 'WorkDays'", "неизвестное поле «WorkDays»"},
                      RefusalCase{"FieldAgain", "Cars=1\n\nEdit44=2\n", 3, PeriodProblem::FieldAgain,
                                  "'Edit44' sets Cars again (first set on line 1)",
                                  "поле Cars («легковые») задано повторно («Edit44», впервые в строке 1)"},
                      RefusalCase{"SeparatorWithoutBlank", "# Десятичный разделитель:,\n", 1,
                                  PeriodProblem::BadSeparator,
                                  "the separator line needs one blank and one character after the colon, not ','",
                                  "после двоеточия строки разделителя нужны пробел и ровно один символ, а стоит «,»"},
                      RefusalCase{"SeparatorTwoCharacters", "Cars=1\n# Десятичный разделитель: , \n", 2,
                                  PeriodProblem::BadSeparator,
                                  "the separator line needs one blank and one character after the colon, not ' , '",
                                  "после двоеточия строки разделителя нужны пробел и ровно один символ, а стоит « , »"},
                      RefusalCase{"SeparatorMissing", "# Десятичный разделитель: \n", 1, PeriodProblem::BadSeparator,
                                  "the separator line needs one blank and one character after the colon, not ' '",
                                  "после двоеточия строки разделителя нужны пробел и ровно один символ, а стоит « »"},
                      RefusalCase{"SeparatorAgain", "# Десятичный разделитель: ,\n# Десятичный разделитель: ,\n", 2,
                                  PeriodProblem::SeparatorAgain, "a second separator line (the first is line 1)",
                                  "вторая строка разделителя (первая в строке 1)"},
                      RefusalCase{"TooLarge", std::string(kLargestPeriodFile + 1, '#'), 0, PeriodProblem::TooLarge,
                                  "larger than 1048576 bytes, more than any period takes",
                                  "файл больше 1048576 байт, а период столько не занимает"},
                      RefusalCase{"OnlyComments", "# a\r\n\r\n", 0, PeriodProblem::NoFieldLine,
                                  "not a period: no line sets a field (NAME=TEXT)",
                                  "это не период: нет ни одной строки с полем (ИМЯ=ТЕКСТ)"},
                      RefusalCase{"HiddenField", "Cars=1\nParkingTurnover=0 \n", 2, PeriodProblem::HiddenField,
                                  "ParkingTurnover ('и коэффициент сменяемости') is hidden on the sheet and can only "
                                  "hold '0', not '0 '",
                                  "поле ParkingTurnover («и коэффициент сменяемости») скрыто на листе, в нем может "
                                  "стоять только «0», а стоит «0 »"},
                      RefusalCase{"IdentityAgain", "Year=2026\nCars=1\nYear=2025\n", 3, PeriodProblem::FieldAgain,
                                  "'Year' sets Year again (first set on line 1)",
                                  "поле Year («Отчетный год») задано повторно («Year», впервые в строке 1)"},
                      RefusalCase{"BadInn", "Cars=1\nInn=7707083890\n", 2, PeriodProblem::BadIdentity,
                                  "Inn ('ИНН') '7707083890': the check digit does not match",
                                  "поле Inn («ИНН») «7707083890»: контрольная цифра не сходится"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodFile, TheLargestFileIsRead) {
  std::string file = "Coal=";
  // Fills up to exactly the limit, the counterpart of the TooLarge case one byte above it. "Coal="
  // takes 5 bytes, which leaves 1048571 for the text.
  file += std::string(kLargestPeriodFile - file.size(), '7');
  EXPECT_EQ(ReadBack(file).data.Get(Field::Coal).size(), kLargestPeriodFile - 5);
}

TEST(PeriodFile, TextsNoLineCanCarry) {
  // A null pointer means the text can be written; otherwise the result names the obstacle. CR and
  // LF are refused because ReadPeriod would take either as the end of the line and lose the rest
  // of the text.
  EXPECT_EQ(UnwritableText("  12,5 "), nullptr);
  EXPECT_STREQ(UnwritableText("1\r2"), "возврат каретки");
  EXPECT_STREQ(UnwritableText("1\n2"), "перевод строки");
  EXPECT_STREQ(UnwritableText("12\r"), "возврат каретки");
  // The length of 3 is explicit so that the view reaches past the NUL, and the literal is split to
  // keep "\0" apart from the digit.
  EXPECT_STREQ(UnwritableText(std::string_view("1\0"
                                               "2",
                                               3)),
               "символ NUL");
  EXPECT_STREQ(UnwritableText("\xC3\x28"), "текст не в кодировке UTF-8");
}

}  // namespace
}  // namespace eco
