// The result sheet of production and consumption waste.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm7 : public ResultSheet {
  Q_OBJECT

 public:
  TForm7(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator);
};

}  // namespace eco::desktop
