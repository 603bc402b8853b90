// Ctrl+P on the input sheet: the period's report written to the file the
// user picks, or the error box when it cannot be written.
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QTemporaryDir>

#include "gui_support.h"
#include "input/period_keeper.h"
#include "input/report_save.h"

using gui_test::Session;
using gui_test::ToQString;

namespace {

// Answers the save dialog's question with `path`, counting the questions;
// the real dialog comes back at scope end.
class ScopedChooser {
 public:
  explicit ScopedChooser(QString path) {
    eco::desktop::SetReportPathChooser([this, path](QWidget* parent) {
      parents << parent;
      return path;
    });
  }
  ~ScopedChooser() { eco::desktop::SetReportPathChooser({}); }
  ScopedChooser(const ScopedChooser&) = delete;
  ScopedChooser& operator=(const ScopedChooser&) = delete;

  QList<QWidget*> parents;
};

void PressCtrlP(Session& s) { QTest::keyClick(&s.Input(), Qt::Key_P, Qt::ControlModifier); }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts the report must carry: one typed input, one result of the terrain
// sheet as its box would show it (250 days × 12 people).
constexpr char kTypedDays[] = "250";
constexpr char kTypedHeadcount[] = "12";
const QByteArray kFirstTerrainResult = "0.0079200000";

void TypeDaysAndHeadcount(Session& s) {
  gui_test::Type(s.Input().Box(eco::Field::WorkedDays), QLatin1String(kTypedDays));
  gui_test::Type(s.Input().Box(eco::Field::Headcount), QLatin1String(kTypedHeadcount));
}

// Enough typed inputs that each of the four sheets has results other than 0.
void TypeOneInputPerSheet(Session& s) {
  TypeDaysAndHeadcount(s);
  const std::pair<eco::Field, const char*> typed[] = {
      {eco::Field::Coal, "20"},         {eco::Field::NaturalGas, "12.5"},          {eco::Field::Cars, "4"},
      {eco::Field::PavedArea, "10000"}, {eco::Field::QuarterPrecipitation, "100"}, {eco::Field::FluorescentLamps, "40"},
      {eco::Field::CarMileage, "50000"}};
  for (const auto& [field, text] : typed) gui_test::Type(s.Input().Box(field), QLatin1String(text));
}

// Every result text the four reported sheets show for the record as it stands.
QList<QByteArray> SheetTexts(const Session& s) {
  struct Texts : eco::ResultSink {
    void Write(const eco::ResultRow&, double, const std::string& text) override {
      all << QByteArray::fromStdString(text);
    }
    QList<QByteArray> all;
  } texts;
  for (const eco::Sheet sheet : {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste})
    eco::RunSheet(sheet, s.Input().Data(), s.Input().Separator(), texts);
  return texts.all;
}

}  // namespace

