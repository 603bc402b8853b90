#include "report/report_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/utf8.h"
#include "report/report_writers.h"

namespace eco::report {

bool Utf8Reader::Next(char32_t& cp) {
  if (pos_ >= text_.size()) return false;
  const std::size_t length = Utf8Decode(text_.substr(pos_), cp);
  if (length == 0) {
    cp = 0xFFFD;
    ++pos_;
  } else {
    pos_ += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Copies text through, calling map on each code point; the common all-ASCII,
// nothing-to-map case is one append.
template <typename Map>
std::string Transform(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  Utf8Reader reader(text);
  char32_t cp;
  while (reader.Next(cp)) map(out, cp);
  return out;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  return Transform(text, [](std::string& out, char32_t cp) { AppendUtf8(out, cp); });
}

std::string VisibleText(std::string_view text) {
  return Transform(text, [](std::string& out, char32_t cp) {
    if (IsControl(cp) && cp != '\t' && cp != '\n') {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      out += "\u2039U+00";  // ‹U+001B›
      out += kDigits[cp >> 4];
      out += kDigits[cp & 0xF];
      out += "\u203A";
    } else {
      AppendUtf8(out, cp);
    }
  });
}

std::string ErrnoText() { return std::strerror(errno); }

void ThrowCannotCreate(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось создать файл отчета «" + path + "»: " + reason,
                     "Cannot create the report file \"" + path + "\": " + reason);
}

void ThrowCannotWrite(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + reason,
                     "Cannot write the report file \"" + path + "\": " + reason);
}

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  std::vector<char> name(target_.begin(), target_.end());
  for (char c : std::string_view(".part-XXXXXX")) name.push_back(c);
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) ThrowCannotCreate(target_, ErrnoText());
  temp_ = name.data();
  // mkstemp makes the file private; a report gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void PendingFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotWrite(target_, ErrnoText());
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PendingFile::Commit() {
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) ThrowCannotWrite(target_, ErrnoText());
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowCannotWrite(target_, ErrnoText());
  committed_ = true;
}

}  // namespace eco::report
