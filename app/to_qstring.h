// The one way the desktop turns the engine's UTF-8 texts (captions, codes,
// names, box names) into Qt strings.
#pragma once

#include <QString>

#include <string_view>

namespace eco::desktop {

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace eco::desktop
