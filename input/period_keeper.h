// Periods on file for the input sheet: open (Ctrl+O, a dropped file, the
// command line), save (Ctrl+S) and save as (Ctrl+Shift+S), the caption
// naming the file in use, and the question about unsaved changes.
//
// With no file in use nothing changes: the sheet reads and writes numbers
// with the regional separator and closes without a question. Once a file is
// in use, numbers go by the file's separator (the one its separator line
// names, else the regional one until it is first saved), so that a period
// typed under "12,5" computes alike on every machine.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/conversions.h"
#include "input/initial_data.h"
#include "input/period_identity.h"

class QWidget;

namespace eco::desktop {

enum class SaveAnswer { Save, Discard, Cancel };
// Asks whether to save the changes to `file_name` first; by default a
// modal box with "Да", "Нет" and "Отмена". Tests install their own; an
// empty function restores the box.
using SaveQuestion = std::function<SaveAnswer(const QString& file_name)>;
void SetSaveQuestion(SaveQuestion question);

enum class FileDialog { Open, SaveAs };
// The file the user picks, "" when they cancel; by default the file
// dialog, starting at `proposed`. Replaceable like the question.
using FileChooser = std::function<QString(FileDialog dialog, const QString& proposed)>;
void SetFileChooser(FileChooser chooser);

class PeriodKeeper : public QObject {
  Q_OBJECT

 public:
  // `sheet` shows `data`; the keeper watches it for drops and its closing.
  // `regional`: the regional settings' separator.
  PeriodKeeper(QWidget& sheet, eco::InitialData& data, eco::DecimalSeparator regional);

  // Each returns false when nothing was done: refused (the error display
  // has said why), cancelled, or a question answered "Отмена".
  bool Open(const QString& path);
  bool OpenChosen();  // Ctrl+O
  bool Save();  // Ctrl+S: to the file in use, or asks where
  bool SaveAs();  // Ctrl+Shift+S

  // The file in use; empty when there is none.
  const QString& Path() const noexcept { return path_; }
  // The separator the numbers go by now (eco::ChosenSeparator of the file's
  // and the regional one). The reference stays valid and current for the
  // keeper's life: the result sheets read through it.
  const eco::DecimalSeparator& Separator() const noexcept { return current_; }
  // The file's separator while a file is in use; nullopt when there is no
  // file or it names none.
  std::optional<eco::DecimalSeparator> FileSeparator() const noexcept { return separator_; }
  // The regional settings changed.
  void SetRegionalSeparator(eco::DecimalSeparator regional) noexcept;
  // Whose data and which quarter: read with the file, saved with it. The
  // caption names the enterprise and the period once they are set:
  // "Исходные данные — ООО «Ромашка», 3 кв. 2026 — kv3.ecocalc".
  const eco::PeriodIdentity& Identity() const noexcept { return identity_; }
  // Takes texts as they are (the dialog checks them first).
  void SetIdentity(eco::PeriodIdentity identity);
  // The sheet or the identity differs from the file in use; never with no file.
  bool Unsaved() const;
  // Asks once whether to save, only with a file in use that has unsaved
  // changes; true when the sheet may go on (to close, or to open another).
  bool MayDiscard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool SaveTo(const QString& path);
  void Refuse(const QString& message) const;
  void Remember(const QString& path, std::optional<eco::DecimalSeparator> separator);
  void ShowCaption();

  QWidget& sheet_;
  eco::InitialData& data_;
  QString caption_;
  QString path_;
  std::optional<eco::DecimalSeparator> separator_;
  eco::DecimalSeparator regional_;
  eco::DecimalSeparator current_;
  std::array<std::string, eco::kFieldCount> saved_;  // the texts as the file holds them
  eco::PeriodIdentity identity_;
  eco::PeriodIdentity saved_identity_;
};

// What `ecocalc FILE` does: opens the first argument after the program's
// name, if there is one. Qt's own options are gone from `arguments` by then.
void OpenStartupFile(PeriodKeeper& keeper, const QStringList& arguments);

}  // namespace eco::desktop
