// Batch mode: one press of a sheet's "Расчет" per row of a CSV file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "app/conversions.h"
#include "calc/sheets.h"

namespace eco::cli {

struct BatchOptions {
  Sheet sheet;
  DecimalSeparator separator;
  std::optional<char> delimiter;  // detected from the header when absent
  bool json = false;
};

// A file that is not well-formed CSV, or names an unknown column.
struct BatchInputError {
  std::size_t line;
  std::string message;
};

// Reads the CSV rows from `in` and writes one output row per input row as it
// goes. Throws BatchInputError at the first malformed line; the rows before
// it have been written.
void RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out);

}  // namespace eco::cli
