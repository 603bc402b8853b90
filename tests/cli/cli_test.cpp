/*
 * Runs the command line in-process, mostly through RunCli, and checks status, output and messages
 * for single sheets, totals, usage errors and input files. Status 0 means success, 1 a calculation
 * stopped by a refused text or an overflow, and 2 bad usage, unreadable input or output that
 * cannot be written. A stopped calculation still prints the results it had reached, whereas the
 * usage cases must print none. In text mode the reason goes to standard error; in JSON a stop is
 * reported inside the object and standard error stays empty.
 */
#include "cli/cli_app.h"

#include <gtest/gtest.h>

#include "cli/batch.h"
#include "cli/fd_output.h"
#include "input/period_file.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/test_support.h"
#include "tests/engine/worked_example.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace eco {
namespace {

TEST(Cli, SheetTextOutput) {
  // Edit14 is another name for Headcount, so the first line is 250 × 12 × 0,00000264 = 0,00792.
  // Box, code, name and text are parted by tabs, and the blank at the end of one name is part of
  // it.
  const CliResult r = RunCli({"terrain"}, "WorkedDays=250\nEdit14=12\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Edit7\t1\tАммоний-ион (NH+)\t0,0079200000\n"
            "Edit8\t3\tАлкил сульфонаты - СПАВ\t0,0024600000\n"
            "Edit9\t80\tФосфаты \t0,0031500000\n"
            "Edit10\t87\tХлориды анион\t0,0089100000\n"
            "Edit11\t110\tБПКполн\t0,0742500000\n"
            "Edit12\t13\tВзвешенные вещества\t0,0643500000\n");
}

TEST(Cli, SheetJsonOutput) {
  // The separator applies both to reading 10000.0 and to the "text" members. "value" is a JSON
  // number, so it has a dot under any separator, and it is not padded to ten decimals.
  const CliResult r = RunCli({"storm", "--json", "--separator", "."}, "PavedArea=10000.0\nQuarterPrecipitation=100\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "{\"sheet\":\"storm\",\"separator\":\".\",\"results\":["
            "{\"box\":\"Edit13\",\"code\":\"48\",\"name\":\"Нефть и нефтепродукты в раств.\",\"text\":\"0.0000181500\","
            "\"value\":1.815e-05},"
            "{\"box\":\"Edit14\",\"code\":\"110\",\"name\":\"БПК полн.\",\"text\":\"0.0002343000\","
            "\"value\":0.0002343},"
            "{\"box\":\"Edit15\",\"code\":\"13\",\"name\":\"Взвешенные вещества (к фону)\",\"text\":\"0.0006600000\","
            "\"value\":0.00066}],\"error\":null}\n");
}

TEST(Cli, StopPrintsWhatWasWrittenThenTheMessage) {
  const CliResult text = RunCli({"waste"}, "CarMileage=1,5\n");
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out.substr(0, 6), "Edit16");
  // The stop comes when a result first needs the refused field: Edit16 and Edit17 are out by then,
  // Edit18 is not.
  EXPECT_NE(text.out.find("Edit17\t"), std::string::npos);
  EXPECT_EQ(text.out.find("Edit18"), std::string::npos);
  EXPECT_EQ(
      text.err,
      "ecocalc-cli: стандартный ввод, строка 1, поле CarMileage («легковые: пробег»): '1,5' is not a valid integer "
      "value.\n");

  // The same stop in JSON: the results so far stay in the array, and the message is the bare one,
  // without the line and field that the text mode puts in front.
  const CliResult json = RunCli({"waste", "--json"}, "CarMileage=1,5\n");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, "");
  EXPECT_NE(json.out.find("\"box\":\"Edit17\""), std::string::npos);
  EXPECT_NE(
      json.out.find("],\"error\":{\"type\":\"EConvertError\",\"message\":\"'1,5' is not a valid integer value.\"}}"),
      std::string::npos);
}

