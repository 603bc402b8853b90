/*
 * Adds up quarterly results as exact decimals and sets the year against the one before. SumYear
 * leads: CheckQuarters validates the files and sorts them in place, Compute runs a sheet for each
 * quarter and adds up its result texts, and the output lines are filled from those sums.
 * ResultDecimal keeps a sign and a digit string, on which DecimalOps does the arithmetic. The sort
 * must come before Compute, which pairs files with quarter numbers by index. Files that do not
 * form a year raise EYearRefused, while a calculation that stops is recorded and leaves its sheet
 * without a year total.
 */
#include "calc/year.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/error_text.h"
#include "calc/explain.h"
#include "input/input_rows.h"

namespace eco {

// Magnitudes as decimal digit strings, most significant first, no leading
// zero ("" is zero): slow beside a big-number library, but a result has a
// few dozen digits and a year a few hundred of them.
struct DecimalOps {
  // With no leading zeros the longer string is the larger number, and at equal length text order
  // is numeric order: "99" is below "100" by length, "120" above "119" by text. A leading zero in
  // either argument would break this.
  static int CompareMagnitude(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  static std::string AddMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // Runs on while a carry is left, so "99" + "1" gets its third digit. Leading zeros in an
    // argument survive into the sum.
    for (std::size_t i = 0; i < a.size() || i < b.size() || carry; ++i) {
      int d = carry;
      if (i < a.size()) d += a[a.size() - 1 - i] - '0';
      if (i < b.size()) d += b[b.size() - 1 - i] - '0';
      out += static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
  }

  // a - b with |a| >= |b|.
  static std::string SubtractMagnitude(const std::string& a, const std::string& b) {
    std::string out;
    out.reserve(a.size());
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // d lies between -10 and 9, so adding 10 before the remainder gives the digit. "100" - "1"
      // yields 9, 9, 0 from the right; the 0 is stripped and "99" is left. A borrow out of the top
      // digit would be lost, hence the condition on the arguments.
      int d = (a[a.size() - 1 - i] - '0') - borrow;
      if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
      borrow = d < 0;
      out += static_cast<char>('0' + (d + 10) % 10);
    }
    while (!out.empty() && out.back() == '0') out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
  }

  // Brings a value to its one canonical form: no leading zeros and no minus on zero. IsZero,
  // CompareMagnitude and the memberwise == all depend on it.
  static ResultDecimal Make(bool negative, std::string digits) {
    ResultDecimal d;
    const std::size_t first = digits.find_first_not_of('0');
    d.digits_ = first == std::string::npos ? std::string() : digits.substr(first);
    d.negative_ = negative && !d.digits_.empty();
    return d;
  }

  // The signs come apart from the values so that operator- can flip b's without a copy. With
  // unlike signs the smaller magnitude is taken from the larger, whose sign wins: 2 and -5 give 5
  // - 2 = 3 with a minus.
  static ResultDecimal Add(const ResultDecimal& a, bool a_negative, const ResultDecimal& b, bool b_negative) {
    if (a_negative == b_negative) return Make(a_negative, AddMagnitude(a.digits_, b.digits_));
    if (CompareMagnitude(a.digits_, b.digits_) >= 0) return Make(a_negative, SubtractMagnitude(a.digits_, b.digits_));
    return Make(b_negative, SubtractMagnitude(b.digits_, a.digits_));
  }

