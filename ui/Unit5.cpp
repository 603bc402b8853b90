#include "ui/Unit5.h"

namespace eco::desktop {

TForm5::TForm5(Program& program) : ResultSheet(program, eco::Sheet::Terrain) {
  BuildSingleTableSheet(QSize(479, 270));
}

}  // namespace eco::desktop
