// Time from starting a program to its first complete paint on an X server.
//
//   first_paint [-q QUIET_MS] [-t TIMEOUT_MS] [-v] PROGRAM [ARG...]
//
// Watches every drawing on the screen of $DISPLAY through a DAMAGE object on
// the root window (unredirected top-level windows draw into the root's
// framebuffer, so their damage reaches it), forks and executes PROGRAM, and
// waits until QUIET_MS (default 300) pass without damage; the program is
// then ended with SIGTERM. After each batch of damage events it reads back
// the damaged part of the screen and keeps a hash of it. The screen as it
// stands at the end is the complete paint; its moment is the first batch from which on every
// read-back equals it. A program that draws the same window twice is thus
// complete at the first drawing, one that shows a part first and the rest
// later only at the second.
//
// Prints one line: milliseconds from fork to the complete paint, to the last
// damage event, to the first damage event, the number of damage rectangles,
// the bounding box of their union (WxH+X+Y) and the program's peak resident
// memory in KB. With -v, every damage rectangle and read-back goes to stderr.
//
// Meant for a server with nothing else on it (Xvfb without a window
// manager): any drawing on the screen counts.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// FNV-1a over 64-bit words: the read-backs are only compared for equality.
// The area read back is the union of all damage so far; it is part of the
// hash, so a read-back before the last area grew never equals the final one.
static unsigned long long hash_area(Display* display, int x, int y, int width, int height) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  unsigned long long hash = 14695981039346656037ull;
  const int geometry[] = {x, y, width, height};
  for (int i = 0; i < 4; ++i) hash = (hash ^ (unsigned)geometry[i]) * 1099511628211ull;
  const size_t bytes = (size_t)image->bytes_per_line * image->height;
  const unsigned long long* word = (const unsigned long long*)image->data;
  for (size_t i = 0; i < bytes / sizeof *word; ++i) hash = (hash ^ word[i]) * 1099511628211ull;
  XDestroyImage(image);
  return hash;
}

enum { kMaxBatches = 4096 };

static void usage(void) {
  fprintf(stderr, "usage: first_paint [-q QUIET_MS] [-t TIMEOUT_MS] [-v] PROGRAM [ARG...]\n");
  exit(2);
}

int main(int argc, char* argv[]) {
  double quiet = 300, timeout = 20000;
  int verbose = 0, opt;
  while ((opt = getopt(argc, argv, "+q:t:v")) != -1) {
    switch (opt) {
      case 'q': quiet = atof(optarg); break;
      case 't': timeout = atof(optarg); break;
      case 'v': verbose = 1; break;
      default: usage();
    }
  }
  if (optind >= argc || quiet <= 0 || timeout <= 0) usage();

  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "first_paint: cannot open display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
    return 1;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    fprintf(stderr, "first_paint: the X server has no DAMAGE extension\n");
    return 1;
  }
  // Raw rectangles: one event per drawing, no need to acknowledge each.
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  if (verbose) XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Creating it reports the whole screen once; that is no painting.
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
  }
  const int fd = ConnectionNumber(display);
  fcntl(fd, F_SETFD, FD_CLOEXEC);

  const double start = now_ms();
  const pid_t child = fork();
  if (child < 0) {
    perror("first_paint: fork");
    return 1;
  }
  if (child == 0) {
    execvp(argv[optind], argv + optind);
    fprintf(stderr, "first_paint: cannot run %s: %s\n", argv[optind], strerror(errno));
    _exit(127);
  }

  double first = -1, last = -1;
  long rectangles = 0;
  static double batch_time[kMaxBatches];
  static unsigned long long batch_hash[kMaxBatches];
  int batches = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int status = 0, ended = 0;
  struct rusage usage;
  for (;;) {
    const double now = now_ms();
    if (last >= 0 && now - (start + last) >= quiet) break;
    if (now - start >= timeout) {
      fprintf(stderr, "first_paint: no complete paint of %s within %.0f ms\n", argv[optind], timeout);
      kill(child, SIGKILL);
      waitpid(child, NULL, 0);
      return 1;
    }
    if (!ended && wait4(child, &status, WNOHANG, &usage) == child) {
      ended = 1;
      // A program that ends by itself may still have painted: its damage
      // is in the queue; without any, there is nothing to measure.
      if (last < 0 && !XPending(display)) {
        fprintf(stderr, "first_paint: %s ended (status %d) before painting\n", argv[optind], status);
        return 1;
      }
    }
    if (!XPending(display)) {
      const double until = last >= 0 ? start + last + quiet : start + timeout;
      int wait = (int)(until - now) + 1;
      if (!ended && wait > 10) wait = 10;  // look at the child now and then
      struct pollfd p = {fd, POLLIN, 0};
      poll(&p, 1, wait);
    }
    const double seen = now_ms() - start;
    int damaged = 0;
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (verbose && event.type == MapNotify)
        fprintf(stderr, "%9.2f ms  window 0x%lx mapped\n", seen, event.xmap.window);
      if (event.type != damage_event + XDamageNotify) continue;
      const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
      const XRectangle* a = &damage->area;
      if (a->width == 0 || a->height == 0) continue;
      if (first < 0) {
        first = seen;
        left = a->x, top = a->y, right = a->x + a->width, bottom = a->y + a->height;
      }
      last = seen;
      damaged = 1;
      ++rectangles;
      if (a->x < left) left = a->x;
      if (a->y < top) top = a->y;
      if (a->x + a->width > right) right = a->x + a->width;
      if (a->y + a->height > bottom) bottom = a->y + a->height;
      if (verbose) fprintf(stderr, "%9.2f ms  %4dx%-4d+%d+%d\n", seen, a->width, a->height, a->x, a->y);
    }
    if (damaged && batches < kMaxBatches) {
      batch_time[batches] = seen;
      batch_hash[batches] = hash_area(display, left, top, right - left, bottom - top);
      if (verbose) fprintf(stderr, "%9.2f ms  read back, hash %016llx\n", now_ms() - start, batch_hash[batches]);
      ++batches;
    }
  }
  // The last read-back shows the screen after the quiet period.
  int complete = batches - 1;
  while (complete > 0 && batch_hash[complete - 1] == batch_hash[batches - 1]) --complete;
  if (!ended) {
    kill(child, SIGTERM);
    wait4(child, &status, 0, &usage);
  }
  printf("%.2f %.2f %.2f %ld %dx%d+%d+%d %ld\n", batch_time[complete], last, first, rectangles, right - left,
         bottom - top, left, top, usage.ru_maxrss);
  XCloseDisplay(display);
  return 0;
}