TEST(Cli, OverflowInJson) {
  // 1E400 is a well-formed number beyond the range of a double, about 1,8E308, so the type is an
  // overflow and not a refused text. It happens before the first result, hence the empty array.
  const CliResult r = RunCli({"air", "--json"}, "NaturalGas=1E400\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "{\"sheet\":\"air\",\"separator\":\",\",\"results\":[],"
            "\"error\":{\"type\":\"EOverflow\",\"message\":\"Floating point overflow.\"}}\n");
}

// With --explain, the text output of a press gains two lines per result and
// nothing else; JSON names where a stopped press stopped.
TEST(Cli, ExplainAddsTwoLinesPerResult) {
  const std::string input = "WorkedDays=250\nHeadcount=12\n";
  const CliResult plain = RunCli({"terrain"}, input);
  const CliResult r = RunCli({"terrain", "--explain"}, input);
  EXPECT_EQ(r.status, 0);
  std::string without;
  std::size_t lines = 0;
  // Walks the output line by line, each line taken with its newline so that the kept ones join up
  // to the plain output unchanged.
  for (std::size_t at = 0; at < r.out.size();) {
    const std::size_t end = r.out.find('\n', at) + 1;
    const std::string line = r.out.substr(at, end - at);
    if (lines++ % 3 == 0) without += line;
    at = end;
  }
  EXPECT_EQ(without, plain.out);
  // Six results of three lines each.
  EXPECT_EQ(lines, 18u);
  EXPECT_NE(r.out.find("Edit7\t1\tАммоний-ион (NH+)\t0,0079200000\n"
                       "  formula: WorkedDays × Headcount × kHeadcount_Ammonium\n"
                       "  substituted: 250 × 12 × 0,00000264\n"),
            std::string::npos);

  // Results before the stop keep their explanations. Coal was not given and is shown as the 0 it
  // counts as.
  const CliResult stopped = RunCli({"air", "--explain", "--json"}, "Solvent=x\n");
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.out.find("\"formula\":\"Coal × kCoal_2902\",\"substituted\":\"0 × 0,000339\"}"), std::string::npos);
  EXPECT_NE(stopped.out.find("],\"stopped_at\":{\"box\":\"Edit13\",\"field\":\"Solvent\"},\"error\":{\"type\":"
                             "\"EConvertError\",\"message\":\"'x' is not a valid floating point value.\"}}\n"),
            std::string::npos);
  // An overflow comes from the arithmetic and not from one refused text, so the box is named but
  // the field is null.
  const CliResult overflow = RunCli({"storm", "--explain", "--json"}, "PavedArea=1E4000\nQuarterPrecipitation=1\n");
  EXPECT_EQ(overflow.status, 1);
  EXPECT_EQ(overflow.out,
            "{\"sheet\":\"storm\",\"separator\":\",\",\"results\":[],\"stopped_at\":{\"box\":\"Edit13\","
            "\"field\":null},\"error\":{\"type\":\"EOverflow\",\"message\":\"Floating point overflow.\"}}\n");
}

TEST(Cli, TotalOutput) {
  // Edit22 is given an empty text and comes back as 0, without the error that an empty cell causes
  // on a sheet.
  const CliResult r = RunCli({"total", "area"}, "PavedArea=100\nEdit19=50\nFluorescentLamps=10\nEdit22=\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out,
      "Edit15\t100\nEdit17\t100\nEdit18\t0\nEdit19\t50\nEdit20\t0\nEdit21\t0\nEdit22\t0\nEdit23\t0\nEdit24\t10\n");
  // The refused text stays in its box as typed, while the empty Buses has still become 0. All
  // fields are printed even though the status is 1.
  const CliResult json = RunCli({"total", "vehicles", "--json"}, "Cars=1,5\nBuses=\n");
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(
      json.out,
      "{\"group\":\"vehicles\",\"separator\":\",\",\"fields\":{\"Edit39\":\"0\",\"Edit41\":\"0\",\"Edit42\":\"0\","
      "\"Edit43\":\"0\",\"Edit44\":\"1,5\",\"Edit45\":\"0\",\"Edit46\":\"0\",\"Edit47\":\"0\"},"
      "\"error\":{\"type\":\"EConvertError\",\"message\":\"'1,5' is not a valid integer value.\"}}\n");
}

