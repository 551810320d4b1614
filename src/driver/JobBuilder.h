#pragma once
// The job of one listed file, built as both the desktop program's batch and the
// command-line tool build it: the output name reserved in the output folder, the page
// list from the file's range, the file's passwords and options.

#include <array>
#include <cstdint>
#include <string>

#include "driver/ConvertJob.h"

// One file of a batch as the program lists it.
struct CJobRequest {
  std::wstring m_strInputPath;      // full path of the PDF
  std::wstring m_strFileName;       // the name the output is named after; its last four characters go
  int32_t m_nKind = 0;              // output kind code
  std::wstring m_strPageRange;      // the file's range ("" or "all pages" for every page)
  int32_t m_nPageCount = 0;         // the file's page count
  std::string m_strUserPassword;    // UTF-8; empty when the file needs none
  std::string m_strOwnerPassword;   // UTF-8; empty when the file needs none
  int32_t m_nWriterMode = 1;        // writer mode word
  int32_t m_nImageDpi = 0;          // page image resolution; used by the page-image kind only
  int32_t m_nItemIndex = 0;         // 1-based list index
  std::array<int32_t, 4> m_arrSheetOptions{};  // options of the spreadsheet kind requested
  int32_t m_nOcrMode = 0;           // text recognition of scanned pages, an EOcrMode (the programs' setting)
  std::string m_strOcrLanguages = "eng";  // recognition languages joined by '+'
};

// Fills `job` for `request`, reserving its output name in `outputFolder` (the reservation
// is given back by the job or with ReleaseOutputPath). False, with the reason in `error`,
// when no name can be reserved there.
bool BuildJob(const CJobRequest& request, const std::wstring& outputFolder, CConvertJob& job, std::wstring& error);
