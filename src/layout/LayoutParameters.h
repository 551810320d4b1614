#pragma once
// The thresholds of the layout passes, one per decision, with its unit. Each keeps the
// type its comparison has always used (a double threshold widens a float measure to
// double before comparing), so that the passes decide exactly as they did.

#include <cstddef>

namespace layout {

// ---- JoinLineFragments: captured lines that are pieces of one line ----

// Fraction of the smaller block height: two blocks overlapping vertically by at most this
// are on different lines.
constexpr double kJoinSameLineOverlap = 0.8;
// Fraction of the narrower block's width: a fragment overlapping its predecessor
// horizontally by this or more does not continue it.
constexpr double kJoinMaxOverlapFraction = 0.2;
// Points: a fragment overlapping its predecessor horizontally by this or more does not continue it.
constexpr float kJoinMaxOverlapPoints = 10.0f;
// Ratio of the first lines' heights: above it the taller one is an oversized initial
// that leaves the flow instead of joining.
constexpr double kJoinInitialHeightRatio = 2.5;

// ---- OrderColumnsAtGutters: white channels between columns ----

// Lines whose gaps line up in one white channel before it is a column gutter.
constexpr size_t kGutterMinLines = 3;
// Fraction of the page width: the median width of the text on each side of a gutter is at
// least this, which tells columns apart from tab stops (a table of contents' page numbers).
constexpr float kGutterMinSideWidth = 0.2f;

// ---- MergeOverlappingBlocks: blocks that share lines become one band ----

// Fraction of the smaller block height: blocks overlapping vertically by more merge.
constexpr double kBandMergeOverlap = 0.21;

// ---- CleanColumnLines: neighbouring lines of a column that collide ----

// Fraction of the smaller line height: lines overlapping vertically by at most this are separate.
constexpr double kCleanSeparateOverlap = 0.2;
// Fraction of the smaller line height: up to this the lines overlap only partly and the
// narrower one leaves the flow; above it they lie on one line.
constexpr double kCleanPartialOverlap = 0.8;
// Fraction of the narrower line's width: lines on one line overlapping horizontally by
// more are tested for duplicate and contained text.
constexpr double kCleanDuplicateOverlap = 0.5;
// Fraction of the narrower line's width: lines on one line overlapping horizontally by
// at most this are pieces of one line and join.
constexpr double kCleanJoinOverlap = 0.1;
// Ratio of the taller line's height to the smaller one's: above it the lines differ in
// size, collide at any overlap beyond kCleanJoinOverlap, and the taller one leaves the flow.
constexpr double kCleanTallerRatio = 2.5;
// Fraction of the narrower line's width: lines of similar height on one line collide
// when they overlap horizontally by more than this (the wider one stays).
constexpr double kCleanCollideOverlap = 0.3;

// ---- BuildGaps: the white space between the columns of a block ----

// Points: the left edge of a block's leading gap.
constexpr float kLeadingGapLeft = -10.0f;
// Points: a column starting at most this far right of the previous column's right edge
// fuses with it.
constexpr float kColumnFuseDistance = 1.0f;
// Points: how far the trailing gap reaches beyond the page's right edge.
constexpr float kTrailingGapBeyondPage = 100.0f;

// ---- MergeDuplicateWords: pairing repeated words ----

// Words: a word without a copy found before this many words were kept means the two
// lines do not repeat each other, and nothing merges.
constexpr std::size_t kMinKeptBeforeUnmatched = 2;

// Points of horizontal overlap (negative: distance): of several words with the same
// text, the one overlapping most pairs up; a candidate overlapping by this or less never
// does, and the last one is taken when none overlaps more.
constexpr float kPartnerMinOverlap = -4095.0f;

// ---- BuildColumnRegions: bands that continue each other's columns ----

// Gaps of a band with a single column (left and right of it): two single-column bands
// always continue each other; bands with more columns need more matched gaps than this.
constexpr std::size_t kSingleColumnGaps = 2;

}  // namespace layout
