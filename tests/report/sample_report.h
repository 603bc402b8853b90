// Reports for the writer tests and the timing run.
#pragma once

#include <string>
#include <vector>

#include "report/report_model.h"

namespace eco::report::sample {

// A full period: 62 inputs in four groups, four sheets with 46 results,
// each with a formula and its substitution; plain texts only.
Report FullReport();

// FullReport with hostile texts put into every kind of field: markup,
// formula-like texts, control characters, right-to-left text, a text over
// the spreadsheet cell limit and one of 1 MiB; two results not computed and
// a stop.
Report HostileReport();

// The 1 MiB input text of HostileReport.
const std::string& HugeText();

}  // namespace eco::report::sample
