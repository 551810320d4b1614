#pragma once
// What the tests that write presentation packages share besides the lint (lint/PackageLint.h):
// the template tree beside a test's program folder, a file's bytes and a shell command.
// The including target defines PAGEVANE_RESOURCE_DIR, the template tree of the checkout.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace pptx_test {

// Copies the template tree of the source checkout into `programDir`/Resource, as the build
// does beside every executable. False when the copy fails.
inline bool InstallTemplates(const std::filesystem::path& programDir) {
  std::error_code ec;
  std::filesystem::create_directories(programDir / "Resource", ec);
  std::filesystem::copy(PAGEVANE_RESOURCE_DIR, programDir / "Resource", std::filesystem::copy_options::recursive, ec);
  return !ec;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `command` through the shell; true when it exits with status 0.
inline bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace pptx_test
