// Air emissions of the vehicle fleet and the stationary sources.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/arithmetic.h"
#include "calc/sheets.h"

namespace eco {

namespace air {
// The suffix of a rate's name is the substance code shown in kRows, and the prefix is the source.
// The rates of cars, trucks and buses already contain a division by 365: this one is 0.000065 /
// 365. VehicleSum multiplies each count by its rate and the sum by the days worked, so 10 cars
// over 250 days add 10 × 1.7808e-07 × 250, about 0.000445.
constexpr double kCars_301 = 1.7808219178082191e-07;
constexpr double kCars_328 = 2.219178082191781e-07;
constexpr double kCars_330 = 6.73972602739726e-08;
constexpr double kCars_337 = 1.5835616438356164e-05;
constexpr double kCars_703 = 8.328767123287671e-11;
constexpr double kCars_2704 = 1.8219178082191781e-06;
// With machinery included, VehicleSum applies the diesel truck rates to tractors, combines and
// other machines as well, so changing one of them moves four groups here and the diesel trucks on
// the combined sheet.
constexpr double kDieselTrucks_301 = 1.189041095890411e-06;
constexpr double kDieselTrucks_328 = 6.027397260273973e-08;
constexpr double kDieselTrucks_330 = 3.0465753424657535e-07;
constexpr double kDieselTrucks_337 = 4.0191780821917804e-06;
constexpr double kDieselTrucks_703 = 1.7808219178082193e-11;
constexpr double kDieselTrucks_2704 = 5.47945205479452e-07;
constexpr double kPetrolTrucks_301 = 9.589041095890411e-07;
constexpr double kPetrolTrucks_328 = 3.7534246575342466e-07;
constexpr double kPetrolTrucks_330 = 2.465753424657534e-07;
constexpr double kPetrolTrucks_337 = 6.241095890410959e-05;
constexpr double kPetrolTrucks_703 = 2.4657534246575342e-11;
constexpr double kPetrolTrucks_2704 = 1.0550684931506849e-05;
// Buses have no constant for 2704, so ECO_VEHICLE_RATES, which pastes the code onto all four group
// names, cannot build that entry.
constexpr double kBuses_301 = 1.8356164383561644e-06;
constexpr double kBuses_328 = 3.945205479452055e-07;
constexpr double kBuses_330 = 2.273972602739726e-07;
constexpr double kBuses_337 = 5.832876712328767e-05;
constexpr double kBuses_703 = 2.2465753424657536e-11;
// From here on the rates are plain short decimals, not quotients by 365. They go with amounts in
// AirInputsOf instead of vehicle counts, so the two groups must not be rescaled together.
constexpr double kNaturalGas_301 = 0.000103;
constexpr double kNaturalGas_330 = 3.3e-05;
constexpr double kNaturalGas_337 = 0.0036;
constexpr double kNaturalGas_703 = 5e-10;
constexpr double kFuelOil_301 = 0.0015;
constexpr double kFuelOil_328 = 0.001;
constexpr double kFuelOil_330 = 0.0392;
constexpr double kFuelOil_337 = 0.013;
constexpr double kFuelOil_703 = 1.02e-08;
// Among these constants, fuel oil is the only source of 2904.
constexpr double kFuelOil_2904 = 4.4e-05;
constexpr double kCoal_301 = 0.00029;
constexpr double kCoal_330 = 0.00575;
constexpr double kCoal_337 = 0.01094;
constexpr double kCoal_703 = 7e-08;
// Codes 5023 and 3714 have a rate for coal only.
constexpr double kCoal_5023 = 0.000382;
constexpr double kCoal_3714 = 0.00049;
// Code 2902 stands on two rows of kRows, boxes 11 and 21, so the code alone does not identify a
// result row; the box number does.
constexpr double kCoal_2902 = 0.000339;
constexpr double kFirewood_301 = 0.001;
constexpr double kFirewood_330 = 0.003;
constexpr double kFirewood_337 = 0.01;
constexpr double kFirewood_703 = 8.7e-09;
constexpr double kFirewood_2902 = 0.003;
// Goes with the DieselFuel input and is separate from kDieselTrucks_301, which is applied to
// vehicle counts.
constexpr double kDieselFuel_301 = 0.006;
constexpr double kDieselFuel_328 = 4e-05;
constexpr double kDieselFuel_330 = 0.00368;
constexpr double kDieselFuel_337 = 0.078;
constexpr double kDieselFuel_703 = 2.31e-11;
constexpr double kElectrodesAno3Ano6_301 = 0.0015;
constexpr double kElectrodesAno3Ano6_337 = 0.0133;
// Codes 342, 343 and 143 have rates for this electrode group only.
constexpr double kElectrodesAno3Ano6_342 = 0.00075;
constexpr double kElectrodesAno3Ano6_343 = 0.0033;
constexpr double kElectrodesAno3Ano6_2908 = 0.00075;
constexpr double kElectrodesAno3Ano6_123 = 0.0107;
constexpr double kElectrodesAno3Ano6_143 = 0.00092;
constexpr double kElectrodesAno4_2907 = 0.0156;
// Equal to kElectrodesAno3Ano6_123 but a constant of its own: ECO_K takes the constant's name into
// the explained formula, so merging the two would change what is shown.
constexpr double kElectrodesAno4_123 = 0.0107;
constexpr double kCalciumCarbide_301 = 0.00879;
constexpr double kPropane_301 = 0.015;
constexpr double kNitroPaint_621 = 3.8e-07;
constexpr double kNitroPaint_1042 = 8.4e-08;
constexpr double kNitroPaint_1061 = 1.28e-07;
constexpr double kNitroPaint_1119 = 6.8e-08;
constexpr double kNitroPaint_1210 = 1.28e-07;
constexpr double kNitroPaint_1401 = 6e-08;
constexpr double kNitroPaint_2902 = 3.4e-07;
constexpr double kSolvent_621 = 5e-05;
constexpr double kSolvent_1042 = 1.5e-05;
constexpr double kSolvent_1061 = 1e-05;
constexpr double kSolvent_1119 = 8e-06;
constexpr double kSolvent_1210 = 1e-05;
constexpr double kSolvent_1401 = 7e-06;
constexpr double kEnamel_1042 = 3.14e-07;
constexpr double kEnamel_1119 = 9.1e-09;
// Enamel is the only source with a rate for 2750.
constexpr double kEnamel_2750 = 0.000375;
constexpr double kEnamel_2752 = 3.14e-07;
constexpr double kEnamel_2902 = 1.95e-06;
constexpr double kOilPaint_2752 = 3e-08;
constexpr double kOilPaint_2902 = 3.4e-06;
constexpr double kConcrete_2907 = 4e-05;
constexpr double kConcrete_2908 = 0.000102;
constexpr double kSand_2907 = 0.048;
constexpr double kSandGravel_2908 = 0.0017;
constexpr double kMetalMachines_123 = 6.4e-05;
// The only rate for 2936, which is box 25 and is written before box 26 although its row stands
// below it on screen.
constexpr double kWoodMachines_2936 = 0.0128;

// Vehicle rates by substance code; the combined sheet shares them.
struct CodeVehicleRates {
  // Must equal the code of a row in kRows character for character. The combined sheet copies the
  // name lines from the matching row, and an entry without a match would leave its row there with
  // only a box and a copy button.
  std::string_view code;
  calc::VehicleRates rates;
};
// Builds one entry from a bare code: for 301, #code gives the key "301" and the pasting gives
// kCars_301, which ECO_K then stores as both value and name. The constants must be listed in the
// field order of VehicleRates, since the initialiser is positional.
#define ECO_VEHICLE_RATES(code)                                                                                 \
  CodeVehicleRates {                                                                                            \
#code, {                                                                                                    \
      ECO_K(kCars_##code), ECO_K(kDieselTrucks_##code), ECO_K(kPetrolTrucks_##code), ECO_K(kBuses_##code), true \
    }                                                                                                           \
  }
// The order fixes the box numbers of the combined sheet: entry i becomes box i + 1, so 2704, the
// sixth, is Edit6 there. For 2704 has_buses is false, so VehicleSum skips the bus term and the
// nameless zero coefficient never enters a formula.
inline constexpr CodeVehicleRates kVehicleRates[] = {
    ECO_VEHICLE_RATES(301),
    ECO_VEHICLE_RATES(328),
    ECO_VEHICLE_RATES(330),
    ECO_VEHICLE_RATES(337),
    ECO_VEHICLE_RATES(703),
    {"2704", {ECO_K(kCars_2704), ECO_K(kDieselTrucks_2704), ECO_K(kPetrolTrucks_2704), {0.0, ""}, false}},
};
#undef ECO_VEHICLE_RATES

// For a constant initialiser whose code comes from a template parameter,
// which clang 14 does not take through a consteval call.
constexpr calc::VehicleRates VehicleRatesAt(std::string_view code) {
  // A linear search that returns a copy of the rates. For an unknown code FindEntry reaches its
  // throw, which is a compile error only when the call initialises a constant.
  return FindEntry(kVehicleRates, [code](const CodeVehicleRates& r) { return r.code == code; }).rates;
}
// Being consteval, this form accepts constant codes only and turns an unknown code into a compile
// error at the call.
consteval calc::VehicleRates VehicleRatesOf(std::string_view code) { return VehicleRatesAt(code); }

// Rows as on screen: the left column top to bottom, then the right one,
// where Edit26 stands above Edit25.
// {box, code, name lines, copy button, column, section}
// clang-format off
inline constexpr auto kRows = std::to_array<ResultRow>({
    {{1}, "301", {"Азот окислы (в пересчете на диоксид азота)", "", ""}, 1, 0, Section::Air},
    {{2}, "328", {"Сажа", "", ""}, 2, 0, Section::Air},
    {{3}, "330", {"Сера диоксид ( андигрид сернистый)", "", ""}, 3, 0, Section::Air},
    {{4}, "337", {"УГЛЕРОД ОКСИД", "", ""}, 4, 0, Section::Air},
    {{5}, "342", {"ФТОРИСТЫЕ СОЕДИНЕНИЯ", "(фтористый водород, четырехфтористый кремний)", ""}, 5, 0, Section::Air},
    {{6}, "343", {"ФТОРИСТЫЕ СОЕДИНЕНИЯ ХОРОШО РАСТВОРИМЫЕ", "", ""}, 6, 0, Section::Air},
    {{7}, "703", {"Бенз(а)пирен (3,4-Бензпирен)", "", ""}, 7, 0, Section::Air},
    {{8}, "2704", {"БЕНЗИН НЕФТЯНОЙ ", "", ""}, 8, 0, Section::Air},
    {{9}, "5023", {"ПЫЛЬ УГЛЯ (каменоугольная пыль, графитовая)", "", ""}, 9, 0, Section::Air},
    {{10}, "3714", {"ЗОЛА УГЛЕЙ", "", ""}, 10, 0, Section::Air},
    {{11}, "2902", {"ПЫЛЬ ШЛАКА", "", ""}, 11, 0, Section::Air},
    {{12}, "2904", {"МАЗУТНАЯ ЗОЛА ТЕПЛОЭЛЕКТРОСТАНЦИЙ", "", ""}, 12, 0, Section::Air},
    {{13}, "621", {"ТОЛУОЛ", "", ""}, 13, 0, Section::Air},
    {{14}, "1042", {"СПИРТ н-БУТИЛОВЫЙ (бутан-1-ол)", "", ""}, 14, 1, Section::Air},
    {{15}, "1061", {"СПИРТ ЭТИЛОВЫЙ (этанол)", "", ""}, 15, 1, Section::Air},
    {{16}, "1119", {"ЭТИЛЦЕЛЛОЗОЛЬВ (2-этоксиэтанол, этиловый ", "эфирэтиленгликоля)", ""}, 16, 1, Section::Air},
    {{17}, "1210", {"БУТИЛАЦЕТАТ", "", ""}, 17, 1, Section::Air},
    {{18}, "1401", {"АЦЕТОН (пропан-2-он)", "", ""}, 18, 1, Section::Air},
    {{19}, "2750", {"СОЛЬВЕНТ НАФТА (в пересчете на углерод)", "", ""}, 19, 1, Section::Air},
    {{20}, "2752", {"УАЙТ- СПИРИТ", "", ""}, 20, 1, Section::Air},
    {{21}, "2902", {"ВЗВЕШЕННЫЕ ВЕЩЕСТВА", "", ""}, 21, 1, Section::Air},
    {{22}, "2907", {"ПЫЛЬ НЕОРГАНИЧЕСКАЯ [SiО2 > 70%", "", ""}, 22, 1, Section::Air},
    {{23}, "2908", {"ПЫЛЬ НЕОРГАНИЧЕСКАЯ [SiО2 20-70%]", "", ""}, 23, 1, Section::Air},
    {{24}, "123", {"ЖЕЛЕЗА ОКСИДЫ (аэрозоль сварочный, пыль ", "металлическая) (в пересчете на железо)", ""}, 24, 1, Section::Air},
    {{26}, "143", {"МАРГАНЕЦ И ЕГО СОЕДИНЕНИЯ", "", ""}, 26, 1, Section::Air},
    {{25}, "2936", {"ПЫЛЬ ДРЕВЕСНАЯ", "", ""}, 25, 1, Section::Air},
});
// clang-format on
// By box number, Edit1 to Edit26: Edit25 before Edit26.
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
// Sorted by box number, so Edit25 comes before Edit26 here even though kRows lists them the other
// way round.
inline constexpr auto kBoxes = BoxesOf(kRows);
// The description holds spans over kRows, kWriteOrder and kBoxes, not copies, and the write order
// in turn points into kRows. All of them must therefore be objects of static lifetime.
inline constexpr SheetInfo kSheet{Sheet::Air, "air",       "Form4", "РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ",
                                  kRows,      kWriteOrder, kBoxes,  "Выбросы вредных веществ в атмосферный воздух"};
}  // namespace air

// The 29 inputs, converted; N is calc::Plain or calc::Tracing.
template <class N>
struct AirInputsOf {
  using Real = typename N::Real;
  using Int = typename N::Int;
  // Counts are integers, and VehicleSum converts each one exactly before multiplying it by a rate.
  calc::VehicleCountsOf<typename N::Int> vehicles;
  // Under calc::Plain a Real is an extended value, so these amounts can carry fractions, unlike
  // the vehicle counts.
  Real NaturalGas, FuelOil, Coal, Firewood, StoveFuel, DieselFuel;
  Real ElectrodesAno3Ano6, CalciumCarbide, Propane;
  Real NitroPaint, Solvent, Enamel, OilPaint;
  Real Concrete, Sand, ElectrodesAno4, SandGravel;
  // Machine numbers and their hours are Real too, so neither is limited to whole numbers.
  Real MetalMachines, MetalMachineHours, WoodMachines, WoodMachineHours;
};

// "Расчет" on the sheet, over calc::InputReader and ResultWriter; the
// explanation runs it over calc::TracedReader and ExplainWriter.
template <class Reader, class Writer>
void RunAirEmissions(Reader& in, Writer& out);

}  // namespace eco
