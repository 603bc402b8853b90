// ecocalc-cli without its process shell: arguments and streams in, exit
// status out, so the tests can run it in-process.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "cli/year_command.h"
#include "input/initial_data.h"

namespace eco::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // a refused text or an overflow
inline constexpr int kExitUsage = 2;  // bad arguments or bad input file

// Writes the period's report of `data` to `path` (the format from its
// extension); `period_file` is the input file's name, when there is one.
// Returns the message when the report cannot be written. The report writers
// need QtGui, so the process shell supplies this and the rest stays Qt-free.
using ReportWriter = std::optional<std::string> (*)(const InitialData& data, DecimalSeparator separator,
                                                    const std::optional<std::string>& period_file,
                                                    const std::string& path);

// Whether `args` ask for the command 'report' (or 'year' with -o) (checked without reading any
// file), so that a shell without the report writers can hand it on.
bool WantsReport(std::span<const std::string_view> args);

// `args` excludes the program name. `regional` is the separator the user's
// regional settings give; --separator overrides it. Without `write_report`,
// the command 'report' is refused as bad usage.
int Run(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
        std::ostream& out, std::ostream& err, ReportWriter write_report = nullptr, YearWriter write_year = nullptr);

}  // namespace eco::cli
