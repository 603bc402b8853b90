/*
 * Turns a command line into one run and its exit status. Run calls RunCommand, which hands the
 * year command over at once and otherwise parses the arguments into an Options, opens the input
 * and picks the batch, report, sheet or total path. A period passes through a fixed order: it is
 * read, its separator chosen, its totals derived again, and only then is anything computed. Wrong
 * usage and refused period files travel as the exceptions UsageError and PeriodError up to
 * RunCommand. A stopped calculation is an EngineError, which the sheet and total functions turn
 * into output plus kExitStopped.
 */
#include "cli/cli_app.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/error_text.h"
#include "app/version.h"
#include "calc/explain.h"
#include "calc/sheets.h"
#include "cli/batch.h"
#include "cli/fd_output.h"
#include "cli/json.h"
#include "cli/text.h"
#include "input/file_text.h"
#include "input/initial_data.h"
#include "input/period_file.h"
#include "input/totals.h"

namespace eco::cli {
namespace {

// The text is fixed and does not follow the code. The 1048576 bytes for a batch row are
// kLongestBatchRecord (1 << 20) written out, and the group names repeat what GroupNamed accepts,
// so a change there needs one here too.
constexpr std::string_view kHelp =
    "Usage:\n"
    "  ecocalc-cli SHEET [FILE] [--separator C] [--json] [--explain]\n"
    "  ecocalc-cli total GROUP [FILE] [--separator C] [--json]\n"
    "  ecocalc-cli batch SHEET FILE [--separator C] [--delimiter D] [--json] [--jobs N] [--names]\n"
    "  ecocalc-cli template [--separator C]\n"
    "  ecocalc-cli report [FILE] -o OUT [--separator C]\n"
    "  ecocalc-cli year FILE... [--compare FILE...] [-o OUT] [--json] [--separator C]\n"
    "  ecocalc-cli --help\n"
    "\n"
    "Runs one press of a result sheet's calculation button, or one automatic\n"
    "total of the input sheet, on the inputs read from FILE (standard input\n"
    "when FILE is absent or \"-\").\n"
    "\n"
    "SHEET is one of:\n"
    "  air        air emissions (26 substances)\n"
    "  terrain    discharges onto terrain (6 substances)\n"
    "  storm      discharges with storm runoff (3 substances)\n"
    "  waste      production and consumption waste (11 types)\n"
    "  combined   the combined sheet (23 results)\n"
    "GROUP is one of: vehicles, mileage, area.\n"
    "\n"
    "Input: a period, UTF-8 lines NAME=TEXT (an optional byte-order mark; LF,\n"
    "CR LF or CR line ends). NAME is an input field (WorkedDays) or its box\n"
    "(Edit13), or one of the identity lines Enterprise, Inn, Address, Year,\n"
    "Quarter, ResponsibleName, ResponsiblePosition, ResponsiblePhone; TEXT is\n"
    "everything after the first '=' up to the end of the line, taken exactly as\n"
    "a box's text. Empty lines and lines starting with '#' are skipped. Fields\n"
    "not named keep the input sheet's initial texts; at least one must be named.\n"
    "Hidden fields keep their initial texts; an Inn has 10 or 12 digits with\n"
    "their check digits, a Year four digits, a Quarter is 1 to 4. The three\n"
    "totals are recomputed from their members, whatever the file says.\n"
    "A line '# Десятичный разделитель: C' names the separator the texts were\n"
    "typed with; it is used unless --separator is given. The desktop program\n"
    "saves periods (*.ecocalc) in this form, the desktop reads them by the same\n"
    "rules; 'template' prints one with every field at its initial text, the\n"
    "identity lines empty, captions and units as comments. A message about a\n"
    "period (in Russian) names the file, the line, the field and its caption.\n"
    "\n"
    "Options:\n"
    "  --separator C  decimal separator, one character that cannot be part of\n"
    "                 a number (no digit, sign, 'E', 'e', space or control;\n"
    "                 default: the input's separator line, else the regional\n"
    "                 setting of LC_ALL, LC_NUMERIC or LANG; '.' if none)\n"
    "  --json         print one JSON object instead of tab-separated lines\n"
    "  --explain      with a sheet: under each result, its\n"
    "                 formula, and the same with the input texts and coefficient\n"
    "                 values put in (with --json: \"formula\" and \"substituted\")\n"
    "  -o OUT         with 'report': the file to write, .pdf, .xlsx or .html\n"
    "  --names        with 'batch': result columns headed by code and name\n"
    "  --help         print this help\n"
    "Each option may be given once.\n"
    "\n"
    "Output: a sheet prints BOX<TAB>CODE<TAB>NAME<TAB>TEXT per result written;\n"
    "a total prints BOX<TAB>TEXT for the total, then for each member.\n"
    "\n"
    "Input of more than 1048576 bytes, and a batch row longer than that, is\n"
    "refused; a pipe reads like standard input, a folder or a device is refused.\n"
    "\n"
    "Report: the period's report of the four result sheets (the inputs, every\n"
    "result with its formula and substitution), written to OUT in the format\n"
    "of its extension: through a temporary file in OUT's folder, synced and\n"
    "renamed over OUT, so a failure leaves the old file whole. A symbolic link\n"
    "as OUT is written through; a folder, FIFO or device is refused. When a\n"
    "sheet stops, the report is written all the same, the sheet is named on\n"
    "standard error and the exit status is 1.\n"
    "\n"
    "Year: two to four quarter files of one enterprise and year (the same INN\n"
    "and Year, each Quarter once) give each result's mass per quarter and for\n"
    "the year, the exact decimal sum of the quarters' result texts; --compare\n"
    "takes the same quarters of the year before and adds last year's mass, the\n"
    "change in tonnes and per cent and a mark. With -o, the year's report with\n"
    "a bar chart per sheet, in the format of OUT's extension.\n"
    "\n"
    "Batch: FILE is CSV (RFC 4180, UTF-8, optional byte-order mark), one input\n"
    "set per row; the header names fields or boxes, and a column 'id' is carried\n"
    "through. The delimiter is the one the header uses (';', ',' or tab) unless\n"
    "--delimiter says otherwise ('tab' for a tab). Output, in the same\n"
    "delimiter: id, one column 'BOX CODE' per result box ('CODE NAME' with\n"
    "--names), and 'error', which names the field whose text was refused; with\n"
    "--json one object per row. A row that stops does not stop the batch.\n"
    "--jobs N computes rows on N threads (default: every core this process may\n"
    "use); the output is the same whatever N.\n"
    "\n"
    "Exit status: 0 done; 1 stopped on a refused text or an overflow (the\n"
    "results written before the stop are printed, the message goes to\n"
    "standard error); 2 bad usage or bad input file (batch: the rows before the\n"
    "bad line are printed), or a file or standard output that cannot be written.\n";

// More threads than this would only cost memory.
constexpr unsigned kMostJobs = 1024;

// Thrown for wrong arguments and also for input that cannot be opened or read. RunCommand prints
// the message with a hint to try --help and returns kExitUsage.
struct UsageError {
  std::string message;
};

// The string views point into the caller's arguments, so an Options must not outlive them. An
// optional keeps "not given" apart from a given value, which the checks at the end of
// ParseArguments and the later defaults rely on. After a parse without help, exactly one of
// period_template, report, sheet and group is set; batch comes on top of sheet.
struct Options {
  bool batch = false;
  bool period_template = false;
  bool report = false;
  bool explain = false;
  std::optional<std::string_view> output;
  std::optional<char> delimiter;
  std::optional<unsigned> jobs;
  std::optional<Sheet> sheet;
  std::optional<TotalGroup> group;
  std::string_view file = "-";
  std::optional<DecimalSeparator> separator;
  bool json = false;
  bool names = false;
  bool help = false;
};

// The match is exact, case included. An unknown name gives nullopt, not an error, because the
// callers word their messages differently: only the one for a plain sheet also offers 'total'.
std::optional<Sheet> SheetNamed(std::string_view name) {
  for (Sheet s : AllSheets()) {
    if (SheetInfoOf(s).cli_name == name) return s;
  }
  return std::nullopt;
}

std::optional<TotalGroup> GroupNamed(std::string_view name) {
  // The groups are listed by hand, so a new TotalGroup stays unknown to the command line until it
  // is added here.
  for (TotalGroup g : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area}) {
    if (TotalGroupInfoOf(g).name == name) return g;
  }
  return std::nullopt;
}

std::string Quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '\'';
  q += s;
  q += '\'';
  return q;
}

