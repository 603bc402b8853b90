#include "cli/year_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <variant>
#include <vector>

#include "cli/cli_app.h"
#include "cli/json.h"
#include "input/period_file.h"

namespace eco::cli {
namespace {

struct YearUsage {
  std::string message;
};

struct YearOptions {
  std::vector<std::string_view> files, compare;
  std::optional<std::string_view> output;
  std::optional<DecimalSeparator> separator;
  bool json = false;
};

YearOptions Parse(std::span<const std::string_view> args) {
  YearOptions o;
  bool seen_year = false, comparing = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--json") {
      o.json = true;
    } else if (a == "--compare") {
      comparing = true;
    } else if (a == "-o" || a == "--output") {
      if (i + 1 == args.size()) throw YearUsage{std::string(a) + " needs a file name"};
      o.output = args[++i];
    } else if (a == "--separator" || a.starts_with("--separator=")) {
      if (a == "--separator" && i + 1 == args.size()) throw YearUsage{"--separator needs a character"};
      const std::string_view v = a == "--separator" ? args[++i] : a.substr(12);
      o.separator = DecimalSeparator::FromUtf8(v);
      if (!o.separator) throw YearUsage{"--separator takes exactly one character, not '" + std::string(v) + "'"};
    } else if (a.size() > 1 && a[0] == '-') {
      throw YearUsage{"unknown option '" + std::string(a) + "' for 'year'"};
    } else if (!seen_year) {
      seen_year = true;  // the word "year" itself
    } else {
      (comparing ? o.compare : o.files).push_back(a);
    }
  }
  if (o.files.empty()) throw YearUsage{"missing quarter FILEs after 'year'"};
  if (comparing && o.compare.empty()) throw YearUsage{"missing FILEs after --compare"};
  if (o.output && o.json) throw YearUsage{"--json does not go with -o"};
  return o;
}

// A quarter's file as every command reads a period: the one reader, then
// the totals derived from their members (a group that cannot be summed is
// told on standard error).
QuarterFile Read(std::string_view file, std::optional<DecimalSeparator> given, DecimalSeparator regional,
                 std::ostream& err) {
  const std::string name(file);
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) throw YearUsage{"cannot read '" + name + "': is a directory"};
  std::ifstream in(name, std::ios::binary);
  if (!in) throw YearUsage{"cannot open '" + name + "': " + std::strerror(errno)};
  std::string bytes;
  bytes.resize(kLargestPeriodFile + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw YearUsage{"cannot read '" + name + "': " + std::strerror(errno)};
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  auto read = ReadPeriod(bytes);
  if (const auto* refusal = std::get_if<PeriodRefusal>(&read)) {
    std::string where = "«" + name + "»";
    if (refusal->line != 0) where += ", строка " + std::to_string(refusal->line);
    throw YearUsage{where + ": " + refusal->Russian()};
  }
  Period& period = std::get<Period>(read);
  const DecimalSeparator sep = given.value_or(period.separator.value_or(regional));
  for (const TotalLeftAtZero& left : DeriveTotals(period, sep))
    err << "ecocalc-cli: «" << name << "»: " << left.Russian() << '\n';
  return QuarterFile{std::filesystem::path(name).filename().string(), std::move(period.identity),
                     std::move(period.data), sep};
}

const char* Or(const std::optional<std::string>& text, const char* missing) { return text ? text->c_str() : missing; }

void PrintTable(const YearSummary& y, std::ostream& out) {
  out << "sheet\tbox\tcode\tname";
  for (int q : y.current.quarters) out << "\tq" << q;
  out << "\tyear";
  if (y.previous) out << "\tlast_year\tchange\tpercent\tmark";
  out << '\n';
  for (const YearSheet& s : y.sheets) {
    for (const YearLine& l : s.lines) {
      out << SheetInfoOf(s.sheet).cli_name << '\t' << BoxName(l.row->box) << '\t' << l.row->code << '\t'
          << l.row->JoinedName();
      for (int q : y.current.quarters) out << '\t' << Or(l.quarters[static_cast<std::size_t>(q - 1)], "не рассчитано");
      out << '\t' << Or(l.year, "не рассчитано");
      if (y.previous) {
        out << '\t' << Or(l.last_year, "не рассчитано") << '\t' << Or(l.change, "не рассчитано") << '\t'
            << (l.percent ? *l.percent : (l.change ? "—" : "не рассчитано")) << '\t' << MarkText(l.mark);
      }
      out << '\n';
    }
  }
}

void JsonText(std::string& out, const std::optional<std::string>& text) {
  if (text)
    AppendJsonText(out, *text);
  else
    out += "null";
}

void JsonOf(std::string& out, const YearOf& of) {
  out += "{\"enterprise\":";
  AppendJsonText(out, of.enterprise);
  out += ",\"inn\":";
  AppendJsonText(out, of.inn);
  out += ",\"year\":" + std::to_string(of.year) + ",\"quarters\":[";
  for (std::size_t i = 0; i < of.quarters.size(); ++i) {
    out += (i ? "," : "");
    out += std::to_string(of.quarters[i]);
  }
  out += "],\"files\":[";
  for (std::size_t i = 0; i < of.files.size(); ++i) {
    if (i) out += ',';
    AppendJsonText(out, of.files[i]);
  }
  out += "]}";
}

