// The year's report built from quarters and written in its three formats.
// What the files hold (the chart parts, the sums read back) is checked from
// outside by tests/cli/year_command.py.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "report/year_writers.h"
#include "tests/engine/scratch_folder.h"

namespace eco::report {
namespace {

namespace fs = std::filesystem;

const DecimalSeparator kComma(',');

// Starts from InitialData and sets only a few fields. The quarter number drives days and
// precipitation, scale drives headcount, gas and mileage: quarter 2 with scale 3 gives 62 days, 80
// of precipitation, 30 people, 300 of gas and 15000 of mileage. The enterprise name carries markup
// signs for the escaping test.
QuarterFile Quarter(const char* name, const char* year, int quarter, int scale) {
  QuarterFile f{name, {}, InitialData(), kComma};
  f.identity.Set(IdentityField::Enterprise, "ООО «Ромашка» <&>");
  f.identity.Set(IdentityField::Inn, "7707083893");
  f.identity.Set(IdentityField::Year, year);
  f.identity.Set(IdentityField::Quarter, std::to_string(quarter));
  f.data.Set(Field::WorkedDays, std::to_string(60 + quarter));
  f.data.Set(Field::Headcount, std::to_string(10 * scale));
  f.data.Set(Field::TotalArea, "1200");
  f.data.Set(Field::PavedArea, "800");
  f.data.Set(Field::QuarterPrecipitation, std::to_string(40 * quarter));
  f.data.Set(Field::NaturalGas, std::to_string(100 * scale));
  f.data.Set(Field::Cars, "3");
  f.data.Set(Field::CarMileage, std::to_string(5000 * scale));
  return f;
}

using YearReportTest = ScratchFolderTest;

// Both years have quarters 1 and 2, but this year's scales are 2 and 3 against 1 and 1, so the two
// years' inputs differ.
YearReport Compared() {
  return BuildYearReport(SumYear({Quarter("q1.ecocalc", "2026", 1, 2), Quarter("q2.ecocalc", "2026", 2, 3)},
                                 {Quarter("p1.ecocalc", "2025", 1, 1), Quarter("p2.ecocalc", "2025", 2, 1)}, kComma),
                         {"24.12.2026 23:00"});
}

TEST_F(YearReportTest, ChartShowsTheLargestYearMassesFirstWithBothYearsQuarters) {
  const YearReport r = Compared();
  ASSERT_EQ(r.sheets.size(), 4u);
  EXPECT_EQ(r.quarter_labels, (std::vector<std::string>{"1 кв. 2026", "2 кв. 2026"}));
  EXPECT_EQ(r.last_year_label, "2025 год");
  for (const YearReportSheet& s : r.sheets) {
    // The assertion must stop the test here, since the chart is dereferenced next.
    ASSERT_TRUE(s.chart) << s.title;
    const YearChart& c = *s.chart;
    // Two quarters in each of two years make four series; the one at index 2 must already belong
    // to last year.
    ASSERT_EQ(c.series.size(), 4u);
    EXPECT_TRUE(c.series[2].last_year);
    EXPECT_LE(c.lines.size(), kChartLines);
    for (std::size_t i = 1; i < c.lines.size(); ++i)
      EXPECT_GE(*s.lines[c.lines[i - 1]].year.value, *s.lines[c.lines[i]].year.value) << s.title;
    // No line left out of the chart is larger than the smallest in it.
    for (std::size_t i = 0; i < s.lines.size(); ++i)
      if (std::find(c.lines.begin(), c.lines.end(), i) == c.lines.end() && c.lines.size() == kChartLines) {
        // Checked only for a full chart; a shorter one may leave lines out without this
        // comparison. The loop above has shown that back() is the smallest.
        EXPECT_LE(*s.lines[i].year.value, *s.lines[c.lines.back()].year.value);
      }
  }
}

TEST_F(YearReportTest, AllZeroSheetHasNoChartAndSaysSo) {
  QuarterFile a = Quarter("q1", "2026", 1, 1), b = Quarter("q2", "2026", 2, 1);
  // Replaces all inputs but keeps the identity, so the files still count as two quarters of 2026.
  a.data = InitialData();
  b.data = InitialData();
  const YearReport r = BuildYearReport(SumYear({a, b}, {}, kComma), {"now"});
  for (const YearReportSheet& s : r.sheets) EXPECT_FALSE(s.chart) << s.title;
  WriteYearHtml(r, Path("zero.html"));
  EXPECT_NE(Read(Path("zero.html")).find(year_label::kNoChart), std::string::npos);
}

TEST_F(YearReportTest, EveryFormatIsWrittenWithItsChartAndEscapesUserTexts) {
  const YearReport r = Compared();
  // The upper-case extension checks that the format is chosen without regard to case.
  for (const char* name : {"y.html", "y.XLSX", "y.pdf"}) WriteYearReport(r, Path(name));
  const std::string html = Read(Path("y.html"));
  EXPECT_EQ(std::count(html.begin(), html.end(), '\0'), 0);
  EXPECT_NE(html.find("ООО «Ромашка» &lt;&amp;&gt;"), std::string::npos);
  // The raw signs may not appear anywhere in the page, not just in the place where the escaped
  // name was found.
  EXPECT_EQ(html.find("<&>"), std::string::npos);
  std::size_t svgs = 0;
  // Searching from one past the last hit keeps the loop moving; the count must equal the four
  // sheets.
  for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++svgs;
  EXPECT_EQ(svgs, 4u);
  // An XLSX file is a ZIP archive, whose first bytes are PK.
  EXPECT_TRUE(Read(Path("y.XLSX")).starts_with("PK"));
  EXPECT_TRUE(Read(Path("y.pdf")).starts_with("%PDF"));
}

TEST_F(YearReportTest, FailuresNameTheFileAndLeaveNothing) {
  const YearReport r = Compared();
  try {
    WriteYearReport(r, Path("y.txt"));
    ADD_FAILURE() << "unknown format written";
  } catch (const EReportError& e) {
    EXPECT_NE(std::string(e.what()).find("«" + Path("y.txt") + "»"), std::string::npos);
  }
  // The parent folder does not exist, so no format can create its file.
  for (const char* name : {"missing/y.html", "missing/y.xlsx", "missing/y.pdf"}) {
    try {
      WriteYearReport(r, Path(name));
      ADD_FAILURE() << name << " reported as written";
    } catch (const EReportError& e) {
      EXPECT_NE(std::string(e.what()).find("«" + Path(name) + "»"), std::string::npos) << e.what();
    }
  }
  // The target is a directory: written in full, the rename fails.
  for (const char* name : {"d.html", "d.xlsx", "d.pdf"}) {
    // The folder inside makes the target a directory that is not empty, and its survival shows
    // that nothing was replaced.
    fs::create_directories(dir_ / name / "keep");
    EXPECT_THROW(WriteYearReport(r, Path(name)), EReportError) << name;
    EXPECT_TRUE(fs::is_directory(dir_ / name / "keep"));
  }
  // Only the three directories made above may remain. The iterator does not descend, so the "keep"
  // folders are not counted, while a leftover temporary file would be.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 3);
}

// Files may not grow past a few kilobytes, as on a full disk: every format
// says so and leaves the report it would have replaced as it was (Qt's PDF
// writer alone would have reported success and left a cut file).
TEST_F(YearReportTest, WriteThatRunsOutOfRoomFailsAndKeepsTheOldFile) {
  const YearReport r = Compared();
  // Lowers the process's file size limit for one scope; the destructor restores it even if the
  // scope is left by an exception.
  struct Limit {
    Limit() {
      getrlimit(RLIMIT_FSIZE, &old);
      // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
      // instead, so this must come before the limit is lowered.
      previous = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      // Only the soft limit drops; with the hard one untouched, the destructor may raise it again
      // without privileges.
      small.rlim_cur = 4096;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~Limit() {
      // The limit goes back first, so the signal is still ignored while the small limit holds.
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, previous);
    }
    rlimit old{};
    void (*previous)(int) = nullptr;
  };
  for (const char* name : {"y.html", "y.xlsx", "y.pdf"}) {
    { std::ofstream(Path(name)) << "old"; }
    {
      const Limit limit;
      EXPECT_THROW(WriteYearReport(r, Path(name)), EReportError) << name;
    }
    EXPECT_EQ(Read(Path(name)), "old") << name;
  }
  // One old file per format and no temporary file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 3);
}

}  // namespace
}  // namespace eco::report
