// Discharges onto terrain: six substances per person-day.
#pragma once

#include <cstdint>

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
constexpr double kRates[] = {
    kHeadcount_Ammonium, kHeadcount_Surfactants, kHeadcount_Phosphates,
    kHeadcount_Chlorides, kHeadcount_Bod, kHeadcount_SuspendedSolids,
};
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

// "Расчет" on the terrain sheet: Edit7 to Edit12.
void RunTerrainSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
