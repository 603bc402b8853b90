#include "app/error_text.h"

namespace eco {

bool NeedsFullStop(std::string_view message) noexcept {
  return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

std::string DisplayMessage(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 1);
  out += message;
  if (NeedsFullStop(message)) out += '.';
  return out;
}

}  // namespace eco
