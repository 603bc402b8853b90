// The desktop's saves and reports when the disk fails them: run with the
// fault shim preloaded, every write, sync, close and rename of a save (and
// of each report format) fails once in turn. Each time the user sees the
// error box and keeps the old file byte for byte, or the save succeeds with
// the whole new file; nothing else is left in the folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cerrno>

#include "gui_support.h"
#include "input/period_file.h"
#include "input/period_keeper.h"
#include "input/report_save.h"

using gui_test::Session;

namespace {

using Arm = void (*)(const char* kind, long at, int error, int persistent, const char* path);
using Count = long (*)(const char* kind);

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A whole file of its format: its last part is written last (the time of
// writing in the heading makes each run's bytes differ a little).
bool Complete(const QString& name, const QByteArray& bytes) {
  if (name.endsWith(QLatin1String(".pdf"))) return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
  if (name.endsWith(QLatin1String(".html")))
    return bytes.startsWith("<!DOCTYPE html>") && bytes.trimmed().endsWith("</html>");
  // A ZIP ends with its central directory's end record (no comment: 22 bytes).
  return bytes.startsWith("PK\x03\x04") && bytes.size() >= 22 && bytes.mid(bytes.size() - 22, 4) == "PK\x05\x06";
}

const QByteArray kOld = QByteArray("the old file, which must survive\n").repeated(100);

}  // namespace

class WriteFaults : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    arm_ = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "ecocalc_fault_arm"));
    count_ = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "ecocalc_fault_count"));
    QVERIFY2(arm_ && count_, "run with the fault shim in LD_PRELOAD");
  }
  void cleanup() {
    if (arm_) arm_(nullptr, 0, 0, 0, nullptr);
  }

  void faults_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("persistent");
    QTest::newRow("write, disk full from then on") << "write" << ENOSPC << true;
    QTest::newRow("write, I/O error once") << "write" << EIO << false;
    QTest::newRow("sync, I/O error") << "fsync" << EIO << false;
    QTest::newRow("close, I/O error") << "close" << EIO << false;
    QTest::newRow("rename, disk full") << "rename" << ENOSPC << false;
    QTest::newRow("rename, I/O error") << "rename" << EIO << false;
  }

  // Ctrl+S onto an existing period, failing at each step in turn.
  void saveKeepsTheOldPeriod_data() { faults_data(); }
  void saveKeepsTheOldPeriod() {
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(bool, persistent);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    Session s;
    eco::desktop::SetFileChooser([&](eco::desktop::FileDialog, const QString&) { return path; });
    QVERIFY(s.Input().Periods().SaveAs());
    const QByteArray kind_name = kind.toLatin1();

    // A clean save counts the calls of this kind.
    arm_(kind_name.constData(), 0, error, 0, folder.constData());
    QVERIFY(s.Input().Periods().Save());
    const long calls = count_(kind_name.constData());
    QVERIFY2(calls > 0, "the shim does not see the save");

    int refused = 0;
    for (long n = 1; n <= calls; ++n) {
      Put(path, kOld);
      const QString days = QString::number(100 + n);
      gui_test::Type(s.Input().Box(eco::Field::WorkedDays), days);
      s.reports.clear();
      arm_(kind_name.constData(), n, error, persistent ? 1 : 0, folder.constData());
      const bool saved = s.Input().Periods().Save();
      arm_(nullptr, 0, 0, 0, nullptr);
      const QByteArray now = Contents(path);
      const auto read = eco::ReadPeriod(now.toStdString());
      const bool complete = std::holds_alternative<eco::Period>(read) &&
                            std::get<eco::Period>(read).data.Get(eco::Field::WorkedDays) == days.toStdString();
      QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("q.ecocalc")});
      if (saved) {
        QVERIFY2(s.reports.empty(), qPrintable(QStringLiteral("N=%1").arg(n)));
        QVERIFY2(complete, qPrintable(QStringLiteral("N=%1: saved, but the file is not the new period").arg(n)));
        QVERIFY(!s.Input().Periods().Unsaved());
        continue;
      }
      ++refused;
      QCOMPARE(s.reports.size(), std::size_t{1});
      const QString prefix =
          QStringLiteral("Период не сохранен в файл «%1»: запись не удалась (").arg(QDir::toNativeSeparators(path));
      QVERIFY2(s.reports.front().text.startsWith(prefix), qPrintable(s.reports.front().text));
      QVERIFY2(now == kOld || complete, qPrintable(QStringLiteral("N=%1: the old period damaged").arg(n)));
      QVERIFY(s.Input().Periods().Unsaved() || complete);
    }
    qInfo("save, %s: N=1..%ld, %d refused, %ld saved", qPrintable(kind), calls, refused, calls - refused);
    // The data's own steps (its writes, sync, close and rename) must fail it.
    QVERIFY(refused > 0);
    eco::desktop::SetFileChooser({});
  }

  // The report of the input sheet (Ctrl+P) in each format, failing at each
  // step in turn.
  void reportKeepsTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("persistent");
    for (const char* name : {"r.pdf", "r.xlsx", "r.html"}) {
      QTest::addRow("%s: write, disk full", name) << name << "write" << ENOSPC << true;
      QTest::addRow("%s: sync, I/O error", name) << name << "fsync" << EIO << false;
      QTest::addRow("%s: close, I/O error", name) << name << "close" << EIO << false;
      QTest::addRow("%s: rename, disk full", name) << name << "rename" << ENOSPC << false;
    }
  }
  void reportKeepsTheOldFile() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(bool, persistent);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = dir.filePath(name);
    Session s;
    eco::desktop::SetReportPathChooser([&](QWidget*) { return path; });
    const QByteArray kind_name = kind.toLatin1();
    const auto print = [&] {
      eco::desktop::RunHandler(
          [&] { eco::desktop::SaveReport(&s.Input(), s.Input().Data(), s.Input().Separator(), std::nullopt); });
    };
    arm_(kind_name.constData(), 0, error, 0, folder.constData());
    print();
    QVERIFY(s.reports.empty());
    const long calls = count_(kind_name.constData());
    QVERIFY(calls > 0);
    const QByteArray clean = Contents(path);
    int refused = 0;
    for (long n = 1; n <= calls; ++n) {
      Put(path, kOld);
      s.reports.clear();
      arm_(kind_name.constData(), n, error, persistent ? 1 : 0, folder.constData());
      print();
      arm_(nullptr, 0, 0, 0, nullptr);
      const QByteArray now = Contents(path);
      const bool complete = Complete(name, now) && now.size() > clean.size() / 2;
      QCOMPARE(Entries(dir.path()), QStringList{name});
      if (s.reports.empty()) {
        QVERIFY2(complete, qPrintable(QStringLiteral("N=%1: written, but incomplete").arg(n)));
        continue;
      }
      ++refused;
      QVERIFY2(s.reports.front().text.contains(QStringLiteral("файл отчета «%1»").arg(path)),
               qPrintable(s.reports.front().text));
      QVERIFY2(now == kOld || complete, qPrintable(QStringLiteral("N=%1: the old report damaged").arg(n)));
    }
    qInfo("report %s, %s: N=1..%ld, %d refused, %ld written", qPrintable(name), qPrintable(kind), calls, refused,
          calls - refused);
    QVERIFY(refused > 0);
    eco::desktop::SetReportPathChooser({});
  }

 private:
  Arm arm_ = nullptr;
  Count count_ = nullptr;
};

QTEST_MAIN(WriteFaults)
#include "tst_write_faults.moc"
