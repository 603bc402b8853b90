/*
 * Ties the input sheet to a period file: opening, saving, the window title and the question about
 * unsaved changes. Open and SaveTo both end in Remember, which notes the path and separator and
 * copies the current texts; Unsaved compares the sheet with that copy. Whatever would replace or
 * close the sheet goes through MayDiscard first. The event filter brings in closing and dropped
 * files, and the two dialogs can be replaced by functions set from outside.
 */
#include "input/period_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <variant>
#include <vector>

#include "app/error_display.h"
#include "app/form_base.h"
#include "app/to_qstring.h"
#include "app/version.h"
#include "input/durable_file.h"
#include "input/input_rows.h"
#include "input/period_file.h"
#include "input/recent_periods.h"

namespace eco::desktop {
namespace {

// Holds the replacement for the save question. While it is empty, AskToSave shows the real message
// box.
SaveQuestion& Question() {
  static SaveQuestion question;
  return question;
}

// The same for the file dialog; a chooser set here also bypasses the question about replacing an
// existing file.
FileChooser& Chooser() {
  static FileChooser chooser;
  return chooser;
}

QString Shown(const QString& path) { return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path)); }

// Gives the row's own caption without the left-hand one, so several boxes can share it; SaveTo
// adds the box name to tell them apart.
QString CaptionOf(eco::Field field) {
  return ToQString(eco::InputRowOf(field).caption).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Yes / No / Cancel with the Russian words on the buttons; Escape cancels.
QMessageBox::StandardButton Ask(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, buttons, parent);
  // File names appear in the text, and one that looks like markup must be shown as it is.
  box.setTextFormat(Qt::PlainText);
  const std::pair<QMessageBox::StandardButton, const char*> kWords[] = {
      {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Cancel, "Отмена"}};
  // button() gives null for a button that was not asked for, so one list of words serves both sets
  // of buttons.
  for (const auto& [button, word] : kWords)
    if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(word));
  box.setDefaultButton(QMessageBox::Yes);
  // Escape never means yes: it is Cancel where there is one, else No.
  box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

SaveAnswer AskToSave(QWidget* parent, const QString& file_name) {
  if (Question()) return Question()(file_name);
  switch (Ask(parent, QStringLiteral("Сохранить изменения в файле «%1»?").arg(file_name),
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return SaveAnswer::Save;
    case QMessageBox::No: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
  }
}

// Returns an empty path when the user backs out; the callers take that as nothing to do.
QString ChooseFile(QWidget* parent, FileDialog kind, const QString& proposed) {
  if (Chooser()) return Chooser()(kind, proposed);
  const bool open = kind == FileDialog::Open;
  QFileDialog dialog(parent, open ? QStringLiteral("Открыть период") : QStringLiteral("Сохранить период как"), proposed,
                     QStringLiteral("Периоды (*.ecocalc);;Все файлы (*)"));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The extension without its dot, added by the dialog when the typed name has none.
  dialog.setDefaultSuffix(ToQString(eco::kPeriodExtension.substr(1)));
  // Qt would ask in English; the question below is Russian.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
  dialog.setLabelText(QFileDialog::Accept, open ? QStringLiteral("Открыть") : QStringLiteral("Сохранить"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
  // Saying no to replacing a file brings the same dialog back for another name; only cancelling it
  // leaves the loop without a path.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    if (open || !QFileInfo::exists(path)) return path;
    const auto answer = Ask(&dialog, QStringLiteral("Файл %1 уже существует. Заменить его?").arg(Shown(path)),
                            QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) return path;
  }
}

// The whole file, at most one byte more than a period may take; nullopt
// with the reason in Russian when it cannot be read.
std::optional<QByteArray> ReadFile(const QString& path, QString& why) {
  // These two tests are there for a clear message. What the file really is gets decided below, on
  // the open descriptor.
  const QFileInfo info(path);
  if (!info.exists()) {
    why = QStringLiteral("файл не найден");
    return std::nullopt;
  }
  if (info.isDir()) {
    why = QStringLiteral("это папка, а не файл");
    return std::nullopt;
  }
  // Opened without waiting, so that a FIFO cannot block the program, and
  // refused unless it is a regular file: a pipe or a device has no period.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == EACCES ? QStringLiteral("нет прав на чтение файла")
                          : QStringLiteral("файл не читается (%1)").arg(ToQString(eco::RussianErrorText(errno)));
    return std::nullopt;
  }
  struct stat st {};
  // Asks about the descriptor and not the path, so the answer holds for the very file that is
  // read, even if the path has been given to another one meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = QStringLiteral("это не обычный файл (канал, устройство или сокет)");
    return std::nullopt;
  }
  QFile file;
  // Once opened, QFile owns the descriptor and closes it on every later return; only when this
  // fails must it be closed by hand.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    why = QStringLiteral("файл не читается (%1)").arg(file.errorString());
    return std::nullopt;
  }
  // A file that grows while it is read still ends at the limit.
  const qint64 most = static_cast<qint64>(eco::kLargestPeriodFile) + 1;
  QByteArray bytes;
  while (bytes.size() < most) {
    const QByteArray chunk = file.read(most - bytes.size());
    // An empty chunk means the end or an error; the test after the loop tells them apart.
    if (chunk.isEmpty()) break;
    bytes += chunk;
  }
  if (file.error() != QFileDevice::NoError) {
    why = QStringLiteral("файл не читается (%1)").arg(file.errorString());
    return std::nullopt;
  }
  return bytes;
}

