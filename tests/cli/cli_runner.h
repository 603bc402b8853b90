// Runs ecocalc-cli in-process on a given standard input.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_app.h"

namespace eco {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// The regional separator is a parameter with the comma as its default, so a test states it instead
// of taking it from the machine. Each call gets fresh streams.
inline CliResult RunCli(std::vector<std::string_view> args, const std::string& input = "",
                        DecimalSeparator regional = DecimalSeparator(',')) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = cli::Run(args, regional, in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace eco
