#include "cli/cli_app.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calc/sheets.h"
#include "input/initial_data.h"
#include "input/totals.h"

namespace eco::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage:\n"
    "  ecocalc-cli SHEET [FILE] [--separator C] [--json]\n"
    "  ecocalc-cli total GROUP [FILE] [--separator C] [--json]\n"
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
    "Input: UTF-8 lines NAME=TEXT. NAME is an input field (WorkedDays) or its\n"
    "box (Edit13); TEXT is everything after the first '=' up to the end of the\n"
    "line, taken exactly as a box's text. Empty lines and lines starting with\n"
    "'#' are skipped. Fields not named keep the input sheet's initial texts.\n"
    "\n"
    "Options:\n"
    "  --separator C  decimal separator, one character (default: the regional\n"
    "                 setting of LC_ALL, LC_NUMERIC or LANG; '.' if none)\n"
    "  --json         print one JSON object instead of tab-separated lines\n"
    "  --help         print this help\n"
    "\n"
    "Output: a sheet prints BOX<TAB>CODE<TAB>NAME<TAB>TEXT per result written;\n"
    "a total prints BOX<TAB>TEXT for the total, then for each member.\n"
    "\n"
    "Exit status: 0 done; 1 stopped on a refused text or an overflow (the\n"
    "results written before the stop are printed, the message goes to\n"
    "standard error); 2 bad usage or bad input file.\n";

struct UsageError {
  std::string message;
};

struct Options {
  std::optional<Sheet> sheet;
  std::optional<TotalGroup> group;
  std::string_view file = "-";
  std::optional<DecimalSeparator> separator;
  bool json = false;
  bool help = false;
};

std::optional<Sheet> SheetNamed(std::string_view name) {
  for (Sheet s : AllSheets()) {
    if (Info(s).cli_name == name) return s;
  }
  return std::nullopt;
}

std::optional<TotalGroup> GroupNamed(std::string_view name) {
  for (TotalGroup g : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area}) {
    if (Info(g).name == name) return g;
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

Options ParseArguments(std::span<const std::string_view> args) {
  Options o;
  std::vector<std::string_view> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--separator" || a.starts_with("--separator=")) {
      std::string_view value;
      if (a == "--separator") {
        if (i + 1 == args.size()) throw UsageError{"--separator needs a character"};
        value = args[++i];
      } else {
        value = a.substr(std::strlen("--separator="));
      }
      o.separator = DecimalSeparator::FromUtf8(value);
      if (!o.separator) throw UsageError{"--separator takes exactly one character, not " + Quoted(value)};
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + Quoted(a)};
    } else {
      positional.push_back(a);
    }
  }
  if (o.help) return o;
  if (positional.empty()) throw UsageError{"missing SHEET or 'total'"};
  std::size_t next = 1;
  if (positional[0] == "total") {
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
  if (positional.size() > next) o.file = positional[next++];
  if (positional.size() > next) throw UsageError{"unexpected argument " + Quoted(positional[next])};
  return o;
}

// Length of the well-formed UTF-8 prefix of s.
std::size_t ValidUtf8Prefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return i;
    if (i + len > s.size()) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return i;
}

// Reads NAME=TEXT lines one at a time, so memory follows the texts kept,
// not the size of the file.
InitialData ReadInitialData(std::istream& in, std::string_view source) {
  InitialData data;
  std::array<std::size_t, kFieldCount + 1> set_on_line{};
  std::size_t line_number = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (ValidUtf8Prefix(line) != line.size()) throw UsageError{where + "invalid UTF-8"};
    if (line.find('\0') != std::string::npos) throw UsageError{where + "NUL character"};
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) throw UsageError{where + "expected NAME=TEXT"};
    const std::string_view name = std::string_view(line).substr(0, eq);
    const std::optional<Field> field = FindField(name);
    if (!field) throw UsageError{where + "unknown field " + Quoted(name)};
    std::size_t& first = set_on_line[static_cast<std::size_t>(BoxNumber(*field))];
    if (first != 0) {
      throw UsageError{where + Quoted(name) + " sets " + std::string(Info(*field).name) +
                       " again (first set on line " + std::to_string(first) + ")"};
    }
    first = line_number;
    std::string text(line, eq + 1);
    line.clear();
    line.shrink_to_fit();  // a huge line's buffer is not kept for the next one
    data.Set(*field, std::move(text));
  }
  if (in.bad()) throw UsageError{"cannot read " + std::string(source) + ": " + std::strerror(errno)};
  return data;
}

InitialData ReadInput(std::string_view file, std::istream& standard_input) {
  if (file == "-") return ReadInitialData(standard_input, "standard input");
  const std::filesystem::path path{std::string(file)};
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw UsageError{"cannot read " + Quoted(file) + ": is a directory"};
  std::ifstream f(path, std::ios::binary);
  if (!f) throw UsageError{"cannot open " + Quoted(file) + ": " + std::strerror(errno)};
  return ReadInitialData(f, Quoted(file));
}

