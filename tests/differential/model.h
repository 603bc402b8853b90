// A second, deliberately plain model of the calculator's numeric rules, used
// only to cross-check the engine. It shares no code with the engine: texts
// in, boxes and errors out, everything spelled out in loops and tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Input texts indexed by box number: texts[13] is the text of Edit13.
// Index 0 is unused.
inline constexpr int kBoxes = 62;
using Texts = std::array<std::string, kBoxes + 1>;

// Box numbers of the input sheet.
namespace box {
inline constexpr int NaturalGas = 1, Firewood = 2, FuelOil = 3, StoveFuel = 4, Coal = 5, DieselFuel = 6,
                     CalciumCarbide = 7, ElectrodeWire = 8, ElectrodesAno3Ano6 = 9, Propane = 10, OilPaint = 11,
                     Solvent = 12, WorkedDays = 13, Headcount = 14, TotalArea = 15, Enamel = 16, PavedArea = 17,
                     UnpavedArea = 18, QuarterPrecipitation = 19, FoodStoreArea = 20, GoodsStoreArea = 21,
                     WarehouseArea = 22, ParkingArea = 23, FluorescentLamps = 24, Concrete = 25, Cement = 26,
                     SandGravel = 27, Sand = 28, ExpandedClay = 29, Fibreboard = 30, RubberProcessed = 31,
                     Chipboard = 32, Wood = 33, Ammonia = 34, WoodMachines = 35, MetalMachines = 36,
                     WoodMachineHours = 37, MetalMachineHours = 38, VehicleTotal = 39, MileageTotal = 40,
                     PetrolTrucks = 41, DieselTrucks = 42, Buses = 43, Cars = 44, Tractors = 45, Combines = 46,
                     OtherMachines = 47, PetrolTruckMileage = 48, DieselTruckMileage = 49, BusMileage = 50,
                     CarMileage = 51, TractorMileage = 52, CombineMileage = 53, OtherMachineMileage = 54,
                     BatteryType = 55, BatteryCount = 56, BatteryMass = 57, ParkingPlaces = 58, ParkingTurnover = 59,
                     NitroPaint = 60, ElectrodesAno4 = 61, ElectrodesUoni = 62;
}  // namespace box

// Field name of box n (FieldName(13) == "WorkedDays"), for printing inputs.
std::string_view FieldName(int box_number);
// Start-up text of box n.
std::string_view InitialText(int box_number);
Texts InitialTexts();

// A refused text or an overflow, as the error display would name it.
struct Failure {
  std::string type;  // "EConvertError" or "EOverflow"
  std::string message;
  friend bool operator==(const Failure&, const Failure&) = default;
};

// Thrown by the model's conversions and calculations.
struct ModelError {
  Failure failure;
};

// Conversions. `sep` is the decimal separator as UTF-8 bytes.
std::int32_t ParseInteger(const std::string& text);
long double ParseReal(const std::string& text, const std::string& sep);
std::string FormatResult(double value, const std::string& sep);
std::string FormatReal(long double value, const std::string& sep);
std::string FormatInteger(std::int64_t value);

// One written result box.
struct Written {
  int box;
  double value;
  std::string text;
};

struct Outcome {
  std::vector<Written> written;  // in the order written
  std::optional<Failure> failure;  // how the run ended, if it did not finish
};

enum class Sheet { Air, Terrain, Storm, Waste, Combined };
Outcome RunSheet(Sheet sheet, const Texts& texts, const std::string& sep);

enum class Group { Vehicles, Mileage, Area };
// Updates `texts` as the input sheet would when the focus leaves a member.
std::optional<Failure> RecomputeTotal(Group group, Texts& texts, const std::string& sep);

}  // namespace model
