/*
 * Holds one scrolling preview of a document: the document opens on first use, page sizes in points
 * are fetched once, and a column of page tops is laid out at the current zoom with scroll offsets
 * and a cache of page bitmaps. Compose draws the pages that cross the viewport from cached or
 * freshly rendered bitmaps, then trims the cache. Every instance registers in a process-wide list,
 * so trimming can evict the least recently composed bitmap of any preview once the shared byte
 * total exceeds the budget. Zoom, fit, go-to, scroll and scroll-bar calls all end by clamping the
 * offsets to the content.
 */
#include "app/preview/PreviewDoc.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/TextPage.h"
#include "pdf/MuInterface.h"

namespace {

// A rendered page record (bottom-up BGRA rows) as a top-down 32-bit image.
QImage ToImage(const nsPDFData::CImageObj& record) {
  const int width = static_cast<int>(record.m_fPixWidth);
  const int height = static_cast<int>(record.m_fPixHeight);
  // The record must hold exactly width × height × 4 bytes, or there is no image; the product is
  // taken in 64 bits so large sizes cannot overflow int.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height * 4 != record.m_nDataSize) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // Image row y copies record row height − 1 − y, flipping the rows: with height 3, image row 0
  // comes from record row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), record.m_pData + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes);
  return image;
}

// Every preview state of the process, for the shared bitmap budget (user-interface thread).
std::vector<CPreviewDoc*>& AllDocs() {
  // Constructors add themselves here and destructors remove themselves, so the list holds only
  // live previews.
  static std::vector<CPreviewDoc*> docs;
  return docs;
}
// A drawing position in whole pixels, limited to where QPainter's integer sums stay valid
// (a page far taller than anything drawable can still sit far above the viewport).
int ToPixel(double value) {
  // Half of int's range, so that adding a page's width or height to the position still fits in an
  // int.
  constexpr double kLimit = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(std::clamp(std::floor(value), -kLimit, kLimit));
}

size_t g_nAllCachedBytes = 0;  // bytes of page bitmaps held by all states
// Serves as the clock of the cache: each bitmap is stamped with it when used, and TrimBitmaps
// evicts the smallest stamp first.
uint64_t g_nComposition = 0;   // compositions so far, across all states

}  // namespace

CPreviewDoc::CPreviewDoc(std::wstring path, std::string password)
    : m_strPath(std::move(path)), m_strPassword(std::move(password)) {
  AllDocs().push_back(this);
}

CPreviewDoc::~CPreviewDoc() {
  // The bitmaps are dropped while this preview is still listed, so that the shared byte total
  // loses its bytes.
  DropBitmaps();
  auto& docs = AllDocs();
  docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
}

size_t CPreviewDoc::AllCachedBytes() { return g_nAllCachedBytes; }

bool CPreviewDoc::EnsureOpen() {
  // Opening is tried only once: after a failure every later call returns false without retrying.
  if (m_bOpened) return m_nPageCount > 0;
  m_bOpened = true;
  m_pDoc = std::make_unique<CMuInterface>(CMuInterface::PreviewInstance{});
  const int count = m_pDoc->OpenDocument(m_strPath, m_strPassword, "");
  // A negative count, an error, counts as no pages.
  m_nPageCount = std::max(count, 0);
  if (m_nPageCount == 0) {
    // With no pages the interface is released; the other methods call EnsureOpen first and so
    // never reach a null m_pDoc.
    m_pDoc.reset();
    return false;
  }
  // A width of −1 marks a size not yet measured; PageSizePoints fills it on first request.
  m_vecSizes.assign(static_cast<size_t>(m_nPageCount), QSizeF(-1, -1));
  m_vecBitmaps.resize(static_cast<size_t>(m_nPageCount));
  Relayout();
  return true;
}

int CPreviewDoc::PageCount() {
  EnsureOpen();
  return m_nPageCount;
}

