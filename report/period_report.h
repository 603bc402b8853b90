// The period's report filled from the input record: every visible input box
// with its caption and unit, then the four result sheets, each result
// explained by the engine.
#pragma once

#include <optional>
#include <string>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "report/report_model.h"

namespace eco::report {

struct PeriodReportOptions {
  std::optional<std::string> period_file;  // the file's name, shown in the heading
  std::string written_at;  // "22.12.2026 06:40"
};

Report BuildPeriodReport(const InitialData& data, DecimalSeparator separator, const PeriodReportOptions& options);

// Now, as the heading shows it: "22.12.2026 06:40".
std::string NowForHeading();

}  // namespace eco::report