  static const std::string& Digits(const ResultDecimal& d) { return d.digits_; }
};

std::optional<ResultDecimal> ResultDecimal::FromResultText(std::string_view text, DecimalSeparator separator) {
  const std::string_view sep = separator.Utf8();
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // An empty part does not count as digits, so a text with nothing before the separator or after
  // the 'E' is refused.
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::size_t e = text.find('E');
  if (e == std::string_view::npos) {
    const std::size_t at = text.find(sep);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view whole = text.substr(0, at), fraction = text.substr(at + sep.size());
    // With exactly ten decimals, joining the two parts already gives units of 10^-10, with no
    // scaling: "2,5000000000" becomes 25000000000.
    if (!digits(whole) || fraction.size() != 10 || !digits(fraction)) return std::nullopt;
    return DecimalOps::Make(negative, std::string(whole) + std::string(fraction));
  }
  // d[,ddd]E<exponent>: the digits shifted left by exponent - (decimals).
  std::string_view mantissa = text.substr(0, e), exponent = text.substr(e + 1);
  // Only bare digits pass, so an exponent with a sign is refused. The limit of four digits keeps
  // strtol in range and bounds the zeros appended below to about ten thousand.
  if (!digits(exponent) || exponent.size() > 4) return std::nullopt;
  std::string all;
  const std::size_t at = mantissa.find(sep);
  std::size_t decimals = 0;
  if (at == std::string_view::npos) {
    if (!digits(mantissa)) return std::nullopt;
    all = mantissa;
  } else {
    const std::string_view whole = mantissa.substr(0, at), fraction = mantissa.substr(at + sep.size());
    if (!digits(whole) || !digits(fraction)) return std::nullopt;
    all = std::string(whole) + std::string(fraction);
    decimals = fraction.size();
  }
  // For "1,23456789E10" this is 10 + 10 - 8 = 12 zeros after 123456789.
  const long shift = std::strtol(std::string(exponent).c_str(), nullptr, 10) + 10 - static_cast<long>(decimals);
  if (shift < 0) return std::nullopt;  // not a whole number of units: no result text
  all.append(static_cast<std::size_t>(shift), '0');
  return DecimalOps::Make(negative, std::move(all));
}

std::string ResultDecimal::Text(DecimalSeparator separator) const {
  // Padding to eleven digits leaves at least one before the separator: 5 units print as
  // "0,0000000005", and the empty string of zero as "0,0000000000".
  std::string units = digits_.size() < 11 ? std::string(11 - digits_.size(), '0') + digits_ : digits_;
  std::string out = negative_ ? "-" : "";
  out.append(units, 0, units.size() - 10);
  out += separator.Utf8();
  out.append(units, units.size() - 10, 10);
  return out;
}

double ResultDecimal::Approximate() const {
  if (digits_.empty()) return 0;
  // Written as an integer with an exponent, the number has no decimal point, so strtod reads it
  // alike in every locale.
  const std::string text = (negative_ ? "-" : "") + digits_ + "e-10";
  return std::strtod(text.c_str(), nullptr);
}

ResultDecimal operator+(const ResultDecimal& a, const ResultDecimal& b) {
  return DecimalOps::Add(a, a.negative_, b, b.negative_);
}

ResultDecimal operator-(const ResultDecimal& a, const ResultDecimal& b) {
  // A zero b gets a minus flag here, which does no harm: Add then returns a unchanged, and Make
  // drops the sign if a is zero too.
  return DecimalOps::Add(a, a.negative_, b, !b.negative_);
}

std::optional<std::string> PercentChange(const ResultDecimal& now, const ResultDecimal& before,
                                         DecimalSeparator separator) {
  if (before.IsZero()) return std::nullopt;
  const ResultDecimal change = now - before;
  // Tenths of a per cent: |change| × 1000 / |before|, by long division, the
  // remainder doubled against the divisor to round half away from zero.
  const std::string& divisor = DecimalOps::Digits(before);
  // The three zeros are the factor 1000. From 10 to 15 the change is 5, and 5 × 1000 / 10 = 500
  // tenths, printed as "50,0".
  const std::string dividend = DecimalOps::Digits(change) + "000";
  std::string quotient, rest;
  for (char d : dividend) {
    rest += d;
    // CompareMagnitude judges by length first, so a zero brought down onto an empty remainder has
    // to go. The min turns "not found" into the whole length, which empties a rest of only zeros.
    rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size()));
    int q = 0;
    // The remainder is below the divisor before each new digit comes down, so q stays at 9 or less
    // and fits one character.
    while (DecimalOps::CompareMagnitude(rest, divisor) >= 0) {
      rest = DecimalOps::SubtractMagnitude(rest, divisor);
      ++q;
    }
    quotient += static_cast<char>('0' + q);
  }
  // From 2000 to 2001 the quotient is 0 with remainder 1000; doubled, that reaches 2000, so 0.05
  // per cent becomes "0,1".
  if (DecimalOps::CompareMagnitude(DecimalOps::AddMagnitude(rest, rest), divisor) >= 0)
    quotient = DecimalOps::AddMagnitude(quotient, "1");
  quotient.erase(0, std::min(quotient.find_first_not_of('0'), quotient.size()));
  // Two digits are the least that can be split around the separator: "5" becomes "05" and prints
  // as "0,5".
  if (quotient.size() < 2) quotient.insert(0, 2 - quotient.size(), '0');
  // The sign is decided after rounding, so a tiny decrease prints "0,0" and not "-0,0".
  std::string out = change.Negative() && quotient.find_first_not_of('0') != std::string::npos ? "-" : "";
  out.append(quotient, 0, quotient.size() - 1);
  out += separator.Utf8();
  out += quotient.back();
  return out;
}