// The value of `--name VALUE` or `--name=VALUE` at args[i], moving i past
// it; nullopt when args[i] is another argument.
std::optional<std::string_view> OptionValue(std::span<const std::string_view> args, std::size_t& i,
                                            std::string_view name) {
  const std::string_view a = args[i];
  // The two-word form takes the next argument whatever it looks like, so in "--separator -" the
  // minus is the value and is then refused by CanSeparate, not read as a file name.
  if (a == name) {
    if (i + 1 == args.size()) throw UsageError{std::string(name) + " needs a character"};
    return args[++i];
  }
  // The size test comes first so that a[name.size()] exists. Requiring '=' right after the name
  // keeps a longer option with the same beginning from matching. "--separator=" gives an empty
  // value, not nullopt, and the caller has to judge it.
  if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') return a.substr(name.size() + 1);
  return std::nullopt;
}

// A decimal separator must not be able to stand in a number itself: "1E5"
// with 'E' as separator, or "0,0079" printed with '0', would read as
// another number.
bool CanSeparate(DecimalSeparator separator) {
  const std::string_view bytes = separator.Utf8();
  if (bytes.size() > 1) return true;  // no digit, sign or letter E is beyond ASCII
  // The cast is needed because std::isdigit is undefined for a negative char. Reading bytes[0]
  // relies on the separator holding at least one byte.
  const auto c = static_cast<unsigned char>(bytes[0]);
  return !(std::isdigit(c) || c == '+' || c == '-' || c == 'E' || c == 'e' || c == ' ' || IsControl(c));
}

