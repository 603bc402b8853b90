/*
 * Common base of the program's windows: it centres a window when it appears, routes closing
 * through FormClose, and makes child widgets with numbered object names. The sizing methods read
 * the layout's size hint, so a form calls them after adding its widgets.
 */
#include "ui/form_base.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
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
  // Only a hidden window is centred, so showing a visible one again leaves it where the user moved
  // it.
  if (visible && !isVisible()) CentreOnScreen();
  QWidget::setVisible(visible);
}

void FormBase::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(area.center());
  // A window larger than the screen would get a negative offset; the maximum keeps its top left
  // corner, and so its title, in reach.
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

// The larger of hint and request wins in each direction: a hint of 500 by 250 and a request of 479
// by 270 give 500 by 270.
void FormBase::FixSize(QSize client) {
  ensurePolished();
  setFixedSize(sizeHint().expandedTo(client));
}

void FormBase::InitialSize(QSize client) {
  // Polishing first applies the style's fonts, which the hints depend on.
  ensurePolished();
  setMinimumSize(minimumSizeHint());
  resize(sizeHint().expandedTo(client));
}

}  // namespace eco::desktop
