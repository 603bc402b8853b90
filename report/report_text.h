// Shared by the report writers: the fixed Russian texts, UTF-8 handling and
// the output file that appears only when complete.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "input/durable_file.h"

namespace eco::report {

namespace label {
inline constexpr const char* kInputs = "Исходные данные";
inline constexpr const char* kPeriodFile = "Файл периода";
inline constexpr const char* kNoPeriodFile = "не сохранен";
inline constexpr const char* kWrittenAt = "Дата и время";
inline constexpr const char* kVersion = "Версия программы";
inline constexpr const char* kSeparator = "Десятичный разделитель";
inline constexpr const char* kCaption = "Наименование";
inline constexpr const char* kText = "Значение";
inline constexpr const char* kUnit = "Ед. изм.";
inline constexpr const char* kNote = "Примечание";
inline constexpr const char* kTotal = "итог, рассчитан программой";
inline constexpr const char* kCode = "Код";
inline constexpr const char* kName = "Наименование";
inline constexpr const char* kMass = "Масса, т";
inline constexpr const char* kMassNumber = "Масса, т (число)";
inline constexpr const char* kFormula = "Формула";
inline constexpr const char* kSubstituted = "Подстановка";
inline constexpr const char* kNotComputed = "не рассчитано";
inline constexpr const char* kStopped = "Расчет остановлен";
inline constexpr const char* kStopResult = "Результат";
inline constexpr const char* kStopCause = "Исходное значение или шаг";
inline constexpr const char* kStopMessage = "Сообщение";
inline constexpr const char* kUntitledGroup = "Общие данные";
}  // namespace label

// Decodes UTF-8 one code point at a time; a byte that does not start a
// valid, shortest-form sequence (surrogates and values above U+10FFFF
// included) yields U+FFFD and is skipped alone.
class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  bool Next(char32_t& cp);  // false at the end
  std::size_t Offset() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

void AppendUtf8(std::string& out, char32_t cp);
// The text with invalid bytes replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// Control characters other than tab and line feed (C0, DEL, C1) as visible
// codes, ESC as "‹U+001B›"; valid UTF-8 out. The report fonts have every
// character of these codes.
std::string VisibleText(std::string_view text);
// UTF-16 units of a code point.
inline int Utf16Units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// "Не удалось создать файл отчета «P»: R" / "Cannot create the report file "P": R".
[[noreturn]] void ThrowCannotCreate(const std::string& path, const std::string& reason);
[[noreturn]] void ThrowCannotWrite(const std::string& path, const std::string& reason);
// The same for a system error number, each language with its own wording:
// "…»: на диске нет места" / "…": No space left on device".
[[noreturn]] void ThrowCannotWrite(const std::string& path, int error);

// The report file through eco::DurableFile (input/durable_file.h), its
// failures as EReportError.
class PendingFile {
 public:
  explicit PendingFile(std::string target);  // EReportError if it cannot be made
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& TempPath() const { return file_->TempPath(); }
  const std::string& Target() const { return target_; }
  void WriteAll(std::string_view bytes);
  void Commit();

 private:
  std::string target_;
  std::unique_ptr<DurableFile> file_;
};

}  // namespace eco::report
