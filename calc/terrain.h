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

// In row order, for the sheets that list all six.
constexpr calc::Coef kRates[] = {
    ECO_K(kHeadcount_Ammonium),  ECO_K(kHeadcount_Surfactants), ECO_K(kHeadcount_Phosphates),
    ECO_K(kHeadcount_Chlorides), ECO_K(kHeadcount_Bod),         ECO_K(kHeadcount_SuspendedSolids),
};

// Rows top to bottom. {box, code, name lines, copy button, column, section}
// clang-format off
inline constexpr auto kRows = std::to_array<ResultRow>({
    {7, "1", {"Аммоний-ион (NH+)", "", ""}, 7, 0, Section::Terrain},
    {8, "3", {"Алкил сульфонаты - СПАВ", "", ""}, 8, 0, Section::Terrain},
    {9, "80", {"Фосфаты ", "", ""}, 9, 0, Section::Terrain},
    {10, "87", {"Хлориды анион", "", ""}, 10, 0, Section::Terrain},
    {11, "110", {"БПКполн", "", ""}, 11, 0, Section::Terrain},
    {12, "13", {"Взвешенные вещества", "", ""}, 12, 0, Section::Terrain},
});
// clang-format on
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Terrain, "terrain",   "Form5", "Сбросы вредных веществ на рельеф местности ",
                                  kRows,          kWriteOrder, kBoxes,  "Сбросы вредных веществ на рельеф местности "};
}  // namespace terrain

// Masses in tonnes, in row order.
struct TerrainDischarges {
  double Ammonium;
  double Surfactants;
  double Phosphates;
  double Chlorides;
  double Bod;
  double SuspendedSolids;
};

TerrainDischarges ComputeTerrainDischarges(std::int32_t WorkedDays, std::int32_t Headcount) noexcept;

// "Расчет" on the sheet (see RunAirEmissions).
template <class Reader, class Writer>
void RunTerrain(Reader& in, Writer& out);

}  // namespace eco
