// The command line's input reader and output on arbitrary input files.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::vector<std::string_view>> kCommands = {
      {"air", "--json"},      {"waste"},
      {"combined", "--json"}, {"total", "area", "--json"},
      {"total", "vehicles"},  {"storm", "--separator", "."}};
  const auto& args = kCommands[data[0] % kCommands.size()];
  std::istringstream in(std::string(AsText(data + 1, size - 1)));
  std::ostringstream out, err;
  const int status = eco::cli::Run(args, eco::DecimalSeparator(','), in, out, err);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  const std::string o = out.str();
  // A total left at "0" on reading is told first, one line per group, and
  // does not change the outcome.
  std::string e = err.str();
  for (int told = 0; status != 2 && e.rfind("ecocalc-cli: стандартный ввод: итог «", 0) == 0; ++told) {
    FUZZ_CHECK(told < 3);
    const std::size_t end = e.find('\n');
    FUZZ_CHECK(end != std::string::npos);
    e.erase(0, end + 1);
  }
  if (status == 2) {
    FUZZ_CHECK(o.empty());
    FUZZ_CHECK(e.rfind("ecocalc-cli: ", 0) == 0);
    FUZZ_CHECK(std::count(e.begin(), e.end(), '\n') >= 1);
    return 0;
  }
  const bool json = args.back() == "--json";
  if (json) {
    FUZZ_CHECK(o.front() == '{' && o.size() >= 2 && o.substr(o.size() - 2) == "}\n");
    FUZZ_CHECK((status == 1) == (o.find(",\"error\":null}\n") == std::string::npos));
    FUZZ_CHECK(e.empty());
  } else {
    FUZZ_CHECK((status == 1) == !e.empty());
  }
  return 0;
}
