/*
 * Turns one input record into a Report: the heading, the input groups with their visible rows,
 * then one explained sheet per entry of kReportedSheets. BuildPeriodReport runs these stages in
 * that order, and all of them read the same unchanged record; only the input stage makes a copy,
 * in which it recomputes the totals. The Russian form of a formula comes from walking the engine's
 * formula and its substituted text in step. A total that fails or a calculation that stops becomes
 * text in the model, so the rest of the report is still built.
 */
#include "report/period_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string_view>

#include "app/version.h"
#include "calc/explain.h"
#include "input/input_rows.h"
#include "input/totals.h"
#include "report/report_text.h"

namespace eco::report {
namespace {

// The result sheets in the order of the input sheet's buttons, with the
// short names the workbook's tabs and the summary use.
struct ReportedSheet {
  Sheet sheet;
  const char* short_title;
};
constexpr ReportedSheet kReportedSheets[] = {
    {Sheet::Air, "Атмосфера"},
    {Sheet::Terrain, "Сбросы на рельеф"},
    {Sheet::Storm, "Ливневые стоки"},
    {Sheet::Waste, "Отходы"},
};

// What a formula calls each input it reads.
struct Short {
  Field field;
  // Points at a string literal, so a view that ShortCaption takes from the table stays valid for
  // the whole run.
  std::string_view text;
};
// clang-format off
constexpr Short kShortCaptions[] = {
    {Field::WorkedDays, "отработано дней"},
    {Field::Headcount, "численность"},
    {Field::PavedArea, "площадь асфальта/бетона"},
    {Field::QuarterPrecipitation, "осадки за квартал"},
    {Field::FoodStoreArea, "площадь прод. магазинов"},
    {Field::GoodsStoreArea, "площадь промт. магазинов"},
    {Field::WarehouseArea, "площадь складов"},
    {Field::FluorescentLamps, "люминесцентные лампы"},
    {Field::NaturalGas, "природный газ"},
    {Field::Firewood, "дрова"},
    {Field::FuelOil, "мазут"},
    {Field::StoveFuel, "печное топливо"},
    {Field::Coal, "уголь"},
    {Field::DieselFuel, "солярка"},
    {Field::CalciumCarbide, "карбид кальция"},
    {Field::ElectrodesAno3Ano6, "электроды АНО-3, АНО-6"},
    {Field::ElectrodesAno4, "электроды АНО-4"},
    {Field::Propane, "пропан"},
    {Field::OilPaint, "масляная краска"},
    {Field::Solvent, "растворитель"},
    {Field::Enamel, "эмали"},
    {Field::NitroPaint, "нитрокраска"},
    {Field::Concrete, "бетон и растворы"},
    {Field::SandGravel, "ПГС"},
    {Field::Sand, "песок"},
    {Field::WoodMachines, "станки по дереву"},
    {Field::MetalMachines, "станки по металлу"},
    {Field::WoodMachineHours, "часы станков по дереву"},
    {Field::MetalMachineHours, "часы станков по металлу"},
    {Field::PetrolTrucks, "грузовые бензиновые"},
    {Field::DieselTrucks, "грузовые дизельные"},
    {Field::Buses, "автобусы"},
    {Field::Cars, "легковые"},
    {Field::Tractors, "трактора"},
    {Field::Combines, "комбайны"},
    {Field::OtherMachines, "прочая техника"},
    {Field::PetrolTruckMileage, "пробег грузовых бензиновых"},
    {Field::DieselTruckMileage, "пробег грузовых дизельных"},
    {Field::BusMileage, "пробег автобусов"},
    {Field::CarMileage, "пробег легковых"},
    {Field::TractorMileage, "пробег тракторов"},
    {Field::CombineMileage, "пробег комбайнов"},
    {Field::OtherMachineMileage, "пробег прочей техники"},
};
// clang-format on

// Texts joined by appending: GCC 12's optimiser warns falsely (-Wrestrict)
// about "literal" + std::string.
std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// Each line break becomes a space instead of being dropped, which keeps the words on either side
// apart.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\n') c = ' ';
  return out;
}

// The match is exact and case-sensitive. ForReader relies on nullopt to tell a coefficient from an
// input.
std::optional<Field> FieldNamed(std::string_view name) {
  for (const FieldInfo& f : kFields)
    if (f.name == name) return f.field;
  return std::nullopt;
}

// As the formulas write a typed text: bracketed where it starts with a sign.
bool StartsWithSign(std::string_view text) {
  // Leading spaces are skipped, so " -5" counts as signed; an empty or all-space text gives false.
  const std::size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && (text[first] == '-' || text[first] == '+');
}

// ASCII letters only: the bytes of a multi-byte sign such as "×" never match, so ForReader copies
// them through as operators.
bool IdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IdentifierChar(char c) { return IdentifierStart(c) || (c >= '0' && c <= '9'); }

// A text that neither conversion accepts is not an error here: the row keeps its text and simply
// has no number.
std::optional<double> NumberOf(std::string_view text, DecimalSeparator separator) {
  try {
    return static_cast<double>(ParseReal(text, separator));
  } catch (const EngineError&) {
  }
  // Reached only after ParseReal has thrown.
  try {
    return ParseInteger(text);
  } catch (const EngineError&) {
  }
  return std::nullopt;
}

std::vector<InputGroup> Inputs(const InitialData& data, DecimalSeparator separator) {
  // The totals as the sheet would show them once the focus left a member.
  InitialData totals = data;
  // Indexed by the numeric value of TotalGroup, so these three enumerators must stay within 0 to
  // 2. An empty string means that the total was computed.
  std::string failed[3];
  for (TotalGroup g : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area}) {
    // Read only in the handler, where it tells which member's text could not be used.
    Field member{};
    try {
      // Each group has its own try, so a bad member in one leaves the other two totals intact.
      RecomputeTotal(totals, g, separator, &member);
    } catch (const EngineError& e) {
      failed[static_cast<int>(g)] = "итог не рассчитан: в поле «" + UnambiguousCaption(member) + "» " +
                                    Isolated(data.Get(member)) + ": " + e.Message();
    }
  }
  // The pointer leads into the local array failed, so its text must be copied before Inputs
  // returns; null means the field is not a failed total.
  const auto total_failure = [&](Field f) -> const std::string* {
    for (TotalGroup g : {TotalGroup::Vehicles, TotalGroup::Mileage, TotalGroup::Area})
      if (TotalGroupInfoOf(g).total == f && !failed[static_cast<int>(g)].empty()) return &failed[static_cast<int>(g)];
    return nullptr;
  };

