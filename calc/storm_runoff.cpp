#include "calc/storm_runoff.h"

#include "calc/arithmetic.h"
#include "calc/traced.h"

namespace eco {
namespace {

using namespace storm;

// (PavedArea / 10000) × (QuarterPrecipitation × 3.3), the precipitation
// product formed first.
template <class R, class I>
R RunoffTerm(const R& area, const I& precipitation) {
  const R p = calc::Exact(precipitation) * kRunoffFactor;
  const R a = area / kSquareMetresPerHectare;
  return a * p;
}

// In row order.
constexpr calc::Coef kRates[] = {ECO_K(kPavedArea_OilProducts), ECO_K(kPavedArea_Bod),
                                 ECO_K(kPavedArea_SuspendedSolids)};

}  // namespace

StormRunoffDischarges ComputeStormRunoff(Extended PavedArea, std::int32_t QuarterPrecipitation) noexcept {
  const calc::Real runoff = RunoffTerm(PavedArea, QuarterPrecipitation);
  return {calc::ToResult(runoff * kRates[0]), calc::ToResult(runoff * kRates[1]), calc::ToResult(runoff * kRates[2])};
}

template <class Reader, class Writer>
void RunStormRunoff(Reader& in, Writer& out) {
  const auto precipitation = in.ReadInteger(Field::QuarterPrecipitation);
  const auto area = in.ReadReal(Field::PavedArea);
  const auto runoff = RunoffTerm(area, precipitation);
  // All three formed before the first is written, as ComputeStormRunoff does.
  const auto oil = runoff * kRates[0], bod = runoff * kRates[1], solids = runoff * kRates[2];
  out.Write(oil);
  out.Write(bod);
  out.Write(solids);
}

template void RunStormRunoff(calc::InputReader&, calc::ResultWriter&);
template void RunStormRunoff(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
