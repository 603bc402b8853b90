#include <gtest/gtest.h>

#include <QCoreApplication>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

#include "report/report_text.h"
#include "report/report_writers.h"
#include "tests/report/sample_report.h"
#include "tests/engine/scratch_folder.h"

namespace eco::report {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class ReportWriters : public ScratchFolderTest {
 protected:
  std::size_t FileCount() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
};

Report Small() {
  Report r;
  r.heading = {"Отчет", std::nullopt, "22.12.2026 07:00", "1.0.0", ","};
  r.inputs.push_back({"", {{"Численность работающих", "12", "чел.", false}}});
  r.sheets.push_back(
      {"Сбросы", {{"1", "Аммоний-ион (NH+)", Mass{"0,5000000000", 0.5}, "M = Ч × k", "M = 12 × k"}}, {}});
  return r;
}

TEST_F(ReportWriters, FormatFollowsTheExtensionInAnyCase) {
  const struct {
    const char* name;
    const char* magic;
  } cases[] = {{"r.html", "<!DOCTYPE html>"},
               {"r.HTML", "<!DOCTYPE html>"},
               {"r.xlsx", "PK\x03\x04"},
               {"r.XlSx", "PK\x03\x04"},
               {"r.pdf", "%PDF-"},
               {"отчет.за.период.PDF", "%PDF-"}};
  for (const auto& c : cases) {
    WriteReport(Small(), Path(c.name));
    EXPECT_TRUE(Read(Path(c.name)).starts_with(c.magic)) << c.name;
  }
  EXPECT_EQ(FileCount(), std::size(cases)) << "no temporary file left behind";
}

TEST_F(ReportWriters, UnknownExtensionIsRefusedBeforeAnythingIsWritten) {
  for (const char* name : {"r.txt", "r", "r.pdf.bak", "r.htm", "r.xls", "pdf", "r.pdf "}) {
    try {
      WriteReport(Small(), Path(name));
      ADD_FAILURE() << name << " accepted";
    } catch (const EReportError& e) {
      EXPECT_NE(std::string(e.what()).find(Path(name)), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Неизвестный формат"), std::string::npos) << e.what();
      EXPECT_NE(e.english().find(Path(name)), std::string::npos) << e.english();
    }
  }
  // A dot in a directory name is not an extension.
  fs::create_directories(dir_ / "a.pdf");
  EXPECT_THROW(WriteReport(Small(), Path("a.pdf/report")), EReportError);
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(ReportWriters, FileThatCannotBeCreatedIsReportedWithItsName) {
  for (const char* name : {"missing/r.html", "missing/r.xlsx", "missing/r.pdf"}) {
    try {
      WriteReport(Small(), Path(name));
      ADD_FAILURE() << name << " reported as written";
    } catch (const EReportError& e) {
      EXPECT_EQ(std::string(e.what()), "Не удалось создать файл отчета «" + Path(name) + "»: нет такой папки");
      EXPECT_EQ(e.english(), "Cannot create the report file \"" + Path(name) + "\": No such file or directory");
    }
  }
}

// A folder, a FIFO or a device in the report's place is refused before
// anything is written, and stays what it was.
TEST_F(ReportWriters, TargetThatIsNoRegularFileIsRefusedAndKept) {
  for (const char* name : {"d.html", "d.xlsx", "d.pdf"}) {
    fs::create_directories(dir_ / name / "keep");
    try {
      WriteReport(Small(), Path(name));
      ADD_FAILURE() << name << " reported as written";
    } catch (const EReportError& e) {
      EXPECT_EQ(std::string(e.what()), "Не удалось создать файл отчета «" + Path(name) + "»: это папка");
    }
    EXPECT_TRUE(fs::is_directory(dir_ / name / "keep"));
  }
  EXPECT_EQ(FileCount(), 3u);
}

// A disk that fills up while the report is written (a file size limit
// stands in for it): every format says so, names the file, and leaves the
// report that was there before as it was.
TEST_F(ReportWriters, FullDiskIsReportedAndKeepsTheOldReport) {
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  for (const char* name : {"f.html", "f.xlsx", "f.pdf"}) {
    { std::ofstream(Path(name)) << "old"; }
    rlimit small = old_limit;
    small.rlim_cur = 2048;  // below every format's size for this report
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    std::string message;
    try {
      WriteReport(Small(), Path(name));
    } catch (const EReportError& e) {
      refused = true;
      message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_TRUE(refused) << name << " reported as written";
    EXPECT_NE(message.find("«" + Path(name) + "»"), std::string::npos) << message;
    EXPECT_EQ(Read(Path(name)), "old") << name;
  }
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(FileCount(), 3u);
}

TEST_F(ReportWriters, ReplacesAnExistingReport) {
  { std::ofstream(Path("r.html")) << std::string(100000, 'x'); }
  WriteHtml(Small(), Path("r.html"));
  const std::string html = Read(Path("r.html"));
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(html.find("xxxx"), std::string::npos);
}

TEST_F(ReportWriters, HtmlEscapesEveryUserTextAndShowsControlCharacters) {
  Report r = Small();
  const struct {
    std::string given;
    std::string shown;
  } cases[] = {
      {"<b>x</b>&amp;", "&lt;b&gt;x&lt;/b&gt;&amp;amp;"},
      {"\"'", "&quot;&#39;"},
      {"a\0b"s, "a‹U+0000›b"},  // NUL does not cut the text
      {"1\x01\x1b\x7f\r2\u0085", "1‹U+0001›‹U+001B›‹U+007F›‹U+000D›2‹U+0085›"},
      {"\t  a\nb", "\t  a\nb"},  // white space kept as typed
      {"a\xff\xc3(b\xed\xa0\x80", "a\ufffd\ufffd(b\ufffd\ufffd\ufffd"},  // invalid UTF-8
  };
  for (const auto& c : cases) {
    r.heading.title = c.given;
    r.inputs[0].rows[0].text = c.given;
    r.sheets[0].rows[0].formula = c.given;
    WriteHtml(r, Path("r.html"));
    const std::string html = Read(Path("r.html"));
    std::size_t count = 0;
    for (std::size_t at = html.find(c.shown); at != std::string::npos; at = html.find(c.shown, at + 1)) ++count;
    EXPECT_EQ(count, 4u) << c.shown;  // <title>, <h1>, the input and the formula
  }
  const std::string html = Read(Path("r.html"));
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
}

// Qt sets the C library locale from the environment when its application
// is made; numbers printed elsewhere in the program must not change with it.
TEST_F(ReportWriters, MakingTheApplicationKeepsTheCLocale) {
  if (QCoreApplication::instance()) GTEST_SKIP() << "the application exists already in this process";
  ::setenv("LC_ALL", "C.UTF-8", 1);
  std::setlocale(LC_ALL, "C");
  EnsureGuiApplication();
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_NE(QCoreApplication::instance(), nullptr);
}

TEST_F(ReportWriters, EnsureGuiApplicationIsIdempotent) {
  EnsureGuiApplication();
  EnsureGuiApplication();
  WritePdf(Small(), Path("a.pdf"));
  WritePdf(Small(), Path("b.pdf"));
  EXPECT_TRUE(Read(Path("b.pdf")).starts_with("%PDF-"));
}

}  // namespace
}  // namespace eco::report

namespace eco::report {
namespace {

// The report's texts go through the program's one UTF-8 decoder: a byte
// that starts no well-formed character becomes one U+FFFD, and control
// characters but tab and line feed (C1 included) become visible codes.
TEST(ReportText, BrokenBytesAndControlsBecomeVisible) {
  struct Case {
    const char* name;
    std::string in, valid, visible;
  };
  const Case cases[] = {
      {"ascii", "2,5 т", "2,5 т", "2,5 т"},
      {"cut sequence", "a\xD0", "a\uFFFD", "a\uFFFD"},
      {"stray continuation", "\x80x", "\uFFFDx", "\uFFFDx"},
      {"overlong comma, two bytes", "\xC0\xAC", "\uFFFD\uFFFD", "\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"tab and line feed kept", "a\tb\nc", "a\tb\nc", "a\tb\nc"},
      {"escape", "\x1B[0m", "\x1B[0m", "\u2039U+001B\u203A[0m"},
      {"DEL", "\x7F", "\x7F", "\u2039U+007F\u203A"},
      {"C1 NEL", "\xC2\x85", "\xC2\x85", "\u2039U+0085\u203A"},
      {"after C1", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.valid) << c.name;
    EXPECT_EQ(VisibleText(c.in), c.visible) << c.name;
  }
}

}  // namespace
}  // namespace eco::report
