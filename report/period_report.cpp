#include "report/period_report.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "app/version.h"
#include "calc/explain.h"
#include "input/input_rows.h"

namespace eco::report {
namespace {

// The result sheets in the order of the input sheet's buttons.
constexpr Sheet kReportedSheets[] = {Sheet::Air, Sheet::Terrain, Sheet::Storm, Sheet::Waste};

std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

std::vector<InputGroup> Inputs(const InitialData& data) {
  std::vector<InputGroup> groups;
  for (eco::InputGroup g : {eco::InputGroup::General, eco::InputGroup::Stationary, eco::InputGroup::Vehicles}) {
    InputGroup group{std::string(GroupCaption(g)), {}};
    for (const eco::InputRow& row : InputRows()) {
      if (row.group != g || row.role == eco::BoxRole::Hidden) continue;
      group.rows.push_back(
          {OneLine(row.caption), data.Get(row.field), std::string(row.unit), row.role == eco::BoxRole::Total});
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

ResultSheet Explained(Sheet sheet, const InitialData& data, DecimalSeparator separator) {
  const ExplainedSheet explained = ExplainSheet(sheet, data, separator);
  ResultSheet out{std::string(SheetInfoOf(sheet).button_text), {}, std::nullopt};
  // Rows as the sheet shows them (the air sheet's right column ends 143,
  // 2936), though they are computed by box number.
  for (const ResultRow& row : SheetInfoOf(sheet).rows) {
    const auto r = std::find_if(explained.results.begin(), explained.results.end(),
                                [&](const ExplainedResult& e) { return e.row == &row; });
    if (r == explained.results.end()) continue;
    ResultLine line{std::string(row.code), row.JoinedName(), std::nullopt, r->formula, r->substituted};
    if (r->computed) line.mass = Mass{r->text, r->value};
    out.rows.push_back(std::move(line));
  }
  if (explained.stop) {
    const ExplainedStop& stop = *explained.stop;
    std::string cause;
    if (stop.field) cause = OneLine(InputRowOf(*stop.field).caption);
    out.stop = Stop{std::string(stop.row->code) + " " + stop.row->JoinedName(), cause, stop.message};
  }
  return out;
}

}  // namespace

Report BuildPeriodReport(const InitialData& data, DecimalSeparator separator, const PeriodReportOptions& options) {
  Report report;
  report.heading = {"Отчет о расчете масс загрязняющих веществ и отходов", options.period_file, options.written_at,
                    std::string(kProgramVersion), std::string(separator.Utf8())};
  report.inputs = Inputs(data);
  for (Sheet sheet : kReportedSheets) report.sheets.push_back(Explained(sheet, data, separator));
  return report;
}

std::string NowForHeading() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return std::string(text, n);
}

}  // namespace eco::report
