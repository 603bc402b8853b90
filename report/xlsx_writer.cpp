// The report as a workbook. libxlsxwriter builds it; two things it does not
// do for us are done here: texts are escaped so that they read back exactly,
// and the number cells get the shortest text that gives back the exact
// double (the library prints 16 significant digits, which loses the last bit
// of about half of all doubles).
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/utf8.h"
#include "report/report_text.h"
#include "report/xlsx_shared.h"
#include "report/report_writers.h"

namespace {

// One part of the package as libxlsxwriter hands it to minizip.
struct TakenPart {
  std::string name;
  tm_zip date;
  std::string bytes;
};

// The parts of the workbook being closed on this thread, taken in memory
// instead of being packed, read back and packed again.
struct TakenParts {
  std::vector<TakenPart> parts;
  bool opened = false;  // the library's package went here
  bool failed = false;
};
thread_local TakenParts* t_taken = nullptr;

// The package libxlsxwriter is packing, when it is the one being taken.
TakenParts* Taken(zipFile file) { return file != nullptr && file == static_cast<void*>(t_taken) ? t_taken : nullptr; }

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// libxlsxwriter packs the workbook through these minizip calls. The module
// comes first in the lookup scope of the libraries it loads, so their calls
// reach these definitions before minizip's; while a TakenParts is set on the
// thread, the parts stay in it. Should the calls be bound to minizip
// directly, the library writes its own package, which is then read back: the
// same workbook, only slower.
extern "C" __attribute__((visibility("default"))) zipFile zipOpen(const char* pathname, int append) {
  if (t_taken != nullptr && !t_taken->opened && append == APPEND_STATUS_CREATE) {
    t_taken->opened = true;
    return t_taken;
  }
  static const auto real = Next<decltype(&zipOpen)>("zipOpen");
  return real == nullptr ? nullptr : real(pathname, append);
}

extern "C" __attribute__((visibility("default"))) int zipOpenNewFileInZip4_64(
    zipFile file, const char* filename, const zip_fileinfo* zipfi, const void* extrafield_local,
    uInt size_extrafield_local, const void* extrafield_global, uInt size_extrafield_global, const char* comment,
    int method, int level, int raw, int windowBits, int memLevel, int strategy, const char* password,
    uLong crcForCrypting, uLong versionMadeBy, uLong flagBase, int zip64) {
  if (TakenParts* taken = Taken(file)) {
    // The parts are taken as plain bytes: nothing else is expected of the
    // library, and anything else is refused rather than packed wrongly.
    if (raw != 0 || password != nullptr || filename == nullptr) {
      taken->failed = true;
      return ZIP_PARAMERROR;
    }
    try {
      taken->parts.push_back({filename, zipfi != nullptr ? zipfi->tmz_date : tm_zip{}, {}});
    } catch (...) {
      taken->failed = true;
      return ZIP_INTERNALERROR;
    }
    return ZIP_OK;
  }
  static const auto real = Next<decltype(&zipOpenNewFileInZip4_64)>("zipOpenNewFileInZip4_64");
  if (real == nullptr) return ZIP_INTERNALERROR;
  return real(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global, size_extrafield_global,
              comment, method, level, raw, windowBits, memLevel, strategy, password, crcForCrypting, versionMadeBy,
              flagBase, zip64);
}

extern "C" __attribute__((visibility("default"))) int zipWriteInFileInZip(zipFile file, const void* buf, unsigned len) {
  if (TakenParts* taken = Taken(file)) {
    if (taken->parts.empty()) return ZIP_PARAMERROR;
    try {
      taken->parts.back().bytes.append(static_cast<const char*>(buf), len);
    } catch (...) {
      taken->failed = true;
      return ZIP_INTERNALERROR;
    }
    return ZIP_OK;
  }
  static const auto real = Next<decltype(&zipWriteInFileInZip)>("zipWriteInFileInZip");
  return real == nullptr ? ZIP_INTERNALERROR : real(file, buf, len);
}

extern "C" __attribute__((visibility("default"))) int zipCloseFileInZip(zipFile file) {
  if (Taken(file) != nullptr) return ZIP_OK;
  static const auto real = Next<decltype(&zipCloseFileInZip)>("zipCloseFileInZip");
  return real == nullptr ? ZIP_INTERNALERROR : real(file);
}

extern "C" __attribute__((visibility("default"))) int zipClose(zipFile file, const char* global_comment) {
  if (Taken(file) != nullptr) return ZIP_OK;
  static const auto real = Next<decltype(&zipClose)>("zipClose");
  return real == nullptr ? ZIP_INTERNALERROR : real(file, global_comment);
}

namespace {

// Bytes in memory behind a file's calls, with no system calls: each part
// libxlsxwriter writes, rewinds and reads back once, and the final package
// minizip writes and seeks in.
struct MemoryStream {
  std::string bytes;
  std::size_t at = 0;
  bool failed = false;  // memory ran out in a write

