// Checks and printable forms for the texts of input files: period files
// and the command line's inputs.
#pragma once

#include <string>
#include <string_view>

namespace eco {

// What makes a text from an input file unusable as a box text: "invalid
// UTF-8" or "NUL character"; nullptr when it is fine.
const char* TextProblem(std::string_view s) noexcept;

// Characters below U+0020 and DEL: escaped wherever a text is shown.
constexpr bool IsControl(unsigned char c) noexcept { return c < 0x20 || c == 0x7F; }
// Appends `prefix` and the two lower-case hexadecimal digits of c.
void AppendHexEscape(std::string& out, std::string_view prefix, unsigned char c);

// A name from an input file, fit for a one-line message: control characters
// written as \xHH, and no more than 100 characters of it.
std::string Printable(std::string_view s);

}  // namespace eco
