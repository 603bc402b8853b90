// The worked example the suites share: tests/data/worked_example.txt holds
// its inputs as a period file, one for every sheet (bench/cli.sh times the
// air sheet on the same file), and
// tests/data/worked_example.air.tsv what `ecocalc-cli air` prints for them,
// written by the exact reference model (tests/reference/ecoref.py).
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "input/period_file.h"
#include "tests/engine/sheet_runner.h"

namespace eco {

inline const std::string kWorkedExampleInputs = std::string(ECOCALC_TEST_DATA) + "/worked_example.txt";
inline const std::string kWorkedExampleAir = std::string(ECOCALC_TEST_DATA) + "/worked_example.air.tsv";

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Period WorkedExamplePeriod() {
  auto read = ReadPeriod(ReadWholeFile(kWorkedExampleInputs));
  if (!std::holds_alternative<Period>(read)) throw std::runtime_error("cannot read " + kWorkedExampleInputs);
  return std::get<Period>(std::move(read));
}

// The example's inputs as typed, every field of the record.
inline Inputs WorkedExampleInputs() {
  const Period example = WorkedExamplePeriod();
  Inputs inputs;
  for (const FieldInfo& f : kFields) inputs.emplace_back(f.field, example.data.Get(f.field));
  return inputs;
}

// The air sheet's texts for the example, by box number.
inline std::vector<std::pair<int, std::string>> WorkedExampleAirTexts() {
  std::vector<std::pair<int, std::string>> texts;
  std::istringstream lines(ReadWholeFile(kWorkedExampleAir));
  std::string line;
  while (std::getline(lines, line)) {
    // EditN<TAB>code<TAB>name<TAB>text
    const std::size_t text = line.rfind('\t');
    texts.emplace_back(std::stoi(line.substr(4, line.find('\t') - 4)), line.substr(text + 1));
  }
  return texts;
}

}  // namespace eco
