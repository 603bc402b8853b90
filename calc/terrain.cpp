#include "calc/terrain.h"

#include "calc/arithmetic.h"

namespace eco {

TerrainDischarges ComputeTerrainDischarges(std::int32_t WorkedDays, std::int32_t Headcount) noexcept {
  using namespace terrain;
  auto mass = [&](double k) { return calc::ToResult(calc::ProductMass(WorkedDays, Headcount, k)); };
  return {mass(kHeadcount_Ammonium), mass(kHeadcount_Surfactants), mass(kHeadcount_Phosphates),
          mass(kHeadcount_Chlorides), mass(kHeadcount_Bod), mass(kHeadcount_SuspendedSolids)};
}

void RunTerrainSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  const std::int32_t worked_days = in.ReadInteger(Field::WorkedDays);
  const std::int32_t headcount = in.ReadInteger(Field::Headcount);
  const TerrainDischarges r = ComputeTerrainDischarges(worked_days, headcount);
  calc::ResultWriter out(terrain::kSheet, separator, sink);
  for (double mass : {r.Ammonium, r.Surfactants, r.Phosphates, r.Chlorides, r.Bod, r.SuspendedSolids}) out.Write(mass);
}

}  // namespace eco
