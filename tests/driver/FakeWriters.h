/*
 * Fake text and presentation writers that log each call the driver makes as a short string in a
 * shared call list, and a sink that records every conversion notification, for driver tests to
 * check. The text writer builds its content as one "page\n" per AddPage and writes it to disk on
 * WriteTextFile unless told to fail. The presentation writer keeps the path given to Init and
 * writes a fixed body there on Finish. CRecordingSink stores notes under a mutex, runs an optional
 * per-note action outside the lock, then wakes any thread blocked in WaitForResults.
 */
#pragma once
// Writers and a sink that record what the driver asks of them, for the driver tests.

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "model/TextPage.h"
#include "driver/ConvertNotify.h"
#include "model/PageWriters.h"
#include "platform/Strings.h"

namespace fakes {

// The calls a writer received, as short strings ("slide 1 612x792").
struct CallLog {
  std::vector<std::string> m_vecCalls;
  // Both sizes are truncated toward zero by the int cast, so a 612.7 by 792.2 page logs as
  // "612x792".
  std::string Size(const nsPDFData::CTextPage& page) {
    return std::to_string(static_cast<int>(page.m_fWidth)) + "x" + std::to_string(static_cast<int>(page.m_fHeight));
  }
};

// Opens in binary mode, truncating any existing file; the result is false if the open or the write
// failed, and true for empty text once the file opened.
inline bool WriteFile(const std::wstring& path, const std::string& text) {
  auto fsPath = platform::ToPath(path);
  std::ofstream out(*fsPath, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

class CFakeTextWriter : public ITextWriter, public CallLog {
 public:
  bool BeginDocument(const std::wstring&, int pageCount, int kind, int mode, const std::wstring&) override {
    // Cleared here so a writer reused for a second document starts with no pages and HasText is
    // false until AddPage.
    m_strText.clear();
    m_vecCalls.push_back("begin " + std::to_string(pageCount) + " kind " + std::to_string(kind) +
                         " mode " + std::to_string(mode));
    return true;
  }
  bool AddPage(nsPDFData::CTextPage& page, int sequence) override {
    m_vecCalls.push_back("page " + std::to_string(sequence) + " " + Size(page));
    m_strText += "page\n";
    return true;
  }
  bool HasText() const override { return !m_strText.empty(); }
  bool WriteTextFile(const std::wstring& path) override {
    m_vecCalls.push_back("write");
    // The call is logged before the failure check, so a failing write still shows up as "write";
    // no file is made and m_onWrite does not run.
    if (m_bFailWrite) return false;
    const bool ok = WriteFile(path, m_strText);
    // Runs whether or not WriteFile succeeded.
    if (m_onWrite) m_onWrite();
    return ok;
  }
  std::wstring GetLastError() const override { return m_bFailWrite ? L"disk full" : L""; }
  void Abandon() override {}

  std::string m_strText;
  bool m_bFailWrite = false;           // WriteTextFile reports failure
  std::function<void()> m_onWrite;     // runs after the file is written
};

class CFakePptxWriter : public IPresentationWriter, public CallLog {
 public:
  bool Init(const std::wstring&, int pageCount, const std::wstring& outputPath) override {
    m_strOutput = outputPath;
    m_vecCalls.push_back("init " + std::to_string(pageCount));
    return true;
  }
  void SetSlideSize(float width, float height) override {
    m_vecCalls.push_back("size " + std::to_string(static_cast<int>(width)) + "x" +
                         std::to_string(static_cast<int>(height)));
  }
  bool SetFirstPage(nsPDFData::CTextPage& page) override {
    m_vecCalls.push_back("first " + Size(page));
    return true;
  }
  bool WriteSlide(nsPDFData::CTextPage& page, int slide) override {
    m_vecCalls.push_back("slide " + std::to_string(slide) + " " + Size(page));
    return true;
  }
  bool Finish() override {
    m_vecCalls.push_back("finish");
    // Finish's result is the file write's, so it fails if Init was never called and m_strOutput is
    // still empty.
    return WriteFile(m_strOutput, "pptx");
  }
  std::wstring GetLastError() const override { return L""; }
  void Abandon() override {}

  std::wstring m_strOutput;
};

// Records every notification; an optional action runs on each (on the worker thread).
class CRecordingSink : public IConvertSink {
 public:
  void OnConvertNotify(const CConvertNotify& notify) override {
    // The action is copied under the lock and run after it is released, so the action may call
    // Progress or Results without deadlocking on the non-recursive mutex.
    std::function<void(const CConvertNotify&)> action;
    {
      std::lock_guard lock(m_mutex);
      m_vecNotes.push_back(notify);
      // A null message is skipped, so m_vecMessages can be shorter than m_vecNotes.
      if (notify.m_pszMessage) m_vecMessages.push_back(notify.m_pszMessage);
      action = m_onNotify;
    }
    if (action) action(notify);
    // Waiters are woken after the action has run; the note itself was already stored under the
    // lock.
    m_changed.notify_all();
  }

  std::vector<float> Progress() {
    std::lock_guard lock(m_mutex);
    std::vector<float> out;
    for (const auto& n : m_vecNotes)
      if (n.m_nNotifyType == NOTIFY_PROGRESS) out.push_back(n.m_fProgress);
    return out;
  }

  // Results (types 0 to 2) as (item index, type) pairs, in arrival order.
  std::vector<std::pair<int, int>> Results() {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<int, int>> out;
    for (const auto& n : m_vecNotes)
      if (n.m_nNotifyType != NOTIFY_PROGRESS) out.emplace_back(n.m_nItemIndex, n.m_nNotifyType);
    return out;
  }

  // Waits until `count` results arrived; false after the timeout.
  bool WaitForResults(size_t count, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    std::unique_lock lock(m_mutex);
    // The predicate is checked before waiting, so it returns true at once if enough results have
    // already arrived; a false return means the timeout passed with fewer.
    return m_changed.wait_for(lock, timeout, [&] {
      size_t results = 0;
      // The comparison adds 1 for each note that is not progress and 0 otherwise.
      for (const auto& n : m_vecNotes) results += n.m_nNotifyType != NOTIFY_PROGRESS;
      return results >= count;
    });
  }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<CConvertNotify> m_vecNotes;
  std::vector<std::wstring> m_vecMessages;
  std::function<void(const CConvertNotify&)> m_onNotify;
};

}  // namespace fakes
