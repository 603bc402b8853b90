// Process shell of ecocalc-cli, built twice. ecocalc-cli needs only the
// user's decimal separator, read exactly as the desktop program reads it
// (QtCore), so that a single run starts fast. It writes HTML and XLSX
// reports (the period's and the year's) itself (the XLSX writer is a module
// loaded on first use); for a PDF report it hands its arguments on to
// ecocalc-cli-report, the same shell
// with the PDF writer (QtGui and the fonts), which lives beside it in the
// build tree and in ECOCALC_REPORT_HELPER_DIR (relative to the binary's
// directory) when installed. Cross builds without Qt (ECOCALC_WITHOUT_QT)
// take the separator from the C library's locale and write no reports.
#ifndef ECOCALC_WITHOUT_QT
#include <QLocale>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli_app.h"
#include "cli/fd_output.h"

#ifndef ECOCALC_WITHOUT_QT
#include "app/system_separator.h"
#include "calc/sheets.h"
#include "report/period_report.h"
#include "report/report_text.h"
#include "report/report_writers.h"
#include "report/year_writers.h"
#endif

namespace {

#ifdef ECOCALC_WITHOUT_QT
// The decimal point of the C library's locale from the environment.
eco::DecimalSeparator RegionalSeparator() {
  if (::setlocale(LC_NUMERIC, "") == nullptr) return eco::DecimalSeparator('.');
  const char* point = ::nl_langinfo(RADIXCHAR);
  const auto s = eco::DecimalSeparator::FromUtf8(point == nullptr ? "" : point);
  ::setlocale(LC_NUMERIC, "C");
  return s ? *s : eco::DecimalSeparator('.');
}
#else

eco::cli::ReportOutcome WritePeriodReport(const eco::cli::ReportRequest& request) {
  eco::report::PeriodReportOptions options{std::nullopt, eco::report::NowForHeading(), request.identity, std::nullopt};
  if (request.period_path) {
    options.period_file = std::filesystem::path(*request.period_path).filename().string();
    options.period_saved = eco::report::FileTimeForHeading(*request.period_path);
  }
  eco::cli::ReportOutcome outcome;
  try {
    const eco::report::Report report = eco::report::BuildPeriodReport(request.data, request.separator, options);
#ifdef ECOCALC_WITH_REPORT
    eco::report::WriteReport(report, request.path);
#else
    eco::report::WriteReportWithoutGui(report, request.path);
#endif
    for (const eco::report::ResultSheet& sheet : report.sheets) {
      if (!sheet.stop) continue;
      std::string name = sheet.title;
      for (eco::Sheet s : eco::AllSheets())
        if (eco::SheetInfoOf(s).button_text == sheet.title) name = std::string(eco::SheetInfoOf(s).cli_name);
      std::string message = sheet.stop->message;  // without the isolates, which a terminal shows as blanks
      for (std::string_view mark : {eco::report::kIsolateOpen, eco::report::kIsolateClose})
        for (std::size_t at; (at = message.find(mark)) != std::string::npos;) message.erase(at, mark.size());
      outcome.stopped.push_back(name + ", " + sheet.stop->result + ": " + message);
    }
  } catch (const eco::report::EReportError& e) {
    outcome.problem = e.english();
  }
  return outcome;
}

std::optional<std::string> WriteYear(const eco::YearSummary& summary, const std::string& path) {
  try {
    const eco::report::YearReport report = eco::report::BuildYearReport(summary, {eco::report::NowForHeading()});
#ifdef ECOCALC_WITH_REPORT
    eco::report::WriteYearReport(report, path);
#else
    eco::report::WriteYearReportWithoutGui(report, path);
#endif
  } catch (const eco::report::EReportError& e) {
    return e.english();
  }
  return std::nullopt;
}

#endif

#if !defined(ECOCALC_WITH_REPORT) && !defined(ECOCALC_WITHOUT_QT)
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
  eco::cli::FdOutput standard_output(STDOUT_FILENO);
  std::ostream output(&standard_output);
#ifdef ECOCALC_WITHOUT_QT
  (void)argv;
  const int status = eco::cli::Run(args, RegionalSeparator(), std::cin, output, std::cerr);
#else
  const std::optional<std::string> out = eco::cli::ReportOutput(args);
  const std::optional<eco::report::ReportFormat> format = out ? eco::report::ReportFormatOf(*out) : std::nullopt;
#ifndef ECOCALC_WITH_REPORT
  if (format == eco::report::ReportFormat::kPdf) return HandOnToReportWriter(argv);
#endif
  std::jthread preload;
  if (format == eco::report::ReportFormat::kXlsx) {
    // The workbook writer allocates and frees a compressor's state for each
    // part; giving that memory back to the system each time only costs a
    // process that ends soon.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Its module and their libraries load while the period is read and
    // computed; without a thread, when first used.
    try {
      preload = std::jthread(eco::report::PreloadXlsxModule);
    } catch (const std::system_error&) {
    }
  }
  const int status = eco::cli::Run(args, eco::SeparatorOf(QLocale::system()), std::cin, output, std::cerr,
                                   WritePeriodReport, WriteYear);
#endif
  return status;
}
