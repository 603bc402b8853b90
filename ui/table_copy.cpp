#include "ui/table_copy.h"

#include <QMimeData>

namespace eco::desktop {

QString TableAsText(const std::vector<TableLine>& lines) {
  QString text;
  for (const TableLine& line : lines)
    text += line.code + QLatin1Char('\t') + line.name + QLatin1Char('\t') + line.mass + QLatin1Char('\n');
  return text;
}

QString TableAsHtml(const std::vector<TableLine>& lines) {
  // sdnum "@" is the text format of LibreOffice Calc's HTML import, and
  // mso-number-format that of the other spreadsheets: a mass pasted as a
  // number would lose its trailing zeros. pre-wrap keeps blanks as shown.
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/></head><body>\n"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
  for (const TableLine& line : lines) {
    html += QStringLiteral("<tr>");
    for (const QString* cell : {&line.code, &line.name, &line.mass})
      html += QStringLiteral("<td sdnum=\"1049;0;@\" style=\"mso-number-format:'\\@';white-space:pre-wrap\">") +
              cell->toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body></html>\n");
  return html;
}

std::unique_ptr<QMimeData> TableMimeData(const std::vector<TableLine>& lines) {
  auto data = std::make_unique<QMimeData>();
  data->setText(TableAsText(lines));
  data->setHtml(TableAsHtml(lines));
  return data;
}

}  // namespace eco::desktop
