#include "app/form_base.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

#include "app/painted_texts.h"

namespace eco::desktop {

int WidthToShow(const QLineEdit& box, const QStringList& texts, int at_least) {
  const QFontMetrics metrics(box.font());
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  // Frame and contents margins as the style draws them, plus the two
  // pixels QLineEdit keeps on each side of its text.
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
  option.rect = QRect(0, 0, 1000, box.height());
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins text = box.textMargins();
  const int chrome = option.rect.width() - contents.width() + text.left() + text.right() + 4;
  return std::max(at_least, widest + chrome);
}

namespace {

class WindowAccessible : public QAccessibleWidget {
 public:
  WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (widget()->isModal()) state.modal = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    // The alert's message, as Qt's own message box interface gives it.
    if (kind == QAccessible::Description) {
      if (const auto* box = qobject_cast<const QMessageBox*>(widget())) return box->text();
    }
    return QAccessibleWidget::text(kind);
  }
};

// Qt reports every line edit as editable; a result or a total is not. Its
// text is read as any box's; the user can neither change nor select it.
class ReadOnlyBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyBoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = false;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    // A total too long for its box shows a shortened text; the value is the
    // whole of it.
    if (kind == QAccessible::Value) {
      const QVariant whole = widget()->property("wholeText");
      return whole.isValid() ? whole.toString() : Box().text();
    }
    return QAccessibleWidget::text(kind);
  }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return Box().text().mid(start, std::max(0, end - start)); }
  int characterCount() const override { return static_cast<int>(Box().text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  const QLineEdit& Box() const { return *static_cast<const QLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleRole(const QString&, QObject* object) {
  if (auto* box = qobject_cast<QLineEdit*>(object); box && box->isReadOnly()) return new ReadOnlyBoxAccessible(box);
  if (auto* sheet = qobject_cast<FormBase*>(object)) return new WindowAccessible(sheet, QAccessible::Dialog);
  if (auto* box = qobject_cast<QMessageBox*>(object)) return new WindowAccessible(box, QAccessible::AlertMessage);
  return PaintedTextsGroupAccessible(object);
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(&AccessibleRole);
  installed = true;
}

void KeepTextReadable(QLineEdit& box) {
  QPalette palette = box.palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
  box.setPalette(palette);
}

QStringList DigitRuns(int length) {
  QStringList runs;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) runs << QString(length, QChar(digit));
  return runs;
}

FormBase::FormBase(const QString& form_name, const QString& caption)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(form_name);
  setWindowTitle(caption);
}

namespace {

// The atoms of `names`, asked for together: one round trip to the server
// instead of one each.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection, const std::array<std::string_view, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies{};
  for (std::size_t i = 0; i < N; ++i)
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
  std::array<xcb_atom_t, N> atoms{};
  for (std::size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
    atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
  }
  return atoms;
}

// The window-manager atoms the sheets use, in this order.
enum WmAtom : std::size_t { kMotifHints, kType, kTypeToolbar, kTypeDialog, kTypeNormal, kCheck, kName, kUtf8 };
constexpr std::array<std::string_view, 8> kWmAtomNames = {"_MOTIF_WM_HINTS",
                                                          "_NET_WM_WINDOW_TYPE",
                                                          "_NET_WM_WINDOW_TYPE_TOOLBAR",
                                                          "_NET_WM_WINDOW_TYPE_DIALOG",
                                                          "_NET_WM_WINDOW_TYPE_NORMAL",
                                                          "_NET_SUPPORTING_WM_CHECK",
                                                          "_NET_WM_NAME",
                                                          "UTF8_STRING"};

// The window manager's name, as it announces itself on the root window.
QByteArray WindowManagerName(xcb_connection_t* connection, xcb_window_t root,
                             const std::array<xcb_atom_t, kWmAtomNames.size()>& atoms) {
  const xcb_atom_t check = atoms[kCheck];
  const xcb_atom_t name = atoms[kName];
  const xcb_atom_t utf8 = atoms[kUtf8];
  auto window_of = [&](xcb_window_t of) -> xcb_window_t {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, of, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (reply && xcb_get_property_value_length(reply) == 4)
      found = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return found;
  };
  const xcb_window_t wm = window_of(root);
  if (wm == XCB_WINDOW_NONE) return {};
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, wm, name, utf8, 0, 64), nullptr);
  QByteArray text;
  if (reply)
    text = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  std::free(reply);
  return text;
}

// Motif window-manager hints, the X11 way to ask for a frame with only a
// close box; Qt's own always allow resizing and leave the rest to the
// window manager. Openbox draws minimise and maximise whatever they say
// and drops them only for helper windows, so under it the window is typed
// as a torn-off toolbar, the one helper type it still gives a title bar,
// the focus and a close box.
void AskForCloseBoxOnly(QWidget& window, bool resizable) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Other platforms, and Qt's offscreen one, which answers without an X
  // connection.
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The program has one connection to the display; its atoms never change.
  static const auto atoms = Atoms(connection, kWmAtomNames);
  const xcb_atom_t motif = atoms[kMotifHints];
  if (motif == XCB_ATOM_NONE) return;
  enum : std::uint32_t { kFunctions = 1, kDecorations = 2 };
  enum : std::uint32_t { kResize = 2, kMove = 4, kClose = 32 };
  enum : std::uint32_t { kBorder = 2, kResizeHandle = 4, kTitle = 8, kMenu = 16 };
  const std::uint32_t hints[5] = {kFunctions | kDecorations, kMove | kClose | (resizable ? kResize : 0u),
                                  kBorder | kTitle | kMenu | (resizable ? kResizeHandle : 0u), 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, 5, hints);
  static const bool openbox = [&] {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen && WindowManagerName(connection, screen->root, atoms) == "Openbox";
  }();
  if (openbox) {
    // Other window managers read the first type they know, so the usual
    // one follows for them.
    const xcb_atom_t types[] = {atoms[kTypeToolbar], window.parentWidget() ? atoms[kTypeDialog] : atoms[kTypeNormal]};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[kType], XCB_ATOM_ATOM, 32, 2, types);
  }
  xcb_flush(connection);
}

}  // namespace

