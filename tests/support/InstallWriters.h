#pragma once
// The writers the programs install, for tests that run whole jobs through a converter.

#include <memory>

#include "driver/Converter.h"
#include "pptx/PptxWriter.h"
#include "text/DocumentWriter.h"

namespace testing_support {

inline void InstallWriters(CConverter& converter) {
  converter.SetPresentationWriter(std::make_unique<CPptxWriter>());
  converter.SetTextWriter(std::make_unique<CDocumentWriter>());
}

}  // namespace testing_support
