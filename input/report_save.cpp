/*
 * Turns the current inputs into a report file at a path the user picks. The path comes first, from
 * the installed chooser or else from the dialog, and an empty one ends the work before a report is
 * built. The dialog adds a missing suffix and only then looks for an existing file. The table of
 * formats supplies both the dialog's filters and the suffixes accepted as they are.
 */
#include "input/report_save.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <array>

#include "report/period_report.h"
#include "report/report_writers.h"

namespace eco::desktop {
namespace {

struct ReportFormat {
  const char16_t* filter;
  const char16_t* suffix;
};
// The dialog lists its filters in this order and finds the suffix by the chosen filter's index;
// the first entry also serves when no filter matches.
constexpr std::array<ReportFormat, 3> kFormats = {{
    {u"Документ PDF (*.pdf)", u"pdf"},
    {u"Книга Excel (*.xlsx)", u"xlsx"},
    {u"Веб-страница HTML (*.html)", u"html"},
}};

ReportPathChooser& Chooser() {
  static ReportPathChooser chooser;
  return chooser;
}

// Only a click on the replace button gives true; closing the box counts as a refusal. Cancel is
// the default, so Enter pressed by habit overwrites nothing.
bool ReplaceConfirmed(QWidget* parent, const QString& path) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Сохранение отчета"),
                  QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QDir::toNativeSeparators(path)),
                  QMessageBox::NoButton, parent);
  // A file name may contain characters that look like markup; plain text shows them literally.
  box.setTextFormat(Qt::PlainText);
  QPushButton* replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
  box.setDefaultButton(box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole));
  box.exec();
  return box.clickedButton() == replace;
}

// The dialog's own texts (column heads, tool tips, its questions) in
// Russian while it is open, where Qt's translations are installed; the
// labels set below hold either way. The program's other texts are its own.
class DialogTranslation {
 public:
  DialogTranslation() {
    if (translator_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      installed_ = QCoreApplication::installTranslator(&translator_);
  }
  ~DialogTranslation() {
    if (installed_) QCoreApplication::removeTranslator(&translator_);
  }
  // The application keeps a pointer to `translator_` while it is installed, so the object must
  // stay where it is.
  DialogTranslation(const DialogTranslation&) = delete;
  DialogTranslation& operator=(const DialogTranslation&) = delete;

 private:
  QTranslator translator_;
  bool installed_ = false;
};

QString AskForPath(QWidget* parent, const QString& suggested) {
  // Declared before the dialog, so the texts are in place when the dialog is built and outlive it.
  const DialogTranslation translation;
  // Only for this run: the program keeps no settings.
  static QString folder = QDir::homePath();
  QStringList filters;
  for (const ReportFormat& format : kFormats) filters << QString::fromUtf16(format.filter);

  QFileDialog dialog(parent, QStringLiteral("Сохранить отчет"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // The replace question comes in Russian below, not from the dialog.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файла:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Сохранить"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  dialog.selectFile(suggested);
  // A refused replacement shows the same dialog again, with the user's folder and name still in
  // it; cancelling leaves the loop and returns "".
  while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    const QString suffix = QString::fromUtf16(kFormats[chosen < 0 ? 0 : static_cast<std::size_t>(chosen)].suffix);
    // The existence check needs the final name: "q" with the PDF filter is written to "q.pdf", so
    // that is the file to ask about.
    const QString path = WithReportSuffix(dialog.selectedFiles().constFirst(), suffix);
    if (QFileInfo::exists(path) && !ReplaceConfirmed(parent, path)) continue;
    folder = QFileInfo(path).absolutePath();
    return path;
  }
  return {};
}

}  // namespace

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void SetReportPathChooser(ReportPathChooser chooser) { Chooser() = std::move(chooser); }

// A known suffix wins over the filter: "q.html" stays so even with PDF chosen. An unknown one is
// kept as part of the name, "q.v2" giving "q.v2.pdf", and a trailing dot is not doubled: "q."
// gives "q.pdf".
QString WithReportSuffix(const QString& path, const QString& chosen_suffix) {
  const QString suffix = QFileInfo(path).suffix();
  for (const ReportFormat& format : kFormats)
    if (suffix.compare(QString::fromUtf16(format.suffix), Qt::CaseInsensitive) == 0) return path;
  return path.endsWith(QLatin1Char('.')) ? path + chosen_suffix : path + QLatin1Char('.') + chosen_suffix;
}

QString ChooseReportPath(QWidget* parent, const QString& suggested) {
  return Chooser() ? Chooser()(parent) : AskForPath(parent, suggested);
}

void SaveReport(QWidget* parent, const eco::InitialData& data, eco::DecimalSeparator separator,
                const std::optional<std::string>& period_file, const eco::PeriodIdentity& identity,
                const std::optional<std::string>& period_saved) {
  const QString path = ChooseReportPath(parent, QStringLiteral("отчет.pdf"));
  if (path.isEmpty()) return;
  const eco::report::Report report = eco::report::BuildPeriodReport(
      data, separator, {period_file, eco::report::NowForHeading(), identity, period_saved});
  // Set after the dialog has closed, and restored by the destructor even when writing throws.
  WaitCursor wait;
  eco::report::WriteReport(report, QFile::encodeName(path).toStdString());
}

}  // namespace eco::desktop
