/*
 * Finds which of two lines repeats the other's text by joining each line's word texts and
 * searching one string within the other. The block variant runs the same test on each block's
 * first line.
 */
#include "layout/FindContainedText.h"

#include <string>

#include "model/LayoutTree.h"

namespace layout {

using nsPDFData::CTextLine;

namespace {

std::wstring TextOf(const CTextLine* line) {
  std::wstring text;
  if (!line) return text;
  for (const nsPDFData::CTextWord& word : Words(*line)) text += word.m_strText;
  return text;
}

EContainedResult Compare(const CTextLine* p, const CTextLine* c) {
  const std::wstring textP = TextOf(p);
  const std::wstring textC = TextOf(c);
  // p is tested first, so equal texts give DropC.
  if (textP.find(textC) != std::wstring::npos) return EContainedResult::DropC;
  if (textC.find(textP) != std::wstring::npos) return EContainedResult::DropP;
  return EContainedResult::None;
}

}  // namespace

EContainedResult FindContainedText(const CTextLine& p, const CTextLine& c) { return Compare(&p, &c); }

EContainedResult FindContainedBlockText(const CTextLine& p, const CTextLine& c) {
  return Compare(FirstLine(p), FirstLine(c));
}

}  // namespace layout
