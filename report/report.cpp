#include <algorithm>
#include <string>

#include "report/report_writers.h"

namespace eco::report {

ReportFormat FormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (ext == ".pdf") return ReportFormat::Pdf;
  if (ext == ".xlsx") return ReportFormat::Xlsx;
  if (ext == ".html") return ReportFormat::Html;
  throw EReportError("Неизвестный формат файла отчета «" + path + "»: нужно расширение .pdf, .xlsx или .html",
                     "Unknown report format of \"" + path + "\": the name must end in .pdf, .xlsx or .html");
}

void WriteReport(const Report& report, const std::string& path) {
  switch (FormatOf(path)) {
    case ReportFormat::Pdf: WritePdf(report, path); break;
    case ReportFormat::Xlsx: WriteXlsx(report, path); break;
    case ReportFormat::Html: WriteHtml(report, path); break;
  }
}

}  // namespace eco::report
