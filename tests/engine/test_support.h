// Small helpers shared by the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/conversions.h"

namespace eco {

// Bit-for-bit equality of the 80 significant bits of an x87 value.
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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
