#include "calc/air_emissions.h"

#include <string_view>

#include "calc/traced.h"

namespace eco {
namespace {

using namespace air;
using calc::Real;

// M = hours / 8 × count × k
template <class R>
R MachineTerm(const R& count, const R& hours, calc::Coef k) {
  return hours / 8.0 * count * k;
}

// One formula per result, by its place in the write order (Edit1 first),
// terms added left to right.
template <class N>
typename N::Real Formula(std::size_t result, const AirInputsOf<N>& x) {
  const auto& v = x.vehicles;
  switch (result) {
    case 0:  // 301
      return calc::VehicleSum(kVehicle301, v, true) + x.NaturalGas * ECO_K(kNaturalGas_301) +
             x.FuelOil * ECO_K(kFuelOil_301) + x.Coal * ECO_K(kCoal_301) + x.Firewood * ECO_K(kFirewood_301) +
             x.StoveFuel * ECO_K(kFuelOil_301) + x.DieselFuel * ECO_K(kDieselFuel_301) +
             x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_301) + x.CalciumCarbide * ECO_K(kCalciumCarbide_301) +
             x.Propane * ECO_K(kPropane_301);
    case 1:  // 328
      return calc::VehicleSum(kVehicle328, v, true) + x.FuelOil * ECO_K(kFuelOil_328) +
             x.DieselFuel * ECO_K(kDieselFuel_328);
    case 2:  // 330
      return calc::VehicleSum(kVehicle330, v, true) + x.NaturalGas * ECO_K(kNaturalGas_330) +
             x.FuelOil * ECO_K(kFuelOil_330) + x.Coal * ECO_K(kCoal_330) + x.Firewood * ECO_K(kFirewood_330) +
             x.StoveFuel * ECO_K(kFuelOil_330) + x.DieselFuel * ECO_K(kDieselFuel_330);
    case 3:  // 337
      return calc::VehicleSum(kVehicle337, v, true) + x.NaturalGas * ECO_K(kNaturalGas_337) +
             x.FuelOil * ECO_K(kFuelOil_337) + x.Coal * ECO_K(kCoal_337) + x.Firewood * ECO_K(kFirewood_337) +
             x.StoveFuel * ECO_K(kFuelOil_337) + x.DieselFuel * ECO_K(kDieselFuel_337) +
             x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_337);
    case 4: return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_342);  // 342
    case 5: return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_343);  // 343
    case 6:  // 703
      return calc::VehicleSum(kVehicle703, v, true) + x.NaturalGas * ECO_K(kNaturalGas_703) +
             x.FuelOil * ECO_K(kFuelOil_703) + x.Coal * ECO_K(kCoal_703) + x.Firewood * ECO_K(kFirewood_703) +
             x.StoveFuel * ECO_K(kFuelOil_703) + x.DieselFuel * ECO_K(kDieselFuel_703);
    case 7: return calc::VehicleSum(kVehicle2704, v, true);  // 2704
    case 8: return x.Coal * ECO_K(kCoal_5023);  // 5023
    case 9: return x.Coal * ECO_K(kCoal_3714);  // 3714
    case 10: return x.Coal * ECO_K(kCoal_2902);  // 2902
    case 11: return (x.FuelOil + x.StoveFuel) * ECO_K(kFuelOil_2904);  // 2904
    case 12: return x.NitroPaint * ECO_K(kNitroPaint_621) + x.Solvent * ECO_K(kSolvent_621);  // 621
    case 13:  // 1042
      return x.NitroPaint * ECO_K(kNitroPaint_1042) + x.Solvent * ECO_K(kSolvent_1042) + x.Enamel * ECO_K(kEnamel_1042);
    case 14: return x.NitroPaint * ECO_K(kNitroPaint_1061) + x.Solvent * ECO_K(kSolvent_1061);  // 1061
    case 15:  // 1119
      return x.NitroPaint * ECO_K(kNitroPaint_1119) + x.Solvent * ECO_K(kSolvent_1119) + x.Enamel * ECO_K(kEnamel_1119);
    case 16: return x.NitroPaint * ECO_K(kNitroPaint_1210) + x.Solvent * ECO_K(kSolvent_1210);  // 1210
    case 17: return x.NitroPaint * ECO_K(kNitroPaint_1401) + x.Solvent * ECO_K(kSolvent_1401);  // 1401
    case 18: return x.Enamel * ECO_K(kEnamel_2750);  // 2750
    case 19: return x.OilPaint * ECO_K(kOilPaint_2752) + x.Enamel * ECO_K(kEnamel_2752);  // 2752
    case 20:  // 2902
      return x.OilPaint * ECO_K(kOilPaint_2902) + x.Enamel * ECO_K(kEnamel_2902) +
             x.NitroPaint * ECO_K(kNitroPaint_2902) + x.Firewood * ECO_K(kFirewood_2902);
    case 21:  // 2907
      return x.Concrete * ECO_K(kConcrete_2907) + x.Sand * ECO_K(kSand_2907) +
             x.ElectrodesAno4 * ECO_K(kElectrodesAno4_2907);
    case 22:  // 2908
      return x.Concrete * ECO_K(kConcrete_2908) + x.SandGravel * ECO_K(kSandGravel_2908) +
             x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_2908);
    case 23:  // 123
      return MachineTerm(x.MetalMachines, x.MetalMachineHours, ECO_K(kMetalMachines_123)) +
             x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_123) + x.ElectrodesAno4 * ECO_K(kElectrodesAno4_123);
    case 24: return MachineTerm(x.WoodMachines, x.WoodMachineHours, ECO_K(kWoodMachines_2936));  // 2936
    case 25: return x.ElectrodesAno3Ano6 * ECO_K(kElectrodesAno3Ano6_143);  // 143
  }
  return {};
}

