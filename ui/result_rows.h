// The one factory for result rows: code label, name lines, read-only result
// box and copy button, under the three header labels of a table.
#pragma once

#include <vector>

#include "calc/sheets.h"

class QLineEdit;
class QToolButton;
class QWidget;

namespace eco::desktop {

class FormBase;

struct ResultRowWidgets {
  const eco::ResultRow* row;
  QLineEdit* box;
  QToolButton* copy;  // nullptr on rows without a copy button
};

// Lays the header and `rows`, top to bottom, into `frame`.
std::vector<ResultRowWidgets> BuildResultTable(FormBase& form, QWidget* frame,
                                               const std::vector<const eco::ResultRow*>& rows, bool bold_headers);
// Tables side by side in one grid, each with its header: the n-th rows of
// all of them start on one level, so a name that wraps in one table moves
// the rows of the others down with it. Widgets are made table by table.
std::vector<ResultRowWidgets> BuildResultTables(FormBase& form, QWidget* frame,
                                                const std::vector<std::vector<const eco::ResultRow*>>& tables,
                                                bool bold_headers);

}  // namespace eco::desktop