  std::size_t Read(char* buf, std::size_t size) noexcept {
    const std::size_t n = at >= bytes.size() ? 0 : std::min(size, bytes.size() - at);
    std::memcpy(buf, bytes.data() + at, n);
    at += n;
    return n;
  }

  // False, and failed set, when memory runs out.
  bool Write(const char* buf, std::size_t size) noexcept {
    try {
      if (at == bytes.size()) {
        bytes.append(buf, size);
      } else {
        if (at + size > bytes.size()) bytes.resize(at + size);
        bytes.replace(at, size, buf, size);
      }
    } catch (...) {
      failed = true;
      return false;
    }
    at += size;
    return true;
  }

  // Moves to `offset` from the start, the place or the end (SEEK_SET,
  // SEEK_CUR, SEEK_END); false for another origin or a place before the start.
  bool Seek(std::int64_t offset, int whence) noexcept {
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(at)
                              : whence == SEEK_END ? static_cast<std::int64_t>(bytes.size())
                                                   : -1;
    if (base < 0 || base + offset < 0) return false;
    at = static_cast<std::size_t>(base + offset);
    return true;
  }
};

ssize_t ReadPart(void* cookie, char* buf, std::size_t size) {
  return static_cast<ssize_t>(static_cast<MemoryStream*>(cookie)->Read(buf, size));
}

ssize_t WritePart(void* cookie, const char* buf, std::size_t size) {
  if (static_cast<MemoryStream*>(cookie)->Write(buf, size)) return static_cast<ssize_t>(size);
  errno = ENOMEM;
  return -1;
}

int SeekPart(void* cookie, off64_t* offset, int whence) {
  auto* part = static_cast<MemoryStream*>(cookie);
  if (!part->Seek(*offset, whence)) {
    errno = EINVAL;
    return -1;
  }
  *offset = static_cast<off64_t>(part->at);
  return 0;
}

int ClosePart(void* cookie) {
  delete static_cast<MemoryStream*>(cookie);
  return 0;
}

}  // namespace

// libxlsxwriter keeps each part in a temporary file until it packs it; here
// a stream in memory, not a file made and removed in the temporary folder.
extern "C" __attribute__((visibility("default"))) FILE* lxw_tmpfile(char* tmpdir) {
  if (auto* part = new (std::nothrow) MemoryStream) {
    if (FILE* file = ::fopencookie(part, "w+", {ReadPart, WritePart, SeekPart, ClosePart})) return file;
    delete part;
  }
  static const auto real = Next<decltype(&lxw_tmpfile)>("lxw_tmpfile");
  return real == nullptr ? nullptr : real(tmpdir);
}

namespace eco::report {
namespace {

constexpr std::size_t kSheetNameLimit = 31;  // characters of a sheet name
constexpr const char* kFormulaRu = "Формула для чтения";

// Case folding enough for sheet names: Latin and Cyrillic letters.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool SameName(const std::u32string& a, const std::u32string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

std::string Utf8Of(const std::u32string& chars) {
  std::string out;
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

// Excel refuses names over 31 characters, with []:*?/\, starting or ending
// with an apostrophe, equal (ignoring case) to another sheet's, or "History".
std::string SheetName(std::string_view title, std::vector<std::u32string>& taken) {
  std::u32string chars;
  Utf8Reader reader(title);
  char32_t cp;
  while (reader.Next(cp)) {
    const bool bad = cp < 0x20 || cp == 0x7F || std::u32string_view(U"[]:*?/\\").find(cp) != std::u32string_view::npos;
    if (bad) cp = U' ';
    if (cp != U' ' || chars.empty() || chars.back() != U' ') chars += cp;
  }
  const auto trim = [](std::u32string& t) {
    while (!t.empty() && (t.back() == U' ' || t.back() == U'\'')) t.pop_back();
    while (!t.empty() && (t.front() == U' ' || t.front() == U'\'')) t.erase(0, 1);
  };
  trim(chars);
  if (chars.size() > kSheetNameLimit) {
    // Cut at a word when that keeps at least half of the room.
    const std::size_t space = chars.rfind(U' ', kSheetNameLimit);
    chars.resize(space != std::u32string::npos && space >= kSheetNameLimit / 2 ? space : kSheetNameLimit);
    trim(chars);
  }
  if (chars.empty()) chars = U"Лист";
  const std::u32string base = chars;
  std::u32string name = base;
  const auto used = [&](const std::u32string& n) {
    if (SameName(n, U"History")) return true;
    for (const std::u32string& t : taken)
      if (SameName(t, n)) return true;
    return false;
  };
  for (int i = 2; used(name); ++i) {
    std::u32string suffix = U" (";
    for (char c : std::to_string(i)) suffix += static_cast<char32_t>(c);
    suffix += U')';
    name = base.substr(0, kSheetNameLimit - suffix.size());
    trim(name);
    name += suffix;
  }
  taken.push_back(name);
  return Utf8Of(name);
}

struct NumberCell {
  std::string ref;  // "D4"
  std::string text;  // shortest exact text
};

class Book {
 public:
  Book(const std::string& target, const std::string& temp) : target_(target) {
    book_ = workbook_new(temp.c_str());
    if (!book_) ThrowCannotCreate(target, "libxlsxwriter");
    const BaseFormats base = AddBaseFormats(book_);
    bold_ = base.bold;
    title_ = base.title;
    head_ = base.head;
    cell_ = base.cell;
    number_ = AddMassFormat(book_);
    general_ = workbook_add_format(book_);
    format_set_border(general_, LXW_BORDER_THIN);
    format_set_align(general_, LXW_ALIGN_VERTICAL_TOP);
    format_set_num_format(general_, "General");
    wrap_ = workbook_add_format(book_);
    format_set_border(wrap_, LXW_BORDER_THIN);
    format_set_align(wrap_, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(wrap_);
  }
  ~Book() {
    // Only reached without Close() when an error is on its way.
    if (book_) lxw_workbook_free(book_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  lxw_worksheet* AddSheet(std::string_view title) {
    numbers_.emplace_back();
    lxw_worksheet* sheet = workbook_add_worksheet(book_, SheetName(title, names_).c_str());
    if (!sheet) ThrowCannotWrite(target_, "libxlsxwriter: " + std::string(title));
    worksheet_set_paper(sheet, 9);  // A4
    worksheet_fit_to_pages(sheet, 1, 0);
    return sheet;
  }

  void Text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, std::string_view text, lxw_format* format) {
    Check(worksheet_write_string(sheet, row, col, CellText(text).c_str(), format));
  }

  void Number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value, lxw_format* format = nullptr) {
    Check(worksheet_write_number(sheet, row, col, value, format ? format : number_));
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    char ref[16];
    lxw_rowcol_to_cell(ref, row, col);
    numbers_.back().push_back({ref, std::string(buffer, end)});
  }

  // Closes the workbook; its parts go to `taken` where the library's
  // packing reaches this module (taken.opened), else to its file.
  void Close(TakenParts& taken) {
    lxw_workbook* book = book_;
    book_ = nullptr;
    struct Taking {
      explicit Taking(TakenParts& parts) noexcept { t_taken = &parts; }
      ~Taking() { t_taken = nullptr; }
      Taking(const Taking&) = delete;
      Taking& operator=(const Taking&) = delete;
    } taking(taken);
    CloseWorkbook(book, target_);
    if (taken.failed) ThrowCannotWrite(target_, std::string("libxlsxwriter: ") + lxw_strerror(LXW_ERROR_ZIP_FILE_ADD));
  }

  // numbers()[i]: the number cells of the (i+1)-th sheet, in writing order.
  const std::vector<std::vector<NumberCell>>& Numbers() const { return numbers_; }

  lxw_format *bold_, *title_, *head_, *cell_, *number_, *general_, *wrap_;
  lxw_workbook* Workbook() { return book_; }

  void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) ThrowCannotWrite(target_, std::string("libxlsxwriter: ") + lxw_strerror(error));
  }

 private:
  std::string target_;
  lxw_workbook* book_ = nullptr;
  std::vector<std::u32string> names_;
  std::vector<std::vector<NumberCell>> numbers_;
};

constexpr std::size_t kWrapWidth = 40;  // characters of a wrapped formula column

// The bytes of the character at `at` as Utf8Reader steps over them: an
// invalid byte is a character of its own.
std::size_t CharBytes(std::string_view text, std::size_t at) {
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const std::size_t n = Utf8CharLength(text.substr(at));
  return n == 0 ? 1 : n;
}

// About how many lines a text takes when wrapped at `width` characters.
std::size_t WrappedLines(std::string_view text, std::size_t width) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++chars;
  // Words do not fill a line to its last character.
  return chars == 0 ? 1 : (chars * 6 / 5) / width + 1;
}

// Widths in characters that fit the longest line of each column's texts,
// within bounds.
class Widths {
 public:
  void See(lxw_col_t col, std::string_view text) {
    if (col >= widths_.size()) widths_.resize(col + 1, 8);
    std::size_t line = 0, longest = 0;
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) {
      line = text[at] == '\n' ? 0 : line + 1;
      longest = std::max(longest, line);
    }
    if (!text.empty()) widths_[col] = std::max(widths_[col], static_cast<double>(longest) + 2);
  }
  // Columns from `wrapped` on hold long formulas: narrower, the rest wraps.
  void Apply(lxw_worksheet* s, double most = 60, std::size_t wrapped = SIZE_MAX) const {
    for (std::size_t c = 0; c < widths_.size(); ++c)
      worksheet_set_column(s, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::min(widths_[c], c >= wrapped ? static_cast<double>(kWrapWidth) : most), nullptr);
  }

