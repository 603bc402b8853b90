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

class RegionalSettings : public QObject {
  Q_OBJECT

 public:
  explicit RegionalSettings(QObject* parent = nullptr);
  ~RegionalSettings() override;

  eco::DecimalSeparator Separator() const noexcept { return separator_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reread();

  eco::DecimalSeparator separator_;
};

}  // namespace eco::desktop
