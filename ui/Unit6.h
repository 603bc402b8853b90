// The result sheet of discharges with storm runoff.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm6 : public ResultSheet {
  Q_OBJECT

 public:
  TForm6(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator);
};

}  // namespace eco::desktop
