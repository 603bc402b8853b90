// Discharges with storm runoff from the paved area in one quarter.
#pragma once

#include <array>
#include <cstdint>

#include "calc/arithmetic.h"
#include "calc/sheets.h"

namespace eco {

namespace storm {
constexpr double kPavedArea_OilProducts = 5.5e-08;
constexpr double kPavedArea_Bod = 7.1e-07;
constexpr double kPavedArea_SuspendedSolids = 2e-06;
// Runoff factor, the extended value nearest to 3.3 (not the double).
#ifdef ECOCALC_HARDWARE_EXTENDED
constexpr Extended kRunoffFactor = 3.3L;
#else
constexpr Extended kRunoffFactor = SoftExtended::FromBits(0xD333333333333333, 0x4000);
#endif
constexpr Extended kSquareMetresPerHectare = 10000;

// Rows top to bottom. {box, code, name lines, copy button, column, section}
// clang-format off
inline constexpr auto kRows = std::to_array<ResultRow>({
    {{13}, "48", {"Нефть и нефтепродукты в раств.", "", ""}, 7, 0, Section::Storm},
    {{14}, "110", {"БПК полн.", "", ""}, 8, 0, Section::Storm},
    {{15}, "13", {"Взвешенные вещества (к фону)", "", ""}, 9, 0, Section::Storm},
});
// clang-format on
inline constexpr auto kWriteOrder = WriteOrderOf(kRows);
inline constexpr auto kBoxes = BoxesOf(kRows);
inline constexpr SheetInfo kSheet{Sheet::Storm, "storm",     "Form6", "Сбросы вредных веществ с ливневыми стоками",
                                  kRows,        kWriteOrder, kBoxes,  "Сбросы вредных веществ с ливневыми стоками"};

// Each row's rate, by the row's result box.
// clang-format off
inline constexpr calc::BoxRate kRates[] = {
    {{13}, ECO_K(kPavedArea_OilProducts)},
    {{14}, ECO_K(kPavedArea_Bod)},
    {{15}, ECO_K(kPavedArea_SuspendedSolids)},
};
// clang-format on
}  // namespace storm

// "Расчет" on the sheet (see RunAirEmissions).
template <class Reader, class Writer>
void RunStormRunoff(Reader& in, Writer& out);

}  // namespace eco
