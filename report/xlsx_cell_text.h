// Texts as a workbook's cells hold them, for both XLSX writers.
#pragma once

#include <string>
#include <string_view>

namespace eco::report {

// A cell text: valid UTF-8, control characters and the non-characters
// U+FFFE/U+FFFF (not allowed in XML) as _xHHHH_ escapes, "_x0041_" kept as
// typed (its underscore escaped), cut with a mark when the text, or its
// escaped form that the library measures, is over a cell's 32 767 UTF-16
// units: "a\x01b" -> "a_x0001_b".
std::string CellText(std::string_view text);

}  // namespace eco::report
