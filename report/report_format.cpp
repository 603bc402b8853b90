/*
 * Chooses the report format by the path's extension, and writes XLSX and HTML or throws.
 */
#include <algorithm>
#include <string>

#include "report/report_writers.h"

namespace eco::report {

void ThrowUnknownFormat(const std::string& path) {
  throw EReportError("Неизвестный формат файла отчета «" + path + "»: нужно расширение .pdf, .xlsx или .html",
                     "Unknown report format of \"" + path + "\": the name must end in .pdf, .xlsx or .html");
}

std::optional<ReportFormat> ReportFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "a.d/report" has no extension.
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
  // Lowers ASCII letters only, whatever the locale, so ".PDF" matches.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (ext == ".pdf") return ReportFormat::kPdf;
  if (ext == ".xlsx") return ReportFormat::kXlsx;
  if (ext == ".html") return ReportFormat::kHtml;
  return std::nullopt;
}

// A .pdf path ends in the exception too, as there is no branch for it; WriteReport takes such
// paths out beforehand.
void WriteReportWithoutGui(const Report& report, const std::string& path) {
  const std::optional<ReportFormat> format = ReportFormatOf(path);
  if (format == ReportFormat::kXlsx)
    WriteXlsx(report, path);
  else if (format == ReportFormat::kHtml)
    WriteHtml(report, path);
  else
    ThrowUnknownFormat(path);
}

}  // namespace eco::report
