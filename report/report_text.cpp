/*
 * Does the text work the report writers share: UTF-8 repair and escaping, unrounded numbers, sheet
 * summaries, heading and signature lines, and file output whose failures surface as EReportError.
 * Text is read code point by code point through Utf8Reader, so bad bytes are replaced while it is
 * copied. A number is first tried with 20 rounded digits and goes through its full decimal
 * expansion only when those do not settle where to cut. PendingFile hands bytes to a DurableFile:
 * construct it, call WriteAll as often as needed, then Commit.
 */
#include "report/report_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/conversions.h"
#include "app/utf8.h"
#include "report/report_writers.h"

namespace eco::report {

bool Utf8Reader::Next(char32_t& cp) {
  if (pos_ >= text_.size()) return false;
  const std::size_t length = Utf8Decode(text_.substr(pos_), cp);
  // Zero length marks bytes that do not decode. Stepping over just one byte keeps the loop moving
  // and lets reading resume at the next valid character.
  if (length == 0) {
    cp = 0xFFFD;
    ++pos_;
  } else {
    pos_ += length;
  }
  return true;
}

// Expects a valid code point, as Utf8Reader delivers; the branches pick one to four bytes by its
// size.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+2039, for example, becomes E2 80 B9.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Copies text through, calling map on each code point; the common all-ASCII,
// nothing-to-map case is one append.
template <typename Map>
std::string Transform(std::string_view text, Map map) {
  std::string out;
  // Only a first guess: a bad byte grows to the three bytes of U+FFFD, and the string then
  // reallocates.
  out.reserve(text.size());
  Utf8Reader reader(text);
  char32_t cp;
  while (reader.Next(cp)) map(out, cp);
  return out;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  return Transform(text, [](std::string& out, char32_t cp) { AppendUtf8(out, cp); });
}

std::string VisibleText(std::string_view text) {
  return Transform(text, [](std::string& out, char32_t cp) {
    // Tab and line break pass through as layout; other control characters are spelled out so that
    // the reader sees them.
    if (IsControl(cp) && cp != '\t' && cp != '\n') {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      out += "\u2039U+00";  // ‹U+001B›
      // Two digits index the table, so this relies on IsControl holding for nothing above U+00FF.
      // U+001B gives 1 and B.
      out += kDigits[cp >> 4];
      out += kDigits[cp & 0xF];
      out += "\u203A";
    } else {
      AppendUtf8(out, cp);
    }
  });
}

void AppendHtmlText(std::string& out, std::string_view text) {
  // Going byte by byte is enough, because the escaped characters are ASCII and never occur inside
  // a multi-byte sequence.
  for (char c : VisibleText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

// Only text is escaped; tag and cls go out as they are and must already be valid markup.
void AppendHtmlCell(std::string& out, std::string_view tag, std::string_view text, std::string_view cls) {
  out += '<';
  out += tag;
  out += " class=\"";
  out += cls;
  out += "\">";
  AppendHtmlText(out, text);
  out += "</";
  out += tag;
  out += '>';
}

std::string Isolated(std::string_view text) {
  std::string out;
  out.reserve(text.size() + kIsolateOpen.size() + kIsolateClose.size());
  out += kIsolateOpen;
  out += text;
  out += kIsolateClose;
  return out;
}

namespace {

constexpr int kShown = 17;  // significant digits of an unrounded text

// The lower bound is included and the upper is not, so a fixed text has at most 20 digits before
// the point.
bool FixedPoint(double value) {
  const double magnitude = std::fabs(value);
  return magnitude >= 1e-20 && magnitude < 1e20;
}

// The unrounded text from `text`, the value printed by printf's %f (fixed)
// or %e with at least every digit up to the first nonzero one after the
// 17th significant digit.
std::string UnroundedFrom(std::string_view text, bool fixed, std::string_view separator) {
  const std::size_t exponent_at = fixed ? text.size() : text.find('e');
  std::string out;
  int significant = 0;
  // Set once a nonzero digit has been cut; it decides on the closing "…".
  bool more = false;
  std::size_t kept_end = 0;  // end of `out` after its last kept digit
  bool integer_part = true;
  for (std::size_t i = 0; i < exponent_at; ++i) {
    const char c = text[i];
    if (c == '.') {
      out += separator;
      integer_part = false;
      continue;
    }
    if (c < '0' || c > '9') {
      out += c;  // the sign
      continue;
    }
    // All 17 digits are out. In the integer part the cut ones turn into zeros: 123456789012345696
    // becomes 123456789012345690….
    if (significant == kShown) {
      more = more || c != '0';
      if (integer_part) {
        out += '0';  // the digits cut keep their places
        kept_end = out.size();
        continue;
      }
      // One nonzero digit after the point settles it, so the rest need not be read.
      if (more) break;
      continue;
    }
    // Leading zeros do not count: in 0.00123 the first significant digit is the 1.
    if (significant > 0 || c != '0') ++significant;
    out += c;
    if (significant > 0) kept_end = out.size();
  }
  // Digits before the separator are never dropped; trailing decimal zeros
  // are, where nothing follows them.
  const std::size_t point = out.find(separator);
  if (point != std::string::npos) {
    // 0.5 loses its trailing zeros, and 250 loses the separator as well. 0.1 keeps its zeros, as
    // 0,10000000000000000…, because nonzero digits follow them.
    std::size_t end = std::max(kept_end, point);
    while (!more && end > point + separator.size() && out[end - 1] == '0') --end;
    if (end == point + separator.size() || end == point) end = point;
    out.resize(end);
  }
  if (more) out += "…";
  if (!fixed) {
    out += 'E';
    // atoi drops the plus sign and leading zeros, so e+20 ends as E20. It reads on past the view,
    // so text must lie in a null-terminated buffer.
    out += std::to_string(std::atoi(text.data() + exponent_at + 1));
  }
  return out;
}

}  // namespace

std::string UnroundedTextExact(double value, std::string_view separator) {
  if (!std::isfinite(value)) return std::to_string(value);
  // Negative zero compares equal as well and loses its sign.
  if (value == 0) return "0";
  const bool fixed = FixedPoint(value);
  // Every double's decimal expansion ends within 1074 decimals (767
  // significant digits), so glibc prints it exactly and the cut never rounds.
  static thread_local char buffer[1500];
  // The longest fixed text is a sign, 20 digits, the point and 1100 decimals, 1122 characters in
  // all, which fits the buffer.
  const int n = std::snprintf(buffer, sizeof buffer, fixed ? "%.1100f" : "%.770e", value);
  return UnroundedFrom(std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), fixed, separator);
}

std::string UnroundedText(double value, std::string_view separator) {
  if (!std::isfinite(value) || value == 0) return UnroundedTextExact(value, separator);
  // 20 significant digits, rounded to nearest. Unless the last three are
  // 000 (the rest may be zero, or a carry may have reached the 17th), the
  // first 17 are the exact ones and nonzero digits follow them.
  constexpr int kRounded = 20;
  char digits[40];
  const int n = std::snprintf(digits, sizeof digits, "%.*e", kRounded - 1, value);
  const std::string_view sci(digits, n > 0 && n < static_cast<int>(sizeof digits) ? static_cast<std::size_t>(n) : 0);
  const std::size_t e = sci.find('e');
  const std::size_t first = value < 0 ? 1 : 0;  // "-d.ddd…e±x"
  // Twenty digits and the point put the e 21 places after any sign; another position means an
  // unexpected layout and takes the exact way. So does 0.5, whose digits end in 000.
  if (e == std::string_view::npos || e != first + kRounded + 1 || sci.substr(e - 3, 3) == "000")
    return UnroundedTextExact(value, separator);
  // The same text as printf's, with the 17 digits and a 1 for those after.
  std::string kept;
  kept += sci[first];
  kept.append(sci.substr(first + 2, kShown - 1));
  // Any nonzero digit would do: it is never printed itself, but makes UnroundedFrom add the "…".
  // For 0.1, kept is a 1, sixteen zeros and this 1.
  kept += '1';
  std::string text = value < 0 ? "-" : "";
  const bool fixed = FixedPoint(value);
  if (!fixed) {
    text += kept[0];
    text += '.';
    // Takes kept from its second digit to the end.
    text.append(kept, 1);
    text.append(sci.substr(e));
    return UnroundedFrom(text, false, separator);
  }
  const int exponent = std::atoi(digits + e + 1);  // -20 to 19
  if (exponent < 0) {
    text += "0.";
    // An exponent of -3 needs two zeros after the point, one of -1 none.
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += kept;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // kept has 18 digits, while an exponent of 19 calls for 20 before the point; the zeros hold
    // the missing places.
    if (kept.size() < whole) kept.append(whole - kept.size(), '0');
    text.append(kept, 0, whole);
    text += '.';
    text.append(kept, whole);
  }
  return UnroundedFrom(text, true, separator);
}

SheetSummary Summarise(const ResultSheet& sheet, std::string_view separator) {
  SheetSummary s;
  Extended sum = 0;  // the engine's extended real, so that every platform adds alike
  for (const ResultLine& row : sheet.rows) {
    ++s.rows;
    // A row without a mass counts in rows only. Masses of 0 and 0.5 plus one uncomputed row give 3
    // rows, 2 computed, 1 nonzero.
    if (!row.mass) continue;
    ++s.computed;
    if (row.mass->value != 0) ++s.nonzero;
    sum += Extended(row.mass->value);
  }
  // A separator that is not recognised falls back to the default one rather than failing the
  // summary.
  const DecimalSeparator sep = DecimalSeparator::FromUtf8(separator).value_or(DecimalSeparator());
  // The sum is narrowed to double once, after the last addition, so rounding does not build up row
  // by row.
  s.total = FormatResult(static_cast<double>(sum), sep);
  return s;
}

std::string SheetState(const ResultSheet& sheet) {
  if (!sheet.stop) return label::kComplete;
  return "остановлен на «" + sheet.stop->result + "»";
}

std::string ReportingPeriod(const PeriodIdentity& identity) {
  const std::string& year = identity.Get(IdentityField::Year);
  const std::string& quarter = identity.Get(IdentityField::Quarter);
  // Year 2026 and quarter 4 give "4 квартал 2026 г."; with either one missing the other stands
  // alone.
  if (year.empty()) return quarter.empty() ? label::kNotGiven : quarter + " квартал";
  return quarter.empty() ? year + " г." : quarter + " квартал " + year + " г.";
}

std::vector<LabeledText> HeadingLines(const ReportHeading& h) {
  std::vector<LabeledText> lines;
  // The two flags exclude each other: the first marks text the user typed, the second a
  // placeholder for a missing value.
  const auto identity = [&](IdentityField f) {
    const std::string& text = h.identity.Get(f);
    if (text.empty())
      lines.push_back({std::string(IdentityInfo(f).caption), label::kNotGiven, false, true});
    else
      lines.push_back({std::string(IdentityInfo(f).caption), text, true, false});
  };
  identity(IdentityField::Enterprise);
  identity(IdentityField::Inn);
  identity(IdentityField::Address);
  const bool no_period = h.identity.Get(IdentityField::Year).empty() && h.identity.Get(IdentityField::Quarter).empty();
  // One of the two parts is enough for the line to count as typed.
  lines.push_back({label::kPeriod, ReportingPeriod(h.identity), !no_period, no_period});
  if (h.period_file)
    lines.push_back({label::kPeriodFile, *h.period_file, true, false});
  else
    lines.push_back({label::kPeriodFile, label::kNoPeriodFile, false, true});
  // Left out altogether when absent, unlike the file name above, which gets a placeholder.
  if (h.period_saved) lines.push_back({label::kPeriodSaved, *h.period_saved, false, false});
  lines.push_back({label::kWrittenAt, h.written_at, false, false});
  lines.push_back({label::kVersion, h.program_version, false, false});
  lines.push_back({label::kSeparator, "«" + h.decimal_separator + "»", false, false});
  return lines;
}

std::vector<LabeledText> SignatureLines(const ReportHeading& h) {
  std::vector<LabeledText> lines;
  for (IdentityField f :
       {IdentityField::ResponsiblePosition, IdentityField::ResponsibleName, IdentityField::ResponsiblePhone}) {
    const std::string& text = h.identity.Get(f);
    if (text.empty())
      lines.push_back({std::string(IdentityInfo(f).caption), label::kBlank, false, true});
    else
      lines.push_back({std::string(IdentityInfo(f).caption), text, true, false});
  }
  // These two lines have no source in the heading, so they are placeholders in every report.
  lines.push_back({label::kSignLine, label::kBlank, false, true});
  lines.push_back({label::kDateLine, label::kDateBlank, false, true});
  return lines;
}

void ThrowCannotCreate(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось создать файл отчета «" + path + "»: " + reason,
                     "Cannot create the report file \"" + path + "\": " + reason);
}

void ThrowCannotWrite(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + reason,
                     "Cannot write the report file \"" + path + "\": " + reason);
}

