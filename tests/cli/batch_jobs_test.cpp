// Batch mode on many threads against one: the same bytes out, the same
// message and status, on random files of many blocks: valid rows, rows
// that stop on a refused text or an overflow, and a malformed line in the
// middle. Built twice: ECOCALC_BATCH_ROWS rows per file in the long one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/engine/test_support.h"

#ifndef ECOCALC_BATCH_ROWS
#define ECOCALC_BATCH_ROWS 2000
#endif

namespace eco {
namespace {

constexpr int kRows = ECOCALC_BATCH_ROWS;

const char* const kColumns[] = {"id",
                                "WorkedDays",
                                "Cars",
                                "DieselTrucks",
                                "PetrolTrucks",
                                "Buses",
                                "Tractors",
                                "Combines",
                                "OtherMachines",
                                "NaturalGas",
                                "FuelOil",
                                "Coal",
                                "Firewood",
                                "StoveFuel",
                                "DieselFuel",
                                "ElectrodesAno3Ano6",
                                "CalciumCarbide",
                                "Propane",
                                "NitroPaint",
                                "Solvent",
                                "Enamel",
                                "OilPaint",
                                "Concrete",
                                "Sand",
                                "ElectrodesAno4",
                                "SandGravel",
                                "MetalMachines",
                                "MetalMachineHours",
                                "WoodMachines",
                                "WoodMachineHours"};
constexpr std::size_t kIntegerColumns = 8;  // after id: WorkedDays … OtherMachines

enum class Stops { kNever, kOnRefusedTexts };

// A random air sheet file; with kOnRefusedTexts about one cell in 200 is
// a text that a conversion refuses or that overflows; `malformed`, when
// given, is the line in the middle.
std::string RandomFile(std::uint64_t seed, int rows, Stops stops, const std::string& malformed) {
  std::mt19937_64 rng(seed);
  std::string csv;
  for (std::size_t c = 0; c < std::size(kColumns); ++c) {
    if (c != 0) csv += ';';
    csv += kColumns[c];
  }
  csv += "\r\n";
  const char* const refused[] = {"x", "1E5000", "1E4000", "", " 1", "1.5", "2147483648", "\"12,5\""};
  for (int r = 0; r < rows; ++r) {
    if (r == rows / 2) csv += malformed;
    // Ids with the delimiter, quotes and line ends in them now and then.
    csv += r % 97 == 0 ? "\"id;" + std::to_string(r) + "\n\"\"x\"\"\"" : std::to_string(r);
    for (std::size_t c = 1; c < std::size(kColumns); ++c) {
      csv += ';';
      if (stops != Stops::kNever && rng() % 200 == 0) {
        csv += refused[rng() % std::size(refused)];
      } else if (c <= kIntegerColumns) {
        csv += std::to_string(rng() % 300);
      } else {
        csv += std::to_string(rng() % 1000) + "," + std::to_string(rng() % 100);
      }
    }
    csv += r % 5 == 0 ? "\n" : "\r\n";
    if (r % 251 == 0) csv += "\n";  // a blank line
  }
  return csv;
}

struct FileCase {
  const char* name;
  Stops stops;
  std::string malformed;  // the line in the middle
  int status;
};
ECO_PRINTS_AS_NAME(FileCase)

class BatchJobs : public ::testing::TestWithParam<std::tuple<FileCase, bool>> {};

TEST_P(BatchJobs, EightThreadsWriteWhatOneWrites) {
  const auto& [file, json] = GetParam();
  const std::string csv = RandomFile(42, kRows, file.stops, file.malformed);
  std::vector<std::string_view> args = {"batch", "air", "-", "--jobs", "1"};
  if (json) args.push_back("--json");
  const CliResult one = RunCli(args, csv);
  args[4] = "8";
  const CliResult eight = RunCli(args, csv);
  EXPECT_EQ(one.status, file.status) << one.err;
  EXPECT_EQ(eight.status, one.status);
  EXPECT_EQ(eight.err, one.err);
  ASSERT_EQ(eight.out.size(), one.out.size());
  EXPECT_TRUE(eight.out == one.out);
  // Many blocks went out, and a malformed line cut the output short.
  const std::size_t lines = static_cast<std::size_t>(std::count(one.out.begin(), one.out.end(), '\n'));
  if (!file.malformed.empty()) {
    EXPECT_LT(lines, static_cast<std::size_t>(kRows) * 3 / 4);
    EXPECT_GT(lines, static_cast<std::size_t>(kRows) / 3);
  } else {
    EXPECT_GE(lines, static_cast<std::size_t>(kRows));
  }
  if (file.stops == Stops::kOnRefusedTexts) {
    EXPECT_NE(one.out.find("is not a valid"), std::string::npos);
    EXPECT_NE(one.out.find("Floating point overflow"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BatchJobs,
    ::testing::Combine(
        ::testing::Values(FileCase{"ValidRows", Stops::kNever, "", 0},
                          FileCase{"RefusedTexts", Stops::kOnRefusedTexts, "", 0},
                          FileCase{"TooFewCells", Stops::kOnRefusedTexts, "1;2;3\n", 2},
                          FileCase{"InvalidUtf8", Stops::kOnRefusedTexts, std::string(29, ';') + "\xC3\n", 2},
                          FileCase{"TextAfterAQuote", Stops::kNever, "\"a\"b" + std::string(29, ';') + "\n", 2},
                          FileCase{"QuoteNeverClosed", Stops::kNever, "\"a" + std::string(29, ';') + "\n", 2}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Json" : "Csv");
    });

TEST(BatchJobsOption, Usage) {
  for (const char* bad : {"0", "-1", "x", "1025", "2x", ""}) {
    const CliResult r = RunCli({"batch", "air", "-", "--jobs", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--jobs takes a number from 1 to 1024"), std::string::npos) << r.err;
  }
  EXPECT_NE(RunCli({"batch", "air", "-", "--jobs"}).err.find("--jobs needs a number"), std::string::npos);
  EXPECT_NE(RunCli({"air", "--jobs", "2"}).err.find("--jobs goes with 'batch'"), std::string::npos);
  EXPECT_EQ(RunCli({"batch", "terrain", "-", "--jobs=3"}, "WorkedDays\n1\n").status, 0);
}

}  // namespace
}  // namespace eco
