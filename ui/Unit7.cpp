#include "ui/Unit7.h"

namespace eco::desktop {

TForm7::TForm7(Navigation& navigation, const eco::InitialData& data)
    : ResultSheet(navigation, data, eco::Sheet::Waste) {
  BuildSingleTableSheet(QSize(479, 431));
}

}  // namespace eco::desktop
