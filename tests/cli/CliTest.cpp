// pagevane-cli end to end: the built program run on fixture PDFs, as a user would run it.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "CliProcess.h"
#include "ScannedPage.h"
#include "TestSupport.h"
#include "lint/PackageLint.h"

namespace {

using cli_test::CliResult;
using cli_test::CliRunOptions;
using cli_test::RunCli;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The exact wording of the page-range error. The cases below break it in turn: a falling range, a
// space, zero, two dashes, an empty item and an open end.
constexpr const char* kRangeRule = "items separated by commas, each N or N-M, numbers rising, no spaces";

// Page N reads "Sheet N", so the text shows which pages were converted and in what order.
fixtures::DocSpec Sheets(int count) {
  // Every sheet has one run at (72, 72); a count of zero gives a document without pages.
  fixtures::DocSpec doc;
  for (int n = 1; n <= count; ++n) {
    fixtures::PageSpec page;
    page.m_vecTexts.push_back({72, 72, "Sheet " + std::to_string(n)});
    doc.m_vecPages.push_back(std::move(page));
  }
  return doc;
}

// Many pages of running text: a conversion that takes a while.
fixtures::DocSpec LongDocument(int pages) {
  // Forty lines per page, 17 points apart, from 72 down to 72 + 17 * 39 = 735. Each line carries
  // its line and page numbers, so no two pages are alike.
  fixtures::DocSpec doc;
  for (int n = 0; n < pages; ++n) {
    fixtures::PageSpec page;
    for (int line = 0; line < 40; ++line)
      page.m_vecTexts.push_back({72, 72.0 + 17 * line, "The quick brown fox jumps over the lazy dog, line " +
                                                          std::to_string(line) + " of page " + std::to_string(n + 1)});
    doc.m_vecPages.push_back(std::move(page));
  }
  return doc;
}

// Reads in binary so byte order marks and archive bytes arrive unchanged.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  // Sorting makes the comparisons independent of the order the directory yields its entries.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CliTest : public ::testing::Test {
 protected:
  // Every test starts with empty in and out folders, a three-sheet sheets.pdf, and a one-sheet
  // locked.pdf that "secret" opens.
  void SetUp() override {
    fs::create_directories(m_dir / "in");
    fs::create_directories(m_dir / "out");
    ASSERT_TRUE(fixtures::WritePdf(In("sheets.pdf"), Sheets(3)));
    fixtures::DocSpec locked = Sheets(1);
    locked.m_encryption = fixtures::Encryption{"secret", "owner"};
    ASSERT_TRUE(fixtures::WritePdf(In("locked.pdf"), locked));
  }

  std::string In(const std::string& name) const { return (m_dir / "in" / name).string(); }
  std::string Out() const { return (m_dir / "out").string(); }
  // Writes the raw bytes under the in folder and returns that path.
  std::string WriteInput(const std::string& name, const std::string& bytes) const {
    fixtures::WriteBytes(In(name), bytes);
    return In(name);
  }

  TempDir m_dir;
};

