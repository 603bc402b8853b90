// The result sheet of harmful substances emitted into the air: two columns
// of 13 rows each.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm4 : public ResultSheet {
  Q_OBJECT

 public:
  explicit TForm4(Program& program);
};

}  // namespace eco::desktop
