#include "report/xlsx_shared.h"

#include <cerrno>
#include <cstddef>

#include "app/utf8.h"
#include "report/report_text.h"

namespace eco::report {
namespace {

constexpr std::size_t kCellLimit = 32767;  // UTF-16 units of one cell

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_x0041_" in a cell is read back as "A"; the underscore is escaped itself.
bool StartsEscapeLookalike(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || (text[at + 1] != 'x' && text[at + 1] != 'X') || text[at + 6] != '_')
    return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!IsHex(text[i])) return false;
  return true;
}

void AppendEscape(std::string& out, char32_t cp) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(cp >> shift) & 0xF];
  out += '_';
}

// True when the cell is the text as it stands: valid UTF-8 with no control
// character but tab and line feed, no underscore, no U+FFFE or U+FFFF, and
// too short to reach a cell's limit in any count (no character takes more
// UTF-16 units than bytes). Most cells are; they are copied, not rebuilt.
bool PlainCell(std::string_view text) {
  if (text.size() > kCellLimit) return false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n') || c == '_') return false;
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t n = Utf8Decode(text.substr(i), cp);
    if (n == 0 || cp == 0xFFFE || cp == 0xFFFF) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string CellText(std::string_view text) {
  if (PlainCell(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() < 4 * kCellLimit ? text.size() : 4 * kCellLimit);
  std::size_t escaped_chars = 0;  // what the library counts
  std::size_t units = 0;  // what the cell holds once read
  std::size_t kept = 0, total = 0;
  std::size_t cut_bytes = 0, cut_kept = 0;
  bool over = false;
  constexpr std::size_t kBudget = kCellLimit - 80;  // room for the mark
  Utf8Reader reader(text);
  char32_t cp;
  while (true) {
    const std::size_t at = reader.Offset();
    if (!reader.Next(cp)) break;
    ++total;
    if (over) continue;
    const std::size_t before = out.size();
    if ((cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0xFFFE || cp == 0xFFFF) {
      AppendEscape(out, cp);
      escaped_chars += 7;
    } else if (cp == '_' && StartsEscapeLookalike(text, at)) {
      AppendEscape(out, '_');
      escaped_chars += 7;
    } else {
      AppendUtf8(out, cp);
      escaped_chars += 1;
    }
    units += Utf16Units(cp);
    ++kept;
    if (escaped_chars <= kBudget && units <= kBudget) {
      cut_bytes = out.size();
      cut_kept = kept;
    }
    if (escaped_chars > kCellLimit || units > kCellLimit) {
      over = true;
      out.resize(before);
    }
  }
  if (over) {
    out.resize(cut_bytes);
    out += "… [обрезано: показано " + std::to_string(cut_kept) + " из " + std::to_string(total) + " знаков]";
  }
  return out;
}

BaseFormats AddBaseFormats(lxw_workbook* book) {
  BaseFormats f;
  f.bold = workbook_add_format(book);
  format_set_bold(f.bold);
  f.title = workbook_add_format(book);
  format_set_bold(f.title);
  format_set_font_size(f.title, 13);
  f.head = workbook_add_format(book);
  format_set_bold(f.head);
  format_set_border(f.head, LXW_BORDER_THIN);
  format_set_bg_color(f.head, 0xE8E8E8);
  f.cell = workbook_add_format(book);
  format_set_border(f.cell, LXW_BORDER_THIN);
  format_set_align(f.cell, LXW_ALIGN_VERTICAL_TOP);
  return f;
}

lxw_format* AddMassFormat(lxw_workbook* book) {
  lxw_format* f = workbook_add_format(book);
  format_set_border(f, LXW_BORDER_THIN);
  format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
  format_set_num_format(f, "0.0000000000");
  return f;
}

void CloseWorkbook(lxw_workbook* book, const std::string& target) {
  errno = 0;
  const lxw_error error = workbook_close(book);
  if (error == LXW_NO_ERROR) return;
  if (errno != 0) ThrowCannotWrite(target, errno);
  ThrowCannotWrite(target, std::string("libxlsxwriter: ") + lxw_strerror(error));
}

}  // namespace eco::report
