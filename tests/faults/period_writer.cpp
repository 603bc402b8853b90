// Writes a period file the way the desktop's save does (WritePeriod, then
// WriteFileDurably), for the SIGKILL runs: a process the test can kill at
// any moment. The boxes hold long texts so that the write takes a while.
//   period_writer PATH   exit 0 written, 2 with the message on stderr
#include <iostream>
#include <string>

#include "app/conversions.h"
#include "input/durable_file.h"
#include "input/initial_data.h"
#include "input/period_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: period_writer PATH\n";
    return 2;
  }
  eco::InitialData data;
  for (const eco::FieldInfo& f : eco::kFields) data.Set(f.field, std::string(15000, '7'));
  const std::string text = eco::WritePeriod(data, eco::DecimalSeparator(','), "period_writer", "");
  try {
    eco::WriteFileDurably(argv[1], text);
  } catch (const eco::FileWriteError& e) {
    std::cerr << e.what() << '\n';
    return 2;
  }
  return 0;
}
