/*
 * Drives CConverter::RunJob over small PDF fixtures written into a temporary folder and checks its
 * result code, its message, the progress notes and what reaches the writers. The first fixture
 * gives the converter fake text and presentation writers that record each call as a string, so a
 * test can compare the exact sequence a job produced. The second fixture installs the real writers
 * and inspects the output folder. In both, the recording sink set as owner collects the notes, and
 * its notify hook lets a test cancel at a chosen moment.
 */
#include "driver/ConvertFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "FakeWriters.h"
#include "TestSupport.h"
#include "support/InstallWriters.h"
#include "driver/Converter.h"
#include "driver/OutputKind.h"
#include "driver/OutputPath.h"
#include "platform/WorkFiles.h"

namespace {

using testing_support::TempDir;

class ConvertFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::DocSpec sizes;
    // Each page has its own size, so a size in a writer call shows which page was used; page 3
    // shows as 500x600.
    for (auto [w, h] : {std::pair{100.0, 200.0}, {300.0, 400.0}, {500.0, 600.0}}) {
      fixtures::PageSpec page;
      page.m_dWidth = w;
      page.m_dHeight = h;
      sizes.m_vecPages.push_back(page);
    }
    ASSERT_TRUE(fixtures::WritePdf(m_dir / "sizes.pdf", sizes));
    fixtures::DocSpec locked = fixtures::NumberedPages(1);
    // This file opens only with a password; FailuresGiveResultOneWithAReasonAndNoOutput succeeds
    // on it once the owner password "secret" is set.
    locked.m_encryption = fixtures::Encryption{"secret", "owner"};
    ASSERT_TRUE(fixtures::WritePdf(m_dir / "locked.pdf", locked));
    // Page 2 of this file cannot be loaded, which UnreadablePageBecomesABlankPageAndTheJobSaysSo
    // relies on.
    ASSERT_TRUE(fixtures::WriteBytes(m_dir / "missing-page.pdf", fixtures::MissingPagePdfBytes()));

    NewConverter();
  }

  // A converter with fake writers whose jobs run on the test's thread.
  void NewConverter() {
    m_pConverter = std::make_unique<CConverter>();
    auto text = std::make_unique<fakes::CFakeTextWriter>();
    // The raw pointers stay valid only while m_pConverter owns the writers, so NewConverter
    // replaces them together with the converter.
    m_pText = text.get();
    m_pConverter->SetTextWriter(std::move(text));
    auto pptx = std::make_unique<fakes::CFakePptxWriter>();
    m_pPptx = pptx.get();
    m_pConverter->SetPresentationWriter(std::move(pptx));
    m_pConverter->SetOwner(&m_sink, m_dir.Wide(""));
  }

  // The output name is "out" plus the kind's extension, the same name OutputExists looks for.
  CConvertJob Job(const std::string& input, int kind, std::vector<int> pages) {
    CConvertJob job;
    job.m_strInputPath = m_dir.Wide(input);
    job.m_strOutputPath = m_dir.Wide("out" + platform::WideToUtf8Lossy(GetKindExtension(kind)));
    job.m_vecPages.assign(pages.begin(), pages.end());
    job.m_nKind = kind;
    // An arbitrary nonzero index, so SendsTwoProgressFractionsPerPage can check that every note
    // carries the job's index.
    job.m_nItemIndex = 7;
    return job;
  }
  bool OutputExists(int kind) {
    return std::filesystem::exists(m_dir / ("out" + platform::WideToUtf8Lossy(GetKindExtension(kind))));
  }

  TempDir m_dir;
  fakes::CRecordingSink m_sink;
  std::unique_ptr<CConverter> m_pConverter;
  fakes::CFakeTextWriter* m_pText = nullptr;
  fakes::CFakePptxWriter* m_pPptx = nullptr;
};

