// The engine for the browser page: plain C entry points over UTF-8 texts,
// each answering with JSON (or a file's text) that stays valid until the
// next call. The page keeps the input texts; every call gets all 62 of
// them, each as its byte length, ':' and the text, in box order.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "app/error_text.h"
#include "app/version.h"
#include "calc/sheets.h"
#include "cli/json.h"
#include "input/initial_data.h"
#include "input/input_rows.h"
#include "input/period_file.h"
#include "input/period_identity.h"
#include "input/totals.h"
#include "report/period_report.h"
#include "report/report_writers.h"

namespace eco::web {
namespace {

std::string g_answer;
using cli::AppendJsonText;

// `count` texts as the page sends them, each to `set`; false on a
// malformed list.
template <class Set>
bool UnpackTexts(const char* packed, std::size_t count, Set&& set) {
  // For count 2 and "3:a:b0:", the length 3 is read and "a:b" becomes text 0, its inner colon not
  // taken for a separator; "0:" then makes text 1 empty, nothing is left over and the list is
  // accepted. Lengths count bytes, so a Cyrillic letter adds two.
  std::string_view rest(packed);
  for (std::size_t i = 0; i < count; ++i) {
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    const std::size_t length = std::strtoul(std::string(rest.substr(0, colon)).c_str(), nullptr, 10);
    rest.remove_prefix(colon + 1);
    // Checked before cutting, since remove_prefix beyond the end of a view is undefined. Texts
    // already set stay set, so a caller must discard its target when the result is false.
    if (length > rest.size()) return false;
    set(i, std::string(rest.substr(0, length)));
    rest.remove_prefix(length);
  }
  // A list with anything left over is refused too, which catches a page and an engine that
  // disagree about the number of fields.
  return rest.empty();
}

// The place in the list alone decides the field, so the page has to send the texts in the order in
// which eco_describe lists the fields.
bool Unpack(const char* packed, InitialData& data) {
  return UnpackTexts(packed, kFields.size(),
                     [&](std::size_t i, std::string t) { data.Set(kFields[i].field, std::move(t)); });
}

bool Unpack(const char* packed, PeriodIdentity& identity) {
  return UnpackTexts(packed, kIdentityFields.size(),
                     [&](std::size_t i, std::string t) { identity.Set(kIdentityFields[i].field, std::move(t)); });
}

DecimalSeparator SeparatorOf(const char* text) {
  const auto s = DecimalSeparator::FromUtf8(text);
  // Text that FromUtf8 does not accept falls back to a point, so the entry points have no error
  // answer for the separator.
  return s ? *s : DecimalSeparator('.');
}

void AppendTexts(std::string& out, const InitialData& data) {
  out += '[';
  for (const FieldInfo& f : kFields) {
    if (f.field != kFields[0].field) out += ',';
    AppendJsonText(out, data.Get(f.field));
  }
  out += ']';
}

const char* Answer(std::string s) {
  // Storing the text in the global keeps the returned pointer valid after the entry point returns;
  // a local string would be gone by then.
  g_answer = std::move(s);
  return g_answer.c_str();
}

// These four tables are indexed by the enumerators' numeric values, so their order must follow the
// enums, and a new enumerator needs a name at its place; an index past the end would read outside
// the array.
const char* kGroupNames[] = {"General", "Stationary", "Vehicles"};
const char* kSlotNames[] = {"Left", "Middle", "Right", "Spanning"};
const char* kLookNames[] = {"Entry", "Total", "Hidden"};
const char* kWidthNames[] = {"Normal", "Wide", "Narrow"};

// Keeps the results of a run in a string instead of boxes: each Write appends one result, and
// first lets AppendJsonResult tell the opening one from the rest. What was written before an error
// stays there for eco_run to report.
class Collect : public ResultSink {
 public:
  void Write(const ResultRow& row, double value, const std::string& text) override {
    cli::AppendJsonResult(results, row, value, text, first);
    first = false;
  }
  std::string results;
  bool first = true;
};

}  // namespace
}  // namespace eco::web

using namespace eco;
using namespace eco::web;

