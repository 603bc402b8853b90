// A result sheet's whole table on the clipboard, in the two forms that
// spreadsheets and text processors paste as a table.
//
//   TableAsText({{"1", "Аммоний-ион (NH+)", "0,0079200000"}, {"3", "Алкил", ""}})
//     == "1\tАммоний-ион (NH+)\t0,0079200000\n3\tАлкил\t\n"
//
// Plain text: code, name, mass separated by tabs, every row ended by "\n",
// no header line, so that each pasted line is one result. HTML: the same
// cells in a <table> without a header row either, so that a spreadsheet
// gets the same grid whichever form it takes; every cell is escaped and
// marked as text, so that the mass keeps every digit it shows. The HTML is
// well-formed XML.
//
// Cells come from the row tables and from result texts, which hold no tabs or
// line breaks; a name's lines are joined by single blanks before they get here.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class QMimeData;

namespace eco::desktop {

struct TableLine {
  QString code;  // "" where the row has none
  QString name;  // all name lines on one line
  QString mass;  // the box text; "" when the box is empty
};

QString TableAsText(const std::vector<TableLine>& lines);
QString TableAsHtml(const std::vector<TableLine>& lines);
// Both forms: text/plain and text/html.
std::unique_ptr<QMimeData> TableMimeData(const std::vector<TableLine>& lines);

}  // namespace eco::desktop
