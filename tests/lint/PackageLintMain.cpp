// package-lint FILE...: the package lint on each .pptx named, one finding a line. Exits 0
// when every package is sound, 1 when any has a finding, 2 without files.

#include <cstdio>
#include <filesystem>

#include "lint/PackageLint.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: package-lint FILE.pptx...\n");
    return 2;
  }
  bool sound = true;
  for (int i = 1; i < argc; ++i) {
    for (const std::string& finding : package_lint::LintPackage(std::filesystem::path(argv[i]))) {
      std::printf("%s: %s\n", argv[i], finding.c_str());
      sound = false;
    }
  }
  return sound ? 0 : 1;
}