// The option's name as the user gives it in either spelling.
std::string_view OptionName(std::string_view a) {
  // Both spellings of an option must give one name, or the check for repeats would miss a pair
  // such as "-h --help".
  if (a == "-h") return "--help";
  if (a == "-o") return "--output";
  const std::size_t eq = a.find('=');
  // "--separator=," and "--separator" both become "--separator". Only arguments starting with "--"
  // are cut at '='; "-o=x" stays whole and ends as an unknown option.
  return a.starts_with("--") && eq != std::string_view::npos ? a.substr(0, eq) : a;
}

// Works in two stages. The loop takes options wherever they stand and gathers the other words;
// then the first word picks the command, and the options are checked against it. That check has to
// wait, since an option may come before the command it belongs to. The first problem found is
// thrown as UsageError.
Options ParseArguments(std::span<const std::string_view> args) {
  Options o;
  std::vector<std::string_view> positional;
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // A lone "-" is not an option but the name of standard input, hence the size test. Option
    // values never get here, because the branches below move i past them.
    if (a.size() > 1 && a[0] == '-') {
      // The second would silently win over the first.
      const std::string_view name = OptionName(a);
      if (std::find(seen.begin(), seen.end(), name) != seen.end())
        throw UsageError{"option " + std::string(name) + " given twice"};
      seen.push_back(name);
    }
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--explain") {
      o.explain = true;
    } else if (a == "--names") {
      o.names = true;
    } else if (a == "-o" || a == "--output") {
      if (i + 1 == args.size()) throw UsageError{std::string(a) + " needs a file name"};
      o.output = args[++i];
    } else if (const auto value = OptionValue(args, i, "--separator")) {
      o.separator = DecimalSeparator::FromUtf8(*value);
      if (!o.separator) throw UsageError{"--separator takes exactly one character, not " + Quoted(*value)};
      if (!CanSeparate(*o.separator)) {
        throw UsageError{
            "--separator takes a character that cannot be part of a number (no digit, sign, 'E', 'e', "
            "space or control character), not " +
            Quoted(Printable(*value))};
      }
    } else if (auto delimiter = OptionValue(args, i, "--delimiter")) {
      // Lets a tab be given as a word or as a backslash and a 't', since a real tab is awkward to
      // type in a shell.
      if (*delimiter == "tab" || *delimiter == "\\t") delimiter = "\t";
      const std::string_view d = *delimiter;
      // The quote and the line ends already have a meaning in CSV, so a row could not be split by
      // them. The size test runs first and so guards d[0] against an empty value.
      if (d.size() != 1 || d[0] == '"' || d[0] == '\r' || d[0] == '\n') {
        throw UsageError{"--delimiter takes one character other than a quote or a line end, not " + Quoted(d)};
      }
      o.delimiter = d[0];
    } else if (a == "--jobs" || a.starts_with("--jobs=")) {
      if (a == "--jobs" && i + 1 == args.size()) throw UsageError{"--jobs needs a number"};
      // 7 is the length of "--jobs=".
      const std::string_view n = a == "--jobs" ? args[++i] : a.substr(7);
      unsigned jobs = 0;
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), jobs);
      // std::from_chars stops at the first character that is not a digit, so "4x" parses as 4 and
      // only the comparison of end refuses it. An empty text, a sign or a number too large for
      // unsigned shows up in ec, and 0 and 1025 fail the range test.
      if (ec != std::errc() || end != n.data() + n.size() || jobs < 1 || jobs > kMostJobs) {
        throw UsageError{"--jobs takes a number from 1 to " + std::to_string(kMostJobs) + ", not " + Quoted(n)};
      }
      o.jobs = jobs;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + Quoted(a)};
    } else {
      positional.push_back(a);
    }
  }
  // Help needs no command, so it returns before the positional words are looked at. The options
  // have been parsed by then, so an unknown one next to --help is still an error.
  if (o.help) return o;
  if (positional.empty()) throw UsageError{"missing SHEET, 'total', 'batch' or 'template'"};
  // Index of the first word the command has not used, which is where FILE may stand: 1 after a
  // sheet or 'report', 2 after 'batch SHEET' or 'total GROUP'.
  std::size_t next = 1;
  if (positional[0] == "template") {
    o.period_template = true;
    // Checked here because the common code below would take a second word as FILE, and a template
    // reads none.
    if (positional.size() > 1) throw UsageError{"unexpected argument " + Quoted(positional[1])};
  } else if (positional[0] == "report") {
    o.report = true;
  } else if (positional[0] == "batch") {
    o.batch = true;
    if (positional.size() < 2) throw UsageError{"missing SHEET after 'batch'"};
    o.sheet = SheetNamed(positional[1]);
    if (!o.sheet)
      throw UsageError{"unknown sheet " + Quoted(positional[1]) + " (air, terrain, storm, waste, combined)"};
    // Batch must be told its file, unlike the other commands, which fall back to standard input;
    // "-" is accepted when given outright.
    if (positional.size() < 3) throw UsageError{"missing FILE after 'batch " + std::string(positional[1]) + "'"};
    next = 2;
  } else if (positional[0] == "total") {
    if (positional.size() < 2) throw UsageError{"missing GROUP after 'total'"};
    o.group = GroupNamed(positional[1]);
    if (!o.group) throw UsageError{"unknown group " + Quoted(positional[1]) + " (vehicles, mileage, area)"};
    next = 2;
  } else {
    o.sheet = SheetNamed(positional[0]);
    if (!o.sheet) {
      throw UsageError{"unknown sheet " + Quoted(positional[0]) + " (air, terrain, storm, waste, combined, total)"};
    }
  }
  // For "total area p.txt", next is 2, so p.txt becomes the file and next moves to 3. A fourth
  // word would then be refused by the following line. With no word left, file keeps its default
  // "-".
  if (positional.size() > next) o.file = positional[next++];
  if (positional.size() > next) throw UsageError{"unexpected argument " + Quoted(positional[next])};
  if (o.delimiter && !o.batch) throw UsageError{"--delimiter goes with 'batch'"};
  if (o.json && o.period_template) throw UsageError{"--json does not go with 'template'"};
  // Batch sets a sheet as well, so testing the sheet alone would let --explain through with it.
  if (o.explain && (o.batch || !o.sheet)) throw UsageError{"--explain goes with a sheet"};
  if (o.output && !o.report) throw UsageError{"-o goes with 'report'"};
  if (o.report && !o.output) throw UsageError{"missing -o OUT after 'report'"};
  if (o.report && o.json) throw UsageError{"--json does not go with 'report'"};
  if (o.jobs && !o.batch) throw UsageError{"--jobs goes with 'batch'"};
  if (o.names && (!o.batch || o.json)) throw UsageError{"--names goes with 'batch' without --json"};
  return o;
}

