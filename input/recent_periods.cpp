/*
 * Keeps the list of period files as one string list in a per-user INI file. Each change reads the
 * list back, edits it in memory and writes it whole, so no copy is held between calls.
 */
#include "input/recent_periods.h"

#include <QFileInfo>
#include <QSettings>

namespace eco::desktop {
namespace {

constexpr char kKey[] = "periods/recent";

QSettings Settings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ecocalc"), QStringLiteral("ecocalc"));
}

void Store(QStringList paths) {
  while (paths.size() > kRecentPeriods) paths.removeLast();
  QSettings settings = Settings();
  settings.setValue(QLatin1String(kKey), paths);
}

}  // namespace

QStringList RecentPeriods() {
  QStringList paths;
  // A hand-edited settings file may hold anything: empty entries and
  // repeats go, and never more than the menu shows.
  for (const QString& path : Settings().value(QLatin1String(kKey)).toStringList())
    if (!path.isEmpty() && !paths.contains(path) && paths.size() < kRecentPeriods) paths << path;
  return paths;
}

// Removing the path before putting it first moves a known file up instead of listing it twice: a,
// b, c with c becomes c, a, b.
void RememberRecentPeriod(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList paths = RecentPeriods();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  Store(paths);
}

// Entries are stored absolute, so a relative `path` must be made absolute to match.
void ForgetRecentPeriod(const QString& path) {
  QStringList paths = RecentPeriods();
  paths.removeAll(QFileInfo(path).absoluteFilePath());
  Store(paths);
}

}  // namespace eco::desktop
