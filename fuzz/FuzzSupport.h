#pragma once
// What the PDF fuzz targets share: a process-private temporary folder that holds the input
// file and the outputs, removed when the process ends, and the checks of a whole job.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzing {

// The folder, made on first use under the system temporary folder. Never fails: falls back
// to the temporary folder itself.
const std::filesystem::path& WorkFolder();

// Writes `size` bytes to `name` in the work folder and returns its wide path.
std::wstring WriteInput(const uint8_t* data, size_t size, const std::string& name = "input.pdf");

// Stops the process so that the engine reports the input: a broken promise of our code.
[[noreturn]] void Fail(const char* what);

// Pages a fuzzed job converts at most: enough for cross-page state, short enough to fuzz fast.
constexpr int kMaxJobPages = 3;

// A job of `pages` of the PDF at `input` into `kind` (an EOutputKind), written to the work
// folder. It must end done with its output file, or failed with a reason and no output; a
// presentation must pass the package lint (tests/lint); anything else is a Fail.
void CheckJob(int kind, const std::wstring& input, const std::vector<int32_t>& pages);

// The PDF at `input` through the open check, then a job of its first pages into each
// output kind (the presentation package and the text file). Returns what the open check
// gave: the page count or an EOpenResult.
int CheckJobs(const std::wstring& input);

}  // namespace fuzzing