// A period file that is not one: printed as it stands, without the usage hint.
struct PeriodError {
  std::string message;
};

// Where a period came from, as every message about it names it.
std::string SourceName(std::string_view file) {
  return file == "-" ? std::string("стандартный ввод") : "«" + std::string(file) + "»";
}

// The file as the desktop reads it: at most one byte past the largest
// period, then the one reader with its refusals.
Period ReadPeriodFrom(std::istream& in, std::string_view file) {
  std::string bytes;
  // The extra byte lets ReadPeriod tell a file of exactly the largest size from a longer one,
  // while an endless input still stops here.
  const std::size_t most = kLargestPeriodFile + 1;
  char chunk[1 << 16];
  while (bytes.size() < most && in) {
    // The last read is usually short and sets the stream's fail bit along with end of file. That
    // is why gcount, not the stream state, says how much to append, and why only bad() counts as a
    // read error after the loop.
    in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, most - bytes.size())));
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw UsageError{"cannot read " + Quoted(file) + ": " + std::strerror(errno)};
  auto read = ReadPeriod(bytes);
  if (auto* refusal = std::get_if<PeriodRefusal>(&read)) {
    std::string where = SourceName(file);
    if (refusal->line != 0) where += ", строка " + std::to_string(refusal->line);
    throw PeriodError{where + ": " + refusal->Russian()};
  }
  return std::move(std::get<Period>(read));
}

