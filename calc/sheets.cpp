#include "calc/sheets.h"

#include "calc/air_emissions.h"
#include "calc/combined.h"
#include "calc/storm_runoff.h"
#include "calc/terrain.h"
#include "calc/waste.h"

namespace eco {
namespace {

// Rows as the sheets show them, top to bottom; on the air sheet the left
// column first. {box, code, name lines, copy button, column, section}
constexpr ResultRow kAirRows[] = {
    {1, "301", {"Азот окислы (в пересчете на диоксид азота)", "", ""}, 1, 0, Section::Air},
    {2, "328", {"Сажа", "", ""}, 2, 0, Section::Air},
    {3, "330", {"Сера диоксид ( андигрид сернистый)", "", ""}, 3, 0, Section::Air},
    {4, "337", {"УГЛЕРОД ОКСИД", "", ""}, 4, 0, Section::Air},
    {5, "342", {"ФТОРИСТЫЕ СОЕДИНЕНИЯ", "(фтористый водород, четырехфтористый кремний)", ""}, 5, 0, Section::Air},
    {6, "343", {"ФТОРИСТЫЕ СОЕДИНЕНИЯ ХОРОШО РАСТВОРИМЫЕ", "", ""}, 6, 0, Section::Air},
    {7, "703", {"Бенз(а)пирен (3,4-Бензпирен)", "", ""}, 7, 0, Section::Air},
    {8, "2704", {"БЕНЗИН НЕФТЯНОЙ ", "", ""}, 8, 0, Section::Air},
    {9, "5023", {"ПЫЛЬ УГЛЯ (каменоугольная пыль, графитовая)", "", ""}, 9, 0, Section::Air},
    {10, "3714", {"ЗОЛА УГЛЕЙ", "", ""}, 10, 0, Section::Air},
    {11, "2902", {"ПЫЛЬ ШЛАКА", "", ""}, 11, 0, Section::Air},
    {12, "2904", {"МАЗУТНАЯ ЗОЛА ТЕПЛОЭЛЕКТРОСТАНЦИЙ", "", ""}, 12, 0, Section::Air},
    {13, "621", {"ТОЛУОЛ", "", ""}, 13, 0, Section::Air},
    {14, "1042", {"СПИРТ н-БУТИЛОВЫЙ (бутан-1-ол)", "", ""}, 14, 1, Section::Air},
    {15, "1061", {"СПИРТ ЭТИЛОВЫЙ (этанол)", "", ""}, 15, 1, Section::Air},
    {16, "1119", {"ЭТИЛЦЕЛЛОЗОЛЬВ (2-этоксиэтанол, этиловый ", "эфирэтиленгликоля)", ""}, 16, 1, Section::Air},
    {17, "1210", {"БУТИЛАЦЕТАТ", "", ""}, 17, 1, Section::Air},
    {18, "1401", {"АЦЕТОН (пропан-2-он)", "", ""}, 18, 1, Section::Air},
    {19, "2750", {"СОЛЬВЕНТ НАФТА (в пересчете на углерод)", "", ""}, 19, 1, Section::Air},
    {20, "2752", {"УАЙТ- СПИРИТ", "", ""}, 20, 1, Section::Air},
    {21, "2902", {"ВЗВЕШЕННЫЕ ВЕЩЕСТВА", "", ""}, 21, 1, Section::Air},
    {22, "2907", {"ПЫЛЬ НЕОРГАНИЧЕСКАЯ [SiО2 > 70%", "", ""}, 22, 1, Section::Air},
    {23, "2908", {"ПЫЛЬ НЕОРГАНИЧЕСКАЯ [SiО2 20-70%]", "", ""}, 23, 1, Section::Air},
    {24, "123", {"ЖЕЛЕЗА ОКСИДЫ (аэрозоль сварочный, пыль ", "металлическая) (в пересчете на железо)", ""}, 24, 1, Section::Air},
    {26, "143", {"МАРГАНЕЦ И ЕГО СОЕДИНЕНИЯ", "", ""}, 26, 1, Section::Air},
    {25, "2936", {"ПЫЛЬ ДРЕВЕСНАЯ", "", ""}, 25, 1, Section::Air},
};

constexpr ResultRow kTerrainRows[] = {
    {7, "1", {"Аммоний-ион (NH+)", "", ""}, 7, 0, Section::Terrain},
    {8, "3", {"Алкил сульфонаты - СПАВ", "", ""}, 8, 0, Section::Terrain},
    {9, "80", {"Фосфаты ", "", ""}, 9, 0, Section::Terrain},
    {10, "87", {"Хлориды анион", "", ""}, 10, 0, Section::Terrain},
    {11, "110", {"БПКполн", "", ""}, 11, 0, Section::Terrain},
    {12, "13", {"Взвешенные вещества", "", ""}, 12, 0, Section::Terrain},
};

constexpr ResultRow kStormRows[] = {
    {13, "48", {"Нефть и нефтепродукты в раств.", "", ""}, 7, 0, Section::Storm},
    {14, "110", {"БПК полн.", "", ""}, 8, 0, Section::Storm},
    {15, "13", {"Взвешенные вещества (к фону)", "", ""}, 9, 0, Section::Storm},
};

constexpr ResultRow kWasteRows[] = {
    {16, "3533010013011", {"Ртутные лампы, люминесцентные", "", ""}, 13, 0, Section::Waste},
    {17, "9211010113012", {"Аккумуляторы свинцовые отработанные", "", ""}, 14, 0, Section::Waste},
    {18, "5210010102012", {"Кислота аккумуляторная серная отработанная", "", ""}, 15, 0, Section::Waste},
    {19, "5460000000000", {"Нефтешламы механическойотчистки сточных вод", "", ""}, 16, 0, Section::Waste},
    {20, "5490270101033", {"Обтирочный материал, загрязненный маслами", "", ""}, 17, 0, Section::Waste},
    {21, "5750020213004", {"Покрышки отработанные", "", ""}, 18, 0, Section::Waste},
    {22, "9120040001004", {"Мусор от бытовых помещений организаций", "", ""}, 19, 0, Section::Waste},
    {23, "5750010201005", {"Обрезки резины", "", ""}, 20, 0, Section::Waste},
    {24, "3510000000000", {"Металлолом", "", ""}, 21, 0, Section::Waste},
    {25, "9120110001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли продовольственными товарами"}, 22, 0, Section::Waste},
    {26, "9120120001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли промышленными товарами"}, 23, 0, Section::Waste},
};

