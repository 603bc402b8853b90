#include "report/report_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "report/report_writers.h"

namespace eco::report {

bool Utf8Reader::Next(char32_t& cp) {
  if (pos_ >= text_.size()) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  const unsigned char b0 = byte(pos_);
  if (b0 < 0x80) {
    cp = b0;
    ++pos_;
    return true;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  }
  if (length == 0 || pos_ + length > text_.size()) {
    cp = 0xFFFD;
    ++pos_;
    return true;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char b = byte(pos_ + i);
    if ((b & 0xC0) != 0x80) {
      cp = 0xFFFD;
      ++pos_;
      return true;
    }
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    cp = 0xFFFD;
    ++pos_;
    return true;
  }
  cp = value;
  pos_ += length;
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
    if ((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) {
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

void ThrowCannotCreate(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось создать файл отчета «" + path + "»: " + reason,
                     "Cannot create the report file \"" + path + "\": " + reason);
}

void ThrowCannotWrite(const std::string& path, const std::string& reason) {
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + reason,
                     "Cannot write the report file \"" + path + "\": " + reason);
}

void ThrowCannotWrite(const std::string& path, int error) {
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + RussianErrorText(error),
                     "Cannot write the report file \"" + path + "\": " + std::strerror(error));
}

namespace {
// Russian reason in the Russian message, English in the English one.
[[noreturn]] void Rethrow(const FileWriteError& e, bool creating) {
  const std::string& path = e.Path();
  if (creating)
    throw EReportError("Не удалось создать файл отчета «" + path + "»: " + e.Russian(),
                       "Cannot create the report file \"" + path + "\": " + e.English());
  throw EReportError("Не удалось записать файл отчета «" + path + "»: " + e.Russian(),
                     "Cannot write the report file \"" + path + "\": " + e.English());
}
}  // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  try {
    file_ = std::make_unique<DurableFile>(target_);
  } catch (const FileWriteError& e) {
    Rethrow(e, true);
  }
}

void PendingFile::WriteAll(std::string_view bytes) {
  try {
    file_->Write(bytes);
  } catch (const FileWriteError& e) {
    Rethrow(e, false);
  }
}

void PendingFile::Commit() {
  try {
    file_->Commit();
  } catch (const FileWriteError& e) {
    Rethrow(e, false);
  }
}

}  // namespace eco::report
