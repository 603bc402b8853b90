// The report as one self-contained HTML page: inline CSS, no scripts, no
// external resources, so it opens and prints anywhere without the program.
#include <string>
#include <string_view>

#include "report/report_text.h"
#include "report/report_writers.h"

namespace eco::report {
namespace {

constexpr std::string_view kStyle = R"css(
body { font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5em; color: #000; }
h1 { font-size: 14pt; }
h2 { font-size: 12pt; margin-top: 1.5em; }
table { border-collapse: collapse; width: 100%; margin-bottom: 1em; }
th, td { border: 1px solid #444; padding: 2px 4px; vertical-align: top; text-align: left; }
thead th { background: #e8e8e8; }
th.group { background: #f4f4f4; }
tr.total td { font-style: italic; }
table.heading th { width: 14em; background: #f4f4f4; }
td.mass { white-space: nowrap; text-align: right; }
.u { white-space: pre-wrap; unicode-bidi: plaintext; overflow-wrap: anywhere; }
.missing { color: #666; font-style: italic; }
.stop { border: 1px solid #a00; padding: 4px; }
@page { size: A4; margin: 15mm; }
@media print {
  body { margin: 0; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; page-break-inside: avoid; }
  h2 { break-after: avoid; page-break-after: avoid; }
}
)css";

class Page {
 public:
  // A text the user or the data supplied: escaped, its control characters
  // made visible.
  void Text(std::string_view text) {
    for (char c : VisibleText(text)) {
      switch (c) {
        case '&': out_ += "&amp;"; break;
        case '<': out_ += "&lt;"; break;
        case '>': out_ += "&gt;"; break;
        case '"': out_ += "&quot;"; break;
        case '\'': out_ += "&#39;"; break;
        default: out_ += c;
      }
    }
  }
  // Markup of this file's own, never user data.
  void Tag(std::string_view markup) { out_ += markup; }
  void Cell(std::string_view tag, std::string_view text, std::string_view cls = "u") {
    out_ += '<';
    out_ += tag;
    out_ += " class=\"";
    out_ += cls;
    out_ += "\">";
    Text(text);
    out_ += "</";
    out_ += tag;
    out_ += '>';
  }
  const std::string& Bytes() const { return out_; }

 private:
  std::string out_;
};

void HeaderRow(Page& p, std::initializer_list<const char*> columns) {
  p.Tag("<thead><tr>");
  for (const char* c : columns) p.Cell("th", c, "h");
  p.Tag("</tr></thead>\n");
}

void HeadingTable(Page& p, const ReportHeading& h) {
  p.Tag("<table class=\"heading\"><tbody>\n");
  const auto row = [&](const char* name, std::string_view value, std::string_view cls) {
    p.Tag("<tr>");
    p.Cell("th", name, "h");
    p.Cell("td", value, cls);
    p.Tag("</tr>\n");
  };
  if (h.period_file)
    row(label::kPeriodFile, *h.period_file, "u");
  else
    row(label::kPeriodFile, label::kNoPeriodFile, "u missing");
  row(label::kWrittenAt, h.written_at, "u");
  row(label::kVersion, h.program_version, "u");
  row(label::kSeparator, "«" + h.decimal_separator + "»", "u");
  p.Tag("</tbody></table>\n");
}

void Inputs(Page& p, const Report& r) {
  p.Tag("<h2>");
  p.Text(label::kInputs);
  p.Tag("</h2>\n<table>");
  HeaderRow(p, {label::kCaption, label::kText, label::kUnit, label::kNote});
  p.Tag("<tbody>\n");
  for (const InputGroup& g : r.inputs) {
    p.Tag("<tr>");
    p.Tag("<th class=\"group u\" colspan=\"4\">");
    p.Text(g.title.empty() ? label::kUntitledGroup : g.title);
    p.Tag("</th></tr>\n");
    for (const InputRow& row : g.rows) {
      p.Tag(row.is_total ? "<tr class=\"total\">" : "<tr>");
      p.Cell("td", row.caption);
      p.Cell("td", row.text);
      p.Cell("td", row.unit);
      p.Cell("td", row.is_total ? label::kTotal : "");
      p.Tag("</tr>\n");
    }
  }
  p.Tag("</tbody></table>\n");
}

void Sheet(Page& p, const ResultSheet& s) {
  p.Tag("<h2 class=\"u\">");
  p.Text(s.title);
  p.Tag("</h2>\n<table>");
  HeaderRow(p, {label::kCode, label::kName, label::kMass, label::kFormula, label::kSubstituted});
  p.Tag("<tbody>\n");
  for (const ResultLine& row : s.rows) {
    p.Tag("<tr>");
    p.Cell("td", row.code);
    p.Cell("td", row.name);
    if (row.mass)
      p.Cell("td", row.mass->text, "u mass");
    else
      p.Cell("td", label::kNotComputed, "u mass missing");
    p.Cell("td", row.formula);
    p.Cell("td", row.substituted);
    p.Tag("</tr>\n");
  }
  p.Tag("</tbody></table>\n");
  if (s.stop) {
    p.Tag("<div class=\"stop\"><b>");
    p.Text(label::kStopped);
    p.Tag("</b><br>\n");
    const auto line = [&](const char* name, const std::string& value) {
      p.Text(name);
      p.Tag(": ");
      p.Cell("span", value);
      p.Tag("<br>\n");
    };
    line(label::kStopResult, s.stop->result);
    line(label::kStopCause, s.stop->cause);
    line(label::kStopMessage, s.stop->message);
    p.Tag("</div>\n");
  }
}

}  // namespace

void WriteHtml(const Report& report, const std::string& path) {
  Page p;
  p.Tag("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  p.Text(report.heading.title);
  p.Tag("</title>\n<style>");
  p.Tag(kStyle);
  p.Tag("</style>\n</head>\n<body>\n<h1 class=\"u\">");
  p.Text(report.heading.title);
  p.Tag("</h1>\n");
  HeadingTable(p, report.heading);
  Inputs(p, report);
  for (const ResultSheet& s : report.sheets) Sheet(p, s);
  p.Tag("</body>\n</html>\n");

  PendingFile file(path);
  file.WriteAll(p.Bytes());
  file.Commit();
}

}  // namespace eco::report
