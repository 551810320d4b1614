#pragma once
// A document interface with the page capture over it: pages load as a job of the output
// kind in m_nOutputKind would load them (its layout analysis, graphics pass and pictures).

#include <string>

#include "capture/PageCapture.h"
#include "driver/OutputKind.h"
#include "pdf/MuInterface.h"

namespace testing_support {

class CCapturedDocument : public CMuInterface {
 public:
  CCapturedDocument() = default;
  explicit CCapturedDocument(PreviewInstance preview) : CMuInterface(preview) {}

  int OpenDocument(const std::wstring& path, const std::string& password1, const std::string& password2) {
    const int result = CMuInterface::OpenDocument(path, password1, password2);
    m_capture.BeginDocument();
    return result;
  }

  // Page `n` (1-based) as a job of kind m_nOutputKind captures it; null as LoadPage says.
  nsPDFData::CTextPage* LoadPage(int n) {
    return m_capture.LoadPage(n, CaptureOptionsForKind(m_nOutputKind, m_nWordMode));
  }

 private:
  CPageCapture m_capture{*this};
};

}  // namespace testing_support
