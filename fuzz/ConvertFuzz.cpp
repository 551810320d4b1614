// PDF bytes through a whole job: open, LoadPage of the first pages, layout and both writers
// (the presentation package and the text file), each into the process's temporary folder.
// A job must end done with its output file, or failed with a reason and no output.

#include <cstdint>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::CheckJobs(fuzzing::WriteInput(data, size));
  return 0;
}