  std::vector<InputGroup> groups;
  for (eco::InputGroup g : {eco::InputGroup::General, eco::InputGroup::Stationary, eco::InputGroup::Vehicles}) {
    // Unqualified InputGroup and InputRow are the report's model types; the ones written with
    // eco:: describe the input sheet.
    InputGroup group{std::string(GroupCaption(g)), {}};
    for (const eco::InputRow& row : InputRows()) {
      if (row.group != g || row.role == eco::BoxRole::Hidden) continue;
      const bool total = row.role == eco::BoxRole::Total;
      // A total's text comes from the recomputed copy, every other text from the record as typed.
      InputRow out{UnambiguousCaption(row.field), total ? totals.Get(row.field) : data.Get(row.field),
                   std::string(row.unit), total};
      if (const std::string* failure = total ? total_failure(row.field) : nullptr) {
        // Without this the row would show a total that its members do not support; the note gives
        // the reason instead.
        out.text.clear();
        out.note = *failure;
      } else {
        out.number = NumberOf(out.text, separator);
      }
      group.rows.push_back(std::move(out));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// "'1,5' is not a valid integer value" with the quoted text isolated.
std::string IsolatedMessage(const std::string& message, const std::string& typed) {
  const std::string quoted = Concat({"'", typed, "'"});
  // A message that does not open with the quoted text is returned unchanged.
  if (!message.starts_with(quoted)) return message;
  // For the typed text 1,5 the quoted form is five bytes long, so the rest starts right after the
  // closing quote.
  return Concat({"'", Isolated(typed), "'", std::string_view(message).substr(quoted.size())});
}

std::string StopSentence(const ExplainedStop& stop, const InitialData& data) {
  const std::string result = std::string(stop.row->code) + " " + stop.row->JoinedName();
  // No field means that no single input is to blame; the sentence then speaks of an overflow.
  if (!stop.field) {
    return "Расчет остановлен на результате «" + result +
           "»: при его вычислении произошло переполнение — значение вышло за пределы представимых чисел; "
           "проверьте исходные значения этого результата.";
  }
  const eco::InputRow& row = InputRowOf(*stop.field);
  std::string group(GroupCaption(row.group));
  // Keeps the quotation marks in the sentence from standing empty for a group without a caption.
  if (group.empty()) group = label::kUntitledGroup;
  // The kind of number is read from the engine's English message, so rewording that message would
  // change this sentence too.
  const bool integer = stop.message.find("integer") != std::string::npos;
  return "Расчет остановлен на результате «" + result + "»: текст " + Isolated(data.Get(*stop.field)) + " в поле «" +
         UnambiguousCaption(*stop.field) + "» (окно " + std::string(kFields[BoxNumber(*stop.field) - 1].box) +
         ", группа «" + group + "») не является " + (integer ? "целым числом" : "числом") + ".";
}

ResultSheet Explained(const ReportedSheet& reported, const InitialData& data, DecimalSeparator separator) {
  const Sheet sheet = reported.sheet;
  const ExplainedSheet explained = ExplainSheet(sheet, data, separator);
  ResultSheet out{std::string(SheetInfoOf(sheet).button_text), {}, std::nullopt, reported.short_title};
  // Rows as the sheet shows them (the air sheet's right column ends 143,
  // 2936), though they are computed by box number.
  for (const ResultRow& row : SheetInfoOf(sheet).rows) {
    // Results are matched by the address of their row, so the loop must bind row by reference: a
    // copy would match nothing.
    const auto r = std::find_if(explained.results.begin(), explained.results.end(),
                                [&](const ExplainedResult& e) { return e.row == &row; });
    // A row without any result is left out, whereas a row whose result was not computed stays in
    // the sheet without a mass.
    if (r == explained.results.end()) continue;
    ResultLine line{std::string(row.code), row.JoinedName(), std::nullopt, r->formula, r->substituted, {}};
    if (!r->formula.empty()) {
      ReaderFormula reader = ForReader(r->formula, r->substituted, data);
      // When the two texts do not match, the line keeps the engine's substitution and an empty
      // formula_ru, and both fields still belong together.
      if (!reader.ru.empty()) {
        line.formula_ru = std::move(reader.ru);
        line.substituted = std::move(reader.isolated);
      }
    }
    if (r->computed) line.mass = Mass{r->text, r->value};
    out.rows.push_back(std::move(line));
  }
  if (explained.stop) {
    const ExplainedStop& stop = *explained.stop;
    std::string cause;
    std::string message = stop.message;
    if (stop.field) {
      cause = UnambiguousCaption(*stop.field);
      message = IsolatedMessage(stop.message, data.Get(*stop.field));
    }
    out.stop =
        Stop{std::string(stop.row->code) + " " + stop.row->JoinedName(), cause, message, StopSentence(stop, data)};
  }
  return out;
}

std::string HeadingTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  // The pattern yields 16 characters, well within the buffer. The time is in the machine's local
  // zone.
  const std::size_t n = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return std::string(text, n);
}

}  // namespace

std::string UnambiguousCaption(Field field) {
  const eco::InputRow& row = InputRowOf(field);
  int sharing = 0;
  // The field's own row is counted as well, so a caption used once gives 1 and only a sum above 1
  // means it is shared.
  for (const eco::InputRow& other : InputRows()) sharing += other.caption == row.caption ? 1 : 0;
  if (sharing > 1) {
    // The qualifier is the caption in the left slot of the same group and line; if there is none,
    // the plain caption is returned.
    for (const eco::InputRow& first : InputRows())
      if (first.group == row.group && first.line == row.line && first.slot == Slot::Left)
        return OneLine(first.caption) + ": " + OneLine(row.caption);
  }
  return OneLine(row.caption);
}

std::string_view ShortCaption(Field field) {
  for (const Short& s : kShortCaptions)
    if (s.field == field) return s.text;
  // BoxNumber counts from one, the array from zero.
  return kFields[BoxNumber(field) - 1].name;
}

ReaderFormula ForReader(std::string_view formula, std::string_view substituted, const InitialData& data) {
  ReaderFormula out;
  // Position in substituted, while i is the position in formula. It moves only past text already
  // matched, so it never exceeds the size and the substr calls below cannot throw.
  std::size_t j = 0;
  for (std::size_t i = 0; i < formula.size();) {
    if (!IdentifierStart(formula[i])) {
      // Outside identifiers both texts must agree byte for byte; at the first difference the
      // partial result is discarded.
      if (j >= substituted.size() || substituted[j] != formula[i]) return {};
      out.ru += formula[i];
      out.isolated += formula[i];
      ++i, ++j;
      continue;
    }
    std::size_t end = i;
    while (end < formula.size() && IdentifierChar(formula[end])) ++end;
    const std::string_view name = formula.substr(i, end - i);
    i = end;
    // With "WorkedDays × …" and "250 × …", the name is replaced by "отработано дней" in ru, while
    // j moves from 0 to 3 past "250".
    if (const std::optional<Field> field = FieldNamed(name)) {
      const std::string& text = data.Get(*field);
      const bool bracket = StartsWithSign(text);
      const std::string shown = bracket ? Concat({"(", text, ")"}) : text;
      if (substituted.substr(j, shown.size()) != shown) return {};
      j += shown.size();
      out.ru += ShortCaption(*field);
      // The brackets stay outside the isolate, since they belong to the formula and not to the
      // typed text.
      out.isolated += bracket ? Concat({"(", Isolated(text), ")"}) : Isolated(text);
    } else {
      // A coefficient: its value, up to the next operator or bracket.
      std::size_t value_end = j;
      while (value_end < substituted.size() && substituted[value_end] != ' ' && substituted[value_end] != ')')
        ++value_end;
      // An empty value would mean the texts have fallen out of step.
      if (value_end == j) return {};
      const std::string_view value = substituted.substr(j, value_end - j);
      j = value_end;
      out.ru += value;
      out.isolated += value;
    }
  }
  // Text left over in substituted is a mismatch too.
  if (j != substituted.size()) return {};
  return out;
}

Report BuildPeriodReport(const InitialData& data, DecimalSeparator separator, const PeriodReportOptions& options) {
  Report report;
  // Filled by position, so the order must follow the members of ReportHeading.
  report.heading = {"Отчет о расчете масс загрязняющих веществ и отходов",
                    options.period_file,
                    options.written_at,
                    std::string(kProgramVersion),
                    std::string(separator.Utf8()),
                    options.identity,
                    options.period_saved};
  report.inputs = Inputs(data, separator);
  for (const ReportedSheet& sheet : kReportedSheets) report.sheets.push_back(Explained(sheet, data, separator));
  return report;
}

std::string NowForHeading() { return HeadingTime(std::time(nullptr)); }

std::optional<std::string> FileTimeForHeading(const std::string& path) {
  struct stat st {};
  // A file that is missing or cannot be examined gives no time instead of an error.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return HeadingTime(st.st_mtime);
}

}  // namespace eco::report