constexpr ResultRow kCombinedRows[] = {
    {1, "301", {"Азот окислы (в пересчете на диоксид азота)", "", ""}, 1, 0, Section::Air},
    {2, "328", {"Сажа", "", ""}, 2, 0, Section::Air},
    {3, "330", {"Сера диоксид ( андигрид сернистый)", "", ""}, 3, 0, Section::Air},
    {4, "337", {"УГЛЕРОД ОКСИД", "", ""}, 4, 0, Section::Air},
    {5, "703", {"Бенз(а)пирен (3,4-Бензпирен)", "", ""}, 5, 0, Section::Air},
    {6, "2704", {"БЕНЗИН НЕФТЯНОЙ ", "", ""}, 6, 0, Section::Air},
    {7, "1", {"Аммоний-ион (NH+)", "", ""}, 7, 0, Section::Terrain},
    {8, "3", {"Алкил сульфонаты - СПАВ", "", ""}, 8, 0, Section::Terrain},
    {9, "80", {"Фосфаты ", "", ""}, 9, 0, Section::Terrain},
    {10, "87", {"Хлориды анион", "", ""}, 10, 0, Section::Terrain},
    {11, "110", {"БПКполн", "", ""}, 11, 0, Section::Terrain},
    {12, "13", {"Взвешенные вещества", "", ""}, 12, 0, Section::Terrain},
    {13, "", {"Нефть и нефтепродукты в раств.", "", ""}, 0, 0, Section::Storm},
    {14, "", {"БПК полн.", "", ""}, 0, 0, Section::Storm},
    {15, "", {"Взвешенные вещества (к фону)", "", ""}, 0, 0, Section::Storm},
    {16, "3533010013011", {"Ртутные лампы, люминесцентные", "", ""}, 13, 0, Section::Waste},
    {17, "9211010113012", {"Аккумуляторы свинцовые отработанные", "", ""}, 14, 0, Section::Waste},
    {18, "5210010102012", {"Кислота аккумуляторная серная отработанная", "", ""}, 15, 0, Section::Waste},
    {19, "5460000000000", {"Нефтешламы механическойотчистки сточных вод", "", ""}, 16, 0, Section::Waste},
    {20, "5490270101033", {"Обтирочный материал, загрязненный маслами", "", ""}, 17, 0, Section::Waste},
    {21, "5750020213004", {"Покрышки отработанные", "", ""}, 18, 0, Section::Waste},
    {22, "9120040001004", {"Мусор от бытовых помещений организаций", "", ""}, 19, 0, Section::Waste},
    {23, "5750010201005", {"Обрезки резины", "", ""}, 20, 0, Section::Waste},
    {24, "3510000000000", {"Металлолом", "", ""}, 21, 0, Section::Waste},
    {25, "9120110001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли продовольственными товарами"}, 22, 0, Section::Waste},
    {26, "9120120001005", {"Отходы (мусор) от уборки территории и", "помещений объектов оптово-розничной", "торговли промышленными товарами"}, 23, 0, Section::Waste},
};