TEST_F(CliTest, UsageErrorsExitTwoAndWriteNothing) {
  const std::string file = WriteInput("plain-file", "x");
  struct Case {
    std::vector<std::string> m_vecArgs;
    std::string m_strMessage;  // expected in standard error
  } cases[] = {
      {{"--pages", "3-1"}, kRangeRule},
      {{"--pages", "1, 2"}, kRangeRule},
      {{"--pages", "0"}, kRangeRule},
      {{"--pages", "4-5-6"}, kRangeRule},
      {{"--pages", "1,,2"}, kRangeRule},
      {{"--pages", "5-"}, kRangeRule},
      {{"--output-dir", file}, "is not a folder"},
      {{"--output-dir", file + "/below"}, "Cannot create the output folder"},
      {{"--to", "docx"}, "docx"},
      {{"--jobs", "0"}, "--jobs"},
      {{"--memory-limit", "10"}, "--memory-limit"},
      {{"--password-file", In("no-such-file")}, "password file"},
      {{"--password", "a", "--password-file", file}, "not both"},
      {{"--ocr", "sometimes"}, "--ocr"},
      {{"--ocr-lang", "eng+xyz"}, "The recognition language xyz is not installed (installed: "},
      {{"--ocr-lang", "eng+xyz+qqq"}, "languages xyz, qqq are not installed"},
      {{"--ocr-lang", "eng+"}, "language codes joined by '+'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.m_vecArgs;
    // The default output folder is added only when the case sets none, so the folder cases test
    // their own path.
    if (std::find(args.begin(), args.end(), "--output-dir") == args.end()) args.insert(args.end(), {"--output-dir", Out()});
    args.push_back(In("sheets.pdf"));
    const CliResult result = RunCli(args);
    // The first and last arguments of the case name it in any failure.
    SCOPED_TRACE(c.m_vecArgs.front() + " " + c.m_vecArgs.back());
    EXPECT_EQ(result.m_nExit, 2);
    EXPECT_NE(result.m_strErr.find(c.m_strMessage), std::string::npos) << result.m_strErr;
    EXPECT_EQ(result.m_strOut, "");
    // Nothing is written even when the error concerns the output folder.
    EXPECT_TRUE(Names(m_dir / "out").empty());
  }
  // With no input file at all, the call is also a usage error.
  const CliResult noFiles = RunCli({"--output-dir", Out()});
  EXPECT_EQ(noFiles.m_nExit, 2);
}

// A missing output folder is made, parents and all.
TEST_F(CliTest, MissingOutputFolderIsMade) {
  // Two folder levels are missing, and both get made.
  const std::string folder = Out() + "/new/deeper";
  const CliResult result = RunCli({"--output-dir", folder, In("sheets.pdf")});
  ASSERT_EQ(result.m_nExit, 0) << result.m_strErr;
  EXPECT_EQ(Names(folder), std::vector<std::string>{"sheets.txt"});
}

// Without --output-dir the output lands in the working folder, named as typed there.
TEST_F(CliTest, ConvertsTheChosenPagesIntoTheWorkingFolder) {
  // Running inside out makes the default output land there, so stdout names it relative to that
  // folder.
  CliRunOptions options;
  options.m_cwd = m_dir / "out";
  const CliResult result = RunCli({"--pages", "2-3", In("sheets.pdf")}, options);
  ASSERT_EQ(result.m_nExit, 0) << result.m_strOut << result.m_strErr;
  EXPECT_EQ(result.m_strOut, "done: " + In("sheets.pdf") + " -> sheets.txt\n");
  EXPECT_EQ(result.m_strErr, "");  // no bar: standard error is not a terminal
  const std::string text = ReadFile(m_dir / "out" / "sheets.txt");
  // The text starts with the UTF-8 byte order mark; rfind from position 0 tests only the start.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  // Page 1 lies outside the range 2-3.
  EXPECT_EQ(text.find("Sheet 1"), std::string::npos);
  ASSERT_NE(text.find("Sheet 2"), std::string::npos);
  EXPECT_LT(text.find("Sheet 2"), text.find("Sheet 3"));
}

// Text recognition: by default the words of a scanned page reach the text file, --ocr off
// keeps them out, and the recogniser's data folder decides which languages exist.
TEST_F(CliTest, ScannedPagesAreReadUnlessRecognitionIsOff) {
  fixtures::ScanSpec spec;
  spec.m_dWidth = 300;
  spec.m_dHeight = 100;
  spec.m_vecTexts = {{20, 50, "village harbour morning", "Helvetica", 16}};
  ASSERT_TRUE(fixtures::WritePdf(In("scan.pdf"), fixtures::OnePage(fixtures::ScannedPage(spec))));
  // Help lists the option and the languages found on this machine.
  const CliResult help = RunCli({"--help"});
  EXPECT_NE(help.m_strOut.find("--ocr-lang"), std::string::npos);
  EXPECT_NE(help.m_strOut.find("installed here: "), std::string::npos);

  const CliResult read = RunCli({"--output-dir", Out(), In("scan.pdf")});
  ASSERT_EQ(read.m_nExit, 0) << read.m_strErr;
  EXPECT_EQ(read.m_strErr, "");
  EXPECT_NE(ReadFile(m_dir / "out" / "scan.txt").find("village harbour morning"), std::string::npos);
  // scan.txt already exists, so this run writes scan(1).txt.
  const CliResult off = RunCli({"--ocr", "off", "--output-dir", Out(), In("scan.pdf")});
  ASSERT_EQ(off.m_nExit, 0) << off.m_strErr;
  EXPECT_EQ(ReadFile(m_dir / "out" / "scan(1).txt").find("village"), std::string::npos);
  // --info with --ocr is a usage error.
  const CliResult info = RunCli({"--info", "--ocr", "on", In("scan.pdf")});
  EXPECT_EQ(info.m_nExit, 2);
  EXPECT_NE(info.m_strErr.find("--ocr"), std::string::npos);

  // No language data at all: asked-for recognition is a usage error naming none installed;
  // the default only turns recognition off, with a note, and the text layers still convert.
  TempDir empty;
  // Saves the variable so it can be restored after the two runs that see an empty data folder.
  const char* old = std::getenv("TESSDATA_PREFIX");
  const std::string restore = old ? old : "";
  ::setenv("TESSDATA_PREFIX", empty.Path().c_str(), 1);
  const CliResult asked = RunCli({"--ocr", "on", "--output-dir", Out(), In("sheets.pdf")});
  const CliResult quiet = RunCli({"--output-dir", Out(), In("scan.pdf")});
  // Restoring before any ASSERT keeps the variable right for later tests, even when an assertion
  // returns early.
  if (old)
    ::setenv("TESSDATA_PREFIX", restore.c_str(), 1);
  else
    ::unsetenv("TESSDATA_PREFIX");
  EXPECT_EQ(asked.m_nExit, 2);
  EXPECT_NE(asked.m_strErr.find("The recognition language eng is not installed (installed: none)"), std::string::npos)
      << asked.m_strErr;
  ASSERT_EQ(quiet.m_nExit, 0) << quiet.m_strErr;
  EXPECT_EQ(quiet.m_strErr, "Text recognition is off: its language data (eng) is not installed.\n");
  // scan.txt and scan(1).txt exist, so the third scan output is scan(2).txt.
  EXPECT_EQ(quiet.m_strOut, "done: " + In("scan.pdf") + " -> " + Out() + "/scan(2).txt\n");
}

// Names follow the command line: d1/a.pdf takes a.txt, d2/a.pdf a(1).txt, and d1/a a(2).txt.
TEST_F(CliTest, SameNameFromTwoFoldersGetsANumber) {
  fs::create_directories(m_dir / "in" / "d1");
  fs::create_directories(m_dir / "in" / "d2");
  ASSERT_TRUE(fixtures::WritePdf(In("d1/a.pdf"), Sheets(1)));
  ASSERT_TRUE(fixtures::WritePdf(In("d2/a.pdf"), Sheets(2)));
  // A PDF whose name lacks ".pdf" keeps its whole name as the base.
  ASSERT_TRUE(fixtures::WritePdf(In("d1/a"), Sheets(1)));
  // Two converters: names are handed out before any file exists.
  const CliResult result =
      RunCli({"--jobs", "2", "--output-dir", Out(), In("d1/a.pdf"), In("d2/a.pdf"), In("d1/a")});
  ASSERT_EQ(result.m_nExit, 0) << result.m_strOut << result.m_strErr;
  EXPECT_NE(result.m_strOut.find("done: " + In("d1/a.pdf") + " -> " + Out() + "/a.txt\n"), std::string::npos);
  EXPECT_NE(result.m_strOut.find("done: " + In("d2/a.pdf") + " -> " + Out() + "/a(1).txt\n"), std::string::npos);
  EXPECT_NE(result.m_strOut.find("done: " + In("d1/a") + " -> " + Out() + "/a(2).txt\n"), std::string::npos);
  // The sort puts '(' before '.', so both numbered names come first.
  EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"a(1).txt", "a(2).txt", "a.txt"}));
  // a.txt comes from the one-sheet d1/a.pdf, so it lacks "Sheet 2".
  EXPECT_EQ(ReadFile(m_dir / "out" / "a.txt").find("Sheet 2"), std::string::npos);
  EXPECT_NE(ReadFile(m_dir / "out" / "a(1).txt").find("Sheet 2"), std::string::npos);
}

