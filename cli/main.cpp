// Process shell of ecocalc-cli: the only Qt it needs is the user's
// decimal separator, read exactly as the desktop program reads it.
#include <QLocale>
#include <QString>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace {

eco::DecimalSeparator RegionalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.isEmpty()) return eco::DecimalSeparator('.');
  // The first character, a surrogate pair included.
  const int length = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
  const std::string utf8 = point.left(length).toStdString();
  return eco::DecimalSeparator::FromUtf8(utf8).value_or(eco::DecimalSeparator('.'));
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status = eco::cli::Run(args, RegionalSeparator(), std::cin, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
