// The result sheet of discharges onto the terrain.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm5 : public ResultSheet {
  Q_OBJECT

 public:
  TForm5(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator);
};

}  // namespace eco::desktop
