/*
 * Paints many short captions and units of a group box on one child widget, instead of a label
 * widget for each. Each added text gets a layout item, so the group's layout measures and places
 * it like a label, and the rectangle it receives is where painting later draws. The text list is
 * the shared state: layout items and accessible interfaces hold only an index into it and look the
 * entry up at each call. For assistive tools a second set of classes presents the texts as
 * static-text children of the group box, interleaved with the real controls.
 */
#include "app/painted_texts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLayout>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace eco::desktop {

namespace {

// QLabel's own flags for a plain text: tabs expanded, left to right.
constexpr Qt::Alignment kLabelFlags = Qt::Alignment(Qt::TextExpandTabs | Qt::TextForceLeftToRight);

// Used for measuring; paintEvent builds its two fonts by the same rule, and the two must agree or
// texts would be clipped to rectangles measured for another font.
QFont FontOf(const PaintedTexts& owner, const PaintedTexts::Text& text) {
  QFont font = owner.font();
  if (text.bold) font.setBold(true);
  return font;
}

}  // namespace

// Sized and placed as QLayout's item for a QLabel of the same text: its
// size hint is also its minimum, it grows in both directions, it fills its
// cell, and a hidden text takes no room.
class PaintedTextItem : public QLayoutItem {
 public:
  PaintedTextItem(PaintedTexts& owner, std::size_t index) : owner_(&owner), index_(index) {}

  QSize sizeHint() const override { return isEmpty() ? QSize(0, 0) : owner_->SizeOf(index_); }
  QSize minimumSize() const override { return sizeHint(); }
  // The large maximum lets the layout stretch the item over its whole cell, while
  // expandingDirections stays empty so that it never claims spare room from its neighbours.
  QSize maximumSize() const override { return isEmpty() ? QSize(0, 0) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
  Qt::Orientations expandingDirections() const override { return {}; }
  QSizePolicy::ControlTypes controlTypes() const override { return QSizePolicy::Label; }
  bool isEmpty() const override { return !Text().visible; }
  QRect geometry() const override { return Text().rect; }
  // The layout hands out rectangles in the group's coordinates. They serve unchanged as the
  // owner's, because the owner is kept at the group's full rectangle.
  void setGeometry(const QRect& rect) override {
    if (isEmpty() || !owner_) return;
    QRect& placed = owner_->texts_[index_].rect;
    const QRect bounded(rect.topLeft(), rect.size().boundedTo(maximumSize()));
    // A layout pass that moves nothing causes no repaint.
    if (placed == bounded) return;
    // Two updates are needed when a text moves: this one clears the place it leaves, the one after
    // the assignment draws it at the new place.
    owner_->update(placed);
    placed = bounded;
    owner_->update(placed);
  }

 private:
  const PaintedTexts::Text& Text() const { return owner_->texts_[index_]; }

  QPointer<PaintedTexts> owner_;
  std::size_t index_;
};

namespace {

// One painted text as assistive tools see a QLabel: a static text named by
// its text, the label for its box, labelled by its titled group box.
class TextAccessible : public QAccessibleInterface {
 public:
  TextAccessible(PaintedTexts& owner, std::size_t index) : owner_(&owner), index_(index) {}

  // The guarded pointer turns null when the widget is destroyed, so an interface still held by an
  // assistive tool reports itself invalid.
  bool isValid() const override { return owner_ && index_ < owner_->Texts().size(); }
  // A painted text has no QObject of its own, which is why Accessible registers the interface by
  // id and the owner's destructor must delete it.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (!isValid()) return found;
    if (match & QAccessible::Label) {
      if (const auto* group = qobject_cast<const QGroupBox*>(owner_->parentWidget());
          group && !group->title().isEmpty())
        found.append({QAccessible::queryAccessibleInterface(owner_->parentWidget()), QAccessible::Label});
    }
    // A caption labels its box; a unit after it only stands beside it.
    if ((match & QAccessible::Labelled) && Text().buddy && !Text().after_buddy)
      found.append({QAccessible::queryAccessibleInterface(Text().buddy), QAccessible::Labelled});
    return found;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // The parent is the group box, not the painting widget, to match AccessibleChildren, which lists
  // the texts directly under the group.
  QAccessibleInterface* parent() const override {
    return owner_ ? QAccessible::queryAccessibleInterface(owner_->parentWidget()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text kind) const override {
    return isValid() && kind == QAccessible::Name ? Text().text : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!Shown()) return {};
    return {owner_->mapToGlobal(Text().rect.topLeft()), Text().rect.size()};
  }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    if (!Shown()) state.invisible = true;
    if (owner_ && !owner_->isEnabled()) state.disabled = true;
    return state;
  }