QSizeF CPreviewDoc::PageSizePoints(int n) {
  if (!EnsureOpen() || n < 1 || n > m_nPageCount) return {0, 0};
  QSizeF& size = m_vecSizes[static_cast<size_t>(n - 1)];
  if (size.width() < 0) {
    float width = 0, height = 0;
    m_pDoc->GetPageSize(n, width, height);
    // A page that cannot be measured takes no room rather than a nonsense size.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) width = height = 0;
    size = QSizeF(width, height);
  }
  return size;
}

void CPreviewDoc::FetchAllSizes() {
  for (int n = 1; n <= m_nPageCount; ++n) PageSizePoints(n);
}

void CPreviewDoc::Relayout() {
  FetchAllSizes();
  // Points to pixels: zoom pixels per 72 points. Example: pages 792 points tall at zoom 96 take
  // 1056 pixels, so the tops run 0, 1056 + gap, and so on.
  const double scale = m_fZoom / 72.0;
  m_dWidestPage = 0;
  // One top more than there are pages: the last entry marks where a page after the final one would
  // start.
  m_vecTops.assign(static_cast<size_t>(m_nPageCount) + 1, 0);
  double y = 0;
  for (int i = 0; i < m_nPageCount; ++i) {
    const QSizeF size = m_vecSizes[static_cast<size_t>(i)];
    m_vecTops[static_cast<size_t>(i)] = y;
    y += size.height() * scale + kPageGap;
    m_dWidestPage = std::max(m_dWidestPage, size.width() * scale);
  }
  m_vecTops[static_cast<size_t>(m_nPageCount)] = y;
  // The gap after the last page is not part of the content.
  m_dTotalHeight = m_nPageCount > 0 ? y - kPageGap : 0;
}

void CPreviewDoc::SetZoom(float zoom) {
  // Rejects NaN, zero, negative and infinite zooms.
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  // Bitmaps are re-rendered only when the zoom moves by more than 0.1; a smaller change keeps
  // drawing the bitmaps made at the old zoom.
  if (std::fabs(zoom - m_fZoom) > 0.1f) DropBitmaps();
  m_fZoom = zoom;
  if (EnsureOpen()) Relayout();
}

double CPreviewDoc::PageTop(int n) {
  if (!EnsureOpen()) return 0;
  // A page past the last one maps to the content's end, and one below 1 maps to the first page's
  // top.
  if (n > m_nPageCount) return m_dTotalHeight;
  return m_vecTops[static_cast<size_t>(std::max(n, 1) - 1)];
}

double CPreviewDoc::PageHeight(int n) { return PageSizePoints(n).height() * m_fZoom / 72.0; }
double CPreviewDoc::PageWidth(int n) { return PageSizePoints(n).width() * m_fZoom / 72.0; }

void CPreviewDoc::FitToWidth(QSize viewport, int scrollBarWidth) {
  if (!EnsureOpen()) return;
  double widestPoints = 0;
  for (const QSizeF& size : m_vecSizes) widestPoints = std::max(widestPoints, size.width());
  // Computed in double and limited before it becomes a float: a page a fraction of a
  // point wide would otherwise ask for an unbounded zoom.
  const auto fitted = [widestPoints](int pixels) {
    return static_cast<float>(std::min(pixels / widestPoints * 72.0, double{kMaxFitZoom}));
  };
  // First fit to the full width; if that layout is taller than the viewport, a vertical bar will
  // take room, so refit to the width left beside it. Example: viewport 800, bar 16, widest page
  // 612 points gives zoom 94.1, then 92.2 when too tall.
  if (widestPoints > 0 && viewport.width() > 0) {
    SetZoom(fitted(viewport.width()));
    const int narrower = viewport.width() - scrollBarWidth;
    if (m_dTotalHeight > viewport.height() && narrower > 0) SetZoom(fitted(narrower));
  }
  // Fitting always returns to the top-left of the content.
  m_dOffsetX = 0;
  m_dOffsetY = 0;
  ClampOffsets(viewport);
}

