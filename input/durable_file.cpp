#include "input/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace eco {
namespace {

constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX
constexpr int kMostLinks = 40;  // as the kernel follows them

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// At most `most` bytes of a UTF-8 name, never half a character.
std::string_view CutName(std::string_view name, std::size_t most) {
  if (name.size() <= most) return name;
  std::size_t n = most;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

bool IsTemporaryName(std::string_view name) {
  if (!name.starts_with('.') || name.size() < kTemporaryMarker.size() + kRandomPart + 1) return false;
  return name.substr(name.size() - kRandomPart - kTemporaryMarker.size(), kTemporaryMarker.size()) == kTemporaryMarker;
}

}  // namespace

FileWriteError::FileWriteError(std::string path, int error, std::string english, std::string russian)
    : std::runtime_error("cannot write \"" + path + "\": " + english),
      path_(std::move(path)),
      error_(error),
      english_(std::move(english)),
      russian_(std::move(russian)) {}

std::string RussianErrorText(int error) {
  switch (error) {
    case ENOSPC: return "на диске нет места";
    case EDQUOT: return "превышена дисковая квота";
    case EIO: return "ошибка ввода-вывода";
    case EACCES:
    case EPERM: return "нет прав на запись";
    case EROFS: return "диск доступен только для чтения";
    case ENOENT: return "нет такой папки";
    case ENOTDIR: return "часть пути не является папкой";
    case EISDIR: return "это папка";
    case ENAMETOOLONG: return "слишком длинное имя файла";
    case ELOOP: return "слишком много символических ссылок";
    case EFBIG: return "файл слишком велик";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case EBUSY:
    case ETXTBSY: return "файл занят";
    default: return std::strerror(error);
  }
}

DurableFile::DurableFile(const std::string& target) : target_(target), final_(target) {
  // Links are written through, the same rule as writing the file in place.
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(final_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (hops == kMostLinks) Fail(ELOOP);
    std::vector<char> to(PATH_MAX);
    const ssize_t n = ::readlink(final_.c_str(), to.data(), to.size());
    if (n < 0) Fail(errno);
    if (static_cast<std::size_t>(n) == to.size()) Fail(ENAMETOOLONG);
    const std::string next(to.data(), static_cast<std::size_t>(n));
    final_ = next.starts_with('/') ? next : FolderOf(final_) + "/" + next;
  }
  const std::string name = NameOf(final_);
  if (name.empty() || name == "." || name == "..") Fail(EISDIR);
  folder_ = FolderOf(final_);

  mode_t mode = 0;
  struct stat old {};
  if (::stat(final_.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) Fail(EISDIR);
    if (!S_ISREG(old.st_mode)) {
      throw FileWriteError(target_, 0, "not a regular file (a FIFO, a device or a socket), so it is not replaced",
                           "это не обычный файл (канал, устройство или сокет), заменять его нельзя");
    }
    // Replacing a file the user may not write would be a way round its
    // permissions.
    if (::access(final_.c_str(), W_OK) != 0) Fail(errno);
    mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    Fail(errno);
  } else {
    mode = 0666 & ~[] {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      return mask;
    }();
  }
  struct stat folder {};
  if (::stat(folder_.c_str(), &folder) != 0) Fail(errno);
  if (!S_ISDIR(folder.st_mode)) Fail(ENOTDIR);

  RemoveStaleTemporaries(folder_);

  // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of +.
  std::string stem = folder_;
  stem.append("/.")
      .append(CutName(name, NAME_MAX - 1 - kTemporaryMarker.size() - kRandomPart))
      .append(kTemporaryMarker);
  // A cleaner in another process may take a new temporary for a stale one
  // in the moment before it is locked; then it is gone and another is made.
  for (int attempt = 0;; ++attempt) {
    std::string path = stem;
    path.append(kRandomPart, 'X');
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) Fail(errno);
    const int lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat st {};
    if (lock_fd >= 0 && ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      fd_ = fd;
      lock_fd_ = lock_fd;
      temp_ = std::move(path);
      break;
    }
    const int error = lock_fd < 0 ? errno : EAGAIN;
    if (lock_fd >= 0) ::close(lock_fd);
    ::close(fd);
    if (st.st_nlink > 0) ::unlink(path.c_str());
    if (attempt == 3) Fail(error);
  }
  // mkstemp makes the file private; the new file gets the old one's bits.
  ::fchmod(fd_, mode);
}

DurableFile::~DurableFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void DurableFile::Fail(int error) const {
  throw FileWriteError(target_, error, std::strerror(error), RussianErrorText(error));
}

void DurableFile::Write(std::string_view bytes) {
  if (fd_ < 0) Fail(EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void DurableFile::Commit() {
  if (fd_ < 0) Fail(EBADF);
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  // A network file system reports a failed write at the latest here.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
  if (::rename(temp_.c_str(), final_.c_str()) != 0) Fail(errno);
  committed_ = true;
  // The rename itself reaches the disk only with the folder.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;  // a folder one may write but not read: nothing to sync by
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0 && error != EINVAL && error != ENOTSUP) {
    throw FileWriteError(
        target_, error,
        std::string("the new file is in place, but its folder could not be synced: ") + std::strerror(error),
        "новый файл на месте, но папка не записана на диск: " + RussianErrorText(error));
  }
}

void WriteFileDurably(const std::string& target, std::string_view bytes) {
  DurableFile file(target);
  file.Write(bytes);
  file.Commit();
}

void RemoveStaleTemporaries(const std::string& folder) noexcept {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only the user's own regular files, and only when no writer holds them.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dir_fd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace eco