namespace {

class DialogRules : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    // Before the window is mapped: the window manager reads the hints then.
    if (event->type() == QEvent::Show) AskForCloseBoxOnly(*dialog, !qobject_cast<QMessageBox*>(dialog));
    if (event->type() == QEvent::Hide && dialog->isModal() && dialog->parentWidget()) {
      // After the handler that opened the dialog is done with the boxes.
      QTimer::singleShot(0, dialog->parentWidget()->window(), [window = dialog->parentWidget()->window()] {
        if (window->isVisible()) SelectForTyping(*window);
      });
    }
    return false;
  }
};

}  // namespace

void InstallDialogRules() {
  static DialogRules* rules = nullptr;
  if (rules) return;
  rules = new DialogRules;
  rules->setParent(qApp);
  qApp->installEventFilter(rules);
}

void SelectForTyping(QWidget& window) {
  auto* box = qobject_cast<QLineEdit*>(window.focusWidget());
  if (box && box->isEnabled() && !box->isReadOnly() && box->window() == &window) box->selectAll();
}

void FormBase::setVisible(bool visible) {
  const bool showing = visible && !isVisible();
  if (showing) {
    CentreOnScreen();
    AskForCloseBoxOnly(*this, resizable_);
    // A sheet left with the focus on "Закрыть" would otherwise come back
    // with it there, and Enter would empty the sheet instead of computing.
    if (first_control_) first_control_->setFocus(Qt::OtherFocusReason);
  }
  QWidget::setVisible(visible);
  // The focus mark shows from the start, not only after the first key.
  if (showing) setAttribute(Qt::WA_KeyboardFocusChange);
  // The box that gets the focus back has its text selected, so typing
  // replaces the "0" instead of writing "0250".
  if (showing) {
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
  }
}

void FormBase::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as on the desktops operators know;
  // Qt buttons outside dialogs answer only to Space.
  if (close_on_escape_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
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

void FormBase::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Some window managers offer minimising (and full screen) whatever the
  // hints say. Minimised, the only visible sheet is lost on a desktop
  // without a task bar, and the program with it: it comes straight back.
  if (event->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates refused =
      Qt::WindowMinimized | (resizable_ ? Qt::WindowStates() : Qt::WindowMaximized | Qt::WindowFullScreen);
  if (!(windowState() & refused)) return;
  QTimer::singleShot(0, this, [this, refused] {
    if (!(windowState() & refused) || !isVisible()) return;
    setWindowState(windowState() & ~refused);
    activateWindow();
  });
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

void FormBase::Tighten() {
  // The sheets were drawn with the close margins of Windows dialogs, not
  // Qt's roomy defaults: 4 pixels round the window and inside a frame,
  // none round a plain holder of a table.
  for (QLayout* layout : findChildren<QLayout*>()) {
    QWidget* owner = layout->parentWidget();
    if (!owner || owner->layout() != layout) continue;
    const int margin = owner == this || qobject_cast<QGroupBox*>(owner) ? 4 : 0;
    QMargins margins(margin, margin, margin, margin);
    // A frame with a title keeps the room its title needs.
    if (const auto* group = qobject_cast<QGroupBox*>(owner); group && !group->title().isEmpty())
      margins.setTop(layout->contentsMargins().top());
    layout->setContentsMargins(margins);
  }
}

void FormBase::FixSize(QSize client) {
  Tighten();
  ensurePolished();
  const QSize size = sizeHint().expandedTo(client);
  setFixedSize(ScrollIfTooLarge(size));
}

void FormBase::InitialSize(QSize client) {
  resizable_ = true;
  Tighten();
  ensurePolished();
  const QSize size = sizeHint().expandedTo(client);
  const QSize room = ScrollIfTooLarge(size);
  setMinimumSize(room == size ? minimumSizeHint() : room.boundedTo(minimumSizeHint()));
  resize(room);
}

QSize FormBase::ScrollIfTooLarge(QSize size) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return size;
  // Room for the window manager's frame, which is not known before the
  // first show: a title bar and thin borders.
  const QSize room = screen->availableGeometry().size() - QSize(8, 32);
  if (size.width() <= room.width() && size.height() <= room.height()) return size;
  // Too large for the screen (large scaling, a small screen): the contents
  // scroll inside a window that fits. The contents widget is a child of
  // the window from the start, so the focus order stays as it was set.
  // Moving the controls into the scrolling box takes the focus from them;
  // the control that had it gets it back.
  QWidget* focused = focusWidget();
  auto* contents = new QWidget(this);
  contents->setLayout(layout());
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(contents);
  scroll->setWidgetResizable(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  if (focused) focused->setFocus(Qt::OtherFocusReason);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  return (size + QSize(bar, bar)).boundedTo(room);
}

}  // namespace eco::desktop
