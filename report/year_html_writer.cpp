// The year's report as one self-contained HTML page: the tables, and per
// sheet a bar chart as inline SVG, so it shows and prints without scripts
// or other files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "report/report_text.h"
#include "report/year_chart.h"
#include "report/year_writers.h"

namespace eco::report {
namespace {

// Cells carry "u" together with "mass" or "code"; td.mass and td.code are more specific than .u,
// so their nowrap wins and a mass stays on one line while names wrap. On paper `h2 ~ h2` matches
// each heading after the first: the first sheet follows the heading table, and each later one
// starts a page.
constexpr std::string_view kStyle = R"css(
body { font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5em; color: #000; }
h1 { font-size: 14pt; }
h2 { font-size: 12pt; margin-top: 1.5em; }
table { border-collapse: collapse; margin-bottom: 1em; }
th, td { border: 1px solid #444; padding: 2px 4px; vertical-align: top; text-align: left; }
thead th { background: #e8e8e8; }
table.heading th { width: 14em; background: #f4f4f4; }
td.code { white-space: nowrap; }
td.mass { white-space: nowrap; text-align: right; font-variant-numeric: tabular-nums; }
td.year { font-weight: bold; }
tr.marked td { background: #fff3cd; }
.u { white-space: pre-wrap; overflow-wrap: anywhere; }
.missing { color: #666; font-style: italic; }
.stop { border: 1px solid #a00; padding: 4px; margin-bottom: 1em; }
svg { display: block; margin: 0.5em 0 1.5em 0; }
@page { size: A4 landscape; margin: 12mm; }
@media print {
  body { margin: 0; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; page-break-inside: avoid; }
  h2 { break-after: avoid; page-break-after: avoid; }
  h2 ~ h2 { break-before: page; page-break-before: always; }
  svg { break-inside: avoid; page-break-inside: avoid; }
}
)css";

void Text(std::string& out, std::string_view text) { AppendHtmlText(out, text); }

void Cell(std::string& out, std::string_view tag, std::string_view text, std::string_view cls = "u") {
  AppendHtmlCell(out, tag, text, cls);
}

// The class follows `value`, not the text: a cell without a number is grey italic, and a missing
// year loses its bold too.
void MassCell(std::string& out, const YearCell& cell, bool year = false) {
  Cell(out, "td", cell.text, cell.value ? (year ? "u mass year" : "u mass") : "u mass missing");
}

// One decimal is enough for drawing coordinates: 12.34 gives "12.3". snprintf cuts at the buffer's
// size instead of overrunning it, and the return copies the buffer into a string.
std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Draws what LayOutChart has placed and computes only small text offsets itself. SVG paints in
// document order, so the grid must come before the bars and the zero line after them. Texts go
// through Text for escaping, while colours enter the attributes as they are and so must be plain
// colour values.
void Svg(std::string& out, const YearReportSheet& sheet, const YearChart& chart, const std::string& separator) {
  // The viewBox has the same size as width and height, so one layout unit is one CSS pixel.
  const ChartLayout layout = LayOutChart(chart, sheet, 900, separator);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + Number(layout.width) + "\" height=\"" +
         Number(layout.height) + "\" viewBox=\"0 0 " + Number(layout.width) + " " + Number(layout.height) +
         "\" font-family=\"Liberation Sans, DejaVu Sans, Arial, sans-serif\" font-size=\"11\">\n<title>";
  // A title as the first child names the whole drawing for screen readers; the sheet's title tells
  // the charts of one page apart.
  Text(out, std::string(year_label::kChart) + ": " + sheet.title);
  out += "</title>\n";
  out += "<text x=\"0\" y=\"14\" font-weight=\"bold\" font-size=\"12\">";
  Text(out, year_label::kChart);
  out += "</text>\n";
  // An SVG text's y is its baseline, hence 1 above the bottom of the box. A box at x 10 with width
  // 8 puts its label at 22.
  for (const ChartLayout::Legend& l : layout.legend) {
    out += "<rect x=\"" + Number(l.box.x) + "\" y=\"" + Number(l.box.y) + "\" width=\"" + Number(l.box.w) +
           "\" height=\"" + Number(l.box.h) + "\" fill=\"" + l.colour + "\"/><text x=\"" +
           Number(l.box.x + l.box.w + 4) + "\" y=\"" + Number(l.box.y + l.box.h - 1) + "\">";
    Text(out, l.label);
    out += "</text>\n";
  }
  for (const ChartLayout::Tick& t : layout.ticks) {
    out += "<line x1=\"" + Number(t.x) + "\" y1=\"" + Number(layout.plot.y) + "\" x2=\"" + Number(t.x) + "\" y2=\"" +
           Number(layout.plot.y + layout.plot.h) + "\" stroke=\"#ccc\"/><text x=\"" + Number(t.x) + "\" y=\"" +
           Number(layout.plot.y + layout.plot.h + 14) + "\" text-anchor=\"middle\">";
    Text(out, t.text);
    out += "</text>\n";
  }
  // With text-anchor "end" the label grows leftwards from 6 units before the plot, whatever its
  // length.
  for (const ChartLayout::Category& c : layout.categories) {
    out += "<text x=\"" + Number(layout.plot.x - 6) + "\" y=\"" + Number(c.label_y) + "\" text-anchor=\"end\">";
    Text(out, c.label);
    out += "</text>\n";
  }
  // The title inside the rect is what a browser shows on hover, without any script.
  for (const ChartLayout::Bar& b : layout.bars) {
    out += "<rect x=\"" + Number(b.box.x) + "\" y=\"" + Number(b.box.y) + "\" width=\"" + Number(b.box.w) +
           "\" height=\"" + Number(b.box.h) + "\" fill=\"" + b.colour + "\"><title>";
    Text(out, b.tip);
    out += "</title></rect>\n";
  }
  out += "<line x1=\"" + Number(layout.zero_x) + "\" y1=\"" + Number(layout.plot.y) + "\" x2=\"" +
         Number(layout.zero_x) + "\" y2=\"" + Number(layout.plot.y + layout.plot.h) + "\" stroke=\"#000\"/>\n";
  out += "</svg>\n";
}

// Head and body must produce the same number of cells under the same conditions: four quarters
// make 7 columns, or 11 with a comparison. The quarters of the year before have no columns here
// and appear only in the chart.
void Sheet(std::string& out, const YearReport& r, const YearReportSheet& s) {
  out += "<h2 class=\"u\">";
  Text(out, s.title);
  out += "</h2>\n<table><thead><tr>";
  Cell(out, "th", label::kCode, "h");
  Cell(out, "th", label::kName, "h");
  for (const std::string& q : r.quarter_labels) Cell(out, "th", q + ", т", "h");
  Cell(out, "th", r.year_label + ", т", "h");
  if (r.compared) {
    Cell(out, "th", r.last_year_label + ", т", "h");
    Cell(out, "th", year_label::kChange, "h");
    Cell(out, "th", year_label::kPercent, "h");
    Cell(out, "th", year_label::kMark, "h");
  }
  out += "</tr></thead><tbody>\n";
  for (const YearReportLine& l : s.lines) {
    // A mark tints the whole row through the class; the mark's own text is shown only in a
    // comparison.
    out += l.mark.empty() ? "<tr>" : "<tr class=\"marked\">";
    Cell(out, "td", l.code, "u code");
    Cell(out, "td", l.name);
    for (const YearCell& q : l.quarters) MassCell(out, q);
    MassCell(out, l.year, true);
    if (r.compared) {
      MassCell(out, l.last_year);
      MassCell(out, l.change);
      Cell(out, "td", l.percent, "u mass");
      Cell(out, "td", l.mark);
    }
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  for (const std::string& note : s.notes) {
    out += "<div class=\"stop u\">";
    Text(out, note);
    out += "</div>\n";
  }
  if (s.chart)
    Svg(out, s, *s.chart, r.decimal_separator);
  else
    Cell(out, "p", year_label::kNoChart, "u missing");
}

}  // namespace

// The page is built completely in memory before the target is touched, so a failure while
// composing it leaves no file behind. The reserve of 128 KiB only saves reallocations; the string
// grows beyond it when needed.
void WriteYearHtml(const YearReport& report, const std::string& path) {
  std::string out;
  out.reserve(1 << 17);
  out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  Text(out, report.title);
  out += "</title>\n<style>";
  // Added without escaping, because browsers do not decode entities inside a style element.
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<h1 class=\"u\">";
  Text(out, report.title);
  out += "</h1>\n<table class=\"heading\"><tbody>\n";
  for (const auto& [name, value] : report.heading) {
    out += "<tr>";
    Cell(out, "th", name, "h");
    Cell(out, "td", value);
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
  Cell(out, "p", report.adds_up);
  for (const YearReportSheet& s : report.sheets) Sheet(out, report, s);
  out += "</body>\n</html>\n";

  // Commit must come last: if WriteAll throws, it is not reached and the target keeps its former
  // state.
  PendingFile file(path);
  file.WriteAll(out);
  file.Commit();
}

// An empty optional equals no format, so a path with an unknown extension falls through to the
// throw, and so does a PDF path.
void WriteYearReportWithoutGui(const YearReport& report, const std::string& path) {
  const std::optional<ReportFormat> format = ReportFormatOf(path);
  if (format == ReportFormat::kXlsx)
    WriteYearXlsx(report, path);
  else if (format == ReportFormat::kHtml)
    WriteYearHtml(report, path);
  else
    ThrowUnknownFormat(path);
}

}  // namespace eco::report