TEST_F(CliTest, PasswordsOpenProtectedFilesOrFailThem) {
  // The first line opens the file despite its CRLF ending; "Secret" differs only in case, and it
  // fails.
  std::ofstream(m_dir / "right.txt") << "secret\r\nsecond line\n";
  std::ofstream(m_dir / "wrong.txt") << "Secret\n";
  struct Case {
    std::vector<std::string> m_vecArgs;
    int m_nExit;
    std::string m_strLine;  // expected in standard output
  } cases[] = {
      {{}, 1, "failed: " + In("locked.pdf") + ": The file needs a password; give it with --password-file or --password."},
      {{"--password", "wrong"}, 1, "failed: " + In("locked.pdf") + ": The password does not open the file."},
      {{"--password-file", (m_dir / "wrong.txt").string()}, 1, "failed: " + In("locked.pdf") + ": The password does not open the file."},
      {{"--password", "secret"}, 0, "done: " + In("locked.pdf") + " -> " + Out() + "/locked.txt"},
      {{"--password-file", (m_dir / "right.txt").string()}, 0, "done: " + In("locked.pdf") + " -> " + Out() + "/locked.txt"},
  };
  // Removing locked.txt after each case lets every successful case expect the plain name again.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.m_vecArgs;
    args.insert(args.end(), {"--output-dir", Out(), In("locked.pdf")});
    const CliResult result = RunCli(args);
    SCOPED_TRACE(c.m_strLine);
    EXPECT_EQ(result.m_nExit, c.m_nExit);
    EXPECT_EQ(result.m_strOut, c.m_strLine + "\n");
    // The output exists exactly when the run succeeds.
    EXPECT_EQ(fs::exists(m_dir / "out" / "locked.txt"), c.m_nExit == 0);
    fs::remove(m_dir / "out" / "locked.txt");
  }
}

