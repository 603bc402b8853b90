// The result sheets: how a sheet is described, and one press of "Расчет".
// Each calculation's header holds its own sheet's description.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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
  int box;  // result box EditN
  std::string_view code;  // code label ("" where none)
  std::array<std::string_view, 3> names;  // name label lines, unused ones empty
  int copy_button;  // SpeedButtonN, 0 where there is none
  int column;  // 0 left, 1 right (air sheet only)
  Section section;

  int NameLineCount() const noexcept { return names[2].empty() ? (names[1].empty() ? 1 : 2) : 3; }
  // The name lines joined by single spaces.
  std::string JoinedName() const;
};

struct SheetInfo {
  Sheet sheet;
  std::string_view cli_name;  // "air"
  std::string_view form;  // "Form4"
  std::string_view caption;  // window caption
  std::span<const ResultRow> rows;  // top to bottom as on screen, left column first
  // The rows "Расчет" writes, in the order it writes them (by box number);
  // points into `rows`.
  std::span<const ResultRow* const> write_order;
  std::span<const int> emptied_on_close;  // boxes "Закрыть" empties, by box number
  // What users call the sheet: the text of the input sheet's button that
  // opens it (the combined sheet, which no button opens: its caption).
  std::string_view button_text;
};

const SheetInfo& SheetInfoOf(Sheet sheet) noexcept;
std::span<const Sheet> AllSheets() noexcept;
// The row whose result box is EditN, or nullptr.
const ResultRow* FindRow(Sheet sheet, int box) noexcept;

// Receives each result the moment it is computed, in write order.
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

// Building a description from its row table, at compile time.

// The rows that `written` accepts, by box number. W must be their count;
// any other count fails the compilation.
template <std::size_t W, std::size_t N, class Written>
constexpr std::array<const ResultRow*, W> WriteOrderOf(const std::array<ResultRow, N>& table, Written written) {
  std::array<const ResultRow*, W> order{};
  std::size_t n = 0;
  for (const ResultRow& row : table) {
    if (!written(row)) continue;
    if (n == W) throw "more written rows than W";
    order[n++] = &row;
  }
  if (n != W) throw "fewer written rows than W";
  std::sort(order.begin(), order.end(), [](const ResultRow* a, const ResultRow* b) { return a->box < b->box; });
  return order;
}

// Every row, by box number.
template <std::size_t N>
constexpr std::array<const ResultRow*, N> WriteOrderOf(const std::array<ResultRow, N>& table) {
  return WriteOrderOf<N>(table, [](const ResultRow&) { return true; });
}

// Every row's box, by box number.
template <std::size_t N>
constexpr std::array<int, N> BoxesOf(const std::array<ResultRow, N>& table) {
  std::array<int, N> boxes{};
  for (std::size_t i = 0; i < N; ++i) boxes[i] = table[i].box;
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

}  // namespace eco
