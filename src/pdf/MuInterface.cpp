#include "pdf/MuInterface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/TextPage.h"
#include "pdf/PageGuard.h"
#include "pdf/PageRecording.h"
#include "pdf/PageTree.h"
#include "platform/Strings.h"

namespace {

constexpr size_t kUtf8PathBuffer = 1024;      // the engine's path buffer, terminator included
constexpr size_t kOpenPasswordBuffer = 256;   // OpenDocument's password buffer
constexpr size_t kCheckPasswordBuffer = 1024; // CheckDocument's password buffer
// The engine's cache of fonts, images and other resources shared between pages. Bounded
// well under the page guard's ceiling: it evicts the least recently used, so memory stays
// flat in the page count while a font used on every page is loaded once.
constexpr size_t kStoreBytes = size_t{64} << 20;
// How much more the engine may hold at the end of a page than when its store was last
// emptied, as the page guard counts it. The store sizes a font by its tables, not by the
// face it keeps open, so a document that names new font objects on every page would grow
// by a face or two a page long before the store's own bound evicts anything; past this
// growth the store is emptied. Documents that share their fonts between pages stay under
// it and load each font once.
constexpr size_t kStoreGrowthBytes = size_t{4} << 20;

// The engine prints its errors and warnings; we keep the error for logs and stay quiet.
void StoreEngineMessage(void* user, const char* message) {
  if (user) *static_cast<std::string*>(user) = message;
}
void IgnoreEngineMessage(void*, const char*) {}

fz_context* NewEngineContext(std::string* lastError, const fz_alloc_context* alloc) {
  fz_context* ctx = fz_new_context(alloc, nullptr, kStoreBytes);
  if (!ctx) {
    std::fputs("cannot initialise context\n", stderr);
    return nullptr;
  }
  fz_set_error_callback(ctx, StoreEngineMessage, lastError);
  fz_set_warning_callback(ctx, IgnoreEngineMessage, nullptr);
  return ctx;
}

// Opens a regular file read-only. Directories, devices and pipes are refused: the engine
// needs a seekable file, and a pipe would block the caller.
FILE* OpenRegularFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  FILE* file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

// Engine frame: a PDF document read from `file`, or null on an engine error.
pdf_document* OpenPdf(fz_context* ctx, FILE* file) {
  fz_stream* stm = nullptr;
  pdf_document* doc = nullptr;
  fz_var(stm);
  fz_var(doc);
  fz_try(ctx) {
    stm = fz_open_file_ptr_no_close(ctx, file);
    doc = pdf_open_document_with_stream(ctx, stm);
  }
  fz_always(ctx) { fz_drop_stream(ctx, stm); }
  fz_catch(ctx) {
    pdf_drop_document(ctx, doc);
    return nullptr;
  }
  return doc;
}

// Engine frame: authenticates when needed. Returns 0, OPEN_NEEDS_PASSWORD or
// OPEN_ENGINE_ERROR. `password` is a zero-filled buffer.
int Authenticate(fz_context* ctx, pdf_document* doc, const char* password) {
  int result = OPEN_ENGINE_ERROR;
  fz_var(result);
  fz_try(ctx) {
    result = pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, password) ? OPEN_NEEDS_PASSWORD : 0;
  }
  fz_catch(ctx) { result = OPEN_ENGINE_ERROR; }
  return result;
}

// The page count of an authenticated document: the pages its tree really holds, never
// the count it states (which a hostile file makes up, negative or in the billions).
int AuthenticateAndCount(fz_context* ctx, pdf_document* doc, const char* password) {
  const int result = Authenticate(ctx, doc, password);
  return result == 0 ? CountPageTree(ctx, doc) : result;
}

const std::string& ChoosePassword(const std::string& password1, const std::string& password2) {
  return password1.empty() ? password2 : password1;
}

// What an open leaves behind, released by its owner on every path.
struct OpenedDocument {
  fz_context* ctx = nullptr;
  FILE* file = nullptr;
  pdf_document* doc = nullptr;
};

