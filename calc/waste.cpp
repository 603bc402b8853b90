#include "calc/waste.h"

#include "calc/traced.h"

namespace eco {
namespace {

using namespace waste;
using calc::Real;

template <class N>
typename N::Real MileageRow(const WasteInputsOf<N>& x, const calc::MileageRates& k) {
  return calc::MileageMass(x.PetrolTruckMileage, x.DieselTruckMileage, x.CarMileage, x.BusMileage, k);
}

// Row 1 to 11 of the sheet.
template <class N>
typename N::Real Formula(int row, const WasteInputsOf<N>& x) {
  switch (row) {
    case 1: return calc::ProductMass(x.WorkedDays, x.FluorescentLamps, ECO_K(kFluorescentLamps_MercuryLamps));
    case 2:
      return calc::MileageMass(x.PetrolTruckMileageReal + x.DieselTruckMileageReal, x.CarMileageReal, x.BusMileage,
                               kLeadBatteries);
    case 3: return MileageRow(x, kBatteryAcid);
    case 4: return MileageRow(x, kOilSludge);
    case 5: return MileageRow(x, kOilyRags);
    case 6: return MileageRow(x, kTyres);
    case 7:
      return calc::ProductMass(x.WorkedDays, x.Headcount, ECO_K(kHeadcount_OfficeRubbish)) +
             calc::ProductMass(x.WorkedDays, x.WarehouseArea, ECO_K(kWarehouseArea_OfficeRubbish));
    case 8: return MileageRow(x, kRubberScraps);
    case 9: return MileageRow(x, kScrapMetal);
    case 10: return calc::ProductMass(x.WorkedDays, x.FoodStoreArea, ECO_K(kFoodStoreArea_FoodTradeRubbish));
    case 11: return calc::ProductMass(x.WorkedDays, x.GoodsStoreArea, ECO_K(kGoodsStoreArea_GoodsTradeRubbish));
  }
  return {};
}

}  // namespace

WasteMasses ComputeWaste(const WasteInputs& x) noexcept {
  auto m = [&](int row) { return calc::ToResult(Formula<calc::Plain>(row, x)); };
  return {m(1), m(2), m(3), m(4), m(5), m(6), m(7), m(8), m(9), m(10), m(11)};
}

template <class Reader, class Writer>
void RunWaste(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  WasteInputsOf<N> x{};
  auto write = [&](int row) { out.Write(Formula<N>(row, x)); };
  auto read_integer_mileages = [&] {
    x.PetrolTruckMileage = in.ReadInteger(Field::PetrolTruckMileage);
    x.DieselTruckMileage = in.ReadInteger(Field::DieselTruckMileage);
    x.CarMileage = in.ReadInteger(Field::CarMileage);
    x.BusMileage = in.ReadInteger(Field::BusMileage);
  };
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.FluorescentLamps = in.ReadInteger(Field::FluorescentLamps);
  write(1);
  x.CarMileageReal = in.ReadReal(Field::CarMileage);
  x.PetrolTruckMileageReal = in.ReadReal(Field::PetrolTruckMileage);
  x.DieselTruckMileageReal = in.ReadReal(Field::DieselTruckMileage);
  x.BusMileage = in.ReadInteger(Field::BusMileage);
  write(2);
  read_integer_mileages();
  for (int row = 3; row <= 6; ++row) write(row);
  x.Headcount = in.ReadInteger(Field::Headcount);
  x.WarehouseArea = in.ReadInteger(Field::WarehouseArea);
  write(7);
  write(8);
  write(9);
  x.FoodStoreArea = in.ReadInteger(Field::FoodStoreArea);
  write(10);
  x.GoodsStoreArea = in.ReadInteger(Field::GoodsStoreArea);
  write(11);
}

template void RunWaste(calc::InputReader&, calc::ResultWriter&);
template void RunWaste(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