// One job keeps the lines in command-line order. Every failure gets its own reason, the batch goes
// on, and exit code 1 reports that at least one file failed.
TEST_F(CliTest, FilesThatCannotBeConvertedFailAndTheBatchGoesOn) {
  const std::string notPdf = WriteInput("not.pdf", fixtures::NotAPdfBytes());
  const std::string empty = WriteInput("empty.pdf", fixtures::ZeroPagePdfBytes());
  ASSERT_TRUE(fixtures::WritePdf(In("one.pdf"), Sheets(1)));
  const CliResult result = RunCli({"--jobs", "1", "--pages", "2-3", "--output-dir", Out(), In("missing.pdf"),
                                   notPdf, empty, In("one.pdf"), In("sheets.pdf"), In("locked.pdf")});
  // locked.pdf fails because no password is given and standard input is not a terminal.
  EXPECT_EQ(result.m_nExit, 1);
  EXPECT_EQ(result.m_strOut, "failed: " + In("missing.pdf") + ": The file does not exist.\n"
                             "failed: " + notPdf + ": The file is not a PDF or is damaged.\n"
                             "failed: " + empty + ": The file has no pages.\n"
                             "failed: " + In("one.pdf") + ": The page range 2-3 goes beyond the file's 1 page.\n"
                             "done: " + In("sheets.pdf") + " -> " + Out() + "/sheets.txt\n"
                             "failed: " + In("locked.pdf") + ": The file needs a password; give it with --password-file or --password.\n");
  EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"sheets.txt"}));
}

// A pptx output starts with the zip local-header signature, and the package checker reports no
// problems.
TEST_F(CliTest, PresentationOutputWritesAPackage) {
  const CliResult result = RunCli({"--to", "pptx", "--output-dir", Out(), In("sheets.pdf")});
  EXPECT_EQ(result.m_nExit, 0) << result.m_strErr;
  EXPECT_EQ(result.m_strOut, "done: " + In("sheets.pdf") + " -> " + Out() + "/sheets.pptx\n");
  EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"sheets.pptx"}));
  EXPECT_EQ(ReadFile(m_dir / "out" / "sheets.pptx").substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(package_lint::LintPackage(m_dir / "out" / "sheets.pptx"), std::vector<std::string>{});
}

