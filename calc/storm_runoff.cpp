#include "calc/storm_runoff.h"

#include "calc/arithmetic.h"

namespace eco {

StormRunoffDischarges ComputeStormRunoff(long double PavedArea, std::int32_t QuarterPrecipitation) noexcept {
  using namespace storm;
  const calc::Real p = calc::Exact(QuarterPrecipitation) * kRunoffFactor;
  const calc::Real a = PavedArea / kSquareMetresPerHectare;
  const calc::Real runoff = a * p;
  return {calc::ToResult(runoff * kPavedArea_OilProducts), calc::ToResult(runoff * kPavedArea_Bod),
          calc::ToResult(runoff * kPavedArea_SuspendedSolids)};
}

void RunStormRunoffSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  const std::int32_t precipitation = in.ReadInteger(Field::QuarterPrecipitation);
  const calc::Real area = in.ReadReal(Field::PavedArea);
  const StormRunoffDischarges r = ComputeStormRunoff(area, precipitation);
  calc::ResultWriter out(storm::kSheet, separator, sink);
  out.Write(r.OilProducts);
  out.Write(r.Bod);
  out.Write(r.SuspendedSolids);
}

}  // namespace eco
