#pragma once
// The page count a document really holds. A PDF's page tree states its size in /Count
// entries that a damaged or hostile file can make up (a hundred million pages over three,
// a negative count, a loop through /Kids). The tree is walked once instead, and where it
// disagrees with what it states it is repaired in memory, as viewers do, so that the
// engine's own page lookups see the same pages that were counted.

#include <mupdf/pdf.h>

// More pages than this are never counted: only a tree that shares its nodes many times
// over reaches it, and the pages past it are left out.
constexpr int kMaxPageCount = 1000000;

// Walks the page tree of `doc` (bounded by the file's size, cycle-safe, without recursion)
// and returns the number of pages it holds, at most kMaxPageCount. On the way, kids that
// are no dictionaries and kids that lead back to an ancestor are removed, every /Count is
// set to the pages found beneath its node, a /Kids array too long for quick lookups is
// balanced into a tree of direct nodes, and the engine is given its map from page object
// to page number. Engine errors end inside: a tree that cannot be read counts the pages
// found before the error. Never negative.
int CountPageTree(fz_context* ctx, pdf_document* doc);

// Frees the page map CountPageTree gave the engine (dropping the document does not); call
// before the document is dropped. Never fails; does nothing when there is none.
void ReleasePageTree(fz_context* ctx, pdf_document* doc);

