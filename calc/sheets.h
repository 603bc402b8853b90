// The result sheets: how a sheet is described, and one press of "Расчет".
// Each calculation's header holds its own sheet's description.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <limits>
#include <type_traits>
#include <utility>

#include "app/conversions.h"
#include "input/initial_data.h"

namespace eco {

enum class Sheet { Air, Terrain, Storm, Waste, Combined };

// Sections of the combined sheet; the other sheets have one table.
enum class Section { Air, Terrain, Storm, Waste };

// A result sheet's box EditN. Each sheet numbers its own boxes from 1; the
// type keeps them apart from copy buttons, columns and input fields, while
// the row tables write it in its own braces: {{7}, "1", ...}.
struct ResultBox {
  int number;

  friend constexpr auto operator<=>(ResultBox, ResultBox) = default;
};
constexpr int BoxNumber(ResultBox box) noexcept { return box.number; }
// The box's name on its sheet: "Edit7".
std::string BoxName(ResultBox box);

struct ResultRow {
  ResultBox box;  // result box EditN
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
  std::span<const ResultBox> emptied_on_close;  // boxes "Закрыть" empties, by box number
  // What users call the sheet: the text of the input sheet's button that
  // opens it (the combined sheet, which no button opens: its caption).
  std::string_view button_text;
};

const SheetInfo& SheetInfoOf(Sheet sheet) noexcept;
std::span<const Sheet> AllSheets() noexcept;
// The row whose result box is EditN, or nullptr.
const ResultRow* FindRow(Sheet sheet, ResultBox box) noexcept;

// Receives each result the moment it is computed, in write order.
class ResultSink {
 public:
  virtual void Write(const ResultRow& row, double value, const std::string& text) = 0;
  // The same result before its text exists; a sink that puts the text into
  // a buffer of its own writes it there with WriteResult, without a string.
  virtual void WriteNumber(const ResultRow& row, double value, DecimalSeparator separator) {
    Write(row, value, FormatResult(value, separator));
  }

 protected:
  ~ResultSink() = default;
};

// One press of the sheet's "Расчет": converts inputs in the sheet's order,
// writes every result as soon as it exists, and stops at the first refused
// text (EConvertError) or overflow (EOverflow) with the earlier boxes written.
void RunSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator, ResultSink& sink);
// The same press over the fields' texts by box number (texts[0] is
// Edit1's), for callers that hold them elsewhere: nothing is copied.
void RunSheet(Sheet sheet, std::span<const std::string_view, kFieldCount> texts, DecimalSeparator separator,
              ResultSink& sink);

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

// A result's formula, beside its row and keyed by the row's result box,
// over the sheet's converted inputs X (X::Real is the result's type).
template <class X>
struct KeyedFormula {
  ResultBox box;
  typename X::Real (*compute)(const X&);
};

// The formulas in write order. A written row without exactly one formula,
// or a formula whose box is not written, fails the compilation.
template <class X, std::size_t W, std::size_t F>
constexpr std::array<typename X::Real (*)(const X&), W> InWriteOrder(const std::array<const ResultRow*, W>& order,
                                                                     const KeyedFormula<X> (&formulas)[F]) {
  static_assert(W == F, "one formula per written row");
  std::array<typename X::Real (*)(const X&), W> out{};
  for (std::size_t i = 0; i < W; ++i) {
    int found = 0;
    for (const KeyedFormula<X>& f : formulas) {
      if (f.box != order[i]->box) continue;
      out[i] = f.compute;
      ++found;
    }
    if (found != 1) throw "a written row needs exactly one formula";
  }
  return out;
}

// The entry of a keyed table that `matches`. Callers take it into a
// constant (a static constexpr, not a consteval call, which clang 14 refuses
// with a template's key), so a key that no entry has fails the compilation.
template <class Table, class Matches>
constexpr auto FindEntry(const Table& table, Matches matches) {
  for (const auto& entry : table) {
    if (matches(entry)) return entry;
  }
  throw "no entry has this key";
}

// A result box as a compile-time value, for FormulaWriter: kBox<16>.
template <int Box>
inline constexpr std::integral_constant<int, Box> kBox{};

// Writes one press's results in write order as their inputs are read.
// Order and Formulas are the sheet's constant tables, so that each formula
// is called directly and the optimiser sees it whole.
template <const auto& Order, const auto& Formulas, class X, class Writer>
class FormulaWriter {
 public:
  FormulaWriter(const X& inputs, Writer& out) noexcept : inputs_(inputs), out_(out) {}

  // Writes the results not yet written whose box comes before EditBox.
  template <int Box>
  void Before(std::integral_constant<int, Box>) {
    constexpr std::size_t end = PlaceOf(Box);
    [this]<std::size_t... I>(std::index_sequence<I...>) {
      ((I >= next_ ? out_.Write(Formulas[I](inputs_)) : void()), ...);
    }
    (std::make_index_sequence<end>{});
    next_ = std::max(next_, end);
  }
  template <int Box>
  void Through(std::integral_constant<int, Box>) {
    Before(kBox<Box + 1>);
  }
  void Rest() { Before(kBox<std::numeric_limits<int>::max()>); }

 private:
  // The number of results whose box comes before EditBox.
  static constexpr std::size_t PlaceOf(int box) {
    std::size_t place = 0;
    while (place < Order.size() && BoxNumber(Order[place]->box) < box) ++place;
    return place;
  }

  const X& inputs_;
  Writer& out_;
  std::size_t next_ = 0;
};

template <const auto& Order, const auto& Formulas, class X, class Writer>
FormulaWriter<Order, Formulas, X, Writer> WriterFor(const X& inputs, Writer& out) noexcept {
  return {inputs, out};
}

// Every row's box, by box number.
template <std::size_t N>
constexpr std::array<ResultBox, N> BoxesOf(const std::array<ResultRow, N>& table) {
  std::array<ResultBox, N> boxes{};
  for (std::size_t i = 0; i < N; ++i) boxes[i] = table[i].box;
  std::sort(boxes.begin(), boxes.end());
  return boxes;
}

}  // namespace eco
