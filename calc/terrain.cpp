#include "calc/terrain.h"

#include <array>

#include "calc/traced.h"

namespace eco {

TerrainDischarges ComputeTerrainDischarges(std::int32_t WorkedDays, std::int32_t Headcount) noexcept {
  double m[std::size(terrain::kRates)];
  for (std::size_t i = 0; i < std::size(m); ++i) {
    m[i] = calc::ToResult(calc::ProductMass(WorkedDays, Headcount, terrain::kRates[i]));
  }
  return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

template <class Reader, class Writer>
void RunTerrain(Reader& in, Writer& out) {
  const auto worked_days = in.ReadInteger(Field::WorkedDays);
  const auto headcount = in.ReadInteger(Field::Headcount);
  // All six formed before the first is written, as ComputeTerrainDischarges does.
  auto mass = [&](std::size_t i) { return calc::ProductMass(worked_days, headcount, terrain::kRates[i]); };
  const std::array masses{mass(0), mass(1), mass(2), mass(3), mass(4), mass(5)};
  static_assert(masses.size() == std::size(terrain::kRates));
  for (const auto& m : masses) out.Write(m);
}

template void RunTerrain(calc::InputReader&, calc::ResultWriter&);
template void RunTerrain(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