// "«kv3.ecocalc», строка 14, поле WorkedDays («Колличество отработанных
// дней»): '250  ' is not a valid integer value; текст кончается пробелом."
void PrintFieldMessage(const Period& period, std::string_view file, Field field, const EngineError& e,
                       std::ostream& out, std::ostream& err) {
  // Results and message may go to the same terminal through different buffers; flushing first
  // keeps the message below the results that came before the stop.
  out.flush();
  std::string message = e.Message();
  // RefusalHint may give null when there is nothing to add about the field's text. The full stop
  // is decided afterwards, on the message with its hint.
  if (const char* hint = RefusalHint(period.data.Get(field))) message.append("; ").append(hint);
  err << "ecocalc-cli: " << SourceName(file) << ", " << FieldPlace(period, field) << ": " << message
      << (NeedsFullStop(message) ? ".\n" : "\n");
}

// Calls read(stream, name) on FILE, or on standard input for "-". A pipe
// (as from "<(...)") reads like standard input; a folder or a device is no
// input file.
template <typename Read>
auto WithInput(std::string_view file, std::istream& standard_input, Read&& read) {
  if (file == "-") return read(standard_input, std::string("standard input"));
  const std::filesystem::path path{std::string(file)};
  std::error_code ec;
  // With an error_code a missing file does not throw here. Its type matches none of the refusals,
  // and opening it below then fails with the system's reason.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  using Type = std::filesystem::file_type;
  // Tested before opening, because on Linux a folder can be opened for reading and fails only at
  // the first read. status follows symbolic links, so a link to a folder is refused too.
  if (status.type() == Type::directory) throw UsageError{"cannot read " + Quoted(file) + ": is a directory"};
  if (status.type() == Type::character || status.type() == Type::block || status.type() == Type::socket)
    throw UsageError{"cannot read " + Quoted(file) + ": is a device or a socket, not a file"};
  std::ifstream f(path, std::ios::binary);
  if (!f) throw UsageError{"cannot open " + Quoted(file) + ": " + std::strerror(errno)};
  // The stream closes when this function returns, so read must finish with it and not keep a
  // reference. Its result type must be the same here as for standard input, since one deduced
  // return type serves both.
  return read(f, Quoted(file));
}

