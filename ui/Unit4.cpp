/*
 * Builds the air sheet as a window of fixed size: two titles, a frame with two tables side by
 * side, and the buttons. Each table takes the rows whose column number, 0 or 1, matches its own.
 * FixSize comes last because it measures the finished layout.
 */
#include "ui/Unit4.h"

#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace eco::desktop {

TForm4::TForm4(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Air) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewTitle(windowTitle(), this));
  layout->addWidget(NewTitle(QString::fromUtf16(kAirSubtitle), this));
  QGroupBox* frame = NewGroupBox(1, QString(), this);
  auto* columns = new QHBoxLayout(frame);
  for (const int column : {0, 1}) {
    auto* table = new QWidget(frame);
    BuildTable(table, true, [column](const eco::ResultRow& row) { return row.column == column; });
    columns->addWidget(table, 1);
  }
  layout->addWidget(frame, 1);
  layout->addWidget(BuildButtons(this, FocusFirst::Calculate));
  FixSize(QSize(1041, 466));
}

}  // namespace eco::desktop
