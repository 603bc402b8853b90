// Writing a file so that nothing is lost: the one way every file of the
// program reaches the disk (periods, the three report formats).
//
// The bytes go to a temporary file in the target's folder; only when every
// write, the sync and the close have succeeded is it renamed over the
// target, and the folder synced. A full disk, an I/O error or a killed
// process therefore leaves the old file byte for byte, and a power cut the
// old file or the complete new one, never an empty one.
//
//   eco::DurableFile file("/home/op/отчет.html");
//   file.Write(page);
//   file.Commit();          // or throws FileWriteError; the old file stays
//
// The target:
// - a symbolic link is written through: the file it leads to is replaced,
//   the link stays (a chain of links is followed to its end);
// - a folder, a FIFO, a device or a socket is refused, never replaced;
// - an existing file keeps its permission bits; one the user may not write
//   is refused, as it would be by writing it in place.
// The temporary name is "." + the target's name (cut to fit NAME_MAX) +
// ".ecocalc-part-" + six random characters: hidden, with no report or
// period extension, so never taken for one. Such files left by a killed run
// are removed when the next file is written in that folder; one still held
// by a running writer (its lock) is left alone.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace eco {

class FileWriteError : public std::runtime_error {
 public:
  // `error` is the system's error number; 0 for a refusal of the program's
  // own, whose reasons are `english` and `russian`.
  FileWriteError(std::string path, int error, std::string english, std::string russian);
  const std::string& Path() const noexcept { return path_; }
  int Error() const noexcept { return error_; }
  // The reason alone: "No space left on device" / "на диске нет места".
  const std::string& English() const noexcept { return english_; }
  const std::string& Russian() const noexcept { return russian_; }

 private:
  std::string path_;
  int error_;
  std::string english_;
  std::string russian_;
};

// The Russian wording of a system error number, for the desktop's messages;
// the C library's English text for numbers without one.
std::string RussianErrorText(int error);

// The marker in temporary names; no period or report name contains it.
inline constexpr std::string_view kTemporaryMarker = ".ecocalc-part-";

class DurableFile {
 public:
  explicit DurableFile(const std::string& target);  // FileWriteError when it cannot begin
  ~DurableFile();  // removes the temporary file unless committed
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Where the bytes go until Commit; for writers that must open it by name
  // (a library writing the file itself). Each open of it by name must
  // truncate it (mode "wb").
  const std::string& TempPath() const noexcept { return temp_; }
  // Appends all of `bytes`; FileWriteError on any failure.
  void Write(std::string_view bytes);
  // Syncs and closes the temporary file, renames it over the target and
  // syncs the folder. After a failure the target is as it was, except when
  // only the folder's sync failed: the new file is then in place but may not
  // survive a power cut, and that is reported too.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;

  std::string target_;  // as given, for messages
  std::string final_;  // the file actually replaced (links followed)
  std::string folder_;
  std::string temp_;
  int fd_ = -1;
  int lock_fd_ = -1;  // holds the lock that marks the temporary as in use
  bool committed_ = false;
};

// The whole file at once.
void WriteFileDurably(const std::string& target, std::string_view bytes);

// Removes the temporaries of dead runs in `folder` (see above). Best
// effort: a file it cannot remove stays.
void RemoveStaleTemporaries(const std::string& folder) noexcept;

}  // namespace eco
