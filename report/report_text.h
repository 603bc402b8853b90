// Shared by the report writers: the fixed Russian texts, UTF-8 handling and
// the output file that appears only when complete.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_model.h"

#include "input/durable_file.h"

namespace eco::report {

namespace label {
inline constexpr const char* kInputs = "Исходные данные";
inline constexpr const char* kPeriodFile = "Файл периода";
inline constexpr const char* kNoPeriodFile = "не сохранен";
inline constexpr const char* kWrittenAt = "Отчет составлен";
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
inline constexpr const char* kPeriod = "Отчетный период";
inline constexpr const char* kPeriodSaved = "Файл периода записан";
inline constexpr const char* kNotGiven = "не указано";
inline constexpr const char* kUnrounded = "Без округления";
inline constexpr const char* kSummary = "Сводка по расчетам";
inline constexpr const char* kSheet = "Расчет";
inline constexpr const char* kSheetTotal = "Суммарная масса, т";
inline constexpr const char* kNonZero = "Ненулевых результатов";
inline constexpr const char* kState = "Состояние";
inline constexpr const char* kComplete = "рассчитан полностью";
inline constexpr const char* kSignature = "Ответственный за составление отчета";
inline constexpr const char* kSignLine = "Подпись";
inline constexpr const char* kDateLine = "Дата";
inline constexpr const char* kBlank = "____________________";
inline constexpr const char* kDateBlank = "«____» ______________ 20____ г.";
inline constexpr const char* kNumber = "Значение (число)";
inline constexpr const char* kSummarySheet = "Сводка";
// Once per report, beside the unrounded values.
inline constexpr const char* kRoundingNote =
    "Программа считает в двоичной арифметике с плавающей точкой: коэффициенты и промежуточные суммы хранятся "
    "двоичными дробями, которые лишь приближают десятичную запись подстановки. Поэтому расчет вручную по "
    "подстановке может разойтись с показанным результатом в последней цифре, когда значение приходится ровно на "
    "середину между двумя соседними десятичными (вручную 0,00104533485 округляется до 0,0010453349, а двоичное "
    "значение чуть меньше середины дает 0,0010453348). Неокругленное значение («Без округления») показывает, в "
    "какую сторону округлен каждый результат.";
}  // namespace label

// U+2068 FIRST STRONG ISOLATE … U+2069 POP DIRECTIONAL ISOLATE.
inline constexpr std::string_view kIsolateOpen = "\u2068";
inline constexpr std::string_view kIsolateClose = "\u2069";
// A typed text inside a directional isolate: no override or embedding it
// holds can reach the text around it.
std::string Isolated(std::string_view text);

// The double's exact decimal value, cut (never rounded) after 17
// significant digits, "…" where digits follow; fixed point for magnitudes
// from 1e-20 to 1e20, else with an exponent "E308":
//   UnroundedText(0.0010453348499999999, ",") == "0,0010453348499999999…" (illustrative)
//   UnroundedText(0.5, ",") == "0,5"
std::string UnroundedText(double value, std::string_view separator);
// The same from every digit of the value as the C library prints it: the
// route UnroundedText takes where 20 rounded digits cannot tell, and its
// yardstick.
std::string UnroundedTextExact(double value, std::string_view separator);

// What the first page says of one result sheet.
struct SheetSummary {
  std::string total;  // the sum of the computed masses in row order, as a result box shows it
  int nonzero = 0;  // computed masses other than zero
  int computed = 0;
  int rows = 0;
};
// The sum is formed as the program forms its sums: in extended precision,
// left to right, rounded once to a double.
SheetSummary Summarise(const ResultSheet& sheet, std::string_view separator);
// "рассчитан полностью" or "остановлен на «301 …»".
std::string SheetState(const ResultSheet& sheet);

// "3 квартал 2026 г."; "2026 г." without a quarter; kNotGiven without a year.
std::string ReportingPeriod(const PeriodIdentity& identity);

// A labelled line of the heading or the signature block. `typed`: the text
// came from the user (shown isolated); `missing`: a placeholder.
struct LabeledText {
  std::string label;
  std::string text;
  bool typed = false;
  bool missing = false;
};
// Who, where, which quarter, which file, when and by which version.
std::vector<LabeledText> HeadingLines(const ReportHeading& heading);
// Position, name, phone, then the signature and date lines to fill by hand.
std::vector<LabeledText> SignatureLines(const ReportHeading& heading);
// A short sheet name: "Атмосфера"; the title itself when none is set.
inline const std::string& ShortTitle(const ResultSheet& sheet) {
  return sheet.short_title.empty() ? sheet.title : sheet.short_title;
}
// The note of an input row: its own, or for a total "итог, рассчитан программой".
inline std::string InputNote(const InputRow& row) {
  return !row.note.empty() ? row.note : row.is_total ? label::kTotal : "";
}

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
// HTML: a text of the data appended escaped, its control characters made
// visible: "a<b" -> "a&lt;b".
void AppendHtmlText(std::string& out, std::string_view text);
// HTML: <tag class="cls">text</tag>, the text as AppendHtmlText writes it.
void AppendHtmlCell(std::string& out, std::string_view tag, std::string_view text, std::string_view cls);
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
