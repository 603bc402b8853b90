/*
 * Reads the quantities for the air sheet and turns them into 26 results, each a sum of quantities
 * times coefficients. The formulas sit in a table keyed by box number and are templates over the
 * number type, so the plain calculation and the traced one share them. RunAirEmissions fills a
 * single input structure in groups and, between groups, has the results written whose inputs are
 * complete. The order of reads and writes is therefore part of the behaviour: a formula sees
 * whatever the structure holds when its result is written.
 */
#include "calc/air_emissions.h"

#include <string_view>

#include "calc/traced.h"

namespace eco {
namespace {

using namespace air;

// M = hours / 8 × count × k
template <class R>
R MachineTerm(const R& count, const R& hours, calc::Coef k) {
  // Evaluated left to right: 800 hours and 2 machines give 800 / 8 = 100, then 200, then 200 × k.
  // Regrouping the factors may change the last digits of the result.
  return hours / 8.0 * count * k;
}

// Each result's formula, by its box; terms are added left to right.
template <class N>
using R = typename N::Real;
template <class N>
using X = AirInputsOf<N>;

// The number in braces is the box, the comment beside it the code. Boxes are the key because codes
// repeat: 2902 stands in box 11 for coal and in box 21 for paints and firewood.
template <class N>
constexpr KeyedFormula<X<N>> kFormulaTable[] = {
    {{1},  // 301
     [](const X<N>& x) -> R<N> {
       // Stove fuel is multiplied by the fuel oil coefficient, here and in 330, 337, 703 and 2904.
       // Here it is a term of its own; in 2904 the two amounts are added first, so 3 and 1.5
       // become 4.5 × k. A change to a fuel oil coefficient thus moves both fuels.
       return calc::VehicleSum(VehicleRatesOf("301"), x.vehicles, true) + x.NaturalGas * ECO_K(kNaturalGas_301) +
              x.FuelOil * ECO_K(kFuelOil_301) + x.Coal * ECO_K(kCoal_301) + x.Firewood * ECO_K(kFirewood_301) +
              x.StoveFuel * ECO_K(kFuelOil_301) + x.DieselFuel * ECO_K(kDieselFuel_301) +
              x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_301) + x.CalciumCarbide * ECO_K(kCalciumCarbide_301) +
              x.Propane * ECO_K(kPropane_301);
     }},
    {{2},  // 328
     [](const X<N>& x) -> R<N> {
       return calc::VehicleSum(VehicleRatesOf("328"), x.vehicles, true) + x.FuelOil * ECO_K(kFuelOil_328) +
              x.DieselFuel * ECO_K(kDieselFuel_328);
     }},
    {{3},  // 330
     [](const X<N>& x) -> R<N> {
       return calc::VehicleSum(VehicleRatesOf("330"), x.vehicles, true) + x.NaturalGas * ECO_K(kNaturalGas_330) +
              x.FuelOil * ECO_K(kFuelOil_330) + x.Coal * ECO_K(kCoal_330) + x.Firewood * ECO_K(kFirewood_330) +
              x.StoveFuel * ECO_K(kFuelOil_330) + x.DieselFuel * ECO_K(kDieselFuel_330);
     }},
    {{4},  // 337
     [](const X<N>& x) -> R<N> {
       // The fuel terms of 330 with the coefficients of 337, plus a term for electrodes.
       return calc::VehicleSum(VehicleRatesOf("337"), x.vehicles, true) + x.NaturalGas * ECO_K(kNaturalGas_337) +
              x.FuelOil * ECO_K(kFuelOil_337) + x.Coal * ECO_K(kCoal_337) + x.Firewood * ECO_K(kFirewood_337) +
              x.StoveFuel * ECO_K(kFuelOil_337) + x.DieselFuel * ECO_K(kDieselFuel_337) +
              x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_337);
     }},
    {{5},  // 342
     [](const X<N>& x) -> R<N> { return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_342); }},
    {{6},  // 343
     [](const X<N>& x) -> R<N> { return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_343); }},
    {{7},  // 703
     [](const X<N>& x) -> R<N> {
       return calc::VehicleSum(VehicleRatesOf("703"), x.vehicles, true) + x.NaturalGas * ECO_K(kNaturalGas_703) +
              x.FuelOil * ECO_K(kFuelOil_703) + x.Coal * ECO_K(kCoal_703) + x.Firewood * ECO_K(kFirewood_703) +
              x.StoveFuel * ECO_K(kFuelOil_703) + x.DieselFuel * ECO_K(kDieselFuel_703);
     }},
    {{8},  // 2704
     [](const X<N>& x) -> R<N> { return calc::VehicleSum(VehicleRatesOf("2704"), x.vehicles, true); }},
    {{9},  // 5023
     [](const X<N>& x) -> R<N> { return x.Coal * ECO_K(kCoal_5023); }},
    {{10},  // 3714
     [](const X<N>& x) -> R<N> { return x.Coal * ECO_K(kCoal_3714); }},
    {{11},  // 2902
     [](const X<N>& x) -> R<N> { return x.Coal * ECO_K(kCoal_2902); }},
    {{12},  // 2904
     [](const X<N>& x) -> R<N> { return (x.FuelOil + x.StoveFuel) * ECO_K(kFuelOil_2904); }},
    {{13},  // 621
     [](const X<N>& x) -> R<N> { return x.NitroPaint * ECO_K(kNitroPaint_621) + x.Solvent * ECO_K(kSolvent_621); }},
    {{14},  // 1042
     [](const X<N>& x) -> R<N> {
       // Enamel joins the two inputs that 621 needs, which is why it must be read before this
       // result is written.
       return x.NitroPaint * ECO_K(kNitroPaint_1042) + x.Solvent * ECO_K(kSolvent_1042) +
              x.Enamel * ECO_K(kEnamel_1042);
     }},
    {{15},  // 1061
     [](const X<N>& x) -> R<N> { return x.NitroPaint * ECO_K(kNitroPaint_1061) + x.Solvent * ECO_K(kSolvent_1061); }},
    {{16},  // 1119
     [](const X<N>& x) -> R<N> {
       return x.NitroPaint * ECO_K(kNitroPaint_1119) + x.Solvent * ECO_K(kSolvent_1119) +
              x.Enamel * ECO_K(kEnamel_1119);
     }},
    {{17},  // 1210
     [](const X<N>& x) -> R<N> { return x.NitroPaint * ECO_K(kNitroPaint_1210) + x.Solvent * ECO_K(kSolvent_1210); }},
    {{18},  // 1401
     [](const X<N>& x) -> R<N> { return x.NitroPaint * ECO_K(kNitroPaint_1401) + x.Solvent * ECO_K(kSolvent_1401); }},
    {{19},  // 2750
     [](const X<N>& x) -> R<N> { return x.Enamel * ECO_K(kEnamel_2750); }},
    {{20},  // 2752
     [](const X<N>& x) -> R<N> { return x.OilPaint * ECO_K(kOilPaint_2752) + x.Enamel * ECO_K(kEnamel_2752); }},
    {{21},  // 2902
     [](const X<N>& x) -> R<N> {
       // Firewood comes from the first group of reads, the three paints from later ones; oil paint
       // is the last to arrive.
       return x.OilPaint * ECO_K(kOilPaint_2902) + x.Enamel * ECO_K(kEnamel_2902) +
              x.NitroPaint * ECO_K(kNitroPaint_2902) + x.Firewood * ECO_K(kFirewood_2902);
     }},
    {{22},  // 2907
     [](const X<N>& x) -> R<N> {
       // Takes the Ano4 electrodes, while 2908 takes Ano3Ano6. They are separate fields, read at
       // different points of the run.
       return x.Concrete * ECO_K(kConcrete_2907) + x.Sand * ECO_K(kSand_2907) +
              x.ElectrodesAno4 * ECO_K(kElectrodesAno4_2907);
     }},
    {{23},  // 2908
     [](const X<N>& x) -> R<N> {
       return x.Concrete * ECO_K(kConcrete_2908) + x.SandGravel * ECO_K(kSandGravel_2908) +
              x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_2908);
     }},
    {{24},  // 123
     [](const X<N>& x) -> R<N> {
       // Both kinds of electrodes count here, so this result depends on reads from three groups:
       // the first, that of 2907 and the one just before it.
       return MachineTerm(x.MetalMachines, x.MetalMachineHours, ECO_K(kMetalMachines_123)) +
              x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_123) + x.ElectrodesAno4 * ECO_K(kElectrodesAno4_123);
     }},
    {{25},  // 2936
     [](const X<N>& x) -> R<N> { return MachineTerm(x.WoodMachines, x.WoodMachineHours, ECO_K(kWoodMachines_2936)); }},
    {{26},  // 143
     [](const X<N>& x) -> R<N> { return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_143); }},
};

