/*
 * Parses the command line with CLI11 into CCliOptions, then makes the checks CLI11 cannot: options
 * that exclude each other, options that --info refuses, recognition languages, page-range grammar,
 * the password file and the output folder. Parse registers every option over fields of `options`
 * or locals, so values a flag does not set keep their defaults. After parsing, CheckRecognition
 * runs before CheckValues, and each prints its own reason to standard error. The result is
 * kContinue when conversion should go on, or an exit code; ParseCommandLine turns any escaping
 * std::exception into a usage error.
 */
#include "cli/CliOptions.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <thread>

#include "cli/ExitCodes.h"
#include "driver/OutputKind.h"
#include "driver/PageRange.h"
#include "ocr/Languages.h"
#include "platform/Strings.h"

// Shared by the help footer and the invalid-range message, so both always describe the same
// grammar.
const char* const kPageRangeRule =
    "items separated by commas, each N or N-M, numbers rising, no spaces (e.g. 1,3-5,19)";

namespace {

// More converters than this only add engine contexts that wait for the same cores.
constexpr int kMaxJobs = 64;
// Memory ceilings a conversion may be given, MiB: below the lower one ordinary pages fail.
constexpr int kMinMemoryMiB = 64;
// 1 << 20 MiB is 1 TiB; Parse shifts the chosen value left by 20 into a size_t, so the largest
// limit is 1 << 40 bytes.
constexpr int kMaxMemoryMiB = 1 << 20;

// The installed recognition languages for messages: "eng, deu", or "none".
std::string InstalledList() {
  std::string list;
  // Joins codes with ", ", adding the separator only after the first, so {"eng", "deu"} gives
  // "eng, deu".
  for (const std::string& code : ocr::InstalledLanguages()) list += (list.empty() ? "" : ", ") + code;
  return list.empty() ? "none" : list;
}

std::string Footer() {
  // The first literal is wrapped in std::string so the following + operators concatenate strings
  // rather than add pointers.
  return std::string(
             "Each FILE becomes its name without \".pdf\" plus .txt or .pptx in the output folder;\n"
             "when that name is taken, (1), (2), ... is added.\n"
             "Page ranges: ") +
         kPageRangeRule +
         ";\n\"all pages\" or an empty range means every page.\n"
         "Protected files: without --password or --password-file the password is asked for\n"
         "when standard input is a terminal; otherwise such files fail. A password given with\n"
         "--password can be seen by other users of this machine (in the process list): prefer\n"
         "--password-file or the prompt.\n"
         "Ctrl-C (or SIGTERM, SIGHUP) cancels the running conversions and leaves no partial\n"
         "file; a second Ctrl-C quits at once.\n"
         "A page that needs more than the memory limit (engine and page model together) is\n"
         "left blank, and the file fails when no page could be read.\n"
         "Text recognition (--ocr): auto reads the words of pages that have no text of their\n"
         "own (scans, photographed pages) and leaves every other page as it is; on reads every\n"
         "page and replaces its text layer; off keeps scanned pages as pictures. A page whose\n"
         "recognition fails stays a picture and a warning says so. Languages come from the\n"
         "tesseract-ocr-LANG packages (installed here: " + InstalledList() + ").\n"
         "Exit codes: 0 every file done, 1 any file failed, 2 usage error, 130 cancelled by\n"
         "Ctrl-C (143 by SIGTERM, 129 by SIGHUP).";
}

// Reads the first line of `file` into `password`; prints why and returns false on failure.
bool ReadPasswordFile(const std::string& file, std::string& password) {
  std::error_code ec;
  // The error_code form keeps a failed status query from throwing; a folder is reported by name
  // instead of as a generic open or read failure.
  if (std::filesystem::is_directory(file, ec)) {
    std::cerr << "Cannot read the password file " << file << ": it is a folder.\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "Cannot open the password file " << file << ".\n";
    return false;
  }
  // Only the first line is read; end of file or an empty first line still leaves `in` not bad, and
  // the empty-password test below catches it.
  std::getline(in, password);
  if (in.bad()) {
    std::cerr << "Cannot read the password file " << file << ".\n";
    return false;
  }
  // Drops a carriage return left by a CRLF line end, so a file holding "secret\r\n" gives
  // "secret".
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    std::cerr << "The first line of the password file " << file << " is empty.\n";
    return false;
  }
  return true;
}

