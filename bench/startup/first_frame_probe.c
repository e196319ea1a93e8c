/* Loaded into a program by bench/startup_bench (LD_PRELOAD): the screenshot a
 * program writes with --screenshot marks its frame drawn. Instead of encoding
 * it, this writes the process's CPU time (user and system, every thread) and
 * its peak resident memory so far to the file $FIRST_FRAME_PROBE_OUT as one
 * line "user_ms sys_ms maxrss_kb", and ends the process at once: its
 * teardown is not start-up. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

static int report(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  const char* out = getenv("FIRST_FRAME_PROBE_OUT");
  char line[128];
  int n = snprintf(line, sizeof line, "%.3f %.3f %ld\n", u.ru_utime.tv_sec * 1e3 + u.ru_utime.tv_usec / 1e3,
                   u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3, u.ru_maxrss);
  int fd = out && *out ? open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644) : 2;
  if (fd >= 0 && n > 0) {
    ssize_t w = write(fd, line, (size_t)n);
    (void)w;
  }
  _exit(0);
}

/* The screenshot writers the programs call (SDL_image's). */
int IMG_SavePNG(void* surface, const char* file) {
  (void)surface, (void)file;
  return report();
}
int IMG_SaveJPG(void* surface, const char* file, int quality) {
  (void)surface, (void)file, (void)quality;
  return report();
}
