#pragma once
// A measuring routine with a known space width for the writers' tests, and installing one
// in the process-wide hook for the length of a test.

#include <string>

#include "platform/MeasureText.h"

namespace page_builder {

// The family "Fake" is "installed": a space is 5 pixels wide at every size, so the space
// unit is 2 points. Every other family is missing.
inline bool FakeMeasure(const std::wstring& text, const std::wstring& font, float, bool, bool, float& width,
                        float& height) {
  width = 0;
  height = 0;
  if (font != L"Fake") return false;
  width = 5.0f * static_cast<float>(text.size());
  return true;
}

// Installs a measuring routine in the process-wide hook for one test and puts the old one back.
class ScopedMeasure {
 public:
  explicit ScopedMeasure(MeasureTextFn measure) : m_pOld(GetMeasureHook().m_pfnMeasure.load()) {
    GetMeasureHook().m_pfnMeasure = measure;
  }
  ~ScopedMeasure() { GetMeasureHook().m_pfnMeasure = m_pOld; }
  ScopedMeasure(const ScopedMeasure&) = delete;
  ScopedMeasure& operator=(const ScopedMeasure&) = delete;

 private:
  MeasureTextFn m_pOld;
};

}  // namespace page_builder
