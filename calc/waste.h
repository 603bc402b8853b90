// Production and consumption waste: lamps, vehicle waste and rubbish.
#pragma once

#include <array>
#include <cstdint>

#include "calc/arithmetic.h"
#include "calc/sheets.h"

namespace eco {

namespace waste {
constexpr double kCarMileage_LeadBatteries = 0.00094;
constexpr double kTruckMileage_LeadBatteries = 0.00418;
constexpr double kBusMileage_LeadBatteries = 0.00131;
constexpr double kCarMileage_BatteryAcid = 0.0006;
constexpr double kTruckMileage_BatteryAcid = 0.0027;
constexpr double kBusMileage_BatteryAcid = 0.00094;
constexpr double kCarMileage_OilSludge = 0.00805;
constexpr double kTruckMileage_OilSludge = 0.00992;
constexpr double kBusMileage_OilSludge = 0.00791;
constexpr double kCarMileage_OilyRags = 0.00105;
constexpr double kTruckMileage_OilyRags = 0.00218;
constexpr double kBusMileage_OilyRags = 0.003;
constexpr double kCarMileage_Tyres = 0.0037;
constexpr double kTruckMileage_Tyres = 0.0191;
constexpr double kBusMileage_Tyres = 0.0173;
constexpr double kCarMileage_RubberScraps = 0.0001;
constexpr double kTruckMileage_RubberScraps = 0.0002;
constexpr double kBusMileage_RubberScraps = 0.0012;
constexpr double kCarMileage_ScrapMetal = 0.008;
constexpr double kTruckMileage_ScrapMetal = 0.0202;
constexpr double kBusMileage_ScrapMetal = 0.0262;

// A row's three rates, by the row's result field.
#define ECO_MILEAGE_RATES(result) \
  calc::MileageRates { ECO_K(kCarMileage_##result), ECO_K(kTruckMileage_##result), ECO_K(kBusMileage_##result) }
constexpr auto kLeadBatteries = ECO_MILEAGE_RATES(LeadBatteries);
constexpr auto kBatteryAcid = ECO_MILEAGE_RATES(BatteryAcid);
constexpr auto kOilSludge = ECO_MILEAGE_RATES(OilSludge);
constexpr auto kOilyRags = ECO_MILEAGE_RATES(OilyRags);
constexpr auto kTyres = ECO_MILEAGE_RATES(Tyres);
constexpr auto kRubberScraps = ECO_MILEAGE_RATES(RubberScraps);
constexpr auto kScrapMetal = ECO_MILEAGE_RATES(ScrapMetal);
#undef ECO_MILEAGE_RATES

constexpr double kFluorescentLamps_MercuryLamps = 1.06e-07;
constexpr double kHeadcount_OfficeRubbish = 0.00015267175572519084;  // 0.02 / 131
constexpr double kWarehouseArea_OfficeRubbish = 0.000133587786259542;  // 0.0175 / 131
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.0004580152671755725;  // 0.06 / 131
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 0.00011450381679389313;  // 0.015 / 131

// Rows top to bottom. {box, code, name lines, copy button, column, section}
// clang-format off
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
// clang-format on
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Waste, "waste",     "Form7", "Отходы производства и потребления",
                                  kRows,        kWriteOrder, kBoxes,  "Отходы производства и потребления"};
}  // namespace waste

template <class N>
struct WasteInputsOf {
  using Int = typename N::Int;
  Int WorkedDays, Headcount, FluorescentLamps, WarehouseArea, FoodStoreArea, GoodsStoreArea;
  Int BusMileage;
  // Read as integers everywhere but in the lead batteries row.
  Int CarMileage, PetrolTruckMileage, DieselTruckMileage;
  typename N::Real CarMileageReal, PetrolTruckMileageReal, DieselTruckMileageReal;
};
using WasteInputs = WasteInputsOf<calc::Plain>;

// Masses in tonnes, in row order; an infinite mass marks an overflow.
struct WasteMasses {
  double MercuryLamps, LeadBatteries, BatteryAcid, OilSludge, OilyRags, Tyres;
  double OfficeRubbish, RubberScraps, ScrapMetal, FoodTradeRubbish, GoodsTradeRubbish;
};

WasteMasses ComputeWaste(const WasteInputs& inputs) noexcept;

// "Расчет" on the sheet (see RunAirEmissions).
template <class Reader, class Writer>
void RunWaste(Reader& in, Writer& out);

}  // namespace eco
