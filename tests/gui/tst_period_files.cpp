// Periods on file: saving and opening the input sheet, the file's decimal
// separator, refused files, the atomic save and the question on closing.
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <sstream>
#include <variant>

#include "app/error_text.h"
#include "cli/cli_app.h"
#include "gui_support.h"
#include "tests/engine/period_fixtures.h"
#include "input/identity_dialog.h"
#include "input/input_rows.h"
#include "input/period_file.h"
#include "input/period_keeper.h"

using eco::desktop::FileDialog;
using eco::desktop::SaveAnswer;
using gui_test::Child;
using gui_test::Edit;
using gui_test::Session;
using gui_test::Type;

namespace {

// The file dialogs and the question answered by the test, and put back.
struct Answers {
  // Both hooks capture this, so the object must stay where it is for as long as they are
  // installed. One chosen path serves the opening and the saving dialog alike.
  Answers() {
    eco::desktop::SetFileChooser([this](FileDialog dialog, const QString&) {
      dialogs << dialog;
      return chosen;
    });
    eco::desktop::SetSaveQuestion([this](const QString& name) {
      asked << name;
      return answer;
    });
  }
  // Takes the hooks out before the members they use are gone; otherwise a later test could call
  // into a dead object. The tests declare Answers after the Session, so the hooks are removed
  // before the Session is destroyed.
  ~Answers() {
    eco::desktop::SetFileChooser({});
    eco::desktop::SetSaveQuestion({});
  }
  // What each file dialog returns. Left empty, it stands for a dialog the user cancelled.
  QString chosen;
  // Cancel by default, so a question the test did not expect stops the action under test and does
  // not let it pass unnoticed.
  SaveAnswer answer = SaveAnswer::Cancel;
  QList<FileDialog> dialogs;
  QStringList asked;
};

// The marker keeps a missing file apart from an empty one, so a comparison with expected contents
// fails visibly.
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed check here returns from this helper alone, not from the calling test, though Qt Test
// still records the failure. The file is closed on return, so its bytes are written out before the
// test opens it.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

// Takes the boxes of all fields in the order of kFields, so two lists can be compared element by
// element, even between two programs.
QStringList BoxTexts(const eco::desktop::TForm1& form) {
  QStringList texts;
  for (const eco::FieldInfo& f : eco::kFields) texts << form.Box(f.field)->text();
  return texts;
}

// Pastes as the user would: through the clipboard into the box.
void Paste(QLineEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  box->setFocus(Qt::OtherFocusReason);
  // Selects what is there so that the paste replaces it; otherwise the new text would join the old
  // one.
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void Keys(QWidget& form, Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&form, key, modifiers); }

// The texts the command line prints for `file`, one per result line.
QStringList CliTexts(const std::string& file, std::vector<std::string_view> args, std::string* err) {
  // Runs the command line inside the test process, with the file's text as its standard input and
  // its output caught in strings. The full stop passed here is the separator it starts from, which
  // an option or the file itself may override. The exit code is dropped, so callers judge by err,
  // which each call overwrites.
  std::istringstream in(file);
  std::ostringstream out, errors;
  eco::cli::Run(args, eco::DecimalSeparator('.'), in, out, errors);
  *err = errors.str();
  QStringList texts;
  // Keeps what follows the third tab of each line, so "a\tb\tc\t0,5" gives "0,5". A line with
  // fewer tabs gives an empty text, which would show up as a mismatch.
  for (const QString& line : QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    texts << line.section(QLatin1Char('\t'), 3);
  return texts;
}

}  // namespace

// Drives the input sheet's Periods object, by shortcuts or directly, and checks that its views of
// a period agree: the boxes, the data behind them, the caption and the bytes on disk. Answers
// replies in place of the dialogs, Session collects the messages in reports, and files live in a
// temporary folder that goes with the test. Several tests feed the same bytes to the command line
// and expect the same results from both programs.
class PeriodFiles : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void roundTripKeepsEveryBoxInAFreshProgram() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("квартал.ecocalc"));
    // Handed out in turn to the entry boxes, so the tenth entry starts again with the empty text.
    // Coal and wood use up their turn but get texts of their own below.
    const QStringList kinds = {QString(),
                               QStringLiteral("  12,5  "),
                               QStringLiteral("1.5"),
                               QStringLiteral("$1F"),
                               QStringLiteral("12 "),
                               QStringLiteral("мазут"),
                               QStringLiteral("a=b"),
                               QStringLiteral("#7"),
                               QStringLiteral("1E4999")};
    QStringList typed;
    {
      // This session ends with the block, so the one made after it starts with nothing but the
      // file.
      Session s;
      Answers answers;
      QVERIFY(s.ShowInput());
      int n = 0;
      for (const eco::InputRow& row : eco::InputRows()) {
        // Other rows are not typed into; the totals among them are derived from the entries.
        if (row.role != eco::BoxRole::Entry) continue;
        QLineEdit* box = s.Input().Box(row.field);
        const QString text = kinds.at(n++ % kinds.size());
        if (row.field == eco::Field::Coal) {
          // Far beyond the 32767 characters a QLineEdit holds by default. The size check further
          // down proves that the box did not cut the text.
          Paste(box, QString(200000, QLatin1Char('9')));
        } else if (row.field == eco::Field::Wood) {
          // These characters lie outside the basic plane and take two QChars each, so the pair
          // must survive both the box and the file.
          Paste(box, QStringLiteral("𝟙𝟚 \U0001F600"));
        } else if (text == QLatin1String(text.toLatin1())) {
          // toLatin1 puts a question mark for what it cannot hold, so "мазут" comes back changed
          // and goes to Paste, while "12 " comes back equal and is typed here.
          Type(box, text);
        } else {
          Paste(box, text);  // QTest types Latin-1 only
        }
      }
      // Leaves the last box typed into, so that its edit is finished like the others.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCoreApplication::processEvents();  // a total may refuse a hostile text, shown after the focus change
      // Refusals from the totals are expected up to here. They are dropped so that the check after
      // saving speaks of the save alone.
      s.reports.clear();
      typed = BoxTexts(s.Input());
      QCOMPARE(s.Input().Box(eco::Field::Coal)->text().size(), 200000);
      QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные"));
      answers.chosen = path;
      // No file is in use yet, so the plain save has to ask for a name.
      Keys(s.Input(), Qt::Key_S, Qt::ControlModifier);
      QCOMPARE(answers.dialogs, QList<FileDialog>{FileDialog::SaveAs});
      QVERIFY2(s.reports.empty(), s.reports.empty() ? "" : qPrintable(s.reports.front().text));
      QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — квартал.ecocalc"));
      QVERIFY(!s.Input().Periods().Unsaved());
    }
    Session fresh;
    Answers answers;
    QVERIFY(fresh.ShowInput());
    answers.chosen = path;
    Keys(fresh.Input(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answers.dialogs, QList<FileDialog>{FileDialog::Open});
    // The hostile members leave every total at "0", and the user is told so once.
    QCOMPARE(fresh.reports.size(), std::size_t{1});
    QVERIFY(fresh.reports.front().text.startsWith(
        QStringLiteral("Период «%1» открыт, но не все итоги посчитаны:\nитог «").arg(QDir::toNativeSeparators(path))));
    // Each total that stays at zero has its own line in the one message, and three such lines are
    // expected.
    QCOMPARE(fresh.reports.front().text.count(QStringLiteral("\nитог «")), 3);
    QCOMPARE(BoxTexts(fresh.Input()), typed);
    // Opening must fill the data as well as the boxes, since the other sheets compute from the
    // data.
    for (const eco::FieldInfo& f : eco::kFields)
      QCOMPARE(gui_test::ToQString(fresh.Input().Data().Get(f.field)), fresh.Input().Box(f.field)->text());
    QCOMPARE(gui_test::ShownCaption(fresh.Input()), QStringLiteral("Исходные данные — квартал.ecocalc"));
    // Opening writes no result.
    QCOMPARE(fresh.VisibleForms(), QStringList{QStringLiteral("Form1")});
    QVERIFY(Edit(fresh.Form(QStringLiteral("Form4")), 1)->text().isEmpty());
  }

  void saveAsAndSaveWriteTheFileInUse() {
    QTemporaryDir dir;
    Session s;
    Answers answers;
    QVERIFY(s.ShowInput());
    answers.chosen = dir.filePath(QStringLiteral("a.ecocalc"));
    Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("250"));
    Keys(s.Input(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The line breaks on both sides make this match a whole line; 2500 would not pass for 250.
    QVERIFY(Contents(answers.chosen).contains("\nWorkedDays=250\n"));
    Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("251"));
    QVERIFY(s.Input().Periods().Unsaved());
    Keys(s.Input(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(answers.dialogs.size(), 1);  // the file in use needs no dialog
    QVERIFY(Contents(answers.chosen).contains("\nWorkedDays=251\n"));
    QVERIFY(!s.Input().Periods().Unsaved());
    // Saving under a new name makes that file the one in use, so the caption and Path move to
    // b.ecocalc.
    answers.chosen = dir.filePath(QStringLiteral("b.ecocalc"));
    Keys(s.Input(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — b.ecocalc"));
    QCOMPARE(s.Input().Periods().Path(), answers.chosen);
    // A cancelled dialog changes nothing.
    answers.chosen.clear();
    Keys(s.Input(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(s.Input().Periods().Path(), dir.filePath(QStringLiteral("b.ecocalc")));
    QVERIFY(s.reports.empty());
  }

  // Saved under a comma, opened where the separator is the full stop: the
  // same results as ecocalc-cli gives the same texts under a comma, and the
  // same refusal for a text the comma refuses.
  void theFileSeparatorGoesWithTheFile_data() {
    QTest::addColumn<QString>("fuel_oil");
    QTest::newRow("all accepted") << QStringLiteral("0,5");
    QTest::newRow("a point refused under the comma") << QStringLiteral("1.5");
  }
  void theFileSeparatorGoesWithTheFile() {
    QFETCH(QString, fuel_oil);
    eco::InitialData d;
    d.Set(eco::Field::NaturalGas, "12,25");
    d.Set(eco::Field::Coal, "1,5");
    d.Set(eco::Field::FuelOil, fuel_oil.toStdString());
    d.Set(eco::Field::WorkedDays, "250");
    d.Set(eco::Field::PetrolTrucks, "3");
    d.Set(eco::Field::PetrolTruckMileage, "1500");
    // Writes the file with a comma as separator while the session below works with the full stop,
    // so the two differ until the file is opened.
    const std::string file = eco::WritePeriod(d, eco::DecimalSeparator(','), "ecocalc 1.0.0", "2026-12-22 07:30 UTC");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    WriteFile(path, QByteArray::fromStdString(file));

    Session s;
    QCOMPARE(s.Input().Separator(), eco::DecimalSeparator('.'));  // LANG=C
    QVERIFY(s.Input().Periods().Open(path));
    QCOMPARE(s.Input().Separator(), eco::DecimalSeparator(','));
    s.Input().Button4Click();
    auto& air = s.Sheet(QStringLiteral("Form4"));
    Child<QPushButton>(air, QStringLiteral("Button2"))->click();
    std::string err;
    const QStringList expected = CliTexts(file, {"air", "--separator", ","}, &err);
    // Without the option the separator can come only from the file. This call also overwrites err,
    // so the checks below use the message of this run.
    QCOMPARE(CliTexts(file, {"air"}, &err), expected);  // the command line reads the line too
    QStringList shown;
    // Skips the boxes left empty, so the list lines up with the command line, which is expected to
    // print only the results it reached. When every text is accepted all 26 are there.
    for (int box = 1; box <= 26; ++box)
      if (!Edit(air, box)->text().isEmpty()) shown << Edit(air, box)->text();
    QCOMPARE(shown, expected);
    if (err.empty()) {
      QVERIFY(s.reports.empty());
      QCOMPARE(shown.size(), 26);
    } else {
      QCOMPARE(s.reports.size(), std::size_t{1});
      // The box is the one "Расчет" always shows; the command line names
      // the file, line and field around the same message.
      QVERIFY2(QString::fromStdString(err).endsWith(QStringLiteral(", поле FuelOil («мазут»): ") +
                                                    s.reports.front().text + QLatin1Char('\n')),
               err.c_str());
    }
  }

  void totalsGoByTheFileSeparator() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    // Names the comma in the file itself and gives a single mileage, so the total in box 40 starts
    // as that value alone.
    WriteFile(path, "# Десятичный разделитель: ,\nPetrolTruckMileage=2,5\n");
    Session s;
    QVERIFY(s.ShowInput());
    QVERIFY(s.Input().Periods().Open(path));
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("2,5"));  // derived on opening, by the file's separator
    Type(Edit(s.Input(), 49), QStringLiteral("1,25"));
    // Leaving the box brings the total up to date: 2,5 from the file and 1,25 typed make 3,75,
    // again written with a comma.
    QTest::keyClick(Edit(s.Input(), 49), Qt::Key_Tab);
    QCOMPARE(Edit(s.Input(), 40)->text(), QStringLiteral("3,75"));
    QVERIFY(s.reports.empty());
  }

  void aRefusedFileLeavesTheSheetAsItWas_data() {
    // The problem column holds the end of the message, after the file's name.
    QTest::addColumn<QByteArray>("contents");  // "<missing>", "<folder>", "<fifo>", "<device>" or the file
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << QByteArray("<missing>") << QStringLiteral(": файл не найден.");
    QTest::newRow("folder") << QByteArray("<folder>") << QStringLiteral(": это папка, а не файл.");
    // In UTF-8 the byte C3 must be followed by a continuation byte, and 28 is none. It stands in
    // the second line, which the message has to name.
    QTest::newRow("not UTF-8") << QByteArray("WorkedDays=5\nCoal=\xC3\x28\n")
                               << QStringLiteral(". Строка 2: текст не в кодировке UTF-8.");
    // The length is given because the array would otherwise end at the NUL: six characters, the
    // NUL, "2" and the line break make 9. The literal is split so that the 2 is not read as part
    // of the octal escape.
    QTest::newRow("NUL") << QByteArray(
                                "Coal=1\0"
                                "2\n",
                                9)
                         << QStringLiteral(". Строка 1: символ NUL в тексте.");
    QTest::newRow("unknown field") << QByteArray("# x\nWorkDays=5\n")
                                   << QStringLiteral(". Строка 2: неизвестное поле «WorkDays».");
    // The empty line counts, so the faulty one is number 3 as an editor would show it.
    QTest::newRow("no equals") << QByteArray("WorkedDays=5\n\nHeadcount 12\n")
                               << QStringLiteral(". Строка 3: нет знака «=»; ожидается строка ИМЯ=ТЕКСТ.");
    // Edit44 is a second name for Cars, so a repeated field must be found by the field meant and
    // not by its spelling.
    QTest::newRow("field twice")
        << QByteArray("Cars=1\nEdit44=2\n")
        << QStringLiteral(
               ". Строка 2: поле Cars («легковые») задано повторно («Edit44», впервые в строке "
               "1)");
    QTest::newRow("a FIFO") << QByteArray("<fifo>")
                            << QStringLiteral(": это не обычный файл (канал, устройство или сокет)");
    QTest::newRow("a device") << QByteArray("<device>")
                              << QStringLiteral(": это не обычный файл (канал, устройство или сокет)");
    // One byte over the limit, 1048577 in all, is the smallest size that must be refused.
    QTest::newRow("too large") << QByteArray(static_cast<qsizetype>(eco::kLargestPeriodFile) + 1, '#')
                               << QStringLiteral(": файл больше 1048576 байт, а период столько не занимает.");
    QTest::newRow("hidden field") << QByteArray("WorkedDays=5\nUnpavedArea=100\n")
                                  << QStringLiteral(
                                         ". Строка 2: поле UnpavedArea («грунтовое покрытие») скрыто на листе, "
                                         "в нем может стоять только «0», а стоит «100».");
    QTest::newRow("bad separator line") << QByteArray("# Десятичный разделитель: ,,\n")
                                        << QStringLiteral(
                                               ". Строка 1: после двоеточия строки разделителя нужны пробел и "
                                               "ровно один символ, а стоит « ,,».");
  }
  void aRefusedFileLeavesTheSheetAsItWas() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.ecocalc"));
    // Opened first, so that there is a file in use whose path, texts and caption the refused one
    // could damage.
    WriteFile(good, "WorkedDays=250\nHeadcount=12\n");
    QString path = dir.filePath(QStringLiteral("bad.ecocalc"));
    if (contents == "<folder>") {
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bad.ecocalc")));
    } else if (contents == "<fifo>") {
      // Opening one waits for a writer: the sheet must not.
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (contents == "<device>") {
      // Reading this device never reaches an end, so it must be turned away before its contents
      // are read.
      path = QStringLiteral("/dev/zero");
    } else if (contents != "<missing>") {
      WriteFile(path, contents);
    }
    Session s;
    QVERIFY(s.ShowInput());
    QVERIFY(s.Input().Periods().Open(good));
    // Leaves a change that is not in the file, which makes the next opening ask before it goes on.
    Type(s.Input().Box(eco::Field::Coal), QStringLiteral("7,5"));
    const QStringList before = BoxTexts(s.Input());
    Answers answers;
    // The user agrees to lose the change, yet it must stay: discarding may take effect only once
    // the new file has proved readable.
    answers.answer = SaveAnswer::Discard;
    QVERIFY(!s.Input().Periods().Open(path));
    QCOMPARE(answers.asked, QStringList{QStringLiteral("good.ecocalc")});
    QCOMPARE(BoxTexts(s.Input()), before);
    QCOMPARE(gui_test::ToQString(s.Input().Data().Get(eco::Field::Coal)), QStringLiteral("7,5"));
    QCOMPARE(s.Input().Periods().Path(), good);
    // The typed coal is still unsaved, and the caption says so.
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — good.ecocalc*"));
    QCOMPARE(s.reports.size(), std::size_t{1});
    QCOMPARE(s.reports.front().text,
             QStringLiteral("Период «%1» не открыт").arg(QDir::toNativeSeparators(path)) + problem);
  }

  // The old file stays whole when the new one cannot be written; the
  // limit on file sizes stops root's writes too.
  void aFailingSaveKeepsTheOldFileAndStaysUnsaved() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    Session s;
    Answers answers;
    QVERIFY(s.ShowInput());
    Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("250"));
    answers.chosen = path;
    QVERIFY(s.Input().Periods().SaveAs());
    const QByteArray old = Contents(path);
    // 300000 digits cannot fit under the limit of 65536 bytes set below, so the write is bound to
    // fail.
    Paste(s.Input().Box(eco::Field::Coal), QString(300000, QLatin1Char('7')));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it turns
    // into a failed write that the program can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit only. The hard limit stays, so an ordinary user can raise the soft one
    // back afterwards.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    Keys(s.Input(), Qt::Key_S, Qt::ControlModifier);
    // Put back before the results are checked, because a failed check returns from the test and
    // would leave the small limit to the tests after it.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QCOMPARE(s.reports.size(), std::size_t{1});
    const QString prefix =
        QStringLiteral("Период не сохранен в файл «%1»: запись не удалась (").arg(QDir::toNativeSeparators(path));
    // Compares the beginning only, since the reason in brackets comes after it.
    QVERIFY2(s.reports.front().text.startsWith(prefix), qPrintable(s.reports.front().text));
    QCOMPARE(Contents(path), old);
    // Hidden files are listed too, so a partly written file left behind would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("q.ecocalc")});
    QVERIFY(s.Input().Periods().Unsaved());
    answers.answer = SaveAnswer::Cancel;
    // The failed save must not count as saved: closing still asks, and Cancel keeps the sheet
    // open.
    QVERIFY(!s.Input().close());
    QCOMPARE(answers.asked.size(), 1);
  }

  void aSaveIntoAMissingFolderSaysSo_data() {
    QTest::addColumn<bool>("folder_is_a_file");
    QTest::newRow("no such folder") << false;
    QTest::newRow("a file where the folder should be") << true;
  }
  void aSaveIntoAMissingFolderSaysSo() {
    QFETCH(bool, folder_is_a_file);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("нет"));
    // A plain file takes the folder's name here, and the message must be the same as when nothing
    // is there.
    if (folder_is_a_file) WriteFile(folder, "x");
    Session s;
    Answers answers;
    answers.chosen = folder + QStringLiteral("/q.ecocalc");
    QVERIFY(!s.Input().Periods().Save());
    QCOMPARE(s.reports.size(), std::size_t{1});
    QCOMPARE(s.reports.front().text,
             QStringLiteral("Период не сохранен в файл «%1»: папки «%2» нет.")
                 .arg(QDir::toNativeSeparators(answers.chosen), QDir::toNativeSeparators(folder)));
    // A save that failed must not make its path the file in use, or the next plain save would go
    // there without asking.
    QCOMPARE(s.Input().Periods().Path(), QString());
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные"));
  }

  void aTextNoLineCanCarryIsNotSaved() {
    QTemporaryDir dir;
    Session s;
    Answers answers;
    answers.chosen = dir.filePath(QStringLiteral("q.ecocalc"));
    // Set straight into the data, past the box. Each value takes one line of the file, so a line
    // break inside it would split the value in two.
    s.Input().Data().Set(eco::Field::Coal, "1\n2");
    QVERIFY(!s.Input().Periods().Save());
    QCOMPARE(s.reports.size(), std::size_t{1});
    QVERIFY2(
        s.reports.front().text.endsWith(QStringLiteral(": в поле «уголь» (Edit5) перевод строки, а строка файла его "
                                                       "не сохранит.")),
        qPrintable(s.reports.front().text));
    // The text is refused before anything is created on disk.
    QVERIFY(!QFile::exists(answers.chosen));
  }

  // Asked once, and only with a file in use that has changes.
  void theQuestionOnClosing_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("by_button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("ends");
    QTest::addColumn<QString>("worked_days_on_file");
    // Five cases for each way out give ten rows. An answer of 0 stands where no question is
    // expected, and an empty text for the file skips the look into it. Without a file in use,
    // typed texts are dropped with no question.
    for (const bool by_button : {true, false}) {
      const char* how = by_button ? "Выход" : "close box";
      QTest::addRow("%s, no file, typed", how) << false << true << by_button << 0 << 0 << 1 << QString();
      QTest::addRow("%s, file, unchanged", how) << true << false << by_button << 0 << 0 << 1 << "250";
      QTest::addRow("%s, file, changed, yes", how)
          << true << true << by_button << int(SaveAnswer::Save) << 1 << 1 << "300";
      QTest::addRow("%s, file, changed, no", how)
          << true << true << by_button << int(SaveAnswer::Discard) << 1 << 1 << "250";
      QTest::addRow("%s, file, changed, cancel", how)
          << true << true << by_button << int(SaveAnswer::Cancel) << 1 << 0 << "250";
    }
  }
  void theQuestionOnClosing() {
    QFETCH(bool, file);
    QFETCH(bool, changed);
    QFETCH(bool, by_button);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(int, ends);
    QFETCH(QString, worked_days_on_file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    WriteFile(path, "WorkedDays=250\n");
    Session s;
    Answers answers;
    // The answer travels through the table as an int, so SaveAnswer needs no metatype declaration,
    // and is turned back here.
    answers.answer = static_cast<SaveAnswer>(answer);
    QVERIFY(s.ShowInput());
    if (file) QVERIFY(s.Input().Periods().Open(path));
    if (changed) Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("300"));
    if (by_button) {
      Child<QPushButton>(s.Input(), QStringLiteral("Button2"))->click();
    } else {
      // The result is not checked, since the row with Cancel makes close() return false.
      s.Input().close();
    }
    QCOMPARE(answers.asked.size(), asked);
    if (asked) QCOMPARE(answers.asked.front(), QStringLiteral("q.ecocalc"));
    QCOMPARE(s.ends, ends);
    // The sheet stays on screen exactly when the program did not end.
    QCOMPARE(s.Input().isVisible(), ends == 0);
    if (!worked_days_on_file.isEmpty())
      QVERIFY(Contents(path).contains("WorkedDays=" + worked_days_on_file.toUtf8() + "\n"));
  }

  void typingBackWhatTheFileHoldsIsNoChange() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    WriteFile(path, "WorkedDays=250\n");
    Session s;
    QVERIFY(s.Input().Periods().Open(path));
    // Unsaved goes by the texts and not by the fact of typing: 25 differs from the file's 250, and
    // typing 250 again clears the mark.
    Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("25"));
    QVERIFY(s.Input().Periods().Unsaved());
    Type(s.Input().Box(eco::Field::WorkedDays), QStringLiteral("250"));
    QVERIFY(!s.Input().Periods().Unsaved());
  }

  void theFileOnTheCommandLineIsOpened() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    WriteFile(path, "WorkedDays=250\nHeadcount=12\n");
    Session s;
    // The list is laid out like argv, with the program's name first. With nothing after it no file
    // is opened and no message appears.
    eco::desktop::OpenStartupFile(s.Input().Periods(), {QStringLiteral("ecocalc")});
    QCOMPARE(s.Input().Periods().Path(), QString());
    eco::desktop::OpenStartupFile(s.Input().Periods(), {QStringLiteral("ecocalc"), path});
    QCOMPARE(s.Input().Box(eco::Field::WorkedDays)->text(), QStringLiteral("250"));
    QCOMPARE(s.Input().Box(eco::Field::Headcount)->text(), QStringLiteral("12"));
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — q.ecocalc"));
    // A missing file is reported and nothing more. The count of one also shows that the two calls
    // before it reported nothing.
    eco::desktop::OpenStartupFile(s.Input().Periods(), {QStringLiteral("ecocalc"), dir.filePath("none")});
    QCOMPARE(s.reports.size(), std::size_t{1});
  }

  void aFileDroppedOnTheSheetOrABoxIsOpened_data() {
    QTest::addColumn<bool>("on_box");
    QTest::newRow("sheet") << false;
    QTest::newRow("box") << true;
  }
  void aFileDroppedOnTheSheetOrABoxIsOpened() {
    QFETCH(bool, on_box);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.ecocalc"));
    WriteFile(path, "WorkedDays=250\n");
    Session s;
    QVERIFY(s.ShowInput());
    QWidget* target = on_box ? static_cast<QWidget*>(s.Input().Box(eco::Field::Headcount)) : &s.Input();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // A drag from a file manager may carry the path as text too. A box that took the drop by
    // itself would insert that text, which the check for "0" below would catch.
    mime.setText(path);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    // Waits for the text, since the file may be opened only after the drop event has returned.
    QTRY_COMPARE(s.Input().Box(eco::Field::WorkedDays)->text(), QStringLiteral("250"));
    QCOMPARE(s.Input().Box(eco::Field::Headcount)->text(), QStringLiteral("0"));  // no path typed into it
    QCOMPARE(s.Input().Periods().Path(), path);
  }

  // The files users' editors leave: the desktop reaches the outcome the
  // command line reaches (the engine suite runs the same table there).
  void editorFilesOpenAsTheCommandLineReadsThem_data() {
    // The table carries an index, and the test picks the same entry from PeriodFixtures again, so
    // the fixtures must come in the same order on each call.
    QTest::addColumn<int>("index");
    const auto fixtures = eco::PeriodFixtures();
    for (std::size_t i = 0; i < fixtures.size(); ++i) QTest::newRow(fixtures[i].name) << static_cast<int>(i);
  }
  void editorFilesOpenAsTheCommandLineReadsThem() {
    QFETCH(int, index);
    const eco::PeriodFixture c = eco::PeriodFixtures().at(static_cast<std::size_t>(index));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv.ecocalc"));
    WriteFile(path, QByteArray::fromStdString(c.bytes));
    Session s;
    QVERIFY(s.ShowInput());
    const bool opened = s.Input().Periods().Open(path);
    QCOMPARE(opened, c.refusal.empty());
    if (!opened) {
      QCOMPARE(s.reports.size(), std::size_t{1});
      // A refusal line of 0 means the whole file is at fault, so the message names no line.
      const QString line = c.refusal_line ? QStringLiteral(". Строка %1: ").arg(c.refusal_line) : QStringLiteral(": ");
      const QString message = QStringLiteral("Период «%1» не открыт").arg(QDir::toNativeSeparators(path)) + line +
                              gui_test::ToQString(c.refusal);
      // The expected text goes through DisplayMessage as well, because it may hold characters that
      // are shown in another form.
      QCOMPARE(s.reports.front().text, gui_test::ToQString(eco::DisplayMessage(message.toStdString())));
      QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные"));
      // A refused file leaves nothing to compute, so the comparison with the command line applies
      // to opened files only.
      return;
    }
    for (const auto& [field, text] : c.texts) {
      QCOMPARE(s.Input().Box(field)->text(), gui_test::ToQString(text));
      QCOMPARE(s.Input().Data().Get(field), text);
    }
    // Names the total the file leaves at zero. It is empty when all totals can be computed, and
    // then no message may appear.
    if (c.total_left.empty()) {
      QVERIFY2(s.reports.empty(), s.reports.empty() ? "" : qPrintable(s.reports.front().text));
    } else {
      QCOMPARE(s.reports.size(), std::size_t{1});
      QVERIFY2(s.reports.front().text.contains(gui_test::ToQString(c.total_left)), qPrintable(s.reports.front().text));
    }
    // Reading a file with unusual line ends or marks is no change by the user, so nothing is left
    // to save.
    QVERIFY(!s.Input().Periods().Unsaved());
    // The terrain sheet shows what the command line prints for the file.
    s.Input().Button5Click();
    auto& terrain = s.Sheet(QStringLiteral("Form5"));
    Child<QPushButton>(terrain, QStringLiteral("Button2"))->click();  // "Расчет"
    std::string err;
    const QStringList expected = CliTexts(c.bytes, {"terrain"}, &err);
    QStringList shown;
    for (int box = 7; box <= 12; ++box)
      if (!Edit(terrain, box)->text().isEmpty()) shown << Edit(terrain, box)->text();
    QCOMPARE(shown, expected);
  }

  // Set in the dialog, saved, read by the command line, opened again; a
  // template from the command line filled in by hand opens with its
  // identity in the dialog.
  void identityRoundTripsThroughTheDialogTheFileAndTheCommandLine() {
    std::string err;
    std::istringstream none;
    std::ostringstream out, errors;
    const std::vector<std::string_view> args = {"template", "--separator", ","};
    QCOMPARE(eco::cli::Run(args, eco::DecimalSeparator('.'), none, out, errors), 0);
    QString file = QString::fromStdString(out.str());
    // Makes sure that the template has such lines, as a replace that finds nothing would pass in
    // silence.
    QVERIFY(file.contains(QStringLiteral("\nEnterprise=\n")));
    // The line breaks in the patterns make each match a whole empty field. The change to CRLF must
    // come last, because after it these patterns would no longer match.
    file.replace(QStringLiteral("\nEnterprise=\n"), QStringLiteral("\nEnterprise=ООО «Ромашка»\n"))
        .replace(QStringLiteral("\nInn=\n"), QStringLiteral("\nInn=7707083893\n"))
        .replace(QStringLiteral("\nYear=\n"), QStringLiteral("\nYear=2026\n"))
        .replace(QStringLiteral("\nQuarter=\n"), QStringLiteral("\nQuarter=3\n"))
        .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kv3.ecocalc"));
    WriteFile(path, QByteArray("\xEF\xBB\xBF") + file.toUtf8());
    {
      Session s;
      Answers answers;
      QVERIFY(s.ShowInput());
      QVERIFY(s.Input().Periods().Open(path));
      QCOMPARE(gui_test::ShownCaption(s.Input()),
               QStringLiteral("Исходные данные — ООО «Ромашка», 3 кв. 2026 — kv3.ecocalc"));
      QVERIFY(s.Input().toolTip().contains(QStringLiteral("Ctrl+I")));

      // Ctrl+I opens the dialog with the file's texts; a quarter 5 is
      // refused naming the field, and the dialog stays open.
      QStringList seen;
      bool refused_kept_open = false;
      // Set before the shortcut, because the dialog runs its own event loop and holds up this
      // function until it closes. The timer then fires inside that loop.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<eco::desktop::IdentityDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Сведения о предприятии и периоде"));
        QVERIFY(dialog->toolTip().contains(QStringLiteral("Ctrl+I")));
        for (const eco::IdentityFieldInfo& f : eco::kIdentityFields) seen << dialog->Box(f.field)->text();
        dialog->Box(eco::IdentityField::Quarter)->setText(QStringLiteral("5"));
        dialog->accept();
        // Read between the two calls of accept: the first, with quarter 5, must leave the dialog
        // open, and the second closes it.
        refused_kept_open = dialog->isVisible();
        dialog->Box(eco::IdentityField::Quarter)->setText(QStringLiteral("4"));
        dialog->Box(eco::IdentityField::ResponsiblePhone)->setText(QStringLiteral("+7 (4822) 00-00-00; доб. 1"));
        dialog->accept();
      });
      Keys(s.Input(), Qt::Key_I, Qt::ControlModifier);
      // All identity fields in table order. The template got four of them, so the other four must
      // come up empty.
      QCOMPARE(seen, (QStringList{QStringLiteral("ООО «Ромашка»"), QStringLiteral("7707083893"), QString(),
                                  QStringLiteral("2026"), QStringLiteral("3"), QString(), QString(), QString()}));
      QVERIFY(refused_kept_open);
      QCOMPARE(s.reports.size(), std::size_t{1});
      QCOMPARE(s.reports.front().text, QStringLiteral("Квартал «5»: нужна цифра от 1 до 4."));
      // Changed and not yet saved: the caption carries the mark, until saved.
      QCOMPARE(gui_test::ShownCaption(s.Input()),
               QStringLiteral("Исходные данные — ООО «Ромашка», 4 кв. 2026 — kv3.ecocalc*"));
      QVERIFY(s.Input().Periods().Unsaved());
      QVERIFY(s.Input().Periods().Save());
      QVERIFY(!s.Input().Periods().Unsaved());
      QCOMPARE(gui_test::ShownCaption(s.Input()),
               QStringLiteral("Исходные данные — ООО «Ромашка», 4 кв. 2026 — kv3.ecocalc"));
      QCOMPARE(s.reports.size(), std::size_t{1});
    }
    const QByteArray saved = Contents(path);
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));  // the mark is read, never written
    QVERIFY(saved.contains("\nQuarter=4\n"));
    QVERIFY(saved.contains("\nResponsiblePhone=+7 (4822) 00-00-00; доб. 1\n"));
    // The command line reads what the dialog set, and computes.
    QStringList texts = CliTexts(saved.toStdString(), {"terrain"}, &err);
    QCOMPARE(err, std::string());
    // One line for each terrain box, 7 to 12.
    QCOMPARE(texts.size(), 6);
    auto read = eco::ReadPeriod(saved.toStdString());
    QVERIFY(std::holds_alternative<eco::Period>(read));
    QCOMPARE(std::get<eco::Period>(read).identity.Get(eco::IdentityField::Quarter), std::string("4"));
    // And a fresh program shows it in the caption.
    Session fresh;
    QVERIFY(fresh.Input().Periods().Open(path));
    QCOMPARE(gui_test::ShownCaption(fresh.Input()),
             QStringLiteral("Исходные данные — ООО «Ромашка», 4 кв. 2026 — kv3.ecocalc"));
    QCOMPARE(fresh.Input().Periods().Identity().Get(eco::IdentityField::Inn), std::string("7707083893"));
  }

  // The real box: each total left at "0" keeps its own line, whole, though
  // the message is longer than the box shows of one line.
  void totalsLeftAtZeroShowEveryLineInTheBox() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stale.ecocalc"));
    // "2 " ends in a space, and the paved area has a no-break space between 1 and 000, so each
    // spoils a total of its own. The literal is split because a hex escape would otherwise take
    // the zeros as further digits.
    WriteFile(path,
              "WorkedDays=250\r\nCars=2 \r\nPavedArea=1\xC2\xA0"
              "000\r\n");
    // A real program and not a Session, so that the message reaches an actual message box. The
    // empty end action keeps the program from stopping the test run.
    eco::desktop::Program program;
    program.SetEndAction([] {});
    gui_test::SeenBox seen;
    // The watcher has to be in place before the file is opened, since Open does not return while
    // the box is up. It is kept in a variable so that it lives until then.
    const auto watch = gui_test::RecordNextBox(seen);
    QVERIFY(program.Form1().Periods().Open(path));
    QVERIFY(seen.found);
    const QStringList lines = seen.text.split(QLatin1Char('\n'));
    // The heading and one line for each of the two totals. An ellipsis would mean that a line was
    // cut short.
    QCOMPARE(lines.size(), 3);
    QVERIFY(!seen.text.contains(QStringLiteral("\u2026")));
    QVERIFY(
        lines[1].contains(QStringLiteral("поле Cars («легковые»): '2 ' is not a valid integer value; текст кончается "
                                         "пробелом")));
    QVERIFY(lines[2].startsWith(QStringLiteral("итог «Общая площадь природопользования» (Edit15) оставлен «0»")));
    QVERIFY(lines[2].endsWith(QStringLiteral("в тексте неразрывный пробел.")));
  }

  // Without a file the caption still names the enterprise; cancelling the
  // dialog changes nothing.
  void identityWithoutAFileAndCancelled() {
    Session s;
    QVERIFY(s.ShowInput());
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<eco::desktop::IdentityDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->Box(eco::IdentityField::Enterprise)->setText(QStringLiteral("АО «Лес»"));
      dialog->accept();
    });
    s.Input().EditIdentity();
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — АО «Лес»"));
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<eco::desktop::IdentityDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->Box(eco::IdentityField::Enterprise)->setText(QStringLiteral("другое"));
      // The new name is already in the dialog's box when it is rejected, so the caption shows
      // whether edits take effect before they are accepted.
      dialog->reject();
    });
    s.Input().EditIdentity();
    QCOMPARE(gui_test::ShownCaption(s.Input()), QStringLiteral("Исходные данные — АО «Лес»"));
    QVERIFY(s.reports.empty());
  }
};

QTEST_MAIN(PeriodFiles)
#include "tst_period_files.moc"
