// Whose data a period holds and which reporting quarter it covers: kept in
// the period file beside the 62 fields of InitialData, never inside it.
//
// In the file they are plain NAME=TEXT lines in a section of their own at
// the top, before the fields; a file without them is still a period, with
// every identity text empty. Texts are free, except where a rule can be
// checked (the ИНН's digits and check digit, a four-digit year, a quarter
// 1 to 4); an empty text is always accepted.
//
//   Enterprise=ООО «Ромашка»
//   Inn=7707083893
//   Address=г. Тверь, ул. Заводская, 1
//   Year=2026
//   Quarter=3
//   ResponsibleName=Иванова А. П.
//   ResponsiblePosition=инженер-эколог
//   ResponsiblePhone=+7 4822 00-00-00
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace eco {

enum class IdentityField : unsigned char {
  Enterprise,
  Inn,
  Address,
  Year,
  Quarter,
  ResponsibleName,
  ResponsiblePosition,
  ResponsiblePhone,
};

inline constexpr int kIdentityFieldCount = 8;

struct IdentityFieldInfo {
  IdentityField field;
  std::string_view name;  // the NAME of its file line: "Inn"
  std::string_view caption;  // Russian, as the dialog and the report label it
  std::string_view rule = {};  // what a checked text must be, in Russian; "" for free text
};

// In file and dialog order.
inline constexpr std::array<IdentityFieldInfo, kIdentityFieldCount> kIdentityFields = {
    IdentityFieldInfo{IdentityField::Enterprise, "Enterprise", "Предприятие"},
    IdentityFieldInfo{IdentityField::Inn, "Inn", "ИНН", "10 или 12 цифр"},
    IdentityFieldInfo{IdentityField::Address, "Address", "Адрес площадки"},
    IdentityFieldInfo{IdentityField::Year, "Year", "Отчетный год", "четыре цифры"},
    IdentityFieldInfo{IdentityField::Quarter, "Quarter", "Квартал", "1, 2, 3 или 4"},
    IdentityFieldInfo{IdentityField::ResponsibleName, "ResponsibleName", "Ответственное лицо"},
    IdentityFieldInfo{IdentityField::ResponsiblePosition, "ResponsiblePosition", "Должность"},
    IdentityFieldInfo{IdentityField::ResponsiblePhone, "ResponsiblePhone", "Телефон"},
};

constexpr const IdentityFieldInfo& IdentityInfo(IdentityField f) noexcept {
  return kIdentityFields[static_cast<int>(f)];
}

// Texts exactly as typed; "" where not set.
struct PeriodIdentity {
  std::array<std::string, kIdentityFieldCount> texts;

  const std::string& Get(IdentityField f) const noexcept { return texts[static_cast<int>(f)]; }
  void Set(IdentityField f, std::string text) { texts[static_cast<int>(f)] = std::move(text); }
  bool Empty() const noexcept {
    for (const std::string& t : texts)
      if (!t.empty()) return false;
    return true;
  }
};

// Why a text cannot stand in an identity field; the checked rules only.
enum class IdentityRule : unsigned char {
  InnDigits,  // an ИНН is 10 or 12 decimal digits
  InnCheckDigit,  // ... whose check digits agree with the others
  YearDigits,  // a year is four decimal digits
  QuarterNumber,  // a quarter is one of 1, 2, 3, 4
};

struct IdentityRefusal {
  IdentityField field;
  IdentityRule rule;

  // With the field's caption and the text, for the desktop and the command
  // line alike:
  //   "ИНН «7707083890»: контрольная цифра не сходится"
  std::string Russian(std::string_view text) const;
  //   "Inn '7707083890': the check digit does not match"
  std::string English(std::string_view text) const;
  // The rule alone: "контрольная цифра не сходится" / "the check digit does not match".
  std::string_view RuleRussian() const noexcept;
  std::string_view RuleEnglish() const noexcept;
};

// The rule `text` breaks in field `f`; nullopt when it breaks none. Every
// field takes the empty text; the enterprise, address and the responsible
// person's texts are free.
//   CheckIdentityText(IdentityField::Inn, "7707083893")   == nullopt
//   CheckIdentityText(IdentityField::Inn, "500100732259") == nullopt
//   CheckIdentityText(IdentityField::Inn, "7707083890")   -> InnCheckDigit
//   CheckIdentityText(IdentityField::Year, "26")          -> YearDigits
std::optional<IdentityRefusal> CheckIdentityText(IdentityField f, std::string_view text) noexcept;
// The first field, in file order, whose text breaks its rule.
std::optional<IdentityRefusal> CheckIdentity(const PeriodIdentity& identity) noexcept;
// The field whose file line NAME is `name` ("Inn").
std::optional<IdentityField> FindIdentityField(std::string_view name) noexcept;

// "ООО «Ромашка», 3 кв. 2026": the enterprise and the period as a caption
// or a heading names them; the parts not set are left out, "" when none is.
std::string IdentityTitle(const PeriodIdentity& identity);

}  // namespace eco
