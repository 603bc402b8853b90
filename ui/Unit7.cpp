#include "ui/Unit7.h"

namespace eco::desktop {

TForm7::TForm7(Program& program) : ResultSheet(program, eco::Sheet::Waste) {
  BuildSingleTableSheet(QSize(479, 431));
}

}  // namespace eco::desktop
