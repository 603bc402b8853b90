/*
 * Takes the user from picked quarter files to a written year report. The paths are read and parsed
 * into QuarterFile values, checked as a set, shown back as a question and, once writing is
 * confirmed, summed and handed to the report writer. A comparison sends a second set through the
 * same reading and checking. Refusals travel as exceptions, while an empty selection or a
 * cancelled question ends quietly. The replaceable chooser and question sit in function-local
 * statics shared by later runs.
 */
#include "input/year_print.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>
#include <variant>
#include <vector>

#include "app/to_qstring.h"
#include "calc/year.h"
#include "input/period_file.h"
#include "input/report_save.h"
#include "report/period_report.h"
#include "report/year_writers.h"

namespace eco::desktop {
namespace {

QuarterFilesChooser& Chooser() {
  static QuarterFilesChooser chooser;
  return chooser;
}

YearQuestion& Question() {
  static YearQuestion question;
  return question;
}

QStringList AskForFiles(QWidget* parent, const QString& title) {
  // Only for this run: the program keeps no settings.
  static QString folder = QDir::homePath();
  QFileDialog dialog(parent, title, folder, QStringLiteral("Периоды (*.ecocalc);;Все файлы (*)"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имена файлов:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Выбрать"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // Remembers the directory of the first pick for the next dialog: after /data/2026/q1.ecocalc it
  // opens in /data/2026. Cancelling returns earlier and leaves the folder as it was.
  if (!files.isEmpty()) folder = QFileInfo(files.constFirst()).absolutePath();
  return files;
}

QStringList ChooseFiles(QWidget* parent, const QString& title) {
  return Chooser() ? Chooser()(parent, title) : AskForFiles(parent, title);
}

YearAnswer AskWhatToDo(QWidget* parent, const QString& found, bool compared) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Отчет за год"), found, QMessageBox::NoButton, parent);
  // The text carries an enterprise name and file names, which Qt's automatic format detection
  // could otherwise take for rich text.
  box.setTextFormat(Qt::PlainText);
  QPushButton* write = box.addButton(QStringLiteral("Записать отчет…"), QMessageBox::AcceptRole);
  QPushButton* compare =
      compared ? nullptr : box.addButton(QStringLiteral("Сравнить с прошлым годом…"), QMessageBox::ActionRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(write);
  box.exec();
  if (box.clickedButton() == write) return YearAnswer::Write;
  // After a comparison this button does not exist; the null test keeps a null clickedButton() from
  // matching it and reading as Compare.
  if (compare && box.clickedButton() == compare) return YearAnswer::Compare;
  return YearAnswer::Cancel;
}

// Both values go into one arg() call, which substitutes in a single pass, so a path containing %2
// stays intact. Callers have no return after it and rely on it not coming back.
[[noreturn]] void Refuse(const QString& path, const QString& why) {
  throw std::runtime_error(
      QStringLiteral("Файл %1 не прочитан: %2").arg(QDir::toNativeSeparators(path), why).toStdString());
}

// A quarter's file, read as the sheet opens a period; a total that could
// not be derived is added to `notes`.
QuarterFile ReadQuarter(const QString& path, eco::DecimalSeparator regional, QString& notes) {
  const QFileInfo info(path);
  if (!info.exists()) Refuse(path, QStringLiteral("файл не найден"));
  if (info.isDir()) Refuse(path, QStringLiteral("это папка, а не файл"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Refuse(path, file.errorString());
  // A pipe or a device may never end: never read past the limit.
  const QByteArray bytes = file.read(static_cast<qint64>(eco::kLargestPeriodFile) + 1);
  // read() can hand back fewer bytes or none when it fails, so without this test a broken read
  // would look like a short file.
  if (file.error() != QFileDevice::NoError) Refuse(path, file.errorString());
  // A file above the limit arrives one byte over kLargestPeriodFile, which keeps it
  // distinguishable from one exactly at the limit.
  auto read = eco::ReadPeriod(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (const auto* refusal = std::get_if<eco::PeriodRefusal>(&read)) {
    const QString problem = ToQString(refusal->Russian());
    Refuse(path, refusal->line == 0 ? problem : QStringLiteral("строка %1: ").arg(refusal->line) + problem);
  }
  eco::Period& period = std::get<eco::Period>(read);
  const eco::DecimalSeparator separator = period.separator.value_or(regional);
  // Has to run before the identity and data are moved out below. Each note starts with its own
  // line break, so notes from several files simply append.
  for (const eco::TotalLeftAtZero& left : eco::DeriveTotals(period, separator))
    notes += QStringLiteral("\n%1: %2").arg(info.fileName(), ToQString(left.Russian()));
  return QuarterFile{info.fileName().toStdString(), std::move(period.identity), std::move(period.data), separator};
}

std::vector<QuarterFile> ReadQuarters(const QStringList& paths, eco::DecimalSeparator regional, QString& notes) {
  std::vector<QuarterFile> files;
  for (const QString& p : paths) files.push_back(ReadQuarter(p, regional, notes));
  return files;
}

QString Found(const YearOf& of) {
  QString quarters, files;
  for (int q : of.quarters) quarters += (quarters.isEmpty() ? "" : ", ") + QString::number(q);
  for (const std::string& f : of.files) files += (files.isEmpty() ? "" : ", ") + ToQString(f);
  return QStringLiteral("Предприятие: %1\nИНН: %2\nГод: %3\nКварталы: %4\nФайлы: %5")
      .arg(of.enterprise.empty() ? QStringLiteral("не указано") : ToQString(of.enterprise), ToQString(of.inn))
      .arg(of.year)
      .arg(quarters, files);
}

}  // namespace

void SetQuarterFilesChooser(QuarterFilesChooser chooser) { Chooser() = std::move(chooser); }
void SetYearQuestion(YearQuestion question) { Question() = std::move(question); }

void WriteYearReport(QWidget* parent, eco::DecimalSeparator separator) {
  const QStringList paths = ChooseFiles(parent, QStringLiteral("Файлы кварталов одного года (от двух до четырех)"));
  if (paths.isEmpty()) return;
  QString notes;
  std::vector<QuarterFile> quarters = ReadQuarters(paths, separator, notes);
  const YearOf of = CheckQuarters(quarters);
  QString found = QStringLiteral("Найдены кварталы одного года.\n\n") + Found(of);
  // Captures by reference, so the second question shows the extended text and the notes of both
  // years.
  const auto with_notes = [&] {
    return notes.isEmpty() ? found : found + QStringLiteral("\n\nНе все итоги посчитаны:") + notes;
  };
  std::vector<QuarterFile> previous;
  const auto ask = [&](bool compared) {
    const QString shown = with_notes();
    return Question() ? Question()(parent, shown, compared) : AskWhatToDo(parent, shown, compared);
  };
  YearAnswer answer = ask(false);
  // There is one comparison round at most: the second answer is not tested for Compare again, and
  // anything but Write ends the dialogue.
  if (answer == YearAnswer::Compare) {
    const QStringList before =
        ChooseFiles(parent, QStringLiteral("Те же кварталы %1 года для сравнения").arg(of.year - 1));
    // Giving up here ends the whole dialogue rather than going back to a report without
    // comparison.
    if (before.isEmpty()) return;
    previous = ReadQuarters(before, separator, notes);
    const YearOf then = CheckQuarters(previous);
    found += QStringLiteral("\n\nСравнение с прошлым годом:\n") + Found(then);
    answer = ask(true);
  }
  if (answer != YearAnswer::Write) return;
  // Checked in full (the comparison too) before the user picks where to write.
  const eco::YearSummary summary = eco::SumYear(std::move(quarters), std::move(previous), separator);
  // Both vectors have been moved into SumYear and must not be read from here on. For 2026 the
  // suggested name is "отчет за 2026 год.pdf".
  const QString path = ChooseReportPath(parent, QStringLiteral("отчет за %1 год.pdf").arg(of.year));
  if (path.isEmpty()) return;
  const eco::report::YearReport report = eco::report::BuildYearReport(summary, {eco::report::NowForHeading()});
  WaitCursor wait;
  eco::report::WriteYearReport(report, QFile::encodeName(path).toStdString());
}

}  // namespace eco::desktop
