#include "calc/air_emissions.h"

#include <string_view>

namespace eco {
namespace {

using namespace air;
using calc::Real;

// M = hours / 8 × count × k
Real MachineTerm(Real count, Real hours, double k) { return hours / 8.0 * count * k; }

// One formula per result, by its place in the write order (Edit1 first),
// terms added left to right.
Real Formula(std::size_t result, const AirInputs& x) {
  const calc::VehicleCounts& v = x.vehicles;
  switch (result) {
    case 0:  // 301
      return calc::VehicleSum(kVehicle301, v, true) + x.NaturalGas * kNaturalGas_301 + x.FuelOil * kFuelOil_301 +
             x.Coal * kCoal_301 + x.Firewood * kFirewood_301 + x.StoveFuel * kFuelOil_301 +
             x.DieselFuel * kDieselFuel_301 + x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_301 +
             x.CalciumCarbide * kCalciumCarbide_301 + x.Propane * kPropane_301;
    case 1:  // 328
      return calc::VehicleSum(kVehicle328, v, true) + x.FuelOil * kFuelOil_328 + x.DieselFuel * kDieselFuel_328;
    case 2:  // 330
      return calc::VehicleSum(kVehicle330, v, true) + x.NaturalGas * kNaturalGas_330 + x.FuelOil * kFuelOil_330 +
             x.Coal * kCoal_330 + x.Firewood * kFirewood_330 + x.StoveFuel * kFuelOil_330 +
             x.DieselFuel * kDieselFuel_330;
    case 3:  // 337
      return calc::VehicleSum(kVehicle337, v, true) + x.NaturalGas * kNaturalGas_337 + x.FuelOil * kFuelOil_337 +
             x.Coal * kCoal_337 + x.Firewood * kFirewood_337 + x.StoveFuel * kFuelOil_337 +
             x.DieselFuel * kDieselFuel_337 + x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_337;
    case 4: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_342;  // 342
    case 5: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_343;  // 343
    case 6:  // 703
      return calc::VehicleSum(kVehicle703, v, true) + x.NaturalGas * kNaturalGas_703 + x.FuelOil * kFuelOil_703 +
             x.Coal * kCoal_703 + x.Firewood * kFirewood_703 + x.StoveFuel * kFuelOil_703 +
             x.DieselFuel * kDieselFuel_703;
    case 7: return calc::VehicleSum(kVehicle2704, v, true);  // 2704
    case 8: return x.Coal * kCoal_5023;  // 5023
    case 9: return x.Coal * kCoal_3714;  // 3714
    case 10: return x.Coal * kCoal_2902;  // 2902
    case 11: return (x.FuelOil + x.StoveFuel) * kFuelOil_2904;  // 2904
    case 12: return x.NitroPaint * kNitroPaint_621 + x.Solvent * kSolvent_621;  // 621
    case 13: return x.NitroPaint * kNitroPaint_1042 + x.Solvent * kSolvent_1042 + x.Enamel * kEnamel_1042;  // 1042
    case 14: return x.NitroPaint * kNitroPaint_1061 + x.Solvent * kSolvent_1061;  // 1061
    case 15: return x.NitroPaint * kNitroPaint_1119 + x.Solvent * kSolvent_1119 + x.Enamel * kEnamel_1119;  // 1119
    case 16: return x.NitroPaint * kNitroPaint_1210 + x.Solvent * kSolvent_1210;  // 1210
    case 17: return x.NitroPaint * kNitroPaint_1401 + x.Solvent * kSolvent_1401;  // 1401
    case 18: return x.Enamel * kEnamel_2750;  // 2750
    case 19: return x.OilPaint * kOilPaint_2752 + x.Enamel * kEnamel_2752;  // 2752
    case 20:  // 2902
      return x.OilPaint * kOilPaint_2902 + x.Enamel * kEnamel_2902 + x.NitroPaint * kNitroPaint_2902 +
             x.Firewood * kFirewood_2902;
    case 21:  // 2907
      return x.Concrete * kConcrete_2907 + x.Sand * kSand_2907 + x.ElectrodesAno4 * kElectrodesAno4_2907;
    case 22:  // 2908
      return x.Concrete * kConcrete_2908 + x.SandGravel * kSandGravel_2908 +
             x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_2908;
    case 23:  // 123
      return MachineTerm(x.MetalMachines, x.MetalMachineHours, kMetalMachines_123) +
             x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_123 + x.ElectrodesAno4 * kElectrodesAno4_123;
    case 24: return MachineTerm(x.WoodMachines, x.WoodMachineHours, kWoodMachines_2936);  // 2936
    case 25: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_143;  // 143
  }
  return 0;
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
  for (std::size_t i = 0; i < r.mass.size(); ++i) r.mass[i] = calc::ToResult(Formula(i, inputs));
  return r;
}

void RunAirEmissionsSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  calc::ResultWriter out(air::kSheet, separator, sink);
  AirInputs x{};
  std::size_t written = 0;
  // Writes the results not yet written that stand before the given place
  // in the write order.
  auto write_before = [&](std::size_t end) {
    for (; written < end; ++written) out.Write(calc::ToResult(Formula(written, x)));
  };
  // Each group of reads is what the next results need first, in reading
  // order; a refused text leaves the results before it written.
  calc::VehicleCounts& v = x.vehicles;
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

}  // namespace eco