ChangeMark MarkOf(const ResultDecimal& now, const ResultDecimal& before) {
  // The zero cases must come first: a change from zero or down to zero would also pass the test
  // for more than half.
  if (before.IsZero()) return now.IsZero() ? ChangeMark::None : ChangeMark::Appeared;
  if (now.IsZero()) return ChangeMark::Vanished;
  const ResultDecimal change = now - before;
  const std::string& c = DecimalOps::Digits(change);
  // Doubling the change avoids halving a digit string. The comparison is strict: 10 to 15 gets no
  // mark, 10 to 16 does.
  return DecimalOps::CompareMagnitude(DecimalOps::AddMagnitude(c, c), DecimalOps::Digits(before)) > 0
             ? ChangeMark::MoreThanHalf
             : ChangeMark::None;
}

std::string_view MarkText(ChangeMark mark) noexcept {
  switch (mark) {
    case ChangeMark::Appeared: return "появилось";
    case ChangeMark::Vanished: return "исчезло";
    case ChangeMark::MoreThanHalf: return "изменение более чем наполовину";
    case ChangeMark::None: break;
  }
  return "";
}

std::string QuarterLabel(int quarter) { return std::to_string(quarter) + " кв."; }

namespace {

std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

std::string Shown(const std::string& message) { return message + (NeedsFullStop(message) ? "." : ""); }

}  // namespace

// Without a field the row is dereferenced, so a stop must carry at least one of the two;
// StopEnglish needs the same.
std::string StopText(const QuarterStop& stop) {
  std::string where;
  if (stop.field)
    where =
        "поле «" + OneLine(InputRowOf(*stop.field).caption) + "» (" + std::string(FieldInfoOf(*stop.field).box) + ")";
  else
    where = "результат " + std::string(stop.row->code) + " «" + stop.row->JoinedName() + "» (" +
            BoxName(stop.row->box) + ")";
  return QuarterLabel(stop.quarter) + " («" + stop.file + "»), " + where + ": " + Shown(stop.message);
}

std::string StopEnglish(const QuarterStop& stop) {
  std::string where = stop.field ? "box " + std::string(FieldInfoOf(*stop.field).box) + " (" +
                                       std::string(FieldInfoOf(*stop.field).name) + ")"
                                 : "result box " + BoxName(stop.row->box);
  return "quarter " + std::to_string(stop.quarter) + " (\"" + stop.file + "\") stopped at " + where + ": " +
         Shown(stop.message);
}

