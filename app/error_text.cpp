/*
 * Closes error messages with a full stop and quotes refused input in them, scanning UTF-8 bytes
 * without decoding them.
 */
#include "app/error_text.h"

namespace eco {

bool NeedsFullStop(std::string_view message) noexcept {
  // Unsigned, so the last byte of a non-ASCII character, 0x80 or more, sorts after '.' even where
  // char is signed.
  return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

std::string DisplayMessage(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 1);
  out += message;
  if (NeedsFullStop(message)) out += '.';
  return out;
}

std::string QuotedText(std::string_view text) {
  const auto starts_character = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  std::size_t characters = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!starts_character(text[i])) continue;
    // The byte offset where character 101 starts, so no sequence is split: 300 two-byte characters
    // give 200.
    if (characters == kShortenedQuote) cut = i;
    ++characters;
  }
  std::string quoted;
  if (characters <= kLongestQuotedText) {
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
  }
  quoted += '\'';
  quoted += text.substr(0, cut);
  quoted += "\u2026' (" + std::to_string(characters) + " characters)";
  return quoted;
}

}  // namespace eco
