#include "calc/air_emissions.h"

namespace eco {
namespace {

using namespace air;
using calc::Real;

// M = hours / 8 × count × k
Real MachineTerm(Real count, Real hours, double k) { return hours / 8.0 * count * k; }

// One formula per result box, terms added left to right.
Real Formula(int box, const AirInputs& x) {
  const calc::VehicleCounts& v = x.vehicles;
  switch (box) {
    case 1:
      return calc::VehicleSum(kVehicle301, v, true) + x.NaturalGas * kNaturalGas_301 + x.FuelOil * kFuelOil_301 +
             x.Coal * kCoal_301 + x.Firewood * kFirewood_301 + x.StoveFuel * kFuelOil_301 +
             x.DieselFuel * kDieselFuel_301 + x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_301 +
             x.CalciumCarbide * kCalciumCarbide_301 + x.Propane * kPropane_301;
    case 2:
      return calc::VehicleSum(kVehicle328, v, true) + x.FuelOil * kFuelOil_328 + x.DieselFuel * kDieselFuel_328;
    case 3:
      return calc::VehicleSum(kVehicle330, v, true) + x.NaturalGas * kNaturalGas_330 + x.FuelOil * kFuelOil_330 +
             x.Coal * kCoal_330 + x.Firewood * kFirewood_330 + x.StoveFuel * kFuelOil_330 +
             x.DieselFuel * kDieselFuel_330;
    case 4:
      return calc::VehicleSum(kVehicle337, v, true) + x.NaturalGas * kNaturalGas_337 + x.FuelOil * kFuelOil_337 +
             x.Coal * kCoal_337 + x.Firewood * kFirewood_337 + x.StoveFuel * kFuelOil_337 +
             x.DieselFuel * kDieselFuel_337 + x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_337;
    case 5: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_342;
    case 6: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_343;
    case 7:
      return calc::VehicleSum(kVehicle703, v, true) + x.NaturalGas * kNaturalGas_703 + x.FuelOil * kFuelOil_703 +
             x.Coal * kCoal_703 + x.Firewood * kFirewood_703 + x.StoveFuel * kFuelOil_703 +
             x.DieselFuel * kDieselFuel_703;
    case 8: return calc::VehicleSum(kVehicle2704, v, true);
    case 9: return x.Coal * kCoal_5023;
    case 10: return x.Coal * kCoal_3714;
    case 11: return x.Coal * kCoal_2902;
    case 12: return (x.FuelOil + x.StoveFuel) * kFuelOil_2904;
    case 13: return x.NitroPaint * kNitroPaint_621 + x.Solvent * kSolvent_621;
    case 14: return x.NitroPaint * kNitroPaint_1042 + x.Solvent * kSolvent_1042 + x.Enamel * kEnamel_1042;
    case 15: return x.NitroPaint * kNitroPaint_1061 + x.Solvent * kSolvent_1061;
    case 16: return x.NitroPaint * kNitroPaint_1119 + x.Solvent * kSolvent_1119 + x.Enamel * kEnamel_1119;
    case 17: return x.NitroPaint * kNitroPaint_1210 + x.Solvent * kSolvent_1210;
    case 18: return x.NitroPaint * kNitroPaint_1401 + x.Solvent * kSolvent_1401;
    case 19: return x.Enamel * kEnamel_2750;
    case 20: return x.OilPaint * kOilPaint_2752 + x.Enamel * kEnamel_2752;
    case 21:
      return x.OilPaint * kOilPaint_2902 + x.Enamel * kEnamel_2902 + x.NitroPaint * kNitroPaint_2902 +
             x.Firewood * kFirewood_2902;
    case 22: return x.Concrete * kConcrete_2907 + x.Sand * kSand_2907 + x.ElectrodesAno4 * kElectrodesAno4_2907;
    case 23:
      return x.Concrete * kConcrete_2908 + x.SandGravel * kSandGravel_2908 +
             x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_2908;
    case 24:
      return MachineTerm(x.MetalMachines, x.MetalMachineHours, kMetalMachines_123) +
             x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_123 + x.ElectrodesAno4 * kElectrodesAno4_123;
    case 25: return MachineTerm(x.WoodMachines, x.WoodMachineHours, kWoodMachines_2936);
    case 26: return x.ElectrodesAno3Ano6 * kElectrodesAno3Ano6_143;
  }
  return 0;
}

}  // namespace

AirEmissions ComputeAirEmissions(const AirInputs& inputs) noexcept {
  AirEmissions r{};
  for (int box = 1; box <= 26; ++box) r.mass[box - 1] = calc::ToResult(Formula(box, inputs));
  return r;
}

void RunAirEmissionsSheet(const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  calc::InputReader in(data, separator);
  calc::ResultWriter out(Sheet::Air, separator, sink);
  AirInputs x{};
  auto write = [&](int first, int last) {
    for (int box = first; box <= last; ++box) out.Write(box, calc::ToResult(Formula(box, x)));
  };
  // Each group of reads is what the next boxes need first, in reading order.
  calc::VehicleCounts& v = x.vehicles;
  v.worked_days = in.ReadInteger(Field::WorkedDays);
  v.cars = in.ReadInteger(Field::Cars);
  v.diesel_trucks = in.ReadInteger(Field::DieselTrucks);
  v.petrol_trucks = in.ReadInteger(Field::PetrolTrucks);
  v.buses = in.ReadInteger(Field::Buses);
  v.tractors = in.ReadInteger(Field::Tractors);
  v.combines = in.ReadInteger(Field::Combines);
  v.other_machines = in.ReadInteger(Field::OtherMachines);
  x.NaturalGas = in.ReadReal(Field::NaturalGas);
  x.FuelOil = in.ReadReal(Field::FuelOil);
  x.Coal = in.ReadReal(Field::Coal);
  x.Firewood = in.ReadReal(Field::Firewood);
  x.StoveFuel = in.ReadReal(Field::StoveFuel);
  x.DieselFuel = in.ReadReal(Field::DieselFuel);
  x.ElectrodesAno3Ano6 = in.ReadReal(Field::ElectrodesAno3Ano6);
  x.CalciumCarbide = in.ReadReal(Field::CalciumCarbide);
  x.Propane = in.ReadReal(Field::Propane);
  write(1, 12);
  x.NitroPaint = in.ReadReal(Field::NitroPaint);
  x.Solvent = in.ReadReal(Field::Solvent);
  write(13, 13);
  x.Enamel = in.ReadReal(Field::Enamel);
  write(14, 19);
  x.OilPaint = in.ReadReal(Field::OilPaint);
  write(20, 21);
  x.Concrete = in.ReadReal(Field::Concrete);
  x.Sand = in.ReadReal(Field::Sand);
  x.ElectrodesAno4 = in.ReadReal(Field::ElectrodesAno4);
  write(22, 22);
  x.SandGravel = in.ReadReal(Field::SandGravel);
  write(23, 23);
  x.MetalMachines = in.ReadReal(Field::MetalMachines);
  x.MetalMachineHours = in.ReadReal(Field::MetalMachineHours);
  write(24, 24);
  x.WoodMachines = in.ReadReal(Field::WoodMachines);
  x.WoodMachineHours = in.ReadReal(Field::WoodMachineHours);
  write(25, 26);
}

}  // namespace eco
