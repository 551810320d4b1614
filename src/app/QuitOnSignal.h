#pragma once
// CQuitOnSignal: SIGTERM, SIGHUP and SIGINT end the program in order, as closing the
// window does (the conversion is cancelled and its work folder and partial output are
// removed), instead of killing it where it stands. The handler only writes a byte to a
// self-pipe; the user-interface thread reads it and calls the given action.

#include <QObject>
#include <functional>

class QSocketNotifier;

class CQuitOnSignal : public QObject {
 public:
  // Installs the handlers (a signal ignored at start stays ignored); `quit` runs on the
  // user-interface thread when one of the signals arrives. Without a pipe nothing changes.
  explicit CQuitOnSignal(std::function<void()> quit);
  ~CQuitOnSignal() override;
  CQuitOnSignal(const CQuitOnSignal&) = delete;
  CQuitOnSignal& operator=(const CQuitOnSignal&) = delete;

 private:
  std::function<void()> m_quit;           // what a signal makes the program do
  QSocketNotifier* m_pNotifier = nullptr;  // watches the pipe's read end
  int m_anPipe[2] = {-1, -1};              // the self-pipe
};
