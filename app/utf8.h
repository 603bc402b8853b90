// The one UTF-8 decoder of the program: the engine checks a decimal
// separator with it, the command line every text of an input file, the
// report every text it lays out. Also what counts as a control character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace eco {

// The longest well-formed UTF-8 character, in bytes.
inline constexpr std::size_t kLongestUtf8Char = 4;

// Decodes the well-formed UTF-8 character that s starts with into cp and
// returns its length in bytes; 0 (cp untouched) when s is empty or starts
// otherwise (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point beyond U+10FFFF).
//   Utf8Decode(",5", cp)           == 1, cp == U+002C
//   Utf8Decode("\xD9\xAB", cp)     == 2, cp == U+066B (the Arabic decimal mark)
//   Utf8Decode("\xD9", cp)         == 0   (cut)
//   Utf8Decode("\xC0\xAC", cp)     == 0   (overlong ',')
//   Utf8Decode("\xED\xA0\x80", cp) == 0   (surrogate)
// Inline: the command line runs it once per character of whole files.
inline std::size_t Utf8Decode(std::string_view s, char32_t& cp) noexcept {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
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
  cp = code_point;
  return length;
}

// Length in bytes of the well-formed UTF-8 character that s starts with,
// 0 where Utf8Decode refuses it.
inline std::size_t Utf8CharLength(std::string_view s) noexcept {
  char32_t ignored;
  return Utf8Decode(s, ignored);
}

// A control character: C0 (below U+0020), DEL and C1 (U+0080 to U+009F).
// Each caller states which of them it lets through (the report keeps tab
// and line feed).
constexpr bool IsControl(char32_t cp) noexcept { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

}  // namespace eco