// Steps shared by OpenDocument and CheckDocument: context, file, path check, engine open,
// password, page count. Fills `opened` with whatever it made, even on failure.
int OpenWithEngine(const std::wstring& path, const std::string& password, size_t passwordBuffer,
                   OpenedDocument& opened, std::string* lastError, const fz_alloc_context* alloc) {
  opened.ctx = NewEngineContext(lastError, alloc);
  if (!opened.ctx) return OPEN_NO_CONTEXT;
  auto fsPath = platform::ToPath(path);
  if (!fsPath) return OPEN_BAD_PATH;
  opened.file = OpenRegularFile(*fsPath);
  if (!opened.file) return OPEN_CANNOT_READ;
  if (fsPath->native().size() + 1 > kUtf8PathBuffer) return OPEN_BAD_PATH;
  opened.doc = OpenPdf(opened.ctx, opened.file);
  if (!opened.doc) return OPEN_ENGINE_ERROR;
  // A password that does not fit the buffer is refused rather than truncated: a truncated
  // password could open the file with a different secret than the user typed.
  if (password.size() + 1 > passwordBuffer) {
    int count = AuthenticateAndCount(opened.ctx, opened.doc, "");
    return count == OPEN_NEEDS_PASSWORD ? OPEN_NEEDS_PASSWORD : count;
  }
  std::vector<char> buffer(passwordBuffer, 0);
  std::memcpy(buffer.data(), password.data(), password.size());
  return AuthenticateAndCount(opened.ctx, opened.doc, buffer.data());
}

// OpenWithEngine under `guard`'s time and memory bound: a file whose cross-reference data
// makes the engine's loading loop for minutes, or its page tree take all memory, fails as
// a damaged file does, with the reason in `lastError`.
int OpenGuarded(const std::wstring& path, const std::string& password, size_t passwordBuffer,
                OpenedDocument& opened, std::string* lastError, CPageGuard& guard) {
  guard.BeginPage();
  int result = OpenWithEngine(path, password, passwordBuffer, opened, lastError, guard.Allocator());
  const CPageGuard::Trip trip = guard.EndPage();
  if (trip == CPageGuard::Trip::None) return result;
  if (lastError) *lastError = trip == CPageGuard::Trip::Time ? "opening the file ran out of time"
                                                             : "opening the file ran out of memory";
  return OPEN_ENGINE_ERROR;
}

void ReleaseOpened(OpenedDocument& opened) {
  ReleasePageTree(opened.ctx, opened.doc);
  if (opened.doc) pdf_drop_document(opened.ctx, opened.doc);
  if (opened.file) std::fclose(opened.file);
  if (opened.ctx) fz_drop_context(opened.ctx);
  opened = {};
}

// Engine frame: displayed size of page `index` (0-based); false on failure.
bool BoundPage(fz_context* ctx, pdf_document* doc, int index, fz_rect& bound) {
  fz_page* page = nullptr;
  fz_var(page);
  bool ok = false;
  fz_var(ok);
  fz_try(ctx) {
    page = fz_load_page(ctx, &doc->super, index);
    bound = fz_bound_page(ctx, page);
    ok = true;
  }
  fz_always(ctx) { fz_drop_page(ctx, page); }
  fz_catch(ctx) { ok = false; }
  return ok;
}

}  // namespace

CMuInterface::CMuInterface() : m_pGuard(std::make_unique<CPageGuard>()) { m_bReleasePages = true; }

// A preview renders on the user-interface thread: a page that takes longer than a few
// seconds or more than a preview's share of memory is dropped rather than freezing the
// window or starving the conversion.
CMuInterface::CMuInterface(PreviewInstance) : m_pGuard(std::make_unique<CPageGuard>()) {
  m_pGuard->SetLimits(kPreviewPageMilliseconds, kPreviewMemoryBytes);
}

void CMuInterface::SetPageLimits(int pageMilliseconds, size_t memoryBytes) {
  m_pGuard->SetLimits(pageMilliseconds, memoryBytes);
}

CMuInterface::~CMuInterface() { CloseDocument(); }

