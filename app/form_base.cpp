#include "app/form_base.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace eco::desktop {

FormBase::FormBase(const QString& form_name, const QString& caption)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setObjectName(form_name);
  setWindowTitle(caption);
}

void FormBase::setVisible(bool visible) {
  const bool showing = visible && !isVisible();
  if (showing) CentreOnScreen();
  QWidget::setVisible(visible);
  // The box that gets the focus back has its text selected, so typing
  // replaces the "0" instead of writing "0250".
  if (showing) {
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
  }
}

void FormBase::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as on the desktops operators know;
  // Qt buttons outside dialogs answer only to Space.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && isAncestorOf(button)) {
      button->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void FormBase::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(area.center());
  move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

void FormBase::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

QLabel* FormBase::NewLabel(const QString& text, QWidget* parent, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("Label%1").arg(++labels_));
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QPushButton* FormBase::NewButton(int number, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QStringLiteral("Button%1").arg(number));
  button->setAutoDefault(false);
  return button;
}

QGroupBox* FormBase::NewGroupBox(int number, const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QStringLiteral("GroupBox%1").arg(number));
  return box;
}

void FormBase::FixSize(QSize client) {
  ensurePolished();
  setFixedSize(sizeHint().expandedTo(client));
}

void FormBase::InitialSize(QSize client) {
  ensurePolished();
  setMinimumSize(minimumSizeHint());
  resize(sizeHint().expandedTo(client));
}

}  // namespace eco::desktop