TEST(Cli, TextIsTakenExactly) {
  // Spaces kept, one CR dropped, '=' inside the text kept, comments skipped.
  const CliResult r = RunCli({"terrain", "--json"}, "# days\n\nWorkedDays= 7 \r\nHeadcount==1\n");
  EXPECT_EQ(r.status, 1);
  // The CR is gone from the message but both spaces are there. It is the space after the digit
  // that is refused, as the next run shows.
  EXPECT_NE(r.out.find("\"message\":\"' 7 ' is not a valid integer value.\""), std::string::npos);
  // Leading spaces alone pass the integer conversion, so this run gets beyond WorkedDays and stops
  // on Headcount. Its text starts after the first equals sign and is therefore "=1".
  const CliResult eq = RunCli({"terrain", "--json"}, "WorkedDays=  7\r\nHeadcount==1\n");
  EXPECT_NE(eq.out.find("\"message\":\"'=1' is not a valid integer value.\""), std::string::npos);
}

TEST(Cli, JsonEscapesWhatTheUserTyped) {
  // The message quotes the text, so the quote, the backslash, the tab and the control character
  // must each be escaped for the JSON to stay valid. The angle brackets need no escape and pass as
  // they are.
  const CliResult r = RunCli({"terrain", "--json"}, "WorkedDays=\"\\\t\x01<b>\n");
  EXPECT_NE(r.out.find("\"message\":\"'\\\"\\\\\\t\\u0001<b>' is not a valid integer value.\""), std::string::npos)
      << r.out;
}

TEST(Cli, RegionalSeparatorIsTheDefault) {
  // The separator is one character of two bytes, and it is used for both reading and printing: the
  // area is 15000, and 1,5 times the 0,00066 of area 10000 gives 0,00099. The literals are split
  // because the digits after \xAB would otherwise be read as part of the hex escape.
  const CliResult r = RunCli({"storm"},
                             "PavedArea=1\xD9\xAB"
                             "5E4\nQuarterPrecipitation=100\n",
                             *DecimalSeparator::FromUtf8("\xD9\xAB"));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\t0\xD9\xAB"
                       "0009900000\n"),
            std::string::npos)
      << r.out;
}

