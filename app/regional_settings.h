// The decimal separator of the user's regional settings, read at start and
// again whenever the application is told that the settings changed.
#pragma once

#include <QLocale>
#include <QObject>

#include "app/conversions.h"
#include "app/system_separator.h"

namespace eco::desktop {

// The desktop reads its separator with the function the command line uses.
using eco::SeparatorOf;

// The user's locale as it stands now.
QLocale CurrentUserLocale();

class RegionalSettings : public QObject {
  Q_OBJECT

 public:
  explicit RegionalSettings(QObject* parent = nullptr);
  ~RegionalSettings() override;

  eco::DecimalSeparator Separator() const noexcept { return separator_; }
  void Reread();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  eco::DecimalSeparator separator_;
};

}  // namespace eco::desktop
