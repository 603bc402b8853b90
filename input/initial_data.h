// The input record: one text per box of the input sheet, exactly as shown.
// Texts are converted only when a calculation or a total needs them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eco {

// The value of each field is the number of its box (EditN).
// clang-format off
enum class Field : std::uint8_t {
  NaturalGas = 1, Firewood, FuelOil, StoveFuel, Coal, DieselFuel, CalciumCarbide,
  ElectrodeWire, ElectrodesAno3Ano6, Propane, OilPaint, Solvent, WorkedDays,
  Headcount, TotalArea, Enamel, PavedArea, UnpavedArea, QuarterPrecipitation,
  FoodStoreArea, GoodsStoreArea, WarehouseArea, ParkingArea, FluorescentLamps,
  Concrete, Cement, SandGravel, Sand, ExpandedClay, Fibreboard, RubberProcessed,
  Chipboard, Wood, Ammonia, WoodMachines, MetalMachines, WoodMachineHours,
  MetalMachineHours, VehicleTotal, MileageTotal, PetrolTrucks, DieselTrucks,
  Buses, Cars, Tractors, Combines, OtherMachines, PetrolTruckMileage,
  DieselTruckMileage, BusMileage, CarMileage, TractorMileage, CombineMileage,
  OtherMachineMileage, BatteryType, BatteryCount, BatteryMass, ParkingPlaces,
  ParkingTurnover, NitroPaint, ElectrodesAno4, ElectrodesUoni
};
// clang-format on

inline constexpr int kFieldCount = 62;

constexpr int BoxNumber(Field f) noexcept { return static_cast<int>(f); }

struct FieldInfo {
  Field field;
  std::string_view name;  // "WorkedDays"
  std::string_view box;  // "Edit13"
  std::string_view initial;  // text at start-up
};

