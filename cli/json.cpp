#include "cli/json.h"

#include <charconv>
#include <ostream>

#include "app/error_text.h"
#include "cli/text.h"

namespace eco::cli {
namespace {

// How much escaped text gathers before it goes out to a stream.
constexpr std::size_t kStreamBlock = std::size_t{1} << 16;

// The longest text std::to_chars gives for a double: a sign, 17 digits, the
// point, "e", the exponent's sign and 3 digits ("-2.2250738585072014e-308").
constexpr std::size_t kLongestShortestDouble = 1 + 17 + 1 + 1 + 1 + 3;

// s escaped for a JSON string, without quotes.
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
        if (IsControlByte(c)) {
          AppendHexEscape(out, "\\u00", c);
        } else {
          out += ch;
        }
    }
    if (stream != nullptr && out.size() >= kStreamBlock) {
      *stream << out;
      out.clear();
    }
  }
}

// The shortest decimal that reads back to the same double.
void AppendShortest(std::string& out, double v) {
  char buf[32];
  static_assert(sizeof buf >= kLongestShortestDouble);
#if defined(__GLIBCXX__)
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
#else  // no floating-point std::to_chars: the shortest exponent form
  const auto r = ToCharsShortest(buf, buf + sizeof buf, v);
#endif
  out.append(buf, r.ptr);
}

// s as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view s, std::ostream* stream = nullptr) {
  out += '"';
  AppendJsonChars(out, s, stream);
  out += '"';
}

// "KIND":NAME,"separator":SEP, which every object starts with (after a
// batch row's id).
void AppendJsonStart(std::string& out, std::string_view kind, std::string_view name, DecimalSeparator separator) {
  out += '"';
  out += kind;
  out += "\":";
  AppendJsonString(out, name);
  out += ",\"separator\":";
  AppendJsonString(out, separator.Utf8());
}

// Ends an object: ,"error":null, or ,"error":{"type":…,"message":…}; then
// } and a line end.
void AppendJsonEnd(std::string& out, const EngineError* error, std::ostream* stream) {
  out += ",\"error\":";
  if (error == nullptr) {
    out += "null";
  } else {
    out += "{\"type\":";
    AppendJsonString(out, error->TypeName());
    out += ",\"message\":\"";
    AppendJsonChars(out, error->Message(), stream);
    if (NeedsFullStop(error->Message())) out += '.';
    out += "\"}";
  }
  out += "}\n";
}

}  // namespace

void AppendJsonResult(std::string& out, const ResultRow& row, double value, const std::string& text, bool first,
                      const Explanation* explanation, std::ostream* stream) {
  if (!first) out += ',';
  out += "{\"box\":\"";
  out += BoxName(row.box);
  out += "\",\"code\":";
  AppendJsonString(out, row.code);
  out += ",\"name\":";
  AppendJsonString(out, row.JoinedName());
  out += ",\"text\":";
  AppendJsonString(out, text);
  out += ",\"value\":";
  AppendShortest(out, value);
  if (explanation != nullptr) {
    out += ",\"formula\":";
    AppendJsonString(out, explanation->formula);
    out += ",\"substituted\":";
    AppendJsonString(out, explanation->substituted, stream);
  }
  out += '}';
}

void AppendRunJson(std::string& out, std::optional<std::string_view> id, Sheet sheet, DecimalSeparator separator,
                   std::string_view results, const EngineError* error, std::ostream* stream,
                   const ExplainedStop* stop) {
  out += '{';
  if (id) {
    out += "\"id\":";
    AppendJsonString(out, *id);
    out += ',';
  }
  AppendJsonStart(out, "sheet", SheetInfoOf(sheet).cli_name, separator);
  out += ",\"results\":[";
  out += results;
  out += ']';
  if (stop != nullptr) {
    out += ",\"stopped_at\":{\"box\":\"";
    out += BoxName(stop->row->box);
    out += "\",\"field\":";
    if (stop->field) {
      AppendJsonString(out, FieldInfoOf(*stop->field).name);
    } else {
      out += "null";
    }
    out += '}';
  }
  AppendJsonEnd(out, error, stream);
}

void AppendTotalJson(std::string& out, TotalGroup group, std::span<const Field> shown, const InitialData& data,
                     DecimalSeparator separator, const EngineError* error, std::ostream* stream) {
  out += '{';
  AppendJsonStart(out, "group", TotalGroupInfoOf(group).name, separator);
  out += ",\"fields\":{";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i != 0) out += ',';
    AppendJsonString(out, FieldInfoOf(shown[i]).box);
    out += ':';
    AppendJsonString(out, data.Get(shown[i]), stream);
  }
  out += '}';
  AppendJsonEnd(out, error, stream);
}

}  // namespace eco::cli

namespace eco::cli {

void AppendJsonText(std::string& out, std::string_view s) { AppendJsonString(out, s); }

}  // namespace eco::cli
