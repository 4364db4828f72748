/* Runs one program under the X server of $DISPLAY and measures it from the
 * outside, the same way for every program:
 *   first_paint_ms  from fork to the first time the screen shows a picture
 *                   (at least MIN_COLOURS distinct colours on a sparse grid of
 *                   the root window: a bare mapped window is one colour);
 *   idle_cpu_pct    CPU time (user + system, the process and its children
 *                   still alive) over [IDLE_FROM, IDLE_TO] seconds after the
 *                   start, as a percentage of one core;
 *   peak_rss_mb     the largest resident set seen (VmHWM, summed over the
 *                   process tree) by the end.
 * Usage: probe IDLE_FROM IDLE_TO -- PROGRAM [ARGS...]
 * Prints one line: first_paint_ms=N idle_cpu_pct=X peak_rss_mb=Y */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MIN_COLOURS 4
#define GRID 48

static double now_s(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

/* Parent pid and CPU ticks of one process, from /proc/PID/stat. */
static int read_stat(int pid, int* ppid, unsigned long long* ticks) {
  char path[64], buf[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  if (!p) return 0;
  char state;
  unsigned long long ut = 0, st = 0;
  int pp = 0;
  /* after ")": state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
  if (sscanf(p + 2, "%c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &pp, &ut, &st) != 4) return 0;
  *ppid = pp;
  *ticks = ut + st;
  return 1;
}

static long read_hwm_kb(int pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", pid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  long kb = 0;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  fclose(f);
  return kb;
}

/* Whether pid descends from root (or is it). */
static int in_tree(int pid, int root) {
  for (int guard = 0; pid > 1 && guard < 64; ++guard) {
    if (pid == root) return 1;
    int pp;
    unsigned long long t;
    if (!read_stat(pid, &pp, &t)) return 0;
    pid = pp;
  }
  return 0;
}

/* CPU ticks and peak resident kB summed over the tree of root. */
static void tree_totals(int root, unsigned long long* ticks, long* hwm) {
  *ticks = 0;
  *hwm = 0;
  DIR* d = opendir("/proc");
  struct dirent* e;
  while ((e = readdir(d))) {
    int pid = atoi(e->d_name);
    if (pid <= 0 || !in_tree(pid, root)) continue;
    int pp;
    unsigned long long t;
    if (read_stat(pid, &pp, &t)) *ticks += t;
    *hwm += read_hwm_kb(pid);
  }
  closedir(d);
}

static int painted(Display* dpy) {
  Window root = DefaultRootWindow(dpy);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  unsigned long seen[MIN_COLOURS];
  int n = 0;
  /* one row of pixels per grid line: cheap enough to poll every few ms */
  for (int y = a.height / (2 * GRID); y < a.height && n < MIN_COLOURS; y += a.height / GRID) {
    XImage* img = XGetImage(dpy, root, 0, y, a.width, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    for (int x = a.width / (4 * GRID); x < a.width && n < MIN_COLOURS; x += a.width / (GRID * 2)) {
      unsigned long px = XGetPixel(img, x, 0);
      int known = 0;
      for (int i = 0; i < n; ++i) known |= seen[i] == px;
      if (!known) seen[n++] = px;
    }
    XDestroyImage(img);
  }
  return n >= MIN_COLOURS;
}

int main(int argc, char** argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: probe IDLE_FROM IDLE_TO -- PROGRAM [ARGS...]\n");
    return 2;
  }
  const double idleFrom = atof(argv[1]), idleTo = atof(argv[2]);
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "probe: no X display\n");
    return 2;
  }
  if (painted(dpy)) {
    fprintf(stderr, "probe: the screen already shows a picture\n");
    return 2;
  }
  const double t0 = now_s();
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int devnull = open("/dev/null", 1);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  const long hz = sysconf(_SC_CLK_TCK);
  double firstPaint = -1, lastTree = -1, tFrom = 0, tTo = 0;
  unsigned long long ticksFrom = 0, ticks = 0;
  long hwm = 0, peak = 0;
  int gotFrom = 0;
  for (;;) {
    const double t = now_s() - t0;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fprintf(stderr, "probe: %s ended after %.1f s\n", argv[4], t);
      return 1;
    }
    if (firstPaint < 0 && painted(dpy)) firstPaint = now_s() - t0;
    if (t - lastTree >= 0.2 || t >= idleFrom) {
      lastTree = t;
      tree_totals(pid, &ticks, &hwm);
      if (hwm > peak) peak = hwm;
      if (!gotFrom && t >= idleFrom) {
        ticksFrom = ticks;
        tFrom = now_s() - t0;
        gotFrom = 1;
      } else if (gotFrom && t >= idleTo) {
        tTo = now_s() - t0;
        break;
      }
    }
    usleep(firstPaint < 0 ? 5000 : 100000);
  }
  const double cpu = 100.0 * (double)(ticks - ticksFrom) / hz / (tTo - tFrom);
  kill(-pid, SIGTERM);
  usleep(300000);
  kill(-pid, SIGKILL);
  waitpid(pid, NULL, 0);
  XCloseDisplay(dpy);
  if (firstPaint < 0)
    printf("first_paint_ms=none ");
  else
    printf("first_paint_ms=%d ", (int)(firstPaint * 1000 + 0.5));
  printf("idle_cpu_pct=%.2f peak_rss_mb=%.0f\n", cpu, peak / 1024.0);
  return 0;
}
