/*
 * Turns one listed file's request into a conversion job, reserving its output name first so that a
 * job is only filled once its name is held on disk.
 */
#include "driver/JobBuilder.h"

#include "driver/OutputKind.h"
#include "driver/OutputPath.h"
#include "driver/PageRange.h"

bool BuildJob(const CJobRequest& request, const std::wstring& outputFolder, CConvertJob& job, std::wstring& error) {
  // The reset leaves the image resolution and sheet options at zero for kinds that do not use
  // them; after a failed reservation the job holds only defaults.
  job = CConvertJob{};
  job.m_strOutputPath = ReserveOutputPath(outputFolder, request.m_strFileName, request.m_nKind, error);
  if (job.m_strOutputPath.empty()) return false;
  job.m_strInputPath = request.m_strInputPath;
  // For example, range "2-4,7" with 10 pages gives 2, 3, 4, 7.
  for (int page : GetPageList(request.m_strPageRange, request.m_nPageCount)) job.m_vecPages.push_back(page);
  job.m_strUserPassword = request.m_strUserPassword;
  job.m_strOwnerPassword = request.m_strOwnerPassword;
  job.m_nKind = request.m_nKind;
  job.m_nWriterMode = request.m_nWriterMode;
  job.m_nImageDpi = request.m_nKind == KIND_IMAGE ? request.m_nImageDpi : 0;
  if (request.m_nKind == KIND_EXCEL || request.m_nKind == KIND_CSV) job.m_arrSheetOptions = request.m_arrSheetOptions;
  job.m_nItemIndex = request.m_nItemIndex;
  job.m_nOcrMode = request.m_nOcrMode;
  job.m_strOcrLanguages = request.m_strOcrLanguages;
  return true;
}
