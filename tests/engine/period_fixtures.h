// Period files as users' editors leave them, each with the outcome both
// fronts must reach: the texts the record holds after reading (totals
// derived), or the refusal. The engine tests read them, the command-line
// tests run them through ecocalc-cli, the desktop tests open them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "input/initial_data.h"
#include "input/period_file.h"

namespace eco {

struct PeriodFixture {
  const char* name;
  std::string bytes;
  std::vector<std::pair<Field, std::string>> texts;  // accepted: these texts
  std::string refusal{};  // refused: PeriodRefusal::Russian()
  std::size_t refusal_line = 0;  // ... and the line it names, 0 for the whole file
  std::string total_left{};  // accepted with a total left at "0": part of what the user is told
};

inline std::vector<PeriodFixture> PeriodFixtures() {
  const std::string bom = "\xEF\xBB\xBF";
  return {
      {"ByteOrderMark", bom + "WorkedDays=250\nHeadcount=12\n", {{Field::WorkedDays, "250"}, {Field::Headcount, "12"}}},
      {"ByteOrderMarkAndCrLf",
       bom + "# Windows\r\nEnterprise=ООО «Ромашка»\r\nWorkedDays=250\r\nCars=3\r\nBuses=4\r\n",
       {{Field::WorkedDays, "250"}, {Field::VehicleTotal, "7"}}},
      {"CrOnly",
       "# old Mac\rWorkedDays=250\rHeadcount=12\rCars=3\r",
       {{Field::WorkedDays, "250"}, {Field::Headcount, "12"}, {Field::VehicleTotal, "3"}}},
      {"Empty", "", {}, "это не период: нет ни одной строки с полем (ИМЯ=ТЕКСТ)"},
      {"NoFieldLine",
       "# Период\n\nEnterprise=ООО «Ромашка»\n",
       {},
       "это не период: нет ни одной строки с полем (ИМЯ=ТЕКСТ)"},
      {"StaleTotals",
       "VehicleTotal=0\nMileageTotal=99\nTotalArea=0\nCars=3\nPavedArea=15000\nCarMileage=\n",
       {{Field::VehicleTotal, "3"}, {Field::TotalArea, "15000"}, {Field::MileageTotal, "0"}, {Field::CarMileage, "0"}}},
      {"HiddenFieldChanged",
       "WorkedDays=1\nBatteryCount=5\n",
       {},
       "поле BatteryCount («количество») скрыто на листе, в нем может стоять только «0», а стоит «5»",
       2},
      {"TwoMegabytes",
       "WorkedDays=1\n# " + std::string(2 << 20, 'x') + "\n",
       {},
       "файл больше 1048576 байт, а период столько не занимает"},
      {"TrailingBlank",
       "WorkedDays=250 \nCars=2 \n",
       {{Field::WorkedDays, "250 "}, {Field::Cars, "2 "}, {Field::VehicleTotal, "0"}},
       "",
       0,
       "поле Cars («легковые»): '2 ' is not a valid integer value; текст кончается пробелом"},
      {"NoBreakSpace",
       "PavedArea=1\u00A0000\n",
       {{Field::PavedArea, "1\u00A0000"}, {Field::TotalArea, "0"}},
       "",
       0,
       "поле PavedArea («асфальтовое или бетонное»): '1\u00A0000' is not a valid floating point value; в тексте "
       "неразрывный пробел"},
  };
}

}  // namespace eco
