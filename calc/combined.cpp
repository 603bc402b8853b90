#include "calc/combined.h"

#include "calc/air_emissions.h"
#include "calc/traced.h"

namespace eco {
namespace {

using calc::Real;

// In the order of the vehicle rows.
constexpr const calc::VehicleRates* kAirRates[] = {
    &air::kVehicle301, &air::kVehicle328, &air::kVehicle330, &air::kVehicle337, &air::kVehicle703, &air::kVehicle2704,
};
static_assert(std::size(kAirRates) == combined::kAirRows.size());
static_assert(std::size(terrain::kRates) == terrain::kRows.size());

constexpr const calc::MileageRates* kMileageRates[] = {
    &waste::kLeadBatteries, &waste::kBatteryAcid,  &waste::kOilSludge,  &waste::kOilyRags,
    &waste::kTyres,         &waste::kRubberScraps, &waste::kScrapMetal,
};

template <class N>
calc::VehicleCountsOf<typename N::Int> Vehicles(const CombinedInputsOf<N>& x) {
  return {x.WorkedDays, x.Cars, x.DieselTrucks, x.PetrolTrucks, x.Buses, {}, {}, {}};
}

// Vehicle row i: the four road-vehicle groups only.
template <class N>
typename N::Real AirFormula(std::size_t i, const CombinedInputsOf<N>& x) {
  return calc::VehicleSum(*kAirRates[i], Vehicles(x), false);
}

// Terrain row i, as on the terrain sheet.
template <class N>
typename N::Real TerrainFormula(std::size_t i, const CombinedInputsOf<N>& x) {
  return calc::ProductMass(x.WorkedDays, x.Headcount, terrain::kRates[i]);
}

// Waste row 1 to 11, numbered as on the waste sheet; three rubbish rates of
// this sheet's own.
template <class N>
typename N::Real WasteFormula(int row, const CombinedInputsOf<N>& x) {
  using combined::kFoodStoreArea_FoodTradeRubbish;
  using combined::kGoodsStoreArea_GoodsTradeRubbish;
  using combined::kHeadcount_OfficeRubbish;
  using waste::kFluorescentLamps_MercuryLamps;
  auto mileage = [&](const calc::MileageRates& k) {
    return calc::MileageMass(x.PetrolTruckMileage, x.DieselTruckMileage, x.CarMileage, x.BusMileage, k);
  };
  switch (row) {
    case 1: return calc::ProductMass(x.WorkedDays, x.FluorescentLamps, ECO_K(kFluorescentLamps_MercuryLamps));
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return mileage(*kMileageRates[row - 2]);
    case 7: return calc::ProductMass(x.WorkedDays, x.Headcount, ECO_K(kHeadcount_OfficeRubbish));
    case 8: return mileage(waste::kRubberScraps);
    case 9: return mileage(waste::kScrapMetal);
    case 10: return calc::ProductMass(x.WorkedDays, x.FoodStoreArea, ECO_K(kFoodStoreArea_FoodTradeRubbish));
    case 11: return calc::ProductMass(x.WorkedDays, x.GoodsStoreArea, ECO_K(kGoodsStoreArea_GoodsTradeRubbish));
  }
  return {};
}

}  // namespace

CombinedResults ComputeCombined(const CombinedInputs& x) noexcept {
  auto t = [&](std::size_t i) { return calc::ToResult(TerrainFormula<calc::Plain>(i, x)); };
  auto w = [&](int row) { return calc::ToResult(WasteFormula<calc::Plain>(row, x)); };
  CombinedResults r{};
  for (std::size_t i = 0; i < r.air.size(); ++i) r.air[i] = calc::ToResult(AirFormula<calc::Plain>(i, x));
  r.terrain = {t(0), t(1), t(2), t(3), t(4), t(5)};
  r.waste = {w(1), w(2), w(3), w(4), w(5), w(6), w(7), w(8), w(9), w(10), w(11)};
  return r;
}

template <class Reader, class Writer>
void RunCombined(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  CombinedInputsOf<N> x{};
  auto write_waste = [&](int first, int last) {
    for (int row = first; row <= last; ++row) out.Write(WasteFormula<N>(row, x));
  };
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.Cars = in.ReadInteger(Field::Cars);
  x.DieselTrucks = in.ReadInteger(Field::DieselTrucks);
  x.PetrolTrucks = in.ReadInteger(Field::PetrolTrucks);
  x.Buses = in.ReadInteger(Field::Buses);  // read for the first five vehicle rows before the sixth exists
  for (std::size_t i = 0; i < std::size(kAirRates); ++i) out.Write(AirFormula<N>(i, x));
  x.Headcount = in.ReadInteger(Field::Headcount);
  for (std::size_t i = 0; i < std::size(terrain::kRates); ++i) out.Write(TerrainFormula<N>(i, x));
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

template void RunCombined(calc::InputReader&, calc::ResultWriter&);
template void RunCombined(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
