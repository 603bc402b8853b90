#include "ui/Unit6.h"

namespace eco::desktop {

TForm6::TForm6(Program& program) : ResultSheet(program, eco::Sheet::Storm) {
  BuildSingleTableSheet(QSize(505, 200));
}

}  // namespace eco::desktop
