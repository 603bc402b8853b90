// Runs a sheet on a few typed inputs and records what it wrote.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <string_view>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

template <class Source>
SheetRun RunSheetOn(Sheet sheet, const Source& texts, DecimalSeparator sep) {
  SheetRun run;
  RecordingSink sink(run);
  try {
    RunSheet(sheet, texts, sep, sink);
  } catch (const EngineError& e) {
    run.error_type = e.TypeName();
    run.message = e.Message();
  }
  return run;
}

// Every run goes both ways, over the record and over the texts alone
// (batch mode's), which must write the same.
inline SheetRun RunSheetWith(Sheet sheet, const Inputs& inputs, DecimalSeparator sep = DecimalSeparator(',')) {
  const InitialData data = DataWith(inputs);
  const SheetRun run = RunSheetOn(sheet, data, sep);
  const std::array<std::string_view, kFieldCount> texts = data.Texts();
  const SheetRun viewed = RunSheetOn(sheet, texts, sep);
  EXPECT_EQ(viewed.boxes, run.boxes);
  EXPECT_EQ(viewed.texts, run.texts);
  EXPECT_EQ(viewed.values, run.values);
  EXPECT_EQ(viewed.error_type, run.error_type);
  EXPECT_EQ(viewed.message, run.message);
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
