// The combined sheet: vehicle air emissions, terrain discharges and waste
// on one window, with a coefficient set of its own.
#pragma once

#include <array>
#include <cstdint>

#include "calc/air_emissions.h"
#include "calc/arithmetic.h"
#include "calc/sheets.h"
#include "calc/storm_runoff.h"
#include "calc/terrain.h"
#include "calc/waste.h"

namespace eco {

namespace combined {
// The three rubbish rates differ from the waste sheet's.
constexpr double kHeadcount_OfficeRubbish = 0.00010958904109589041;  // 0.04 / 365
constexpr double kFoodStoreArea_FoodTradeRubbish = 0.00032876712328767124;  // 0.12 / 365
constexpr double kGoodsStoreArea_GoodsTradeRubbish = 8.219178082191781e-05;  // 0.03 / 365

// The vehicle section: the air sheet's rows of the substances it has
// vehicle rates for, in that order, boxed anew as Edit1 to Edit6 with copy
// buttons of the same numbers.
inline constexpr auto kAirRows = [] {
  std::array<ResultRow, std::size(air::kVehicleRates)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (const ResultRow& row : air::kRows) {
      if (row.code == air::kVehicleRates[i].code) rows[i] = row;
    }
    rows[i].box = {static_cast<int>(i) + 1};
    rows[i].copy_button = static_cast<int>(i) + 1;
  }
  return rows;
}();

// The four sections top to bottom, left before right: the vehicle rows,
// the terrain sheet's rows, the storm runoff sheet's names without codes
// or copy buttons, the waste sheet's rows.
inline constexpr auto kRows = [] {
  std::array<ResultRow, kAirRows.size() + terrain::kRows.size() + storm::kRows.size() + waste::kRows.size()> rows{};
  auto out = rows.begin();
  for (const ResultRow& row : kAirRows) *out++ = row;
  for (const ResultRow& row : terrain::kRows) *out++ = row;
  for (ResultRow row : storm::kRows) {
    row.code = "";
    row.copy_button = 0;
    *out++ = row;
  }
  for (const ResultRow& row : waste::kRows) *out++ = row;
  return rows;
}();
// The storm runoff boxes are never written.
inline constexpr auto kWriteOrder = WriteOrderOf<kRows.size() - storm::kRows.size()>(
    kRows, [](const ResultRow& row) { return row.section != Section::Storm; });
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Combined, "combined",  "Form2", "Расчеты",
                                  kRows,           kWriteOrder, kBoxes,  "Расчеты"};
}  // namespace combined

// Every input read as an integer, the mileages included.
template <class N>
struct CombinedInputsOf {
  using Int = typename N::Int;
  using Real = typename N::Real;
  Int WorkedDays, Cars, DieselTrucks, PetrolTrucks, Buses, Headcount, FluorescentLamps;
  Int PetrolTruckMileage, DieselTruckMileage, CarMileage, BusMileage;
  Int FoodStoreArea, GoodsStoreArea;
};

// "Расчет" on the combined sheet (see RunAirEmissions); Edit13 to Edit15 are
// never written.
template <class Reader, class Writer>
void RunCombined(Reader& in, Writer& out);

}  // namespace eco
