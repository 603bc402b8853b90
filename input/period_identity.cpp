/*
 * Checks the texts that say whose period it is and which quarter it covers, and words the result.
 * CheckIdentityText picks the rule by field and returns just the field and the broken rule; the
 * sentence is made later from the rule table, with the text handed in again by the caller. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "input/period_identity.h"

#include <algorithm>
#include <span>

#include "input/file_text.h"

namespace eco {
namespace {

struct RuleText {
  IdentityRule rule;
  std::string_view russian;
  std::string_view english;
};

// TextOf indexes this by the rule's value, so the rows must stay in the order of IdentityRule.
constexpr RuleText kRuleTexts[] = {
    {IdentityRule::InnDigits, "нужно 10 или 12 цифр", "needs 10 or 12 digits"},
    {IdentityRule::InnCheckDigit, "контрольная цифра не сходится", "the check digit does not match"},
    {IdentityRule::YearDigits, "нужны четыре цифры года", "needs the four digits of a year"},
    {IdentityRule::QuarterNumber, "нужна цифра от 1 до 4", "needs a digit from 1 to 4"},
};

const RuleText& TextOf(IdentityRule rule) { return kRuleTexts[static_cast<int>(rule)]; }

// Compares with the ASCII digits directly, so neither the locale nor bytes above 127 matter. True
// for an empty text, which is why callers test the length as well.
bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The tax office's weighted sum, modulo 11 and then 10.
int CheckDigit(std::string_view digits, std::span<const int> weights) {
  // The number of weights decides how many digits are read, so digits must be at least that long
  // and hold digits only.
  int sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) sum += (digits[i] - '0') * weights[i];
  // The remainder by 11 can be 10, which is no single digit; the second modulo turns it into 0.
  return sum % 11 % 10;
}

std::optional<IdentityRule> InnRule(std::string_view inn) {
  // Length and digits come first because the sums below index the text without checks.
  if ((inn.size() != 10 && inn.size() != 12) || !AllDigits(inn)) return IdentityRule::InnDigits;
  static constexpr int k10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
  static constexpr int k11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
  static constexpr int k12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
  // For 7707083893 the weighted sum of the first nine digits is 267; 267 % 11 is 3, the last
  // digit. A 12-digit number has two check digits, and the second sum includes the first of them:
  // 500100732259 gives 148 and so 5, then 141 and so 9.
  const bool agree = inn.size() == 10 ? CheckDigit(inn, k10) == inn[9] - '0'
                                      : CheckDigit(inn, k11) == inn[10] - '0' && CheckDigit(inn, k12) == inn[11] - '0';
  if (!agree) return IdentityRule::InnCheckDigit;
  return std::nullopt;
}

}  // namespace

std::string IdentityRefusal::Russian(std::string_view text) const {
  std::string out(IdentityInfo(field).caption);
  out.append(" «").append(Printable(text)).append("»: ").append(TextOf(rule).russian);
  return out;
}

std::string IdentityRefusal::English(std::string_view text) const {
  std::string out(IdentityInfo(field).name);
  out.append(" '").append(Printable(text)).append("': ").append(TextOf(rule).english);
  return out;
}

std::string_view IdentityRefusal::RuleRussian() const noexcept { return TextOf(rule).russian; }
std::string_view IdentityRefusal::RuleEnglish() const noexcept { return TextOf(rule).english; }

std::optional<IdentityRefusal> CheckIdentityText(IdentityField f, std::string_view text) noexcept {
  // An unset field is never an error, so this comes before the rules, each of which would refuse
  // an empty text.
  if (text.empty()) return std::nullopt;
  std::optional<IdentityRule> rule;
  switch (f) {
    case IdentityField::Inn: rule = InnRule(text); break;
    case IdentityField::Year:
      if (text.size() != 4 || !AllDigits(text)) rule = IdentityRule::YearDigits;
      break;
    case IdentityField::Quarter:
      if (text.size() != 1 || text[0] < '1' || text[0] > '4') rule = IdentityRule::QuarterNumber;
      break;
    default: break;
  }
  if (!rule) return std::nullopt;
  return IdentityRefusal{f, *rule};
}

std::optional<IdentityRefusal> CheckIdentity(const PeriodIdentity& identity) noexcept {
  // Follows the table's order, so with several broken texts the one highest in the file is
  // reported.
  for (const IdentityFieldInfo& info : kIdentityFields)
    if (auto refusal = CheckIdentityText(info.field, identity.Get(info.field))) return refusal;
  return std::nullopt;
}

std::optional<IdentityField> FindIdentityField(std::string_view name) noexcept {
  for (const IdentityFieldInfo& info : kIdentityFields)
    if (info.name == name) return info.field;
  return std::nullopt;
}

// Gives "3 кв. 2026" for both parts, "3 кв." for the quarter alone and "2026 г." for the year
// alone; the comma appears only between an enterprise and a period.
std::string IdentityTitle(const PeriodIdentity& identity) {
  std::string out = identity.Get(IdentityField::Enterprise);
  const std::string& quarter = identity.Get(IdentityField::Quarter);
  const std::string& year = identity.Get(IdentityField::Year);
  std::string period;
  if (!quarter.empty()) period.append(quarter).append(" кв.");
  if (!year.empty()) {
    if (!period.empty()) period += ' ';
    period.append(year);
    if (quarter.empty()) period += " г.";
  }
  if (!out.empty() && !period.empty()) out += ", ";
  return out + period;
}

}  // namespace eco
