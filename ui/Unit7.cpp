/*
 * Passes the waste sheet and the size 479 by 431 to the shared single-table builder.
 */
#include "ui/Unit7.h"

namespace eco::desktop {

TForm7::TForm7(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator)
    : ResultSheet(navigation, data, separator, eco::Sheet::Waste) {
  BuildSingleTableSheet(QSize(479, 431));
}

}  // namespace eco::desktop
