/*
 * Runs batch mode in-process on CSV text held in the tests and compares status, output and
 * messages, mostly byte for byte. Batch() wraps a test's arguments so that the CSV reaches the
 * program as standard input through RunCli. A refused text stays within its row: the message goes
 * into that row's error cell or object, the following rows are still computed and the status is 0.
 * A malformed line instead ends the run with status 2 and a message naming the line, after the
 * good rows before it have been printed.
 */
#include <gtest/gtest.h>

#include "tests/cli/cli_runner.h"
#include "tests/engine/test_support.h"

#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace eco {
namespace {

// `batch ARGS... -` on the CSV text.
CliResult Batch(std::vector<std::string_view> args, const std::string& csv) {
  // The vector is a copy, so the caller's arguments stay as they were. {"terrain", "--separator",
  // "."} becomes batch terrain --separator . - with the options between the sheet and the file.
  args.insert(args.begin(), "batch");
  args.push_back("-");
  return RunCli(args, csv);
}

// Fits only output with semicolons, box names and no id column; tests with an id put "id;" in
// front.
const std::string kTerrainHeader = "Edit7 1;Edit8 3;Edit9 80;Edit10 87;Edit11 110;Edit12 13;error\r\n";

TEST(Batch, SemicolonFileFromASpreadsheet) {
  // Edit14 in the header and Headcount in the message for row C are the same field: a column may
  // be headed by either name.
  const CliResult r = Batch({"terrain"},
                            "\xEF\xBB\xBFid;WorkedDays;Edit14\r\n"
                            "\"Завод; цех 1\";250;12\r\n"
                            "B;x;1\r\n"
                            "C;1;\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The first result is 250 × 12 × 0,00000264 = 0,00792. Rows B and C keep their place and their
  // id with empty result cells, and the id holding a semicolon is quoted again on the way out.
  EXPECT_EQ(r.out,
            "id;" + kTerrainHeader +
                "\"Завод; цех 1\";0,0079200000;0,0024600000;0,0031500000;0,0089100000;0,0742500000;0,0643500000;\r\n"
                "B;;;;;;;WorkedDays («Колличество отработанных дней»): 'x' is not a valid integer value.\r\n"
                "C;;;;;;;Headcount («Численность работающих»): '' is not a valid integer value.\r\n");
}

TEST(Batch, ByteOrderMarkBeforeAQuotedHeader) {
  // The mark must go before the quotes are read, or the first cell would not begin with its quote.
  // The result is 1 × 1 × 0,00000264.
  const CliResult r = Batch({"terrain"}, "\xEF\xBB\xBF\"id\";\"WorkedDays\";\"Headcount\"\n\"A\";1;1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 3), "id;");
  EXPECT_NE(r.out.find("\r\nA;0,0000026400;"), std::string::npos) << r.out;
}

TEST(Batch, CommaDelimiterQuotesDecimalCommas) {
  // The decimal comma is also the delimiter here, so a result must be quoted or it would split in
  // two. The area 10000,5 shows in the last digits: 0,00001815 × 1,00005 rounds to 0,0000181509.
  const CliResult r = Batch({"storm"}, "PavedArea,QuarterPrecipitation\n\"10000,5\",100\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Edit13 48,Edit14 110,Edit15 13,error\r\n"
            "\"0,0000181509\",\"0,0002343117\",\"0,0006600330\",\r\n");
}

TEST(Batch, TabDelimiterAndFieldsWithoutColumns) {
  // With a dot as separator no result holds the delimiter, so none is quoted. Headcount has no
  // column and counts as 0, which makes each product 0 instead of an error.
  const CliResult r = Batch({"terrain", "--separator", "."}, "WorkedDays\n1\n");
  EXPECT_EQ(r.out,
            "Edit7 1,Edit8 3,Edit9 80,Edit10 87,Edit11 110,Edit12 13,error\r\n"
            "0.0000000000,0.0000000000,0.0000000000,0.0000000000,0.0000000000,0.0000000000,\r\n");
  const CliResult tab = Batch({"terrain"}, "WorkedDays\tHeadcount\n1\t1\n");
  EXPECT_EQ(tab.out.substr(0, 8), "Edit7 1\t");
}

TEST(Batch, PartialRowsLeaveLaterCellsEmpty) {
  // With no delimiter in a one-column header the comma is assumed.
  EXPECT_EQ(Batch({"waste"}, "CarMileage\n1,5\n").status, 2);
  // Under the assumed comma, 1,5 made two cells against one in the header. With the delimiter
  // given it is one cell, and the integer conversion refuses it after two results are already in
  // the row.
  const CliResult r = Batch({"waste", "--delimiter", ";"}, "CarMileage\n1,5\n");
  EXPECT_EQ(r.status, 0);
  // Skips the header with its two-byte line end.
  const std::string row = r.out.substr(r.out.find("\r\n") + 2);
  EXPECT_EQ(
      row,
      "0,0000000000;0,0000001410;;;;;;;;;;CarMileage («легковые: пробег»): '1,5' is not a valid integer value.\r\n");
}

TEST(Batch, NamesHeadResultColumnsAndErrorsNameTheBlank) {
  const CliResult r = Batch({"terrain", "--names"}, "id;WorkedDays;Headcount\nA;250 ;1\nB;1;1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The error cell of row A is quoted because its message contains the delimiter. Row B shows that
  // the stop in A does not carry over.
  EXPECT_EQ(r.out,
            "id;1 Аммоний-ион (NH+);3 Алкил сульфонаты - СПАВ;80 Фосфаты ;87 Хлориды анион;110 БПКполн;"
            "13 Взвешенные вещества;error\r\n"
            "A;;;;;;;\"WorkedDays («Колличество отработанных дней»): '250 ' is not a valid integer value; текст "
            "кончается пробелом.\"\r\n"
            "B;0,0000026400;0,0000008200;0,0000010500;0,0000029700;0,0000247500;0,0000214500;\r\n");
  // The option is refused, not ignored, where there is no header row to name: in JSON and outside
  // batch.
  EXPECT_EQ(Batch({"terrain", "--names", "--json"}, "WorkedDays\n1\n").status, 2);
  EXPECT_EQ(RunCli({"terrain", "--names"}, "WorkedDays=1\n").status, 2);
}

TEST(Batch, QuotedCellsSpanLinesAndEscapeQuotes) {
  const CliResult r = Batch({"terrain"}, "id;WorkedDays;Headcount\n\"a\"\"\nb\";1;1\n");
  EXPECT_EQ(r.status, 0);
  // The cell's value is a"b with a line end after the quote. It must come back with the quote
  // doubled and its bare LF kept, although rows themselves end in CR LF.
  EXPECT_NE(r.out.find("\r\n\"a\"\"\nb\";0,0000026400;"), std::string::npos) << r.out;
}

TEST(Batch, JsonLines) {
  const CliResult r = Batch({"terrain", "--json"}, "id;WorkedDays;Headcount\n7;1;1\n8;-;1\n");
  EXPECT_EQ(r.status, 0);
  // Each row is one object on one line, so the first newline parts row 7 from row 8.
  const std::size_t nl = r.out.find('\n');
  EXPECT_EQ(r.out.substr(0, 44), "{\"id\":\"7\",\"sheet\":\"terrain\",\"separator\":\",\",");
  // Unlike the CSV error cell, the message here does not name the field.
  EXPECT_EQ(r.out.substr(nl + 1),
            "{\"id\":\"8\",\"sheet\":\"terrain\",\"separator\":\",\",\"results\":[],"
            "\"error\":{\"type\":\"EConvertError\",\"message\":\"'-' is not a valid integer value.\"}}\n");
}

struct MalformedCase {
  const char* name;
  // A std::string and not a C string, because some cases contain a NUL that would end a C string
  // early.
  std::string csv;
  // Without the program name, the input name and the final newline, which the test adds.
  std::string message;
  std::string printed;  // what went out before the stop
};
ECO_PRINTS_AS_NAME(MalformedCase)

class BatchMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(BatchMalformed, ExitsTwoNamingTheLine) {
  const CliResult r = Batch({"terrain"}, GetParam().csv);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ecocalc-cli: standard input, " + GetParam().message + "\n");
  // An error in the header leaves this empty; one in the first data row still finds the header
  // printed.
  EXPECT_EQ(r.out, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchMalformed,
    ::testing::Values(
        MalformedCase{"Empty", "", "line 1: the file is empty: a header row is needed", ""},
        MalformedCase{"UnknownColumn", "WorkedDays;Staff\n1;2\n", "line 1: unknown column 'Staff'", ""},
        MalformedCase{"UnknownColumnShownOnOneLine", "id;\"a\nb\x01\"\n1;2\n", "line 1: unknown column 'a\\x0ab\\x01'",
                      ""},
        MalformedCase{"InvalidUtf8InHeader", "id;\xC3\n1;2\n", "line 1: invalid UTF-8", ""},
        MalformedCase{"SameFieldTwice", "WorkedDays;Edit13\n1;2\n", "line 1: columns 1 and 2 both set WorkedDays", ""},
        MalformedCase{"TwoIds", "id;id\n1;2\n", "line 1: two columns are named id", ""},
        MalformedCase{
            "MoreCells", "WorkedDays;Headcount\n1;1\n1;2;3\n4;4\n", "line 3: 3 cells where the header has 2",
            kTerrainHeader + "0,0000026400;0,0000008200;0,0000010500;0,0000029700;0,0000247500;0,0000214500;\r\n"},
        MalformedCase{"FewerCells", "WorkedDays;Headcount\n1\n", "line 2: 1 cells where the header has 2",
                      kTerrainHeader},
        MalformedCase{"UnbalancedQuote", "WorkedDays;Headcount\n1;\"2\n3;4\n", "line 2: a quoted cell is never closed",
                      kTerrainHeader},
        MalformedCase{"TextAfterQuote", "WorkedDays;Headcount\n\"1\"x;2\n",
                      "line 2: text after the closing quote of a cell", kTerrainHeader},
        MalformedCase{"InvalidUtf8", "WorkedDays;Headcount\n1;\xFF\n", "line 2: invalid UTF-8", kTerrainHeader},
        // A line is split and checked sixteen bytes at a time, then byte by
        // byte: a bad byte in either part, in the first or the last cell.
        MalformedCase{"InvalidUtf8InALongLine",
                      "WorkedDays;Headcount\n00000000000001;\xC3\x28" + std::string(30, '0') + "\n",
                      "line 2: invalid UTF-8", kTerrainHeader},
        MalformedCase{"NulInTheFirstSixteenBytes",
                      "WorkedDays;Headcount\n" +
                          std::string("00\0"
                                      "000;",
                                      7) +
                          std::string(40, '1') + "\n",
                      "line 2: NUL character", kTerrainHeader},
        MalformedCase{
            "NulAfterTheLastSixteen",
            "WorkedDays;Headcount\n" + std::string(17, '0') + ";" + std::string(16, '1') + std::string("1\0", 2) + "\n",
            "line 2: NUL character", kTerrainHeader}),
    [](const auto& info) { return std::string(info.param.name); });

// Cells at every offset against the sixteen-byte steps: the same results
// as the same texts one row at a time.
TEST(Batch, CellsSplitAtEveryOffset) {
  // WorkedDays 2 and Headcount 1, as leading zeros do not change a number: 2 × 0,00000264 =
  // 0,00000528.
  const std::string expected =
      kTerrainHeader + "0,0000052800;0,0000016400;0,0000021000;0,0000059400;0,0000495000;0,0000429000;\r\n";
  // The row is always 43 bytes long while the delimiter moves from offset 1 to offset 40, so it
  // meets each position of a sixteen-byte step and also the tail after the second step.
  for (std::size_t pad = 0; pad < 40; ++pad) {
    const std::string csv =
        "WorkedDays;Headcount\n" + std::string(pad, '0') + "2;" + std::string(40 - pad, '0') + "1\n";
    const CliResult r = Batch({"terrain", "--separator", ","}, csv);
    EXPECT_EQ(r.status, 0) << pad;
    EXPECT_EQ(r.out, expected) << pad;
  }
}

TEST(Batch, Usage) {
  const CliResult missing = RunCli({"batch", "terrain"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("missing FILE after 'batch terrain'"), std::string::npos);
  // An option that belongs to batch is an error on a single sheet, so it cannot be dropped
  // unnoticed.
  const CliResult delimiter = RunCli({"terrain", "--delimiter", ";"});
  EXPECT_EQ(delimiter.status, 2);
  EXPECT_NE(delimiter.err.find("--delimiter goes with 'batch'"), std::string::npos);
}

}  // namespace
}  // namespace eco
