// Period files through ecocalc-cli: the same outcomes as the desktop's
// reading, messages that name the source and line, the separator line, and
// the template the command prints.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>

#include "app/version.h"
#include "input/period_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/period_fixtures.h"
#include "tests/engine/period_read_back.h"
#include "tests/engine/test_support.h"

namespace eco {
namespace {

const DecimalSeparator kComma(',');
const DecimalSeparator kArabic = *DecimalSeparator::FromUtf8("\xD9\xAB");

// Both fronts read through ReadPeriod and DeriveTotals; the desktop's side
// is in tests/engine/period_file_test.cpp.
class PeriodFixtureFiles : public ::testing::TestWithParam<PeriodFixture> {};
ECO_PRINTS_AS_NAME(PeriodFixture)

// ecocalc-cli: the same refusal, named with its source and line; the same
// totals; a total left at "0" told once on standard error.
TEST_P(PeriodFixtureFiles, CommandLineReachesTheSameOutcome) {
  const PeriodFixture& c = GetParam();
  if (!c.refusal.empty()) {
    const CliResult r = RunCli({"terrain"}, c.bytes);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const std::string line = c.refusal_line ? ", строка " + std::to_string(c.refusal_line) : "";
    EXPECT_EQ(r.err, "ecocalc-cli: стандартный ввод" + line + ": " + c.refusal + "\n");
    return;
  }
  for (TotalGroup g : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area}) {
    const CliResult r = RunCli({"total", TotalGroupInfoOf(g).name}, c.bytes);
    for (const auto& [field, text] : c.texts) {
      if (field != TotalGroupInfoOf(g).total && GroupOfMember(field) != g) continue;
      EXPECT_NE(r.out.find(std::string(FieldInfoOf(field).box) + "\t" + text + "\n"), std::string::npos)
          << FieldInfoOf(field).name << "\n"
          << r.out;
    }
  }
  const CliResult sheet = RunCli({"terrain"}, c.bytes);
  if (c.total_left.empty()) {
    EXPECT_EQ(sheet.err, "");
  } else {
    const std::string notice = "ecocalc-cli: стандартный ввод: итог «";
    EXPECT_EQ(sheet.err.find(notice), 0u) << sheet.err;
    EXPECT_EQ(sheet.err.find(notice, 1), std::string::npos) << "told more than once: " << sheet.err;
    EXPECT_LT(sheet.err.find(c.total_left), sheet.err.find('\n')) << sheet.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, PeriodFixtureFiles, ::testing::ValuesIn(PeriodFixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

// A conversion refused while computing names the file, the line, the field
// and its caption around the conversion's own message.
TEST(PeriodCommand, StopNamesFileLineAndField) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "/kv3.ecocalc";
  {
    std::ofstream f(path, std::ios::binary);
    f << "# Windows\r\nWorkedDays=250  \r\nHeadcount=12\r\n";
  }
  const CliResult r = RunCli({"terrain", path});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ecocalc-cli: «" + path +
                       "», строка 2, поле WorkedDays («Колличество отработанных дней»): '250  ' is not a valid integer "
                       "value; текст кончается пробелом.\n");
  const CliResult total = RunCli({"total", "mileage"}, "TractorMileage=1\u00A0500\n");
  EXPECT_EQ(total.status, 1);
  EXPECT_EQ(total.err,
            "ecocalc-cli: стандартный ввод, строка 1, поле TractorMileage («трактора: пробег»): '1\u00A0500' is not a "
            "valid floating point value; в тексте неразрывный пробел.\n");
  const CliResult overflow = RunCli({"storm"}, "PavedArea=1E500\nQuarterPrecipitation=100\n");
  EXPECT_EQ(overflow.status, 1);
  EXPECT_EQ(overflow.err,
            "ecocalc-cli: стандартный ввод, результат Edit13 (48 Нефть и нефтепродукты в раств.): Floating point "
            "overflow.\n");
}

// The command line reads what the desktop writes, with the separator the
// texts were typed with, whatever the regional setting says.
TEST(PeriodCommand, HonoursTheSeparatorLine) {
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
  EXPECT_EQ(told_point.err,
            "ecocalc-cli: стандартный ввод, строка 53, поле NaturalGas («природный газ»): '12,25' is not a valid "
            "floating point value.\n");
}

TEST(PeriodCommand, TemplateIsEveryFieldAtItsInitialText) {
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

TEST(PeriodCommand, RefusesABadSeparatorLine) {
  const CliResult r = RunCli({"air"}, "# Десятичный разделитель: ,,\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "ecocalc-cli: стандартный ввод, строка 1: после двоеточия строки разделителя нужны пробел и ровно один "
            "символ, а стоит « ,,»\n");
}

}  // namespace
}  // namespace eco