void JsonStops(std::string& out, const std::vector<QuarterStop>& stops) {
  out += '[';
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const QuarterStop& s = stops[i];
    out += i ? ",{" : "{";
    out += "\"quarter\":" + std::to_string(s.quarter) + ",\"file\":";
    AppendJsonText(out, s.file);
    out += ",\"result_box\":\"";
    out += BoxName(s.row->box);
    out += "\",\"box\":";
    JsonText(out, s.field ? std::optional<std::string>(FieldInfoOf(*s.field).box) : std::nullopt);
    out += ",\"field\":";
    JsonText(out, s.field ? std::optional<std::string>(FieldInfoOf(*s.field).name) : std::nullopt);
    out += ",\"message\":";
    AppendJsonText(out, s.message);
    out += '}';
  }
  out += ']';
}

void PrintJson(const YearSummary& y, std::ostream& out) {
  std::string doc = "{\"year\":";
  JsonOf(doc, y.current);
  doc += ",\"compare\":";
  if (y.previous)
    JsonOf(doc, *y.previous);
  else
    doc += "null";
  doc += ",\"separator\":";
  AppendJsonText(doc, y.separator.Utf8());
  doc += ",\"sheets\":[";
  for (std::size_t si = 0; si < y.sheets.size(); ++si) {
    const YearSheet& s = y.sheets[si];
    doc += si ? ",{\"sheet\":\"" : "{\"sheet\":\"";
    doc += SheetInfoOf(s.sheet).cli_name;
    doc += "\",\"results\":[";
    for (std::size_t li = 0; li < s.lines.size(); ++li) {
      const YearLine& l = s.lines[li];
      doc += li ? ",{\"box\":\"" : "{\"box\":\"";
      doc += BoxName(l.row->box);
      doc += "\",\"code\":";
      AppendJsonText(doc, l.row->code);
      doc += ",\"name\":";
      AppendJsonText(doc, l.row->JoinedName());
      doc += ",\"quarters\":{";
      for (std::size_t qi = 0; qi < y.current.quarters.size(); ++qi) {
        const int q = y.current.quarters[qi];
        doc += (qi ? ",\"" : "\"") + std::to_string(q) + "\":";
        JsonText(doc, l.quarters[static_cast<std::size_t>(q - 1)]);
      }
      doc += "},\"year\":";
      JsonText(doc, l.year);
      if (y.previous) {
        doc += ",\"last_year\":";
        JsonText(doc, l.last_year);
        doc += ",\"change\":";
        JsonText(doc, l.change);
        doc += ",\"percent\":";
        JsonText(doc, l.percent);
        doc += ",\"mark\":";
        AppendJsonText(doc, MarkText(l.mark));
      }
      doc += '}';
    }
    doc += "],\"stops\":";
    JsonStops(doc, s.stops);
    doc += ",\"last_year_stops\":";
    JsonStops(doc, s.last_stops);
    doc += '}';
  }
  doc += "]}\n";
  out << doc;
}

}  // namespace

bool IsYearCommand(std::span<const std::string_view> args) {
  for (std::string_view a : args)
    if (a == "--help" || a == "-h") return false;  // the usage, as for every command
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "-o" || a == "--output" || a == "--separator" || a == "--delimiter" || a == "--jobs") {
      ++i;
      continue;
    }
    if (a.size() > 1 && a[0] == '-') continue;
    return a == "year";
  }
  return false;
}

std::optional<std::string> YearReportOutput(std::span<const std::string_view> args) {
  try {
    const YearOptions o = Parse(args);
    if (o.output) return std::string(*o.output);
  } catch (const YearUsage&) {
  }
  return std::nullopt;  // RunYear reports it
}

int RunYear(std::span<const std::string_view> args, DecimalSeparator regional, std::ostream& out, std::ostream& err,
            YearWriter write) {
  try {
    const YearOptions o = Parse(args);
    std::vector<QuarterFile> quarters, previous;
    for (std::string_view f : o.files) quarters.push_back(Read(f, o.separator, regional, err));
    for (std::string_view f : o.compare) previous.push_back(Read(f, o.separator, regional, err));
    // The texts in the separator the user asked for, else the first file's.
    const DecimalSeparator sep = o.separator.value_or(quarters.front().separator);
    YearSummary summary;
    try {
      summary = SumYear(std::move(quarters), std::move(previous), sep);
    } catch (const EYearRefused& e) {
      err << "ecocalc-cli: " << e.english() << '\n';
      return kExitUsage;
    }
    if (o.output) {
      if (write == nullptr) throw YearUsage{"this build cannot write reports"};
      if (const std::optional<std::string> problem = write(summary, std::string(*o.output))) {
        err << "ecocalc-cli: " << *problem << '\n';
        return kExitUsage;
      }
    } else if (o.json) {
      PrintJson(summary, out);
    } else {
      PrintTable(summary, out);
    }
    bool stopped = false;
    out.flush();
    if (!out) {
      err << "ecocalc-cli: cannot write standard output: " << std::strerror(errno) << '\n';
      return kExitUsage;
    }
    for (const YearSheet& s : summary.sheets) {
      for (const QuarterStop& stop : s.stops) {
        err << "ecocalc-cli: " << SheetInfoOf(s.sheet).cli_name << ": " << StopEnglish(stop) << '\n';
        stopped = true;
      }
      for (const QuarterStop& stop : s.last_stops) {
        err << "ecocalc-cli: " << SheetInfoOf(s.sheet).cli_name << " (compared year): " << StopEnglish(stop) << '\n';
        stopped = true;
      }
    }
    return stopped ? kExitStopped : kExitOk;
  } catch (const YearUsage& e) {
    err << "ecocalc-cli: " << e.message << "\nTry 'ecocalc-cli --help'.\n";
    return kExitUsage;
  }
}

}  // namespace eco::cli
