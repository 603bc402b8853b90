// The JSON the command writes: one object per line, the same for a single
// run and for each row of a batch.
//   {"sheet":"storm","separator":",","results":[{"box":"Edit1",…}],"error":null}
//   {"id":"7","sheet":"storm",…,"error":{"type":"EConvertError","message":"'x' is not a valid integer value."}}
//   {"group":"area","separator":",","fields":{"Edit58":"4,5",…},"error":null}
// The error's message is the text the error box shows, full stop included.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/conversions.h"
#include "calc/explain.h"
#include "calc/sheets.h"
#include "input/initial_data.h"
#include "input/totals.h"

namespace eco::cli {

// Wherever a stream is given, the text so far goes out to it in blocks
// while a long text is escaped, so a huge text is not held twice.

// {"box":…,"code":…,"name":…,"text":…,"value":…}, a comma first unless `first`;
// with an explanation, "formula":… and "substituted":… follow.
struct Explanation {
  const std::string& formula;
  const std::string& substituted;
};
void AppendJsonResult(std::string& out, const ResultRow& row, double value, const std::string& text, bool first,
                      const Explanation* explanation = nullptr, std::ostream* stream = nullptr);

// One press of a sheet's button: {"id":…,"sheet":…,"separator":…,
// "results":[…],"error":…} and a line end. "id" only when one is given;
// `results` as AppendJsonResult wrote them; `error` null when the press
// ran to its end.
// With `stop` (an explained run that stopped), "stopped_at":{"box":…,
// "field":…} comes before "error", field null for an overflow.
void AppendRunJson(std::string& out, std::optional<std::string_view> id, Sheet sheet, DecimalSeparator separator,
                   std::string_view results, const EngineError* error, std::ostream* stream = nullptr,
                   const ExplainedStop* stop = nullptr);

// One automatic total: {"group":…,"separator":…,"fields":{BOX:TEXT,…},
// "error":…} and a line end, with the texts of `shown` as `data` holds them.
void AppendTotalJson(std::string& out, TotalGroup group, std::span<const Field> shown, const InitialData& data,
                     DecimalSeparator separator, const EngineError* error, std::ostream* stream = nullptr);

// s as a JSON string, quotes included.
void AppendJsonText(std::string& out, std::string_view s);

}  // namespace eco::cli
