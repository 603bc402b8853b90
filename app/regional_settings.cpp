#include "app/regional_settings.h"

#include <QCoreApplication>
#include <QEvent>

#include <array>

namespace eco::desktop {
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

RegionalSettings::RegionalSettings(QObject* parent) : QObject(parent), separator_(SeparatorOf(QLocale::system())) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

RegionalSettings::~RegionalSettings() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void RegionalSettings::Reread() { separator_ = SeparatorOf(CurrentUserLocale()); }

bool RegionalSettings::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    Reread();
    if (changed_) changed_(separator_);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace eco::desktop
