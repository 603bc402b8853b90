// ecocalc-cli without its process shell: arguments and streams in, exit
// status out, so the tests can run it in-process.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "app/conversions.h"

namespace eco::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStopped = 1;  // a refused text or an overflow
inline constexpr int kExitUsage = 2;    // bad arguments or bad input file

// `args` excludes the program name. `regional` is the separator the user's
// regional settings give; --separator overrides it.
int Run(std::span<const std::string_view> args, DecimalSeparator regional, std::istream& standard_input,
        std::ostream& out, std::ostream& err);

}  // namespace eco::cli