// The one local file being dragged, or "".
QString DraggedFile(const QMimeData* mime) {
  // Several files at once count as none, since the sheet holds one period.
  if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return {};
  const QUrl url = mime->urls().constFirst();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void SetSaveQuestion(SaveQuestion question) { Question() = std::move(question); }
void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

// Takes the window's title as the base for later captions and the boxes that exist now for the
// event filter, so the sheet must be fully built before. With no file yet, the regional separator
// is the current one.
PeriodKeeper::PeriodKeeper(QWidget& sheet, eco::InitialData& data, eco::DecimalSeparator regional)
    : sheet_(sheet), data_(data), caption_(sheet.windowTitle()), regional_(regional), current_(regional) {
  sheet_.installEventFilter(this);
  sheet_.setAcceptDrops(true);
  // A box takes dropped text; a dropped file is a period all the same.
  for (QLineEdit* box : sheet_.findChildren<QLineEdit*>()) box->installEventFilter(this);
}

// ShowError takes an exception, so the message is wrapped in one; nothing is thrown.
void PeriodKeeper::Refuse(const QString& message) const { ShowError(std::runtime_error(message.toStdString())); }

// The saved copy is left as it was, so with a file in use a changed identity counts as unsaved.
void PeriodKeeper::SetIdentity(eco::PeriodIdentity identity) {
  identity_ = std::move(identity);
  ShowCaption();
}

void PeriodKeeper::ShowCaption() {
  QString caption = caption_;
  const std::string title = eco::IdentityTitle(identity_);
  if (!title.empty()) caption += QStringLiteral(" — ") + ToQString(title);
  // "[*]": Qt's place for the mark of unsaved changes.
  if (!path_.isEmpty()) caption += QStringLiteral(" — ") + QFileInfo(path_).fileName() + QStringLiteral("[*]");
  // The title goes first, because Qt shows the mark at the "[*]" in it. Without a file there is no
  // "[*]", and Unsaved is false as well.
  sheet_.setWindowTitle(caption);
  sheet_.setWindowModified(Unsaved());
}

// Without a file nothing counts as unsaved. With one, texts are compared, so changing "12" to "13"
// and back to "12" clears the mark.
bool PeriodKeeper::Unsaved() const {
  if (path_.isEmpty()) return false;
  if (identity_.texts != saved_identity_.texts) return true;
  for (const eco::FieldInfo& f : eco::kFields)
    if (data_.Get(f.field) != saved_[static_cast<std::size_t>(eco::BoxNumber(f.field) - 1)]) return true;
  return false;
}

bool PeriodKeeper::MayDiscard() {
  if (!Unsaved()) return true;
  switch (AskToSave(&sheet_, QFileInfo(path_).fileName())) {
    // A save that fails gives false, so the texts are kept and the sheet is neither closed nor
    // replaced.
    case SaveAnswer::Save: return SaveTo(path_);
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
  }
  return false;
}

void PeriodKeeper::SetRegionalSeparator(eco::DecimalSeparator regional) noexcept {
  regional_ = regional;
  // A separator named by the open file keeps precedence; the new regional one matters only where
  // there is none.
  current_ = eco::ChosenSeparator(std::nullopt, separator_, regional_);
}

// To be called only when the sheet and the file agree, after loading or after a successful write:
// the texts held now become the ones Unsaved compares with.
void PeriodKeeper::Remember(const QString& path, std::optional<eco::DecimalSeparator> separator) {
  // Saved to later even when the working folder has changed.
  path_ = QFileInfo(path).absoluteFilePath();
  separator_ = separator;
  current_ = eco::ChosenSeparator(std::nullopt, separator_, regional_);
  for (const eco::FieldInfo& f : eco::kFields)
    saved_[static_cast<std::size_t>(eco::BoxNumber(f.field) - 1)] = data_.Get(f.field);
  saved_identity_ = identity_;
  ShowCaption();
  RememberRecentPeriod(path_);
}

void PeriodKeeper::NoteChange() { sheet_.setWindowModified(Unsaved()); }

// Until the file has been read and accepted, the sheet is not touched, so a refused file leaves
// the earlier texts and path in place.
bool PeriodKeeper::Open(const QString& path) {
  if (!MayDiscard()) return false;
  const QString refused = QStringLiteral("Период %1 не открыт").arg(Shown(path));
  QString why;
  const std::optional<QByteArray> bytes = ReadFile(path, why);
  if (!bytes) {
    Refuse(refused + QStringLiteral(": ") + why);
    return false;
  }
  // The view points into bytes, which must outlive this call; the Period holds its own strings.
  auto read = eco::ReadPeriod(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
  if (const auto* refusal = std::get_if<eco::PeriodRefusal>(&read)) {
    const QString problem = ToQString(refusal->Russian());
    Refuse(refusal->line == 0 ? refused + QStringLiteral(": ") + problem
                              : refused + QStringLiteral(". Строка %1: ").arg(refusal->line) + problem);
    return false;
  }
  eco::Period& period = std::get<eco::Period>(read);
  // The totals go by the separator the sheet will use for this file: its
  // own, else the regional one.
  const eco::DecimalSeparator separator = eco::ChosenSeparator(std::nullopt, period.separator, regional_);
  const std::vector<eco::TotalLeftAtZero> left = eco::DeriveTotals(period, separator);
  // The totals were recomputed before this copy, and Remember follows it. So a file whose written
  // totals were off does not show as changed right after opening.
  for (const eco::FieldInfo& f : eco::kFields) data_.Set(f.field, period.data.Get(f.field));
  identity_ = period.identity;
  Remember(path, period.separator);
  // The period's texts replaced what the box held; typing replaces them in turn.
  SelectForTyping(sheet_);
  // Told once, in one box; the focus stays where it is, so that no box
  // left brings the message back.
  if (!left.empty()) {
    // The period is open at this point, so this is only a notice and the result stays true.
    QString message = QStringLiteral("Период %1 открыт, но не все итоги посчитаны:").arg(Shown(path));
    for (const eco::TotalLeftAtZero& total : left) message += QLatin1Char('\n') + ToQString(total.Russian());
    Refuse(message);
  }
  return true;
}

bool PeriodKeeper::OpenChosen() {
  const QString start = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
  const QString path = ChooseFile(&sheet_, FileDialog::Open, start);
  return !path.isEmpty() && Open(path);
}

bool PeriodKeeper::Save() { return path_.isEmpty() ? SaveAs() : SaveTo(path_); }

bool PeriodKeeper::SaveAs() {
  const QString proposed = path_.isEmpty() ? QDir(QDir::homePath()).filePath(QStringLiteral("период.ecocalc")) : path_;
  const QString path = ChooseFile(&sheet_, FileDialog::SaveAs, proposed);
  return !path.isEmpty() && SaveTo(path);
}

// Checks everything that can be known beforehand, then writes, then remembers. A refusal on the
// way leaves the path, the saved copy and the unsaved mark unchanged.
bool PeriodKeeper::SaveTo(const QString& path) {
  const QString refused = QStringLiteral("Период не сохранен в файл %1").arg(Shown(path));
  // Checked before any text is built: with "1\n2" in a box the file would hold a stray line "2"
  // and could not be opened again.
  for (const eco::InputRow& row : eco::InputRows()) {
    if (const char* why = eco::UnwritableText(data_.Get(row.field))) {
      Refuse(refused +
             QStringLiteral(": в поле «%1» (%2) %3, а строка файла его не сохранит")
                 .arg(CaptionOf(row.field), ToQString(eco::FieldInfoOf(row.field).box), QString::fromUtf8(why)));
      return false;
    }
  }
  for (const eco::IdentityFieldInfo& f : eco::kIdentityFields) {
    if (const char* why = eco::UnwritableText(identity_.Get(f.field))) {
      Refuse(refused + QStringLiteral(": в сведении «%1» %2, а строка файла его не сохранит")
                           .arg(ToQString(f.caption), QString::fromUtf8(why)));
      return false;
    }
  }
  // With no file in use the separator is the regional one, and the file
  // records it.
  const eco::DecimalSeparator separator = current_;
  // The time is UTC whatever the machine's zone; the quotes in the format keep "UTC" as plain
  // letters.
  const std::string text = eco::WritePeriod(
      data_, identity_, separator, "ecocalc " + std::string(eco::kProgramVersion),
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")).toStdString());
  if (text.size() > eco::kLargestPeriodFile) {
    Refuse(refused + QStringLiteral(": файл вышел бы больше %1 байт, а такой период не откроется; "
                                    "проверьте, нет ли в полях лишнего длинного текста")
                         .arg(eco::kLargestPeriodFile));
    return false;
  }
  // A folder as target or a missing parent folder gets its own message here instead of a system
  // error from the write.
  const QFileInfo info(path);
  if (info.isDir()) {
    Refuse(refused + QStringLiteral(": это папка"));
    return false;
  }
  if (!info.absoluteDir().exists()) {
    Refuse(refused + QStringLiteral(": папки %1 нет").arg(Shown(info.absolutePath())));
    return false;
  }
  // Written beside the old file, synced and renamed over it: a full disk,
  // a crash or a power cut leaves the old period whole.
  try {
    // encodeName gives the path in the form the file system expects, as ReadFile does for opening.
    eco::WriteFileDurably(QFile::encodeName(path).toStdString(), text);
  } catch (const eco::FileWriteError& e) {
    Refuse(refused + QStringLiteral(": запись не удалась (%1)").arg(ToQString(e.Russian())));
    return false;
  }
  // The file now names its separator, so it is remembered as the file's own: saved under a comma,
  // the period keeps the comma even if the regional one changes later.
  Remember(path, separator);
  return true;
}

bool PeriodKeeper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // The filter also sits on the boxes, so only the sheet's own closing asks. Ignoring the
      // event keeps the window open, and returning true stops it from reaching the sheet.
      if (watched == &sheet_ && !MayDiscard()) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag-enter and drag-move events derive from QDropEvent in Qt, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      // Anything but a single local file goes on to its target, so dragging text into a box works
      // as before.
      if (DraggedFile(drag->mimeData()).isEmpty()) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DraggedFile(drop->mimeData());
      if (path.isEmpty()) break;
      drop->acceptProposedAction();
      // Questions and error boxes wait until the drop is over, so the
      // program the file came from is not kept waiting.
      QTimer::singleShot(0, this, [this, path] { RunHandler([&] { Open(path); }); });
      return true;
    }
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void OpenStartupFile(PeriodKeeper& keeper, const QStringList& arguments) {
  // The first argument is the program's own name; the one after it is the file, and further ones
  // are ignored.
  if (arguments.size() > 1) RunHandler([&] { keeper.Open(arguments.at(1)); });
}

}  // namespace eco::desktop
