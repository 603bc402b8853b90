// Shared by the report writers: the fixed Russian texts, UTF-8 handling and
// the output file that appears only when complete.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

// Walks UTF-8 one code point at a time (by Utf8Decode); a byte that does not start a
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
// The reason for the last failed C library call.
std::string ErrnoText();

// A temporary file beside the target, renamed over it by Commit(); removed
// when destroyed uncommitted.
class PendingFile {
 public:
  explicit PendingFile(std::string target);  // EReportError if it cannot be made
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::string& TempPath() const { return temp_; }
  const std::string& Target() const { return target_; }
  // Writes the whole of bytes to the temporary file and closes it.
  void WriteAll(std::string_view bytes);
  void Commit();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace eco::report
