/*
 * Tests how captured hyperlinks become PresentationML. AppendExternalLinkTarget is checked for the
 * scheme it adds and the escaping it does. AddHyperlink is checked for the click element it writes
 * and the relationship it appends to a shared SlideRelList. A full CPptxWriter run is checked for
 * the slide XML and the slide's relationship part. The tests use kind 1 for web targets, 2 for
 * e-mail and 3 for slide jumps; kinds 0 and -1 produce no click element.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ExpectedXml.h"
#include "TestSupport.h"
#include "platform/Strings.h"
#include "pptx/Hyperlink.h"
#include "pptx/PptxWriter.h"
#include "pptx/XmlOut.h"
#include "support/PackageFiles.h"
#include "support/PageBuilder.h"
#include "support/ScopedMeasure.h"

namespace {

namespace fs = std::filesystem;
using namespace page_builder;
using namespace pptx_test;
using testing_support::TempDir;

TEST(Hyperlink, ExternalTargetsGetTheirSchemeAndAreValidUris) {
  const struct {
    int32_t kind;
    std::wstring target;
    std::wstring written;
  } cases[] = {
      {1, L"www.example.com", L"http://www.example.com"},     // a bare host name
      {1, L"http://example.com/a", L"http://example.com/a"},
      {1, L"http://", L"http://http://"},                     // a bare scheme is no address
      {1, L"http:/x.org", L"http://http:/x.org"},
      {1, L"https://example.com", L"https://example.com"},    // not a host named "https"
      {1, L"ftp://files.example", L"ftp://files.example"},
      {1, L"localhost:8080/a", L"http://localhost:8080/a"},   // a port is no scheme
      {1, L"example.com/?a=1&b=2", L"http://example.com/?a=1&amp;b=2"},
      {1, L"example.com/my file", L"http://example.com/my%20file"},
      {1, L"example.com/caf\u00E9/\u20AC/\U0001F600", L"http://example.com/caf%C3%A9/%E2%82%AC/%F0%9F%98%80"},
      {1, L"example.com/\"<x>\"\t", L"http://example.com/%22%3Cx%3E%22%09"},
      {1, L"example.com/50%off/%41", L"http://example.com/50%25off/%41"},
      {1, std::wstring(L"example.com/a\0b", 15), L"http://example.com/a"},  // a text ends at its NUL
      {2, L"someone@example.com", L"mailto:someone@example.com"},
      {2, L"mailto:a@b.example", L"mailto:a@b.example"},
      {2, L"Jo Smith@example.com", L"mailto:Jo%20Smith@example.com"},
  };
  // The failure message converts the target lossily so a mismatch prints readably. The
  // 15-character case passes an embedded NUL through std::wstring, and the expected text stops
  // there.
  for (const auto& c : cases) {
    CXmlOut out;
    AppendExternalLinkTarget(out, c.kind, c.target);
    EXPECT_EQ(out.Bytes(), Utf8(c.written)) << platform::WideToUtf8Lossy(c.target);
  }
}

TEST(Hyperlink, ClickElementsNameTheRelationshipJustAppended) {
  // rels already holds one picture record, so the three links land at positions 1 to 3. Their ids
  // are rId3 to rId5, which is the offset 2 plus each position.
  SlideRelList rels = {{0, L"image1"}};
  const auto click = [&rels](int32_t kind, const std::wstring& target) {
    CXmlOut out;
    AddHyperlink(out, 2, rels, kind, target);
    return out.Bytes();
  };
  EXPECT_EQ(click(1, L"a.example"), "\n\t\t<a:hlinkClick r:id=\"rId3\"/>");
  // Kind 3 adds the slide-jump action; its relationship target is resolved separately by
  // AppendSlideLinkTarget.
  EXPECT_EQ(click(3, L"4"), "\n\t\t<a:hlinkClick r:id=\"rId4\" action=\"ppaction://hlinksldjump\"/>");
  EXPECT_EQ(click(2, L"a@b.example"), "\n\t\t<a:hlinkClick r:id=\"rId5\"/>");
  EXPECT_EQ(click(-1, L""), "");
  EXPECT_EQ(click(0, L"image9"), "");  // a picture record is no link
  // The -1 and 0 calls appended nothing, which leaves four entries. Entry 2 is the jump, stored
  // with type 3 and its raw slide number.
  ASSERT_EQ(rels.size(), 4u);
  EXPECT_EQ(rels[2].m_nType, 3);
  EXPECT_EQ(rels[2].m_strTarget, L"4");
  CXmlOut target;
  AppendSlideLinkTarget(target, L"4");
  EXPECT_EQ(target.Bytes(), "slide4.xml");
}

// Puts the click element just before the run's closing rPr tag, one tab deeper than that tag.
std::wstring LinkedRun(const std::wstring& text, const std::wstring& click) {
  std::wstring run = RunXml(L"1200", L"000000", L"Fake", text);
  run.insert(run.find(Tabs(7) + L"</a:rPr>"), Tabs(8) + click);
  return run;
}

// An expected external hyperlink relationship; its Target is compared already escaped.
std::wstring HyperlinkRel(int id, const std::wstring& target) {
  return L"\n\t<Relationship Id=\"rId" + std::to_wstring(id) +
         L"\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"" +
         target + L"\" TargetMode=\"External\"/>";
}

// Words linked by the capture reach the slide as click elements on their runs, one
// relationship per linked run in run order; the space runs between them carry none.
TEST(Hyperlink, LinkedWordsGetOneRelationshipPerRunAndSpaceRunsNone) {
  // Relationship ids follow the order of the linked runs, after rId1 for the slide layout. The
  // three web words share one target but still get rId2, rId3 and rId4 each. The jump to "3"
  // becomes rId5 pointing at slide3.xml, and the mail word becomes rId6.
  TempDir dir;
  ASSERT_TRUE(InstallTemplates(dir / "program"));
  ScopedMeasure measure(FakeMeasure);  // a space unit of 2 points

  CTextPage page;
  SetBox(page, 0, 0, 400, 300);
  CTextLine* first = NewLine(10, 10, 68, 12, {{L"one", 10, 10, 20, 12}, {L"two", 34, 10, 20, 12}, {L"three", 58, 10, 20, 12}});
  CTextLine* second = NewLine(10, 22, 60, 12, {{L"page", 10, 22, 20, 12}, {L"mail", 34, 22, 20, 12}, {L"plain", 58, 22, 20, 12}});
  const struct {
    int32_t kind;
    const wchar_t* target;
  } links[] = {{1, L"a.example/?x=1&y=2"}, {1, L"a.example/?x=1&y=2"}, {1, L"a.example/?x=1&y=2"},
               {3, L"3"}, {2, L"someone@example.com"}, {-1, L""}};
  // index runs across both lines, so the six entries go to one, two, three, page, mail and plain
  // in that order. The cast relies on NewLine having filled m_lstTextWords with CTextWord objects.
  int index = 0;
  for (CTextLine* line : {first, second})
    for (nsPDFData::CTextBase* base : line->m_lstTextWords) {
      auto* word = static_cast<CTextWord*>(base);
      word->m_nLinkType = links[index].kind;
      word->m_strLinkTarget = links[index++].target;
    }
  AddBlock(page, {NewColumn(10, 10, 68, 24, {first, second})});

  std::string slide, rels;
  CPptxWriter writer;
  // The packer gets the folder that holds the written parts. Reading the slide and its rels here
  // captures them before the package is packed.
  writer.SetPacker([&](const std::wstring&, const std::wstring& folder) {
    const fs::path slides = *platform::ToPath(folder) / "ppt" / "slides";
    slide = ReadBytes(slides / "slide1.xml");
    rels = ReadBytes(slides / "_rels" / "slide1.xml.rels");
    return 0;
  });
  ASSERT_TRUE(writer.Init(dir.Wide("program"), 1, dir.Wide("out.pptx")));
  writer.SetSlideSize(page.m_fWidth, page.m_fHeight);
  ASSERT_TRUE(writer.SetFirstPage(page));
  ASSERT_TRUE(writer.WriteSlide(page, 1));
  ASSERT_TRUE(writer.Finish());

  const std::wstring space = RunXml(L"1200", L"000000", L"Fake", L" ");  // gap of 4 points
  const std::wstring web = L"<a:hlinkClick r:id=\"rId";
  const std::wstring expectedRuns =
      Paragraph(L"0", L"1200",
                LinkedRun(L"one", web + L"2\"/>") + space + LinkedRun(L"two", web + L"3\"/>") + space +
                    LinkedRun(L"three", web + L"4\"/>")) +
      Paragraph(L"0", L"1200",
                LinkedRun(L"page", L"<a:hlinkClick r:id=\"rId5\" action=\"ppaction://hlinksldjump\"/>") + space +
                    LinkedRun(L"mail", web + L"6\"/>") + space + RunXml(L"1200", L"000000", L"Fake", L"plain"));
  // This is a substring match, so the shape XML around the paragraphs is not compared.
  EXPECT_NE(slide.find(Utf8(expectedRuns)), std::string::npos) << slide;

  const std::wstring expectedRels =
      L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      L"\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      L"\n\t<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
      L"Target=\"../slideLayouts/slideLayout1.xml\"/>" +
      HyperlinkRel(2, L"http://a.example/?x=1&amp;y=2") + HyperlinkRel(3, L"http://a.example/?x=1&amp;y=2") +
      HyperlinkRel(4, L"http://a.example/?x=1&amp;y=2") +
      L"\n\t<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
      L"Target=\"slide3.xml\"/>" +
      HyperlinkRel(6, L"mailto:someone@example.com") + L"\n</Relationships>";
  // The rels part is compared byte for byte, which pins the ids, their order and the escaped
  // "&amp;".
  EXPECT_EQ(rels, Utf8(expectedRels));
}

}  // namespace