// Makes the output folder (and its parents) when it is missing, as command-line
// converters do; prints why and returns false when it cannot be used.
bool PrepareOutputFolder(const std::string& folder) {
  std::error_code ec;
  // With an error_code, a missing folder yields a status that does not exist instead of an
  // exception.
  const auto status = std::filesystem::status(folder, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    std::cerr << "The output folder " << folder << " is not a folder.\n";
    return false;
  }
  // create_directories also returns false without setting ec when the folder already exists by
  // then, so only a set ec counts as failure.
  if (!std::filesystem::exists(status) && !std::filesystem::create_directories(folder, ec) && ec) {
    std::cerr << "Cannot create the output folder " << folder << ": " << ec.message() << ".\n";
    return false;
  }
  // Both write and search permission are needed to create files inside a folder; errno is set by
  // the failed access call.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    std::cerr << "Cannot write into the output folder " << folder << ": " << std::strerror(errno) << ".\n";
    return false;
  }
  return true;
}

// The recognition choice: every language of it must be installed. Without --ocr and
// --ocr-lang a missing default only turns recognition off, with a note, so that text
// layers still convert on a machine without the language data. Prints the reason and
// returns false for a usage error.
bool CheckRecognition(const std::string& mode, bool chosen, CCliOptions& options) {
  // CLI11 restricts the mode to auto, on or off, so anything that is neither "on" nor "off" is
  // auto.
  options.m_nOcrMode = mode == "on" ? OCR_ON : mode == "off" ? OCR_OFF : OCR_AUTO;
  if (options.m_nOcrMode == OCR_OFF) return true;
  // An empty split means the language string has no valid code, which is a usage error even when
  // the default was not chosen.
  if (ocr::SplitLanguages(options.m_strOcrLanguages).empty()) {
    std::cerr << "Invalid recognition languages \"" << options.m_strOcrLanguages
              << "\": language codes joined by '+', e.g. eng+deu.\n";
    return false;
  }
  const std::vector<std::string> missing = ocr::MissingLanguages(options.m_strOcrLanguages);
  if (missing.empty()) return true;
  std::string names;
  for (const std::string& code : missing) names += (names.empty() ? "" : ", ") + code;
  // `chosen` is false when neither --ocr nor --ocr-lang was given: missing default data then only
  // switches recognition off and parsing succeeds.
  if (!chosen) {
    std::cerr << "Text recognition is off: its language data (" << names << ") is not installed.\n";
    options.m_nOcrMode = OCR_OFF;
    return true;
  }
  // Singular or plural wording follows the count: with "eng+deu" and deu missing, it reads "The
  // recognition language deu is not installed".
  std::cerr << "The recognition language" << (missing.size() > 1 ? "s " : " ") << names
            << (missing.size() > 1 ? " are" : " is") << " not installed (installed: " << InstalledList()
            << "); each comes from the package tesseract-ocr-LANG, e.g. tesseract-ocr-" << missing.front()
            << ".\n";
  return false;
}

int DefaultJobs() {
  // hardware_concurrency returns 0 when the count is unknown, giving 1 job; 128 cores are capped
  // to kMaxJobs, 64.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxJobs));
}

// The checks CLI11 cannot make; prints the reason and returns false for a usage error.
bool CheckValues(const std::string& to, const std::string& pages, const std::string& passwordFile,
                 CCliOptions& options) {
  // Only an explicit empty --password reaches this: the password file's emptiness is checked in
  // ReadPasswordFile.
  if (options.m_bPasswordGiven && passwordFile.empty() && options.m_strPassword.empty()) {
    std::cerr << "The password given with --password is empty.\n";
    return false;
  }
  options.m_nKind = to == "pptx" ? KIND_POWERPOINT : KIND_TEXT;
  options.m_strPageRange = platform::Utf8ToWide(pages);
  // Grammar and rising numbers only: the page count of each file is checked when its job is built.
  if (!CheckPageRange(options.m_strPageRange, INT_MAX)) {
    std::cerr << "Invalid page range \"" << pages << "\": " << kPageRangeRule << ".\n";
    return false;
  }
  if (!passwordFile.empty()) {
    if (!ReadPasswordFile(passwordFile, options.m_strPassword)) return false;
    options.m_bPasswordGiven = true;
  }
  std::error_code ec;
  // A name whose bytes are not UTF-8 changes in the round trip through wide strings and could not
  // be reached later; --info writes nothing, so it skips this and the folder check.
  if (!options.m_bInfo && platform::WideToUtf8(platform::Utf8ToWide(options.m_strOutputDir)) != options.m_strOutputDir) {
    std::cerr << "The output folder's name is not valid UTF-8.\n";
    return false;
  }
  // --info never creates or checks the output folder.
  return options.m_bInfo || PrepareOutputFolder(options.m_strOutputDir);
}