TEST_F(ConvertFileTest, SendsTwoProgressFractionsPerPage) {
  struct Case {
    std::vector<int> pages;
    std::vector<float> fractions;
  };
  // Two notes per page, each fraction being notes so far over twice the page count: three pages
  // give 1/6 up to 6/6, and an empty list gives none.
  const Case cases[] = {
      {{}, {}},
      {{1}, {0.5f, 1.0f}},
      {{1, 2, 3}, {1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    // The converter is reused across cases, so only the notes are cleared.
    m_sink.m_vecNotes.clear();
    EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_TEXT, c.pages)), CONVERT_DONE);
    EXPECT_EQ(m_sink.Progress(), c.fractions);
    for (const auto& note : m_sink.m_vecNotes) EXPECT_EQ(note.m_nItemIndex, 7);
  }
}

TEST_F(ConvertFileTest, EmptyPageListWritesNoTextFileButFinishesAPresentation) {
  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_TEXT, {})), CONVERT_DONE);
  EXPECT_FALSE(OutputExists(KIND_TEXT));
  // The text writer is begun with zero pages but never told to write, so no file appears.
  EXPECT_EQ(m_pText->m_vecCalls, (std::vector<std::string>{"begin 0 kind 5 mode 1"}));

  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_POWERPOINT, {})), CONVERT_DONE);
  // A presentation with zero slides is still initialised and finished, and its file exists.
  EXPECT_EQ(m_pPptx->m_vecCalls, (std::vector<std::string>{"init 0", "finish"}));
  EXPECT_TRUE(OutputExists(KIND_POWERPOINT));
}

TEST_F(ConvertFileTest, SlidesFollowTheListOrderAndTheSizeComesFromTheFirstListedPage) {
  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_POWERPOINT, {3, 1})), CONVERT_DONE);
  // Two slides in list order, page 3 then page 1, while the slide size is taken from page 3, the
  // first one listed.
  EXPECT_EQ(m_pPptx->m_vecCalls,
            (std::vector<std::string>{"init 2", "size 500x600", "first 500x600", "slide 1 500x600",
                                      "slide 2 100x200", "finish"}));
}

TEST_F(ConvertFileTest, UnreadablePageBecomesABlankPageAndTheJobSaysSo) {
  EXPECT_EQ(m_pConverter->RunJob(Job("missing-page.pdf", KIND_TEXT, {1, 2})), CONVERT_DONE);
  // The writer still gets both pages and a write, and the job stays CONVERT_DONE; only Message
  // reports the blank page.
  EXPECT_EQ(m_pText->m_vecCalls,
            (std::vector<std::string>{"begin 2 kind 5 mode 1", "page 1 300x400", "page 2 300x400", "write"}));
  EXPECT_EQ(m_sink.Progress().size(), 4u);
  EXPECT_EQ(m_pConverter->Message(), L"1 page could not be read and was left blank: page 2 could not be loaded.");
}

// Each case raises the cancel inside the k-th notify, and the expected note count shows when it is
// noticed: a cancel raised at note 2, the end of page 1, stops the job before page 2 sends its
// first note.
TEST_F(ConvertFileTest, CancelIsNoticedAfterEachHalfOfAPage) {
  // The cancel is raised on the k-th progress notification (0: before the job starts).
  struct Case {
    int raiseAt;
    size_t progressSeen;
    bool textWritten;
  };
  const Case cases[] = {
      {0, 1, false},  // raised before the first page: noticed after its capture
      {1, 1, false},
      {2, 2, false},  // between pages
      {6, 6, false},  // while the last page was written: noticed before finishing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raiseAt);
    m_sink.m_vecNotes.clear();
    int seen = 0;
    m_sink.m_onNotify = [&](const CConvertNotify&) {
      if (++seen == c.raiseAt) m_pConverter->CancelJobs();
    };
    if (c.raiseAt == 0) m_pConverter->CancelJobs();
    EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_TEXT, {1, 2, 3})), CONVERT_CANCELLED);
    EXPECT_EQ(m_sink.Progress().size(), c.progressSeen);
    EXPECT_FALSE(OutputExists(KIND_TEXT));
    // A cancelled job closes its document.
    EXPECT_EQ(m_pConverter->Document().m_pDocument, nullptr);
    m_sink.m_onNotify = nullptr;
    // Each case starts from a new converter and new fake writers.
    NewConverter();
  }
}

