#include "ui/Unit3.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace eco::desktop {

TForm3::TForm3(Navigation& navigation)
    : FormBase(QStringLiteral("Form3"), QStringLiteral("О программе ...")), navigation_(navigation) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  for (const QString& text : {QStringLiteral("Программа разработана:"), QStringLiteral("Велтарин"),
                              QStringLiteral("По вопросам работы обращатся:"),
                              // Neutral placeholders: no real line, no real person.
                              QStringLiteral("+7 (000) 000-00-00"), QStringLiteral("Служба поддержки")})
    layout->addWidget(NewLabel(text, this));
  // No stretch: the room the box has beyond its lines is shared out evenly
  // between the lines and the button.
  // "ОК" in Cyrillic letters.
  QPushButton* ok = NewButton(1, QStringLiteral("ОК"), this);
  ok->setFixedSize(75, 25);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  SetFirstControl(ok);
  CloseOnEscape();
  FixSize(QSize(269, 152));
}

void TForm3::Button1Click() { ReturnToInputSheet(); }

void TForm3::FormClose() { ReturnToInputSheet(); }

void TForm3::ReturnToInputSheet() {
  hide();
  navigation_.ReturnToInput();
}

}  // namespace eco::desktop
