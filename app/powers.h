// Tables of powers for the number conversions, built at compile time.
#pragma once

#include <array>
#include <cstddef>

namespace eco::detail {

// base^0 … base^(N-1).
template <typename T, std::size_t N>
constexpr std::array<T, N> Powers(T base) {
  std::array<T, N> p{};
  T v = 1;
  for (auto& x : p) {
    x = v;
    v *= base;
  }
  return p;
}

}  // namespace eco::detail
