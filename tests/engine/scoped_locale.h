// The C library locale, put back when the guard goes out of scope: also
// when an ASSERT returns early, so that no later test in the same binary
// inherits a decimal comma.
#pragma once

#include <clocale>
#include <string>

namespace eco {

class ScopedLocale {
 public:
  // Sets `category` to `name` ("" for the user's settings from the
  // environment); Ok() tells whether the C library accepted it.
  ScopedLocale(int category, const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(category, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  bool Ok() const { return ok_; }

 private:
  std::string saved_;  // the composite name covers every category
  bool ok_ = false;
};

}  // namespace eco
