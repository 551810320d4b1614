#pragma once
// CMuInterface: the only gateway to the PDF engine. One instance stands for one open PDF
// and the engine context that serves it; it is used by one thread at a time. Engine
// errors never leave it: they become result codes, null page models or (0, 0) sizes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <mupdf/fitz.h>

class CPageGuard;
struct pdf_document;

namespace nsPDFData {
class CTextPage;
struct CImageObj;
}

// Result codes of OpenDocument and CheckDocument (0 or more is the page count).
enum EOpenResult : int {
  OPEN_NO_CONTEXT = -1,       // the engine context cannot be created
  OPEN_CANNOT_READ = -2,      // the file cannot be opened for reading (missing, not a file)
  OPEN_BAD_PATH = -3,         // the path has no UTF-8 form within 1024 bytes
  OPEN_NEEDS_PASSWORD = -4,   // user password required, wrong, or longer than the engine buffer
  OPEN_ENGINE_ERROR = -5,     // not a PDF, damaged beyond repair, unsupported encryption
};

class CMuInterface {
 public:
  struct PreviewInstance {};
  static constexpr int kPreviewPageMilliseconds = 5000;  // a preview page's time limit
  static constexpr int kCheckMilliseconds = 10000;       // CheckDocument's time limit
  // Engine memory a preview instance may hold: renders run on the user-interface thread
  // beside the conversion, so a hostile page must not take the machine's memory.
  static constexpr size_t kPreviewMemoryBytes = size_t{512} << 20;
  // The largest raster one render makes, in pixels (4 bytes each, held twice while copied).
  static constexpr int64_t kPreviewMaxPixels = int64_t{64} << 20;

  // Conversion instance: page models are released as the next page loads.
  CMuInterface();
  // Preview instance: sizes and renderings only, no page models.
  explicit CMuInterface(PreviewInstance);
  ~CMuInterface();
  CMuInterface(const CMuInterface&) = delete;
  CMuInterface& operator=(const CMuInterface&) = delete;

  // Opens the PDF at `path`, trying the first non-empty password. Returns the page count
  // or an EOpenResult. Close before opening another file; a failed open also needs a close.
  int OpenDocument(const std::wstring& path, const std::string& password1,
                   const std::string& password2);

  // Opens and closes the file in a context of its own; same arguments and results. Opening
  // is bounded like a page (an open that runs out of time or memory is an engine error).
  static int CheckDocument(const std::wstring& path, const std::string& password1,
                           const std::string& password2);

  // One page's engine work for the page capture, under the page guard's time and memory
  // bound. The caller plays the recording through its devices between BeginPage and
  // EndPage, passing the cookie to every play.
  struct CPageRecording {
    fz_page* m_pPage = nullptr;          // the engine page
    fz_display_list* m_pList = nullptr;  // its drawing operations
    fz_rect m_bound{};                   // its displayed box, points
    fz_cookie* m_pCookie = nullptr;      // the guard's cookie for every play
  };
  // Starts the guard's clock, loads page `n` (1-based) and records it. False (reason in
  // GetLastError, guard ended, nothing to release) when it cannot be loaded or recorded.
  bool BeginPage(int n, CPageRecording& recording);
  // True once the running page ran out of time or memory: further plays are pointless.
  bool PageTripped() const;
  // Releases the recording and ends the guard (the engine's store keeps what pages share,
  // within its bound). False (reason in GetLastError) when page `n` ran out of time or
  // memory meanwhile.
  bool EndPage(int n, CPageRecording& recording);
  fz_context* Context() const { return m_pContext; }

  // The page model that the page loading now fills, owned by this instance and valid until
  // the next call or CloseDocument; the previous model is released or kept as
  // m_bReleasePages says. Never fails.
  nsPDFData::CTextPage* ReplacePageModel();
  // Deletes the current page model: its page could not be loaded.
  void DropPageModel();

  // Width and height in points of page `n` (1-based) as displayed; (0, 0) on failure.
  void GetPageSize(int n, float& width, float& height);

  // Rasterises page `n` (1-based) at `dpi` as printed, text included. The caller owns the
  // result: BGRA pixels with alpha 255, rows bottom-up (the page's bottom row first). Null
  // when the page cannot be loaded or drawn, runs past the page limits, or the raster would
  // exceed kPreviewMaxPixels; the instance stays usable.
  nsPDFData::CImageObj* RenderPage(int n, float dpi);

  // Releases page models, page images, the document and the context. Idempotent.
  void CloseDocument();

  // Bounds each page: a page that runs longer than `pageMilliseconds` or pushes the
  // engine's memory past `memoryBytes` yields no model. 0 keeps a default. Never fails.
  void SetPageLimits(int pageMilliseconds, size_t memoryBytes);

  // The engine's message of the last failure, for logs; empty when none.
  const std::string& GetLastError() const { return m_strLastError; }

  std::wstring m_strFilePath;              // path of the open PDF, as given
  std::string m_strPassword;               // the password chosen at open, UTF-8
  nsPDFData::CTextPage* m_pTextPage = nullptr;  // model of the last loaded page; owned
  fz_context* m_pContext = nullptr;        // engine context, made by OpenDocument
  pdf_document* m_pDocument = nullptr;     // engine document, made by OpenDocument
  bool m_bReleasePages = false;            // true: the previous model dies when the next loads
  std::list<nsPDFData::CTextPage*> m_lstKeptPages;  // models kept until close

  // Set by the driver for the writers of the dormant kinds (Word, page images), which this
  // build does not have: nothing reads them, but a job carries them through as it is.
  int m_nOutputKind = 0;                   // output kind of the job
  int m_nWordMode = 0;                     // layout option of the dormant Word kind
  std::vector<std::wstring> m_vecPageImageFiles;  // temporary page images; deleted at close
  int m_nPageImageDpi = 0;                 // resolution of those page images

 private:
  std::unique_ptr<CPageGuard> m_pGuard;  // time and memory bound of m_pContext; outlives it
  size_t m_nBytesAfterEmptying = 0;  // what the engine held when its store was last emptied
  FILE* m_pFile = nullptr;      // the open PDF; the engine stream reads it, we close it
  std::string m_strLastError;   // engine message of the last failure
};
