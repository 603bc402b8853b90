// The one UTF-8 decoder of the program: the engine checks a decimal
// separator with it, the command line every text of an input file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eco {

// The longest well-formed UTF-8 character, in bytes.
inline constexpr std::size_t kLongestUtf8Char = 4;

// Length in bytes of the well-formed UTF-8 character that s starts with;
// 0 when s is empty or starts otherwise (a stray continuation byte, a cut
// sequence, an overlong form, a surrogate, a code point beyond U+10FFFF).
//   Utf8CharLength(",5")           == 1
//   Utf8CharLength("\xD9\xAB")     == 2   (U+066B, the Arabic decimal mark)
//   Utf8CharLength("\xD9")         == 0   (cut)
//   Utf8CharLength("\xC0\xAC")     == 0   (overlong ',')
//   Utf8CharLength("\xED\xA0\x80") == 0   (surrogate)
// Inline: the command line runs it once per character of whole files.
inline std::size_t Utf8CharLength(std::string_view s) noexcept {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t code_point;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = kLongestUtf8Char;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (c & 0x3F);
  }
  // The smallest code point each length may carry; below it the form is overlong.
  static constexpr std::uint32_t kSmallest[kLongestUtf8Char + 1] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kSmallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace eco