 private:
  std::vector<double> widths_;
};

void PrintSetup(lxw_worksheet* s, lxw_row_t header_row) {
  worksheet_repeat_rows(s, header_row, header_row);
  worksheet_freeze_panes(s, header_row + 1, 0);
}

void SummarySheet(Book& b, const Report& r) {
  lxw_worksheet* s = b.AddSheet(label::kSummarySheet);
  const ReportHeading& h = r.heading;
  Widths w;
  b.Text(s, 0, 0, h.title, b.title_);
  lxw_row_t row = 2;
  const auto lines = [&](const std::vector<LabeledText>& list) {
    for (const LabeledText& line : list) {
      b.Text(s, row, 0, line.label, b.bold_);
      b.Text(s, row, 1, line.text, nullptr);
      w.See(0, line.label);
      ++row;
    }
  };
  lines(HeadingLines(h));
  ++row;
  b.Text(s, row++, 0, label::kSummary, b.bold_);
  const lxw_row_t header = row;
  lxw_col_t col = 0;
  for (const char* c : {label::kSheet, label::kSheetTotal, label::kNonZero, label::kState}) {
    b.Text(s, row, col, c, b.head_);
    w.See(col++, c);
  }
  ++row;
  for (const ResultSheet& rs : r.sheets) {
    const SheetSummary sum = Summarise(rs, h.decimal_separator);
    b.Text(s, row, 0, rs.title, b.cell_);
    b.Text(s, row, 1, sum.total, b.cell_);
    b.Text(s, row, 2, std::to_string(sum.nonzero) + " из " + std::to_string(sum.rows), b.cell_);
    b.Text(s, row, 3, SheetState(rs), b.cell_);
    w.See(0, rs.title);
    w.See(1, sum.total);
    w.See(3, SheetState(rs));
    ++row;
  }
  ++row;
  // One wrapped paragraph over the table's width, not one line that the
  // fit-to-width printing would shrink the page to.
  b.Check(worksheet_merge_range(s, row, 0, row, 3, CellText(label::kRoundingNote).c_str(), b.wrap_));
  worksheet_set_row(s, row++, 90, nullptr);
  ++row;
  b.Text(s, row++, 0, label::kSignature, b.bold_);
  lines(SignatureLines(h));
  w.Apply(s, 50);
  worksheet_set_column(s, 1, 1, 45, nullptr);
  worksheet_repeat_rows(s, header, header);
}

void InputsSheet(Book& b, const Report& r) {
  lxw_worksheet* s = b.AddSheet(label::kInputs);
  Widths w;
  const ReportHeading& h = r.heading;
  b.Text(s, 0, 0, h.title, b.title_);
  b.Text(s, 1, 0, label::kPeriodFile, b.bold_);
  b.Text(s, 1, 1, h.period_file ? *h.period_file : label::kNoPeriodFile, nullptr);
  b.Text(s, 2, 0, label::kWrittenAt, b.bold_);
  b.Text(s, 2, 1, h.written_at, nullptr);
  b.Text(s, 3, 0, label::kVersion, b.bold_);
  b.Text(s, 3, 1, h.program_version, nullptr);
  b.Text(s, 4, 0, label::kSeparator, b.bold_);
  b.Text(s, 4, 1, h.decimal_separator, nullptr);
  lxw_row_t row = 6;
  const lxw_row_t header = row;
  lxw_col_t col = 0;
  for (const char* c : {label::kCaption, label::kText, label::kNumber, label::kUnit, label::kNote}) {
    b.Text(s, row, col, c, b.head_);
    w.See(col++, c);
  }
  ++row;
  for (const InputGroup& g : r.inputs) {
    b.Text(s, row++, 0, g.title.empty() ? label::kUntitledGroup : g.title, b.bold_);
    for (const InputRow& in : g.rows) {
      b.Text(s, row, 0, in.caption, b.cell_);
      b.Text(s, row, 1, in.text, b.cell_);
      if (in.number && std::isfinite(*in.number))
        b.Number(s, row, 2, *in.number, b.general_);
      else
        b.Text(s, row, 2, "", b.cell_);
      b.Text(s, row, 3, in.unit, b.cell_);
      b.Text(s, row, 4, InputNote(in), b.cell_);
      w.See(0, in.caption);
      w.See(1, in.text);
      w.See(3, in.unit);
      w.See(4, InputNote(in));
      ++row;
    }
  }
  w.Apply(s);
  worksheet_set_column(s, 2, 2, 16, nullptr);
  PrintSetup(s, header);
}

void ResultsSheet(Book& b, const ResultSheet& rs, const std::string& separator) {
  lxw_worksheet* s = b.AddSheet(ShortTitle(rs));
  worksheet_set_landscape(s);
  b.Text(s, 0, 0, rs.title, b.title_);
  lxw_row_t row = 2;
  const lxw_row_t header = row;
  Widths w;
  lxw_col_t col = 0;
  for (const char* c : {label::kCode, label::kName, label::kMass, label::kMassNumber, label::kUnrounded,
                        label::kFormula, label::kSubstituted, kFormulaRu}) {
    b.Text(s, row, col, c, b.head_);
    w.See(col++, c);
  }
  ++row;
  for (const ResultLine& line : rs.rows) {
    b.Text(s, row, 0, line.code, b.cell_);
    b.Text(s, row, 1, line.name, b.cell_);
    w.See(0, line.code);
    w.See(1, line.name);
    if (line.mass) {
      b.Text(s, row, 2, line.mass->text, b.cell_);
      if (std::isfinite(line.mass->value)) b.Number(s, row, 3, line.mass->value);
      const std::string unrounded = UnroundedText(line.mass->value, separator);
      b.Text(s, row, 4, unrounded, b.cell_);
      w.See(2, line.mass->text);
      w.See(3, line.mass->text);
      w.See(4, unrounded);
    } else {
      b.Text(s, row, 2, label::kNotComputed, b.cell_);
      w.See(2, label::kNotComputed);
    }
    b.Text(s, row, 5, line.formula, b.wrap_);
    b.Text(s, row, 6, line.substituted, b.wrap_);
    b.Text(s, row, 7, line.formula_ru, b.wrap_);
    w.See(5, line.formula);
    w.See(6, line.substituted);
    w.See(7, line.formula_ru);
    // Spreadsheet programs do not grow a written row to its wrapped text.
    std::size_t lines = 1;
    for (const std::string* t : {&line.formula, &line.substituted, &line.formula_ru})
      lines = std::max(lines, WrappedLines(*t, kWrapWidth));
    if (lines > 1) worksheet_set_row(s, row, 15.0 * static_cast<double>(lines), nullptr);
    ++row;
  }
  if (rs.stop) {
    ++row;
    b.Text(s, row++, 0, label::kStopped, b.bold_);
    if (!rs.stop->sentence.empty()) b.Text(s, row++, 0, rs.stop->sentence, nullptr);
    b.Text(s, row, 0, label::kStopResult, b.bold_);
    b.Text(s, row++, 1, rs.stop->result, nullptr);
    b.Text(s, row, 0, label::kStopCause, b.bold_);
    b.Text(s, row++, 1, rs.stop->cause, nullptr);
    b.Text(s, row, 0, label::kStopMessage, b.bold_);
    b.Text(s, row++, 1, rs.stop->message, nullptr);
  }
  w.Apply(s, 60.0, std::size_t{5});
  PrintSetup(s, header);
}

// Puts the exact number texts into the sheet XML: each cell's <v> as written
// by the library is replaced. Cells appear in the XML in the order written.
void PatchNumbers(std::string& xml, const std::vector<NumberCell>& cells, const std::string& target) {
  std::string out;
  out.reserve(xml.size() + 8 * cells.size());
  std::size_t pos = 0;
  for (const NumberCell& cell : cells) {
    const std::string open = "<c r=\"" + cell.ref + "\"";
    const std::size_t c = xml.find(open, pos);
    const std::size_t v = c == std::string::npos ? c : xml.find("<v>", c);
    const std::size_t end = v == std::string::npos ? v : xml.find("</v>", v);
    if (end == std::string::npos) ThrowCannotWrite(target, "number cell " + cell.ref + " not found");
    out.append(xml, pos, v + 3 - pos);
    out += cell.text;
    pos = end;
  }
  out.append(xml, pos, std::string::npos);
  xml.swap(out);
}

constexpr std::string_view kSheetPart = "xl/worksheets/sheet";

// The number cells of the sheet part `name`, or none.
const std::vector<NumberCell>* NumbersOf(std::string_view name, const std::vector<std::vector<NumberCell>>& numbers) {
  if (!name.starts_with(kSheetPart) || !name.ends_with(".xml")) return nullptr;
  const std::size_t index = std::stoul(std::string(name.substr(kSheetPart.size())));
  return index >= 1 && index <= numbers.size() ? &numbers[index - 1] : nullptr;
}

// Adds one part, deflated, with the library's date and nothing else of its
// entry; false with errno (or 0) when minizip fails.
bool AddPart(zipFile out, const char* name, const tm_zip& date, const std::string& data) {
  zip_fileinfo zi{};
  zi.tmz_date = date;
  // The fastest level still packs the XML to about a quarter; the default
  // one would take a tenth less room for twice the time.
  return zipOpenNewFileInZip64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, 0) ==
             ZIP_OK &&
         zipWriteInFileInZip(out, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK &&
         zipCloseFileInZip(out) == ZIP_OK;
}

// The final package is built in a MemoryStream for minizip and handed to
// the durable file in one write.
voidpf ZCALLBACK OpenPackage(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK ReadPackage(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK WritePackage(voidpf, voidpf stream, const void* buf, uLong size) {
  return static_cast<MemoryStream*>(stream)->Write(static_cast<const char*>(buf), size) ? size : 0;
}
ZPOS64_T ZCALLBACK TellPackage(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->at; }
long ZCALLBACK SeekPackage(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  const int whence = origin == ZLIB_FILEFUNC_SEEK_SET   ? SEEK_SET
                     : origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                     : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                        : -1;
  return static_cast<MemoryStream*>(stream)->Seek(static_cast<std::int64_t>(offset), whence) ? 0 : -1;
}
int ZCALLBACK ClosePackage(voidpf, voidpf) { return 0; }
int ZCALLBACK PackageError(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->failed ? 1 : 0; }

// The package of `taken`'s parts, in their order, the sheets' number cells
// patched.
std::string PackParts(TakenParts& taken, const std::vector<std::vector<NumberCell>>& numbers,
                      const std::string& target) {
  MemoryStream package;
  std::size_t size = 0;
  for (const TakenPart& part : taken.parts) size += part.bytes.size();
  package.bytes.reserve(size / 2 + 4096);
  zlib_filefunc64_def io{OpenPackage, ReadPackage,  WritePackage, TellPackage,
                         SeekPackage, ClosePackage, PackageError, &package};
  // Patched before the package is opened: a refused patch leaves no open
  // package behind.
  for (TakenPart& part : taken.parts)
    if (const std::vector<NumberCell>* cells = NumbersOf(part.name, numbers)) PatchNumbers(part.bytes, *cells, target);
  zipFile out = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
  if (!out) ThrowCannotWrite(target, ENOMEM);
  bool written = true;
  for (const TakenPart& part : taken.parts) {
    if (!AddPart(out, part.name.c_str(), part.date, part.bytes)) {
      written = false;
      break;
    }
  }
  if (zipClose(out, nullptr) != ZIP_OK) written = false;
  if (!written || package.failed) ThrowCannotWrite(target, package.failed ? ENOMEM : EIO);
  return std::move(package.bytes);
}

// Copies the package from `from` to `to`, every part as it was but the sheets:
// for a package the library wrote itself.
void RewritePackage(const std::string& from, const std::string& to, const std::vector<std::vector<NumberCell>>& numbers,
                    const std::string& target) {
  unzFile in = unzOpen64(from.c_str());
  if (!in) ThrowCannotWrite(target, "cannot reopen the workbook");
  zipFile out = zipOpen64(to.c_str(), APPEND_STATUS_CREATE);
  if (!out) {
    const int error = errno;
    unzClose(in);
    ThrowCannotWrite(target, error);
  }
  std::string failure;
  int failed_errno = 0;
  std::string data;
  for (int rc = unzGoToFirstFile(in); rc == UNZ_OK && failure.empty(); rc = unzGoToNextFile(in)) {
    errno = 0;
    unz_file_info64 info;
    char name[256];
    if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(in) != UNZ_OK) {
      failure = "cannot read the workbook";
      break;
    }
    data.resize(info.uncompressed_size);
    const int got = data.empty() ? 0 : unzReadCurrentFile(in, data.data(), static_cast<unsigned>(data.size()));
    unzCloseCurrentFile(in);
    if (got != static_cast<int>(data.size())) {
      failure = "cannot read the workbook";
      break;
    }
    if (const std::vector<NumberCell>* cells = NumbersOf(name, numbers)) PatchNumbers(data, *cells, target);
    tm_zip date{};
    date.tm_sec = info.tmu_date.tm_sec;
    date.tm_min = info.tmu_date.tm_min;
    date.tm_hour = info.tmu_date.tm_hour;
    date.tm_mday = info.tmu_date.tm_mday;
    date.tm_mon = info.tmu_date.tm_mon;
    date.tm_year = info.tmu_date.tm_year;
    if (!AddPart(out, name, date, data)) {
      failed_errno = errno != 0 ? errno : EIO;
      failure = "write";
    }
  }
  unzClose(in);
  errno = 0;
  if (zipClose(out, nullptr) != ZIP_OK && failure.empty()) {
    failed_errno = errno != 0 ? errno : EIO;
    failure = "close";
  }
  if (failed_errno != 0) ThrowCannotWrite(target, failed_errno);
  if (!failure.empty()) ThrowCannotWrite(target, failure);
}

// The package as libxlsxwriter writes it where its packing does not reach
// this module, before the patch: a file in memory, named by its descriptor
// since the library opens it by name; where that cannot be, a temporary
// file beside the target.
class RawPackage {
 public:
  explicit RawPackage(const std::string& target) {
    fd_ = ::memfd_create("ecocalc-workbook", MFD_CLOEXEC);
    if (fd_ >= 0) {
      path_ = "/proc/self/fd/";
      path_ += std::to_string(fd_);
      if (::access(path_.c_str(), R_OK | W_OK) == 0) return;
      ::close(fd_);
      fd_ = -1;
    }
    beside_.emplace(target);
    path_ = beside_->TempPath();
  }
  ~RawPackage() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawPackage(const RawPackage&) = delete;
  RawPackage& operator=(const RawPackage&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::optional<PendingFile> beside_;
};

}  // namespace

void WriteXlsx(const Report& report, const std::string& path) {
  RawPackage raw(path);  // where the library packs, should its packing not reach this module
  Book book(path, raw.Path());
  // What the file is, for the file manager and the spreadsheet's properties.
  lxw_doc_properties properties{};
  const std::string& enterprise = report.heading.identity.Get(IdentityField::Enterprise);
  const std::string period = ReportingPeriod(report.heading.identity);
  const std::string title = CellText(report.heading.title);
  const std::string company = CellText(enterprise);
  const std::string subject = CellText(enterprise.empty() ? period : enterprise + ", " + period);
  properties.title = const_cast<char*>(title.c_str());
  properties.company = const_cast<char*>(company.c_str());
  properties.subject = const_cast<char*>(subject.c_str());
  book.Check(workbook_set_properties(book.Workbook(), &properties));
  SummarySheet(book, report);
  InputsSheet(book, report);
  for (const ResultSheet& s : report.sheets) ResultsSheet(book, s, report.heading.decimal_separator);
  TakenParts taken;
  book.Close(taken);
  PendingFile file(path);
  if (taken.opened)
    file.WriteAll(PackParts(taken, book.Numbers(), path));
  else
    RewritePackage(raw.Path(), file.TempPath(), book.Numbers(), path);
  file.Commit();
}

}  // namespace eco::report