// The place in the write order of the first result with this code.
consteval std::size_t PlaceOf(std::string_view code) {
  for (std::size_t i = 0; i < kWriteOrder.size(); ++i) {
    if (kWriteOrder[i]->code == code) return i;
  }
  throw "no result has this code";
}

}  // namespace

AirEmissions ComputeAirEmissions(const AirInputs& inputs) noexcept {
  AirEmissions r{};
  for (std::size_t i = 0; i < r.mass.size(); ++i) r.mass[i] = calc::ToResult(Formula<calc::Plain>(i, inputs));
  return r;
}

template <class Reader, class Writer>
void RunAirEmissions(Reader& in, Writer& out) {
  using N = typename Reader::Numbers;
  AirInputsOf<N> x{};
  std::size_t written = 0;
  // Writes the results not yet written that stand before the given place
  // in the write order.
  auto write_before = [&](std::size_t end) {
    for (; written < end; ++written) out.Write(Formula<N>(written, x));
  };
  // Each group of reads is what the next results need first, in reading
  // order; a refused text leaves the results before it written.
  auto& v = x.vehicles;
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
  write_before(PlaceOf("621"));
  x.NitroPaint = in.ReadReal(Field::NitroPaint);
  x.Solvent = in.ReadReal(Field::Solvent);
  write_before(PlaceOf("1042"));
  x.Enamel = in.ReadReal(Field::Enamel);
  write_before(PlaceOf("2752"));
  x.OilPaint = in.ReadReal(Field::OilPaint);
  write_before(PlaceOf("2907"));
  x.Concrete = in.ReadReal(Field::Concrete);
  x.Sand = in.ReadReal(Field::Sand);
  x.ElectrodesAno4 = in.ReadReal(Field::ElectrodesAno4);
  write_before(PlaceOf("2908"));
  x.SandGravel = in.ReadReal(Field::SandGravel);
  write_before(PlaceOf("123"));
  x.MetalMachines = in.ReadReal(Field::MetalMachines);
  x.MetalMachineHours = in.ReadReal(Field::MetalMachineHours);
  write_before(PlaceOf("2936"));
  x.WoodMachines = in.ReadReal(Field::WoodMachines);
  x.WoodMachineHours = in.ReadReal(Field::WoodMachineHours);
  write_before(kWriteOrder.size());
}

template void RunAirEmissions(calc::InputReader&, calc::ResultWriter&);
template void RunAirEmissions(calc::TracedReader&, calc::ExplainWriter&);

}  // namespace eco
