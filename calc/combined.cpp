#include "calc/combined.h"

#include "calc/air_emissions.h"

namespace eco {
namespace {

using calc::Real;

constexpr const calc::VehicleRates* kAirRates[] = {
    &air::kVehicle301, &air::kVehicle328, &air::kVehicle330,
    &air::kVehicle337, &air::kVehicle703, &air::kVehicle2704,
};

constexpr const calc::MileageRates* kMileageRates[] = {
    &waste::kLeadBatteries, &waste::kBatteryAcid, &waste::kOilSludge, &waste::kOilyRags,
    &waste::kTyres, &waste::kRubberScraps, &waste::kScrapMetal,
};

calc::VehicleCounts Vehicles(const CombinedInputs& x) {
  return {x.WorkedDays, x.Cars, x.DieselTrucks, x.PetrolTrucks, x.Buses, 0, 0, 0};
}

// Boxes 1..6 (air), 7..12 (terrain), 16..26 (waste).
Real Formula(int box, const CombinedInputs& x) {
  if (box <= 6) return calc::VehicleSum(*kAirRates[box - 1], Vehicles(x), false);
  if (box <= 12) return calc::ProductMass(x.WorkedDays, x.Headcount, terrain::kRates[box - 7]);
  auto mileage = [&](const calc::MileageRates& k) {
    return calc::MileageMass(x.PetrolTruckMileage, x.DieselTruckMileage, x.CarMileage, x.BusMileage, k);
  };
  switch (box) {
    case 16: return calc::ProductMass(x.WorkedDays, x.FluorescentLamps, waste::kFluorescentLamps_MercuryLamps);
    case 17: case 18: case 19: case 20: case 21: return mileage(*kMileageRates[box - 17]);
    case 22: return calc::ProductMass(x.WorkedDays, x.Headcount, combined::kHeadcount_OfficeRubbish);
    case 23: return mileage(waste::kRubberScraps);
    case 24: return mileage(waste::kScrapMetal);
    case 25: return calc::ProductMass(x.WorkedDays, x.FoodStoreArea, combined::kFoodStoreArea_FoodTradeRubbish);
    case 26: return calc::ProductMass(x.WorkedDays, x.GoodsStoreArea, combined::kGoodsStoreArea_GoodsTradeRubbish);
  }
  return 0;
}

}  // namespace

CombinedResults ComputeCombined(const CombinedInputs& x) noexcept {
  auto m = [&](int box) { return calc::ToResult(Formula(box, x)); };
  CombinedResults r{};
  for (int i = 0; i < 6; ++i) r.air[static_cast<std::size_t>(i)] = m(1 + i);
  r.terrain = {m(7), m(8), m(9), m(10), m(11), m(12)};
  r.waste = {m(16), m(17), m(18), m(19), m(20), m(21), m(22), m(23), m(24), m(25), m(26)};
  return r;
}

void RunCombinedSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  calc::ResultWriter out(Sheet::Combined, separator, sink);
  CombinedInputs x{};
  auto write = [&](int first, int last) {
    for (int box = first; box <= last; ++box) out.Write(box, calc::ToResult(Formula(box, x)));
  };
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.Cars = in.ReadInteger(Field::Cars);
  x.DieselTrucks = in.ReadInteger(Field::DieselTrucks);
  x.PetrolTrucks = in.ReadInteger(Field::PetrolTrucks);
  x.Buses = in.ReadInteger(Field::Buses);  // read for Edit1 to Edit5 before Edit6 exists
  write(1, 6);
  x.Headcount = in.ReadInteger(Field::Headcount);
  write(7, 12);
  x.FluorescentLamps = in.ReadInteger(Field::FluorescentLamps);
  write(16, 16);
  x.PetrolTruckMileage = in.ReadInteger(Field::PetrolTruckMileage);
  x.DieselTruckMileage = in.ReadInteger(Field::DieselTruckMileage);
  x.CarMileage = in.ReadInteger(Field::CarMileage);
  x.BusMileage = in.ReadInteger(Field::BusMileage);
  write(17, 24);
  x.FoodStoreArea = in.ReadInteger(Field::FoodStoreArea);
  write(25, 25);
  x.GoodsStoreArea = in.ReadInteger(Field::GoodsStoreArea);
  write(26, 26);
}

}  // namespace eco
