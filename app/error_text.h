// The text of the error box that ends a failed handler, kept free of Qt so
// that the command line writes exactly what the desktop program shows.
//   DisplayMessage("Floating point overflow") == "Floating point overflow."
//   DisplayMessage("ends with stop.")         == "ends with stop."
//   DisplayMessage("ends with dash-")         == "ends with dash-"   ('-' sorts before '.')
//   DisplayMessage("")                        == ""
#pragma once

#include <string>
#include <string_view>

namespace eco {

// The message, with a full stop appended when its last character sorts
// after '.'.
std::string DisplayMessage(std::string_view message);
// Whether DisplayMessage appends the full stop; for writers that stream
// a huge message rather than copy it.
bool NeedsFullStop(std::string_view message) noexcept;

}  // namespace eco
