// Checks and printable forms for the texts of input files: period files
// and the command line's inputs.
#pragma once

#include <string>
#include <string_view>

#include "app/utf8.h"

namespace eco {

// What makes a text from an input file unusable as a box text: "invalid
// UTF-8" or "NUL character"; nullptr when it is fine.
const char* TextProblem(std::string_view s) noexcept;

// A byte that is a control character on its own (C0 and DEL), escaped
// wherever a text is shown byte by byte; a C1 character takes two bytes of
// UTF-8 and passes.
constexpr bool IsControlByte(unsigned char c) noexcept { return c < 0x80 && IsControl(char32_t{c}); }
// Appends `prefix` and the two lower-case hexadecimal digits of c.
void AppendHexEscape(std::string& out, std::string_view prefix, unsigned char c);

// A name from an input file, fit for a one-line message: control characters
// written as \xHH, and no more than 100 characters of it.
std::string Printable(std::string_view s);

}  // namespace eco
