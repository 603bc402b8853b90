/*
 * Builds the form for the identity of a period from the table kIdentityFields and reads it back
 * through the same table. The constructor fills one box per entry, Identity() collects the typed
 * texts into a new record, and accept() checks that record before the dialog may close. The
 * caller's record is copied into the boxes and never written to.
 */
#include "input/identity_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/error_display.h"
#include "app/to_qstring.h"
#include "input/period_file.h"

namespace eco::desktop {

IdentityDialog::IdentityDialog(QWidget* parent, const eco::PeriodIdentity& identity) : QDialog(parent) {
  setObjectName(QStringLiteral("IdentityDialog"));
  setWindowTitle(QString::fromUtf8(kIdentityDialogTitle));
  setToolTip(QStringLiteral("Сведения о предприятии и периоде (Ctrl+I на листе «Исходные данные»)"));
  // Created without a parent; addLayout below hands it to the dialog's main layout, which then
  // owns it.
  auto* form = new QFormLayout;
  for (const eco::IdentityFieldInfo& f : eco::kIdentityFields) {
    auto* box = new QLineEdit(ToQString(identity.Get(f.field)), this);
    box->setObjectName(ToQString(f.name));
    box->setAccessibleName(ToQString(f.caption));
    if (!f.rule.empty()) {
      box->setPlaceholderText(ToQString(f.rule));
      box->setToolTip(ToQString(f.rule));
    }
    if (f.field == eco::IdentityField::Year || f.field == eco::IdentityField::Quarter) box->setMaximumWidth(80);
    auto* label = new QLabel(ToQString(f.caption) + QLatin1Char(':'), this);
    label->setBuddy(box);
    form->addRow(label, box);
    // Box() looks up by the field's numeric value, not by table position, so field values must
    // stay below kIdentityFieldCount.
    boxes_[static_cast<int>(f.field)] = box;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &IdentityDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &IdentityDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(460);
}

eco::PeriodIdentity IdentityDialog::Identity() const {
  eco::PeriodIdentity identity;
  for (const eco::IdentityFieldInfo& f : eco::kIdentityFields)
    identity.Set(f.field, Box(f.field)->text().toStdString());
  return identity;
}

// Checks the fields in table order and stops at the first bad one, so the user sees one message at
// a time.
void IdentityDialog::accept() {
  const eco::PeriodIdentity identity = Identity();
  for (const eco::IdentityFieldInfo& f : eco::kIdentityFields) {
    const std::string& text = identity.Get(f.field);
    QString problem;
    // The field's own rule comes first; only a text that passes it is tested for whether it can be
    // written to a file.
    if (const auto refusal = eco::CheckIdentityText(f.field, text)) {
      problem = ToQString(refusal->Russian(text));
    } else if (const char* why = eco::UnwritableText(text)) {
      problem = ToQString(f.caption) + QStringLiteral(": ") + QString::fromUtf8(why);
    }
    if (problem.isEmpty()) continue;
    ShowError(std::runtime_error(problem.toStdString()));
    Box(f.field)->setFocus(Qt::OtherFocusReason);
    Box(f.field)->selectAll();
    // Returning without calling the base class is what keeps the dialog open.
    return;
  }
  QDialog::accept();
}

}  // namespace eco::desktop
