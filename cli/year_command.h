// 'ecocalc-cli year FILE... [--compare FILE...] [-o OUT] [--json]
// [--separator C]': the year from two to four quarter files of one
// enterprise and year, optionally against the same quarters of the year
// before; printed per result, or written as a report.
//
// Printed (tab-separated), a header line, then one line per result of the
// air, terrain, storm and waste sheets:
//   sheet  box     code  name              q1            q2            year
//   air    Edit1   301   Азота диоксид …   0,0010000000  0,0020000000  0,0030000000
// With --compare: last_year, change, percent, mark follow. A mass that was
// not computed prints as "не рассчитано".
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "calc/year.h"

namespace eco::cli {

// Writes the year's report to `path` (the format from its extension);
// the message when it cannot. Supplied by the shell that has the writers.
using YearWriter = std::optional<std::string> (*)(const YearSummary& summary, const std::string& path);

// Whether the first argument that is no option is "year".
bool IsYearCommand(std::span<const std::string_view> args);
// Its -o OUT; none without one and for arguments RunYear refuses.
std::optional<std::string> YearReportOutput(std::span<const std::string_view> args);

// Exit status: 0; 1 when a quarter's sheet stopped (all is still printed
// or written, the stops go to standard error); 2 for bad usage, a file that
// cannot be read or quarters that are not one year.
int RunYear(std::span<const std::string_view> args, DecimalSeparator regional, std::ostream& out, std::ostream& err,
            YearWriter write = nullptr);

}  // namespace eco::cli