// Prints each result as it arrives (text) or collects them (JSON).
class OutputSink final : public ResultSink {
 public:
  OutputSink(std::ostream& out, bool json) : out_(out), json_(json) {}

  // In text mode each row is handed to the output stream at once, so the rows before a stop are
  // already written when the calculation throws. In JSON mode nothing goes out until the caller
  // places the collected results in its document.
  void Write(const ResultRow& row, double value, const std::string& text) override {
    if (json_) {
      AppendJsonResult(results_, row, value, text, count_++ == 0);
    } else {
      out_ << BoxName(row.box) << '\t' << row.code << '\t' << row.JoinedName() << '\t' << text << '\n';
    }
  }

  const std::string& Results() const { return results_; }

 private:
  std::ostream& out_;
  bool json_;
  int count_ = 0;
  std::string results_;
};

// The message of a stop in text mode: the field whose text was refused, or
// the result that overflowed, found by explaining the same press.
void PrintStop(Sheet sheet, const Period& period, std::string_view file, DecimalSeparator sep, const EngineError& e,
               std::ostream& out, std::ostream& err) {
  // The calculation runs a second time to find where it stopped, so data and separator must be the
  // same as in the run that failed. A refused field is named first, then an overflowed result; if
  // neither is known, the message names only the source.
  const ExplainedSheet explained = ExplainSheet(sheet, period.data, sep);
  if (explained.stop && explained.stop->field)
    return PrintFieldMessage(period, file, *explained.stop->field, e, out, err);
  out.flush();
  err << "ecocalc-cli: " << SourceName(file);
  if (explained.stop && explained.stop->row != nullptr) {
    err << ", результат " << BoxName(explained.stop->row->box) << " (" << explained.stop->row->code << ' '
        << explained.stop->row->JoinedName() << ')';
  }
  err << ": " << e.Message() << (NeedsFullStop(e.Message()) ? ".\n" : "\n");
}

int RunSheetCommand(Sheet sheet, const Period& period, std::string_view file, DecimalSeparator sep, bool json,
                    std::ostream& out, std::ostream& err) {
  const InitialData& data = period.data;
  OutputSink sink(out, json);
  // Output is finished inside the handler, so the message is never copied.
  auto finish = [&](const EngineError* error) {
    // In JSON mode a stop becomes part of the document and nothing is written to err; the exit
    // status differs from success all the same.
    if (json) {
      std::string doc;
      AppendRunJson(doc, std::nullopt, sheet, sep, sink.Results(), error, &out);
      out << doc;
    } else if (error != nullptr) {
      PrintStop(sheet, period, file, sep, *error, out, err);
    }
    return error == nullptr ? kExitOk : kExitStopped;
  };
  try {
    RunSheet(sheet, data, sep, sink);
  } catch (const EngineError& e) {
    return finish(&e);
  }
  return finish(nullptr);
}

// As RunSheetCommand, every result with its formula and substitution.
int ExplainSheetCommand(Sheet sheet, const Period& period, std::string_view file, DecimalSeparator sep, bool json,
                        std::ostream& out, std::ostream& err) {
  const InitialData& data = period.data;
  const ExplainedSheet explained = ExplainSheet(sheet, data, sep);
  std::string results;
  int count = 0;
  for (const ExplainedResult& r : explained.results) {
    // The list also holds results that were not computed. Printing ends at the first of them, so
    // the output covers what came before the stop.
    if (!r.computed) break;
    if (json) {
      const Explanation explanation{r.formula, r.substituted};
      AppendJsonResult(results, *r.row, r.value, r.text, count++ == 0, &explanation, &out);
    } else {
      out << BoxName(r.row->box) << '\t' << r.row->code << '\t' << r.row->JoinedName() << '\t' << r.text << '\n'
          << "  formula: " << r.formula << '\n'
          << "  substituted: " << r.substituted << '\n';
    }
  }
  // ExplainSheet reports a stop as data, while AppendRunJson and PrintStop want an EngineError, so
  // one is built again from it. Both optionals live outside the if because error points into one
  // of them until the end of the function.
  std::optional<EConvertError> refused;
  std::optional<EOverflow> overflow;
  const EngineError* error = nullptr;
  if (explained.stop) {
    // The kind is told by its type name. Whatever is not an overflow is treated as a refused text
    // and keeps the message of the stop.
    if (explained.stop->type == EOverflow().TypeName()) {
      error = &overflow.emplace();
    } else {
      error = &refused.emplace(explained.stop->message);
    }
  }
  if (json) {
    std::string doc;
    AppendRunJson(doc, std::nullopt, sheet, sep, results, error, &out, explained.stop ? &*explained.stop : nullptr);
    out << doc;
  } else if (error != nullptr) {
    PrintStop(sheet, period, file, sep, *error, out, err);
  }
  return error == nullptr ? kExitOk : kExitStopped;
}

