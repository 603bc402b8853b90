// Period files: the input record of one enterprise and reporting period on
// disk, in the format ecocalc-cli reads.
//
// UTF-8 text, one line per field, NAME=TEXT, in the input sheet's focus
// order; TEXT is everything after the first '=' up to the end of the line,
// exactly as the box holds it (blanks included). Empty lines and lines that
// start with '#' are comments. A line ending in CR LF loses the CR. Fields a
// file does not name keep their initial texts.
//
// One comment is read, not skipped: the separator line, naming the decimal
// separator the texts were typed with, so that "12,5" saved under a comma
// reads as 12.5 on a machine whose own separator is the full stop:
//   # Десятичный разделитель: ,
// After the colon come one blank and exactly one character. A reader that
// does not know it takes it for a plain comment.
//
// What WritePeriod gives for the defaults under a comma (shortened):
//   # Период ecocalc: исходные данные одного отчетного периода.
//   # Записан: 2026-12-22 07:30 UTC, ecocalc 1.0.0
//   # Десятичный разделитель: ,
//   ...
//   # Колличество отработанных дней, дней
//   WorkedDays=0
//   ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "input/period_identity.h"

namespace eco {

inline constexpr std::string_view kPeriodExtension = ".ecocalc";
// Up to the colon; then " " and the separator.
inline constexpr std::string_view kSeparatorLineKey = "# Десятичный разделитель:";

// Larger than any period can be: a period's file takes about 5 KB, most of
// it comments, and 11 KB with a hundred characters in each of the 62 boxes;
// 1 MiB is ninety times that and still read at once. The
// desktop refuses to open a larger file and to save a record that would
// make one (a huge paste in a box), so it can always open what it saved.
inline constexpr std::size_t kLargestPeriodFile = std::size_t{1} << 20;

// The file text for `data`. `written` is the time of writing as the reader
// should see it ("2026-12-22 07:30 UTC"); empty for a template, which then
// names only the program. Every text must be writable (UnwritableText).
std::string WritePeriod(const InitialData& data, DecimalSeparator separator, std::string_view program,
                        std::string_view written);

// Why a box text cannot travel in a line and come back the same, in
// Russian; nullptr when it can. A line break ends the line, a CR at the end
// is taken for a line end, a NUL and broken UTF-8 are refused by the reader.
//   UnwritableText("12,5")   == nullptr
//   UnwritableText("1\n2")   == "перевод строки"
const char* UnwritableText(std::string_view text) noexcept;

enum class PeriodProblem : std::uint8_t {
  InvalidUtf8,  // a line that is not well-formed UTF-8
  NulCharacter,  // a line holding a NUL
  NoEquals,  // a line that is neither a comment nor NAME=TEXT
  UnknownField,  // NAME is no field and no box
  FieldAgain,  // a field set twice
  BadSeparator,  // the separator line names no single character
  SeparatorAgain,  // a second separator line
  TooLarge,  // more than kLargestPeriodFile bytes (line 0)
};

struct PeriodRefusal {
  std::size_t line = 0;  // 1-based; 0 for the file as a whole
  PeriodProblem problem = PeriodProblem::NoEquals;
  std::string name;  // the NAME or separator text as written
  std::string field;  // FieldAgain: the field's name
  std::size_t first_line = 0;  // FieldAgain, SeparatorAgain

  // What the command line prints after "line N: ":
  //   "unknown field 'Foo'", "'Edit13' sets WorkedDays again (first set on line 2)"
  std::string English() const;
  // The problem for the desktop's message, without the line:
  //   "неизвестное поле «Foo»"
  std::string Russian() const;
};

struct Period {
  InitialData data;
  PeriodIdentity identity;  // whose and which; all empty in a file without them
  std::optional<DecimalSeparator> separator;  // as the separator line names it
  // The line that set each field, by box number less one; 0 where none did.
  std::array<std::size_t, kFieldCount> lines{};

  std::size_t LineOf(Field f) const noexcept { return lines[static_cast<std::size_t>(BoxNumber(f) - 1)]; }
};

// Reads a file one line at a time, so that a caller streaming a large
// input keeps only the texts.
class PeriodReader {
 public:
  // The next line without its '\n'. A refusal ends the reading: the reader
  // must not be given more lines after one.
  std::optional<PeriodRefusal> Take(std::string line);

  Period& Result() noexcept { return period_; }

 private:
  Period period_;
  std::size_t line_ = 0;
  std::size_t separator_line_ = 0;
};

// The whole file at once, split into lines as std::getline splits them (a
// last line without '\n' counts); refused as TooLarge beyond kLargestPeriodFile.
std::variant<Period, PeriodRefusal> ReadPeriod(std::string_view bytes);

}  // namespace eco
