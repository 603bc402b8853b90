#include "calc/explain.h"

#include "calc/traced.h"

namespace eco {
namespace {

// Collects what a press writes, for the sheets without traced formulas.
class Collector final : public ResultSink {
 public:
  explicit Collector(ExplainedSheet& out) : out_(out) {}
  void Write(const ResultRow&, double value, const std::string& text) override {
    ExplainedResult& r = out_.results[written_++];
    r.computed = true;
    r.value = value;
    r.text = text;
  }
  std::size_t Written() const noexcept { return written_; }

 private:
  ExplainedSheet& out_;
  std::size_t written_ = 0;
};

}  // namespace

ExplainedSheet ExplainSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator) {
  ExplainedSheet out;
  out.sheet = sheet;
  for (const ResultRow* row : Info(sheet).write_order) {
    ExplainedResult r;
    r.row = row;
    out.results.push_back(std::move(r));
  }
  if (sheet == Sheet::Combined) {
    // Texts only: the combined sheet is not part of the report.
    Collector collector(out);
    try {
      RunSheet(sheet, data, separator, collector);
    } catch (const EngineError& e) {
      out.stop = ExplainedStop{out.results.at(collector.Written()).row, std::nullopt, e.TypeName(), e.Message()};
    }
    return out;
  }
  calc::Tape tape;
  const calc::Tape::Scope scope(tape);
  calc::TracedReader in(data, separator);
  calc::ExplainWriter writer(out, separator);
  try {
    calc::RunResultSheet(sheet, in, writer);
  } catch (const EngineError& e) {
    const std::optional<Field> field = dynamic_cast<const EConvertError*>(&e) != nullptr ? in.Refused() : std::nullopt;
    out.stop = ExplainedStop{out.results.at(writer.Written()).row, field, e.TypeName(), e.Message()};
  }
  return out;
}

}  // namespace eco