// The inputs alternate between odd.pdf and even.pdf in folders 1 to 4, so their names collide.
// Folder 4 holds a 30-page document that finishes last.
TEST_F(CliTest, ParallelJobsWriteTheSameBytesAsOneJob) {
  std::vector<std::string> inputs;
  for (int n = 1; n <= 4; ++n) {
    fs::create_directories(m_dir / "in" / std::to_string(n));
    const std::string name = std::to_string(n) + "/" + (n % 2 ? "odd" : "even") + ".pdf";
    ASSERT_TRUE(fixtures::WritePdf(In(name), n == 4 ? LongDocument(30) : Sheets(n)));
    inputs.push_back(In(name));
  }
  inputs.push_back(In("sheets.pdf"));
  // The 1 and 3 job runs must give the same five names and the same bytes.
  std::map<std::string, std::map<std::string, std::string>> outputs;  // jobs -> name -> bytes
  for (const std::string jobs : {"1", "3"}) {
    const fs::path folder = m_dir / ("out" + jobs);
    fs::create_directories(folder);
    std::vector<std::string> args = {"--jobs", jobs, "--output-dir", folder.string()};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const CliResult result = RunCli(args);
    ASSERT_EQ(result.m_nExit, 0) << result.m_strOut << result.m_strErr;
    for (const auto& name : Names(folder)) outputs[jobs][name] = ReadFile(folder / name);
  }
  EXPECT_EQ(outputs["1"].size(), 5u);
  EXPECT_EQ(outputs["1"], outputs["3"]);
  // Names follow the order of the command line, not the order the jobs finish in.
  EXPECT_NE(outputs["3"]["odd.txt"].find("Sheet 1"), std::string::npos);
  // odd.txt comes from 1/odd.pdf, with one sheet; odd(1).txt comes from 3/odd.pdf, with three.
  EXPECT_NE(outputs["3"]["odd(1).txt"].find("Sheet 3"), std::string::npos);
}

// The bar on a terminal shows that the conversion runs; Ctrl-C then cancels it: no output
// file, not even of the files after it, and the exit code of an interrupted program.
TEST_F(CliTest, CtrlCCancelsWithoutLeavingAPartialFile) {
  // 1500 pages keep the conversion running well past the first progress text.
  ASSERT_TRUE(fixtures::WritePdf(In("long.pdf"), LongDocument(1500)));
  CliRunOptions options;
  // Treating standard error as a terminal makes the program draw its bar.
  options.m_bStderrTerminal = true;
  bool interrupted = false;
  // Sends a single SIGINT at the first progress text that shows a percentage.
  options.m_onStderr = [&](pid_t pid, const std::string& err, const auto&) {
    if (!interrupted && err.find("% ") != std::string::npos) {
      interrupted = true;
      ::kill(pid, SIGINT);
    }
  };
  const CliResult result = RunCli({"--jobs", "1", "--output-dir", Out(), In("long.pdf"), In("sheets.pdf")}, options);
  ASSERT_TRUE(interrupted) << result.m_strErr;
  // 130 is 128 plus SIGINT's number, 2.
  EXPECT_EQ(result.m_nExit, 130) << result.m_strOut;
  EXPECT_EQ(result.m_strOut, "cancelled: " + In("long.pdf") + "\n");
  // The bar at the moment of cancelling shows neither file finished.
  EXPECT_NE(result.m_strErr.find("0/2 files"), std::string::npos);
  // sheets.pdf, the file after the cancelled one, is not converted either.
  EXPECT_TRUE(Names(m_dir / "out").empty());
}

TEST_F(CliTest, AsksForAMissingPasswordWithoutEcho) {
  CliRunOptions options;
  options.m_bStdinTerminal = true;
  std::string echoed;
  bool echoAtExit = false;
  // Gets what the terminal showed of the input; the test requires the password to be absent from
  // it.
  options.m_pTerminalInput = &echoed;
  options.m_pEchoOnAtExit = &echoAtExit;
  bool answered = false;
  options.m_onStderr = [&](pid_t, const std::string& err, const auto& write) {
    // Answers the first prompt only; a second prompt would stay unanswered.
    if (!answered && err.find("Password for ") != std::string::npos) {
      answered = true;
      write("secret\n");
    }
  };
  // Asked once: the second file takes the password typed for the first.
  ASSERT_TRUE(fixtures::WritePdf(In("locked2.pdf"), [] {
    fixtures::DocSpec doc = Sheets(1);
    doc.m_encryption = fixtures::Encryption{"secret", "owner"};
    return doc;
  }()));
  const CliResult result = RunCli({"--output-dir", Out(), "--jobs", "1", In("locked.pdf"), In("locked2.pdf")}, options);
  EXPECT_EQ(result.m_nExit, 0) << result.m_strOut << result.m_strErr;
  // Standard error holds a single prompt, for locked.pdf: locked2.pdf reused the password.
  EXPECT_EQ(result.m_strErr, "Password for " + In("locked.pdf") + ": ");
  EXPECT_EQ(Names(m_dir / "out"), (std::vector<std::string>{"locked.txt", "locked2.txt"}));
  EXPECT_EQ(echoed.find("secret"), std::string::npos) << echoed;
  // Echo is back on when the program ends.
  EXPECT_TRUE(echoAtExit);
}