void CPreviewDoc::ClampOffsets(QSize viewport) {
  // Whole pixels decide what fits, as for the scroll bars: content a fraction of a pixel
  // larger than the viewport has no bar and so no offset either.
  const double spareY = m_dTotalHeight - viewport.height();
  // When the content fits, the offset becomes half the negative spare room, which moves the pages
  // down to centre them: content 500 in a viewport of 700 gives offset −100, so drawing starts at
  // row 100.
  m_dOffsetY = std::round(m_dTotalHeight) <= viewport.height() ? std::min(spareY, 0.0) / 2
                                                               : std::clamp(m_dOffsetY, 0.0, spareY);
  const double spareX = m_dWidestPage - viewport.width();
  // No horizontal offset when the pages fit; Compose centres narrower pages itself.
  m_dOffsetX = std::round(m_dWidestPage) <= viewport.width() ? 0 : std::clamp(m_dOffsetX, 0.0, spareX);
}

int CPreviewDoc::PageAt(double y) {
  if (m_nPageCount == 0) return 0;
  // The first page whose band ends below y; bands are [top, next top).
  auto next = std::upper_bound(m_vecTops.begin() + 1, m_vecTops.end(), y);
  if (next == m_vecTops.end()) return m_nPageCount;
  return static_cast<int>(next - m_vecTops.begin());
}

int CPreviewDoc::CurrentPage(int viewportHeight) {
  if (!EnsureOpen()) return 0;
  return PageAt(m_dOffsetY + viewportHeight / 2.0);
}

void CPreviewDoc::GoToPage(int n, QSize viewport) {
  if (!EnsureOpen()) return;
  n = std::clamp(n, 1, m_nPageCount);
  // Puts the page's top at the viewport's top, but no lower in the content than where its end
  // meets the viewport's bottom.
  m_dOffsetY = std::min(PageTop(n), m_dTotalHeight - viewport.height());
  ClampOffsets(viewport);
}

void CPreviewDoc::ZoomBy(float step, QSize viewport) {
  if (!EnsureOpen()) return;
  float zoom = std::clamp(m_fZoom + step, kMinZoom, kMaxZoom);
  // A zoom already outside the limits would be clamped against the direction of the step, so it is
  // kept as it is.
  if ((step > 0 && zoom < m_fZoom) || (step < 0 && zoom > m_fZoom)) zoom = m_fZoom;
  // Taken before the zoom changes, so both bars keep their relative positions across it.
  const QPointF fractions = BarFractions(viewport);
  SetZoom(zoom);
  SetBarFractions(fractions, viewport);
}

QPointF CPreviewDoc::BarFractions(QSize viewport) const {
  const auto fraction = [](double offset, double content, int view) {
    const double spare = content - view;
    return spare > 0 ? std::clamp(offset / spare, 0.0, 1.0) : 0.0;
  };
  return {fraction(m_dOffsetX, m_dWidestPage, viewport.width()), fraction(m_dOffsetY, m_dTotalHeight, viewport.height())};
}

void CPreviewDoc::SetBarFractions(QPointF fractions, QSize viewport) {
  // The inverse of BarFractions; ClampOffsets then centres the content if it now fits.
  m_dOffsetX = fractions.x() * (m_dWidestPage - viewport.width());
  m_dOffsetY = fractions.y() * (m_dTotalHeight - viewport.height());
  ClampOffsets(viewport);
}

void CPreviewDoc::ScrollBy(double pixels, QSize viewport) {
  if (!EnsureOpen()) return;
  // Content that fits does not scroll; its offset stays the centring one.
  if (m_dTotalHeight > viewport.height()) m_dOffsetY += pixels;
  ClampOffsets(viewport);
}

const QImage* CPreviewDoc::BitmapOf(int n) {
  // Needs an open document and n within 1..page count; Compose only asks for such pages.
  PageBitmap& bitmap = m_vecBitmaps[static_cast<size_t>(n - 1)];
  bitmap.m_nLastUse = g_nComposition;
  if (bitmap.m_image.isNull() && !bitmap.m_bFailed) {
    ++m_nRenders;
    std::unique_ptr<nsPDFData::CImageObj> record(m_pDoc->RenderPage(n, m_fZoom));
    if (record) bitmap.m_image = ToImage(*record);
    // A failed render is remembered, so the page is not rendered again at every composition until
    // its record is reset.
    bitmap.m_bFailed = bitmap.m_image.isNull();
    m_nCachedBytes += static_cast<size_t>(bitmap.m_image.sizeInBytes());
    g_nAllCachedBytes += static_cast<size_t>(bitmap.m_image.sizeInBytes());
  }
  return bitmap.m_image.isNull() ? nullptr : &bitmap.m_image;
}

