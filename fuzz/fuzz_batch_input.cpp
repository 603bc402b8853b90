// Batch mode on arbitrary CSV files: status 0 or 2; a malformed file names
// its line in one message; JSON output is one object per line.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::vector<std::string_view>> kCommands = {{"batch", "air", "-"},
                                                                       {"batch", "waste", "-", "--json"},
                                                                       {"batch", "terrain", "-", "--delimiter", ","},
                                                                       {"batch", "storm", "-", "--separator", ";"}};
  const auto& args = kCommands[data[0] % kCommands.size()];
  std::istringstream in(std::string(AsText(data + 1, size - 1)));
  std::ostringstream out, err;
  const int status = eco::cli::Run(args, eco::DecimalSeparator(','), in, out, err);
  FUZZ_CHECK(status == 0 || status == 2);
  const std::string e = err.str();
  if (status == 2) {
    FUZZ_CHECK(e.rfind("ecocalc-cli: ", 0) == 0);
    FUZZ_CHECK(std::count(e.begin(), e.end(), '\n') == 1 || e.find("Try 'ecocalc-cli --help'") != std::string::npos);
  } else {
    FUZZ_CHECK(e.empty());
  }
  const std::string o = out.str();
  if (std::find(args.begin(), args.end(), "--json") != args.end()) {
    // Every line is one object.
    std::size_t start = 0;
    while (start < o.size()) {
      const std::size_t nl = o.find('\n', start);
      FUZZ_CHECK(nl != std::string::npos);
      FUZZ_CHECK(o[start] == '{' && o[nl - 1] == '}');
      start = nl + 1;
    }
  }
  return 0;
}