 private:
  const PaintedTexts::Text& Text() const { return owner_->Texts()[index_]; }
  // The validity test comes first because Text() dereferences the owner.
  bool Shown() const { return isValid() && Text().visible && owner_->isVisible(); }

  QPointer<PaintedTexts> owner_;
  std::size_t index_;
};

// A group box as Qt's own interface shows it (a grouping named by its
// title, the label of its members when titled), with the painted texts
// among its children.
class GroupAccessible : public QAccessibleWidget {
 public:
  explicit GroupAccessible(QGroupBox* group) : QAccessibleWidget(group, QAccessible::Grouping) {}

  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (!text.isEmpty()) return text;
    if (kind == QAccessible::Name) return Group().title().remove(QLatin1Char('&'));
    if (kind == QAccessible::Description) return Group().toolTip();
    return text;
  }
  // Without painted texts, the children Qt itself gives.
  int childCount() const override {
    return HasTexts() ? static_cast<int>(Children().size()) : QAccessibleWidget::childCount();
  }
  QAccessibleInterface* child(int index) const override {
    if (!HasTexts()) return QAccessibleWidget::child(index);
    const auto children = Children();
    return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)]
                                                                   : nullptr;
  }
  // Comparing pointers works because Accessible returns the same registered interface for a text
  // at each call. The index refers to the same order that child() uses.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!HasTexts()) return QAccessibleWidget::indexOfChild(child);
    const auto children = Children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i] == child) return static_cast<int>(i);
    return -1;
  }
  // The counterpart of TextAccessible::relations: the titled group names its children as labelled
  // by it, and each text names the group as its label.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    auto found = QAccessibleWidget::relations(match);
    if ((match & QAccessible::Labelled) && !Group().title().isEmpty())
      for (int i = 0; i < childCount(); ++i) found.append({child(i), QAccessible::Labelled});
    return found;
  }

 private:
  QGroupBox& Group() const { return *static_cast<QGroupBox*>(widget()); }
  // Direct children only, so the texts of a group box nested inside this one are not taken for its
  // own.
  bool HasTexts() const { return Group().findChild<PaintedTexts*>(QString(), Qt::FindDirectChildrenOnly); }
  std::vector<QAccessibleInterface*> Children() const { return PaintedTexts::AccessibleChildren(Group()); }
};

}  // namespace

