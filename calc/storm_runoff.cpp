/*
 * Computes three discharge results from one quarter's precipitation and a paved area. Both inputs
 * are read first, their common runoff term is formed once, and each row's formula then only
 * multiplies it by its own rate.
 */
#include "calc/storm_runoff.h"

#include "calc/arithmetic.h"
#include "calc/traced.h"

namespace eco {
namespace {

using namespace storm;

template <class N>
struct StormInputsOf {
  using Real = typename N::Real;
  Real Runoff;  // the runoff term, formed once
};

template <class N>
using X = StormInputsOf<N>;

// (PavedArea / 10000) × (QuarterPrecipitation × 3.3), the precipitation
// product formed first.
template <class R, class I>
R RunoffTerm(const R& area, const I& precipitation) {
  // With precipitation 100 and area 20000, p is 330, a is 2 and the term is 660. Regrouping the
  // product could change the rounding of the last bits.
  const R p = calc::Exact(precipitation) * kRunoffFactor;
  const R a = area / kSquareMetresPerHectare;
  return a * p;
}

constexpr calc::Coef RateOf(ResultBox box) {
  return FindEntry(kRates, [box](const calc::BoxRate& r) { return r.box == box; }).rate;
}

// The row in EditBox: the runoff term × its rate.
template <int Box, class N>
typename N::Real Formula(const X<N>& x) {
  static constexpr calc::Coef kRate = RateOf({Box});
  return x.Runoff * kRate;
}

template <class N>
constexpr KeyedFormula<X<N>> kFormulaTable[] = {
    {{13}, Formula<13, N>},
    {{14}, Formula<14, N>},
    {{15}, Formula<15, N>},
};

template <class N>
constexpr auto kFormulas = InWriteOrder(kWriteOrder, kFormulaTable<N>);

}  // namespace

template <class Reader, class Writer>
void RunStormRunoff(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  // Precipitation is converted before area, so when both texts are bad it is the one refused.
  const auto precipitation = in.ReadInteger(Field::QuarterPrecipitation);
  const auto area = in.ReadReal(Field::PavedArea);
  const X<N> x{RunoffTerm(area, precipitation)};
  WriterFor<kWriteOrder, kFormulas<N>>(x, out).Rest();
}

template void RunStormRunoff(calc::InputReader&, calc::ResultWriter&);
template void RunStormRunoff(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