class ReportSave : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void writesTheChosenFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("pdf") << QStringLiteral("отчет.pdf") << QByteArray("%PDF-");
    QTest::newRow("xlsx") << QStringLiteral("отчет.xlsx") << QByteArray("PK\x03\x04");
    QTest::newRow("html") << QStringLiteral("ОТЧЕТ.HTML") << QByteArray("<!DOCTYPE html>");
  }
  void writesTheChosenFormat() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    ScopedChooser chooser(path);
    Session s;
    QVERIFY(s.ShowInput());
    TypeOneInputPerSheet(s);
    PressCtrlP(s);

    QCOMPARE(chooser.parents, QList<QWidget*>{&s.Input()});
    QVERIFY(s.reports.empty());
    const QByteArray written = ReadAll(path);
    QVERIFY(written.startsWith(magic));
    if (name.endsWith(QStringLiteral("HTML"))) {
      // Typed texts stand in a directional isolate (U+2068 … U+2069).
      QVERIFY(written.contains(QByteArray(">\u2068") + kTypedDays + "\u2069<"));
      QVERIFY(written.contains(QByteArray(">\u2068") + kTypedHeadcount + "\u2069<"));
      QVERIFY(written.contains(kFirstTerrainResult));
      // The report is computed anew, and must match the sheets to the digit.
      const QList<QByteArray> texts = SheetTexts(s);
      QCOMPARE(texts.size(), 26 + 6 + 3 + 11);
      for (const QByteArray& text : texts) QVERIFY2(written.contains(">" + text + "<"), text.constData());
    }
    // The sheet is as it was: no dialog left open, the inputs untouched.
    QVERIFY(s.Input().isVisible());
    QCOMPARE(s.Input().Data().Get(eco::Field::WorkedDays), std::string(kTypedDays));
  }

  // The heading names the open period's file, without its folder, when it
  // was written and whose period it is; with no file in use it names none.
  void headingNamesThePeriodFile() {
    QTemporaryDir dir;
    const QString period = dir.filePath(QStringLiteral("квартал 4.ecocalc"));
    QFile file(period);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Enterprise=ООО «Ромашка»\nYear=2026\nQuarter=4\nWorkedDays=250\nHeadcount=12\n");
    file.close();
    const QString report = dir.filePath(QStringLiteral("отчет.html"));
    ScopedChooser chooser(report);
    Session s;
    QVERIFY(s.ShowInput());
    PressCtrlP(s);
    QVERIFY(!ReadAll(report).contains("квартал 4.ecocalc"));
    QVERIFY(s.Input().Periods().Open(period));
    PressCtrlP(s);
    const QByteArray written = ReadAll(report);
    QVERIFY(written.contains(">\u2068квартал 4.ecocalc\u2069<"));
    QVERIFY(written.contains(">\u2068ООО «Ромашка»\u2069<"));
    QVERIFY(written.contains(">\u20684 квартал 2026 г.\u2069<"));
    const QByteArray saved = QFileInfo(period).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toUtf8();
    QVERIFY(written.contains(">Файл периода записан</th><td class=\"u\">" + saved + "<"));
    QVERIFY(!written.contains(dir.path().toUtf8()));
    QVERIFY(written.contains(kFirstTerrainResult));
  }

  void givingUpWritesNothing() {
    QTemporaryDir dir;
    ScopedChooser chooser{QString()};
    Session s;
    QVERIFY(s.ShowInput());
    PressCtrlP(s);
    QCOMPARE(chooser.parents.size(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(s.reports.empty());
  }

  void failureShowsTheErrorBox_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such folder, pdf") << QStringLiteral("нет/r.pdf")
                                         << QStringLiteral("Не удалось создать файл отчета «");
    QTest::newRow("no such folder, xlsx")
        << QStringLiteral("нет/r.xlsx") << QStringLiteral("Не удалось создать файл отчета «");
    QTest::newRow("no such folder, html")
        << QStringLiteral("нет/r.html") << QStringLiteral("Не удалось создать файл отчета «");
    QTest::newRow("unknown format") << QStringLiteral("r.txt") << QStringLiteral("Неизвестный формат файла отчета «");
  }
  void failureShowsTheErrorBox() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    ScopedChooser chooser(path);
    Session s;
    QVERIFY(s.ShowInput());
    // The real box, not the recorder: the box the user would see.
    eco::desktop::SetErrorPresenter({});
    gui_test::SeenBox seen;
    {
      auto watch = gui_test::RecordNextBox(seen);
      PressCtrlP(s);
    }
    QVERIFY(seen.found);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, eco::desktop::ApplicationTitle());
    QVERIFY2(seen.text.startsWith(message + path + QStringLiteral("»")), qPrintable(seen.text));
    QVERIFY(seen.text.endsWith(QLatin1Char('.')));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }

  void suffixFollowsTheChosenFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "/d/q"
                               << "xlsx"
                               << "/d/q.xlsx";
    QTest::newRow("dot in a folder name") << "/d.pdf/q"
                                          << "html"
                                          << "/d.pdf/q.html";
    QTest::newRow("own suffix kept") << "/d/q.html"
                                     << "pdf"
                                     << "/d/q.html";
    QTest::newRow("letter case kept") << "/d/q.PDF"
                                      << "xlsx"
                                      << "/d/q.PDF";
    QTest::newRow("other suffix") << "/d/q.txt"
                                  << "pdf"
                                  << "/d/q.txt.pdf";
    QTest::newRow("trailing dot") << "/d/q."
                                  << "pdf"
                                  << "/d/q.pdf";
  }
  void suffixFollowsTheChosenFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, suffix);
    QFETCH(QString, written);
    QCOMPARE(eco::desktop::WithReportSuffix(typed, suffix), written);
  }

  // The real dialog: Russian, one filter per format, "отчет.pdf" offered;
  // a name typed without suffix under the XLSX filter gets ".xlsx".
  void theSaveDialog() {
    QTemporaryDir dir;
    Session s;
    QVERIFY(s.ShowInput());
    TypeDaysAndHeadcount(s);
    QString title;
    QStringList filters;
    QStringList offered;
    bool saw_dialog = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll.stop();
      saw_dialog = true;
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      offered = dialog->selectedFiles();
      dialog->setDirectory(dir.path());
      dialog->selectNameFilter(filters.value(1));
      dialog->selectFile(QStringLiteral("квартал"));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
    PressCtrlP(s);
    poll.stop();

    QVERIFY(saw_dialog);
    QCOMPARE(title, QStringLiteral("Сохранить отчет"));
    QCOMPARE(filters, (QStringList{QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("Книга Excel (*.xlsx)"),
                                   QStringLiteral("Веб-страница HTML (*.html)")}));
    QCOMPARE(offered.size(), 1);
    QVERIFY(offered.constFirst().endsWith(QStringLiteral("/отчет.pdf")));
    QVERIFY(ReadAll(dir.filePath(QStringLiteral("квартал.xlsx"))).startsWith("PK"));
    QVERIFY(s.reports.empty());
  }
};

QTEST_MAIN(ReportSave)
#include "tst_report_save.moc"
