#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "driver/ConvertFile.h"
#include "driver/Converter.h"
#include "driver/OutputKind.h"
#include "lint/PackageLint.h"
#include "pdf/MuInterface.h"
#include "pptx/PptxWriter.h"
#include "text/DocumentWriter.h"
#include "platform/Strings.h"

namespace fuzzing {

namespace {

class CWorkFolder {
 public:
  CWorkFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "pagevane-fuzz-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path(ec);
    m_bOwned = m_path.string() == pattern;
  }
  ~CWorkFolder() {
    std::error_code ec;
    if (m_bOwned) std::filesystem::remove_all(m_path, ec);
  }
  CWorkFolder(const CWorkFolder&) = delete;
  CWorkFolder& operator=(const CWorkFolder&) = delete;

  std::filesystem::path m_path;  // the folder
  bool m_bOwned = false;         // made by us, so removed by us
};

class CQuietSink : public IConvertSink {
 public:
  void OnConvertNotify(const CConvertNotify&) override {}
};

}  // namespace

const std::filesystem::path& WorkFolder() {
  static CWorkFolder folder;
  return folder.m_path;
}

std::wstring WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::filesystem::path path = WorkFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) Fail("cannot write the input file");
  return platform::FromPath(path);
}

void Fail(const char* what) {
  std::fprintf(stderr, "fuzz target: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void CheckJob(int kind, const std::wstring& input, const std::vector<int32_t>& pages) {
  static CQuietSink sink;
  CConverter converter;
  converter.SetPresentationWriter(std::make_unique<CPptxWriter>());
  converter.SetTextWriter(std::make_unique<CDocumentWriter>());
  // Tight bounds keep hostile inputs inside the fuzzer's own timeout; sound ones stay far inside.
  converter.SetPageLimits(2000, size_t{1} << 30);
  converter.SetOwner(&sink, platform::Utf8ToWide(PAGEVANE_FUZZ_PROGRAM_DIR));
  const std::filesystem::path output = WorkFolder() / ("output" + platform::WideToUtf8Lossy(GetKindExtension(kind)));
  CConvertJob job;
  job.m_strInputPath = input;
  job.m_strOutputPath = platform::FromPath(output);
  job.m_vecPages = pages;
  job.m_nKind = kind;
  job.m_nItemIndex = 1;
  const int result = converter.RunJob(job);
  std::error_code ec;
  const bool exists = std::filesystem::exists(output, ec);
  if (result == CONVERT_DONE && !exists) Fail("job done without its output file");
  if (result == CONVERT_FAILED && converter.Message().empty()) Fail("job failed without a reason");
  if (result == CONVERT_FAILED && exists) Fail("failed job left its output file");
  if (result == CONVERT_CANCELLED) Fail("job cancelled without a cancel");
  if (result == CONVERT_DONE && kind == KIND_POWERPOINT) {
    const std::vector<std::string> findings = package_lint::LintPackage(output);
    for (const std::string& finding : findings) std::fprintf(stderr, "package lint: %s\n", finding.c_str());
    if (!findings.empty()) Fail("the package lint found faults in the presentation");
  }
  std::filesystem::remove(output, ec);
}

int CheckJobs(const std::wstring& input) {
  const int count = CMuInterface::CheckDocument(input, "", "");
  // A file that does not open still runs as a one-page job: the open failure path is tested too.
  std::vector<int32_t> pages{1};
  for (int page = 2; page <= count && page <= kMaxJobPages; ++page) pages.push_back(page);
  CheckJob(KIND_POWERPOINT, input, pages);
  CheckJob(KIND_TEXT, input, pages);
  return count;
}

}  // namespace fuzzing
