// Process shell of ecocalc-cli, built twice. ecocalc-cli needs only the
// user's decimal separator, read exactly as the desktop program reads it
// (QtCore), so that a single run starts fast; for 'report' it hands its
// arguments on to ecocalc-cli-report, the same shell with the report writers
// (QtGui, libxlsxwriter), which lives beside it in the build tree and in
// ECOCALC_REPORT_HELPER_DIR (relative to the binary's directory) when
// installed.
#ifndef ECOCALC_WITHOUT_QT
#include <QLocale>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifndef ECOCALC_WITHOUT_QT
#include "app/system_separator.h"
#endif
#include "cli/cli_app.h"

#ifdef ECOCALC_WITH_REPORT
#include "report/period_report.h"
#include "report/report_writers.h"
#endif

namespace {

#ifdef ECOCALC_WITH_REPORT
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
constexpr eco::cli::ReportWriter kReportWriter = WritePeriodReport;
#elif defined(ECOCALC_WITHOUT_QT)
constexpr eco::cli::ReportWriter kReportWriter = nullptr;

// The decimal point of the C library's locale from the environment.
eco::DecimalSeparator RegionalSeparator() {
  if (::setlocale(LC_NUMERIC, "") == nullptr) return eco::DecimalSeparator('.');
  const char* point = ::nl_langinfo(RADIXCHAR);
  const auto s = eco::DecimalSeparator::FromUtf8(point == nullptr ? "" : point);
  ::setlocale(LC_NUMERIC, "C");
  return s ? *s : eco::DecimalSeparator('.');
}
int HandOnToReportWriter(char**) {
  std::cerr << "ecocalc-cli: this build writes no reports\n";
  return eco::cli::kExitUsage;
}
#else
constexpr eco::cli::ReportWriter kReportWriter = nullptr;

// Replaces this process by the report writer; returns only on failure.
int HandOnToReportWriter(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::filesystem::path> tried;
  for (const char* dir : {".", ECOCALC_REPORT_HELPER_DIR}) {
    const std::filesystem::path helper = (self.parent_path() / dir / "ecocalc-cli-report").lexically_normal();
    tried.push_back(helper);
    argv[0] = const_cast<char*>(helper.c_str());
    ::execv(helper.c_str(), argv);
  }
  std::cerr << "ecocalc-cli: cannot start the report writer " << tried.back() << ": " << std::strerror(errno) << '\n';
  return eco::cli::kExitUsage;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string_view> args(argv + 1, argv + argc);
#ifndef ECOCALC_WITH_REPORT
  if (eco::cli::WantsReport(args)) return HandOnToReportWriter(argv);
#endif
#ifdef ECOCALC_WITHOUT_QT
  const eco::DecimalSeparator regional = RegionalSeparator();
#else
  const eco::DecimalSeparator regional = eco::SeparatorOf(QLocale::system());
#endif
  const int status = eco::cli::Run(args, regional, std::cin, std::cout, std::cerr, kReportWriter);
  std::cout.flush();
  return status;
}
