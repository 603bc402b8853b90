/*
 * Sends .pdf paths to WritePdf and all others to WriteReportWithoutGui, which rejects unknown
 * extensions.
 */
#include <string>

#include "report/report_writers.h"

namespace eco::report {

void WriteReport(const Report& report, const std::string& path) {
  if (ReportFormatOf(path) == ReportFormat::kPdf)
    WritePdf(report, path);
  else
    WriteReportWithoutGui(report, path);
}

}  // namespace eco::report
