#include "cli/text.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace eco::cli {

std::size_t ValidUtf8Prefix(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size()) {
    // Eight ASCII bytes at a time, the usual case.
    if (i + 8 <= s.size()) {
      std::uint64_t block;
      std::memcpy(&block, s.data() + i, 8);
      if ((block & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return i;
    if (i + len > s.size()) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return i;
}

void AppendJsonChars(std::string& out, std::string_view s, std::ostream* stream) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
    if (stream != nullptr && out.size() >= (1u << 16)) {
      *stream << out;
      out.clear();
    }
  }
}

void AppendJsonString(std::string& out, std::string_view s, std::ostream* stream) {
  out += '"';
  AppendJsonChars(out, s, stream);
  out += '"';
}

void AppendShortest(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

const char* TextProblem(std::string_view s) noexcept {
  if (ValidUtf8Prefix(s) != s.size()) return "invalid UTF-8";
  if (s.find('\0') != std::string_view::npos) return "NUL character";
  return nullptr;
}

std::string Printable(std::string_view s) {
  constexpr std::size_t kMax = 100;
  std::string out;
  std::size_t i = 0;
  for (; i < s.size() && out.size() < kMax; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += s[i];
    }
  }
  if (i < s.size()) {
    // Cut at a character boundary.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    out += "\u2026";
  }
  return out;
}

void AppendJsonResult(std::string& out, const ResultRow& row, double value, const std::string& text, bool first) {
  if (!first) out += ',';
  out += "{\"box\":\"Edit";
  out += std::to_string(row.box);
  out += "\",\"code\":";
  AppendJsonString(out, row.code);
  out += ",\"name\":";
  AppendJsonString(out, row.JoinedName());
  out += ",\"text\":";
  AppendJsonString(out, text);
  out += ",\"value\":";
  AppendShortest(out, value);
  out += '}';
}

void AppendJsonError(std::string& out, const EngineError& error, std::ostream* stream) {
  out += "{\"type\":";
  AppendJsonString(out, error.TypeName());
  out += ",\"message\":\"";
  AppendJsonChars(out, error.Message(), stream);
  if (NeedsFullStop(error.Message())) out += '.';
  out += "\"}";
}

}  // namespace eco::cli
