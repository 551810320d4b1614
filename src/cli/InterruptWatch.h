#pragma once
// CInterruptWatch: turns Ctrl-C (SIGINT), SIGTERM and SIGHUP into a raised flag and a byte
// in a self-pipe, so the main thread learns of them in its own loop and the signal handler
// never calls into the converter. The first such signal cancels the batch as Ctrl-C does;
// a second one quits at once, after the files registered as leftovers (work folders,
// partial outputs, empty reserved names) are removed. Worker threads wake the same loop
// through Wake. One instance per process.

#include <signal.h>

#include <atomic>
#include <thread>

class CInterruptWatch {
 public:
  // Creates the pipe, installs the handler and starts the thread that acts on a second
  // signal. A signal ignored when the program started (nohup, a background job) stays ignored.
  CInterruptWatch();
  // Restores the previous handlers, stops that thread and closes the pipe.
  ~CInterruptWatch();
  CInterruptWatch(const CInterruptWatch&) = delete;
  CInterruptWatch& operator=(const CInterruptWatch&) = delete;

  // False when the pipe, the handlers or the thread could not be set up.
  bool IsValid() const { return m_bValid; }
  // True once one of the signals has arrived.
  bool IsRaised() const;
  // The exit code of a batch ended by the first signal: 128 + its number (130 for Ctrl-C,
  // 143 for SIGTERM, 129 for SIGHUP).
  int CancelledExitCode() const;
  // Wakes Wait; safe from any thread.
  void Wake();
  // Blocks until Wake was called or a signal arrived since the last Wait returned.
  void Wait();

 private:
  void QuitWhenInsisted();  // the second-signal thread

  int m_nReadFd = -1;   // read end of the self-pipe
  int m_nWriteFd = -1;  // write end; the handler and Wake write one byte
  bool m_bValid = false;
  bool m_abInstalled[3] = {};  // our handler replaced the previous one, per watched signal
  std::atomic<bool> m_bStopping{false};  // tells the second-signal thread to end
  std::thread m_quitThread;               // waits for a second signal
};

// The signals the watch turns into a cancel.
void FillInterruptSignals(sigset_t& set);

// While it lives, the watched signals are held back from the calling thread. Threads
// started meanwhile keep that mask for good, so the signals always reach the main thread:
// a worker's system calls are never interrupted, and the main thread's waits always are.
class CInterruptShield {
 public:
  CInterruptShield();
  ~CInterruptShield();
  CInterruptShield(const CInterruptShield&) = delete;
  CInterruptShield& operator=(const CInterruptShield&) = delete;

 private:
  sigset_t m_previous;  // the mask to restore
};
