// Discharges onto terrain: six substances per person-day.
#pragma once

#include <array>
#include <cstdint>

#include "calc/arithmetic.h"
#include "calc/sheets.h"

namespace eco {

namespace terrain {
constexpr double kHeadcount_Ammonium = 2.64e-06;
constexpr double kHeadcount_Surfactants = 8.2e-07;
constexpr double kHeadcount_Phosphates = 1.05e-06;
constexpr double kHeadcount_Chlorides = 2.97e-06;
constexpr double kHeadcount_Bod = 2.475e-05;
constexpr double kHeadcount_SuspendedSolids = 2.145e-05;

// Rows top to bottom. {box, code, name lines, copy button, column, section}
// clang-format off
inline constexpr auto kRows = std::to_array<ResultRow>({
    {{7}, "1", {"Аммоний-ион (NH+)", "", ""}, 7, 0, Section::Terrain},
    {{8}, "3", {"Алкил сульфонаты - СПАВ", "", ""}, 8, 0, Section::Terrain},
    {{9}, "80", {"Фосфаты ", "", ""}, 9, 0, Section::Terrain},
    {{10}, "87", {"Хлориды анион", "", ""}, 10, 0, Section::Terrain},
    {{11}, "110", {"БПКполн", "", ""}, 11, 0, Section::Terrain},
    {{12}, "13", {"Взвешенные вещества", "", ""}, 12, 0, Section::Terrain},
});
// clang-format on
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Terrain, "terrain",   "Form5", "Сбросы вредных веществ на рельеф местности ",
                                  kRows,          kWriteOrder, kBoxes,  "Сбросы вредных веществ на рельеф местности "};

// Each row's rate, by the row's result box.
// clang-format off
inline constexpr calc::BoxRate kRates[] = {
    {{7}, ECO_K(kHeadcount_Ammonium)},
    {{8}, ECO_K(kHeadcount_Surfactants)},
    {{9}, ECO_K(kHeadcount_Phosphates)},
    {{10}, ECO_K(kHeadcount_Chlorides)},
    {{11}, ECO_K(kHeadcount_Bod)},
    {{12}, ECO_K(kHeadcount_SuspendedSolids)},
};
// clang-format on

constexpr calc::Coef RateOf(ResultBox box) {
  return FindEntry(kRates, [box](const calc::BoxRate& r) { return r.box == box; }).rate;
}

// The formula of the row in EditBox: (WorkedDays × Headcount) × its rate,
// over any inputs that hold both (the combined sheet's too).
template <int Box, class X>
typename X::Real Formula(const X& x) {
  static constexpr calc::Coef kRate = RateOf({Box});
  return calc::ProductMass(x.WorkedDays, x.Headcount, kRate);
}
}  // namespace terrain

// "Расчет" on the sheet (see RunAirEmissions).
template <class Reader, class Writer>
void RunTerrain(Reader& in, Writer& out);

}  // namespace eco
