// Process shell of ecocalc-cli: the only Qt it needs is the user's
// decimal separator, read exactly as the desktop program reads it.
#include <QLocale>

#include <iostream>
#include <string>
#include <vector>

#include "app/system_separator.h"
#include "cli/cli_app.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status = eco::cli::Run(args, eco::SeparatorOf(QLocale::system()), std::cin, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
