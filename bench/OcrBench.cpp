// Text recognition benchmark: pagevane-cli --to txt on scanned pages (300 dpi, one column
// of prose each, no text layer) against the tesseract program reading the same page images
// from PNG files, both on one core (the program with OMP_THREAD_LIMIT=1, as our recogniser
// runs). Reports wall time, seconds per page and peak resident memory of each child
// process. Run by hand; see README.md.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "BenchProcess.h"
#include "ScannedPage.h"

namespace {

namespace fs = std::filesystem;

using bench::Measure;

constexpr int kPages = 5;

fixtures::ScanSpec Page(int n) {
  fixtures::ScanSpec spec;
  spec.m_vecTexts = fixtures::ColumnText(fixtures::ProseWords(330, 100 + n), 72, 96, 468, "Times-Roman", 11, 15);
  spec.m_nSeed = 100 + n;
  spec.m_dNoise = 8;
  return spec;
}

// The scanned PDF and one PNG per page with the same pixels, with a list file of the PNGs.
bool WriteInputs(const fs::path& dir) {
  fixtures::DocSpec doc;
  std::ofstream list(dir / "pages.txt");
  for (int n = 0; n < kPages; ++n) {
    fixtures::ScanRaster raster;
    if (!fixtures::RenderScan(Page(n), raster)) return false;
    const fs::path png = dir / ("page" + std::to_string(n + 1) + ".png");
    if (!fixtures::WriteScanPng(raster, png)) return false;
    list << png.string() << "\n";
    doc.m_vecPages.push_back(fixtures::ScannedPage(raster, 612, 792));
  }
  return fixtures::WritePdf(dir / "scans.pdf", doc);
}

void PrintRow(const char* tool, const std::optional<Measure>& measure) {
  if (!measure) {
    std::printf("%-40s  %s\n", tool, "failed to run");
    return;
  }
  std::printf("%-40s %8.2f %10.2f %10.1f\n", tool, measure->m_dSeconds, measure->m_dSeconds / kPages,
              measure->m_nPeakKiB / 1024.0);
}

}  // namespace

int main() {
#ifdef PAGEVANE_BENCH_SANITIZED
  std::printf("Warning: this build uses sanitizers; configure a Release build for real figures.\n\n");
#endif
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path() / ("pagevane-ocr-bench-" + std::to_string(::getpid()));
  const fs::path out = dir / "out";
  fs::create_directories(out, ec);
  if (!bench::InChild([&] { return WriteInputs(dir); })) {
    std::fprintf(stderr, "Cannot write the scanned pages.\n");
    return 1;
  }
  const auto clearOutput = [&] {
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
  };
  std::printf("%d scanned letter pages at 300 dpi, best of %d runs (wall time of the whole process, peak resident "
              "memory)\n\n",
              kPages, bench::kRuns);
  std::printf("%-40s %8s %10s %10s\n", "Tool", "Time (s)", "s/page", "Peak (MiB)");
  const std::optional<Measure> ours = bench::Best(
      {PAGEVANE_CLI_PATH, "--to", "txt", "--jobs", "1", "--output-dir", out.string(), (dir / "scans.pdf").string()},
      clearOutput);
  PrintRow("pagevane-cli --to txt (render + recognise)", ours);
  std::optional<Measure> theirs;
  if (::system("command -v tesseract >/dev/null 2>&1") == 0) {
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    theirs = bench::Best({"tesseract", (dir / "pages.txt").string(), (out / "pages").string()}, clearOutput);
    PrintRow("tesseract PNG list (OMP_THREAD_LIMIT=1)", theirs);
  } else {
    std::printf("tesseract not found: install tesseract-ocr for the comparison.\n");
  }
  std::printf("\n");
  if (ours && theirs)
    std::printf("Time, pagevane-cli / tesseract: %5.2f (target: at most 1.00)\n", ours->m_dSeconds / theirs->m_dSeconds);
  fs::remove_all(dir, ec);
  return ours ? 0 : 1;
}
