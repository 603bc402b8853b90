// Text helpers shared by the command's modes: UTF-8 validity and JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "calc/sheets.h"

namespace eco::cli {

// Length of the well-formed UTF-8 prefix of s.
std::size_t ValidUtf8Prefix(std::string_view s) noexcept;

// What makes a text from an input file unusable as a box text: "invalid
// UTF-8" or "NUL character"; nullptr when it is fine.
const char* TextProblem(std::string_view s) noexcept;

// A name from an input file, fit for a one-line message: control characters
// written as \xHH, and no more than 100 characters of it.
std::string Printable(std::string_view s);

// Appends s escaped for a JSON string, without quotes. With a stream, the
// text so far goes out in blocks, so a huge text is not held twice.
void AppendJsonChars(std::string& out, std::string_view s, std::ostream* stream = nullptr);
// The same between quotes.
void AppendJsonString(std::string& out, std::string_view s, std::ostream* stream = nullptr);
// The shortest decimal that reads back to the same double.
void AppendShortest(std::string& out, double v);
// {"box":…,"code":…,"name":…,"text":…,"value":…}, a comma first unless `first`.
void AppendJsonResult(std::string& out, const ResultRow& row, double value, const std::string& text, bool first);
// {"type":…,"message":…} with the message as the error box shows it.
void AppendJsonError(std::string& out, const EngineError& error, std::ostream* stream = nullptr);

}  // namespace eco::cli
