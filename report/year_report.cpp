/*
 * Turns the engine's YearSummary into the texts and numbers that the writers print. Heading and
 * column labels are filled first, then each sheet gets its lines, its notes on stopped quarters
 * and, last, its chart, which reads both the lines and the labels. Each mass keeps its printed
 * text; the double parsed back from it serves ranking, charts and number cells. Whether the
 * summary has a previous year decides `compared` and with it all the comparison fields.
 */
#include "report/year_report.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/version.h"
#include "report/report_text.h"

namespace eco::report {
namespace {

std::string Files(const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
  return out;
}

// Quarters 1, 2, 3 of 2026 become "1, 2, 3 кв. 2026".
std::string Quarters(const YearOf& of) {
  std::string out;
  for (int q : of.quarters) out += (out.empty() ? "" : ", ") + std::to_string(q);
  return out + " кв. " + std::to_string(of.year);
}

// None both for an absent text and for one that does not parse, so a cell can have a text and
// still no value. The double is an approximation; exact digits live only in the text.
std::optional<double> Number(const std::optional<std::string>& text, DecimalSeparator sep) {
  if (!text) return std::nullopt;
  const auto d = ResultDecimal::FromResultText(*text, sep);
  if (!d) return std::nullopt;
  return d->Approximate();
}

YearCell Cell(const std::optional<std::string>& text, DecimalSeparator sep, const char* missing) {
  return text ? YearCell{*text, Number(text, sep)} : YearCell{missing, std::nullopt};
}

std::optional<YearChart> Chart(const YearReportSheet& sheet, const YearReport& r) {
  // Ranked by the year's mass; where a quarter stopped, by what is known.
  std::vector<double> size(sheet.lines.size());
  for (std::size_t i = 0; i < sheet.lines.size(); ++i) {
    const YearReportLine& l = sheet.lines[i];
    double s = l.year.value ? std::fabs(*l.year.value) : 0;
    // With the year unknown, quarters of 3, none and 4 rank the line at 7 instead of dropping it.
    if (!l.year.value)
      for (const YearCell& q : l.quarters) s += q.value ? std::fabs(*q.value) : 0;
    // A result that fell from 5 tonnes to zero still ranks at 5, so its disappearance can show in
    // the chart.
    if (l.last_year.value) s = std::max(s, std::fabs(*l.last_year.value));
    size[i] = s;
  }
  // Indices are sorted, not lines, because the chart refers to the table's rows. The stable sort
  // keeps equal masses in table order.
  std::vector<std::size_t> order(sheet.lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return size[a] > size[b]; });
  YearChart chart;
  for (std::size_t i : order)
    if (size[i] > 0 && chart.lines.size() < kChartLines) chart.lines.push_back(i);
  if (chart.lines.empty()) return std::nullopt;
  // labels[c] and cell c describe the same quarter, so both lists must have the same length. An
  // unknown mass becomes 0, a bar without length.
  const auto add = [&](const std::vector<std::string>& labels, bool last) {
    for (std::size_t c = 0; c < labels.size(); ++c) {
      YearChart::Series s{labels[c], last, c, {}};
      for (std::size_t i : chart.lines) {
        const YearReportLine& l = sheet.lines[i];
        const YearCell& cell = last ? l.last_quarters[c] : l.quarters[c];
        s.values.push_back(cell.value.value_or(0));
      }
      chart.series.push_back(std::move(s));
    }
  };
  add(r.quarter_labels, false);
  if (r.compared) add(r.last_quarter_labels, true);
  return chart;
}

}  // namespace

YearReport BuildYearReport(const YearSummary& y, const YearReportOptions& options) {
  const DecimalSeparator sep = y.separator;
  YearReport r;
  r.title = year_label::kTitle;
  r.decimal_separator = std::string(sep.Utf8());
  r.heading = {{"Предприятие", y.current.enterprise.empty() ? "не указано" : y.current.enterprise},
               {"ИНН", y.current.inn},
               {"Отчетный год", std::to_string(y.current.year)},
               {"Кварталы", Quarters(y.current)},
               {"Файлы кварталов", Files(y.current.files)}};
  if (y.previous) {
    r.heading.push_back({"Сравнение с", Quarters(*y.previous)});
    r.heading.push_back({"Файлы прошлого года", Files(y.previous->files)});
  }
  r.heading.push_back({label::kWrittenAt, options.written_at});
  r.heading.push_back({label::kVersion, std::string(kProgramVersion)});
  r.heading.push_back({label::kSeparator, "«" + r.decimal_separator + "»"});
  r.adds_up =
      "Масса за год — точная десятичная сумма масс кварталов в том виде, в каком их показывают отчеты кварталов, "
      "записанная с теми же десятью десятичными знаками, поэтому столбцы кварталов складываются в год до последней "
      "цифры.";
  for (int q : y.current.quarters) r.quarter_labels.push_back(QuarterLabel(q) + " " + std::to_string(y.current.year));
  r.year_label = std::to_string(y.current.year) + " год";
  if (y.previous) {
    r.compared = true;
    for (int q : y.previous->quarters)
      r.last_quarter_labels.push_back(QuarterLabel(q) + " " + std::to_string(y.previous->year));
    r.last_year_label = std::to_string(y.previous->year) + " год";
  }
  for (const YearSheet& s : y.sheets) {
    YearReportSheet out;
    out.title = std::string(SheetInfoOf(s.sheet).button_text);
    for (const YearLine& line : s.lines) {
      YearReportLine l;
      l.code = std::string(line.row->code);
      l.name = line.row->JoinedName();
      // Only the quarters given get a column, while the engine's array has a slot per quarter
      // number: quarters 1 and 3 read slots 0 and 2.
      for (int q : y.current.quarters)
        l.quarters.push_back(Cell(line.quarters[static_cast<std::size_t>(q - 1)], sep, label::kNotComputed));
      l.year = Cell(line.year, sep, label::kNotComputed);
      if (y.previous) {
        for (int q : y.previous->quarters)
          l.last_quarters.push_back(
              Cell(line.last_quarters[static_cast<std::size_t>(q - 1)], sep, label::kNotComputed));
        l.last_year = Cell(line.last_year, sep, label::kNotComputed);
        l.change = Cell(line.change, sep, label::kNotComputed);
        // Without a percentage, a known change gives the dash and an unknown one "не рассчитано".
        l.percent = line.percent ? *line.percent : (line.change ? year_label::kNoPercent : label::kNotComputed);
        l.mark = std::string(MarkText(line.mark));
      }
      out.lines.push_back(std::move(l));
    }
    for (const QuarterStop& stop : s.stops)
      out.notes.push_back(std::string(label::kNotComputed) + ": " + StopText(stop));
    // Dereferences y.previous, so last_stops must be empty when there is no year before.
    for (const QuarterStop& stop : s.last_stops)
      out.notes.push_back(std::string(label::kNotComputed) + " (" + std::to_string(y.previous->year) +
                          "): " + StopText(stop));
    // Must follow the lines, which it ranks, and precede the move of `out`.
    out.chart = Chart(out, r);
    r.sheets.push_back(std::move(out));
  }
  return r;
}

}  // namespace eco::report
