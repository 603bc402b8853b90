#include <algorithm>
#include <string>

#include "report/report_writers.h"

namespace eco::report {

void WriteReport(const Report& report, const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (ext == ".pdf")
    WritePdf(report, path);
  else if (ext == ".xlsx")
    WriteXlsx(report, path);
  else if (ext == ".html")
    WriteHtml(report, path);
  else
    throw EReportError("Неизвестный формат файла отчета «" + path + "»: нужно расширение .pdf, .xlsx или .html",
                       "Unknown report format of \"" + path + "\": the name must end in .pdf, .xlsx or .html");
}

}  // namespace eco::report
