// Preloaded into a program under test: makes the N-th call of one kind fail
// with a chosen error, so that every write path meets a full disk or an I/O
// error at every step it takes.
//
// Kinds, counted only on files under FAULT_PATH (standard output included
// when it is redirected there):
//   write   write, writev, pwrite, fwrite, fflush, fputs
//   fsync   fsync, fdatasync
//   close   close, fclose (the file is closed, the call still fails)
//   rename  rename, renameat, renameat2 (either name under FAULT_PATH)
//   thread  pthread_create (any)
// Environment: FAULT_CALL=kind, FAULT_AT=N (1-based; 0 fails nothing),
// FAULT_ERRNO=ENOSPC|EIO|EAGAIN|EDQUOT, FAULT_PERSIST=1 to fail every call
// of the kind from the N-th on (a disk that stays full), FAULT_TALLY=file
// to receive "kind count" lines at exit. In-process, ecocalc_fault_arm()
// and ecocalc_fault_count() do the same.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

enum Kind { kWrite, kFsync, kClose, kRename, kThread, kKinds };
static const char* const kNames[kKinds] = {"write", "fsync", "close", "rename", "thread"};

static long counts[kKinds];
static int armed_kind = -1;
static long armed_at;
static int armed_errno = ENOSPC;
static int persist;
static char watched[4096];
static size_t watched_len;

static int KindNamed(const char* name) {
  for (int k = 0; k < kKinds; ++k)
    if (name && strcmp(name, kNames[k]) == 0) return k;
  return -1;
}

static int ErrnoNamed(const char* name) {
  if (!name) return ENOSPC;
  if (strcmp(name, "EIO") == 0) return EIO;
  if (strcmp(name, "EAGAIN") == 0) return EAGAIN;
  if (strcmp(name, "EDQUOT") == 0) return EDQUOT;
  return ENOSPC;
}

__attribute__((constructor)) static void Setup(void) {
  const char* path = getenv("FAULT_PATH");
  if (path) {
    watched_len = strlen(path) < sizeof watched - 1 ? strlen(path) : sizeof watched - 1;
    memcpy(watched, path, watched_len);
  }
  armed_kind = KindNamed(getenv("FAULT_CALL"));
  armed_at = getenv("FAULT_AT") ? atol(getenv("FAULT_AT")) : 0;
  armed_errno = ErrnoNamed(getenv("FAULT_ERRNO"));
  persist = getenv("FAULT_PERSIST") && strcmp(getenv("FAULT_PERSIST"), "1") == 0;
}

__attribute__((visibility("default"))) void ecocalc_fault_arm(const char* kind, long at, int error, int persistent,
                                                              const char* path) {
  __atomic_store_n(&armed_at, 0, __ATOMIC_SEQ_CST);
  for (int k = 0; k < kKinds; ++k) __atomic_store_n(&counts[k], 0, __ATOMIC_SEQ_CST);
  armed_kind = KindNamed(kind);
  armed_errno = error;
  persist = persistent;
  watched_len = path ? strlen(path) : 0;
  if (watched_len >= sizeof watched) watched_len = sizeof watched - 1;
  if (path) memcpy(watched, path, watched_len);
  __atomic_store_n(&armed_at, at, __ATOMIC_SEQ_CST);
}

__attribute__((visibility("default"))) long ecocalc_fault_count(const char* kind) {
  const int k = KindNamed(kind);
  return k < 0 ? -1 : __atomic_load_n(&counts[k], __ATOMIC_SEQ_CST);
}

static int Watched(const char* path) { return path && watched_len > 0 && strncmp(path, watched, watched_len) == 0; }

static int WatchedFd(int fd) {
  if (watched_len == 0 || fd < 0) return 0;
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return 0;
  target[n] = '\0';
  return Watched(target);
}

// Counts the call; true when it is to fail (errno is set then).
static int Fails(enum Kind kind) {
  const long n = __atomic_add_fetch(&counts[kind], 1, __ATOMIC_SEQ_CST);
  const long at = __atomic_load_n(&armed_at, __ATOMIC_SEQ_CST);
  if ((int)kind != armed_kind || at <= 0) return 0;
  if (n == at || (persist && n > at)) {
    errno = armed_errno;
    return 1;
  }
  return 0;
}

#define REAL(name)                      \
  static __typeof__(name)* real_##name; \
  if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t n) {
  REAL(write);
  if (WatchedFd(fd) && Fails(kWrite)) return -1;
  return real_write(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  REAL(writev);
  if (WatchedFd(fd) && Fails(kWrite)) return -1;
  return real_writev(fd, iov, count);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  REAL(pwrite);
  if (WatchedFd(fd) && Fails(kWrite)) return -1;
  return real_pwrite(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  REAL(pwrite64);
  if (WatchedFd(fd) && Fails(kWrite)) return -1;
  return real_pwrite64(fd, buf, n, at);
}

size_t fwrite(const void* buf, size_t size, size_t count, FILE* f) {
  REAL(fwrite);
  if (WatchedFd(fileno(f)) && Fails(kWrite)) return 0;
  return real_fwrite(buf, size, count, f);
}

int fputs(const char* s, FILE* f) {
  REAL(fputs);
  if (WatchedFd(fileno(f)) && Fails(kWrite)) return EOF;
  return real_fputs(s, f);
}

int fflush(FILE* f) {
  REAL(fflush);
  if (f && WatchedFd(fileno(f)) && Fails(kWrite)) return EOF;
  return real_fflush(f);
}

int fsync(int fd) {
  REAL(fsync);
  if (WatchedFd(fd) && Fails(kFsync)) return -1;
  return real_fsync(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  if (WatchedFd(fd) && Fails(kFsync)) return -1;
  return real_fdatasync(fd);
}

int close(int fd) {
  REAL(close);
  const int fails = WatchedFd(fd) && Fails(kClose);
  const int error = errno;
  const int rc = real_close(fd);
  if (!fails) return rc;
  errno = error;
  return -1;
}

int fclose(FILE* f) {
  REAL(fclose);
  const int fails = WatchedFd(fileno(f)) && Fails(kClose);
  const int error = errno;
  const int rc = real_fclose(f);
  if (!fails) return rc;
  errno = error;
  return EOF;
}

int rename(const char* from, const char* to) {
  REAL(rename);
  if ((Watched(from) || Watched(to)) && Fails(kRename)) return -1;
  return real_rename(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  REAL(renameat);
  if ((Watched(from) || Watched(to)) && Fails(kRename)) return -1;
  return real_renameat(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  REAL(renameat2);
  if ((Watched(from) || Watched(to)) && Fails(kRename)) return -1;
  return real_renameat2(from_dir, from, to_dir, to, flags);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  REAL(pthread_create);
  if (Fails(kThread)) return errno;
  return real_pthread_create(thread, attr, start, arg);
}

__attribute__((destructor)) static void Tally(void) {
  const char* file = getenv("FAULT_TALLY");
  if (!file) return;
  FILE* out = fopen(file, "w");
  if (!out) return;
  for (int k = 0; k < kKinds; ++k) fprintf(out, "%s %ld\n", kNames[k], counts[k]);
  fclose(out);
}
