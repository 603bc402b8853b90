// Writers of the year's report (report/year_report.h) as HTML, XLSX or PDF,
// under the quarter report's file rules (report/report_writers.h): built
// beside the target and renamed over it only when complete; EReportError
// naming the file when it cannot be written.
//
// The charts: in HTML an inline SVG (no script, no external file), in XLSX
// a native bar chart whose data block refers to the table's cells, so it
// follows the user's edits, in PDF drawn by Qt on the sheet's page. As for
// the period's report, the XLSX writer lives in the module ecocalc-xlsx.so
// (WriteYearXlsx loads it) and the PDF writer needs QtGui.
#pragma once

#include <string>

#include "report/report_writers.h"
#include "report/year_report.h"

namespace eco::report {

void WriteYearHtml(const YearReport& report, const std::string& path);
void WriteYearXlsx(const YearReport& report, const std::string& path);
// Needs a QGuiApplication; makes one when there is none (EnsureGuiApplication).
void WriteYearPdf(const YearReport& report, const std::string& path);

// The writer by the extension of path, as WriteReport chooses.
void WriteYearReport(const YearReport& report, const std::string& path);
// The same for HTML and XLSX only, without QtGui (in ecocalc_report_core);
// a PDF path is refused like an unknown one.
void WriteYearReportWithoutGui(const YearReport& report, const std::string& path);

}  // namespace eco::report
