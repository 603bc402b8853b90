/*
 * Turns the texts of an input sheet into a period file and back. WritePeriod makes the whole text
 * in one pass; ReadPeriod cuts bytes into lines, feeds them in order to PeriodReader::Take, then
 * calls Finish, and stops at the first refusal. A refusal carries only its parts, and the English
 * or Russian sentence is put together from kRefusalTexts when asked for. Totals pass through the
 * reader as plain texts, so DeriveTotals has to run on the Period before they are used.
 */
#include "input/period_file.h"

#include <algorithm>
#include <array>

#include "input/file_text.h"
#include "input/input_rows.h"

namespace eco {
namespace {

// TextProblem names broken UTF-8 first, a NUL only in a well-formed text.
bool IsNulProblem(const char* problem) { return std::string_view(problem) == "NUL character"; }

// A line break inside a caption would end the "# " comment early, and the rest would be read as a
// data line and refused.
std::string OneLine(std::string_view caption) {
  std::string s(caption);
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// "пробег" stands on seven rows: a right-hand caption that several rows
// share is told apart by the left-hand caption of its row.
std::string CommentCaption(const InputRow& row) {
  std::string caption = OneLine(row.caption);
  if (row.slot != Slot::Right) return caption;
  const auto rows = InputRows();
  // The row counts itself, so 1 means the caption is unique and 2 or more that another row shares
  // it.
  const auto same_caption =
      std::count_if(rows.begin(), rows.end(), [&](const InputRow& r) { return r.caption == row.caption; });
  if (same_caption < 2) return caption;
  // The left-hand caption is looked up by group and line together. A shared caption whose row has
  // no left-hand part stays as it is.
  const auto left = std::find_if(rows.begin(), rows.end(), [&](const InputRow& r) {
    return r.group == row.group && r.line == row.line && r.slot == Slot::Left;
  });
  return left == rows.end() ? caption : OneLine(left->caption) + ": " + caption;
}

// ReadPeriod drops these three bytes before splitting. Left in place, they would keep a first line
// from starting with '#', and a comment there would be refused.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view GroupTitle(InputGroup group) {
  const std::string_view caption = GroupCaption(group);
  return caption.empty() ? "Общие сведения" : caption;
}

// One row per problem: the English and the Russian text. In them,
// {name} is the NAME as written (printable), {field} and {caption} the
// field's name and caption, {first} the first line, {text} the line's text,
// {initial} the field's initial text, {limit} the largest file, {rule} the
// identity rule the text breaks.
struct RefusalText {
  PeriodProblem problem;
  std::string_view english;
  std::string_view russian;
};

// PeriodRefusal indexes this table by the problem's value, so a new PeriodProblem needs its row at
// the same position as its enumerator.
constexpr RefusalText kRefusalTexts[] = {
    {PeriodProblem::InvalidUtf8, "invalid UTF-8", "текст не в кодировке UTF-8"},
    {PeriodProblem::NulCharacter, "NUL character", "символ NUL в тексте"},
    {PeriodProblem::NoEquals, "expected NAME=TEXT", "нет знака «=»; ожидается строка ИМЯ=ТЕКСТ"},
    {PeriodProblem::UnknownField, "unknown field '{name}'", "неизвестное поле «{name}»"},
    {PeriodProblem::FieldAgain, "'{name}' sets {field} again (first set on line {first})",
     "поле {field} («{caption}») задано повторно («{name}», впервые в строке {first})"},
    {PeriodProblem::BadSeparator, "the separator line needs one blank and one character after the colon, not '{name}'",
     "после двоеточия строки разделителя нужны пробел и ровно один символ, а стоит «{name}»"},
    {PeriodProblem::SeparatorAgain, "a second separator line (the first is line {first})",
     "вторая строка разделителя (первая в строке {first})"},
    {PeriodProblem::TooLarge, "larger than {limit} bytes, more than any period takes",
     "файл больше {limit} байт, а период столько не занимает"},
    {PeriodProblem::NoFieldLine, "not a period: no line sets a field (NAME=TEXT)",
     "это не период: нет ни одной строки с полем (ИМЯ=ТЕКСТ)"},
    {PeriodProblem::HiddenField,
     "{field} ('{caption}') is hidden on the sheet and can only hold '{initial}', not '{text}'",
     "поле {field} («{caption}») скрыто на листе, в нем может стоять только «{initial}», а стоит «{text}»"},
    {PeriodProblem::BadIdentity, "{field} ('{caption}') '{text}': {rule}",
     "поле {field} («{caption}») «{text}»: {rule}"},
};

static_assert([] {
  for (std::size_t i = 0; i < std::size(kRefusalTexts); ++i)
    if (static_cast<std::size_t>(kRefusalTexts[i].problem) != i) return false;
  return true;
}());

// Copies the pattern up to each '{', puts in the value for the key and goes on after the '}'.
// Values go straight to the output and are not scanned again, so a name that itself holds "{text}"
// appears as written. Each '{' in a pattern must have its '}', for the loop moves on by the place
// of the closing brace.
std::string Fill(std::string_view pattern, const PeriodRefusal& r, bool russian) {
  std::string out;
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    // With no brace left, open is npos and substr takes the whole remainder, so the loop can end
    // right after.
    out.append(pattern.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = pattern.find('}', open);
    const std::string_view key = pattern.substr(open + 1, close - open - 1);
    // The name and the text come from the file and go through Printable; field names and captions
    // come from the program's own tables.
    if (key == "name") out += Printable(r.name);
    if (key == "field") out += r.field;
    if (key == "caption") out += r.caption;
    if (key == "first") out += std::to_string(r.first_line);
    if (key == "text") out += Printable(r.text);
    if (key == "limit") out += std::to_string(kLargestPeriodFile);
    // The refusal does not carry the initial text; it is looked up again by the field's name.
    if (key == "initial") {
      if (const auto f = FindField(r.field)) out += FieldInfoOf(*f).initial;
    }
    if (key == "rule" && r.identity) out += russian ? r.identity->RuleRussian() : r.identity->RuleEnglish();
    pattern.remove_prefix(close + 1);
  }
  return out;
}

}  // namespace

std::string FieldCaption(Field field) { return CommentCaption(InputRowOf(field)); }

std::string FieldPlace(const Period& period, Field field) {
  std::string out;
  // LineOf gives 0 for a field no line has set, and the place then starts with the field itself.
  if (const std::size_t line = period.LineOf(field)) out.append("строка ").append(std::to_string(line)).append(", ");
  out.append("поле ").append(FieldInfoOf(field).name).append(" («").append(FieldCaption(field)).append("»)");
  return out;
}

std::string WritePeriod(const InitialData& data, DecimalSeparator separator, std::string_view program,
                        std::string_view written) {
  return WritePeriod(data, PeriodIdentity(), separator, program, written);
}

// Texts go in without any escaping, which is why a caller checks them with UnwritableText first: a
// line break in a box would come back as two lines.
std::string WritePeriod(const InitialData& data, const PeriodIdentity& identity, DecimalSeparator separator,
                        std::string_view program, std::string_view written) {
  std::string out;
  out += "# Период ecocalc: исходные данные одного отчетного периода.\n";
  if (written.empty()) {
    out += "# Шаблон: ";
    out += program;
    out += '\n';
  } else {
    out += "# Записан: ";
    out += written;
    out += ", ";
    out += program;
    out += '\n';
  }
  // Key, one blank, one character is the exact shape Take looks for: after the key it finds " ,"
  // and hands "," to DecimalSeparator::FromUtf8.
  out += kSeparatorLineKey;
  out += ' ';
  out += separator.Utf8();
  out +=
      "\n"
      "# Строки ИМЯ=ТЕКСТ: текст после первого «=» до конца строки берется\n"
      "# в точности как в поле листа «Исходные данные», пробелы тоже.\n"
      "# Строки, которые начинаются с «#», — пояснения.\n"
      "# Итоги программа считает сама по их слагаемым; их строки — для сведения.\n"
      "\n"
      "# ---- Сведения о предприятии и периоде ----\n";
  // Empty identity texts are written too, as "Inn=". Reading accepts them, because an empty text
  // breaks no rule.
  for (const IdentityFieldInfo& f : kIdentityFields) {
    out += "# ";
    out += f.caption;
    if (!f.rule.empty()) {
      out += ": ";
      out += f.rule;
    }
    out += '\n';
    out += f.name;
    out += '=';
    out += identity.Get(f.field);
    out += '\n';
  }
  // The value-initialised group may equal that of the first row, so the flag is what makes sure
  // the first heading is written.
  bool first = true;
  InputGroup group{};
  for (const InputRow& row : InputRows()) {
    // A heading is written whenever the group differs from the row before, so the rows of a group
    // must stand together in InputRows to share one heading.
    if (first || row.group != group) {
      out += "\n# ---- ";
      out += GroupTitle(row.group);
      out += " ----\n";
      group = row.group;
      first = false;
    }
    out += "# ";
    out += CommentCaption(row);
    if (!row.unit.empty()) {
      out += ", ";
      out += row.unit;
    }
    if (row.role == BoxRole::Total) out += " (итог: его пишет программа)";
    if (row.role == BoxRole::Hidden) out += " (поле скрыто на листе и не меняется)";
    out += '\n';
    out += FieldInfoOf(row.field).name;
    out += '=';
    out += data.Get(row.field);
    out += '\n';
  }
  return out;
}

// The first problem found is the one named, line ends before the others: a text with both a line
// feed and a NUL is reported as "перевод строки".
const char* UnwritableText(std::string_view text) noexcept {
  if (text.find('\n') != std::string_view::npos) return "перевод строки";
  if (text.find('\r') != std::string_view::npos) return "возврат каретки";
  if (const char* problem = TextProblem(text)) {
    return IsNulProblem(problem) ? "символ NUL" : "текст не в кодировке UTF-8";
  }
  return nullptr;
}

const char* RefusalHint(std::string_view text) noexcept {
  if (text.ends_with(' ')) return "текст кончается пробелом";
  if (text.find("\u00A0") != std::string_view::npos) return "в тексте неразрывный пробел";
  if (text.ends_with('\t')) return "текст кончается табуляцией";
  return nullptr;
}

std::string PeriodRefusal::English() const {
  return Fill(kRefusalTexts[static_cast<std::size_t>(problem)].english, *this, false);
}

std::string PeriodRefusal::Russian() const {
  return Fill(kRefusalTexts[static_cast<std::size_t>(problem)].russian, *this, true);
}

// Takes a line through fixed stages: encoding, separator line, comments, then NAME=TEXT, with
// identity names tried before field names. The line is counted before any of them, so comments and
// empty lines count as well and a refusal names the line an editor shows.
std::optional<PeriodRefusal> PeriodReader::Take(std::string line) {
  ++line_;
  // Serves callers that split at LF alone; the lines from ReadPeriod hold no CR.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Fills what the refusals have in common; the branches below add the field, caption, text or
  // first line where the message needs them.
  auto refuse = [&](PeriodProblem problem, std::string_view name = {}) {
    PeriodRefusal r;
    r.line = line_;
    r.problem = problem;
    r.name = std::string(name);
    return r;
  };
  // Comes before comments are skipped, so broken UTF-8 is refused in a comment too.
  if (const char* problem = TextProblem(line)) {
    return refuse(IsNulProblem(problem) ? PeriodProblem::NulCharacter : PeriodProblem::InvalidUtf8);
  }
  // Must stand before the test for '#': the key itself starts with '#', and the line would
  // otherwise be skipped as a comment.
  if (line.starts_with(kSeparatorLineKey)) {
    const std::string_view rest = std::string_view(line).substr(kSeparatorLineKey.size());
    // A second separator line is refused before its character is looked at, even when it repeats
    // the first.
    if (separator_line_ != 0) {
      PeriodRefusal r = refuse(PeriodProblem::SeparatorAgain);
      r.first_line = separator_line_;
      return r;
    }
    const auto separator = rest.starts_with(' ') ? DecimalSeparator::FromUtf8(rest.substr(1)) : std::nullopt;
    if (!separator) return refuse(PeriodProblem::BadSeparator, rest);
    period_.separator = separator;
    separator_line_ = line_;
    return std::nullopt;
  }
  if (line.empty() || line[0] == '#') return std::nullopt;
  // The first '=' divides the line, so the text may hold more of them: "Address=a=b" sets Address
  // to "a=b".
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return refuse(PeriodProblem::NoEquals);
  const std::string_view name = std::string_view(line).substr(0, eq);
  if (const std::optional<IdentityField> id = FindIdentityField(name)) {
    // A reference into the period's table, so the assignment below records the line. 0 means not
    // set yet, which works because lines count from 1.
    std::size_t& first = period_.identity_lines[static_cast<std::size_t>(*id)];
    const IdentityFieldInfo& info = IdentityInfo(*id);
    if (first != 0) {
      PeriodRefusal r = refuse(PeriodProblem::FieldAgain, name);
      r.field = std::string(info.name);
      r.caption = std::string(info.caption);
      r.first_line = first;
      return r;
    }
    first = line_;
    line.erase(0, eq + 1);
    if (const auto broken = CheckIdentityText(*id, line)) {
      PeriodRefusal r = refuse(PeriodProblem::BadIdentity, name);
      r.field = std::string(info.name);
      r.caption = std::string(info.caption);
      r.text = line;
      r.identity = broken;
      return r;
    }
    // any_field_ is left alone here: a file with identity lines only is still refused by Finish.
    period_.identity.Set(*id, std::move(line));
    return std::nullopt;
  }
  const std::optional<Field> field = FindField(name);
  if (!field) return refuse(PeriodProblem::UnknownField, name);
  // The slot goes by box number and not by the name as written, so "Edit13" after "WorkedDays" is
  // caught as the same field set twice.
  std::size_t& first = period_.lines[static_cast<std::size_t>(BoxNumber(*field) - 1)];
  if (first != 0) {
    PeriodRefusal r = refuse(PeriodProblem::FieldAgain, name);
    r.field = std::string(FieldInfoOf(*field).name);
    r.caption = FieldCaption(*field);
    r.first_line = first;
    return r;
  }
  first = line_;
  any_field_ = true;
  line.erase(0, eq + 1);
  // The text is stored as typed, with no check that it is a number; trouble with a member of a
  // total shows in DeriveTotals.
  period_.data.Set(*field, std::move(line));
  return std::nullopt;
}

std::optional<PeriodRefusal> PeriodReader::Finish() {
  if (!any_field_) {
    PeriodRefusal r;
    r.problem = PeriodProblem::NoFieldLine;
    return r;
  }
  // The sheet can neither show a hidden box nor change it: a text other
  // than its initial one would be lost, or computed unseen.
  for (const InputRow& row : InputRows()) {
    const FieldInfo& info = FieldInfoOf(row.field);
    // Texts are compared, not numbers: if the initial text is "0", a hidden box holding "0,0" is
    // refused.
    if (row.role != BoxRole::Hidden || period_.data.Get(row.field) == info.initial) continue;
    PeriodRefusal r;
    r.line = period_.LineOf(row.field);
    r.problem = PeriodProblem::HiddenField;
    r.field = std::string(info.name);
    r.caption = FieldCaption(row.field);
    r.text = period_.data.Get(row.field);
    return r;
  }
  return std::nullopt;
}

std::variant<Period, PeriodRefusal> ReadPeriod(std::string_view bytes) {
  // Tested before any line is split or copied. A file of exactly the limit is accepted, and SaveTo
  // in the keeper draws the line at the same size.
  if (bytes.size() > kLargestPeriodFile) {
    PeriodRefusal r;
    r.problem = PeriodProblem::TooLarge;
    return r;
  }
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  PeriodReader reader;
  // A line end at the very end leaves nothing to read, so "A=1\n" and "A=1" both give one line.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (auto refusal = reader.Take(std::string(line))) return *std::move(refusal);
    if (end == std::string_view::npos) break;
    // CR LF must go as one end: taken as two, it would add an empty line each time and double the
    // line numbers in refusals. The size test keeps a CR as the last byte from reading past the
    // end.
    const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    bytes.remove_prefix(end + (crlf ? 2 : 1));
  }
  if (auto refusal = reader.Finish()) return *std::move(refusal);
  return std::move(reader.Result());
}

