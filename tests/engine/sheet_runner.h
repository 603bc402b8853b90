// Runs a sheet on a few typed inputs and records what it wrote.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/sheets.h"
#include "input/initial_data.h"

namespace eco {

using Inputs = std::vector<std::pair<Field, std::string>>;

struct SheetRun {
  std::vector<int> boxes;  // in the order written
  std::map<int, std::string> texts;  // box -> text
  std::map<int, double> values;  // box -> stored double
  std::optional<std::string> error_type;  // "EConvertError", "EOverflow"
  std::string message;

  const std::string& Text(int box) const { return texts.at(box); }
};

class RecordingSink final : public ResultSink {
 public:
  explicit RecordingSink(SheetRun& run) : run_(run) {}
  void Write(const ResultRow& row, double value, const std::string& text) override {
    run_.boxes.push_back(BoxNumber(row.box));
    run_.texts[BoxNumber(row.box)] = text;
    run_.values[BoxNumber(row.box)] = value;
  }

 private:
  SheetRun& run_;
};

inline InitialData DataWith(const Inputs& inputs) {
  InitialData data;
  for (const auto& [field, text] : inputs) data.Set(field, text);
  return data;
}

inline SheetRun RunSheetWith(Sheet sheet, const Inputs& inputs, DecimalSeparator sep = DecimalSeparator(',')) {
  SheetRun run;
  RecordingSink sink(run);
  const InitialData data = DataWith(inputs);
  try {
    RunSheet(sheet, data, sep, sink);
  } catch (const EngineError& e) {
    run.error_type = e.TypeName();
    run.message = e.Message();
  }
  return run;
}

// Boxes first..last, for expectations.
inline std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int b = first; b <= last; ++b) v.push_back(b);
  return v;
}

inline std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace eco
