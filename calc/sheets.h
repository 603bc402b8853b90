// The result sheets: their rows, and one press of "Расчет" on each.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "input/initial_data.h"

namespace eco {

enum class Sheet { Air, Terrain, Storm, Waste, Combined };

// Sections of the combined sheet; the other sheets have one table.
enum class Section { Air, Terrain, Storm, Waste };

struct ResultRow {
  int box;                                  // result box EditN
  std::string_view code;                    // code label ("" where none)
  std::array<std::string_view, 3> names;    // name label lines, unused ones empty
  int copy_button;                          // SpeedButtonN, 0 where there is none
  int column;                               // 0 left, 1 right (air sheet only)
  Section section;

  int NameLineCount() const noexcept { return names[2].empty() ? (names[1].empty() ? 1 : 2) : 3; }
  // The name lines joined by single spaces.
  std::string JoinedName() const;
};

struct SheetInfo {
  Sheet sheet;
  std::string_view cli_name;                // "air"
  std::string_view form;                    // "Form4"
  std::string_view caption;                 // window caption
  std::span<const ResultRow> rows;          // top to bottom as on screen, left column first
  std::span<const int> emptied_on_close;    // boxes "Закрыть" empties
};

const SheetInfo& Info(Sheet sheet) noexcept;
std::span<const Sheet> AllSheets() noexcept;
// The row whose result box is EditN, or nullptr.
const ResultRow* FindRow(Sheet sheet, int box) noexcept;

// Receives each result the moment it is computed, in box order.
class ResultSink {
 public:
  virtual void Write(const ResultRow& row, double value, const std::string& text) = 0;

 protected:
  ~ResultSink() = default;
};

// One press of the sheet's "Расчет": converts inputs in the sheet's order,
// writes every result as soon as it exists, and stops at the first refused
// text (EConvertError) or overflow (EOverflow) with the earlier boxes written.
void RunSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator, ResultSink& sink);

}  // namespace eco
