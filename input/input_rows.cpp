#include "input/input_rows.h"

#include <array>

namespace eco {
namespace {

using F = Field;
using G = InputGroup;
using S = Slot;
// Role and width are the last members of a row and have defaults, so a plain entry box names
// neither. A row that needs a width must also spell out its role, as the total mileage does with
// kTotal before BoxWidth::Wide.
constexpr BoxRole kTotal = BoxRole::Total;
// Hidden rows stay in the table and come out of InputRows() like the others, so a caller that
// draws the sheet has to check the role. Removing one would leave its field without an entry in
// InputRowOf.
constexpr BoxRole kHidden = BoxRole::Hidden;

// Every box of the sheet, group by group, in keyboard focus order.
// clang-format off
constexpr InputRow kRows[] = {
    {G::General, 0, S::Left, F::WorkedDays, "Колличество отработанных дней", "дней"},
    {G::General, 1, S::Left, F::Headcount, "Численность работающих", "чел."},
    {G::General, 2, S::Left, F::TotalArea, "Общая площадь природопользования", "м2", kTotal},
    {G::General, 4, S::Left, F::PavedArea, "асфальтовое или бетонное", "м2"},
    {G::General, 5, S::Left, F::UnpavedArea, "грунтовое покрытие", "м2", kHidden},
    {G::General, 6, S::Left, F::QuarterPrecipitation, "Слой осадков за квартал", "мм"},
    {G::General, 7, S::Left, F::FoodStoreArea, "Торговая площадь продовольственных магазинов", "м2"},
    {G::General, 8, S::Left, F::GoodsStoreArea, "Торговая площадь промтоварных магазинов", "м2"},
    {G::General, 9, S::Left, F::WarehouseArea, "Площадь складов", "м2"},
    {G::General, 10, S::Left, F::ParkingArea, "Площадь используеая для стоянки/разгрузки автомобилей", "м2", kHidden},
    {G::General, 11, S::Left, F::FluorescentLamps, "Колличество установленных люминисцентных ламп", "шт."},

    {G::Stationary, 1, S::Left, F::NaturalGas, "природный газ", "тыс. м3"},
    {G::Stationary, 2, S::Left, F::Firewood, "дрова", "т"},
    {G::Stationary, 1, S::Right, F::FuelOil, "мазут", "т"},
    {G::Stationary, 2, S::Right, F::StoveFuel, "печное топливо", "т"},
    {G::Stationary, 3, S::Left, F::Coal, "уголь", "т"},
    {G::Stationary, 3, S::Right, F::DieselFuel, "солярка", "т"},
    {G::Stationary, 5, S::Left, F::CalciumCarbide, "карбид кальция:", "т"},
    {G::Stationary, 6, S::Left, F::ElectrodeWire, "электродной проволоки", "т"},
    {G::Stationary, 5, S::Right, F::ElectrodesAno3Ano6, "AHO-3, AHO-6", "т"},
    {G::Stationary, 7, S::Left, F::Propane, "израсходовано\nпропана", "кг"},
    {G::Stationary, 9, S::Right, F::OilPaint, "маслянная краска", ""},
    {G::Stationary, 10, S::Left, F::Solvent, "растворитель", "кг"},
    {G::Stationary, 9, S::Left, F::Enamel, "эмали", "кг"},
    {G::Stationary, 12, S::Left, F::Concrete, "бетон и растворы", "т"},
    {G::Stationary, 13, S::Left, F::Cement, "цемент", "т"},
    {G::Stationary, 12, S::Right, F::SandGravel, "ПГС", "т"},
    {G::Stationary, 13, S::Right, F::Sand, "песок", ""},
    {G::Stationary, 14, S::Left, F::ExpandedClay, "керамзит", "т"},
    {G::Stationary, 16, S::Left, F::Fibreboard, "ДВП", "т"},
    {G::Stationary, 17, S::Left, F::RubberProcessed, "Обработано резины", "кг"},
    {G::Stationary, 16, S::Middle, F::Chipboard, "ДСП", "т"},
    {G::Stationary, 16, S::Right, F::Wood, "дерево", ""},
    {G::Stationary, 18, S::Left, F::Ammonia, "Использовано аммиака", "т"},
    {G::Stationary, 19, S::Left, F::WoodMachines, "Количество станков\nпо деревообрабтке", "шт."},
    {G::Stationary, 20, S::Left, F::MetalMachines, "Количество станков\nпо металлообработке", "шт."},
    {G::Stationary, 19, S::Right, F::WoodMachineHours, "сумарное время\nработы", "час"},
    {G::Stationary, 20, S::Right, F::MetalMachineHours, "сумарное время\nработы", "час"},
    {G::Stationary, 10, S::Right, F::NitroPaint, "нитрокраска", "т"},
    {G::Stationary, 6, S::Right, F::ElectrodesAno4, "AHO-4", "т"},
    {G::Stationary, 7, S::Right, F::ElectrodesUoni, "УОНИ 13/45,\n13/55", ""},

    {G::Vehicles, 0, S::Spanning, F::VehicleTotal, "Количество транспортных средств, всего", "шт.", kTotal},
    {G::Vehicles, 1, S::Spanning, F::MileageTotal, "Общий пробег", "км", kTotal, BoxWidth::Wide},
    {G::Vehicles, 2, S::Left, F::PetrolTrucks, "грузовые бензиновые", "шт."},
    {G::Vehicles, 3, S::Left, F::DieselTrucks, "грузовые дизельные", "шт."},
    {G::Vehicles, 4, S::Left, F::Buses, "автобусы", "шт."},
    {G::Vehicles, 5, S::Left, F::Cars, "легковые", "шт."},
    {G::Vehicles, 6, S::Left, F::Tractors, "трактора", "шт."},
    {G::Vehicles, 7, S::Left, F::Combines, "комбаны самоходные", "шт."},
    {G::Vehicles, 8, S::Left, F::OtherMachines, "прочая техника", "шт."},
    {G::Vehicles, 2, S::Right, F::PetrolTruckMileage, "пробег", "км"},
    {G::Vehicles, 3, S::Right, F::DieselTruckMileage, "пробег", "км"},
    {G::Vehicles, 4, S::Right, F::BusMileage, "пробег", "км"},
    {G::Vehicles, 5, S::Right, F::CarMileage, "пробег", "км"},
    {G::Vehicles, 6, S::Right, F::TractorMileage, "пробег", "км"},
    {G::Vehicles, 7, S::Right, F::CombineMileage, "пробег", "км"},
    {G::Vehicles, 8, S::Right, F::OtherMachineMileage, "пробег", "км"},
    {G::Vehicles, 9, S::Left, F::BatteryType, "Тип аккамуляторов", "т", kHidden},
    {G::Vehicles, 9, S::Right, F::BatteryCount, "количество", "шт.", kHidden, BoxWidth::Narrow},
    {G::Vehicles, 10, S::Right, F::BatteryMass, "масса", "т", kHidden, BoxWidth::Narrow},
    {G::Vehicles, 12, S::Left, F::ParkingPlaces, "количество машиномест", "шт.", kHidden},
    {G::Vehicles, 12, S::Right, F::ParkingTurnover, "и коэффициент\nсменяемости", "%", kHidden},
};
// clang-format on

// clang-format off
constexpr InputHeading kHeadings[] = {
    {G::General, 3, S::Spanning, "в том числе:"},
    {G::Stationary, 0, S::Spanning, "Вид соженного топлива:"},
    {G::Stationary, 4, S::Left, "Расход:"},
    {G::Stationary, 4, S::Right, "Электроды:"},
    {G::Stationary, 8, S::Spanning, "Тип израсходованных красок:"},
    {G::Stationary, 11, S::Spanning, "Расход строительных материалов:"},
    {G::Stationary, 15, S::Spanning, "Количество используемых материалов:"},
    {G::Vehicles, 11, S::Spanning, "Для автостоянок:", true},
};
// clang-format on

}  // namespace

std::string_view GroupCaption(InputGroup group) noexcept {
  // There is no default case, so a compiler can warn when a new group has no caption here; the
  // return after the switch covers a value outside the enumeration.
  switch (group) {
    case InputGroup::General: return "";
    case InputGroup::Stationary: return "Стационарные источники";
    case InputGroup::Vehicles: return "Автотранспорт";
  }
  return "";
}

std::span<const InputRow> InputRows() noexcept { return kRows; }
std::span<const InputHeading> InputHeadings() noexcept { return kHeadings; }

// Works in constant time and returns a reference into kRows itself, so it can be kept. The field
// must be one of the enumerators, since its number is used as an index unchecked.
const InputRow& InputRowOf(Field field) noexcept {
  // Built once, on the first call; the language makes this initialisation safe when several
  // threads arrive together.
  static const auto kByBox = [] {
    std::array<const InputRow*, kFieldCount> by_box{};
    // Turns focus order into box order: WorkedDays is the first row but box 13, so its pointer
    // goes to index 12. The table must name each field exactly once: a field left out would keep a
    // null pointer, which the return below dereferences, and with a repeated field the later row
    // would win.
    for (const InputRow& row : kRows) by_box[static_cast<std::size_t>(BoxNumber(row.field) - 1)] = &row;
    return by_box;
  }();
  return *kByBox[static_cast<std::size_t>(BoxNumber(field) - 1)];
}

}  // namespace eco