int CMuInterface::OpenDocument(const std::wstring& path, const std::string& password1,
                               const std::string& password2) {
  m_strFilePath = path;
  m_strPassword = ChoosePassword(password1, password2);
  m_strLastError.clear();
  OpenedDocument opened;
  int result = OpenGuarded(path, m_strPassword, kOpenPasswordBuffer, opened, &m_strLastError, *m_pGuard);
  m_pContext = opened.ctx;
  m_pFile = opened.file;
  m_pDocument = opened.doc;
  m_nBytesAfterEmptying = m_pGuard->BytesInUse();
  return result;
}

int CMuInterface::CheckDocument(const std::wstring& path, const std::string& password1,
                                const std::string& password2) {
  // A guard of its own bounds the time and memory a hostile file can take while it is
  // opened; the check runs when files are added, so it gives up sooner than a conversion.
  CPageGuard guard;
  guard.SetLimits(kCheckMilliseconds, 0);
  OpenedDocument opened;
  int result = OpenGuarded(path, ChoosePassword(password1, password2), kCheckPasswordBuffer, opened, nullptr, guard);
  ReleaseOpened(opened);
  return result;
}

void CMuInterface::GetPageSize(int n, float& width, float& height) {
  width = height = 0;
  fz_rect bound;
  if (!m_pDocument || n < 1 || !BoundPage(m_pContext, m_pDocument, n - 1, bound)) return;
  width = bound.x1 - bound.x0;
  height = bound.y1 - bound.y0;
}

nsPDFData::CTextPage* CMuInterface::ReplacePageModel() {
  if (m_pTextPage) {
    if (m_bReleasePages)
      delete m_pTextPage;
    else
      m_lstKeptPages.push_back(m_pTextPage);
  }
  m_pTextPage = new nsPDFData::CTextPage;
  return m_pTextPage;
}

void CMuInterface::DropPageModel() {
  delete m_pTextPage;
  m_pTextPage = nullptr;
}

bool CMuInterface::BeginPage(int n, CPageRecording& recording) {
  recording = CPageRecording{};
  if (!m_pDocument) return false;
  recording.m_pCookie = m_pGuard->BeginPage();
  recording.m_pPage = n >= 1 ? LoadEnginePage(m_pContext, m_pDocument, n - 1) : nullptr;
  if (recording.m_pPage && !m_pGuard->Tripped())
    recording.m_pList = RecordPage(m_pContext, recording.m_pPage, recording.m_bound, recording.m_pCookie);
  if (recording.m_pList && !m_pGuard->Tripped()) return true;
  const bool loaded = recording.m_pPage != nullptr;
  if (EndPage(n, recording))
    m_strLastError = "page " + std::to_string(n) + (loaded ? " could not be drawn" : " could not be loaded");
  return false;
}

bool CMuInterface::PageTripped() const { return m_pGuard->Tripped(); }

bool CMuInterface::EndPage(int n, CPageRecording& recording) {
  fz_drop_display_list(m_pContext, recording.m_pList);
  fz_drop_page(m_pContext, recording.m_pPage);
  if (m_pGuard->BytesInUse() > m_nBytesAfterEmptying + kStoreGrowthBytes) {
    fz_empty_store(m_pContext);
    m_nBytesAfterEmptying = m_pGuard->BytesInUse();
  }
  recording = CPageRecording{};
  const CPageGuard::Trip trip = m_pGuard->EndPage();
  if (trip == CPageGuard::Trip::None) return true;
  m_strLastError = "page " + std::to_string(n) +
                   (trip == CPageGuard::Trip::Time ? " ran out of time" : " ran out of memory");
  return false;
}

void CMuInterface::CloseDocument() {
  delete m_pTextPage;
  m_pTextPage = nullptr;
  for (auto* page : m_lstKeptPages) delete page;
  m_lstKeptPages.clear();
  for (const auto& file : m_vecPageImageFiles) {
    std::error_code ec;
    if (auto fsPath = platform::ToPath(file)) std::filesystem::remove(*fsPath, ec);
  }
  m_vecPageImageFiles.clear();
  OpenedDocument opened{m_pContext, m_pFile, m_pDocument};
  ReleaseOpened(opened);
  m_pContext = nullptr;
  m_pFile = nullptr;
  m_pDocument = nullptr;
}
