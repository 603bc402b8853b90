/*
 * Passes the storm sheet and the size 505 by 200 to the shared single-table builder.
 */
#include "ui/Unit6.h"

namespace eco::desktop {

TForm6::TForm6(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Storm) {
  BuildSingleTableSheet(QSize(505, 200));
}

}  // namespace eco::desktop
