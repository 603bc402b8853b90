#include "calc/combined.h"

#include "calc/air_emissions.h"

namespace eco {
namespace {

using calc::Real;

// In the order of the vehicle rows.
constexpr const calc::VehicleRates* kAirRates[] = {
    &air::kVehicle301, &air::kVehicle328, &air::kVehicle330,
    &air::kVehicle337, &air::kVehicle703, &air::kVehicle2704,
};
static_assert(std::size(kAirRates) == combined::kAirRows.size());
static_assert(std::size(terrain::kRates) == terrain::kRows.size());

constexpr const calc::MileageRates* kMileageRates[] = {
    &waste::kLeadBatteries, &waste::kBatteryAcid, &waste::kOilSludge, &waste::kOilyRags,
    &waste::kTyres, &waste::kRubberScraps, &waste::kScrapMetal,
};

calc::VehicleCounts Vehicles(const CombinedInputs& x) {
  return {x.WorkedDays, x.Cars, x.DieselTrucks, x.PetrolTrucks, x.Buses, 0, 0, 0};
}

// Vehicle row i: the four road-vehicle groups only.
Real AirFormula(std::size_t i, const CombinedInputs& x) { return calc::VehicleSum(*kAirRates[i], Vehicles(x), false); }

// Terrain row i, as on the terrain sheet.
Real TerrainFormula(std::size_t i, const CombinedInputs& x) {
  return calc::ProductMass(x.WorkedDays, x.Headcount, terrain::kRates[i]);
}

// Waste row 1 to 11, numbered as on the waste sheet.
Real WasteFormula(int row, const CombinedInputs& x) {
  auto mileage = [&](const calc::MileageRates& k) {
    return calc::MileageMass(x.PetrolTruckMileage, x.DieselTruckMileage, x.CarMileage, x.BusMileage, k);
  };
  switch (row) {
    case 1: return calc::ProductMass(x.WorkedDays, x.FluorescentLamps, ECO_K(waste::kFluorescentLamps_MercuryLamps));
    case 2: case 3: case 4: case 5: case 6: return mileage(*kMileageRates[row - 2]);
    case 7: return calc::ProductMass(x.WorkedDays, x.Headcount, ECO_K(combined::kHeadcount_OfficeRubbish));
    case 8: return mileage(waste::kRubberScraps);
    case 9: return mileage(waste::kScrapMetal);
    case 10: return calc::ProductMass(x.WorkedDays, x.FoodStoreArea, ECO_K(combined::kFoodStoreArea_FoodTradeRubbish));
    case 11: return calc::ProductMass(x.WorkedDays, x.GoodsStoreArea, ECO_K(combined::kGoodsStoreArea_GoodsTradeRubbish));
  }
  return 0;
}

}  // namespace

CombinedResults ComputeCombined(const CombinedInputs& x) noexcept {
  auto t = [&](std::size_t i) { return calc::ToResult(TerrainFormula(i, x)); };
  auto w = [&](int row) { return calc::ToResult(WasteFormula(row, x)); };
  CombinedResults r{};
  for (std::size_t i = 0; i < r.air.size(); ++i) r.air[i] = calc::ToResult(AirFormula(i, x));
  r.terrain = {t(0), t(1), t(2), t(3), t(4), t(5)};
  r.waste = {w(1), w(2), w(3), w(4), w(5), w(6), w(7), w(8), w(9), w(10), w(11)};
  return r;
}

void RunCombinedSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  calc::ResultWriter out(combined::kSheet, separator, sink);
  CombinedInputs x{};
  auto write_waste = [&](int first, int last) {
    for (int row = first; row <= last; ++row) out.Write(calc::ToResult(WasteFormula(row, x)));
  };
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.Cars = in.ReadInteger(Field::Cars);
  x.DieselTrucks = in.ReadInteger(Field::DieselTrucks);
  x.PetrolTrucks = in.ReadInteger(Field::PetrolTrucks);
  x.Buses = in.ReadInteger(Field::Buses);  // read for the first five vehicle rows before the sixth exists
  for (std::size_t i = 0; i < std::size(kAirRates); ++i) out.Write(calc::ToResult(AirFormula(i, x)));
  x.Headcount = in.ReadInteger(Field::Headcount);
  for (std::size_t i = 0; i < std::size(terrain::kRates); ++i) out.Write(calc::ToResult(TerrainFormula(i, x)));
  x.FluorescentLamps = in.ReadInteger(Field::FluorescentLamps);
  write_waste(1, 1);
  x.PetrolTruckMileage = in.ReadInteger(Field::PetrolTruckMileage);
  x.DieselTruckMileage = in.ReadInteger(Field::DieselTruckMileage);
  x.CarMileage = in.ReadInteger(Field::CarMileage);
  x.BusMileage = in.ReadInteger(Field::BusMileage);
  write_waste(2, 9);
  x.FoodStoreArea = in.ReadInteger(Field::FoodStoreArea);
  write_waste(10, 10);
  x.GoodsStoreArea = in.ReadInteger(Field::GoodsStoreArea);
  write_waste(11, 11);
}

}  // namespace eco