// In box order: kFields[n - 1] is the field of EditN.
inline constexpr std::array<FieldInfo, kFieldCount> kFields = {
    FieldInfo{Field::NaturalGas, "NaturalGas", "Edit1", "0"},
    FieldInfo{Field::Firewood, "Firewood", "Edit2", "0"},
    FieldInfo{Field::FuelOil, "FuelOil", "Edit3", "0"},
    FieldInfo{Field::StoveFuel, "StoveFuel", "Edit4", "0"},
    FieldInfo{Field::Coal, "Coal", "Edit5", "0"},
    FieldInfo{Field::DieselFuel, "DieselFuel", "Edit6", "0"},
    FieldInfo{Field::CalciumCarbide, "CalciumCarbide", "Edit7", "0"},
    FieldInfo{Field::ElectrodeWire, "ElectrodeWire", "Edit8", "0"},
    FieldInfo{Field::ElectrodesAno3Ano6, "ElectrodesAno3Ano6", "Edit9", "0"},
    FieldInfo{Field::Propane, "Propane", "Edit10", "0"},
    FieldInfo{Field::OilPaint, "OilPaint", "Edit11", "0"},
    FieldInfo{Field::Solvent, "Solvent", "Edit12", "0"},
    FieldInfo{Field::WorkedDays, "WorkedDays", "Edit13", "0"},
    FieldInfo{Field::Headcount, "Headcount", "Edit14", "0"},
    FieldInfo{Field::TotalArea, "TotalArea", "Edit15", "0"},
    FieldInfo{Field::Enamel, "Enamel", "Edit16", "0"},
    FieldInfo{Field::PavedArea, "PavedArea", "Edit17", "0"},
    FieldInfo{Field::UnpavedArea, "UnpavedArea", "Edit18", "0"},
    FieldInfo{Field::QuarterPrecipitation, "QuarterPrecipitation", "Edit19", "0"},
    FieldInfo{Field::FoodStoreArea, "FoodStoreArea", "Edit20", "0"},
    FieldInfo{Field::GoodsStoreArea, "GoodsStoreArea", "Edit21", "0"},
    FieldInfo{Field::WarehouseArea, "WarehouseArea", "Edit22", "0"},
    FieldInfo{Field::ParkingArea, "ParkingArea", "Edit23", "0"},
    FieldInfo{Field::FluorescentLamps, "FluorescentLamps", "Edit24", "0"},
    FieldInfo{Field::Concrete, "Concrete", "Edit25", "0"},
    FieldInfo{Field::Cement, "Cement", "Edit26", "0"},
    FieldInfo{Field::SandGravel, "SandGravel", "Edit27", "0"},
    FieldInfo{Field::Sand, "Sand", "Edit28", "0"},
    FieldInfo{Field::ExpandedClay, "ExpandedClay", "Edit29", "0"},
    FieldInfo{Field::Fibreboard, "Fibreboard", "Edit30", "0"},
    FieldInfo{Field::RubberProcessed, "RubberProcessed", "Edit31", "0"},
    FieldInfo{Field::Chipboard, "Chipboard", "Edit32", "0"},
    FieldInfo{Field::Wood, "Wood", "Edit33", "0"},
    FieldInfo{Field::Ammonia, "Ammonia", "Edit34", "0"},
    FieldInfo{Field::WoodMachines, "WoodMachines", "Edit35", "0"},
    FieldInfo{Field::MetalMachines, "MetalMachines", "Edit36", "0"},
    FieldInfo{Field::WoodMachineHours, "WoodMachineHours", "Edit37", "0"},
    FieldInfo{Field::MetalMachineHours, "MetalMachineHours", "Edit38", "0"},
    FieldInfo{Field::VehicleTotal, "VehicleTotal", "Edit39", "0"},
    FieldInfo{Field::MileageTotal, "MileageTotal", "Edit40", "0"},
    FieldInfo{Field::PetrolTrucks, "PetrolTrucks", "Edit41", "0"},
    FieldInfo{Field::DieselTrucks, "DieselTrucks", "Edit42", "0"},
    FieldInfo{Field::Buses, "Buses", "Edit43", "0"},
    FieldInfo{Field::Cars, "Cars", "Edit44", "0"},
    FieldInfo{Field::Tractors, "Tractors", "Edit45", "0"},
    FieldInfo{Field::Combines, "Combines", "Edit46", "0"},
    FieldInfo{Field::OtherMachines, "OtherMachines", "Edit47", "0"},
    FieldInfo{Field::PetrolTruckMileage, "PetrolTruckMileage", "Edit48", "0"},
    FieldInfo{Field::DieselTruckMileage, "DieselTruckMileage", "Edit49", "0"},
    FieldInfo{Field::BusMileage, "BusMileage", "Edit50", "0"},
    FieldInfo{Field::CarMileage, "CarMileage", "Edit51", "0"},
    FieldInfo{Field::TractorMileage, "TractorMileage", "Edit52", "0"},
    FieldInfo{Field::CombineMileage, "CombineMileage", "Edit53", "0"},
    FieldInfo{Field::OtherMachineMileage, "OtherMachineMileage", "Edit54", "0"},
    FieldInfo{Field::BatteryType, "BatteryType", "Edit55", ""},
    FieldInfo{Field::BatteryCount, "BatteryCount", "Edit56", "0"},
    FieldInfo{Field::BatteryMass, "BatteryMass", "Edit57", "0"},
    FieldInfo{Field::ParkingPlaces, "ParkingPlaces", "Edit58", "0"},
    FieldInfo{Field::ParkingTurnover, "ParkingTurnover", "Edit59", "0"},
    FieldInfo{Field::NitroPaint, "NitroPaint", "Edit60", "0"},
    FieldInfo{Field::ElectrodesAno4, "ElectrodesAno4", "Edit61", "0"},
    FieldInfo{Field::ElectrodesUoni, "ElectrodesUoni", "Edit62", "0"},
};

constexpr const FieldInfo& FieldInfoOf(Field f) noexcept { return kFields[BoxNumber(f) - 1]; }

// Accepts a field name ("WorkedDays") or its box ("Edit13").
std::optional<Field> FindField(std::string_view name_or_box) noexcept;

// Observes every text the engine sets, so a sheet can show it at once.
class FieldListener {
 public:
  virtual void FieldChanged(Field field, const std::string& text) = 0;

 protected:
  ~FieldListener() = default;
};

class InitialData {
 public:
  InitialData();

  const std::string& Get(Field f) const noexcept { return texts_[BoxNumber(f) - 1]; }
  // Every field's text by box number (Edit1's first), as views that hold
  // until the record changes.
  std::array<std::string_view, kFieldCount> Texts() const noexcept {
    std::array<std::string_view, kFieldCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = texts_[i];
    return texts;
  }
  void Set(Field f, std::string text);
  // Set, copying into the field's own storage: no allocation once it is as
  // long as the text (batch rows set the same fields row after row).
  void Assign(Field f, std::string_view text);

  // Notified after each Set; not owned. nullptr detaches.
  void SetListener(FieldListener* listener) noexcept { listener_ = listener; }

 private:
  std::array<std::string, kFieldCount> texts_;
  FieldListener* listener_ = nullptr;
};

}  // namespace eco
