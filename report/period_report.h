// The period's report filled from the input record: every visible input box
// with its caption and unit, then the four result sheets, each result
// explained by the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "input/period_identity.h"
#include "report/report_model.h"

namespace eco::report {

struct PeriodReportOptions {
  std::optional<std::string> period_file;  // the file's name, shown in the heading
  std::string written_at;  // "22.12.2026 06:40"
  PeriodIdentity identity = {};  // whose and which quarter
  std::optional<std::string> period_saved = std::nullopt;  // when the file was written, as shown
};

// The inputs as they stand, except the three totals, which are recomputed
// from their members as the input sheet does when the focus leaves one
// (a stale total in the file is never printed). The calculations see the
// record exactly as given.
Report BuildPeriodReport(const InitialData& data, DecimalSeparator separator, const PeriodReportOptions& options);

// Now, as the heading shows it: "22.12.2026 06:40".
std::string NowForHeading();
// A file's modification time in the same form; none when it cannot be read.
std::optional<std::string> FileTimeForHeading(const std::string& path);

// An input's caption that names it alone: where several boxes share one
// ("пробег"), the caption of their row comes first: "легковые: пробег".
std::string UnambiguousCaption(Field field);
// The short Russian name of an input in a formula: "легковые, шт."… see the
// table; the field's identifier where it has none.
std::string_view ShortCaption(Field field);

// The engine's formula over identifiers rewritten for the reader, and its
// substitution with each typed text isolated. Both empty when the formula
// does not parse (never for the engine's own formulas).
//   formula      "WorkedDays × Headcount × kHeadcount_Ammonium"
//   substituted  "250 × 12 × 0,00000264"
//   → ru         "дни работы × численность × 0,00000264"
//   → isolated   "⁨250⁩ × ⁨12⁩ × 0,00000264"
struct ReaderFormula {
  std::string ru;
  std::string isolated;
};
ReaderFormula ForReader(std::string_view formula, std::string_view substituted, const InitialData& data);

}  // namespace eco::report
