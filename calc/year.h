// The year from its quarters: the masses of the air, terrain, storm and
// waste sheets for two to four quarters of one enterprise and year, summed
// exactly, and set against the same quarters of the year before.
//
// The year's mass is summed from the result TEXTS, not from the doubles: a
// quarter contributes what its report prints, and the year is the exact
// decimal sum of those texts written with the same ten decimals, so the
// printed quarter columns add up to the printed year to the last digit.
//
//   quarters "0,1000000000" + "0,2000000000"  ->  year "0,3000000000"
//   (the doubles 0.1 + 0.2 would give 0.30000000000000004)
//
// A result text is always a whole number of 10^-10 (FormatResult writes ten
// decimals, or an exponent form for 10^10 and more), so the sum is too.
// Bounds: a text has at most about 330 digits (the largest double), so every
// operation here is linear in that, the per cent a few hundred times it.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/conversions.h"
#include "calc/sheets.h"
#include "input/initial_data.h"
#include "input/period_identity.h"

namespace eco {

// An exact decimal in units of 10^-10, read from a result text.
//   FromResultText("-2,5000000000", ',')   ->  -25000000000 units
//   FromResultText("1,23456789E10", ',')   ->  123456789000000000000 units
//   Text(',') of the latter                ->  "12345678900,0000000000"
class ResultDecimal {
 public:
  ResultDecimal() = default;  // zero

  // A text FormatResult can write under `separator` (fixed form with ten
  // decimals, or the exponent form); nullopt for anything else.
  static std::optional<ResultDecimal> FromResultText(std::string_view text, DecimalSeparator separator);

  // Fixed point with exactly ten decimals, a minus sign when negative.
  std::string Text(DecimalSeparator separator) const;
  bool IsZero() const noexcept { return digits_.empty(); }
  bool Negative() const noexcept { return negative_; }
  // The nearest double, for drawing and ranking only.
  double Approximate() const;

  friend ResultDecimal operator+(const ResultDecimal& a, const ResultDecimal& b);
  friend ResultDecimal operator-(const ResultDecimal& a, const ResultDecimal& b);
  friend bool operator==(const ResultDecimal&, const ResultDecimal&) = default;

 private:
  bool negative_ = false;
  std::string digits_;  // the magnitude in units, decimal, no leading zero; "" for zero
  friend struct DecimalOps;
};

// The change from `before` to `now` in per cent of |before|, one decimal,
// rounded half away from zero; nullopt when `before` is zero.
//   PercentChange(15, 10, ',') == "50,0"   PercentChange(0, 3, ',') == "-100,0"
std::optional<std::string> PercentChange(const ResultDecimal& now, const ResultDecimal& before,
                                         DecimalSeparator separator);

enum class ChangeMark {
  None,
  Appeared,  // nothing last year, something now
  Vanished,  // something last year, nothing now
  MoreThanHalf,  // changed by more than half of last year's mass
};
ChangeMark MarkOf(const ResultDecimal& now, const ResultDecimal& before);
// "появилось", "исчезло", "изменение более чем наполовину"; "" for None.
std::string_view MarkText(ChangeMark mark) noexcept;

// One quarter's period as read from its file.
struct QuarterFile {
  std::string name;  // as the user named the file, for messages
  PeriodIdentity identity;
  InitialData data;
  DecimalSeparator separator;  // the texts were typed with it
};

// The quarter files do not make one year (or the comparison does not fit).
// what() is Russian, english() the same in English; both name the files.
class EYearRefused : public std::runtime_error {
 public:
  EYearRefused(const std::string& russian, std::string english)
      : std::runtime_error(russian), english_(std::move(english)) {}
  const std::string& english() const noexcept { return english_; }

 private:
  std::string english_;
};

// Whose year: what the quarter files agree on.
struct YearOf {
  std::string enterprise;  // the first quarter's
  std::string inn;
  int year = 0;
  // By quarter, ascending; files[i] holds quarters[i].
  std::vector<int> quarters;
  std::vector<std::string> files;
};

// Two to four files, each with a quarter 1-4 set and given once, all with the
// same non-empty ИНН and four-digit year; the files in quarter order. Else
// EYearRefused naming the files and what differs:
//   "Разные ИНН: «q1.ecocalc» — 7707083893, «q2.ecocalc» — 7728168971"
YearOf CheckQuarters(std::vector<QuarterFile>& files);

// Where a quarter's calculation stopped.
struct QuarterStop {
  int quarter = 0;
  std::string file;
  const ResultRow* row = nullptr;  // the result being computed
  std::optional<Field> field;  // the refused input; none for an overflow
  std::string message;  // the error message as the error box shows it
};

// What a stop means for the year, in Russian and in English:
//   "2 кв. («q2.ecocalc»), поле «Колличество отработанных дней» (Edit13): '1,5' is not a valid integer value."
std::string StopText(const QuarterStop& stop);
std::string StopEnglish(const QuarterStop& stop);

struct YearLine {
  const ResultRow* row = nullptr;
  // By quarter number less one: the quarter's result text (in the output
  // separator); none where the quarter is not given or was not computed.
  std::array<std::optional<std::string>, 4> quarters;
  std::optional<std::string> year;  // none when a quarter's sheet stopped
  // With a comparison, the same for the year before, and the change.
  std::array<std::optional<std::string>, 4> last_quarters;
  std::optional<std::string> last_year;
  std::optional<std::string> change;  // tonnes, now less last year
  std::optional<std::string> percent;  // none also when last year is zero
  ChangeMark mark = ChangeMark::None;
  double year_value = 0, last_year_value = 0;  // approximations, for charts
};

struct YearSheet {
  Sheet sheet = Sheet::Air;
  std::vector<YearLine> lines;  // as the sheet shows its rows
  std::vector<QuarterStop> stops;  // this year's quarters that stopped
  std::vector<QuarterStop> last_stops;  // and last year's
};

struct YearSummary {
  YearOf current;
  std::optional<YearOf> previous;
  DecimalSeparator separator;  // of every text above
  std::vector<YearSheet> sheets;  // air, terrain, storm, waste
};

// The sheets whose masses a year sums, in the input sheet's order.
inline constexpr std::array<Sheet, 4> kYearSheets = {Sheet::Air, Sheet::Terrain, Sheet::Storm, Sheet::Waste};

// Checks the quarters (CheckQuarters) and, when `previous` is not empty,
// that it holds the same quarters of the year before for the same ИНН;
// then computes every quarter and sums. Texts use `separator`.
YearSummary SumYear(std::vector<QuarterFile> quarters, std::vector<QuarterFile> previous, DecimalSeparator separator);

// "3 кв." for 3.
std::string QuarterLabel(int quarter);

}  // namespace eco
