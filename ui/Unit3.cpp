#include "ui/Unit3.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program.h"
#include "input/Unit1.h"

namespace eco::desktop {

TForm3::TForm3(Program& program)
    : FormBase(QStringLiteral("Form3"), QStringLiteral("О программе ...")), program_(program) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  for (const QString& text : {QStringLiteral("Программа разработана:"), QStringLiteral("Велтарин"),
                              QStringLiteral("По вопросам работы обращатся:"),
                              // Neutral placeholders: no real line, no real person.
                              QStringLiteral("+7 (000) 000-00-00"),
                              QStringLiteral("Служба поддержки")})
    layout->addWidget(NewLabel(text, this));
  layout->addStretch(1);
  // "ОК" in Cyrillic letters.
  QPushButton* ok = NewButton(1, QStringLiteral("ОК"), this);
  ok->setFixedSize(75, 25);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  ok->setFocus();
  FixSize(QSize(269, 152));
}

void TForm3::Button1Click() { ReturnToInputSheet(); }

void TForm3::FormClose() { ReturnToInputSheet(); }

void TForm3::ReturnToInputSheet() {
  hide();
  program_.Form1().show();
}

}  // namespace eco::desktop
