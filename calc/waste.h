// Production and consumption waste: lamps, vehicle waste and rubbish.
#pragma once

#include <cstdint>

#include "calc/arithmetic.h"
#include "calc/sheets.h"

namespace eco {

namespace waste {
constexpr calc::MileageRates kLeadBatteries{0.00094, 0.00418, 0.00131};
constexpr calc::MileageRates kBatteryAcid{0.0006, 0.0027, 0.00094};
constexpr calc::MileageRates kOilSludge{0.00805, 0.00992, 0.00791};
constexpr calc::MileageRates kOilyRags{0.00105, 0.00218, 0.003};
constexpr calc::MileageRates kTyres{0.0037, 0.0191, 0.0173};
constexpr calc::MileageRates kRubberScraps{0.0001, 0.0002, 0.0012};
constexpr calc::MileageRates kScrapMetal{0.008, 0.0202, 0.0262};

constexpr double kCarMileage_LeadBatteries = kLeadBatteries.car;
constexpr double kTruckMileage_LeadBatteries = kLeadBatteries.truck;
constexpr double kBusMileage_LeadBatteries = kLeadBatteries.bus;

constexpr double kFluorescentLamps_MercuryLamps = 1.06e-07;
constexpr double kHeadcount_OfficeRubbish = 0.00015267175572519084;        // 0.02 / 131
constexpr double kWarehouseArea_OfficeRubbish = 0.000133587786259542;      // 0.0175 / 131
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.0004580152671755725;  // 0.06 / 131
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 0.00011450381679389313;  // 0.015 / 131
}  // namespace waste

struct WasteInputs {
  std::int32_t WorkedDays, Headcount, FluorescentLamps, WarehouseArea, FoodStoreArea, GoodsStoreArea;
  std::int32_t BusMileage;
  // Read as integers everywhere but in the lead batteries row.
  std::int32_t CarMileage, PetrolTruckMileage, DieselTruckMileage;
  long double CarMileageReal, PetrolTruckMileageReal, DieselTruckMileageReal;
};

// Masses in tonnes, in row order; an infinite mass marks an overflow.
struct WasteMasses {
  double MercuryLamps, LeadBatteries, BatteryAcid, OilSludge, OilyRags, Tyres;
  double OfficeRubbish, RubberScraps, ScrapMetal, FoodTradeRubbish, GoodsTradeRubbish;
};

WasteMasses ComputeWaste(const WasteInputs& inputs) noexcept;

// "Расчет" on the waste sheet: Edit16 to Edit26, row by row.
void RunWasteSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
