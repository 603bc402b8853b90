#include "input/period_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "input/input_rows.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/test_support.h"

namespace eco {
namespace {

const DecimalSeparator kComma(',');
const DecimalSeparator kArabic = *DecimalSeparator::FromUtf8("\xD9\xAB");

// Texts of every kind a box can hold and a line can carry.
InitialData HostileRecord() {
  InitialData d;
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
      "1\r2",  // a CR inside survives
      std::string(100000, '9'),  // very long
      "# Десятичный разделитель: .",  // the separator line as a box text
  };
  for (int i = 0; i < kFieldCount; ++i)
    d.Set(kFields[i].field, texts[i % texts.size()] + (i < 15 ? "" : std::to_string(i)));
  return d;
}

Period ReadBack(const std::string& file) {
  auto result = ReadPeriod(file);
  if (auto* refusal = std::get_if<PeriodRefusal>(&result)) {
    ADD_FAILURE() << "refused at line " << refusal->line << ": " << refusal->English();
    return {};
  }
  return std::move(std::get<Period>(result));
}

TEST(PeriodFile, RoundTripKeepsEveryTextAndTheSeparator) {
  const InitialData original = HostileRecord();
  for (const DecimalSeparator sep : {kComma, DecimalSeparator('.'), kArabic}) {
    const std::string file = WritePeriod(original, sep, "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
    const Period back = ReadBack(file);
    ASSERT_TRUE(back.separator.has_value());
    EXPECT_EQ(*back.separator, sep);
    for (const FieldInfo& f : kFields) EXPECT_EQ(back.data.Get(f.field), original.Get(f.field)) << f.name;
  }
}

TEST(PeriodFile, OneCommentedLinePerFieldInFocusOrder) {
  const std::string file = WritePeriod(InitialData(), kComma, "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
  std::istringstream lines(file);
  std::string line, previous;
  std::vector<std::string> names;
  int separator_lines = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(kSeparatorLineKey, 0) == 0) ++separator_lines;
    if (!line.empty() && line[0] != '#') {
      names.push_back(line.substr(0, line.find('=')));
      EXPECT_EQ(previous.rfind("# ", 0), 0u) << "no comment before " << line;
    }
    previous = line;
  }
  EXPECT_EQ(separator_lines, 1);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kFieldCount));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], FieldInfoOf(InputRows()[i].field).name);
  EXPECT_NE(file.find("# Записан: 2026-12-22 07:30 UTC, ecocalc 1.0.0\n"), std::string::npos);
  EXPECT_NE(file.find("# Десятичный разделитель: ,\n"), std::string::npos);
  EXPECT_NE(file.find("# Колличество отработанных дней, дней\nWorkedDays=0\n"), std::string::npos);
  // A caption shared by seven rows is told apart by its row.
  EXPECT_NE(file.find("# легковые: пробег, км\nCarMileage=0\n"), std::string::npos);
  EXPECT_NE(file.find("# маслянная краска\nOilPaint=0\n"), std::string::npos);
  EXPECT_NE(file.find("BatteryType=\n"), std::string::npos);
}

TEST(PeriodFile, LinesAsTheCommandLineSplitsThem) {
  const Period p = ReadBack("WorkedDays=250\r\nHeadcount=12");
  EXPECT_EQ(p.data.Get(Field::WorkedDays), "250");
  EXPECT_EQ(p.data.Get(Field::Headcount), "12");
  EXPECT_FALSE(p.separator.has_value());
  EXPECT_EQ(p.data.Get(Field::Coal), "0");  // not named: the initial text
  EXPECT_EQ(ReadBack("").data.Get(Field::BatteryType), "");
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
  ASSERT_TRUE(std::holds_alternative<PeriodRefusal>(result));
  const PeriodRefusal& r = std::get<PeriodRefusal>(result);
  EXPECT_EQ(r.line, c.line);
  EXPECT_EQ(r.problem, c.problem);
  EXPECT_EQ(r.English(), c.english);
  EXPECT_EQ(r.Russian(), c.russian);
}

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
                                  "поле Cars задано повторно («Edit44», впервые в строке 1)"},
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
                                  "файл больше 1048576 байт, а период столько не занимает"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeriodFile, TheLargestFileIsRead) {
  std::string file = "Coal=";
  file += std::string(kLargestPeriodFile - file.size(), '7');
  EXPECT_EQ(ReadBack(file).data.Get(Field::Coal).size(), kLargestPeriodFile - 5);
}

TEST(PeriodFile, TextsNoLineCanCarry) {
  EXPECT_EQ(UnwritableText("  12,5 "), nullptr);
  EXPECT_EQ(UnwritableText("1\r2"), nullptr);
  EXPECT_STREQ(UnwritableText("1\n2"), "перевод строки");
  EXPECT_STREQ(UnwritableText("12\r"), "возврат каретки в конце");
  EXPECT_STREQ(UnwritableText(std::string_view("1\0"
                                               "2",
                                               3)),
               "символ NUL");
  EXPECT_STREQ(UnwritableText("\xC3\x28"), "текст не в кодировке UTF-8");
}

// The command line reads what the desktop writes, with the separator the
// texts were typed with, whatever the regional setting says.
TEST(PeriodFile, CommandLineHonoursTheSeparatorLine) {
  InitialData d;
  d.Set(Field::Coal, "1,5");
  d.Set(Field::NaturalGas, "12,25");
  d.Set(Field::WorkedDays, "250");
  const std::string file = WritePeriod(d, kComma, "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
  const CliResult under_point = RunCli({"air"}, file, DecimalSeparator('.'));
  const CliResult told_comma = RunCli({"air", "--separator", ","}, file, DecimalSeparator('.'));
  EXPECT_EQ(under_point.status, 0) << under_point.err;
  EXPECT_EQ(under_point.out, told_comma.out);
  EXPECT_NE(under_point.out.find("\t0,"), std::string::npos);
  // --separator wins over the line: "1,5" is then refused as it would be
  // in a box under the full stop.
  const CliResult told_point = RunCli({"air", "--separator", "."}, file, kComma);
  EXPECT_EQ(told_point.status, 1);
  EXPECT_EQ(told_point.err, "'12,25' is not a valid floating point value.\n");
}

TEST(PeriodFile, TemplateIsEveryFieldAtItsInitialText) {
  const CliResult r = RunCli({"template"}, "", kArabic);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, WritePeriod(InitialData(), kArabic, "ecocalc-cli " + std::string(kProgramVersion), ""));
  EXPECT_NE(r.out.find("# Шаблон: ecocalc-cli "), std::string::npos);
  const Period p = ReadBack(r.out);
  EXPECT_EQ(p.separator, kArabic);
  for (const FieldInfo& f : kFields) EXPECT_EQ(p.data.Get(f.field), f.initial) << f.name;
  EXPECT_EQ(RunCli({"template", "--separator", "."}).out.find("# Десятичный разделитель: .\n") != std::string::npos,
            true);
  EXPECT_EQ(RunCli({"template", "x"}).status, 2);
  EXPECT_EQ(RunCli({"template", "--json"}).status, 2);
}

TEST(PeriodFile, CommandLineRefusesABadSeparatorLine) {
  const CliResult r = RunCli({"air"}, "# Десятичный разделитель: ,,\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 1: the separator line needs one blank and one character"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace eco