int RunTotalCommand(TotalGroup group, Period& period, std::string_view file, DecimalSeparator sep, bool json,
                    std::ostream& out, std::ostream& err) {
  InitialData& data = period.data;
  // Filled in by RecomputeTotal through the pointer and read only after it has thrown; the initial
  // value names no real failure.
  Field failed{};
  const TotalGroupInfo& g = TotalGroupInfoOf(group);
  std::vector<Field> shown;
  shown.reserve(g.members.size() + 1);
  // The total leads and its members follow, the order the help promises for the output.
  shown.push_back(g.total);
  for (Field f : g.members) shown.push_back(f);
  auto finish = [&](const EngineError* error) {
    if (json) {
      std::string doc;
      AppendTotalJson(doc, group, shown, data, sep, error, &out);
      out << doc;
    } else {
      for (Field f : shown) out << FieldInfoOf(f).box << '\t' << data.Get(f) << '\n';
      if (error != nullptr) PrintFieldMessage(period, file, failed, *error, out, err);
    }
    return error == nullptr ? kExitOk : kExitStopped;
  };
  try {
    // Writes the new total into the period's own data, which is why the period is not const here
    // and why finish prints from data only after this call. After a stop the fields are still
    // printed, and then the message.
    RecomputeTotal(data, group, sep, &failed);
  } catch (const EngineError& e) {
    return finish(&e);
  }
  return finish(nullptr);
}

}  // namespace

// Only parses; nothing is opened or run. Arguments with any mistake give false, even if 'report'
// is among them.
bool WantsReport(std::span<const std::string_view> args) {
  try {
    return ParseArguments(args).report;
  } catch (const UsageError&) {
    return false;  // Run reports it
  }
}

std::optional<std::string> ReportOutput(std::span<const std::string_view> args) {
  // Has to come first, since ParseArguments does not know the year command or its --compare. The
  // name is returned as a string of its own, so it does not depend on the arguments staying alive.
  if (IsYearCommand(args)) return YearReportOutput(args);
  try {
    const Options o = ParseArguments(args);
    if (o.report && o.output) return std::string(*o.output);
  } catch (const UsageError&) {
  }
  return std::nullopt;  // Run reports it
}

