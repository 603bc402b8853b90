/*
 * Computes six discharge rows, each the product of worked days and headcount times the row's rate.
 * RunTerrain reads both integers before it writes, and the formulas are shared templates from the
 * header, bound here to this sheet's inputs.
 */
#include "calc/terrain.h"

#include "calc/traced.h"

namespace eco {
namespace {

using namespace terrain;

// Formula takes its return type from Real, so the alias must stay.
template <class N>
struct TerrainInputsOf {
  using Real = typename N::Real;
  typename N::Int WorkedDays, Headcount;
};

template <class N>
using X = TerrainInputsOf<N>;

template <class N>
constexpr KeyedFormula<X<N>> kFormulaTable[] = {
    {{7}, Formula<7, X<N>>},   {{8}, Formula<8, X<N>>},   {{9}, Formula<9, X<N>>},
    {{10}, Formula<10, X<N>>}, {{11}, Formula<11, X<N>>}, {{12}, Formula<12, X<N>>},
};

template <class N>
constexpr auto kFormulas = InWriteOrder(kWriteOrder, kFormulaTable<N>);

}  // namespace

template <class Reader, class Writer>
void RunTerrain(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  X<N> x{};
  x.WorkedDays = in.ReadInteger(Field::WorkedDays);
  x.Headcount = in.ReadInteger(Field::Headcount);
  WriterFor<kWriteOrder, kFormulas<N>>(x, out).Rest();
}

template void RunTerrain(calc::InputReader&, calc::ResultWriter&);
template void RunTerrain(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
