// PDF bytes through the convert target's checks, under a structure-aware mutator: inputs
// are read loosely as PDFs and their page trees, cross-reference data, stream lengths and
// nesting made hostile (PdfMutator.h), so that bounded fuzzing keeps reaching page counts
// that lie, loops through /Kids and trees far wider or deeper than the file.
// The page count also drives what the program does with the whole document, so the
// all-pages list is built from it as the desktop program and the command-line tool build
// it, and the last counted pages, which only a walk to the tree's far end finds, are loaded.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "PdfMutator.h"
#include "capture/PageCapture.h"
#include "driver/PageRange.h"
#include "pdf/MuInterface.h"

// The engine's byte-level mutator, defined only where libFuzzer is linked.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) __attribute__((weak));

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring input = fuzzing::WriteInput(data, size);
  const int count = fuzzing::CheckJobs(input);
  if (count <= 0) return 0;
  if (GetPageList(L"", count).size() != static_cast<size_t>(count))
    fuzzing::Fail("all pages listed differ from the count");
  if (count <= fuzzing::kMaxJobPages) return 0;
  CMuInterface doc;
  CPageCapture capture(doc);
  if (doc.OpenDocument(input, "", "") != count) fuzzing::Fail("the open and the open check count different pages");
  capture.BeginDocument();
  // Either page may fail to load (a null model); neither may crash, hang or leak.
  capture.LoadPage(count - 1, CCaptureOptions{});
  capture.LoadPage(count, CCaptureOptions{});
  doc.CloseDocument();
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return fuzzing::MutatePdfInput(data, size, maxSize, seed, LLVMFuzzerMutate);
}