// Takes an error number, so each message gets its reason in its own language; the overload above
// puts the same reason into both.
void ThrowCannotWrite(const std::string& path, int error) {
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + RussianErrorText(error),
                     "Cannot write the report file \"" + path + "\": " + std::strerror(error));
}

namespace {
// Russian reason in the Russian message, English in the English one.
[[noreturn]] void Rethrow(const FileWriteError& e, bool creating) {
  const std::string& path = e.Path();
  if (creating)
    throw EReportError("Не удалось создать файл отчета «" + path + "»: " + e.Russian(),
                       "Cannot create the report file \"" + path + "\": " + e.English());
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + e.Russian(),
                     "Cannot write the report file \"" + path + "\": " + e.English());
}
}  // namespace

// The file is opened here, so a failure is reported as one of creating, and no PendingFile comes
// into being.
PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  try {
    file_ = std::make_unique<DurableFile>(target_);
  } catch (const FileWriteError& e) {
    Rethrow(e, true);
  }
}

// By now the file has been opened, so failures here and in Commit are reported as failures to
// write.
void PendingFile::WriteAll(std::string_view bytes) {
  try {
    file_->Write(bytes);
  } catch (const FileWriteError& e) {
    Rethrow(e, false);
  }
}

void PendingFile::Commit() {
  try {
    file_->Commit();
  } catch (const FileWriteError& e) {
    Rethrow(e, false);
  }
}

}  // namespace eco::report
