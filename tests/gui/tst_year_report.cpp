// «Отчет за год…» on the input sheet: the shortcut, what the user is shown,
// the report written, and the refusals in the error box.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "gui_support.h"
#include "input/report_save.h"
#include "input/year_print.h"

using gui_test::Session;

namespace {

void WritePeriod(const QString& path, int year, int quarter, const QString& inn, const QString& headcount) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("# Десятичный разделитель: ,\nEnterprise=ООО «Ромашка»\nInn=%1\nYear=%2\nQuarter=%3\n"
                         "WorkedDays=250\nHeadcount=%4\nNaturalGas=12,5\nCarMileage=50000\nCars=4\nPavedArea=800\n"
                         "QuarterPrecipitation=100\n")
              .arg(inn)
              .arg(year)
              .arg(quarter)
              .arg(headcount)
              .toUtf8());
}

// Answers the dialogs as a user would, and remembers what was shown.
class ScopedAnswers {
 public:
  ScopedAnswers(QList<QStringList> files, QList<eco::desktop::YearAnswer> answers, QString report)
      : files_(std::move(files)), answers_(std::move(answers)) {
    eco::desktop::SetQuarterFilesChooser([this](QWidget*, const QString& title) {
      titles << title;
      return files_.isEmpty() ? QStringList() : files_.takeFirst();
    });
    eco::desktop::SetYearQuestion([this](QWidget*, const QString& found, bool) {
      shown << found;
      return answers_.isEmpty() ? eco::desktop::YearAnswer::Cancel : answers_.takeFirst();
    });
    eco::desktop::SetReportPathChooser([this, report](QWidget*) {
      ++paths_asked;
      return report;
    });
  }
  ~ScopedAnswers() {
    eco::desktop::SetQuarterFilesChooser({});
    eco::desktop::SetYearQuestion({});
    eco::desktop::SetReportPathChooser({});
  }
  ScopedAnswers(const ScopedAnswers&) = delete;
  ScopedAnswers& operator=(const ScopedAnswers&) = delete;

  QStringList titles, shown;
  int paths_asked = 0;

 private:
  QList<QStringList> files_;
  QList<eco::desktop::YearAnswer> answers_;
};

void PressCtrlShiftP(Session& s) { QTest::keyClick(&s.Input(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); }

}  // namespace

class YearReport : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void shortcutShowsWhatWasFoundAndWritesTheReport() {
    QTemporaryDir dir;
    QStringList quarters;
    for (int q : {3, 1, 2}) {
      quarters << dir.filePath(QStringLiteral("kv%1.ecocalc").arg(q));
      WritePeriod(quarters.last(), 2026, q, QStringLiteral("7707083893"), QStringLiteral("12"));
    }
    QStringList before;
    for (int q : {1, 2, 3}) {
      before << dir.filePath(QStringLiteral("p%1.ecocalc").arg(q));
      WritePeriod(before.last(), 2025, q, QStringLiteral("7707083893"), QStringLiteral("6"));
    }
    const QString report = dir.filePath(QStringLiteral("год.html"));
    using A = eco::desktop::YearAnswer;
    ScopedAnswers answers({quarters, before}, {A::Compare, A::Write}, report);
    Session s;
    QVERIFY(s.ShowInput());
    PressCtrlShiftP(s);
    QVERIFY2(s.reports.empty(), s.reports.empty() ? "" : qPrintable(s.reports.front().text));
    QCOMPARE(answers.shown.size(), 2);
    for (const char* part : {"ООО «Ромашка»", "ИНН: 7707083893", "Год: 2026", "Кварталы: 1, 2, 3",
                             "kv1.ecocalc, kv2.ecocalc, kv3.ecocalc"})
      QVERIFY2(answers.shown[0].contains(QString::fromUtf8(part)), qPrintable(answers.shown[0]));
    QVERIFY(answers.shown[1].contains(QStringLiteral("Год: 2025")));
    QCOMPARE(answers.paths_asked, 1);
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(written.readAll());
    QCOMPARE(page.count(QStringLiteral("<svg")), 4);
    QVERIFY(page.contains(QStringLiteral("2025 год, т")));
  }

  void buttonAndActionCarryTheShortcut() {
    Session s;
    QVERIFY(s.ShowInput());
    auto* button = gui_test::Child<QPushButton>(s.Input(), QStringLiteral("YearReportButton"));
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("Отчет за год…"));
    QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+Shift+P")));
    // The sheet still fits the frame it had.
    QVERIFY(s.Input().rect().contains(button->geometry()));
  }

  void refusalsGoToTheErrorBox_data() {
    QTest::addColumn<QStringList>("inns");
    QTest::addColumn<QList<int>>("quarters");
    QTest::addColumn<QString>("message");
    QTest::newRow("one file") << QStringList{"7707083893"} << QList<int>{1}
                              << QStringLiteral("от двух до четырех файлов");
    QTest::newRow("two enterprises") << QStringList{"7707083893", "7728168971"} << QList<int>{1, 2}
                                     << QStringLiteral("Файлы разных предприятий (ИНН): «f0.ecocalc» — 7707083893");
    QTest::newRow("a quarter twice") << QStringList{"7707083893", "7707083893"} << QList<int>{2, 2}
                                     << QStringLiteral("Квартал 2 дан дважды");
  }
  void refusalsGoToTheErrorBox() {
    QFETCH(QStringList, inns);
    QFETCH(QList<int>, quarters);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QStringList files;
    for (qsizetype i = 0; i < inns.size(); ++i) {
      files << dir.filePath(QStringLiteral("f%1.ecocalc").arg(i));
      WritePeriod(files.last(), 2026, quarters[i], inns[i], QStringLiteral("12"));
    }
    ScopedAnswers answers({files}, {eco::desktop::YearAnswer::Write}, dir.filePath(QStringLiteral("r.pdf")));
    Session s;
    QVERIFY(s.ShowInput());
    s.Input().YearReport();
    QCOMPARE(s.reports.size(), std::size_t{1});
    QVERIFY2(s.reports.front().text.contains(message), qPrintable(s.reports.front().text));
    QVERIFY(answers.shown.isEmpty());
    QCOMPARE(answers.paths_asked, 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("r.pdf"))));
  }

  void cancelWritesNothing() {
    QTemporaryDir dir;
    QStringList files;
    for (int q : {1, 2}) {
      files << dir.filePath(QStringLiteral("k%1.ecocalc").arg(q));
      WritePeriod(files.last(), 2026, q, QStringLiteral("7707083893"), QStringLiteral("12"));
    }
    ScopedAnswers answers({files}, {eco::desktop::YearAnswer::Cancel}, dir.filePath(QStringLiteral("r.pdf")));
    Session s;
    QVERIFY(s.ShowInput());
    s.Input().YearReport();
    QVERIFY(s.reports.empty());
    QCOMPARE(answers.paths_asked, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  }
};

QTEST_MAIN(YearReport)
#include "tst_year_report.moc"
