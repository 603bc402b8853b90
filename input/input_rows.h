// The input sheet's rows: every box of the record with its caption and
// unit, group by group in keyboard focus order, and the bold headings.
// The desktop sheet, the period files and the report all read this table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/initial_data.h"

namespace eco {

enum class InputGroup : std::uint8_t { General, Stationary, Vehicles };

// Where a row's caption, box and unit stand in its group box's grid: the
// left or right column, the middle of the one row with three boxes, or
// (the totals of the vehicle group) a caption running over the left column.
enum class Slot : std::uint8_t { Left, Middle, Right, Spanning };

// What the box is for: typed by the user, written by the program (a total),
// or kept but never shown.
enum class BoxRole : std::uint8_t { Entry, Total, Hidden };
enum class BoxWidth : std::uint8_t { Normal, Wide, Narrow };

struct InputRow {
  InputGroup group;
  int line;
  Slot slot;
  Field field;
  std::string_view caption;  // lines separated by '\n'
  std::string_view unit;  // "" where the box has none
  BoxRole role = BoxRole::Entry;
  BoxWidth width = BoxWidth::Normal;
};

struct InputHeading {
  InputGroup group;
  int line;
  Slot slot;  // Left or Right: over that column; Spanning: over both
  std::string_view text;
  bool hidden = false;
};

// The group's frame caption ("" for the general data at the top left).
std::string_view GroupCaption(InputGroup group) noexcept;

std::span<const InputRow> InputRows() noexcept;
std::span<const InputHeading> InputHeadings() noexcept;
// The row of a field's box.
const InputRow& InputRowOf(Field field) noexcept;

}  // namespace eco
