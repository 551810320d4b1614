#pragma once
// Documents the benchmarks convert, made by the fixture builder so that every run measures
// the same bytes.

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "FixtureBuilder.h"
#include "GraphicsContent.h"

namespace bench {

constexpr int kLinesPerPage = 52;
constexpr int kWordsPerLine = 13;

// How a running-text document is laid out and written.
struct CRunningTextStyle {
  const char* const* m_pWords;  // the vocabulary, m_nWordCount words
  unsigned m_nWordCount;
  unsigned m_nSeed;             // start of the repeatable word order
  int m_nWordsPerLine;
  double m_dWidth, m_dHeight;   // page size, points
  fixtures::TextRun m_heading;  // its text gets the chapter number
  double m_dFirstLine, m_dLineStep, m_dBodySize;
  const char* m_szLineEnd;      // appended to every body line
  bool m_bStatedFonts;          // see fixtures::DocSpec
};

// Pages of a heading over kLinesPerPage Times-Roman lines of words from the vocabulary,
// in a repeatable order.
inline fixtures::DocSpec WriteRunningText(int pages, const CRunningTextStyle& style) {
  unsigned state = style.m_nSeed;
  fixtures::DocSpec doc;
  doc.m_bStatedFonts = style.m_bStatedFonts;
  for (int page = 0; page < pages; ++page) {
    fixtures::PageSpec pageSpec;
    pageSpec.m_dWidth = style.m_dWidth;
    pageSpec.m_dHeight = style.m_dHeight;
    fixtures::TextRun heading = style.m_heading;
    heading.m_strText = "Chapter " + std::to_string(page + 1);
    pageSpec.m_vecTexts.push_back(heading);
    for (int line = 0; line < kLinesPerPage; ++line) {
      std::string text;
      for (int word = 0; word < style.m_nWordsPerLine; ++word) {
        state = state * 1103515245u + 12345u;
        if (!text.empty()) text += ' ';
        text += style.m_pWords[(state >> 16) % style.m_nWordCount];
      }
      pageSpec.m_vecTexts.push_back(
          {72, style.m_dFirstLine + style.m_dLineStep * line, text + style.m_szLineEnd, "Times-Roman", style.m_dBodySize});
    }
    doc.m_vecPages.push_back(std::move(pageSpec));
  }
  return doc;
}

// Running text: justified-looking lines of words from a fixed vocabulary, in a repeatable
// order; each page carries its own bare font dictionaries.
inline fixtures::DocSpec RunningText(int pages) {
  static const char* const kWords[] = {
      "the",     "conversion", "of",     "documents", "into",   "editable", "text",   "keeps",
      "reading", "order",      "across", "columns",   "and",    "pages",    "while",  "every",
      "line",    "stays",      "where",  "it",        "stood",  "on",       "paper",  "with",
      "its",     "font",       "size",   "weight",    "colour", "spacing",  "margin", "paragraph"};
  return WriteRunningText(pages, {kWords, std::size(kWords), 12345, kWordsPerLine, 595, 842,
                                  {72, 60, "", "Helvetica-Bold", 14}, 84, 14, 10.5, ".", false});
}

// Running text as other producers write it: letter pages of Times-Roman lines under a
// Helvetica heading, both fonts not embedded, each one font object shared by every page with
// its /Widths table and descriptor. Unlike RunningText, a converter that loads the shared
// fonts again on every page shows here.
inline fixtures::DocSpec ProducerText(int pages) {
  static const char* const kWords[] = {
      "lorem",   "ipsum",   "dolor",   "sit",     "amet",  "consectetur", "adipiscing", "elit",
      "sed",     "do",      "eiusmod", "tempor",  "ut",    "labore",      "et",         "dolore",
      "magna",   "aliqua",  "enim",    "ad",      "minim", "veniam",      "quis",       "nostrud",
      "ullamco", "laboris", "nisi",    "aliquip", "ex",    "ea",          "commodo",    "consequat"};
  return WriteRunningText(pages, {kWords, std::size(kWords), 4242, kWordsPerLine - 1, 612, 792,
                                  {72, 32, "", "Helvetica", 14}, 56, 12, 10, "", true});
}

// A report page: a heading, two photographs, a bar chart, a 40-segment line chart over a
// dashed grid, and a paragraph of running text. Every page differs a little (image noise,
// bar heights, the line), so nothing can be cached across pages.
inline fixtures::DocSpec PhotosAndCharts(int pages) {
  const auto num = [](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return std::string(buffer);
  };
  fixtures::DocSpec doc;
  for (int page = 0; page < pages; ++page) {
    fixtures::PageSpec pageSpec;
    pageSpec.m_vecTexts.push_back({72, 60, "Site survey " + std::to_string(page + 1), "Helvetica-Bold", 16});
    pageSpec.m_vecTexts.push_back({72, 300, "Figure 1: north facade and yard", "Helvetica", 9});
    pageSpec.m_vecTexts.push_back({320, 240, "Monthly output", "Helvetica", 9});
    for (int line = 0; line < 8; ++line)
      pageSpec.m_vecTexts.push_back({72, 620.0 + 14 * line,
                                     "The survey keeps every photograph and chart where it stood on the page, line " +
                                         std::to_string(line + 1) + ".",
                                     "Times-Roman", 10.5});
    // Photographs: 300 x 200 and 240 x 240 pixels (user space: y up from the bottom).
    pageSpec.m_vecExtras.push_back(fixtures::PhotographContent({72, 552, 220, 200, 300, 200}, 2u * page + 1));
    pageSpec.m_vecExtras.push_back(fixtures::PhotographContent({72, 250, 180, 180, 240, 240}, 2u * page + 2));
    // Bar chart with axes.
    std::string bars = "q 0 0 0 RG 1 w 320 610 m 540 610 l S 320 610 m 320 760 l S ";
    for (int bar = 0; bar < 8; ++bar) {
      const double height = 20 + (page * 37 + bar * 53) % 120;
      bars += num(0.2 + 0.08 * bar) + " 0.4 0.7 rg " + num(330 + bar * 26) + " 610 18 " + num(height) + " re f ";
    }
    pageSpec.m_vecExtras.push_back(fixtures::PathContent(bars + "Q"));
    // Line chart: a dashed grid and a 40-segment polyline.
    std::string chart = "q 0.6 G 0.5 w [3 2] 0 d ";
    for (int grid = 0; grid <= 4; ++grid)
      chart += "320 " + num(300 + grid * 40) + " m 540 " + num(300 + grid * 40) + " l S ";
    chart += "[] 0 d 0.8 0.1 0.1 RG 1.5 w ";
    for (int point = 0; point <= 40; ++point) {
      const double y = 380 + 60 * std::sin(0.3 * point + page) * std::cos(0.11 * point);
      chart += num(320 + point * 5.5) + " " + num(y) + (point == 0 ? " m " : " l ");
    }
    pageSpec.m_vecExtras.push_back(fixtures::PathContent(chart + "S Q"));
    doc.m_vecPages.push_back(std::move(pageSpec));
  }
  return doc;
}

}  // namespace bench
