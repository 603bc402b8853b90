/*
 * Runs the ordinary sheet calculation over a tracing reader and writer, so the explanation follows
 * the same formulas as the result. Every row gets an entry before the run, which leaves the rows
 * after a stop present but not computed.
 */
#include "calc/explain.h"

#include "calc/traced.h"

namespace eco {

ExplainedSheet ExplainSheet(Sheet sheet, const InitialData& data, DecimalSeparator separator) {
  ExplainedSheet out;
  out.sheet = sheet;
  for (const ResultRow* row : SheetInfoOf(sheet).write_order) {
    ExplainedResult r;
    r.row = row;
    out.results.push_back(std::move(r));
  }
  // The tape and its scope are created before the reader and writer and so outlive both.
  calc::Tape tape;
  const calc::Tape::Scope scope(tape);
  calc::TracedReader in(data, separator);
  calc::ExplainWriter writer(out, separator);
  try {
    calc::RunResultSheet(sheet, in, writer);
  } catch (const EngineError& e) {
    const std::optional<Field> field = dynamic_cast<const EConvertError*>(&e) != nullptr ? in.Refused() : std::nullopt;
    // Written() indexes the result that was being computed when the exception came; with six
    // results done it is 6, the seventh row.
    out.stop = ExplainedStop{out.results.at(writer.Written()).row, field, e.TypeName(), e.Message()};
  }
  return out;
}

}  // namespace eco
