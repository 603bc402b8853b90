// Shared by the fuzz targets: a failed property aborts with the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// The do/while (0) makes the macro a single statement that fits an unbraced if/else; unlike
// assert, it still checks when NDEBUG is defined.
#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

// Nothing is copied, so the view lasts only as long as the bytes; the explicit size keeps embedded
// zero bytes.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
