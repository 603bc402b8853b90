// Batch mode: one press of a sheet's "Расчет" per row of a CSV file.
#pragma once

#include <iosfwd>
#include <cstddef>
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
  // Threads computing rows; 1 computes them on the calling thread. The
  // output is the same byte for byte whatever the number.
  unsigned jobs = 1;
  // Result columns headed "CODE NAME" ("1 Аммоний-ион (NH+)") instead of
  // "BOX CODE" ("Edit7 1").
  bool names = false;
};

// The cores this process may run on (its affinity mask), at least 1.
unsigned AvailableCores() noexcept;

// The longest row (a record, its quoted line breaks included) a batch
// reads; longer is refused at once, so an endless line ends in a moment
// with at most this much more memory per reader.
inline constexpr std::size_t kLongestBatchRecord = std::size_t{1} << 20;

// A file that is not well-formed CSV, or names an unknown column.
struct BatchInputError {
  std::size_t line;
  std::string message;
};

// Reads the CSV rows from `in` and writes one output row per input row as it
// goes, in input order. Throws BatchInputError at the first malformed line;
// the rows before it have been written, none after it. Memory holds a fixed
// number of blocks of rows (4 * jobs + 2 of them, a few hundred rows each),
// not the file.
void RunBatch(const BatchOptions& options, std::istream& in, std::ostream& out);

}  // namespace eco::cli
