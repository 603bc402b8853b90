/*
 * Converts input texts on demand and passes finished results to the sink in write order. The bit
 * masks remember converted fields by box number, separately for integers and reals, because one
 * text can be read either way.
 */
#include "calc/arithmetic.h"

#include <cmath>

namespace eco::calc {

std::int32_t InputReader::ReadInteger(Field f) {
  const int n = BoxNumber(f);
  // Box numbers start at 1 and must stay below 64 for the shift to be valid.
  const std::uint64_t bit = std::uint64_t{1} << n;
  if ((have_int_ & bit) == 0) {
    ints_[n] = ParseInteger(Text(f));
    have_int_ |= bit;
  }
  return ints_[n];
}

Real InputReader::ReadReal(Field f) {
  const int n = BoxNumber(f);
  const std::uint64_t bit = std::uint64_t{1} << n;
  if ((have_real_ & bit) == 0) {
    reals_[n] = ParseReal(Text(f), separator_);
    have_real_ |= bit;
  }
  return reals_[n];
}

void ResultWriter::Write(double result) {
  if (IsOverflow(result)) throw EOverflow();
  // next_ advances only after the overflow check, so a refused result uses up no row.
  const ResultRow& row = *order_[next_++];
  sink_.WriteNumber(row, result, separator_);
}

}  // namespace eco::calc
