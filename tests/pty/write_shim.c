// Preloaded into the real program by the fault tests: a screen that stops
// taking bytes without an error (write returns 0 once
// TALIX_SHIM_SCREEN_BYTES bytes have gone to standard output), and a
// terminal that refuses raw mode (TALIX_SHIM_RAW_MODE_FAILS).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

static size_t screenSent = 0;

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*realWrite)(int, const void*, size_t) = NULL;
  if (realWrite == NULL) realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* limitText = getenv("TALIX_SHIM_SCREEN_BYTES");
  if (fd != STDOUT_FILENO || limitText == NULL) return realWrite(fd, bytes, count);
  const size_t limit = strtoul(limitText, NULL, 10);
  if (screenSent >= limit) return 0;
  if (count > limit - screenSent) count = limit - screenSent;
  const ssize_t written = realWrite(fd, bytes, count);
  if (written > 0) screenSent += (size_t)written;
  return written;
}

int tcsetattr(int fd, int when, const struct termios* mode) {
  static int (*realSet)(int, int, const struct termios*) = NULL;
  if (realSet == NULL) realSet = (int (*)(int, int, const struct termios*))dlsym(RTLD_NEXT, "tcsetattr");
  if (getenv("TALIX_SHIM_RAW_MODE_FAILS") != NULL) {
    errno = EIO;
    return -1;
  }
  return realSet(fd, when, mode);
}
