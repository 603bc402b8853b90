// Small helpers shared by the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "app/conversions.h"

namespace eco {

// Bit-for-bit equality of the 80 significant bits of an x87 value.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

#ifndef ECOCALC_HARDWARE_EXTENDED
inline bool SameBits(Extended a, long double b) { return SameBits(ToLongDouble(a), b); }
#endif

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Parameterized cases print as their names, not as raw bytes.
#define ECO_PRINTS_AS_NAME(Case) \
  [[maybe_unused]] inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

template <typename Fn>
void ExpectConvertError(Fn&& fn, const std::string& message) {
  try {
    fn();
    ADD_FAILURE() << "no EConvertError, expected: " << message;
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace eco
