#include "text/DocumentWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/LayoutTree.h"
#include "model/TextPage.h"
#include "platform/MeasureText.h"
#include "platform/Strings.h"

namespace {

constexpr wchar_t kCrLf[] = L"\r\n";
constexpr wchar_t kHeaderStars[] = L"****************************";

// The words of one text line separated by single blanks.
void AppendLineWords(std::wstring& out, const nsPDFData::CTextLine& line) {
  bool first = true;
  for (const nsPDFData::CTextWord& word : nsPDFData::Words(line)) {
    if (!first) out += L' ';
    out += word.m_strText;
    first = false;
  }
}

// One column as one paragraph: its lines joined by single blanks. A node of the column
// that is no line still takes its place between blanks.
void AppendColumn(std::wstring& out, const nsPDFData::CTextLine& column) {
  const auto& nodes = column.m_lstTextLines;
  for (auto it = nodes.begin(); it != nodes.end(); ++it) {
    if (it != nodes.begin()) out += L' ';
    if (const nsPDFData::CTextLine* line = nsPDFData::LineAt(it)) AppendLineWords(out, *line);
  }
  out += kCrLf;
  out += kCrLf;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::wstring ErrnoText(int error) { return platform::Utf8ToWide(std::strerror(error)); }

}  // namespace

bool CDocumentWriter::BeginDocument(const std::wstring&, int, int, int, const std::wstring& outputPath) {
  m_strBody.clear();
  m_strError.clear();
  m_strOutputPath = outputPath;
  GetMeasureHook().m_pfnMeasure = MeasureText;
  return Stage(outputPath);
}

// Makes the temporary file beside `outputPath`, so a folder that takes no new file is
// found before the first page.
bool CDocumentWriter::Stage(const std::wstring& outputPath) {
  auto path = platform::ToPath(outputPath);
  if (!path) {
    m_staged.Discard();
    m_strError = L"The output path cannot be used: " + outputPath;
    return false;
  }
  if (const int error = m_staged.Create(*path)) {
    m_strError = L"Cannot create the output file: " + ErrnoText(error);
    return false;
  }
  return true;
}

void CDocumentWriter::Abandon() { m_staged.Discard(); }

bool CDocumentWriter::AddPage(nsPDFData::CTextPage& page, int sequence) {
  m_strBody += BuildPageText(sequence, page);
  return true;
}

std::wstring CDocumentWriter::BuildPageText(int sequence, const nsPDFData::CTextPage& page) {
  std::wstring out;
  if (sequence > 1) out += kCrLf;
  out += kHeaderStars;
  out += L" Page " + std::to_wstring(sequence) + kHeaderStars;
  out += kCrLf;
  out += kCrLf;
  for (const nsPDFData::CTextLine& block : nsPDFData::Blocks(page))
    for (const nsPDFData::CTextLine& column : nsPDFData::Columns(block)) AppendColumn(out, column);
  for (const auto* floating : page.m_vecFloatTexts) {
    if (floating->m_pLine) AppendLineWords(out, *floating->m_pLine);
    out += kCrLf;
    out += kCrLf;
  }
  out += kCrLf;
  out += kCrLf;
  return out;
}

// The text goes into the temporary file, which then takes the output name: a file that
// exists under that name (other than the empty reservation) is never overwritten, and a
// write that fails leaves nothing.
bool CDocumentWriter::WriteTextFile(const std::wstring& outputPath) {
  m_strError.clear();
  if (!m_staged.IsCreated() || platform::ToPath(outputPath) != m_staged.FinalPath()) {
    if (!Stage(outputPath)) return false;
  }
  int fd = ::open(m_staged.TempPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    m_strError = L"Cannot create the output file: " + ErrnoText(errno);
    m_staged.Discard();
    return false;
  }
  const std::string bytes = "\xEF\xBB\xBF" + platform::WideToUtf8Lossy(m_strBody);
  bool ok = WriteAll(fd, bytes);
  int error = ok ? 0 : errno;
  // A delayed write error (a full disk) may show only when the data reaches the disk.
  if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    m_staged.Discard();
    m_strError = L"Cannot write the output file: " + ErrnoText(error);
    return false;
  }
  if (const int commitError = m_staged.Commit()) {
    m_strError = L"Cannot create the output file: " + ErrnoText(commitError);
    return false;
  }
  return true;
}
