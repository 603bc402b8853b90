// Standard output that remembers why a write failed: a full disk, a closed
// pipe or /dev/full turn into a message and a non-zero status instead of
// output silently cut short.
#pragma once

#include <streambuf>

namespace eco::cli {

class FdOutput final : public std::streambuf {
 public:
  explicit FdOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~FdOutput() override { Drain(); }
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  // The error number of the first failed write; 0 while none failed. Once
  // one has failed nothing more is written.
  int Error() const noexcept { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain();
  bool WriteAll(const char* s, std::size_t n);

  int fd_;
  int error_ = 0;
  char buffer_[1 << 16];
};

}  // namespace eco::cli
