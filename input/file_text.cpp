/*
 * Checks texts from input files and makes them fit to show. TextProblem measures the well-formed
 * UTF-8 prefix and then looks for a NUL, while Printable escapes control bytes and shortens a long
 * text.
 */
#include "input/file_text.h"

#include <cstdint>
#include <cstring>

#include "app/utf8.h"

namespace eco {
namespace {

// Length of the well-formed UTF-8 prefix of s.
std::size_t ValidUtf8Prefix(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time, the usual case.
    if (i + 8 <= s.size()) {
      std::uint64_t block;
      std::memcpy(&block, s.data() + i, 8);
      // The mask tests the top bit of all eight bytes, so byte order does not matter. A NUL passes
      // as ASCII, hence TextProblem's separate search.
      if ((block & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const std::size_t length = Utf8CharLength(s.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return i;
}

}  // namespace

void AppendHexEscape(std::string& out, std::string_view prefix, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += prefix;
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

const char* TextProblem(std::string_view s) noexcept {
  if (ValidUtf8Prefix(s) != s.size()) return "invalid UTF-8";
  if (s.find('\0') != std::string_view::npos) return "NUL character";
  return nullptr;
}

std::string Printable(std::string_view s) {
  constexpr std::size_t kLongest = 100;
  std::string out;
  std::size_t i = 0;
  for (; i < s.size() && out.size() < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (IsControlByte(c)) {
      AppendHexEscape(out, "\\x", c);
    } else {
      out += s[i];
    }
  }
  // The limit counts bytes and may split a character: trailing continuation bytes go first, then
  // their lead byte. An ASCII ending stays whole.
  if (i < s.size()) {
    // Cut at a character boundary.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    out += "\u2026";
  }
  return out;
}

}  // namespace eco
