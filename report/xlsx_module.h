// The entry points of the XLSX module (ecocalc-xlsx.so), which keeps
// libxlsxwriter, minizip and libcrypto out of every process that writes no
// workbook. Loader and module are built from the same sources by the same
// compiler, so they share the C++ types of the report model.
#pragma once

#include <string>

#include "report/report_model.h"
#include "report/year_report.h"

// Writes the workbook as WriteXlsx does. Returns true when written; on an
// EReportError, false with its two messages in russian and english.
extern "C" bool ecocalc_write_xlsx(const eco::report::Report* report, const std::string* path, std::string* russian,
                                   std::string* english);
inline constexpr const char* kEcocalcXlsxModule = "ecocalc-xlsx.so";
inline constexpr const char* kEcocalcXlsxEntry = "ecocalc_write_xlsx";
// The same for the year's report, as WriteYearXlsx does.
extern "C" bool ecocalc_write_year_xlsx(const eco::report::YearReport* report, const std::string* path,
                                        std::string* russian, std::string* english);
inline constexpr const char* kEcocalcYearXlsxEntry = "ecocalc_write_year_xlsx";