namespace {

std::string Ru(const std::string& file) { return "«" + file + "»"; }
std::string En(const std::string& file) { return "\"" + file + "\""; }

// "«a» — 1, «b» — 2" and its English form.
std::pair<std::string, std::string> EachFile(const std::vector<QuarterFile>& files, IdentityField field) {
  std::string ru, en;
  for (const QuarterFile& f : files) {
    if (!ru.empty()) {
      ru += ", ";
      en += ", ";
    }
    const std::string& v = f.identity.Get(field);
    ru += Ru(f.name) + " — " + (v.empty() ? "не указан" : v);
    en += En(f.name) + " " + (v.empty() ? "none" : v);
  }
  return {ru, en};
}

std::string QuarterList(const std::vector<int>& quarters) {
  std::string out;
  for (int q : quarters) out += (out.empty() ? "" : ", ") + std::to_string(q);
  return out;
}

// CheckQuarters relies on this before std::stoi: a year that passes is between 1000 and 9999, so
// the conversion cannot throw.
bool FourDigits(const std::string& s) {
  return s.size() == 4 && s.find_first_not_of("0123456789") == std::string::npos && s[0] != '0';
}

// "250,5" under ',' as "250.5" under '.'.
std::string WithSeparator(const std::string& text, DecimalSeparator from, DecimalSeparator to) {
  if (from == to) return text;
  const std::size_t at = text.find(from.Utf8());
  // An exponent form may have no decimals, as in "1E10", and then needs no change.
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::string(to.Utf8()) + text.substr(at + from.Utf8().size());
}

// When stops is not empty, sums hold only the results that were computed and must not be shown as
// totals.
struct Computed {
  std::vector<std::array<std::optional<std::string>, 4>> texts;  // by line, by quarter
  std::vector<ResultDecimal> sums;  // by line
  std::vector<QuarterStop> stops;
};

// `of` must come from CheckQuarters on this same vector, so that of.quarters[f] belongs to
// files[f].
Computed Compute(Sheet sheet, const std::vector<QuarterFile>& files, const YearOf& of, DecimalSeparator out) {
  const SheetInfo& info = SheetInfoOf(sheet);
  Computed c;
  c.texts.resize(info.rows.size());
  c.sums.resize(info.rows.size());
  for (std::size_t f = 0; f < files.size(); ++f) {
    const QuarterFile& file = files[f];
    const int q = of.quarters[f];
    // Each quarter is computed and read back under its own file's separator; `out` matters only
    // for the stored text, so files with different separators can be summed together.
    const ExplainedSheet explained = ExplainSheet(sheet, file.data, file.separator);
    for (const ExplainedResult& r : explained.results) {
      if (!r.computed) continue;
      // The line number is the distance from the start of the sheet's row table, so r.row has to
      // point into that table.
      const std::size_t line = static_cast<std::size_t>(r.row - info.rows.data());
      const auto value = ResultDecimal::FromResultText(r.text, file.separator);
      // The calculation itself produced this text, so a failure to read it is a program error and
      // not a refusal of the user's files.
      if (!value) throw std::logic_error("not a result text: " + r.text);
      c.sums[line] = c.sums[line] + *value;
      c.texts[line][static_cast<std::size_t>(q - 1)] = WithSeparator(r.text, file.separator, out);
    }
    if (explained.stop) {
      const ExplainedStop& s = *explained.stop;
      c.stops.push_back({q, file.name, s.row, s.field, s.message});
    }
  }
  return c;
}

}  // namespace

YearOf CheckQuarters(std::vector<QuarterFile>& files) {
  if (files.size() < 2 || files.size() > 4) {
    std::string ru, en;
    for (const QuarterFile& f : files) {
      ru += (ru.empty() ? ": " : ", ") + Ru(f.name);
      en += (en.empty() ? ": " : ", ") + En(f.name);
    }
    throw EYearRefused(
        "Для отчета за год нужны от двух до четырех файлов кварталов, а дано " + std::to_string(files.size()) + ru,
        "a year's report takes two to four quarter files, not " + std::to_string(files.size()) + en);
  }
  // These checks run for each file before any comparison, because the code below takes the
  // quarter's first character and converts the year without testing them again.
  for (const QuarterFile& f : files) {
    const std::string& quarter = f.identity.Get(IdentityField::Quarter);
    if (quarter.size() != 1 || quarter[0] < '1' || quarter[0] > '4')
      throw EYearRefused(
          "В файле " + Ru(f.name) +
              (quarter.empty() ? " не указан квартал" : " квартал «" + quarter + "» — не от 1 до 4"),
          En(f.name) + (quarter.empty() ? " names no quarter" : " names quarter '" + quarter + "', not 1 to 4"));
    const std::string& year = f.identity.Get(IdentityField::Year);
    if (!FourDigits(year))
      throw EYearRefused(
          "В файле " + Ru(f.name) +
              (year.empty() ? " не указан отчетный год" : " отчетный год «" + year + "» — не из четырех цифр"),
          En(f.name) + (year.empty() ? " names no year" : " names year '" + year + "', not four digits"));
    if (f.identity.Get(IdentityField::Inn).empty())
      throw EYearRefused("В файле " + Ru(f.name) + " не указан ИНН", En(f.name) + " names no INN");
  }
  for (IdentityField field : {IdentityField::Inn, IdentityField::Year}) {
    const std::string& first = files[0].identity.Get(field);
    if (std::all_of(files.begin(), files.end(), [&](const QuarterFile& f) { return f.identity.Get(field) == first; }))
      continue;
    const auto [ru, en] = EachFile(files, field);
    if (field == IdentityField::Inn)
      throw EYearRefused("Файлы разных предприятий (ИНН): " + ru,
                         "the files are of different enterprises (INN): " + en);
    throw EYearRefused("Файлы разных лет: " + ru, "the files are of different years: " + en);
  }
  // Quarters are single characters '1' to '4' by now, so text order is numeric order. Stability
  // keeps files of the same quarter in the order given, which is how the message below names them.
  std::stable_sort(files.begin(), files.end(), [](const QuarterFile& a, const QuarterFile& b) {
    return a.identity.Get(IdentityField::Quarter) < b.identity.Get(IdentityField::Quarter);
  });
  YearOf of;
  of.enterprise = files[0].identity.Get(IdentityField::Enterprise);
  of.inn = files[0].identity.Get(IdentityField::Inn);
  of.year = std::stoi(files[0].identity.Get(IdentityField::Year));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const int q = files[i].identity.Get(IdentityField::Quarter)[0] - '0';
    // After the sort a repeated quarter sits next to its twin, so comparing with the last one is
    // enough.
    if (i > 0 && q == of.quarters.back())
      throw EYearRefused(
          "Квартал " + std::to_string(q) + " дан дважды: " + Ru(files[i - 1].name) + " и " + Ru(files[i].name),
          "quarter " + std::to_string(q) + " is given twice: " + En(files[i - 1].name) + " and " + En(files[i].name));
    of.quarters.push_back(q);
    of.files.push_back(files[i].name);
  }
  return of;
}

