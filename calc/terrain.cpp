#include "calc/terrain.h"

#include "calc/traced.h"

namespace eco {

TerrainDischarges ComputeTerrainDischarges(std::int32_t WorkedDays, std::int32_t Headcount) noexcept {
  double m[std::size(terrain::kRates)];
  for (std::size_t i = 0; i < std::size(m); ++i) m[i] = calc::ToResult(calc::ProductMass(WorkedDays, Headcount, terrain::kRates[i]));
  return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

template <class Reader, class Writer>
void RunTerrain(Reader& in, Writer& out) {
  const auto worked_days = in.ReadInteger(Field::WorkedDays);
  const auto headcount = in.ReadInteger(Field::Headcount);
  for (const calc::Coef& k : terrain::kRates) out.Write(calc::ProductMass(worked_days, headcount, k));
}

template void RunTerrain(calc::InputReader&, calc::ResultWriter&);
template void RunTerrain(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
