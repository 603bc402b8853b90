/*
 * Cuts the first whole character out of the locale's decimal point and falls back to "." when that
 * is empty or refused.
 */
#include "app/system_separator.h"

#include <QString>

namespace eco {

DecimalSeparator SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.isEmpty()) return DecimalSeparator('.');
  // QString counts UTF-16 units, so a character beyond U+FFFF takes two; half a pair is no
  // character.
  const qsizetype length = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
  const auto separator = DecimalSeparator::FromUtf8(point.left(length).toStdString());
  return separator.value_or(DecimalSeparator('.'));
}

}  // namespace eco
