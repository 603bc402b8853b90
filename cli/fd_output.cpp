/*
 * Gathers output in a 64 KiB buffer and hands it to write(2) through WriteAll, the one place that
 * sets error_. Buffered bytes go out before any newer piece, which keeps the order.
 */
#include "cli/fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eco::cli {

bool FdOutput::WriteAll(const char* s, std::size_t n) {
  while (n > 0 && error_ == 0) {
    const ssize_t done = ::write(fd_, s, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write of 0 bytes sets no errno; counting it as a full disk ends the loop.
      error_ = done < 0 ? errno : ENOSPC;
      break;
    }
    s += done;
    n -= static_cast<std::size_t>(done);
  }
  return error_ == 0;
}

bool FdOutput::Drain() {
  const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Empties the buffer even after a failure, dropping its text.
  setp(buffer_, buffer_ + sizeof buffer_);
  return ok;
}

FdOutput::int_type FdOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // An eof argument asks only for a flush.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  const auto size = static_cast<std::size_t>(n);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    // The cast fits: n is at most 65536 here.
    pbump(static_cast<int>(n));
    return n;
  }
  // A large piece goes straight out, after what is buffered.
  if (!Drain() || !WriteAll(s, size)) return 0;
  return n;
}

}  // namespace eco::cli
