// The result sheet of harmful substances emitted into the air: two columns
// of 13 rows each.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm4 : public ResultSheet {
  Q_OBJECT

 public:
  TForm4(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator);
};

}  // namespace eco::desktop
