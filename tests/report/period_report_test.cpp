// The report filled from the record: its rows stand as the sheets show them
// and carry the sheets' own texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/sheets.h"
#include "calc/explain.h"
#include "report/period_report.h"
#include "report/report_text.h"

namespace {

class Texts final : public eco::ResultSink {
 public:
  void Write(const eco::ResultRow& row, double, const std::string& text) override {
    by_box[eco::BoxNumber(row.box)] = text;
  }
  std::string by_box[27];
};

TEST(PeriodReport, RowsStandAsTheSheetShowsThemWithItsTexts) {
  eco::InitialData data;
  data.Set(eco::Field::WorkedDays, "250");
  data.Set(eco::Field::Headcount, "12");
  data.Set(eco::Field::Cars, "4");
  data.Set(eco::Field::MetalMachines, "3");
  data.Set(eco::Field::MetalMachineHours, "120");
  data.Set(eco::Field::WoodMachines, "2");
  data.Set(eco::Field::WoodMachineHours, "80");
  const eco::DecimalSeparator comma(',');
  const eco::report::Report report = eco::report::BuildPeriodReport(data, comma, {std::nullopt, "22.12.2026 08:00"});
  const eco::Sheet sheets[] = {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste};
  ASSERT_EQ(report.sheets.size(), std::size(sheets));
  for (std::size_t i = 0; i < std::size(sheets); ++i) {
    Texts texts;
    eco::RunSheet(sheets[i], data, comma, texts);
    const auto& rows = eco::SheetInfoOf(sheets[i]).rows;
    const auto& lines = report.sheets[i].rows;
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(lines[r].code, rows[r].code) << "sheet " << i << " row " << r;
      ASSERT_TRUE(lines[r].mass.has_value());
      EXPECT_EQ(lines[r].mass->text, texts.by_box[eco::BoxNumber(rows[r].box)]) << rows[r].code;
      EXPECT_FALSE(lines[r].formula.empty()) << rows[r].code;
    }
  }
  // The air sheet's right column ends with 143 (Edit26) above 2936 (Edit25).
  const auto& air = report.sheets[0].rows;
  EXPECT_EQ(air[air.size() - 2].code, "143");
  EXPECT_EQ(air.back().code, "2936");
}

}  // namespace

namespace {

using eco::Field;

const eco::report::InputRow* RowCaptioned(const eco::report::Report& r, const std::string& caption) {
  for (const auto& g : r.inputs)
    for (const auto& row : g.rows)
      if (row.caption == caption) return &row;
  return nullptr;
}

TEST(PeriodReport, TotalsAreRecomputedFromTheirMembersNotTakenFromTheFile) {
  eco::InitialData data;
  // Stale totals beside members that add up to something else.
  data.Set(Field::VehicleTotal, "999");
  data.Set(Field::MileageTotal, "0");
  data.Set(Field::TotalArea, "5");
  data.Set(Field::Cars, "4");
  data.Set(Field::Buses, "3");
  data.Set(Field::CarMileage, "10000,5");
  data.Set(Field::BusMileage, "189,5");
  data.Set(Field::PavedArea, "100");
  data.Set(Field::QuarterPrecipitation, "50");
  data.Set(Field::FluorescentLamps, "10");
  data.Set(Field::Tractors, "");  // refilled with "0" for the total only
  const auto r = eco::report::BuildPeriodReport(data, eco::DecimalSeparator(','), {std::nullopt, "t"});
  struct Case {
    const char* caption;
    const char* text;
    double number;
  };
  for (const Case& c : {Case{"Количество транспортных средств, всего", "7", 7}, Case{"Общий пробег", "10190", 10190},
                        // Millimetres of rain and a lamp count are checked, not added.
                        Case{"Общая площадь природопользования", "100", 100}}) {
    const auto* row = RowCaptioned(r, c.caption);
    ASSERT_NE(row, nullptr) << c.caption;
    EXPECT_TRUE(row->is_total);
    EXPECT_EQ(row->text, c.text) << c.caption;
    ASSERT_TRUE(row->number.has_value());
    EXPECT_EQ(*row->number, c.number);
    EXPECT_EQ(eco::report::InputNote(*row), "итог, рассчитан программой");
  }
  // The member keeps its text as the file gives it: the calculations see it so.
  EXPECT_EQ(RowCaptioned(r, "трактора")->text, "");
  EXPECT_FALSE(RowCaptioned(r, "трактора")->number.has_value());
}

TEST(PeriodReport, TotalThatCannotBeFormedSaysWhyInsteadOfAFigure) {
  eco::InitialData data;
  data.Set(Field::MileageTotal, "999");
  data.Set(Field::BusMileage, "много");
  const auto r = eco::report::BuildPeriodReport(data, eco::DecimalSeparator(','), {std::nullopt, "t"});
  const auto* row = RowCaptioned(r, "Общий пробег");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text, "");
  EXPECT_NE(row->note.find("итог не рассчитан: в поле «автобусы: пробег»"), std::string::npos) << row->note;
  EXPECT_NE(row->note.find("is not a valid floating point value"), std::string::npos) << row->note;
}