// The widget covers the whole group, so it must let mouse events through to what lies beneath. The
// event filter on the group keeps the two the same size from here on.
PaintedTexts::PaintedTexts(QWidget& group) : QWidget(&group) {
  setObjectName(QStringLiteral("PaintedTexts"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(group.rect());
  group.installEventFilter(this);
}

// An id of 0 marks a text no assistive tool has asked for, with nothing registered to delete.
PaintedTexts::~PaintedTexts() {
  for (unsigned id : accessible_ids_)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
}

// The two lists grow together, so one index serves both. The returned item is not kept here: the
// caller takes it over, normally by adding it to the group's layout.
QLayoutItem* PaintedTexts::Add(const QString& text, Qt::Alignment alignment, bool bold, bool visible, QWidget* buddy,
                               bool after_buddy) {
  texts_.push_back({text, alignment, bold, visible, buddy, after_buddy, QRect()});
  accessible_ids_.push_back(0);
  return new PaintedTextItem(*this, texts_.size() - 1);
}

// The cache key holds the text, boldness and flags but not the base font, so changeEvent has to
// empty the cache when the font or style changes. The 2000 by 2000 rectangle is the space the text
// is measured in.
QSize PaintedTexts::SizeOf(std::size_t index) {
  const Text& text = texts_[index];
  // As QLabel measures: centring left out, so that no half pixel is lost.
  const int flags = int(text.alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
  // A sheet repeats its units ("т", "шт.", "км") many times: each is
  // measured once.
  const auto key = std::make_tuple(text.text, text.bold, flags);
  auto found = sizes_.find(key);
  if (found == sizes_.end())
    found =
        sizes_.emplace(key, QFontMetrics(FontOf(*this, text)).boundingRect(0, 0, 2000, 2000, flags, text.text).size())
            .first;
  return found->second;
}

void PaintedTexts::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // New metrics: measured again, and the group laid out again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // Cleared before the layout is invalidated, so that the next size hints are measured with the
    // new font rather than read from the cache.
    sizes_.clear();
    if (QWidget* group = parentWidget(); group && group->layout()) group->layout()->invalidate();
    update();
  }
}

// Only watches: the resize still goes on to the group itself.
bool PaintedTexts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void PaintedTexts::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  const QFont plain = font();
  QFont bold = plain;
  bold.setBold(true);
  for (const Text& text : texts_) {
    // A text the layout has not placed yet has a null rectangle, which intersects nothing, so it
    // is not drawn.
    if (!text.visible || !event->region().intersects(text.rect)) continue;
    // A label draws within its own bounds only.
    painter.setClipRect(text.rect);
    painter.setFont(text.bold ? bold : plain);
    style()->drawItemText(&painter, text.rect, int(text.alignment | kLabelFlags), option.palette, isEnabled(),
                          text.text, QPalette::WindowText);
  }
}

// Creates the interface on first request and keeps its id, so later calls return the same object.
QAccessibleInterface* PaintedTexts::Accessible(std::size_t index) {
  unsigned& id = accessible_ids_[index];
  if (id == 0) id = QAccessible::registerAccessibleInterface(new TextAccessible(*this, index));
  return QAccessible::accessibleInterface(id);
}

// Builds the reading order: texts without a buddy first, then for each child widget its captions,
// the control itself and the units after it. A caption "Length", its box and a unit "km" are thus
// read in that order. A buddy must be a direct child widget of the group for its texts to be
// listed.
std::vector<QAccessibleInterface*> PaintedTexts::AccessibleChildren(QWidget& group) {
  std::vector<QAccessibleInterface*> children;
  auto* texts = group.findChild<PaintedTexts*>(QString(), Qt::FindDirectChildrenOnly);
  auto add_texts = [&](const QWidget* buddy, bool after) {
    if (!texts) return;
    for (std::size_t i = 0; i < texts->texts_.size(); ++i)
      if (texts->texts_[i].buddy == buddy && texts->texts_[i].after_buddy == after)
        children.push_back(texts->Accessible(i));
  };
  add_texts(nullptr, false);
  for (QObject* object : group.children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    // The painting widget is left out since its texts are listed one by one, and so are separate
    // windows that merely have the group as parent.
    if (!widget || widget == texts || widget->isWindow()) continue;
    add_texts(widget, false);
    if (QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget)) children.push_back(control);
    add_texts(widget, true);
  }
  return children;
}

// Returns null for anything but a plain group box, leaving checkable boxes, which act as controls
// themselves, to Qt's own interface.
QAccessibleInterface* PaintedTextsGroupAccessible(QObject* object) {
  auto* group = qobject_cast<QGroupBox*>(object);
  // Every one, as its texts may come after assistive tools first ask for it.
  if (!group || group->isCheckable()) return nullptr;
  return new GroupAccessible(group);
}

}  // namespace eco::desktop
