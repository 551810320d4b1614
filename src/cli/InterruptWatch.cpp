#include "cli/InterruptWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "cli/ExitCodes.h"
#include "platform/Leftovers.h"

namespace {

constexpr int kWatchedSignals[3] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_nInterrupts{0};    // watched signals so far
std::atomic<int> g_nFirstSignal{0};   // the signal that came first
std::atomic<int> g_nWakeFd{-1};       // write end of the self-pipe, for the handler
sem_t g_insisted;                     // posted by the handler on a second signal
struct sigaction g_previousActions[3] {};  // restored by the destructor
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

void OnInterrupt(int signal) {
  const int savedErrno = errno;
  int none = 0;
  g_nFirstSignal.compare_exchange_strong(none, signal);
  // The user insists: the second-signal thread cleans up and ends the process.
  if (g_nInterrupts.fetch_add(1) >= 1) ::sem_post(&g_insisted);
  const int fd = g_nWakeFd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

// Installs the handler for watched signal `index`; false when that failed. A signal the
// program was started with ignored is left ignored.
bool Install(int index, bool& installed) {
  if (::sigaction(kWatchedSignals[index], nullptr, &g_previousActions[index]) != 0) return false;
  if (g_previousActions[index].sa_handler == SIG_IGN) return true;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  installed = ::sigaction(kWatchedSignals[index], &action, nullptr) == 0;
  return installed;
}

}  // namespace

void FillInterruptSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int signal : kWatchedSignals) sigaddset(&set, signal);
}

CInterruptWatch::CInterruptWatch() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_nReadFd = fds[0];
  m_nWriteFd = fds[1];
  g_nInterrupts = 0;
  g_nFirstSignal = 0;
  g_nWakeFd = m_nWriteFd;
  if (::sem_init(&g_insisted, 0, 0) != 0) return;
  try {
    CInterruptShield threadIgnoresSignals;
    m_quitThread = std::thread(&CInterruptWatch::QuitWhenInsisted, this);
  } catch (...) {
    return;
  }
  bool ok = true;
  for (int i = 0; i < 3; ++i) ok = Install(i, m_abInstalled[i]) && ok;
  m_bValid = ok;
}

CInterruptWatch::~CInterruptWatch() {
  for (int i = 0; i < 3; ++i)
    if (m_abInstalled[i]) ::sigaction(kWatchedSignals[i], &g_previousActions[i], nullptr);
  if (m_quitThread.joinable()) {
    m_bStopping = true;
    ::sem_post(&g_insisted);
    m_quitThread.join();
  }
  g_nWakeFd = -1;
  if (m_nReadFd >= 0) ::close(m_nReadFd);
  if (m_nWriteFd >= 0) ::close(m_nWriteFd);
}

void CInterruptWatch::QuitWhenInsisted() {
  while (::sem_wait(&g_insisted) != 0 && errno == EINTR) {
  }
  if (m_bStopping) return;
  // Workers may still be writing: what they make after this goes with the process, and
  // what they made before goes now.
  platform::RemoveLeftovers();
  ::_exit(128 + g_nFirstSignal.load());
}

bool CInterruptWatch::IsRaised() const { return g_nInterrupts.load() > 0; }

int CInterruptWatch::CancelledExitCode() const {
  const int signal = g_nFirstSignal.load();
  return signal > 0 ? 128 + signal : EXIT_CANCELLED;
}

void CInterruptWatch::Wake() {
  const char byte = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(m_nWriteFd, &byte, 1);
}

void CInterruptWatch::Wait() {
  pollfd fd{m_nReadFd, POLLIN, 0};
  while (::poll(&fd, 1, -1) < 0 && errno == EINTR) {
  }
  char buffer[256];
  while (::read(m_nReadFd, buffer, sizeof buffer) > 0) {
  }
}

CInterruptShield::CInterruptShield() {
  sigset_t signals;
  FillInterruptSignals(signals);
  pthread_sigmask(SIG_BLOCK, &signals, &m_previous);
}

CInterruptShield::~CInterruptShield() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
