/*
 * Passes the terrain sheet and the size 479 by 270 to the shared single-table builder.
 */
#include "ui/Unit5.h"

namespace eco::desktop {

TForm5::TForm5(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Terrain) {
  BuildSingleTableSheet(QSize(479, 270));
}

}  // namespace eco::desktop
