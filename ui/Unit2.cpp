/*
 * Lays out four result tables two by two, each a title above a group box with the rows of one
 * section. The places array decides which section stands where, and one loop builds them all. The
 * buttons follow in the left cell of the third row, and the size is set last because it is
 * measured from the finished layout.
 */
#include "ui/Unit2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/to_qstring.h"

namespace eco::desktop {
namespace {

QString Caption(eco::Sheet sheet) { return ToQString(eco::SheetInfoOf(sheet).caption); }

}  // namespace

TForm2::TForm2(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Combined, CloseOrder::EmptyFirst) {
  struct SectionPlace {
    eco::Section section;
    QString title;
    int row;
    int column;
  };
  const SectionPlace places[] = {
      {eco::Section::Air, QString::fromUtf16(kAirSubtitle), 0, 0},
      {eco::Section::Terrain, Caption(eco::Sheet::Terrain), 1, 0},
      {eco::Section::Storm, Caption(eco::Sheet::Storm), 0, 1},
      {eco::Section::Waste, Caption(eco::Sheet::Waste), 1, 1},
  };

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewTitle(Caption(eco::Sheet::Air), this));
  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  // Raised before each use: the tables get boxes 1 to 4 in the order of places, the buttons box 5.
  int group_box = 0;
  for (const SectionPlace& place : places) {
    auto* section = new QVBoxLayout;
    section->addWidget(NewTitle(place.title, this));
    QGroupBox* frame = NewGroupBox(++group_box, QString(), this);
    BuildTable(frame, false, [&place](const eco::ResultRow& row) { return row.section == place.section; });
    section->addWidget(frame, 1);
    grid->addLayout(section, place.row, place.column);
  }
  QGroupBox* buttons = NewGroupBox(++group_box, QString(), this);
  (new QVBoxLayout(buttons))->addWidget(BuildButtons(buttons, FocusFirst::Close));
  grid->addWidget(buttons, 2, 0);
  // Gives spare height to the lower pair of tables.
  grid->setRowStretch(1, 1);
  InitialSize(QSize(952, 590));
}

}  // namespace eco::desktop
