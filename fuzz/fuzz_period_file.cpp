// Period files: whatever the reader accepts, the writer writes back to a
// file that reads as the same record, identity and separator; deriving the
// totals never throws.
#include <cstdint>
#include <string>
#include <variant>

#include "fuzz/fuzz_support.h"
#include "input/period_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto first = eco::ReadPeriod(AsText(data, size));
  const auto* period = std::get_if<eco::Period>(&first);
  if (period != nullptr) {
    eco::Period derived = *period;
    for (const eco::TotalLeftAtZero& left : eco::DeriveTotals(derived, eco::DecimalSeparator(',')))
      FUZZ_CHECK(!left.Russian().empty());
  }
  if (period == nullptr) {
    FUZZ_CHECK(!std::get<eco::PeriodRefusal>(first).English().empty());
    FUZZ_CHECK(!std::get<eco::PeriodRefusal>(first).Russian().empty());
    return 0;
  }
  for (const eco::FieldInfo& f : eco::kFields) {
    if (eco::UnwritableText(period->data.Get(f.field)) != nullptr) return 0;
  }
  const eco::DecimalSeparator separator = period->separator.value_or(eco::DecimalSeparator(','));
  const std::string file = eco::WritePeriod(period->data, period->identity, separator, "ecocalc fuzz", "now");
  const auto second = eco::ReadPeriod(file);
  if (file.size() > eco::kLargestPeriodFile) {
    FUZZ_CHECK(std::holds_alternative<eco::PeriodRefusal>(second));
    return 0;
  }
  const auto* again = std::get_if<eco::Period>(&second);
  FUZZ_CHECK(again != nullptr);
  FUZZ_CHECK(again->separator == separator);
  FUZZ_CHECK(again->identity.texts == period->identity.texts);
  for (const eco::FieldInfo& f : eco::kFields) FUZZ_CHECK(again->data.Get(f.field) == period->data.Get(f.field));
  return 0;
}
