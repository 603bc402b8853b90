// The year's report: the masses of each quarter and of the year, per result
// of the air, terrain, storm and waste sheets, optionally against the year
// before, with a bar chart per sheet. Plain data, no Qt: the builder fills
// it from the engine's YearSummary and any writer reads it.
//
//   const YearReport r = BuildYearReport(SumYear(quarters, {}, sep), {"22.12.2026 06:40"});
//   WriteYearReport(r, "год.xlsx");   // .pdf, .xlsx or .html
//
// Texts are UTF-8 and shown exactly as given. The writers keep the quarter
// report's rules (report/report_writers.h): a file appears only complete,
// every user text is escaped, XLSX texts are string cells.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/year.h"

namespace eco::report {

// A mass as printed; `value` is the number it reads as (none for
// "не рассчитано" and for a quarter not given).
struct YearCell {
  std::string text;
  std::optional<double> value;
};

struct YearReportLine {
  std::string code;
  std::string name;
  std::vector<YearCell> quarters;  // one per column of YearReport::quarter_labels
  YearCell year;
  // With a comparison:
  std::vector<YearCell> last_quarters;  // the year before, the same columns
  YearCell last_year;
  YearCell change;  // tonnes
  std::string percent;  // "12,5", or "—" where last year is zero
  std::string mark;  // "" or MarkText
};

// The largest masses of a sheet: `lines` index YearReportSheet::lines,
// largest year first; one series per quarter, then (compared) one per
// quarter of the year before.
struct YearChart {
  std::vector<std::size_t> lines;
  struct Series {
    std::string label;  // "1 кв. 2026"
    bool last_year = false;
    std::size_t quarter_column = 0;  // into quarters or last_quarters
    std::vector<double> values;  // by chart line
  };
  std::vector<Series> series;
};

struct YearReportSheet {
  std::string title;  // the input sheet's button text
  std::vector<YearReportLine> lines;
  std::vector<std::string> notes;  // one per quarter that stopped
  std::optional<YearChart> chart;  // none when every mass is zero
};

struct YearReport {
  std::string title;
  // Label and text, top to bottom: enterprise, ИНН, year, quarters, ...
  std::vector<std::pair<std::string, std::string>> heading;
  std::string adds_up;  // the sentence on how the year adds up
  std::vector<std::string> quarter_labels;  // "1 кв. 2026"
  std::string year_label;  // "2026 год"
  bool compared = false;
  std::vector<std::string> last_quarter_labels;  // "1 кв. 2025"
  std::string last_year_label;  // "2025 год"
  std::string decimal_separator;
  std::vector<YearReportSheet> sheets;
};

struct YearReportOptions {
  std::string written_at;  // "22.12.2026 06:40"
};

// The masses shown in a chart at most.
inline constexpr std::size_t kChartLines = 8;

YearReport BuildYearReport(const YearSummary& summary, const YearReportOptions& options);

namespace year_label {
inline constexpr const char* kTitle = "Отчет за год: массы загрязняющих веществ и отходов по кварталам";
inline constexpr const char* kChange = "Изменение, т";
inline constexpr const char* kPercent = "Изменение, %";
inline constexpr const char* kMark = "Отметка";
inline constexpr const char* kChart = "Наибольшие массы по кварталам, т";
inline constexpr const char* kNoChart = "Все массы равны нулю: диаграммы нет.";
inline constexpr const char* kNoPercent = "—";
inline constexpr const char* kNotGiven = "—";
}  // namespace year_label

}  // namespace eco::report