TEST_F(CliTest, CtrlCAtThePasswordPromptCancels) {
  CliRunOptions options;
  options.m_bStdinTerminal = true;
  bool echoAtExit = false;
  options.m_pEchoOnAtExit = &echoAtExit;
  bool interrupted = false;
  options.m_onStderr = [&](pid_t pid, const std::string& err, const auto&) {
    // A SIGINT sent while the prompt waits for input must still cancel the whole batch.
    if (!interrupted && err.find("Password for ") != std::string::npos) {
      interrupted = true;
      ::kill(pid, SIGINT);
    }
  };
  const CliResult result = RunCli({"--output-dir", Out(), In("locked.pdf"), In("sheets.pdf")}, options);
  ASSERT_TRUE(interrupted);
  EXPECT_EQ(result.m_nExit, 130);
  // Neither locked.pdf nor sheets.pdf leaves any output.
  EXPECT_TRUE(Names(m_dir / "out").empty());
  EXPECT_TRUE(echoAtExit);  // the terminal echoes again
}

// The work folders process `pid` made beside the program or in the system temporary folder.
std::vector<std::string> WorkFoldersOf(pid_t pid) {
  // Matches folders named "TempCreateDir-<pid>-" beside the program and in the system temporary
  // folder.
  const std::string prefix = "TempCreateDir-" + std::to_string(pid) + "-";
  std::vector<std::string> found;
  for (const fs::path& folder : {fs::path(PAGEVANE_CLI_PATH).parent_path(), fs::temp_directory_path()})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  return found;
}

