// The fixed texts of a group box (captions, units, headings) drawn by one
// widget instead of one QLabel each: a sheet with a hundred labels starts
// and paints markedly faster without a hundred widgets.
//
// Each text takes its place in the group's layout exactly as a QLabel with
// the same text and alignment would (the same size hint, the same cell),
// and is drawn with the style call QLabel uses, in the group's font and
// palette, so the window looks the same pixel for pixel. Assistive tools
// still meet one label per text, in the group box, in the order the texts
// and boxes were added, named by its text, a caption "label for" its box.
//
// Bounds: plain texts only (no rich text, no '&' mnemonics, no word wrap);
// a text's visibility is fixed when it is added.
#pragma once

#include <QString>
#include <QWidget>

#include <map>
#include <tuple>
#include <vector>

class QAccessibleInterface;
class QLayoutItem;

namespace eco::desktop {

class PaintedTexts : public QWidget {
  Q_OBJECT

 public:
  // Covers `group` (it follows its size), under the controls made after it,
  // and lets every mouse event through to them and to the group.
  explicit PaintedTexts(QWidget& group);
  ~PaintedTexts() override;

  struct Text {
    QString text;
    Qt::Alignment alignment;
    bool bold = false;
    bool visible = true;
    // The box a caption names and labels; assistive tools list the text
    // just before it (a unit, after_buddy: just after it, labelling
    // nothing). nullptr: before every control.
    QWidget* buddy = nullptr;
    bool after_buddy = false;
    QRect rect;  // in the group's coordinates, set by the layout
  };
  // The layout item that places the text; the caller adds it to a layout
  // of the group, which owns it. Example: a caption right-aligned before
  // its box: grid->addItem(texts->Add("Площадь складов",
  // Qt::AlignRight | Qt::AlignVCenter, false, true, box), line, 0).
  QLayoutItem* Add(const QString& text, Qt::Alignment alignment, bool bold, bool visible, QWidget* buddy = nullptr,
                   bool after_buddy = false);
  const std::vector<Text>& Texts() const noexcept { return texts_; }

  // The group's accessible children: its controls with the texts among
  // them. Empty for a widget that has no painted texts.
  static std::vector<QAccessibleInterface*> AccessibleChildren(QWidget& group);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class PaintedTextItem;
  QAccessibleInterface* Accessible(std::size_t index);
  // The size a QLabel of the text asks for.
  QSize SizeOf(std::size_t index);

  std::vector<Text> texts_;
  std::vector<unsigned> accessible_ids_;  // one per text once asked for; 0 = not yet
  std::map<std::tuple<QString, bool, int>, QSize> sizes_;
};

// Assistive tools' view of a group box (not a checkable one), with its
// painted texts if it has any; nullptr for any other object.
QAccessibleInterface* PaintedTextsGroupAccessible(QObject* object);

}  // namespace eco::desktop
