#include "input/period_file.h"

#include <algorithm>

#include "input/file_text.h"
#include "input/input_rows.h"

namespace eco {
namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// "literal" + std::string(...).
std::string Between(std::string_view open, std::string_view s, std::string_view close) {
  std::string out;
  out.reserve(open.size() + s.size() + close.size());
  out.append(open).append(s).append(close);
  return out;
}
std::string Quoted(std::string_view s) { return Between("'", s, "'"); }
std::string Guillemets(std::string_view s) { return Between("«", s, "»"); }

// TextProblem names broken UTF-8 first, a NUL only in a well-formed text.
bool IsNulProblem(const char* problem) { return std::string_view(problem) == "NUL character"; }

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
  const auto same_caption =
      std::count_if(rows.begin(), rows.end(), [&](const InputRow& r) { return r.caption == row.caption; });
  if (same_caption < 2) return caption;
  const auto left = std::find_if(rows.begin(), rows.end(), [&](const InputRow& r) {
    return r.group == row.group && r.line == row.line && r.slot == Slot::Left;
  });
  return left == rows.end() ? caption : OneLine(left->caption) + ": " + caption;
}

std::string_view GroupTitle(InputGroup group) {
  const std::string_view caption = GroupCaption(group);
  return caption.empty() ? "Общие сведения" : caption;
}

}  // namespace

std::string WritePeriod(const InitialData& data, DecimalSeparator separator, std::string_view program,
                        std::string_view written) {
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
  out += kSeparatorLineKey;
  out += ' ';
  out += separator.Utf8();
  out +=
      "\n"
      "# Строки ИМЯ=ТЕКСТ: текст после первого «=» до конца строки берется\n"
      "# в точности как в поле листа «Исходные данные», пробелы тоже.\n"
      "# Строки, которые начинаются с «#», — пояснения.\n";
  bool first = true;
  InputGroup group{};
  for (const InputRow& row : InputRows()) {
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

const char* UnwritableText(std::string_view text) noexcept {
  if (text.find('\n') != std::string_view::npos) return "перевод строки";
  if (!text.empty() && text.back() == '\r') return "возврат каретки в конце";
  if (const char* problem = TextProblem(text)) {
    return IsNulProblem(problem) ? "символ NUL" : "текст не в кодировке UTF-8";
  }
  return nullptr;
}

std::string PeriodRefusal::English() const {
  switch (problem) {
    case PeriodProblem::InvalidUtf8: return "invalid UTF-8";
    case PeriodProblem::NulCharacter: return "NUL character";
    case PeriodProblem::NoEquals: return "expected NAME=TEXT";
    case PeriodProblem::UnknownField: return "unknown field " + Quoted(Printable(name));
    case PeriodProblem::FieldAgain:
      return Quoted(Printable(name)) + " sets " + field + " again (first set on line " + std::to_string(first_line) +
             ")";
    case PeriodProblem::BadSeparator:
      return "the separator line needs one blank and one character after the colon, not " + Quoted(Printable(name));
    case PeriodProblem::SeparatorAgain:
      return "a second separator line (the first is line " + std::to_string(first_line) + ")";
    case PeriodProblem::TooLarge:
      return "larger than " + std::to_string(kLargestPeriodFile) + " bytes, more than any period takes";
  }
  return {};
}

std::string PeriodRefusal::Russian() const {
  switch (problem) {
    case PeriodProblem::InvalidUtf8: return "текст не в кодировке UTF-8";
    case PeriodProblem::NulCharacter: return "символ NUL в тексте";
    case PeriodProblem::NoEquals: return "нет знака «=»; ожидается строка ИМЯ=ТЕКСТ";
    case PeriodProblem::UnknownField: return "неизвестное поле " + Guillemets(Printable(name));
    case PeriodProblem::FieldAgain:
      return "поле " + field + " задано повторно (" + Guillemets(Printable(name)) + ", впервые в строке " +
             std::to_string(first_line) + ")";
    case PeriodProblem::BadSeparator:
      return "после двоеточия строки разделителя нужны пробел и ровно один символ, а стоит " +
             Guillemets(Printable(name));
    case PeriodProblem::SeparatorAgain:
      return "вторая строка разделителя (первая в строке " + std::to_string(first_line) + ")";
    case PeriodProblem::TooLarge:
      return "файл больше " + std::to_string(kLargestPeriodFile) + " байт, а период столько не занимает";
  }
  return {};
}

std::optional<PeriodRefusal> PeriodReader::Take(std::string line) {
  ++line_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto refuse = [&](PeriodProblem problem, std::string_view name = {}) {
    PeriodRefusal r;
    r.line = line_;
    r.problem = problem;
    r.name = std::string(name);
    return r;
  };
  if (const char* problem = TextProblem(line)) {
    return refuse(IsNulProblem(problem) ? PeriodProblem::NulCharacter : PeriodProblem::InvalidUtf8);
  }
  if (line.starts_with(kSeparatorLineKey)) {
    const std::string_view rest = std::string_view(line).substr(kSeparatorLineKey.size());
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
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return refuse(PeriodProblem::NoEquals);
  const std::string_view name = std::string_view(line).substr(0, eq);
  const std::optional<Field> field = FindField(name);
  if (!field) return refuse(PeriodProblem::UnknownField, name);
  std::size_t& first = period_.lines[static_cast<std::size_t>(BoxNumber(*field) - 1)];
  if (first != 0) {
    PeriodRefusal r = refuse(PeriodProblem::FieldAgain, name);
    r.field = std::string(FieldInfoOf(*field).name);
    r.first_line = first;
    return r;
  }
  first = line_;
  line.erase(0, eq + 1);
  period_.data.Set(*field, std::move(line));
  return std::nullopt;
}

std::variant<Period, PeriodRefusal> ReadPeriod(std::string_view bytes) {
  if (bytes.size() > kLargestPeriodFile) {
    PeriodRefusal r;
    r.problem = PeriodProblem::TooLarge;
    return r;
  }
  PeriodReader reader;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    if (auto refusal = reader.Take(std::string(line))) return *std::move(refusal);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return std::move(reader.Result());
}

}  // namespace eco
