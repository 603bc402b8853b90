/*
 * Lets the program reach the workbook writers through dlsym: each entry runs one writer and turns
 * its EReportError into false plus two messages, from which the loader throws the error anew.
 */
#include "report/xlsx_module.h"

#include "report/report_writers.h"
#include "report/year_writers.h"

// dlsym finds this by its unmangled, exported name, which must stay equal to kEcocalcXlsxEntry.
extern "C" __attribute__((visibility("default"))) bool ecocalc_write_xlsx(const eco::report::Report* report,
                                                                          const std::string* path, std::string* russian,
                                                                          std::string* english) {
  try {
    // The module's own writer, not the loader's function of the same name, which calls this entry.
    eco::report::WriteXlsx(*report, *path);
  } catch (const eco::report::EReportError& e) {
    *russian = e.what();
    *english = e.english();
    return false;
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) bool ecocalc_write_year_xlsx(const eco::report::YearReport* report,
                                                                               const std::string* path,
                                                                               std::string* russian,
                                                                               std::string* english) {
  try {
    eco::report::WriteYearXlsx(*report, *path);
  } catch (const eco::report::EReportError& e) {
    *russian = e.what();
    *english = e.english();
    return false;
  }
  // russian and english stay untouched on success.
  return true;
}
