// A period file's text read as both fronts read it, for tests that expect
// it accepted: a refusal fails the test with its line and message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "input/period_file.h"

namespace eco {

inline Period ReadBack(const std::string& file) {
  auto result = ReadPeriod(file);
  if (auto* refusal = std::get_if<PeriodRefusal>(&result)) {
    ADD_FAILURE() << "refused at line " << refusal->line << ": " << refusal->English();
    return {};
  }
  return std::move(std::get<Period>(result));
}

}  // namespace eco
