// Discharges with storm runoff from the paved area in one quarter.
#pragma once

#include <cstdint>

#include "calc/sheets.h"

namespace eco {

namespace storm {
constexpr double kPavedArea_OilProducts = 5.5e-08;
constexpr double kPavedArea_Bod = 7.1e-07;
constexpr double kPavedArea_SuspendedSolids = 2e-06;
// Runoff factor, the extended value nearest to 3.3 (not the double).
constexpr long double kRunoffFactor = 3.3L;
constexpr long double kSquareMetresPerHectare = 10000;
}  // namespace storm

// Masses in tonnes, in row order; an infinite mass marks an overflow.
struct StormRunoffDischarges {
  double OilProducts;
  double Bod;
  double SuspendedSolids;
};

StormRunoffDischarges ComputeStormRunoff(long double PavedArea, std::int32_t QuarterPrecipitation) noexcept;

// "Расчет" on the storm runoff sheet: Edit13 to Edit15.
void RunStormRunoffSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
