// Results that explain themselves: for every result of a sheet, its formula
// in symbols and the same formula with the box texts and coefficient values
// substituted, produced by the very code that computes the result.
//
// Example (terrain sheet, WorkedDays "250", Headcount "12", separator ','):
//   row 7 "1" Аммоний-ион (NH+)
//   text        "0,0079200000"
//   formula     "WorkedDays × Headcount × kHeadcount_Ammonium"
//   substituted "250 × 12 × 0,00000264"
//
// Bounds: formulas and substituted texts hold every input text whole, so
// their length grows with what the user typed; nothing else is bounded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/conversions.h"
#include "calc/sheets.h"
#include "input/initial_data.h"

namespace eco {

struct ExplainedResult {
  const ResultRow* row = nullptr;  // into SheetInfoOf(sheet).rows
  bool computed = false;  // false: the sheet stopped at or before it
  double value = 0;  // the result's double, when computed
  std::string text;  // FormatResult(value), when computed
  // Symbols (field and coefficient names) and the same with the box texts
  // and coefficient values, for each computed result and for the one that
  // overflowed.
  std::string formula;
  std::string substituted;
};

// Where and why a sheet stopped: the result being computed, the input whose
// text was refused (empty for an overflow) or the step that overflowed.
struct ExplainedStop {
  const ResultRow* row = nullptr;
  std::optional<Field> field;  // the refused input, if a text was refused
  std::string type;  // "EConvertError" or "EOverflow"
  std::string message;  // EngineError::Message()
};

struct ExplainedSheet {
  Sheet sheet = Sheet::Air;
  std::vector<ExplainedResult> results;  // one per row of write_order, in that order
  std::optional<ExplainedStop> stop;
};

// "Расчет" with every result explained. Never throws an EngineError: a stop
// is recorded, the results after it are marked as not computed. The texts
// and doubles are bit-identical to RunSheet's.
ExplainedSheet ExplainSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator);

}  // namespace eco
