/*
 * Reports on each PDF instead of converting it: whether it needs a password, whether the given one
 * was accepted, its page count and every page's size in points. RunInfo hands each file to
 * ReportFile, which opens it with a preview instance. RunInfo returns 0 only when every file
 * opened, otherwise 1.
 */
#include "cli/InfoCommand.h"

#include <charconv>
#include <ostream>

#include "driver/OpenFailure.h"
#include "pdf/MuInterface.h"
#include "platform/Strings.h"

namespace {

// Fixed notation with two decimals, so 612 gives "612.00"; "?" when to_chars reports an error.
std::string FormatPoints(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return ec == std::errc() ? std::string(buffer, end) : "?";
}

// Reports one file; true when it opened.
bool ReportFile(const std::string& file, const std::string& password, bool passwordGiven,
                std::ostream& out) {
  const std::wstring path = platform::Utf8ToWide(file);
  // Probing with empty passwords tells "required" apart from the given password's fate, so the
  // line can say accepted or rejected.
  const bool needsPassword = CMuInterface::CheckDocument(path, "", "") == OPEN_NEEDS_PASSWORD;
  CMuInterface doc{CMuInterface::PreviewInstance{}};
  const int count = doc.OpenDocument(path, password, "");
  out << file << ":\n";
  out << "  password: " << (needsPassword ? "required" : "not required");
  if (needsPassword) out << (passwordGiven ? (count >= 0 ? ", accepted" : ", rejected") : ", none given");
  out << "\n";
  if (count < 0) {
    // A refused password is already told on the password line, so it gets no error line.
    if (!(needsPassword && count == OPEN_NEEDS_PASSWORD)) out << "  error: " << platform::WideToUtf8Lossy(DescribeOpenFailure(count, EOpenFailureWording::Listing)) << "\n";
    return false;
  }
  out << "  pages: " << count << "\n";
  for (int page = 1; page <= count; ++page) {
    float width = 0, height = 0;
    doc.GetPageSize(page, width, height);
    out << "  page " << page << ": " << FormatPoints(width) << " x " << FormatPoints(height) << " pt\n";
  }
  return true;
}

}  // namespace

int RunInfo(const std::vector<std::string>& files, const std::string& password, bool passwordGiven,
            std::ostream& out) {
  bool allOpened = true;
  // ReportFile comes before && so later files are still reported after a failure.
  for (const auto& file : files) allOpened = ReportFile(file, password, passwordGiven, out) && allOpened;
  return allOpened ? 0 : 1;
}
