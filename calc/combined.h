// The combined sheet: vehicle air emissions, terrain discharges and waste
// on one window, with a coefficient set of its own.
#pragma once

#include <array>
#include <cstdint>

#include "calc/sheets.h"
#include "calc/terrain.h"
#include "calc/waste.h"

namespace eco {

namespace combined {
// The three rubbish rates differ from the waste sheet's.
constexpr double kHeadcount_OfficeRubbish = 0.00010958904109589041;          // 0.04 / 365
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.00032876712328767124;   // 0.12 / 365
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 8.219178082191781e-05;  // 0.03 / 365
}  // namespace combined

// Every input read as an integer, the mileages included.
struct CombinedInputs {
  std::int32_t WorkedDays, Cars, DieselTrucks, PetrolTrucks, Buses, Headcount, FluorescentLamps;
  std::int32_t PetrolTruckMileage, DieselTruckMileage, CarMileage, BusMileage;
  std::int32_t FoodStoreArea, GoodsStoreArea;
};

// The 23 written boxes: Edit1 to Edit6, Edit7 to Edit12, Edit16 to Edit26.
struct CombinedResults {
  std::array<double, 6> air;  // 301, 328, 330, 337, 703, 2704
  TerrainDischarges terrain;
  WasteMasses waste;          // office rubbish without the warehouse term
};

CombinedResults ComputeCombined(const CombinedInputs& inputs) noexcept;

// "Расчет" on the combined sheet; Edit13 to Edit15 are never written.
void RunCombinedSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
