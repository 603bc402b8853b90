// ParseInteger against a second reading built on std::from_chars.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "app/error_text.h"
#include "app/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

std::optional<std::int32_t> Independent(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::size_t prefix = 0;
  if (t[0] == '$' || t[0] == 'x' || t[0] == 'X')
    prefix = 1;
  else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
    prefix = 2;
  if (prefix != 0) {
    const std::string_view hex = t.substr(prefix);
    unsigned long long v = 0;  // from_chars takes no sign for unsigned types
    const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (hex.empty() || r.ec != std::errc() || r.ptr != hex.data() + hex.size() || v > 0xFFFFFFFFull) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  if (t[0] == '+') {  // from_chars takes '-' only
    t.remove_prefix(1);
    if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
  }
  long long v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  const std::optional<std::int32_t> expected = Independent(text);
  try {
    const std::int32_t v = eco::ParseInteger(text);
    FUZZ_CHECK(expected.has_value());
    FUZZ_CHECK(v == *expected);
  } catch (const eco::EConvertError& e) {
    FUZZ_CHECK(!expected.has_value());
    FUZZ_CHECK(e.Message() == eco::QuotedText(text) + " is not a valid integer value");
  }
  return 0;
}
