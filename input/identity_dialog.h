// «Сведения о предприятии и периоде»: whose data the period holds and which
// quarter, edited beside the input sheet (Ctrl+I there).
#pragma once

#include <QDialog>

#include <array>

#include "input/period_identity.h"

class QLineEdit;

namespace eco::desktop {

inline constexpr char kIdentityDialogTitle[] = "Сведения о предприятии и периоде";

class IdentityDialog : public QDialog {
  Q_OBJECT

 public:
  IdentityDialog(QWidget* parent, const eco::PeriodIdentity& identity);

  // The texts as typed; valid once the dialog is accepted.
  eco::PeriodIdentity Identity() const;
  // The box of one field; its object name is the field's file name ("Inn").
  QLineEdit* Box(eco::IdentityField field) const noexcept { return boxes_[static_cast<int>(field)]; }

  // "ОК": refuses a text that breaks its rule, naming the field, and keeps
  // the dialog open with the focus in that box.
  void accept() override;

 private:
  std::array<QLineEdit*, eco::kIdentityFieldCount> boxes_{};
};

}  // namespace eco::desktop
