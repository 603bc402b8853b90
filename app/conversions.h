// Number texts in and out of boxes.
//
// Every number the program reads from a box or writes into one passes
// through these five conversions. Texts are UTF-8; the decimal separator
// is one Unicode character chosen by the caller (the user's regional
// setting), used for reading and writing alike. Only U+0020 counts as a
// space; nothing else is trimmed.
//
// Reading (throws EConvertError quoting the whole text on refusal):
//   ParseInteger("  12")        == 12
//   ParseInteger("$FFFFFFFF")   == -1          (32-bit pattern, signed)
//   ParseInteger("12 ")         refused        (trailing space)
//   ParseReal("2,5E-2", ',')    == 0.025L      (nearest extended value)
//   ParseReal(",", ',')         == 0
//   ParseReal("1E4999", ',')    refused        (beyond the extended range)
//   ParseReal("1E5000", ',')    refused        (exponent digits stop at 500)
//
// Writing (never fails):
//   FormatResult(0.000123456789012, ',') == "0,0001234568"
//   FormatResult(9999999999.5, ',')      == "1E10"
//   FormatReal(0.00001L, ',')            == "1E-5"
//   FormatInteger(-42)                   == "-42"
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/extended.h"
#include "app/utf8.h"

namespace eco {

// One Unicode character, kept as its UTF-8 bytes.
class DecimalSeparator {
 public:
  constexpr DecimalSeparator() noexcept : bytes_{'.', 0, 0, 0}, size_(1) {}
  constexpr explicit DecimalSeparator(char ascii) noexcept : bytes_{ascii, 0, 0, 0}, size_(1) {}

  // The text must be exactly one well-formed UTF-8 character.
  static std::optional<DecimalSeparator> FromUtf8(std::string_view one_char) noexcept;

  constexpr std::string_view Utf8() const noexcept { return {bytes_, size_}; }
  friend constexpr bool operator==(const DecimalSeparator& a, const DecimalSeparator& b) noexcept {
    return a.Utf8() == b.Utf8();
  }

 private:
  char bytes_[kLongestUtf8Char];
  std::size_t size_;
};

// The separator numbers go by: the user's explicit choice (the command
// line's --separator), else the one the period file names, else the
// regional settings'. Both fronts ask this and nothing else.
//   ChosenSeparator(std::nullopt, DecimalSeparator('.'), DecimalSeparator(',')) == DecimalSeparator('.')
//   ChosenSeparator(DecimalSeparator(','), DecimalSeparator('.'), DecimalSeparator('.')) == DecimalSeparator(',')
constexpr DecimalSeparator ChosenSeparator(std::optional<DecimalSeparator> explicit_choice,
                                           std::optional<DecimalSeparator> period_file,
                                           DecimalSeparator regional) noexcept {
  if (explicit_choice) return *explicit_choice;
  if (period_file) return *period_file;
  return regional;
}

// Base of the two errors a calculation or a total can end with.
class EngineError : public std::exception {
 public:
  explicit EngineError(std::string message) : message_(std::move(message)) {}
  // The whole message; what() stops at a NUL the user may have typed.
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  virtual const char* TypeName() const noexcept = 0;

 private:
  std::string message_;
};

// A box text that its conversion refuses.
class EConvertError : public EngineError {
 public:
  using EngineError::EngineError;
  const char* TypeName() const noexcept override { return "EConvertError"; }
};

// A value beyond the extended range, or a result beyond the double range.
class EOverflow : public EngineError {
 public:
  EOverflow() : EngineError("Floating point overflow") {}
  const char* TypeName() const noexcept override { return "EOverflow"; }
};

std::int32_t ParseInteger(std::string_view text);
Extended ParseReal(std::string_view text, DecimalSeparator separator);

// What the writers keep of a value.
inline constexpr int kResultPrecision = 10;  // significant digits of a result text
inline constexpr int kResultDecimals = 10;  // its decimals, always all of them written
inline constexpr int kResultIntegerDigits = 10;  // from 1E10 on, a result takes the exponent form
inline constexpr int kRealPrecision = 15;  // significant digits of a general text

// The longest texts the writers produce, in bytes; the separator may take
// up to kLongestUtf8Char of them.
// Result text: a sign, 10 integer digits, the separator and 10 decimals,
// 25 bytes (22 with a one-byte separator). Its exponent form is shorter:
// it has at most 10 digits and 3 exponent digits, doubles ending at E308.
inline constexpr std::size_t kLongestResultText = 1 + kResultIntegerDigits + kLongestUtf8Char + kResultDecimals;
// General text: the exponent form of a negative value with 15 digits and a
// negative four-digit exponent (normal extended values reach E-4932):
// "-", a digit, the separator, 14 digits, "E-", 4 digits, 26 bytes (23 with
// a one-byte separator). The fixed forms are shorter: "-0", the
// separator, 3 zeros and 15 digits make 24.
inline constexpr std::size_t kLongestRealText = 1 + kRealPrecision + kLongestUtf8Char + 2 + 4;
// Integer text: a sign and the 19 digits of 2^63. INF, -INF and NAN, the
// texts of values no calculation produces, are shorter than all three.
inline constexpr std::size_t kLongestIntegerText = 1 + 19;

// Fixed point, 10 significant digits, 10 decimals; exponent form from 1E10.
std::string FormatResult(double value, DecimalSeparator separator);
// The room WriteResult needs: the longest text and the bytes the writer
// may touch after a text while building it.
inline constexpr std::size_t kResultTextRoom = 48;
// FormatResult's text written into `room` (kResultTextRoom bytes, of which
// only the text's are meaningful afterwards); returns the text's length.
// For writers that put many results into one buffer:
//   char room[kResultTextRoom];
//   std::string_view(room, WriteResult(9999999999.5, DecimalSeparator(','), room)) == "1E10"
std::size_t WriteResult(double value, DecimalSeparator separator, char* room) noexcept;
// General form, 15 significant digits.
std::string FormatReal(Extended value, DecimalSeparator separator);
std::string FormatInteger(std::int64_t value);

}  // namespace eco
