// Copying a result sheet's whole table: Ctrl+Shift+C and the context menu
// item put every row on the clipboard as tab-separated text and as an HTML
// table, both of which must read back to the sheet's rows.
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QXmlStreamReader>

#include <map>
#include <string>

#include "gui_support.h"
#include "input/input_rows.h"
#include "ui/table_copy.h"

using gui_test::Edit;
using gui_test::Session;
using gui_test::ToQString;

Q_DECLARE_METATYPE(eco::Sheet)

namespace {

using Cells = QList<QStringList>;

class Capture : public eco::ResultSink {
 public:
  void Write(const eco::ResultRow& row, double, const std::string& text) override {
    texts[eco::BoxNumber(row.box)] = QString::fromStdString(text);
  }
  std::map<int, QString> texts;
};

void AddSheets() {
  QTest::addColumn<eco::Sheet>("sheet");
  for (const eco::Sheet sheet : eco::AllSheets()) QTest::newRow(eco::SheetInfoOf(sheet).form.data()) << sheet;
}

// A small whole number in every entry box, so that every sheet computes
// every result it has.
void FillEveryEntry(eco::InitialData& data) {
  for (const eco::InputRow& row : eco::InputRows())
    if (row.role == eco::BoxRole::Entry) data.Set(row.field, std::to_string(eco::BoxNumber(row.field) % 9 + 2));
}

// Opens the sheet, presses "Расчет" and waits until it takes keyboard input.
eco::desktop::ResultSheet& OpenCalculated(Session& s, eco::Sheet sheet) {
  FillEveryEntry(s.Input().Data());
  auto& form = s.Sheet(ToQString(eco::SheetInfoOf(sheet).form));
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) qFatal("the sheet never became active");
  QTest::mouseClick(gui_test::Child<QPushButton>(form, "Button2"), Qt::LeftButton);
  return form;
}

// The rows as the sheet must give them: code and joined name from the row
// table, the mass as the engine computes it for the same record.
Cells Expected(const Session& s, eco::Sheet sheet) {
  Capture engine;
  eco::RunSheet(sheet, s.Input().Data(), s.Input().Separator(), engine);
  Cells rows;
  for (const eco::ResultRow& row : eco::SheetInfoOf(sheet).rows)
    rows << QStringList{ToQString(row.code), ToQString(row.JoinedName()), engine.texts[eco::BoxNumber(row.box)]};
  return rows;
}

Cells ParsePlainText(const QString& text) {
  Cells rows;
  if (!text.endsWith(QLatin1Char('\n'))) return {{QStringLiteral("no line end after the last row")}};
  QStringList lines = text.split(QLatin1Char('\n'));
  lines.removeLast();
  for (const QString& line : lines) rows << line.split(QLatin1Char('\t'));
  return rows;
}

// Every <td> of every <tr>, with entities decoded; an error if the text is
// not well-formed or a cell holds markup.
Cells ParseHtml(const QString& html) {
  Cells rows;
  QXmlStreamReader xml(html);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("tr")) rows << QStringList();
    if (xml.name() == QLatin1String("td") && !rows.isEmpty())
      rows.last() << xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
  }
  if (xml.hasError()) return {{xml.errorString()}};
  return rows;
}

const QMimeData& Clipboard() { return *QGuiApplication::clipboard()->mimeData(); }

}  // namespace

class TableCopy : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void shortcutCopiesEveryRowAsText_data() { AddSheets(); }
  void shortcutCopiesEveryRowAsText() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    auto& form = OpenCalculated(s, sheet);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const Cells expected = Expected(s, sheet);
    QCOMPARE(ParsePlainText(Clipboard().text()), expected);
    // The copy is what the boxes show, empty boxes included (the combined
    // sheet's storm runoff rows are never filled).
    for (qsizetype i = 0; i < expected.size(); ++i)
      QCOMPARE(expected[i][2], Edit(form, eco::SheetInfoOf(sheet).rows[i].box)->text());
    QVERIFY(s.reports.empty());
  }

  // Screen order: within one table (one column of the air sheet) every row
  // stands below the one before.
  void rowsComeInScreenOrder_data() { AddSheets(); }
  void rowsComeInScreenOrder() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    auto& form = OpenCalculated(s, sheet);
    const auto& rows = eco::SheetInfoOf(sheet).rows;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const QLineEdit* above = Edit(form, rows[i - 1].box);
      const QLineEdit* below = Edit(form, rows[i].box);
      if (above->parentWidget() != below->parentWidget() || rows[i - 1].column != rows[i].column) continue;
      QVERIFY2(above->y() < below->y(), qPrintable(below->objectName()));
    }
  }

  void htmlHoldsTheSameCells_data() { AddSheets(); }
  void htmlHoldsTheSameCells() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    auto& form = OpenCalculated(s, sheet);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Clipboard().hasHtml());
    QCOMPARE(ParseHtml(Clipboard().html()), Expected(s, sheet));
  }

  void htmlEscapesEveryCell() {
    const std::vector<eco::desktop::TableLine> lines = {
        {QStringLiteral("<b>1</b>"), QStringLiteral("a & b \"c\" 'd' </td></tr>"), QStringLiteral("&amp;")},
        {QString(), QStringLiteral("  blanks kept  "), QString()},
    };
    const QString html = eco::desktop::TableAsHtml(lines);
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY(!html.contains(QStringLiteral("</td></tr>\"")));
    const Cells expected = {{lines[0].code, lines[0].name, lines[0].mass}, {QString(), lines[1].name, QString()}};
    QCOMPARE(ParseHtml(html), expected);
    QCOMPARE(ParsePlainText(eco::desktop::TableAsText(lines)), expected);
  }

  // Disabled boxes take no mouse input; a right-click on one must still
  // reach the sheet's menu, through the window as a real click does.
  void contextMenuOverAResultBoxCopiesTheTable_data() { AddSheets(); }
  void contextMenuOverAResultBoxCopiesTheTable() {
    QFETCH(eco::Sheet, sheet);
    Session s;
    auto& form = OpenCalculated(s, sheet);
    const QLineEdit* box = Edit(form, eco::SheetInfoOf(sheet).rows.back().box);
    QVERIFY(!box->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QPoint at = box->mapTo(&form, box->rect().center());
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, at);

    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QCOMPARE(menu, form.TableMenu());
    QCOMPARE(menu->actions().size(), 1);
    QAction* copy = menu->actions().constFirst();
    QCOMPARE(copy->text(), QStringLiteral("Копировать таблицу"));
    QCOMPARE(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->trigger();
    menu->close();
    QCOMPARE(ParsePlainText(Clipboard().text()), Expected(s, sheet));
  }

  // The background between the tables is the sheet's too.
  void contextMenuOverTheSheetBackground() {
    Session s;
    auto& form = OpenCalculated(s, eco::Sheet::Terrain);
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(QApplication::activePopupWidget(), form.TableMenu());
    form.TableMenu()->close();
  }
};

QTEST_MAIN(TableCopy)
#include "tst_table_copy.moc"
