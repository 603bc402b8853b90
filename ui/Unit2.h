// The combined sheet: vehicle emissions, terrain discharges, storm runoff
// and waste on one resizable window. Only the input sheet's invisible
// button opens it.
#pragma once

#include "ui/result_sheet.h"

namespace eco::desktop {

class TForm2 : public ResultSheet {
  Q_OBJECT

 public:
  TForm2(Navigation& navigation, const eco::InitialData& data, const eco::DecimalSeparator& separator);
};

}  // namespace eco::desktop
