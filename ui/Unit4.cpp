#include "ui/Unit4.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace eco::desktop {

TForm4::TForm4(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Air) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewTitle(windowTitle(), this));
  layout->addWidget(NewTitle(QString::fromUtf16(kAirSubtitle), this));
  QGroupBox* frame = NewGroupBox(1, QString(), this);
  BuildTables(frame, true, 2, [](const eco::ResultRow& row) { return row.column; });
  layout->addWidget(frame, 1);
  layout->addWidget(BuildButtons(this, FocusFirst::Calculate));
  FixSize(QSize(1041, 466));
}

}  // namespace eco::desktop