void CPreviewDoc::ForgetBitmap(PageBitmap& bitmap) {
  // Both totals lose the bytes before the record is reset.
  const auto bytes = static_cast<size_t>(bitmap.m_image.sizeInBytes());
  m_nCachedBytes -= bytes;
  g_nAllCachedBytes -= bytes;
  bitmap = PageBitmap{};
}

void CPreviewDoc::DropBitmaps() {
  for (PageBitmap& bitmap : m_vecBitmaps) ForgetBitmap(bitmap);
}

void CPreviewDoc::TrimBitmaps(int firstKept, int lastKept) {
  // Each pass scans every preview for the bitmap with the oldest stamp, passing over this
  // preview's pages firstKept..lastKept, and drops it, until the shared total is within budget.
  while (g_nAllCachedBytes > kBitmapBudget) {
    CPreviewDoc* owner = nullptr;
    PageBitmap* oldest = nullptr;
    for (CPreviewDoc* doc : AllDocs())
      for (int n = 1; n <= static_cast<int>(doc->m_vecBitmaps.size()); ++n) {
        PageBitmap& bitmap = doc->m_vecBitmaps[static_cast<size_t>(n - 1)];
        if (bitmap.m_image.isNull() || (doc == this && n >= firstKept && n <= lastKept)) continue;
        if (!oldest || bitmap.m_nLastUse < oldest->m_nLastUse) {
          owner = doc;
          oldest = &bitmap;
        }
      }
    if (!oldest) return;  // only the pages on screen are left
    owner->ForgetBitmap(*oldest);
  }
}

int CPreviewDoc::CachedBitmaps() const {
  return static_cast<int>(std::count_if(m_vecBitmaps.begin(), m_vecBitmaps.end(),
                                        [](const PageBitmap& bitmap) { return !bitmap.m_image.isNull(); }));
}

QImage CPreviewDoc::Compose(QSize viewport, int* centrePage) {
  // Reset first, so that every early return reports no page.
  if (centrePage) *centrePage = 0;
  if (viewport.width() <= 0 || viewport.height() <= 0) return {};
  QImage frame(viewport, QImage::Format_RGB32);
  if (frame.isNull()) return {};
  frame.fill(kBackground);
  if (!EnsureOpen()) return frame;
  // Advanced before any BitmapOf call, so the pages drawn now carry the newest stamp.
  ++g_nComposition;

  QPainter painter(&frame);
  const int first = PageAt(m_dOffsetY);
  int last = first;
  for (int n = first; n <= m_nPageCount; ++n) {
    const double top = PageTop(n) - m_dOffsetY;
    if (top >= viewport.height()) break;
    const double height = PageHeight(n);
    // A page's band includes the gap after it, so the first page can lie wholly above the viewport
    // when the offset falls in that gap.
    if (top + height <= 0) continue;  // the gap above the viewport's top row
    // A page counts as visible, and is kept by the trim, even when its render failed.
    last = n;
    const QImage* bitmap = BitmapOf(n);
    if (!bitmap) continue;
    const double width = PageWidth(n);
    // Pages narrower than the viewport are centred; wider ones move with the horizontal offset.
    const double left = width < viewport.width() ? (viewport.width() - width) / 2 : -m_dOffsetX;
    painter.drawImage(QPoint(ToPixel(left), ToPixel(top)), *bitmap);
  }
  painter.end();
  // Trimmed after drawing, with the pages just drawn kept.
  TrimBitmaps(first, last);
  if (centrePage) *centrePage = CurrentPage(viewport.height());
  return frame;
}
