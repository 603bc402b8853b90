// The PDF reports' font: Liberation Sans, DejaVu Sans for what it lacks,
// both loaded from their files where the system does not list them.
#pragma once

#include <QFont>

namespace eco::report {

QFont PdfReportFont(double points, bool bold = false);

}  // namespace eco::report
