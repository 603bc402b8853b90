// The decimal separator of the user's regional settings, read at start and
// again whenever the application is told that the settings changed.
#pragma once

#include <QLocale>
#include <QObject>

#include <functional>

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
  // Called with the separator read anew after each change of the settings.
  void OnChange(std::function<void(eco::DecimalSeparator)> changed) { changed_ = std::move(changed); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reread();

  eco::DecimalSeparator separator_;
  std::function<void(eco::DecimalSeparator)> changed_;
};

}  // namespace eco::desktop
