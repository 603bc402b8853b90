// The period files opened or saved last, newest first, kept in the user's
// settings so that «Файл» › «Недавние» offers them in the next run too.
#pragma once

#include <QString>
#include <QStringList>

namespace eco::desktop {

inline constexpr int kRecentPeriods = 8;

// At most kRecentPeriods absolute paths, newest first, no path twice.
QStringList RecentPeriods();
// Puts `path` first; the oldest beyond kRecentPeriods drops out.
void RememberRecentPeriod(const QString& path);
void ForgetRecentPeriod(const QString& path);

}  // namespace eco::desktop