TEST_F(ConvertFileTest, CancelDuringFinishingDeletesTheFinishedOutput) {
  // The cancel comes from inside the writer's write, so the file was written; the job must still
  // delete it and report CONVERT_CANCELLED.
  m_pText->m_onWrite = [&] { m_pConverter->CancelJobs(); };
  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_TEXT, {1})), CONVERT_CANCELLED);
  EXPECT_EQ(m_pText->m_vecCalls.back(), "write");
  EXPECT_FALSE(OutputExists(KIND_TEXT));
}

TEST_F(ConvertFileTest, FailuresGiveResultOneWithAReasonAndNoOutput) {
  struct Case {
    const char* name;
    CConvertJob job;
    const wchar_t* reason;
  };
  CConvertJob noPassword = Job("locked.pdf", KIND_TEXT, {1});
  CConvertJob wrongPassword = noPassword;
  wrongPassword.m_strUserPassword = "wrong";
  CConvertJob notThere = Job("absent.pdf", KIND_TEXT, {1});
  // Excel is a known kind with no support in this build, while 42 is no kind at all; each has its
  // own message.
  CConvertJob dormant = Job("sizes.pdf", KIND_EXCEL, {1});
  CConvertJob unknown = Job("sizes.pdf", 42, {1});
  const Case cases[] = {
      {"no password", noPassword, L"The file needs a password, or the password is wrong."},
      {"wrong password", wrongPassword, L"The file needs a password, or the password is wrong."},
      {"missing file", notThere, L"The file cannot be opened for reading."},
      {"dormant kind", dormant, L"Excel output is not available in this build."},
      {"unknown kind", unknown, L"Unknown output kind 42."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.m_vecNotes.clear();
    EXPECT_EQ(m_pConverter->RunJob(c.job), CONVERT_FAILED);
    EXPECT_EQ(m_pConverter->Message(), c.reason);
    // Every failure here happens before the first page, so no note is sent, and the document's
    // context is left null.
    EXPECT_TRUE(m_sink.Progress().empty());
    EXPECT_FALSE(OutputExists(KIND_TEXT));
    EXPECT_EQ(m_pConverter->Document().m_pContext, nullptr);
  }
  // The same locked file converts once the owner password is given.
  CConvertJob right = noPassword;
  right.m_strOwnerPassword = "secret";
  EXPECT_EQ(m_pConverter->RunJob(right), CONVERT_DONE);
}

TEST_F(ConvertFileTest, AWriterThatCannotWriteFailsTheJob) {
  // The fake's failure text, "disk full", becomes the job's message.
  m_pText->m_bFailWrite = true;
  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_TEXT, {1})), CONVERT_FAILED);
  EXPECT_EQ(m_pConverter->Message(), L"disk full");
  EXPECT_FALSE(OutputExists(KIND_TEXT));
}

TEST_F(ConvertFileTest, AKindWithoutAWriterFailsClearly) {
  // A kind whose writer is null fails with the same kind of "not available" message as a dormant
  // kind.
  m_pConverter->SetPresentationWriter(nullptr);
  EXPECT_EQ(m_pConverter->RunJob(Job("sizes.pdf", KIND_POWERPOINT, {1})), CONVERT_FAILED);
  EXPECT_EQ(m_pConverter->Message(), L"PowerPoint output is not available in this build.");
}