// Escapes into `out`; flushes `out` to `stream` whenever it grows large,
// so a huge quoted text is not held twice.
void AppendJsonChars(std::string& out, std::string_view s, std::ostream* stream) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
    if (stream != nullptr && out.size() >= (1u << 16)) {
      *stream << out;
      out.clear();
    }
  }
}

void AppendJsonString(std::string& out, std::string_view s, std::ostream* stream = nullptr) {
  out += '"';
  AppendJsonChars(out, s, stream);
  out += '"';
}

void AppendShortest(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Ends a JSON document: ,"error":… } and a line end.
void FinishJson(std::string& doc, const EngineError* error, std::ostream& out) {
  doc += ",\"error\":";
  if (error == nullptr) {
    doc += "null}\n";
    out << doc;
    return;
  }
  doc += "{\"type\":";
  AppendJsonString(doc, error->TypeName());
  doc += ",\"message\":";
  const std::string& m = error->Message();
  doc += '"';
  AppendJsonChars(doc, m, &out);
  if (NeedsFullStop(m)) doc += '.';
  doc += "\"}}\n";
  out << doc;
}

// The error box's text on standard error.
void PrintMessage(const EngineError& e, std::ostream& out, std::ostream& err) {
  out.flush();
  err << e.Message() << (NeedsFullStop(e.Message()) ? ".\n" : "\n");
}

// Prints each result as it arrives (text) or collects them (JSON).
class OutputSink final : public ResultSink {
 public:
  OutputSink(std::ostream& out, bool json) : out_(out), json_(json) {}

  void Write(const ResultRow& row, double value, const std::string& text) override {
    const std::string box = "Edit" + std::to_string(row.box);
    if (!json_) {
      out_ << box << '\t' << row.code << '\t' << row.JoinedName() << '\t' << text << '\n';
      return;
    }
    if (count_++ != 0) results_ += ',';
    results_ += "{\"box\":";
    AppendJsonString(results_, box);
    results_ += ",\"code\":";
    AppendJsonString(results_, row.code);
    results_ += ",\"name\":";
    AppendJsonString(results_, row.JoinedName());
    results_ += ",\"text\":";
    AppendJsonString(results_, text);
    results_ += ",\"value\":";
    AppendShortest(results_, value);
    results_ += '}';
  }

  std::string& Results() { return results_; }

 private:
  std::ostream& out_;
  bool json_;
  int count_ = 0;
  std::string results_;
};

int RunSheetCommand(Sheet sheet, const InitialData& data, DecimalSeparator sep, bool json, std::ostream& out,
                    std::ostream& err) {
  OutputSink sink(out, json);
  // Output is finished inside the handler, so the message is never copied.
  auto finish = [&](const EngineError* error) {
    if (json) {
      std::string doc = "{\"sheet\":";
      AppendJsonString(doc, Info(sheet).cli_name);
      doc += ",\"separator\":";
      AppendJsonString(doc, sep.Utf8());
      doc += ",\"results\":[";
      doc += sink.Results();
      doc += ']';
      FinishJson(doc, error, out);
    } else if (error != nullptr) {
      PrintMessage(*error, out, err);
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

int RunTotalCommand(TotalGroup group, InitialData& data, DecimalSeparator sep, bool json, std::ostream& out,
                    std::ostream& err) {
  const TotalGroupInfo& g = Info(group);
  std::vector<Field> shown;
  shown.reserve(g.members.size() + 1);
  shown.push_back(g.total);
  for (Field f : g.members) shown.push_back(f);
  auto finish = [&](const EngineError* error) {
    if (json) {
      std::string doc = "{\"group\":";
      AppendJsonString(doc, g.name);
      doc += ",\"separator\":";
      AppendJsonString(doc, sep.Utf8());
      doc += ",\"fields\":{";
      for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i != 0) doc += ',';
        AppendJsonString(doc, Info(shown[i]).box);
        doc += ':';
        AppendJsonString(doc, data.Get(shown[i]), &out);
      }
      doc += '}';
      FinishJson(doc, error, out);
    } else {
      for (Field f : shown) out << Info(f).box << '\t' << data.Get(f) << '\n';
      if (error != nullptr) PrintMessage(*error, out, err);
    }
    return error == nullptr ? kExitOk : kExitStopped;
  };
  try {
    RecomputeTotal(data, group, sep);
  } catch (const EngineError& e) {
    return finish(&e);
  }
  return finish(nullptr);
}

}  // namespace

int Run(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
        std::ostream& out, std::ostream& err) {
  try {
    const Options o = ParseArguments(args);
    if (o.help) {
      out << kHelp;
      return kExitOk;
    }
    InitialData data = ReadInput(o.file, standard_input);
    const DecimalSeparator sep = o.separator.value_or(regional);
    if (o.sheet) return RunSheetCommand(*o.sheet, data, sep, o.json, out, err);
    return RunTotalCommand(*o.group, data, sep, o.json, out, err);
  } catch (const UsageError& e) {
    err << "ecocalc-cli: " << e.message << "\nTry 'ecocalc-cli --help'.\n";
    return kExitUsage;
  }
}

}  // namespace eco::cli