TEST(PeriodReport, EveryInputRowIsNamedWithoutAmbiguity) {
  const auto r = eco::report::BuildPeriodReport(eco::InitialData(), eco::DecimalSeparator(','), {std::nullopt, "t"});
  std::vector<std::string> seen;
  for (const auto& g : r.inputs)
    for (const auto& row : g.rows) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), row.caption), 0) << row.caption;
      seen.push_back(row.caption);
    }
  for (const char* caption :
       {"легковые: пробег", "прочая техника: пробег", "Количество станков по деревообрабтке: сумарное время работы",
        "Количество станков по металлообработке: сумарное время работы"})
    EXPECT_NE(RowCaptioned(r, caption), nullptr) << caption;
}

bool HasLatinLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string WithoutIsolates(std::string text) {
  for (std::string_view mark : {eco::report::kIsolateOpen, eco::report::kIsolateClose})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, mark.size());
  return text;
}

// Every result of every sheet gets a formula a Russian reader can follow,
// whatever the typed texts look like, and the substitution stays the
// engine's, only with each typed text isolated.
TEST(PeriodReport, FormulasForTheReaderUseRussianCaptionsAndIsolateTypedTexts) {
  struct Case {
    const char* name;
    std::vector<std::pair<Field, const char*>> texts;
  };
  const Case cases[] = {
      {"defaults", {}},
      {"worked example",
       {{Field::WorkedDays, "250"},
        {Field::Cars, "4"},
        {Field::NaturalGas, "12,5"},
        {Field::Headcount, "12"},
        {Field::MetalMachines, "2"},
        {Field::MetalMachineHours, "800"},
        {Field::CarMileage, "50000"},
        {Field::PavedArea, "10000"},
        {Field::QuarterPrecipitation, "100"}}},
      {"signs, blanks, brackets and an override",
       {{Field::WorkedDays, " -5"},
        {Field::Cars, "+3"},
        {Field::NaturalGas, " 1,5E2"},
        {Field::Coal, "2\u202e"},
        {Field::PavedArea, "-1"},
        {Field::CarMileage, "$10"}}},
  };
  for (const Case& c : cases) {
    eco::InitialData data;
    for (const auto& [field, text] : c.texts) data.Set(field, text);
    const auto r = eco::report::BuildPeriodReport(data, eco::DecimalSeparator(','), {std::nullopt, "t"});
    const eco::Sheet sheets[] = {eco::Sheet::Air, eco::Sheet::Terrain, eco::Sheet::Storm, eco::Sheet::Waste};
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
      const eco::ExplainedSheet engine = eco::ExplainSheet(sheets[i], data, eco::DecimalSeparator(','));
      for (const auto& line : r.sheets[i].rows) {
        if (line.formula.empty()) continue;
        EXPECT_FALSE(line.formula_ru.empty()) << c.name << ": " << line.formula;
        EXPECT_FALSE(HasLatinLetter(line.formula_ru)) << c.name << ": " << line.formula_ru;
        const auto e = std::find_if(engine.results.begin(), engine.results.end(),
                                    [&](const eco::ExplainedResult& x) { return x.formula == line.formula; });
        ASSERT_NE(e, engine.results.end());
        EXPECT_EQ(WithoutIsolates(line.substituted), e->substituted) << c.name;
      }
    }
  }
}

TEST(PeriodReport, ReaderFormulaOfATerrainRow) {
  eco::InitialData data;
  data.Set(Field::WorkedDays, "250");
  data.Set(Field::Headcount, "-12");
  const auto f =
      eco::report::ForReader("WorkedDays × Headcount × kHeadcount_Ammonium", "250 × (-12) × 0,00000264", data);
  EXPECT_EQ(f.ru, "отработано дней × численность × 0,00000264");
  EXPECT_EQ(f.isolated, "\u2068250\u2069 × (\u2068-12\u2069) × 0,00000264");
  // A substitution that does not belong to the formula is not rewritten.
  EXPECT_TRUE(eco::report::ForReader("WorkedDays × Headcount", "251 × -12", data).ru.empty());
}

TEST(PeriodReport, StoppedSheetSaysInRussianWhichBoxAndFieldStoppedIt) {
  eco::InitialData data;
  data.Set(Field::Headcount, "1,5\u202eabc");
  const auto r = eco::report::BuildPeriodReport(data, eco::DecimalSeparator(','), {std::nullopt, "t"});
  const auto& terrain = r.sheets[1];
  ASSERT_TRUE(terrain.stop.has_value());
  EXPECT_EQ(terrain.stop->sentence,
            "Расчет остановлен на результате «1 Аммоний-ион (NH+)»: текст \u20681,5\u202eabc\u2069 в поле "
            "«Численность работающих» (окно Edit14, группа «Общие данные») не является целым числом.");
  // The conversion's own message, its quoted text isolated.
  EXPECT_EQ(terrain.stop->message, "'\u20681,5\u202eabc\u2069' is not a valid integer value");
  EXPECT_EQ(eco::report::SheetState(terrain), "остановлен на «1 Аммоний-ион (NH+)»");
  EXPECT_FALSE(r.sheets[0].stop.has_value());
}

