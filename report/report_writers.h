// Writers of the period's report (report/report_model.h) as HTML, XLSX or PDF.
//
// Each writer builds the whole file next to the target (a temporary name in
// the same directory) and renames it over the target at the end, so a failure
// never leaves a truncated report and never damages an existing one.
//
//   WriteReport(report, "/home/op/отчет.xlsx");   // format from the extension
//
// Per format:
// - HTML: one UTF-8 file, inline CSS only, no scripts or external resources;
//   prints on A4 with table headers repeated on each page. Every user text is
//   escaped (& < > " '); spaces, tabs and line breaks are kept as typed.
// - XLSX: a sheet "Исходные данные" and one sheet per result sheet. Every text
//   is a string cell (never a formula, whatever its first character). A mass
//   appears twice: the box text as a string cell and the exact double as a
//   number cell formatted "0.0000000000", so sums work.
// - PDF: A4, Liberation Sans (DejaVu Sans for characters it lacks), fonts
//   embedded, ruled tables whose header row repeats on each page, footer
//   "стр. N из M". Texts are laid out as plain text, never as markup.
//
// Characters a format cannot carry:
// - Control characters U+0000–U+001F and U+007F–U+009F other than tab and
//   line feed are shown in HTML and PDF as visible codes (ESC as "‹U+001B›");
//   XLSX keeps them exactly (as the _xHHHH_ escapes that spreadsheet
//   programs decode), and escapes a literal "_xHHHH_" so that it reads back
//   unchanged.
// - A text over 32 767 UTF-16 units, the limit of a spreadsheet cell, is cut
//   in XLSX and ends with the mark "… [обрезано: показано N из M знаков]"
//   (counts in characters); HTML and PDF always hold the full text.
// - In PDF a text over 2 000 UTF-16 units shows its first 300 in its table
//   cell, followed by "… [полный текст, M знаков, в приложении под № K]", and
//   is printed whole in the closing section "Приложение. Полные тексты" (a
//   1 MiB text takes about 130 pages and a few seconds). Characters that no
//   installed font has (emoji) print as empty boxes.
// - A mass whose value is not finite gets no number cell in XLSX (its text
//   is still written).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "report/report_model.h"

namespace eco::report {

// The report file could not be created or written, or its format is not
// known. what() is Russian, english() the same in English; both name the file.
//   "Не удалось создать файл отчета «/ro/r.pdf»: Permission denied"
//   "Cannot create the report file "/ro/r.pdf": Permission denied"
class EReportError : public std::runtime_error {
 public:
  EReportError(const std::string& russian, std::string english)
      : std::runtime_error(russian), english_(std::move(english)) {}
  const std::string& english() const noexcept { return english_; }

 private:
  std::string english_;
};

void WriteHtml(const Report& report, const std::string& path);
// Loads the XLSX module (ecocalc-xlsx.so, beside the program or in its
// helper directory) on first use; a module that cannot be loaded is an
// EReportError naming the report file, and nothing is written.
void WriteXlsx(const Report& report, const std::string& path);
// Loads the module now, as the first WriteXlsx or WriteYearXlsx would; safe
// on any thread and at the same time as they are called, so a program that
// knows a workbook is coming can load it while it computes the report. A
// module that cannot be loaded is reported by the writers, not here.
void PreloadXlsxModule();
// Needs a QGuiApplication; see EnsureGuiApplication.
void WritePdf(const Report& report, const std::string& path);

enum class ReportFormat { kPdf, kXlsx, kHtml };

// The format named by the extension of path: ".pdf", ".xlsx" or ".html", in
// any letter case; none for any other path ("a.txt", "pdf", "dir.pdf/x").
std::optional<ReportFormat> ReportFormatOf(const std::string& path);
// The refusal of any other: "Неизвестный формат файла отчета «a.txt»: …".
[[noreturn]] void ThrowUnknownFormat(const std::string& path);

// Chooses the writer from the extension of path. Any other path is refused
// with EReportError before anything is written.
void WriteReport(const Report& report, const std::string& path);

// WriteReport for the formats that need no QtGui (HTML, XLSX), in
// ecocalc_report_core. A PDF path is refused like an unknown one; callers
// that may get one check ReportFormatOf first.
void WriteReportWithoutGui(const Report& report, const std::string& path);

// Makes sure a QGuiApplication exists, which QPdfWriter's fonts need. When
// there is no application object yet, creates one on the "offscreen" platform
// (no display needed, so command-line programs and tests can write PDF); it
// lives until the program ends and is destroyed at exit. The C library
// locale is left as it was (Qt would set it from the environment). Call it on the main thread, before any other
// Qt object is made. A plain QCoreApplication that already exists cannot be
// upgraded: EReportError. WritePdf calls it itself.
void EnsureGuiApplication();

}  // namespace eco::report