namespace {

int RunCommand(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
               std::ostream& out, std::ostream& err, ReportWriter write_report, YearWriter write_year) {
  if (IsYearCommand(args)) return RunYear(args, regional, out, err, write_year);
  try {
    const Options o = ParseArguments(args);
    if (o.help) {
      out << kHelp;
      return kExitOk;
    }
    // Template and batch read no period file.
    const DecimalSeparator sep = ChosenSeparator(o.separator, std::nullopt, regional);
    if (o.period_template) {
      out << WritePeriod(InitialData(), sep, "ecocalc-cli " + std::string(kProgramVersion), "");
      return kExitOk;
    }
    if (o.batch) {
      return WithInput(o.file, standard_input, [&](std::istream& in, const std::string& name) {
        // Caught inside the callback because only here is the printable name of the input at hand.
        // The flush puts the rows before the bad line ahead of the message.
        try {
          RunBatch({*o.sheet, sep, o.delimiter, o.json, o.jobs.value_or(AvailableCores()), o.names}, in, out);
        } catch (const BatchInputError& e) {
          out.flush();
          err << "ecocalc-cli: " << name << ", line " << e.line << ": " << e.message << '\n';
          return kExitUsage;
        }
        // To the row reader a failed read looks like the end of the file, so without this test a
        // cut-off input would count as done.
        if (in.bad()) throw UsageError{"cannot read " + name + ": " + std::strerror(errno)};
        return kExitOk;
      });
    }
    Period period = WithInput(o.file, standard_input,
                              [&](std::istream& in, const std::string&) { return ReadPeriodFrom(in, o.file); });
    InitialData& data = period.data;
    // The period may name its own separator, known only once it has been read, so the choice is
    // made again here. With no --separator and a file whose line says ',', the texts are read with
    // ','.
    const DecimalSeparator typed_with = ChosenSeparator(o.separator, period.separator, regional);
    // The file's totals are never trusted. A group that cannot be summed is
    // told once here; 'total' tells its own group itself.
    for (const TotalLeftAtZero& left : DeriveTotals(period, typed_with)) {
      // RunTotalCommand sums this group again and reports the failure with its field; without the
      // skip the user would be told twice. For other groups this is only a notice and leaves the
      // exit status alone.
      if (o.group && *o.group == left.group) continue;
      err << "ecocalc-cli: " << SourceName(o.file) << ": " << left.Russian() << '\n';
    }
    if (o.report) {
      if (write_report == nullptr) throw UsageError{"this build cannot write reports"};
      // Left empty for standard input, which has no path to pass on.
      std::optional<std::string> period_path;
      if (o.file != "-") period_path = std::string(o.file);
      const ReportOutcome outcome =
          write_report({data, typed_with, period.identity, period_path, std::string(*o.output)});
      // A problem means the report could not be delivered and ends with kExitUsage. Stopped sheets
      // are the milder case: the file exists, and the status is kExitStopped.
      if (outcome.problem) {
        err << "ecocalc-cli: " << *outcome.problem << '\n';
        return kExitUsage;
      }
      // The report is written, but it holds results that were not computed.
      for (const std::string& sheet : outcome.stopped)
        err << "ecocalc-cli: the calculation stopped (the report shows where and why): " << sheet << '\n';
      return outcome.stopped.empty() ? kExitOk : kExitStopped;
    }
    // Tested before the plain sheet, since o.sheet is set in both cases. After these two lines
    // only 'total' remains, so o.group can be read without a test.
    if (o.sheet && o.explain) return ExplainSheetCommand(*o.sheet, period, o.file, typed_with, o.json, out, err);
    if (o.sheet) return RunSheetCommand(*o.sheet, period, o.file, typed_with, o.json, out, err);
    return RunTotalCommand(*o.group, period, o.file, typed_with, o.json, out, err);
  } catch (const PeriodError& e) {
    out.flush();
    err << "ecocalc-cli: " << e.message << '\n';
    return kExitUsage;
  } catch (const UsageError& e) {
    err << "ecocalc-cli: " << e.message << "\nTry 'ecocalc-cli --help'.\n";
    return kExitUsage;
  }
}

}  // namespace

int Run(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
        std::ostream& out, std::ostream& err, ReportWriter write_report, YearWriter write_year) {
  // The status is held back until the output has been flushed, because buffered text can still
  // fail to arrive after the command has finished.
  const int status = RunCommand(args, regional, standard_input, out, err, write_report, write_year);
  // Output that did not all arrive is a failure, whatever the command did.
  if (out.flush()) return status;
  // The stream remembers an earlier failed write, so this is reached even when the last flush had
  // nothing left to send. The system's reason can be added only when the stream writes through an
  // FdOutput that recorded an error number.
  err << "ecocalc-cli: cannot write standard output";
  if (const auto* fd = dynamic_cast<const FdOutput*>(out.rdbuf()); fd != nullptr && fd->Error() != 0)
    err << ": " << std::strerror(fd->Error());
  err << '\n';
  // Replaces whatever the command returned, kExitStopped included.
  return kExitUsage;
}

}  // namespace eco::cli
