// What the quarter's and the year's XLSX writers share.
#pragma once

#include <xlsxwriter.h>

#include <string>
#include <string_view>

namespace eco::report {

// A cell text: valid UTF-8, control characters and the non-characters
// U+FFFE/U+FFFF (not allowed in XML) as _xHHHH_ escapes, "_x0041_" kept as
// typed (its underscore escaped), cut with a mark when the text, or its
// escaped form that the library measures, is over a cell's 32 767 UTF-16
// units: "a\x01b" -> "a_x0001_b".
std::string CellText(std::string_view text);

// The formats both workbooks start with, made in this order (the order of
// a workbook's styles): bold, a 13-point bold title, a bold grey-filled
// bordered heading, a bordered cell aligned to the top.
struct BaseFormats {
  lxw_format *bold, *title, *head, *cell;
};
BaseFormats AddBaseFormats(lxw_workbook* book);
// A bordered cell aligned to the top that shows ten decimals.
lxw_format* AddMassFormat(lxw_workbook* book);

// Closes the workbook, which writes it out to its file; a failure is an
// EReportError naming `target`, with the system's reason where there is one
// (a full disk says more than the library's "Zip generic error").
void CloseWorkbook(lxw_workbook* book, const std::string& target);

}  // namespace eco::report