// SIGTERM and SIGHUP cancel as Ctrl-C does, at any moment of the conversion (the last
// moment is the packing of the presentation): no output, no partial file, no work folder.
TEST_F(CliTest, TermAndHangUpCancelAndLeaveNothingBehind) {
  // 300 pages, long enough for the progress texts to appear before the run ends.
  ASSERT_TRUE(fixtures::WritePdf(In("long.pdf"), LongDocument(300)));
  struct Case {
    int m_nSignal;
    int m_nExit;
    const char* m_szTo;
    const char* m_szWhen;  // the progress text after which the signal is sent
  };
  // 143 is 128 + 15 (SIGTERM) and 129 is 128 + 1 (SIGHUP). The progress texts are padded to four
  // characters, as the bar prints them.
  const Case cases[] = {
      {SIGTERM, 143, "pptx", "  1%"}, {SIGTERM, 143, "pptx", " 50%"}, {SIGTERM, 143, "pptx", "100%"},
      {SIGHUP, 129, "pptx", " 50%"},  {SIGTERM, 143, "txt", " 50%"},  {SIGHUP, 129, "txt", "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.m_szTo) + " at " + c.m_szWhen + " signal " + std::to_string(c.m_nSignal));
    CliRunOptions options;
    options.m_bStderrTerminal = true;
    pid_t child = 0;
    // Records the process and signals it once, at the first match.
    options.m_onStderr = [&](pid_t pid, const std::string& err, const auto&) {
      if (child == 0 && err.find(c.m_szWhen) != std::string::npos) {
        child = pid;
        ::kill(pid, c.m_nSignal);
      }
    };
    const CliResult result = RunCli({"--to", c.m_szTo, "--output-dir", Out(), In("long.pdf")}, options);
    ASSERT_NE(child, 0) << result.m_strErr;
    // A signal that came after the file was done ends a batch with nothing left to cancel.
    if (result.m_strOut.rfind("done:", 0) == 0) {
      fs::remove_all(m_dir / "out");
      fs::create_directory(m_dir / "out");
      continue;
    }
    EXPECT_EQ(result.m_nExit, c.m_nExit) << result.m_strOut;
    EXPECT_EQ(result.m_strOut, "cancelled: " + In("long.pdf") + "\n");
    EXPECT_TRUE(Names(m_dir / "out").empty());
    // The cancelled process must also remove its work folders.
    EXPECT_TRUE(WorkFoldersOf(child).empty());
  }
}

// A second Ctrl-C quits at once, yet takes the work folder and the partial output along.
TEST_F(CliTest, SecondCtrlCQuitsAtOnceAndLeavesNothingBehind) {
  ASSERT_TRUE(fixtures::WritePdf(In("long.pdf"), LongDocument(300)));
  CliRunOptions options;
  options.m_bStderrTerminal = true;
  pid_t child = 0;
  options.m_onStderr = [&](pid_t pid, const std::string& err, const auto&) {
    // Two SIGINTs back to back at 10%: the second comes before the first cancel can finish.
    if (child == 0 && err.find(" 10%") != std::string::npos) {
      child = pid;
      ::kill(pid, SIGINT);
      ::kill(pid, SIGINT);
    }
  };
  const CliResult result = RunCli({"--to", "pptx", "--output-dir", Out(), In("long.pdf")}, options);
  ASSERT_NE(child, 0);
  EXPECT_EQ(result.m_nExit, 130);
  EXPECT_TRUE(Names(m_dir / "out").empty());
  EXPECT_TRUE(WorkFoldersOf(child).empty());
}

// Eight processes convert 25 files of one name each into one folder: 200 whole packages
// under 200 names, each named by exactly one "done" line.
TEST_F(CliTest, ProcessesWritingTheSameNamesIntoOneFolderLoseNothing) {
  // Twenty-five one-sheet inputs, every one named same.pdf, in separate folders.
  std::vector<std::string> inputs;
  for (int n = 1; n <= 25; ++n) {
    fs::create_directories(m_dir / "in" / std::to_string(n));
    inputs.push_back(In(std::to_string(n) + "/same.pdf"));
    ASSERT_TRUE(fixtures::WritePdf(inputs.back(), Sheets(1)));
  }
  // Eight threads, each running one two-job process over all 25 inputs into the same folder.
  std::vector<CliResult> results(8);
  std::vector<std::thread> processes;
  for (CliResult& result : results)
    processes.emplace_back([&] {
      std::vector<std::string> args = {"--to", "pptx", "--jobs", "2", "--output-dir", Out()};
      args.insert(args.end(), inputs.begin(), inputs.end());
      result = RunCli(args);
    });
  for (auto& process : processes) process.join();
  std::set<std::string> named;
  size_t doneLines = 0;
  for (const CliResult& result : results) {
    EXPECT_EQ(result.m_nExit, 0) << result.m_strOut << result.m_strErr;
    std::istringstream lines(result.m_strOut);
    for (std::string line; std::getline(lines, line);) {
      const size_t arrow = line.find(" -> ");
      // Skips every line that is not a "done" line with an arrow.
      if (line.rfind("done: ", 0) != 0 || arrow == std::string::npos) continue;
      ++doneLines;
      // Keeps only the file name after the arrow; 8 processes times 25 files should give 200
      // distinct names.
      named.insert(fs::path(line.substr(arrow + 4)).filename().string());
    }
  }
  EXPECT_EQ(doneLines, 200u);
  EXPECT_EQ(named.size(), 200u);
  const std::vector<std::string> onDisk = Names(m_dir / "out");
  // The files on disk are exactly the names reported, so no output was overwritten or lost.
  EXPECT_EQ(std::set<std::string>(onDisk.begin(), onDisk.end()), named);
  for (const std::string& name : onDisk) {
    const std::string bytes = ReadFile(m_dir / "out" / name);
    // A whole package ends in the archive's end record, and is sound.
    EXPECT_TRUE(bytes.size() > 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0) << name;
    EXPECT_EQ(package_lint::LintPackage(m_dir / "out" / name), std::vector<std::string>{}) << name;
  }
}

}  // namespace