std::string TotalLeftAtZero::Russian() const {
  const Field total = TotalGroupInfoOf(group).total;
  std::string out = "итог «";
  out.append(FieldCaption(total)).append("» (").append(FieldInfoOf(total).box).append(") оставлен «0»: ");
  if (line != 0) out.append("строка ").append(std::to_string(line)).append(", ");
  out.append("поле ").append(FieldInfoOf(member).name).append(" («").append(FieldCaption(member)).append("»): ");
  out.append(message);
  if (!hint.empty()) out.append("; ").append(hint);
  return out;
}

// The catch sits inside the loop, so a group that stops does not keep the next ones from being
// computed.
std::vector<TotalLeftAtZero> DeriveTotals(Period& period, DecimalSeparator separator) {
  std::vector<TotalLeftAtZero> left;
  for (TotalGroup group : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area}) {
    // RecomputeTotal reports through this which member stopped it; the catch needs it for the line
    // and the hint.
    Field failed{};
    try {
      RecomputeTotal(period.data, group, separator, &failed);
    } catch (const EngineError& e) {
      // An overflow can come from a text with nothing odd in it, so the hint may be null; it is
      // then stored as "", since a std::string cannot be made from a null pointer.
      const char* hint = RefusalHint(period.data.Get(failed));
      left.push_back({group, failed, period.LineOf(failed), e.Message(), hint ? hint : ""});
    }
  }
  return left;
}

}  // namespace eco
