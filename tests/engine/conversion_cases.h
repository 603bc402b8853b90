// Reads tests/data/conversions.tsv, the known answers of the conversions
// shared with the differential test and the Python reference model; the
// file's header describes the format. Depends on the standard library only.
#pragma once

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/scoped_locale.h"

namespace eco {

struct ConversionCase {
  std::string conversion;  // "ParseInteger", "ParseReal", "FormatResult", "FormatReal", "FormatInteger"
  std::string name;
  std::string separator;  // UTF-8; empty for the integer conversions
  std::string text;  // Parse*: the box text; Format*: the text expected
  long double value = 0;  // ParseReal: expected; FormatResult (a double), FormatReal: the input
  std::int64_t integer = 0;  // ParseInteger: expected; FormatInteger: the input
  std::string message;  // Parse*: the refusal expected, empty when the text is accepted
  int line = 0;

  bool Refused() const { return !message.empty(); }
  // "ParseReal_Fraction": a test name.
  std::string TestName() const { return conversion + "_" + name; }
};

inline void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.TestName() << " (line " << c.line << ")"; }

namespace conversion_cases_detail {

[[noreturn]] inline void Fail(int line, const std::string& what) {
  throw std::runtime_error("conversions.tsv, line " + std::to_string(line) + ": " + what);
}

inline bool IsQuoted(const std::string& field) {
  return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

inline std::string Unquote(const std::string& field, int line) {
  if (!IsQuoted(field)) Fail(line, "expected a quoted text: " + field);
  std::string out;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    const char c = field[i];
    if (c == '"') Fail(line, "unescaped quote inside " + field);
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= field.size() - 1) Fail(line, "escape at the end of " + field);
    switch (field[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (i + 2 >= field.size() - 1) Fail(line, "\\x needs two hex digits in " + field);
        const std::string hex = field.substr(i + 1, 2);
        char* end = nullptr;
        const long byte = std::strtol(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 2) Fail(line, "\\x needs two hex digits in " + field);
        out += static_cast<char>(byte);
        i += 2;
        break;
      }
      default: Fail(line, std::string("unknown escape \\") + field[i]);
    }
  }
  return out;
}

// A number field, as the nearest extended or (is_double, or a trailing
// "d") the nearest double.
inline long double Number(std::string field, bool is_double, int line) {
  if (!field.empty() && field.back() == 'd' && field.rfind("0x", 0) == std::string::npos &&
      field.rfind("-0x", 0) == std::string::npos) {
    field.pop_back();
    is_double = true;
  }
  const ScopedLocale c_numbers(LC_NUMERIC, "C");  // strtold reads a full stop only there
  char* end = nullptr;
  // Subnormal values are cases too: only a value beyond the range is wrong here.
  const long double v = is_double ? std::strtod(field.c_str(), &end) : std::strtold(field.c_str(), &end);
  if (field.empty() || *end != '\0' || std::isinf(v)) Fail(line, "not a number: " + field);
  return v;
}

inline std::int64_t Integer(const std::string& field, int line) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(field.c_str(), &end, 10);
  if (field.empty() || *end != '\0' || errno == ERANGE) Fail(line, "not a whole number: " + field);
  return v;
}

inline std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = s.find('\t', start);
    fields.push_back(s.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

inline ConversionCase Parse(const std::string& text_line, int line) {
  const std::vector<std::string> f = Split(text_line);
  if (f.size() != 5) Fail(line, "expected 5 tab-separated fields, found " + std::to_string(f.size()));
  ConversionCase c;
  c.conversion = f[0];
  c.name = f[1];
  c.line = line;
  for (char ch : c.name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) Fail(line, "a name is letters and digits: " + c.name);
  }
  const bool integral = c.conversion == "ParseInteger" || c.conversion == "FormatInteger";
  if (integral != (f[2] == "-")) Fail(line, "separator \"-\" goes with the integer conversions only");
  if (!integral) c.separator = f[2];
  if (c.conversion == "ParseInteger" || c.conversion == "ParseReal") {
    c.text = Unquote(f[3], line);
    if (IsQuoted(f[4])) {
      c.message = Unquote(f[4], line);
      if (c.message.empty()) Fail(line, "an empty refusal message");
    } else if (integral) {
      c.integer = Integer(f[4], line);
    } else {
      c.value = Number(f[4], false, line);
    }
  } else if (c.conversion == "FormatResult" || c.conversion == "FormatReal") {
    c.value = Number(f[3], c.conversion == "FormatResult", line);
    c.text = Unquote(f[4], line);
  } else if (c.conversion == "FormatInteger") {
    c.integer = Integer(f[3], line);
    c.text = Unquote(f[4], line);
  } else {
    Fail(line, "unknown conversion " + c.conversion);
  }
  return c;
}

}  // namespace conversion_cases_detail

// Every case of the file named by ECOCALC_CONVERSION_CASES (a compile
// definition), in file order; `conversion` keeps only that conversion's.
// A malformed file throws std::runtime_error naming the line.
inline std::vector<ConversionCase> LoadConversionCases(const std::string& conversion = "") {
  namespace d = conversion_cases_detail;
  std::ifstream in(ECOCALC_CONVERSION_CASES, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open ") + ECOCALC_CONVERSION_CASES);
  std::vector<ConversionCase> cases;
  std::set<std::pair<std::string, std::string>> names;
  std::string text_line;
  for (int line = 1; std::getline(in, text_line); ++line) {
    if (text_line.empty() || text_line[0] == '#') continue;
    ConversionCase c = d::Parse(text_line, line);
    if (!names.emplace(c.conversion, c.name).second) d::Fail(line, "name used twice: " + c.TestName());
    if (conversion.empty() || c.conversion == conversion) cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace eco