// Pairs the formulas with kWriteOrder at compile time, once per number type.
template <class N>
constexpr auto kFormulas = InWriteOrder(kWriteOrder, kFormulaTable<N>);

// The box of the first result with this code.
consteval int BoxOf(std::string_view code) {
  // Being consteval, it gives a constant that can serve as the template argument of kBox. For a
  // code with two boxes, such as 2902, it finds just the first in write order, so the other cannot
  // be named this way.
  return FindEntry(kWriteOrder, [code](const ResultRow* row) { return row->code == code; })->box.number;
}

}  // namespace

// The reader decides the number type through Reader::Numbers, and the formulas follow it.
template <class Reader, class Writer>
void RunAirEmissions(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  // The braces value-initialise the inputs, so a plain number not read yet is zero and not
  // indeterminate. A formula run too early would give a wrong result without any error.
  AirInputsOf<N> x{};
  // Made before anything is read: the values reach the formulas through x, so each has to be
  // stored there before the call that writes a result using it.
  auto write = WriterFor<kWriteOrder, kFormulas<N>>(x, out);
  // Each group of reads is what the next results need first, in reading
  // order; a refused text leaves the results before it written.
  auto& v = x.vehicles;
  // From here to Propane is the largest group. Boxes 1 to 12 need nothing beyond it.
  v.WorkedDays = in.ReadInteger(Field::WorkedDays);
  v.Cars = in.ReadInteger(Field::Cars);
  v.DieselTrucks = in.ReadInteger(Field::DieselTrucks);
  v.PetrolTrucks = in.ReadInteger(Field::PetrolTrucks);
  v.Buses = in.ReadInteger(Field::Buses);
  v.Tractors = in.ReadInteger(Field::Tractors);
  v.Combines = in.ReadInteger(Field::Combines);
  v.OtherMachines = in.ReadInteger(Field::OtherMachines);
  x.NaturalGas = in.ReadReal(Field::NaturalGas);
  x.FuelOil = in.ReadReal(Field::FuelOil);
  x.Coal = in.ReadReal(Field::Coal);
  x.Firewood = in.ReadReal(Field::Firewood);
  x.StoveFuel = in.ReadReal(Field::StoveFuel);
  x.DieselFuel = in.ReadReal(Field::DieselFuel);
  x.ElectrodesAno3Ano6 = in.ReadReal(Field::ElectrodesAno3Ano6);
  x.CalciumCarbide = in.ReadReal(Field::CalciumCarbide);
  x.Propane = in.ReadReal(Field::Propane);
  // Writes the results that stand before 621 and stops short of 621 itself, whose nitro paint and
  // solvent are read next.
  write.Before(kBox<BoxOf("621")>);
  x.NitroPaint = in.ReadReal(Field::NitroPaint);
  x.Solvent = in.ReadReal(Field::Solvent);
  // Lets 621 out before enamel is read. If the enamel text is refused, 621 is already written
  // while 1042 and what follows it are not.
  write.Before(kBox<BoxOf("1042")>);
  x.Enamel = in.ReadReal(Field::Enamel);
  // 2752 is the first formula to use oil paint; 1061 to 2750 manage with nitro paint, solvent and
  // enamel.
  write.Before(kBox<BoxOf("2752")>);
  x.OilPaint = in.ReadReal(Field::OilPaint);
  write.Before(kBox<BoxOf("2907")>);
  x.Concrete = in.ReadReal(Field::Concrete);
  x.Sand = in.ReadReal(Field::Sand);
  x.ElectrodesAno4 = in.ReadReal(Field::ElectrodesAno4);
  // 2908 lacks just sand and gravel by now; its concrete was read for 2907 and its electrodes in
  // the first group.
  write.Before(kBox<BoxOf("2908")>);
  x.SandGravel = in.ReadReal(Field::SandGravel);
  write.Before(kBox<BoxOf("123")>);
  // Machine counts are read as reals, unlike the vehicle counts above, because MachineTerm takes
  // count and hours as the same type.
  x.MetalMachines = in.ReadReal(Field::MetalMachines);
  x.MetalMachineHours = in.ReadReal(Field::MetalMachineHours);
  write.Before(kBox<BoxOf("2936")>);
  x.WoodMachines = in.ReadReal(Field::WoodMachines);
  x.WoodMachineHours = in.ReadReal(Field::WoodMachineHours);
  // Writes what is left, 2936 included. Without this call the results after the last Before would
  // be missing.
  write.Rest();
}

// The template's body is in this source file, so other files can link just to the pairs
// instantiated here: plain calculation first, traced second. A new reader and writer pair needs
// its own line.
template void RunAirEmissions(calc::InputReader&, calc::ResultWriter&);
template void RunAirEmissions(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