extern "C" {

// Everything the page shows that the engine describes: the fields, the
// input sheet's rows, headings and group captions, the totals' groups, and
// every result sheet with its rows.
EMSCRIPTEN_KEEPALIVE const char* eco_describe() {
  std::string out = "{\"version\":";
  AppendJsonText(out, kProgramVersion);
  out += ",\"fields\":[";
  for (const FieldInfo& f : kFields) {
    if (f.field != kFields[0].field) out += ',';
    out += "{\"name\":";
    AppendJsonText(out, f.name);
    out += ",\"box\":";
    AppendJsonText(out, f.box);
    out += ",\"initial\":";
    AppendJsonText(out, f.initial);
    out += '}';
  }
  out += "],\"groups\":[";
  for (int g = 0; g < 3; ++g) {
    if (g) out += ',';
    out += "{\"id\":";
    AppendJsonText(out, kGroupNames[g]);
    out += ",\"caption\":";
    AppendJsonText(out, GroupCaption(static_cast<InputGroup>(g)));
    out += '}';
  }
  out += "],\"rows\":[";
  bool first = true;
  for (const InputRow& r : InputRows()) {
    if (!first) out += ',';
    first = false;
    out += "{\"group\":";
    AppendJsonText(out, kGroupNames[static_cast<int>(r.group)]);
    out += ",\"line\":" + std::to_string(r.line) + ",\"slot\":";
    AppendJsonText(out, kSlotNames[static_cast<int>(r.slot)]);
    out += ",\"box\":";
    // A row refers to its field by box name, the same text that stands under "box" in the fields
    // list, so the page can join the two.
    AppendJsonText(out, FieldInfoOf(r.field).box);
    out += ",\"caption\":";
    AppendJsonText(out, r.caption);
    out += ",\"unit\":";
    AppendJsonText(out, r.unit);
    out += ",\"look\":";
    AppendJsonText(out, kLookNames[static_cast<int>(r.role)]);
    out += ",\"width\":";
    AppendJsonText(out, kWidthNames[static_cast<int>(r.width)]);
    out += '}';
  }
  out += "],\"headings\":[";
  first = true;
  for (const InputHeading& h : InputHeadings()) {
    if (!first) out += ',';
    first = false;
    out += "{\"group\":";
    AppendJsonText(out, kGroupNames[static_cast<int>(h.group)]);
    out += ",\"line\":" + std::to_string(h.line) + ",\"slot\":";
    AppendJsonText(out, kSlotNames[static_cast<int>(h.slot)]);
    out += ",\"text\":";
    AppendJsonText(out, h.text);
    out += ",\"hidden\":";
    out += h.hidden ? "true" : "false";
    out += '}';
  }
  out += "],\"totals\":[";
  for (int g = 0; g < 3; ++g) {
    const TotalGroupInfo& t = TotalGroupInfoOf(static_cast<TotalGroup>(g));
    if (g) out += ',';
    // The id is the number that eco_total takes as its group; "total" and "members" hold box
    // names, not field names.
    out += "{\"id\":" + std::to_string(g) + ",\"name\":";
    AppendJsonText(out, t.name);
    out += ",\"total\":";
    AppendJsonText(out, FieldInfoOf(t.total).box);
    out += ",\"members\":[";
    for (std::size_t i = 0; i < t.members.size(); ++i) {
      if (i) out += ',';
      AppendJsonText(out, FieldInfoOf(t.members[i]).box);
    }
    out += "]}";
  }
  out += "],\"sheets\":[";
  first = true;
  for (const Sheet s : AllSheets()) {
    const SheetInfo& info = SheetInfoOf(s);
    if (!first) out += ',';
    first = false;
    // This id is the value that eco_run casts back to a Sheet.
    out += "{\"id\":" + std::to_string(static_cast<int>(s)) + ",\"name\":";
    AppendJsonText(out, info.cli_name);
    out += ",\"form\":";
    AppendJsonText(out, info.form);
    out += ",\"caption\":";
    AppendJsonText(out, info.caption);
    out += ",\"button\":";
    AppendJsonText(out, info.button_text);
    out += ",\"rows\":[";
    for (std::size_t i = 0; i < info.rows.size(); ++i) {
      const ResultRow& r = info.rows[i];
      if (i) out += ',';
      // The box name goes between the quotes unescaped, unlike the texts around it, so BoxName
      // must yield nothing that JSON would need to escape.
      out += "{\"box\":\"";
      out += BoxName(r.box);
      out += "\",\"code\":";
      AppendJsonText(out, r.code);
      out += ",\"name\":[";
      for (int k = 0; k < r.NameLineCount(); ++k) {
        if (k) out += ',';
        AppendJsonText(out, r.names[static_cast<std::size_t>(k)]);
      }
      out += "],\"copy\":" + std::to_string(r.copy_button) + ",\"column\":" + std::to_string(r.column) +
             ",\"section\":" + std::to_string(static_cast<int>(r.section)) + '}';
    }
    out += "]}";
  }
  out += "]}";
  return Answer(std::move(out));
}

// One press of "Расчет": the command line's JSON for it.
EMSCRIPTEN_KEEPALIVE const char* eco_run(int sheet, const char* texts, const char* separator) {
  InitialData data;
  if (!Unpack(texts, data)) return Answer("{\"error\":{\"type\":\"Bad\",\"message\":\"bad input list\"}}");
  const DecimalSeparator sep = SeparatorOf(separator);
  Collect sink;
  std::string out;
  // The number is not checked here; it has to be an id that eco_describe listed.
  const auto s = static_cast<Sheet>(sheet);
  try {
    RunSheet(s, data, sep, sink);
    cli::AppendRunJson(out, std::nullopt, s, sep, sink.results, nullptr);
  } catch (const EngineError& e) {
    // If the engine throws after two results, both are already in sink.results and go out together
    // with the error.
    cli::AppendRunJson(out, std::nullopt, s, sep, sink.results, &e);
  }
  return Answer(std::move(out));
}

// The automatic total of group 0 (vehicles), 1 (mileage) or 2 (area):
// {"texts":[all 62],"error":null|{"type","message"}}.
EMSCRIPTEN_KEEPALIVE const char* eco_total(int group, const char* texts, const char* separator) {
  InitialData data;
  if (!Unpack(texts, data)) return Answer("{\"error\":{\"type\":\"Bad\",\"message\":\"bad input list\"}}");
  std::string out = "{\"texts\":";
  // Starts as the JSON literal null and becomes an object only when the calculation throws, so it
  // can be appended unquoted in both cases.
  std::string error = "null";
  try {
    RecomputeTotal(data, static_cast<TotalGroup>(group), SeparatorOf(separator));
  } catch (const EngineError& e) {
    error = "{\"type\":";
    AppendJsonText(error, e.TypeName());
    error += ",\"message\":";
    AppendJsonText(error, DisplayMessage(e.Message()));
    error += '}';
  }
  // Appended after the try block, so the page gets the full list of texts back on failure too, as
  // RecomputeTotal left it.
  AppendTexts(out, data);
  out += ",\"error\":" + error + '}';
  return Answer(std::move(out));
}

// The period file of the texts and the identity (whose and which quarter,
// 8 texts packed alike, kept from the file the period came from): {"file":…}
// or {"error":…} naming the box whose text a line cannot carry.
EMSCRIPTEN_KEEPALIVE const char* eco_write_period(const char* texts, const char* identity_texts, const char* separator,
                                                  const char* written) {
  InitialData data;
  PeriodIdentity identity;
  if (!Unpack(texts, data) || !Unpack(identity_texts, identity)) return Answer("{\"error\":\"bad input list\"}");
  // The input texts are checked before the file is composed, and the first one that cannot be
  // written ends the call, so the page gets one message and no partial file.
  for (const FieldInfo& f : kFields) {
    if (const char* why = UnwritableText(data.Get(f.field))) {
      std::string out = "{\"error\":";
      AppendJsonText(out, std::string(f.box) + ": " + why);
      return Answer(out + '}');
    }
  }
  std::string out = "{\"file\":";
  AppendJsonText(
      out, WritePeriod(data, identity, SeparatorOf(separator), "ecocalc " + std::string(kProgramVersion), written));
  return Answer(out + '}');
}

// A period file read: {"texts":[…],"separator":","|null} or
// {"error":"строка N: …"}.
EMSCRIPTEN_KEEPALIVE const char* eco_read_period(const char* bytes, int size) {
  // The explicit size lets the file contain zero bytes and need no terminator, unlike the packed
  // texts, which end at the first zero.
  auto read = ReadPeriod(std::string_view(bytes, static_cast<std::size_t>(size)));
  if (const auto* refusal = std::get_if<PeriodRefusal>(&read)) {
    std::string out = "{\"error\":";
    AppendJsonText(
        out, (refusal->line ? "строка " + std::to_string(refusal->line) + ": " : std::string()) + refusal->Russian());
    return Answer(out + '}');
  }
  const Period& p = std::get<Period>(read);
  std::string out = "{\"texts\":";
  AppendTexts(out, p.data);
  // Sent in the order of kIdentityFields, so the page can pack the same list again for
  // eco_write_period and eco_report_html.
  out += ",\"identity\":[";
  for (std::size_t i = 0; i < kIdentityFields.size(); ++i) {
    if (i) out += ',';
    AppendJsonText(out, p.identity.Get(kIdentityFields[i].field));
  }
  out += "],\"separator\":";
  // A period without a separator is answered with null, not with a default, so the page can tell
  // the two cases apart.
  if (p.separator) {
    AppendJsonText(out, p.separator->Utf8());
  } else {
    out += "null";
  }
  return Answer(out + '}');
}

// The quarter's report as one HTML file: {"html":…} or {"error":…}.
EMSCRIPTEN_KEEPALIVE const char* eco_report_html(const char* texts, const char* identity_texts, const char* separator,
                                                 const char* heading_time) {
  InitialData data;
  PeriodIdentity identity;
  if (!Unpack(texts, data) || !Unpack(identity_texts, identity)) return Answer("{\"error\":\"bad input list\"}");
  const report::PeriodReportOptions options{std::nullopt, heading_time, identity};
  // The in-memory file system starts with a umask that leaves a new file
  // unreadable; the report is read back at once.
  ::umask(022);
  // WriteHtml works on a path, so the report takes a detour through a file. The name can stay
  // fixed because a successful call reads the file into memory and removes it before returning.
  const std::string path = "/tmp/ecocalc-report.html";
  try {
    report::WriteHtml(report::BuildPeriodReport(data, SeparatorOf(separator), options), path);
  } catch (const report::EReportError& e) {
    std::string out = "{\"error\":";
    AppendJsonText(out, e.what());
    return Answer(out + '}');
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::remove(path.c_str());
  std::string out = "{\"html\":";
  AppendJsonText(out, s.str());
  return Answer(out + '}');
}

}  // extern "C"
