// The decimal separator that a Qt locale gives, read the same way by the
// desktop program and the command line. Needs QtCore, which the engine does
// not: it lives in a library of its own.
#pragma once

#include <QLocale>

#include "app/conversions.h"

namespace eco {

// The first character of the locale's decimal point, a surrogate pair
// included; "." where it has none.
DecimalSeparator SeparatorOf(const QLocale& locale);

}  // namespace eco