// With the real writers: an output appears whole under its reserved name or not at all, and
// nothing a job makes for itself outlives it.
class ConvertFileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fixtures::WritePdf(m_dir / "three.pdf", fixtures::NumberedPages(3)));
    ASSERT_TRUE(fixtures::WriteBytes(m_dir / "unreadable.pdf", fixtures::UnreadablePagePdfBytes()));
    std::filesystem::create_directory(m_dir / "out");
    // Real writers, so these tests see the files that are actually produced.
    testing_support::InstallWriters(m_converter);
    m_converter.SetOwner(&m_sink, m_dir.Wide(""));
  }

  // Runs a text job into the output folder under a name reserved as the batches do.
  int Convert(const std::string& input, std::vector<int> pages, std::wstring& output) {
    std::wstring error;
    // The reservation names the output after the input, which gives three.txt here.
    output = ReserveOutputPath(m_dir.Wide("out"), platform::Utf8ToWide(input), KIND_TEXT, error);
    CConvertJob job;
    job.m_strInputPath = m_dir.Wide(input);
    job.m_strOutputPath = output;
    job.m_vecPages.assign(pages.begin(), pages.end());
    job.m_nKind = KIND_TEXT;
    return m_converter.RunJob(job);
  }

  std::vector<std::string> OutputFolder() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "out")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir m_dir;
  fakes::CRecordingSink m_sink;
  CConverter m_converter;
};

TEST_F(ConvertFileOutputTest, FinishedFailedAndCancelledJobsLeaveOnlyWholeOutputs) {
  std::wstring output;
  ASSERT_EQ(Convert("three.pdf", {1, 2, 3}, output), CONVERT_DONE);
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"three.txt"});

  // Every page unreadable: the job fails with the reasons instead of writing blank pages.
  EXPECT_EQ(Convert("unreadable.pdf", {2, 2}, output), CONVERT_FAILED);
  EXPECT_EQ(m_converter.Message(), L"No page could be read: page 2 could not be loaded; page 2 could not be loaded.");

  // Nothing to write: the reservation goes too.
  EXPECT_EQ(Convert("three.pdf", {}, output), CONVERT_DONE);

  // Cancels at the first note, so the job stops during page 1 and its output must not remain.
  m_sink.m_onNotify = [this](const CConvertNotify&) { m_converter.CancelJobs(); };
  EXPECT_EQ(Convert("three.pdf", {1, 2, 3}, output), CONVERT_CANCELLED);
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"three.txt"});
}

TEST_F(ConvertFileOutputTest, AnOutputFolderThatTakesNoFileFailsBeforeTheFirstPage) {
  CConvertJob job;
  job.m_strInputPath = m_dir.Wide("three.pdf");
  // The folder "gone" does not exist, so creating the output fails with the system's error text
  // before any page or note.
  job.m_strOutputPath = m_dir.Wide("gone/three.txt");
  job.m_vecPages = {1, 2, 3};
  job.m_nKind = KIND_TEXT;
  EXPECT_EQ(m_converter.RunJob(job), CONVERT_FAILED);
  EXPECT_EQ(m_converter.Message(), L"Cannot create the output file: No such file or directory");
  EXPECT_TRUE(m_sink.Progress().empty());
}

// Leftovers of a conversion that was killed go at the start of the next one, text or not.
TEST_F(ConvertFileOutputTest, StartRemovesLeftoversOfProcessesThatNoLongerRun) {
  // A process id that cannot be running, so leftovers tagged with it count as abandoned.
  const std::string deadPid = "2147483646";  // above any process id Linux hands out
  const std::string staged = platform::StagedFilePrefix();
  // Strips the current process id and the one character after it from the staged prefix; adding
  // deadPid then names a staged file as another process would.
  const std::string host = staged.substr(0, staged.size() - std::to_string(::getpid()).size() - 1);
  // A working folder left in the converter's root folder, with a "ppt" subfolder, so cleanup runs
  // even though this job writes text.
  std::filesystem::create_directories(m_dir / ("TempCreateDir-" + deadPid + "-1") / "ppt");
  ASSERT_TRUE(fixtures::WriteBytes(m_dir / "out" / (host + deadPid + "-abcdef"), "partial"));
  std::wstring output;
  ASSERT_EQ(Convert("three.pdf", {1}, output), CONVERT_DONE);
  // The next job removes both the dead process's working folder and its staged file, leaving only
  // the new output.
  EXPECT_FALSE(std::filesystem::exists(m_dir / ("TempCreateDir-" + deadPid + "-1")));
  EXPECT_EQ(OutputFolder(), std::vector<std::string>{"three.txt"});
}

}  // namespace
