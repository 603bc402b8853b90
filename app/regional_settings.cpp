#include "app/regional_settings.h"

#include <QCoreApplication>
#include <QEvent>

#include <array>

namespace eco::desktop {

eco::DecimalSeparator SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.isEmpty()) return eco::DecimalSeparator('.');
  const qsizetype length = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
  const auto separator = eco::DecimalSeparator::FromUtf8(point.left(length).toStdString());
  return separator.value_or(eco::DecimalSeparator('.'));
}

namespace {

// The user's locale as it stands now.
QLocale CurrentUserLocale() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
  // Qt reads these variables once, at start-up; read them again so that a
  // change announced later is seen. Same order of precedence as Qt's.
  static constexpr std::array<const char*, 3> kVariables = {"LC_ALL", "LC_NUMERIC", "LANG"};
  for (const char* variable : kVariables) {
    const QString name = qEnvironmentVariable(variable);
    if (!name.isEmpty()) return QLocale(name);
  }
#endif
  return QLocale::system();
}

}  // namespace

RegionalSettings::RegionalSettings(QObject* parent)
    : QObject(parent), separator_(SeparatorOf(QLocale::system())) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

RegionalSettings::~RegionalSettings() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void RegionalSettings::Reread() { separator_ = SeparatorOf(CurrentUserLocale()); }

bool RegionalSettings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange) Reread();
  return QObject::eventFilter(watched, event);
}

}  // namespace eco::desktop
