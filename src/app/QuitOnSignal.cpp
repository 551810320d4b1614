/*
 * A POSIX signal is turned into a call on the Qt event loop through a self-pipe. The handler only
 * writes one byte to the pipe's non-blocking write end, which it finds in an atomic global. A
 * QSocketNotifier on the read end wakes the user-interface thread, which drains the pipe and runs
 * the stored action. The destructor unhooks the handlers before it closes the pipe.
 */
#include "app/QuitOnSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
std::atomic<int> g_nQuitFd{-1};  // write end of the self-pipe, for the handler

// errno is saved and restored because write() may change it under the interrupted code. A failed
// write to a full pipe is ignored, since a byte is then already waiting.
void OnQuitSignal(int) {
  const int savedErrno = errno;
  const int fd = g_nQuitFd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

CQuitOnSignal::CQuitOnSignal(std::function<void()> quit) : m_quit(std::move(quit)) {
  if (::pipe2(m_anPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_nQuitFd = m_anPipe[1];
  m_pNotifier = new QSocketNotifier(m_anPipe[0], QSocketNotifier::Read, this);
  connect(m_pNotifier, &QSocketNotifier::activated, this, [this] {
    char buffer[64];
    // The read end is non-blocking, so this loop stops at EAGAIN once the pipe is empty. Signals
    // that arrived together therefore run quit once.
    while (::read(m_anPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (m_quit) m_quit();
  });
  for (int signal : kQuitSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

CQuitOnSignal::~CQuitOnSignal() {
  for (int signal : kQuitSignals) {
    struct sigaction current {};
    // A handler is reset only while it is still ours, and it goes to SIG_DFL rather than to the
    // one found at start.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == OnQuitSignal) ::signal(signal, SIG_DFL);
  }
  g_nQuitFd = -1;
  delete m_pNotifier;
  for (int fd : m_anPipe)
    if (fd >= 0) ::close(fd);
}
