// ParseReal against strtold (C locale) on the text rewritten to plain
// digits and exponent. The first byte picks the separator.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

#include "app/error_text.h"
#include "app/conversions.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kSeparators[] = {",", ".", "\xD9\xAB"};

bool Digit(char c) { return c >= '0' && c <= '9'; }

std::optional<long double> Independent(std::string_view t, std::string_view sep) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  std::string plain;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
  std::string whole, fraction;
  while (i < t.size() && Digit(t[i])) whole += t[i++];
  bool has_sep = false;
  if (t.substr(i, sep.size()) == sep) {
    has_sep = true;
    i += sep.size();
    while (i < t.size() && Digit(t[i])) fraction += t[i++];
  }
  if (whole.empty() && fraction.empty() && !has_sep) return std::nullopt;
  long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    int sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
    int taken = 0;
    while (i < t.size() && Digit(t[i]) && taken < 500) taken = taken * 10 + (t[i++] - '0');
    exponent = sign * taken;
  }
  while (i < t.size() && t[i] == ' ') ++i;
  if (i != t.size()) return std::nullopt;
  plain += whole.empty() ? "0" : whole;
  plain += '.';
  plain += fraction.empty() ? "0" : fraction;
  plain += 'e' + std::to_string(exponent);
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const long double v = strtold_l(plain.c_str(), nullptr, c);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view sep = kSeparators[data[0] % 3];
  const std::string_view text = AsText(data + 1, size - 1);
  const std::optional<long double> expected = Independent(text, sep);
  try {
    const long double v = eco::ParseReal(text, *eco::DecimalSeparator::FromUtf8(sep));
    FUZZ_CHECK(expected.has_value());
    FUZZ_CHECK(std::memcmp(&v, &*expected, 10) == 0);
    FUZZ_CHECK(std::isfinite(v));
  } catch (const eco::EConvertError& e) {
    FUZZ_CHECK(!expected.has_value());
    FUZZ_CHECK(e.Message() == eco::QuotedText(text) + " is not a valid floating point value");
  }
  return 0;
}