TEST(ReportText, UnroundedValueShowsWhichWayTheResultWasRounded) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.5, "0,5"},
      {0, "0"},
      {0.1, "0,10000000000000000…"},
      {0.00104533485, "0,0010453348500000000…"},
      // The double below it: shown rounded down, and now the reader sees why.
      {std::nextafter(0.00104533485, 0.0), "0,0010453348499999998…"},
      {-6e-11, "-0,000000000059999999999999999…"},
      {1.7976931348623157e308, "1,7976931348623157…E308"},
      {5e-324, "4,9406564584124654…E-324"},
      {123456.75, "123456,75"},
      // Cut digits before the separator keep their places.
      {12345678901234567890.0, "12345678901234567000…"},
      {-1e19, "-10000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(eco::report::UnroundedText(c.value, ","), c.text) << c.value;
}

// The fast route against every digit of the value: any bits, decimals as
// typed (their expansions are exact or run on), and short binary fractions
// whose tails end exactly after the 17th digit.
TEST(ReportText, UnroundedValueFromTwentyDigitsIsTheExactOne) {
  std::mt19937_64 random(20261225);
  std::vector<double> values;
  for (int i = 0; i < 10000; ++i) {
    double bits;
    const std::uint64_t word = random();
    std::memcpy(&bits, &word, sizeof bits);
    if (std::isfinite(bits)) values.push_back(bits);
    values.push_back(static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<int>(random() % 25)));
    values.push_back(std::ldexp(static_cast<double>(random() % (1u << 20)), -static_cast<int>(random() % 80)));
    values.push_back(-std::nextafter(static_cast<double>(random() % 1000) / 8, 1e300));
  }
  for (double v : {1e20, std::nextafter(1e20, 0.0), 1e-20, std::nextafter(1e-20, 0.0), 9.9999999999999999e19,
                   0.99999999999999999, 2.2250738585072014e-308, 4.9e-324})
    values.push_back(v);
  for (double v : values)
    ASSERT_EQ(eco::report::UnroundedText(v, ","), eco::report::UnroundedTextExact(v, ",")) << std::hexfloat << v;
}

TEST(ReportText, SummaryAddsTheComputedMassesAsTheProgramAddsAndCountsTheNonZero) {
  eco::report::ResultSheet s{"x", {}, std::nullopt};
  s.rows.push_back({"1", "a", eco::report::Mass{"0,1000000000", 0.1}, "", ""});
  s.rows.push_back({"2", "b", eco::report::Mass{"0,2000000000", 0.2}, "", ""});
  s.rows.push_back({"3", "c", eco::report::Mass{"0,0000000000", 0}, "", ""});
  s.rows.push_back({"4", "d", std::nullopt, "", ""});
  const auto sum = eco::report::Summarise(s, ",");
  // In extended precision 0.1 + 0.2 rounds to the double nearest 0.3, which
  // a sum of doubles would miss (0.30000000000000004).
  EXPECT_EQ(sum.total, "0,3000000000");
  EXPECT_EQ(sum.nonzero, 2);
  EXPECT_EQ(sum.computed, 3);
  EXPECT_EQ(sum.rows, 4);
}

TEST(ReportText, HeadingNamesWhoseAndWhichQuarterAndMarksWhatIsMissing) {
  eco::report::ReportHeading h{"T", "q.ecocalc", "24.12.2026 10:00", "1.0.0", ","};
  h.identity.Set(eco::IdentityField::Enterprise, "ООО «Ромашка»");
  h.identity.Set(eco::IdentityField::Year, "2026");
  h.identity.Set(eco::IdentityField::Quarter, "3");
  h.period_saved = "23.12.2026 18:00";
  const auto lines = eco::report::HeadingLines(h);
  std::vector<std::string> shown;
  for (const auto& l : lines)
    shown.push_back(l.label + "=" + l.text + (l.typed ? " typed" : "") + (l.missing ? " missing" : ""));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Предприятие=ООО «Ромашка» typed", "ИНН=не указано missing", "Адрес площадки=не указано missing",
                       "Отчетный период=3 квартал 2026 г. typed", "Файл периода=q.ecocalc typed",
                       "Файл периода записан=23.12.2026 18:00", "Отчет составлен=24.12.2026 10:00",
                       "Версия программы=1.0.0", "Десятичный разделитель=«,»"}));
  const auto sign = eco::report::SignatureLines(h);
  ASSERT_EQ(sign.size(), 5u);
  EXPECT_EQ(sign[0].label, "Должность");
  EXPECT_EQ(sign[3].label, "Подпись");
  EXPECT_EQ(sign[4].label, "Дата");
  EXPECT_EQ(eco::report::ReportingPeriod({}), "не указано");
}

}  // namespace
