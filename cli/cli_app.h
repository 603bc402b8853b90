// ecocalc-cli without its process shell: arguments and streams in, exit
// status out, so the tests can run it in-process.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/conversions.h"
#include "cli/year_command.h"
#include "input/initial_data.h"
#include "input/period_identity.h"

namespace eco::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // a refused text or an overflow
inline constexpr int kExitUsage = 2;  // bad arguments or bad input file

// What the report is written from: the period and where it came from.
struct ReportRequest {
  const InitialData& data;
  DecimalSeparator separator;
  const PeriodIdentity& identity;
  std::optional<std::string> period_path;  // the input file, when there is one
  std::string path;  // the report to write (the format from its extension)
};
struct ReportOutcome {
  std::optional<std::string> problem;  // the message when the report cannot be written
  std::vector<std::string> stopped;  // the result sheets whose calculation stopped
};
// The report writers need libxlsxwriter and QtGui, so the process shell
// supplies this and the rest stays free of both.
using ReportWriter = ReportOutcome (*)(const ReportRequest& request);

// Whether `args` ask for the command 'report' (checked without reading any
// file), so that a shell without the report writers can hand it on.
bool WantsReport(std::span<const std::string_view> args);
// The file that the command 'report' or 'year' in `args` is to write (its -o OUT);
// none for any other command and for arguments that Run refuses.
std::optional<std::string> ReportOutput(std::span<const std::string_view> args);

// `args` excludes the program name. `regional` is the separator the user's
// regional settings give; --separator overrides it. Without `write_report`,
// the command 'report' is refused as bad usage.
int Run(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
        std::ostream& out, std::ostream& err, ReportWriter write_report = nullptr, YearWriter write_year = nullptr);

}  // namespace eco::cli
