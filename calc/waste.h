// Production and consumption waste: lamps, vehicle waste and rubbish.
#pragma once

#include <array>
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

constexpr double kFluorescentLamps_MercuryLamps = 1.06e-07;
constexpr double kHeadcount_OfficeRubbish = 0.00015267175572519084;        // 0.02 / 131
constexpr double kWarehouseArea_OfficeRubbish = 0.000133587786259542;      // 0.0175 / 131
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.0004580152671755725;  // 0.06 / 131
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 0.00011450381679389313;  // 0.015 / 131

// Rows top to bottom. {box, code, name lines, copy button, column, section}
inline constexpr auto kRows = std::to_array<ResultRow>({
    {16, "3533010013011", {"Ртутные лампы, люминесцентные", "", ""}, 13, 0, Section::Waste},
    {17, "9211010113012", {"Аккумуляторы свинцовые отработанные", "", ""}, 14, 0, Section::Waste},
    {18, "5210010102012", {"Кислота аккумуляторная серная отработанная", "", ""}, 15, 0, Section::Waste},
    {19, "5460000000000", {"Нефтешламы механическойотчистки сточных вод", "", ""}, 16, 0, Section::Waste},
    {20, "5490270101033", {"Обтирочный материал, загрязненный маслами", "", ""}, 17, 0, Section::Waste},
    {21, "5750020213004", {"Покрышки отработанные", "", ""}, 18, 0, Section::Waste},
    {22, "9120040001004", {"Мусор от бытовых помещений организаций", "", ""}, 19, 0, Section::Waste},
    {23, "5750010201005", {"Обрезки резины", "", ""}, 20, 0, Section::Waste},
    {24, "3510000000000", {"Металлолом", "", ""}, 21, 0, Section::Waste},
    {25, "9120110001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли продовольственными товарами"}, 22, 0, Section::Waste},
    {26, "9120120001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли промышленными товарами"}, 23, 0, Section::Waste},
});
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Waste, "waste", "Form7", "Отходы производства и потребления",
                                  kRows, kWriteOrder, kBoxes};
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

// "Расчет" on the waste sheet, row by row.
void RunWasteSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