constexpr int kBoxes1To26[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                               14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
constexpr std::span<const int> Boxes(int first, int last) {
  return std::span<const int>(kBoxes1To26).subspan(static_cast<std::size_t>(first - 1),
                                                   static_cast<std::size_t>(last - first + 1));
}

const SheetInfo kSheets[] = {
    {Sheet::Air, "air", "Form4", "РАСЧЕТ МАССЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ И ОТХОДОВ", kAirRows, Boxes(1, 26)},
    {Sheet::Terrain, "terrain", "Form5", "Сбросы вредных веществ на рельеф местности ", kTerrainRows, Boxes(7, 12)},
    {Sheet::Storm, "storm", "Form6", "Сбросы вредных веществ с ливневыми стоками", kStormRows, Boxes(13, 15)},
    {Sheet::Waste, "waste", "Form7", "Отходы производства и потребления", kWasteRows, Boxes(16, 26)},
    {Sheet::Combined, "combined", "Form2", "Расчеты", kCombinedRows, Boxes(1, 26)},
};

constexpr Sheet kAllSheets[] = {Sheet::Air, Sheet::Terrain, Sheet::Storm, Sheet::Waste, Sheet::Combined};

}  // namespace

std::string ResultRow::JoinedName() const {
  std::string out(names[0]);
  for (std::size_t i = 1; i < names.size() && !names[i].empty(); ++i) {
    out += ' ';
    out += names[i];
  }
  return out;
}

const SheetInfo& Info(Sheet sheet) noexcept { return kSheets[static_cast<int>(sheet)]; }

std::span<const Sheet> AllSheets() noexcept { return kAllSheets; }

const ResultRow* FindRow(Sheet sheet, int box) noexcept {
  // Box to row, per sheet, built once.
  static const auto kIndex = [] {
    std::array<std::array<const ResultRow*, 27>, std::size(kAllSheets)> index{};
    for (Sheet s : kAllSheets) {
      for (const ResultRow& row : Info(s).rows) index[static_cast<std::size_t>(s)][static_cast<std::size_t>(row.box)] = &row;
    }
    return index;
  }();
  if (box < 1 || box > 26) return nullptr;
  return kIndex[static_cast<std::size_t>(sheet)][static_cast<std::size_t>(box)];
}

void RunSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator, ResultSink& sink) {
  switch (sheet) {
    case Sheet::Air: return RunAirEmissionsSheet(data, separator, sink);
    case Sheet::Terrain: return RunTerrainSheet(data, separator, sink);
    case Sheet::Storm: return RunStormRunoffSheet(data, separator, sink);
    case Sheet::Waste: return RunWasteSheet(data, separator, sink);
    case Sheet::Combined: return RunCombinedSheet(data, separator, sink);
  }
}

}  // namespace eco
