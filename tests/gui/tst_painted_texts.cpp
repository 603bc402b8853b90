// Texts painted by one widget stand and look exactly as labels of the same
// texts would, and assistive tools find one label per text, in order.
#include <QAccessible>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>

#include "app/painted_texts.h"
#include "gui_support.h"

using eco::desktop::PaintedTexts;

namespace {

// One group box laid out as the input sheet's groups are: a bold heading
// over both columns, right-aligned captions (one of two lines, one hidden
// with its box), units, and a caption sharing a cell with its box.
struct Row {
  const char* caption;
  const char* unit;
  bool shown;
};
constexpr Row kRows[] = {
    {"Колличество отработанных дней", "дней", true},
    {"израсходовано\nпропана", "кг", true},
    {"грунтовое покрытие", "м2", false},
    {"УОНИ 13/45,\n13/55", "", true},
};
constexpr const char* kHeading = "Вид соженного топлива:";

enum class Kind { Labels, Painted };

std::unique_ptr<QGroupBox> Group(Kind kind, std::vector<QLineEdit*>* boxes = nullptr) {
  auto group = std::make_unique<QGroupBox>(QStringLiteral("Стационарные источники"));
  PaintedTexts* texts = kind == Kind::Painted ? new PaintedTexts(*group) : nullptr;
  auto* grid = new QGridLayout(group.get());
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  auto text = [&](const QString& shown, Qt::Alignment alignment, bool bold, bool visible, QWidget* buddy,
                  bool after) -> QLayoutItem* {
    if (texts) return texts->Add(shown, alignment, bold, visible, buddy, after);
    auto* label = new QLabel(shown, group.get());
    label->setAlignment(alignment);
    if (bold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    if (buddy && !after) label->setBuddy(buddy);
    if (!visible) label->setVisible(false);
    return new QWidgetItem(label);
  };
  grid->addItem(text(QString::fromUtf8(kHeading), Qt::AlignLeft | Qt::AlignVCenter, true, true, nullptr, false), 0, 0,
                1, 3);
  int line = 1;
  for (const Row& row : kRows) {
    auto* box = new QLineEdit(QStringLiteral("0"), group.get());
    box->setFixedSize(49, 21);
    box->setObjectName(QStringLiteral("Edit%1").arg(line));
    box->setAccessibleName(box->objectName());
    // No caret in whichever window was shown last.
    box->setFocusPolicy(Qt::NoFocus);
    if (!row.shown) box->setVisible(false);
    if (boxes) boxes->push_back(box);
    QLayoutItem* caption =
        text(QString::fromUtf8(row.caption), Qt::AlignRight | Qt::AlignVCenter, false, row.shown, box, false);
    if (line == 4) {
      // Caption and box in one cell, as on the line with three boxes.
      auto* cell = new QHBoxLayout;
      cell->setSpacing(4);
      cell->addItem(caption);
      cell->addWidget(box);
      grid->addLayout(cell, line, 0, 1, 2);
    } else {
      grid->addItem(caption, line, 0);
      grid->addWidget(box, line, 1);
    }
    if (*row.unit)
      grid->addItem(text(QString::fromUtf8(row.unit), Qt::AlignLeft | Qt::AlignVCenter, false, row.shown, box, true),
                    line, 2);
    ++line;
  }
  return group;
}

QImage Shown(QWidget& group) {
  group.resize(group.sizeHint());
  group.show();
  QTest::qWait(1);
  return group.grab().toImage();
}

QStringList Names(QAccessibleInterface& node) {
  QStringList names;
  for (int i = 0; i < node.childCount(); ++i) names << node.child(i)->text(QAccessible::Name);
  return names;
}

}  // namespace

class PaintedTextsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The program's font, and its accessible roles.
  void initTestCase() { eco::desktop::PrepareApplication(*qApp); }

  void laidOutAsLabels() {
    auto labels = Group(Kind::Labels);
    auto painted = Group(Kind::Painted);
    QCOMPARE(painted->sizeHint(), labels->sizeHint());
    QCOMPARE(painted->minimumSizeHint(), labels->minimumSizeHint());
    const QImage expected = Shown(*labels);
    const QImage drawn = Shown(*painted);
    QCOMPARE(drawn.size(), expected.size());
    QVERIFY(drawn == expected);
    // And after a resize, which moves the right-aligned captions.
    labels->resize(labels->width() + 37, labels->height() + 11);
    painted->resize(painted->width() + 37, painted->height() + 11);
    QTest::qWait(1);
    QVERIFY(painted->grab().toImage() == labels->grab().toImage());
  }

  void readAsLabels() {
    QAccessible::setActive(true);
    std::vector<QLineEdit*> boxes;
    auto painted = Group(Kind::Painted, &boxes);
    painted->show();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(painted.get());
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Стационарные источники"));
    // Each caption just before its box, each unit just after it.
    const QStringList order{QString::fromUtf8(kHeading),
                            "Колличество отработанных дней",
                            "Edit1",
                            "дней",
                            "израсходовано\nпропана",
                            "Edit2",
                            "кг",
                            "грунтовое покрытие",
                            "Edit3",
                            "м2",
                            "УОНИ 13/45,\n13/55",
                            "Edit4"};
    QCOMPARE(Names(*group), order);
    QAccessibleInterface* caption = group->child(1);
    QCOMPARE(caption->role(), QAccessible::StaticText);
    QCOMPARE(caption->parent(), group);
    QCOMPARE(group->indexOfChild(caption), 1);
    QCOMPARE(caption->relations(QAccessible::Labelled).size(), 1);
    QCOMPARE(caption->relations(QAccessible::Labelled).front().first, QAccessible::queryAccessibleInterface(boxes[0]));
    // Labelled by its titled group, as every member is.
    QCOMPARE(caption->relations(QAccessible::Label).front().first, group);
    QVERIFY(group->child(3)->relations(QAccessible::Labelled).isEmpty());  // a unit labels nothing
    const QRect placed = painted->findChild<PaintedTexts*>()->Texts()[1].rect;
    QVERIFY(!placed.isEmpty());
    QCOMPARE(caption->rect(), QRect(painted->mapToGlobal(placed.topLeft()), placed.size()));
    QVERIFY(!caption->state().invisible);
    QAccessibleInterface* hidden = group->child(7);
    QVERIFY(hidden->state().invisible);
    QVERIFY(hidden->rect().isEmpty());
    // The texts go with their widget.
    const QAccessible::Id id = QAccessible::uniqueId(caption);
    painted.reset();
    QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
  }
};

QTEST_MAIN(PaintedTextsTest)
#include "tst_painted_texts.moc"
