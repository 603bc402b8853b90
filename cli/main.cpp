// Process shell of ecocalc-cli: the user's decimal separator, read exactly as
// the desktop program reads it (QtCore), and the report writers (QtGui, only
// loaded into use by 'report').
#include <QLocale>

#include <iostream>
#include <string>
#include <vector>

#include "app/system_separator.h"
#include "cli/cli_app.h"
#include "report/period_report.h"
#include "report/report_writers.h"

namespace {

std::optional<std::string> WritePeriodReport(const eco::InitialData& data, eco::DecimalSeparator separator,
                                             const std::optional<std::string>& period_file, const std::string& path) {
  const eco::report::PeriodReportOptions options{period_file, eco::report::NowForHeading()};
  try {
    eco::report::WriteReport(eco::report::BuildPeriodReport(data, separator, options), path);
  } catch (const eco::report::EReportError& e) {
    return e.english();
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status =
      eco::cli::Run(args, eco::SeparatorOf(QLocale::system()), std::cin, std::cout, std::cerr, WritePeriodReport);
  std::cout.flush();
  return status;
}