struct UsageCase {
  const char* name;
  // Views of string literals, which outlive the table.
  std::vector<std::string_view> args;
  // Holds NUL bytes in one case, so its length has to travel with it.
  std::string input;
  std::string message;  // expected inside the error text
};
ECO_PRINTS_AS_NAME(UsageCase)

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithAMessageAndComputesNothing) {
  const UsageCase& c = GetParam();
  const CliResult r = RunCli(c.args, c.input);
  EXPECT_EQ(r.status, 2);
  // Nothing may be printed before the arguments and the whole input are accepted, not even results
  // that the good lines would allow.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// Cars and Edit44 are one field, so naming both is a repetition, and the message gives both lines.
// The NUL literal is split to keep the 2 out of the octal escape, and its length 9 counts the NUL
// and the newline. PeriodTooLarge goes over the limit by the 11 bytes of "WorkedDays=". In
// BatchQuotedRowTooLong neither line is too long by itself: the quoted line end joins two halves
// into one row, and the limit holds for the row.
INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "", "missing SHEET"},
        UsageCase{"UnknownSheet", {"water"}, "", "unknown sheet 'water'"},
        UsageCase{"UnknownGroup", {"total", "fuel"}, "", "unknown group 'fuel'"},
        UsageCase{"MissingGroup", {"total"}, "", "missing GROUP"},
        UsageCase{"UnknownOption", {"air", "--xml"}, "", "unknown option '--xml'"},
        UsageCase{"SeparatorMissing", {"air", "--separator"}, "", "--separator needs a character"},
        UsageCase{"SeparatorTooLong", {"air", "--separator", ",,"}, "", "exactly one character"},
        UsageCase{"ExtraArgument", {"air", "a.txt", "b.txt"}, "", "unexpected argument 'b.txt'"},
        UsageCase{"UnknownField",
                  {"air"},
                  "WorkedDays=1\nWorkDays=2\n",
                  "ecocalc-cli: стандартный ввод, строка 2: неизвестное поле «WorkDays»\n"},
        UsageCase{"UnknownBox", {"air"}, "Edit63=1\n", "строка 1: неизвестное поле «Edit63»"},
        UsageCase{
            "NoEquals", {"air"}, "\n# ok\nWorkedDays 250\n", "строка 3: нет знака «=»; ожидается строка ИМЯ=ТЕКСТ"},
        UsageCase{"InvalidUtf8", {"air"}, "Cars=1\nCoal=\xC3\x28\n", "строка 2: текст не в кодировке UTF-8"},
        UsageCase{"NulCharacter",
                  {"air"},
                  std::string("Coal=1\0"
                              "2\n",
                              9),
                  "строка 1: символ NUL в тексте"},
        UsageCase{"RepeatedField",
                  {"air"},
                  "Cars=1\nEdit44=2\n",
                  "строка 2: поле Cars («легковые») задано повторно («Edit44», впервые в строке 1)"},
        UsageCase{"MissingFile", {"air", "/nonexistent/inputs.txt"}, "", "cannot open '/nonexistent/inputs.txt'"},
        UsageCase{"Directory", {"air", "/"}, "", "cannot read '/': is a directory"},
        UsageCase{"Device", {"air", "/dev/zero"}, "", "cannot read '/dev/zero': is a device or a socket, not a file"},
        UsageCase{"BatchFromDevice", {"batch", "air", "/dev/urandom"}, "", "is a device or a socket, not a file"},
        // Refused at the limit, not read to the end.
        UsageCase{"PeriodTooLarge",
                  {"air"},
                  std::string("WorkedDays=").append(kLargestPeriodFile, '1'),
                  "стандартный ввод: файл больше 1048576 байт"},
        UsageCase{"BatchRowTooLong",
                  {"batch", "air", "-"},
                  std::string(cli::kLongestBatchRecord + 1, '1') + "\n1\n",
                  "standard input, line 1: a row longer than 1048576 bytes"},
        UsageCase{"BatchQuotedRowTooLong",
                  {"batch", "air", "-"},
                  std::string("\"")
                      .append(cli::kLongestBatchRecord / 2, '1')
                      .append("\n")
                      .append(cli::kLongestBatchRecord / 2, '1')
                      .append("\"\n"),
                  "standard input, line 1: a row longer than 1048576 bytes"},
        // The second would silently win.
        UsageCase{"OptionTwice", {"air", "--json", "--json"}, "", "option --json given twice"},
        UsageCase{"SeparatorTwiceInEitherSpelling",
                  {"air", "--separator=,", "--separator", "."},
                  "",
                  "option --separator given twice"},
        UsageCase{"OutputTwice", {"report", "-o", "a.pdf", "--output", "b.pdf"}, "", "option --output given twice"},
        UsageCase{"JobsTwice", {"batch", "air", "-", "--jobs=2", "--jobs=3"}, "", "option --jobs given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// A separator that can stand in a number would print 0,0079 as
// "010079200000" or read "1E5" as 1,5.
TEST(Cli, SeparatorThatCanBePartOfANumberIsRefused) {
  for (const char* sep : {"0", "7", "+", "-", "E", "e", " ", "\t", "\x7f"}) {
    const CliResult r = RunCli({"air", "--separator", sep});
    EXPECT_EQ(r.status, 2) << sep;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--separator takes a character that cannot be part of a number"), std::string::npos) << r.err;
  }
  // The last one is two bytes but a single character, so the length is counted in characters. A
  // letter such as x passes because no number contains it, unlike E.
  for (const char* sep : {",", ".", ";", "x", "\xD9\xAB"})
    EXPECT_EQ(RunCli({"air", "--separator", sep}, "WorkedDays=1\n").status, 0) << sep;
}

// Output that cannot be written is a failure with the reason, not status 0.
TEST(Cli, OutputThatCannotBeWrittenFailsWithTheReason) {
  // On Linux each write to this device fails with "no space left", which gives a write error
  // without filling a disk.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  // One command for each kind of output: a sheet, the template, the help text and batch rows.
  for (const std::vector<std::string_view>& args :
       std::vector<std::vector<std::string_view>>{{"air"}, {"template"}, {"--help"}, {"batch", "air", "-"}}) {
    // Batch needs a CSV with a header row, where a sheet reads NAME=TEXT lines.
    std::istringstream in(args[0] == "batch" ? "WorkedDays\n1\n2\n" : "WorkedDays=1\n");
    std::ostringstream err;
    int status = 0;
    {
      // The status is taken while the buffer is still alive, so Run has to flush by itself: a
      // short output left in the buffer would fail only later, when the status is already 0. The
      // scope also ends the buffer before the descriptor is closed.
      cli::FdOutput buffer(full);
      std::ostream out(&buffer);
      status = cli::Run(args, DecimalSeparator(','), in, out, err);
    }
    EXPECT_EQ(status, 2) << args[0];
    EXPECT_EQ(err.str(), "ecocalc-cli: cannot write standard output: No space left on device\n") << args[0];
  }
  ::close(full);
}

TEST(Cli, HelpIsEnglishUsage) {
  const CliResult r = RunCli({"--help"});
  EXPECT_EQ(r.status, 0);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(r.out.rfind("Usage:\n  ecocalc-cli SHEET [FILE] [--separator C] [--json] [--explain]\n", 0), 0u);
}

// A file of its own under the temporary directory, removed at the end of
// the scope: parallel runs of the suite never share one.
class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ecocalc-cli-test-XXXXXX").string();
    // Creates the file and writes the chosen name over the X characters in place, which is why the
    // pattern is a modifiable string. Creating and naming in one step keeps two processes from
    // getting the same file.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed for " + pattern);
    ::close(fd);
    // Set only once the file exists. If the constructor throws above, the destructor does not run
    // and there is nothing to remove.
    path_ = pattern;
    // The stream is a temporary, closed at the end of this statement, so the content is in the
    // file before the test opens it. Binary mode keeps line ends as given.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() {
    // The overload with an error code does not throw on a failed removal, and an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // A copy would remove the file while the other object still used it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Valid as long as the object lives; the arguments of RunCli are views into it.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Cli, ReadsAFile) {
  const TempFile input("WorkedDays=1\nHeadcount=1\n");
  // The separator is given in its joined spelling, after the file name: options may follow the
  // file.
  const CliResult r = RunCli({"combined", input.path(), "--separator=."});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Edit7\t1\tАммоний-ион (NH+)\t0.0000026400\n"), std::string::npos);
  // One line for each result of the combined sheet.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 23);
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

// The shared worked example through the command line: the output the exact
// reference model gives, byte for byte, under the file's own separator line
// whatever the regional one.
TEST(Cli, WorkedExampleFilePrintsTheReferenceTexts) {
  const std::string expected = ReadWholeFile(kWorkedExampleAir);
  for (const DecimalSeparator regional : {DecimalSeparator(','), DecimalSeparator('.')}) {
    // Standard input is empty because the inputs come from the named file. Both passes are held to
    // the same bytes, so if the regional separator took the place of the file's own, one of the
    // two would differ.
    const CliResult r = RunCli({"air", kWorkedExampleInputs}, "", regional);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << "regional " << regional.Utf8();
  }
}

}  // namespace
}  // namespace eco
