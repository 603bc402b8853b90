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

constexpr double kFluorescentLamps_MercuryLamps = 1.06e-07;
constexpr double kHeadcount_OfficeRubbish = 0.00015267175572519084;  // 0.02 / 131
constexpr double kWarehouseArea_OfficeRubbish = 0.000133587786259542;  // 0.0175 / 131
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.0004580152671755725;  // 0.06 / 131
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 0.00011450381679389313;  // 0.015 / 131

// Rows top to bottom. {box, code, name lines, copy button, column, section}
// clang-format off
inline constexpr auto kRows = std::to_array<ResultRow>({
    {{16}, "3533010013011", {"Ртутные лампы, люминесцентные", "", ""}, 13, 0, Section::Waste},
    {{17}, "9211010113012", {"Аккумуляторы свинцовые отработанные", "", ""}, 14, 0, Section::Waste},
    {{18}, "5210010102012", {"Кислота аккумуляторная серная отработанная", "", ""}, 15, 0, Section::Waste},
    {{19}, "5460000000000", {"Нефтешламы механическойотчистки сточных вод", "", ""}, 16, 0, Section::Waste},
    {{20}, "5490270101033", {"Обтирочный материал, загрязненный маслами", "", ""}, 17, 0, Section::Waste},
    {{21}, "5750020213004", {"Покрышки отработанные", "", ""}, 18, 0, Section::Waste},
    {{22}, "9120040001004", {"Мусор от бытовых помещений организаций", "", ""}, 19, 0, Section::Waste},
    {{23}, "5750010201005", {"Обрезки резины", "", ""}, 20, 0, Section::Waste},
    {{24}, "3510000000000", {"Металлолом", "", ""}, 21, 0, Section::Waste},
    {{25}, "9120110001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли продовольственными товарами"}, 22, 0, Section::Waste},
    {{26}, "9120120001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли промышленными товарами"}, 23, 0, Section::Waste},
});
// clang-format on
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Waste, "waste",     "Form7", "Отходы производства и потребления",
                                  kRows,        kWriteOrder, kBoxes,  "Отходы производства и потребления"};

// The vehicle-waste rows' three rates, by the row's result box.
struct RowMileageRates {
  ResultBox box;
  calc::MileageRates rates;
};
#define ECO_MILEAGE_ROW(box, result)                                                                   \
  RowMileageRates {                                                                                    \
    {box}, { ECO_K(kCarMileage_##result), ECO_K(kTruckMileage_##result), ECO_K(kBusMileage_##result) } \
  }
inline constexpr RowMileageRates kMileageRates[] = {
    ECO_MILEAGE_ROW(17, LeadBatteries), ECO_MILEAGE_ROW(18, BatteryAcid), ECO_MILEAGE_ROW(19, OilSludge),
    ECO_MILEAGE_ROW(20, OilyRags),      ECO_MILEAGE_ROW(21, Tyres),       ECO_MILEAGE_ROW(23, RubberScraps),
    ECO_MILEAGE_ROW(24, ScrapMetal),
};
#undef ECO_MILEAGE_ROW

constexpr calc::MileageRates MileageRatesOf(ResultBox box) {
  return FindEntry(kMileageRates, [box](const RowMileageRates& r) { return r.box == box; }).rates;
}

// Formulas the combined sheet shares, over any inputs X that hold the
// fields named (the waste sheet's and the combined sheet's).

// (WorkedDays × FluorescentLamps) × kFluorescentLamps_MercuryLamps
template <class X>
typename X::Real MercuryLamps(const X& x) {
  return calc::ProductMass(x.WorkedDays, x.FluorescentLamps, ECO_K(kFluorescentLamps_MercuryLamps));
}
// The vehicle-waste row in EditBox, every mileage read as an integer.
template <int Box, class X>
typename X::Real VehicleWaste(const X& x) {
  static constexpr calc::MileageRates kRates = MileageRatesOf({Box});
  return calc::MileageMass(x.PetrolTruckMileage, x.DieselTruckMileage, x.CarMileage, x.BusMileage, kRates);
}
// The four mileages as integers, in the order the vehicle-waste rows read them.
template <class Reader, class X>
void ReadIntegerMileages(Reader& in, X& x) {
  x.PetrolTruckMileage = in.ReadInteger(Field::PetrolTruckMileage);
  x.DieselTruckMileage = in.ReadInteger(Field::DieselTruckMileage);
  x.CarMileage = in.ReadInteger(Field::CarMileage);
  x.BusMileage = in.ReadInteger(Field::BusMileage);
}
// Rubbish by person-days, food and non-food store area-days; the combined
// sheet passes rates of its own.
template <class X>
typename X::Real HeadcountRubbish(const X& x, calc::Coef k) {
  return calc::ProductMass(x.WorkedDays, x.Headcount, k);
}
template <class X>
typename X::Real FoodTradeRubbish(const X& x, calc::Coef k) {
  return calc::ProductMass(x.WorkedDays, x.FoodStoreArea, k);
}
template <class X>
typename X::Real GoodsTradeRubbish(const X& x, calc::Coef k) {
  return calc::ProductMass(x.WorkedDays, x.GoodsStoreArea, k);
}
}  // namespace waste

template <class N>
struct WasteInputsOf {
  using Int = typename N::Int;
  using Real = typename N::Real;
  Int WorkedDays, Headcount, FluorescentLamps, WarehouseArea, FoodStoreArea, GoodsStoreArea;
  Int BusMileage;
  // Read as integers everywhere but in the lead batteries row.
  Int CarMileage, PetrolTruckMileage, DieselTruckMileage;
  typename N::Real CarMileageReal, PetrolTruckMileageReal, DieselTruckMileageReal;
};

// "Расчет" on the sheet (see RunAirEmissions).
template <class Reader, class Writer>
void RunWaste(Reader& in, Writer& out);

}  // namespace eco
