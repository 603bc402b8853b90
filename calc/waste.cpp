/*
 * Computes eleven waste rows while the inputs are still being read. RunWaste alternates the two:
 * it fills the fields the next rows need, then calls Through with the last box they cover, so a
 * field refused later leaves the earlier rows written. The lead batteries row is formed here, not
 * by the header's shared template, because it takes three mileages as reals.
 */
#include "calc/waste.h"

#include "calc/traced.h"

namespace eco {
namespace {

using namespace waste;

template <class N>
using X = WasteInputsOf<N>;

// Lead batteries: the vehicle-waste formula with the lorry and car
// mileages read as reals, the lorry sum a real sum.
template <class N>
typename N::Real LeadBatteries(const X<N>& x) {
  return calc::MileageMass(x.PetrolTruckMileageReal + x.DieselTruckMileageReal, x.CarMileageReal, x.BusMileage,
                           MileageRatesOf({17}));
}

template <class N>
typename N::Real OfficeRubbish(const X<N>& x) {
  // With 131 days, headcount 10 and area 100 the terms are 0.2 and 1.75, together 1.95.
  return HeadcountRubbish(x, ECO_K(kHeadcount_OfficeRubbish)) +
         calc::ProductMass(x.WorkedDays, x.WarehouseArea, ECO_K(kWarehouseArea_OfficeRubbish));
}

template <class N>
typename N::Real FoodTrade(const X<N>& x) {
  return FoodTradeRubbish(x, ECO_K(kFoodStoreArea_FoodTradeRubbish));
}

template <class N>
typename N::Real GoodsTrade(const X<N>& x) {
  return GoodsTradeRubbish(x, ECO_K(kGoodsStoreArea_GoodsTradeRubbish));
}

// VehicleWaste<17> would compile too, but it uses the integer mileages, which are read only after
// box 17 is written.
template <class N>
constexpr KeyedFormula<X<N>> kFormulaTable[] = {
    {{16}, MercuryLamps<X<N>>},     {{17}, LeadBatteries<N>},       {{18}, VehicleWaste<18, X<N>>},
    {{19}, VehicleWaste<19, X<N>>}, {{20}, VehicleWaste<20, X<N>>}, {{21}, VehicleWaste<21, X<N>>},
    {{22}, OfficeRubbish<N>},       {{23}, VehicleWaste<23, X<N>>}, {{24}, VehicleWaste<24, X<N>>},
    {{25}, FoodTrade<N>},           {{26}, GoodsTrade<N>},
};

template <class N>
constexpr auto kFormulas = InWriteOrder(kWriteOrder, kFormulaTable<N>);

}  // namespace

template <class Reader, class Writer>
void RunWaste(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  X<N> x{};
  // The writer is made while x is still empty; each field must be set before the Through whose
  // rows use it.
  auto write = WriterFor<kWriteOrder, kFormulas<N>>(x, out);
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.FluorescentLamps = in.ReadInteger(Field::FluorescentLamps);
  write.Through(kBox<16>);
  x.CarMileageReal = in.ReadReal(Field::CarMileage);
  x.PetrolTruckMileageReal = in.ReadReal(Field::PetrolTruckMileage);
  x.DieselTruckMileageReal = in.ReadReal(Field::DieselTruckMileage);
  x.BusMileage = in.ReadInteger(Field::BusMileage);
  write.Through(kBox<17>);
  ReadIntegerMileages(in, x);
  write.Through(kBox<21>);
  // Of boxes 22 to 24 only 22 uses these two; 23 and 24 take the mileages already in x.
  x.Headcount = in.ReadInteger(Field::Headcount);
  x.WarehouseArea = in.ReadInteger(Field::WarehouseArea);
  write.Through(kBox<24>);
  x.FoodStoreArea = in.ReadInteger(Field::FoodStoreArea);
  write.Through(kBox<25>);
  x.GoodsStoreArea = in.ReadInteger(Field::GoodsStoreArea);
  write.Through(kBox<26>);
}

template void RunWaste(calc::InputReader&, calc::ResultWriter&);
template void RunWaste(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