int Parse(int argc, char** argv, CCliOptions& options) {
  CLI::App app{"Pagevane: converts PDF files into plain text (.txt) and PowerPoint presentations (.pptx)."};
  app.name("pagevane-cli");
  app.set_version_flag("--version", std::string(PAGEVANE_VERSION));
  app.footer(Footer());

  std::string to = "txt";
  std::string pages;
  std::string passwordFile;
  // Set before registration so the default stays when --jobs is absent.
  options.m_nJobs = DefaultJobs();
  auto* info = app.add_flag("--info", options.m_bInfo,
                            "List each file's page count, page sizes and password state; convert nothing");
  auto* toOption = app.add_option("--to", to, "Output kind: txt (plain UTF-8 text, the default) or pptx")
                       ->check(CLI::IsMember({"txt", "pptx"}).description(""))
                       ->type_name("KIND");
  auto* pagesOption = app.add_option("--pages", pages, "Pages to convert from each file, e.g. 1,3-5,19 (default: all)")
                          ->type_name("RANGE");
  auto* passwordOption =
      app.add_option("--password", options.m_strPassword,
                     "Password of protected files (other users can see it: read below)")
          ->type_name("PW");
  auto* passwordFileOption =
      app.add_option("--password-file", passwordFile, "Read the password from the first line of file F")
          ->type_name("F");
  auto* outputOption = app.add_option("--output-dir", options.m_strOutputDir,
                                      "Folder for the output files, made when missing (default: the current folder)")
                           ->type_name("DIR");
  auto* jobsOption = app.add_option("--jobs", options.m_nJobs,
                                    "Convert N files at once, 1 to " + std::to_string(kMaxJobs) +
                                        " (default: the number of cores, " + std::to_string(DefaultJobs()) + ")")
                         ->check(CLI::Range(1, kMaxJobs).description(""))
                         ->type_name("N");
  // Starts from the caller's byte limit so the default shows in the help and survives when
  // --memory-limit is absent: 2 GiB gives 2048.
  int memoryMiB = static_cast<int>(options.m_nMemoryLimitBytes >> 20);
  auto* memoryOption = app.add_option("--memory-limit", memoryMiB,
                                      "Memory one conversion may use, in MiB, " + std::to_string(kMinMemoryMiB) +
                                          " or more (default: " + std::to_string(memoryMiB) + ")")
                           ->check(CLI::Range(kMinMemoryMiB, kMaxMemoryMiB).description(""))
                           ->type_name("MIB");
  std::string ocrMode = "auto";
  auto* ocrOption = app.add_option("--ocr", ocrMode,
                                   "Text recognition of scanned pages: auto (pages without text, the default), on "
                                   "(every page) or off")
                        ->check(CLI::IsMember({"auto", "on", "off"}).description(""))
                        ->type_name("MODE");
  auto* ocrLangOption = app.add_option("--ocr-lang", options.m_strOcrLanguages,
                                       "Recognition languages joined by '+', e.g. eng+deu (default: eng)")
                            ->type_name("LANGS");
  app.add_option("files", options.m_vecFiles, "PDF files")->required()->type_name("FILE");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, version or error text; it returns 0 for --help and --version,
    // which then end the program as all done.
    const int code = app.exit(e);
    return code == 0 ? EXIT_ALL_DONE : EXIT_USAGE;
  }
  // count() tells whether the option appeared, even with an empty value.
  if (passwordOption->count() > 0 && passwordFileOption->count() > 0) {
    std::cerr << "Give the password either with --password or with --password-file, not both.\n";
    return EXIT_USAGE;
  }
  // Each option pointer tests true when that option was given on the command line.
  if (*info && (*toOption || *pagesOption || *outputOption || *jobsOption || *memoryOption || *ocrOption ||
                *ocrLangOption)) {
    std::cerr << "--info converts nothing: it takes no --to, --pages, --output-dir, --jobs, --memory-limit, --ocr "
                 "or --ocr-lang.\n";
    return EXIT_USAGE;
  }
  // Written back only after a successful parse and checks of range; 2048 MiB becomes 2147483648
  // bytes.
  options.m_nMemoryLimitBytes = static_cast<size_t>(memoryMiB) << 20;
  // Set from --password alone here; CheckValues sets it again when a password file is read.
  options.m_bPasswordGiven = passwordOption->count() > 0;
  options.m_bOutputDirGiven = outputOption->count() > 0;
  // Recognition is not checked for --info, which converts nothing.
  if (!*info && !CheckRecognition(ocrMode, *ocrOption || *ocrLangOption, options)) return EXIT_USAGE;
  return CheckValues(to, pages, passwordFile, options) ? kContinue : EXIT_USAGE;
}

}  // namespace

// Any std::exception escaping parsing or the checks is printed with the program's name and counted
// as a usage error rather than ending the program uncaught.
int ParseCommandLine(int argc, char** argv, CCliOptions& options) {
  try {
    return Parse(argc, argv, options);
  } catch (const std::exception& e) {
    std::cerr << "pagevane-cli: " << e.what() << "\n";
    return EXIT_USAGE;
  }
}
