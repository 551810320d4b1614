#pragma once
// A structure-aware mutator for PDF inputs: it reads the input loosely (CLoosePdf) and
// makes the page tree, the cross-reference data, stream lengths or nesting hostile, the
// way damaged and crafted files are, which byte flips alone seldom reach.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

enum class EPdfMutation {
  Count,           // a /Count set to 0, negative, huge, INT_MAX, off by one or no number
  KidsDrop,        // /Kids entries removed, the array emptied, or replaced by no array
  KidsRepeat,      // one /Kids entry repeated up to thousands of times
  KidsLoop,        // a /Kids entry or the catalogue's /Pages pointed at an ancestor, itself or nothing
  KidsOnePage,     // a /Kids array made of many references to one page
  DeeperTree,      // a chain of /Pages nodes inserted above a node's kids, sometimes closed into a loop
  NodeFields,      // /Type, /Parent, /MediaBox, /Rotate or inherited /Resources of a tree node made wrong
  CrossReference,  // a table entry, subsection, startxref, /Size or /Prev chain made wrong
  StreamLength,    // a stream /Length too short, too long, negative, huge or indirect
  DeepNesting,     // arrays, dictionaries or indirect arrays nested deeply into an object
  FormNesting,     // a page draws a deep chain of form XObjects, or a loop of them
  ObjectNumbers,   // two objects swap numbers, or one takes another's, 0 or a huge number
};
inline constexpr int kPdfMutationCount = 12;

// Applies `mutation` to the PDF bytes `pdf`, every choice drawn from `seed`. With
// `rebuildXref` the result gets a correct cross-reference table, so that the change
// reaches the page tree and not only the engine's repair; without, the old table stays
// (CrossReference always corrupts a rebuilt table). Returns false, `pdf` unchanged, when
// the file holds nothing the mutation applies to or the result would pass `maxSize` bytes.
bool MutatePdf(EPdfMutation mutation, std::string& pdf, uint64_t seed, bool rebuildXref, size_t maxSize);

// The engine's byte-level mutator (LLVMFuzzerMutate); null where no engine is linked.
using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

// The custom mutator: mostly one structural mutation, the byte mutator otherwise and when
// none applies. The same seed on the same input gives the same result (the byte mutator
// draws from the engine's own seeded generator). Returns the new size, at most `maxSize`.
size_t MutatePdfInput(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, ByteMutator bytes);

}  // namespace fuzzing
