/*
 * Turns the first SIGTERM or SIGINT into a flag read through terminationSignal and starts an
 * alarm; a second signal, or the alarm, ends the process by the signal's default action.
 */
#include "engine/native/termination.h"

#include <signal.h>
#include <unistd.h>

namespace engine {

namespace {

volatile sig_atomic_t g_signal = 0;
unsigned g_grace = 2;

// Ends the process by sig, as if no handler had been installed.
void endBy(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  // A signal is blocked while its own handler runs, so without this raise would leave it pending
  // and _exit would end the process instead.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void onTerminate(int sig) {
  if (g_signal) endBy(sig);  // asked twice: now
  g_signal = sig;
  ::alarm(g_grace);
}

void onGraceOver(int) { endBy(g_signal ? static_cast<int>(g_signal) : SIGTERM); }

}  // namespace

void installTerminationHandlers(unsigned graceSeconds) {
  static bool done = false;
  if (done) return;
  done = true;
  // alarm(0) would schedule nothing, so zero becomes one second.
  g_grace = graceSeconds > 0 ? graceSeconds : 1;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onTerminate;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = onGraceOver;
  ::sigaction(SIGALRM, &sa, nullptr);
}

int terminationSignal() { return g_signal; }

}  // namespace engine
