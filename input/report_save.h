// Ctrl+P on the input sheet: the period's report of the inputs as they
// stand, written to a file the user picks (PDF, XLSX or HTML).
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "input/period_identity.h"

class QWidget;

namespace eco::desktop {

// Asks where the report goes; "" when the user gives up. By default a save
// dialog (Russian labels, one filter per format, "отчет.pdf" in the folder
// used last) that asks before replacing a file. Tests install their own; an
// empty function restores the dialog.
using ReportPathChooser = std::function<QString(QWidget* parent)>;
void SetReportPathChooser(ReportPathChooser chooser);

// "q" with the XLSX filter chosen gives "q.xlsx"; a path that already ends
// in ".pdf", ".xlsx" or ".html" (any letter case) is kept as it is.
QString WithReportSuffix(const QString& path, const QString& chosen_suffix);

// The report takes a moment to lay out, PDF most.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Where a report goes ("" when the user gives up): the chooser installed,
// else the save dialog proposing `suggested` ("отчет.pdf").
QString ChooseReportPath(QWidget* parent, const QString& suggested);

// Chooses the file, builds the report (period_file: the name shown in its
// heading, none for inputs never saved; period_saved: when that file was
// written, as shown; identity: whose and which quarter) and writes it. A
// failure throws (eco::report::EReportError for the file); giving up writes
// nothing.
void SaveReport(QWidget* parent, const eco::InitialData& data, eco::DecimalSeparator separator,
                const std::optional<std::string>& period_file, const eco::PeriodIdentity& identity = {},
                const std::optional<std::string>& period_saved = std::nullopt);

}  // namespace eco::desktop
