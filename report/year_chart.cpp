/*
 * Turns a year chart into plain geometry: legend boxes, axis ticks, category labels and bars, all
 * in the caller's units. The layout runs from top to bottom, since the number of legend rows
 * decides where the plot starts and the number of lines decides its height. The value range is
 * then rounded out to whole steps, and one linear mapping places ticks, zero axis and bars alike.
 * Chart lines are indices into the sheet, which supplies the names and the cell texts for the
 * tips, so both arguments must belong together.
 */
#include "report/year_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/report_text.h"

namespace eco::report {
namespace {

constexpr const char* kThisYear[] = {"#1f4e79", "#2e75b6", "#5b9bd5", "#9dc3e6"};
constexpr const char* kLastYear[] = {"#7f6000", "#bf9000", "#ffc000", "#ffe699"};
constexpr std::size_t kLabelChars = 40;

// At most kLabelChars characters, "…" where cut.
std::string Cut(std::string_view text) {
  std::string out;
  Utf8Reader reader(text);
  char32_t cp;
  std::size_t n = 0;
  while (reader.Next(cp)) {
    // The first 39 characters pass; reaching a 40th writes the ellipsis in its place, so the
    // result never exceeds the limit. Counting is by code point, not byte, so no UTF-8 sequence is
    // split.
    if (n++ == kLabelChars - 1) {
      out += "…";
      break;
    }
    AppendUtf8(out, cp == '\n' ? U' ' : cp);
  }
  return out;
}

// 1, 2 or 5 times a power of ten, so that about four steps cover `span`.
double NiceStep(double span) {
  // An empty or non-finite span has no usable logarithm; 1 keeps the callers' divisions by the
  // step valid.
  if (!(span > 0) || !std::isfinite(span)) return 1;
  const double rough = span / 4;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // For a span of 0.018, rough is 0.0045 and power 0.001, so 5 is the first factor that reaches it
  // and the step is 0.005.
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) return m * power;
  return 10 * power;
}

}  // namespace

namespace {

// A multiple of the step with the decimals the step has: "0,005", "1500";
// beyond what fixed point shows well, "1,5e+12".
std::string TickText(double value, double step, const std::string& separator) {
  char buffer[64];
  // A step of 0.005 has a logarithm of about -2.3, floored to -3, giving 3 decimals; steps of 1
  // and more give 0.
  const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step))), 0, 12);
  if (std::fabs(value) < 1e15)
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  else
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
  std::string out(buffer);
  const std::size_t dot = out.find('.');
  if (dot != std::string::npos) out.replace(dot, 1, separator);
  return out;
}

}  // namespace

ChartLayout LayOutChart(const YearChart& chart, const YearReportSheet& sheet, double width,
                        const std::string& separator) {
  ChartLayout l;
  l.width = width;
  const double label_width = std::min(280.0, width * 0.35);
  // The legend in rows under the title.
  double x = 0, y = 24;
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const YearChart::Series& s = chart.series[i];
    if (x + 110 > width) {
      x = 0;
      y += 16;
    }
    // The remainder keeps the index inside the four shades.
    const char* colour = s.last_year ? kLastYear[s.quarter_column % 4] : kThisYear[s.quarter_column % 4];
    l.legend.push_back({{x, y, 10, 10}, colour, s.label});
    x += 110;
  }
  const double series = static_cast<double>(std::max<std::size_t>(chart.series.size(), 1));
  const double bar = chart.series.size() > 4 ? 4.5 : 8;
  // The extra 8 is the gap between groups, 4 above and 4 below the bars.
  const double group = series * bar + 8;
  l.plot = {label_width + 8, y + 24, width - label_width - 24, group * static_cast<double>(chart.lines.size())};
  l.height = l.plot.y + l.plot.h + 22;

  // Starting both ends at 0 keeps the zero axis inside the plot even when the values all have one
  // sign.
  double low = 0, high = 0;
  for (const YearChart::Series& s : chart.series)
    for (double v : s.values) {
      if (!std::isfinite(v)) continue;
      low = std::min(low, v);
      high = std::max(high, v);
    }
  const double step = NiceStep(high - low);
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;
  // With all values zero or no values, both ends are 0; one step of width prevents a division by
  // zero in the mapping below.
  if (high <= low) high = low + step;
  const auto at = [&](double v) { return l.plot.x + (v - low) / (high - low) * l.plot.w; };
  // Repeated addition gathers rounding error; the half step of slack keeps the last tick, and
  // values near zero are printed as exactly 0.
  for (double v = low; v <= high + step / 2; v += step)
    l.ticks.push_back({at(v), TickText(std::fabs(v) < step / 2 ? 0 : v, step, separator)});
  l.zero_x = at(0);

  for (std::size_t c = 0; c < chart.lines.size(); ++c) {
    const YearReportLine& line = sheet.lines[chart.lines[c]];
    const double top = l.plot.y + group * static_cast<double>(c) + 4;
    l.categories.push_back({top + series * bar / 2 + 4,
                            Cut(line.code.empty() || line.code.size() > 4 ? line.name : line.code + " " + line.name)});
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
      // A non-finite value is drawn as zero, while its tip still shows the sheet's cell text. Each
      // series needs one value per chart line.
      const double v = std::isfinite(chart.series[s].values[c]) ? chart.series[s].values[c] : 0;
      const double x0 = std::min(at(0), at(v)), x1 = std::max(at(0), at(v));
      const YearChart::Series& series = chart.series[s];
      const YearCell& cell =
          series.last_year ? line.last_quarters[series.quarter_column] : line.quarters[series.quarter_column];
      // Negative values extend left of the axis; the minimum width of 0.5 keeps a zero bar
      // visible. Legend entries were added in series order, so the same index finds the colour.
      l.bars.push_back({{x0, top + bar * static_cast<double>(s), std::max(x1 - x0, 0.5), bar - 1},
                        l.legend[s].colour,
                        series.label + ": " + cell.text});
    }
  }
  return l;
}

}  // namespace eco::report
