// One whole sheet run on fuzzed box texts: the boxes written are a prefix
// of the sheet's box order, and the run either completes or names exactly
// one error whose message quotes one of the texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/error_text.h"
#include "calc/sheets.h"
#include "fuzz/fuzz_support.h"
#include "input/initial_data.h"
#include "input/totals.h"

namespace {

struct Recorder final : eco::ResultSink {
  std::vector<eco::ResultBox> boxes;
  std::vector<std::string> texts;
  void Write(const eco::ResultRow& row, double, const std::string& text) override {
    boxes.push_back(row.box);
    texts.push_back(text);
  }
};

std::vector<eco::ResultBox> FullOrder(eco::Sheet sheet) {
  std::vector<eco::ResultBox> boxes;
  for (const eco::ResultRow* row : eco::SheetInfoOf(sheet).write_order) boxes.push_back(row->box);
  return boxes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const eco::Sheet sheet = eco::AllSheets()[data[0] % eco::AllSheets().size()];
  // The texts, one per line, go into the fields in box order from data[1].
  eco::InitialData input;
  std::string_view rest = AsText(data + 2, size - 2);
  int box = 1 + data[1] % eco::kFieldCount;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string text(rest.substr(0, nl));
    input.Set(eco::kFields[static_cast<std::size_t>(box - 1)].field, text);
    box = box % eco::kFieldCount + 1;
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  static const std::vector<eco::ResultBox> kOrder[] = {FullOrder(eco::Sheet::Air), FullOrder(eco::Sheet::Terrain),
                                                       FullOrder(eco::Sheet::Storm), FullOrder(eco::Sheet::Waste),
                                                       FullOrder(eco::Sheet::Combined)};
  const std::vector<eco::ResultBox>& order = kOrder[static_cast<int>(sheet)];

  Recorder first, second;
  std::string error[2];
  Recorder* runs[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    try {
      eco::RunSheet(sheet, input, eco::DecimalSeparator(','), *runs[i]);
    } catch (const eco::EngineError& e) {
      error[i] = std::string(e.TypeName()) + ":" + e.Message();
    }
  }
  FUZZ_CHECK(first.boxes.size() <= order.size());
  FUZZ_CHECK(std::equal(first.boxes.begin(), first.boxes.end(), order.begin()));
  FUZZ_CHECK(error[0].empty() == (first.boxes.size() == order.size()));
  // A second press gives the same texts and the same error.
  FUZZ_CHECK(first.texts == second.texts && error[0] == error[1]);
  if (error[0].rfind("EConvertError:", 0) == 0) {
    bool quoted = false;
    const std::string message = error[0].substr(14);
    for (const eco::FieldInfo& f : eco::kFields) {
      const std::string& t = input.Get(f.field);
      if (message == eco::QuotedText(t) + " is not a valid integer value" ||
          message == eco::QuotedText(t) + " is not a valid floating point value") {
        quoted = true;
      }
    }
    FUZZ_CHECK(quoted);
  }
  // The totals on the same texts never throw anything else either.
  for (eco::TotalGroup g : {eco::TotalGroup::Vehicles, eco::TotalGroup::Mileage, eco::TotalGroup::Area}) {
    eco::InitialData copy = input;
    try {
      eco::RecomputeTotal(copy, g, eco::DecimalSeparator(','));
    } catch (const eco::EngineError&) {
      FUZZ_CHECK(copy.Get(eco::TotalGroupInfoOf(g).total) == "0");
    }
  }
  return 0;
}
