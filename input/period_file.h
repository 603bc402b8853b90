// Period files: the input record of one enterprise and reporting period on
// disk, as the desktop and ecocalc-cli both read it (ReadPeriod, then
// DeriveTotals: one rule for both).
//
// UTF-8 text, an optional byte-order mark (never written), lines ended by
// LF, CR LF or a lone CR. Each data line is NAME=TEXT; TEXT is everything
// after the first '=' up to the line end, exactly as the box holds it
// (blanks included). Empty lines and lines that start with '#' are
// comments. First come the identity lines (whose data, which quarter:
// period_identity.h), then the 62 fields in the input sheet's focus order.
// Fields a file does not name keep their initial texts; identity lines not
// named stay empty; a file naming no field at all is not a period.
// The three totals are written for the reader's eyes and never read as
// truth: DeriveTotals recomputes them from their members.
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
//   # ---- Сведения о предприятии и периоде ----
//   # Предприятие
//   Enterprise=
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
#include <vector>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "input/period_identity.h"
#include "input/totals.h"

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

// The file text for `data` and `identity`. `written` is the time of writing
// as the reader should see it ("2026-12-22 07:30 UTC"); empty for a
// template, which then names only the program. Every text must be writable
// (UnwritableText).
std::string WritePeriod(const InitialData& data, const PeriodIdentity& identity, DecimalSeparator separator,
                        std::string_view program, std::string_view written);
// The same with every identity line empty.
std::string WritePeriod(const InitialData& data, DecimalSeparator separator, std::string_view program,
                        std::string_view written);

// Why a box or identity text cannot travel in a line and come back the
// same, in Russian; nullptr when it can. LF and CR both end a line, a NUL
// and broken UTF-8 are refused by the reader.
//   UnwritableText("12,5")   == nullptr
//   UnwritableText("1\n2")   == "перевод строки"
//   UnwritableText("1\r2")   == "возврат каретки"
const char* UnwritableText(std::string_view text) noexcept;

// What a user may not see in a text a conversion refused, in Russian, for
// the message that names the field; nullptr when there is nothing to say.
//   RefusalHint("250  ")        == "текст кончается пробелом"
//   RefusalHint("1\u00A0000")   == "в тексте неразрывный пробел"
const char* RefusalHint(std::string_view text) noexcept;

enum class PeriodProblem : std::uint8_t {
  InvalidUtf8,  // a line that is not well-formed UTF-8
  NulCharacter,  // a line holding a NUL
  NoEquals,  // a line that is neither a comment nor NAME=TEXT
  UnknownField,  // NAME is no field and no box
  FieldAgain,  // a field set twice
  BadSeparator,  // the separator line names no single character
  SeparatorAgain,  // a second separator line
  TooLarge,  // more than kLargestPeriodFile bytes (line 0)
  NoFieldLine,  // no line sets any of the 62 fields: not a period (line 0)
  HiddenField,  // a field hidden on the sheet holds another text than its initial one
  BadIdentity,  // an identity text that breaks its rule (the ИНН, year or quarter)
};

struct PeriodRefusal {
  std::size_t line = 0;  // 1-based; 0 for the file as a whole
  PeriodProblem problem = PeriodProblem::NoEquals;
  std::string name;  // the NAME or separator text as written
  std::string field;  // FieldAgain, HiddenField: the field's name ("Cars", "Inn")
  std::string caption;  // ... and its Russian caption
  std::string text;  // HiddenField, BadIdentity: the text the line holds
  std::size_t first_line = 0;  // FieldAgain, SeparatorAgain
  std::optional<IdentityRefusal> identity;  // BadIdentity

  // The problem without the line, for messages that add the file and line:
  //   "unknown field 'Foo'", "'Edit13' sets WorkedDays again (first set on line 2)"
  std::string English() const;
  //   "неизвестное поле «Foo»"
  std::string Russian() const;
};

struct Period {
  InitialData data;
  PeriodIdentity identity;  // whose and which; all empty in a file without them
  std::optional<DecimalSeparator> separator;  // as the separator line names it
  // The line that set each field, by box number less one; 0 where none did.
  std::array<std::size_t, kFieldCount> lines{};
  std::array<std::size_t, kIdentityFieldCount> identity_lines{};

  std::size_t LineOf(Field f) const noexcept { return lines[static_cast<std::size_t>(BoxNumber(f) - 1)]; }
  std::size_t LineOf(IdentityField f) const noexcept { return identity_lines[static_cast<std::size_t>(f)]; }
};

// Reads a file one line at a time (the lines ReadPeriod splits).
class PeriodReader {
 public:
  // The next line without its line end. A refusal ends the reading: the
  // reader must not be given more lines after one.
  std::optional<PeriodRefusal> Take(std::string line);
  // After the last line: refuses a file that sets no field or changes a
  // hidden one.
  std::optional<PeriodRefusal> Finish();

  Period& Result() noexcept { return period_; }

 private:
  Period period_;
  std::size_t line_ = 0;
  std::size_t separator_line_ = 0;
  bool any_field_ = false;
};

// The whole file at once: a byte-order mark skipped, lines split at LF, CR
// LF and a lone CR (a last line without an end counts); refused as TooLarge
// beyond kLargestPeriodFile. The totals hold what the file says until
// DeriveTotals.
std::variant<Period, PeriodRefusal> ReadPeriod(std::string_view bytes);

// A total DeriveTotals left at "0" because a member's text was refused or
// the sum overflowed.
struct TotalLeftAtZero {
  TotalGroup group;
  Field member;  // the member whose text was refused or whose addition overflowed
  std::size_t line;  // the line that set it; 0 where none did
  std::string message;  // EngineError::Message(), word for word
  std::string hint;  // RefusalHint of the member's text, "" when none

  // "итог «Количество транспортных средств, всего» (Edit39) оставлен «0»:
  //  строка 40, поле Tractors («трактора»): '1,5' is not a valid integer
  //  value; текст кончается пробелом"
  std::string Russian() const;
};

// Brings the three totals into order as leaving a member box does (empty
// members become "0", the total is the members' sum), in the order
// vehicles, mileage, area, with `separator` (the file's, unless the user
// chose another). Never throws: each group that stops is listed once.
std::vector<TotalLeftAtZero> DeriveTotals(Period& period, DecimalSeparator separator);

// Where a field's text came from, for a message: "строка 14, поле WorkedDays
// («Колличество отработанных дней»)"; without the line where none set it.
std::string FieldPlace(const Period& period, Field field);
// The field's caption as the file's comment gives it ("легковые: пробег").
std::string FieldCaption(Field field);

}  // namespace eco
