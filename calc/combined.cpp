/*
 * Computes the combined sheet by pairing each written box with a formula and interleaving input
 * reads with writes. Most formulas come from the terrain and waste calculations, while the vehicle
 * rows reuse the air sheet's rates. A press stops at the first exception, so the order of reads
 * decides which boxes are already filled by then.
 */
#include "calc/combined.h"

#include "calc/air_emissions.h"
#include "calc/traced.h"

namespace eco {
namespace {

using namespace combined;

template <class N>
using X = CombinedInputsOf<N>;

// Goes from a combined sheet box to its substance code through kAirRows; box 6, for example, gives
// "2704".
constexpr std::string_view CodeOf(ResultBox box) {
  return FindEntry(kAirRows, [box](const ResultRow& row) { return row.box == box; }).code;
}

// The vehicle row in EditBox: the air sheet's vehicle sum for its code,
// over the four road-vehicle groups only.
template <int Box, class N>
typename N::Real RoadVehicles(const X<N>& x) {
  // The three machinery counts stay empty, and the false passed to VehicleSum keeps them out of
  // the sum and of the traced formula.
  const calc::VehicleCountsOf<typename N::Int> v{x.WorkedDays, x.Cars, x.DieselTrucks, x.PetrolTrucks, x.Buses, {},
                                                 {},           {}};
  // Being constexpr, the lookup runs during compilation, so a box outside kAirRows does not
  // compile.
  static constexpr calc::VehicleRates kRates = air::VehicleRatesAt(CodeOf({Box}));
  return calc::VehicleSum(kRates, v, false);
}

// Office rubbish by the headcount alone, and the trade rubbish, at this
// sheet's own rates.
template <class N>
typename N::Real OfficeRubbish(const X<N>& x) {
  return waste::HeadcountRubbish(x, ECO_K(kHeadcount_OfficeRubbish));
}
template <class N>
typename N::Real FoodTrade(const X<N>& x) {
  return waste::FoodTradeRubbish(x, ECO_K(kFoodStoreArea_FoodTradeRubbish));
}
template <class N>
typename N::Real GoodsTrade(const X<N>& x) {
  return waste::GoodsTradeRubbish(x, ECO_K(kGoodsStoreArea_GoodsTradeRubbish));
}

// The order of entries is free because InWriteOrder matches them by box. Boxes 13 to 15 are not
// written, and an entry for one of them would fail the compilation.
template <class N>
constexpr KeyedFormula<X<N>> kFormulaTable[] = {
    {{1}, RoadVehicles<1, N>},
    {{2}, RoadVehicles<2, N>},
    {{3}, RoadVehicles<3, N>},
    {{4}, RoadVehicles<4, N>},
    {{5}, RoadVehicles<5, N>},
    {{6}, RoadVehicles<6, N>},
    {{7}, terrain::Formula<7, X<N>>},
    {{8}, terrain::Formula<8, X<N>>},
    {{9}, terrain::Formula<9, X<N>>},
    {{10}, terrain::Formula<10, X<N>>},
    {{11}, terrain::Formula<11, X<N>>},
    {{12}, terrain::Formula<12, X<N>>},
    {{16}, waste::MercuryLamps<X<N>>},
    {{17}, waste::VehicleWaste<17, X<N>>},
    {{18}, waste::VehicleWaste<18, X<N>>},
    {{19}, waste::VehicleWaste<19, X<N>>},
    {{20}, waste::VehicleWaste<20, X<N>>},
    {{21}, waste::VehicleWaste<21, X<N>>},
    {{22}, OfficeRubbish<N>},
    {{23}, waste::VehicleWaste<23, X<N>>},
    {{24}, waste::VehicleWaste<24, X<N>>},
    {{25}, FoodTrade<N>},
    {{26}, GoodsTrade<N>},
};

template <class N>
constexpr auto kFormulas = InWriteOrder(kWriteOrder, kFormulaTable<N>);

}  // namespace

template <class Reader, class Writer>
void RunCombined(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  X<N> x{};
  // The writer keeps a reference to x, so values assigned below are seen by later formulas. Each
  // input must be read before the Through call that covers a formula using it.
  auto write = WriterFor<kWriteOrder, kFormulas<N>>(x, out);
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.Cars = in.ReadInteger(Field::Cars);
  x.DieselTrucks = in.ReadInteger(Field::DieselTrucks);
  x.PetrolTrucks = in.ReadInteger(Field::PetrolTrucks);
  x.Buses = in.ReadInteger(Field::Buses);  // read for the first five vehicle rows before the sixth exists
  write.Through(kBox<6>);
  x.Headcount = in.ReadInteger(Field::Headcount);
  // Writes boxes 7 to 12. If Headcount is refused, boxes 1 to 6 are already written and these are
  // not.
  write.Through(kBox<12>);
  x.FluorescentLamps = in.ReadInteger(Field::FluorescentLamps);
  write.Through(kBox<16>);
  // Box 22 needs no mileage but lies between the vehicle waste boxes, so it too waits for these
  // reads.
  waste::ReadIntegerMileages(in, x);
  write.Through(kBox<24>);
  x.FoodStoreArea = in.ReadInteger(Field::FoodStoreArea);
  write.Through(kBox<25>);
  x.GoodsStoreArea = in.ReadInteger(Field::GoodsStoreArea);
  write.Through(kBox<26>);
}

// The template body is visible only in this source file, so both reader and writer pairs are
// instantiated here.
template void RunCombined(calc::InputReader&, calc::ResultWriter&);
template void RunCombined(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
