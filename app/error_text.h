// The text of the error box that ends a failed handler, kept free of Qt so
// that the command line writes exactly what the desktop program shows.
//   DisplayMessage("Floating point overflow") == "Floating point overflow."
//   DisplayMessage("ends with stop.")         == "ends with stop."
//   DisplayMessage("ends with dash-")         == "ends with dash-"   ('-' sorts before '.')
//   DisplayMessage("")                        == ""
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eco {

// How a refused text stands in its message, between apostrophes: whole up
// to kLongestQuotedText characters; a longer one (a pasted file) by its
// first kShortenedQuote characters, "…" and its length, so that a message
// stays a line whatever was typed:
//   QuotedText("1,5")                   == "'1,5'"
//   QuotedText(std::string(300000, 'x')) == "'xx…x…' (300000 characters)"  (100 x)
// Characters are UTF-8 sequences; a byte that continues none counts as one.
inline constexpr std::size_t kLongestQuotedText = 256;
inline constexpr std::size_t kShortenedQuote = 100;
std::string QuotedText(std::string_view text);

// The message, with a full stop appended when its last character sorts
// after '.'.
std::string DisplayMessage(std::string_view message);
// Whether DisplayMessage appends the full stop; for writers that stream
// a huge message rather than copy it.
bool NeedsFullStop(std::string_view message) noexcept;

}  // namespace eco