// Both vectors are taken by value because CheckQuarters reorders them; Compute then needs them in
// that order.
YearSummary SumYear(std::vector<QuarterFile> quarters, std::vector<QuarterFile> previous, DecimalSeparator separator) {
  YearSummary summary;
  summary.separator = separator;
  summary.current = CheckQuarters(quarters);
  if (!previous.empty()) {
    const YearOf before = CheckQuarters(previous);
    if (before.inn != summary.current.inn)
      throw EYearRefused("Сравнение с другим предприятием: ИНН " + summary.current.inn + " в " +
                             Ru(summary.current.files[0]) + ", ИНН " + before.inn + " в " + Ru(before.files[0]),
                         "the comparison is with another enterprise: INN " + summary.current.inn + " in " +
                             En(summary.current.files[0]) + ", INN " + before.inn + " in " + En(before.files[0]));
    if (before.year != summary.current.year - 1)
      throw EYearRefused("Для сравнения нужен " + std::to_string(summary.current.year - 1) + " год, а в " +
                             Ru(before.files[0]) + " — " + std::to_string(before.year),
                         "the comparison needs the year " + std::to_string(summary.current.year - 1) + ", but " +
                             En(before.files[0]) + " is of " + std::to_string(before.year));
    // Both lists are ascending, so the order in which the files were given does not affect this
    // comparison.
    if (before.quarters != summary.current.quarters)
      throw EYearRefused("Для сравнения нужны те же кварталы (" + QuarterList(summary.current.quarters) + "), а даны " +
                             QuarterList(before.quarters),
                         "the comparison needs the same quarters (" + QuarterList(summary.current.quarters) +
                             "), not " + QuarterList(before.quarters));
    summary.previous = before;
  }
  for (Sheet sheet : kYearSheets) {
    YearSheet ys;
    ys.sheet = sheet;
    const Computed now = Compute(sheet, quarters, summary.current, separator);
    ys.stops = now.stops;
    std::optional<Computed> then;
    if (summary.previous) {
      then = Compute(sheet, previous, *summary.previous, separator);
      ys.last_stops = then->stops;
    }
    const std::span<const ResultRow> rows = SheetInfoOf(sheet).rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      YearLine line;
      line.row = &rows[i];
      line.quarters = now.texts[i];
      // One stopped quarter withholds the year from every line of this sheet, even from lines
      // computed in all quarters. The quarter texts stay, and other sheets are not affected.
      if (now.stops.empty()) {
        line.year = now.sums[i].Text(separator);
        line.year_value = now.sums[i].Approximate();
      }
      if (then) {
        line.last_quarters = then->texts[i];
        if (then->stops.empty()) {
          line.last_year = then->sums[i].Text(separator);
          line.last_year_value = then->sums[i].Approximate();
        }
        // A change needs both totals. It is taken from the exact sums, so it agrees to the last
        // digit with the two printed years; the doubles play no part in it.
        if (line.year && line.last_year) {
          line.change = (now.sums[i] - then->sums[i]).Text(separator);
          line.percent = PercentChange(now.sums[i], then->sums[i], separator);
          line.mark = MarkOf(now.sums[i], then->sums[i]);
        }
      }
      ys.lines.push_back(std::move(line));
    }
    summary.sheets.push_back(std::move(ys));
  }
  return summary;
}

}  // namespace eco
