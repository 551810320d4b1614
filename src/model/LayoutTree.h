#pragma once
// Typed walks of the text tree: a page holds blocks, a block holds columns, a column holds
// text lines and a text line holds words. The lists hold CTextBase pointers; every walk
// here yields only the nodes of the type its level holds and skips any other node, so
// the type test is written once. Passes that splice or erase while walking keep their
// list iterators and ask LineAt/WordAt for the node at a position.

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "model/TextPage.h"

namespace nsPDFData {

// The node as a `Node` when it is exactly one, else null (also for null). The model's
// classes are final in practice, so an exact type comparison does the check at a fraction
// of a dynamic_cast's cost (the layout passes test every word of a page several times).
// `Node` may be const-qualified.
template <typename Node>
Node* NodeAs(CTextBase* node) {
  return node && typeid(*node) == typeid(Node) ? static_cast<Node*>(node) : nullptr;
}
template <typename Node>
const Node* NodeAs(const CTextBase* node) {
  return NodeAs<const Node>(const_cast<CTextBase*>(node));
}

// The line or word at a list position; null when the node there is of another type.
inline CTextLine* LineAt(TextList::iterator position) { return NodeAs<CTextLine>(*position); }
inline const CTextLine* LineAt(TextList::const_iterator position) { return NodeAs<const CTextLine>(*position); }
inline CTextWord* WordAt(TextList::iterator position) { return NodeAs<CTextWord>(*position); }
inline const CTextWord* WordAt(TextList::const_iterator position) { return NodeAs<const CTextWord>(*position); }

// The end of a typed walk: an iterator equals it once no node of its type is left ahead.
struct CTypedEnd {};

// Forward iterator over the nodes of one list that are a `Node`, yielding `Node&`.
// base() is the list position, for splicing or erasing after the walk has moved on.
template <typename Node, typename ListIterator>
class CTypedIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::remove_cv_t<Node>;
  using difference_type = std::ptrdiff_t;
  using pointer = Node*;
  using reference = Node&;

  CTypedIterator() = default;
  CTypedIterator(ListIterator position, ListIterator end) : m_itPosition(position), m_itEnd(end) { SkipOthers(); }

  Node& operator*() const { return *m_pNode; }
  Node* operator->() const { return m_pNode; }
  CTypedIterator& operator++() {
    ++m_itPosition;
    SkipOthers();
    return *this;
  }
  CTypedIterator operator++(int) {
    CTypedIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CTypedIterator& other) const { return m_itPosition == other.m_itPosition; }
  // The end test reads what the skipping has just found: the compiler knows the answer on
  // both ways out of the skipping and compares with the list's end only once.
  bool operator==(CTypedEnd) const { return !m_pNode; }
  ListIterator base() const { return m_itPosition; }

 private:
  void SkipOthers() {
    for (; m_itPosition != m_itEnd; ++m_itPosition)
      if ((m_pNode = NodeAs<Node>(*m_itPosition))) return;
    m_pNode = nullptr;
  }

  ListIterator m_itPosition{};  // the current node, or the list's end
  ListIterator m_itEnd{};       // the list's end
  Node* m_pNode = nullptr;      // the current node as a `Node`; null at the end
};

// The nodes of one list that are a `Node`, in list order. The list must not change while
// an iterator of the range is in use, except by erasing nodes the walk has passed.
template <typename Node, typename List>
class CTypedRange {
 public:
  using iterator = CTypedIterator<Node, decltype(std::declval<List&>().begin())>;

  explicit CTypedRange(List& list) : m_list(list) {}
  iterator begin() const { return iterator(m_list.begin(), m_list.end()); }
  CTypedEnd end() const { return {}; }
  bool empty() const { return begin() == end(); }

 private:
  List& m_list;
};

using LineRange = CTypedRange<CTextLine, TextList>;
using ConstLineRange = CTypedRange<const CTextLine, const TextList>;
using WordRange = CTypedRange<CTextWord, TextList>;
using ConstWordRange = CTypedRange<const CTextWord, const TextList>;

// The blocks of a page.
inline LineRange Blocks(CTextPage& page) { return LineRange(page.m_lstTextLines); }
inline ConstLineRange Blocks(const CTextPage& page) { return ConstLineRange(page.m_lstTextLines); }

// The columns of a block.
inline LineRange Columns(CTextLine& block) { return LineRange(block.m_lstTextLines); }
inline ConstLineRange Columns(const CTextLine& block) { return ConstLineRange(block.m_lstTextLines); }

// The text lines of a column.
inline LineRange Lines(CTextLine& column) { return LineRange(column.m_lstTextLines); }
inline ConstLineRange Lines(const CTextLine& column) { return ConstLineRange(column.m_lstTextLines); }

// The child lines of a line of any level (columns of a block, text lines of a column),
// for walks that recurse through the tree.
inline LineRange ChildLines(CTextLine& line) { return LineRange(line.m_lstTextLines); }
inline ConstLineRange ChildLines(const CTextLine& line) { return ConstLineRange(line.m_lstTextLines); }

// The words of a text line.
inline WordRange Words(CTextLine& line) { return WordRange(line.m_lstTextWords); }
inline ConstWordRange Words(const CTextLine& line) { return ConstWordRange(line.m_lstTextWords); }

// The first node of a level, when it is of the level's type: the first column of a block,
// the first text line of a block's first column, the first word of a text line. Null when
// the list is empty or its first node is of another type (the nodes after it are not tried).
inline CTextLine* FirstColumn(CTextLine& block) {
  return block.m_lstTextLines.empty() ? nullptr : LineAt(block.m_lstTextLines.begin());
}
inline const CTextLine* FirstColumn(const CTextLine& block) {
  return block.m_lstTextLines.empty() ? nullptr : LineAt(block.m_lstTextLines.cbegin());
}
inline CTextLine* FirstLine(CTextLine& block) {
  CTextLine* column = FirstColumn(block);
  return column && !column->m_lstTextLines.empty() ? LineAt(column->m_lstTextLines.begin()) : nullptr;
}
inline const CTextLine* FirstLine(const CTextLine& block) {
  const CTextLine* column = FirstColumn(block);
  return column && !column->m_lstTextLines.empty() ? LineAt(column->m_lstTextLines.cbegin()) : nullptr;
}
inline CTextWord* FirstWord(CTextLine& line) {
  return line.m_lstTextWords.empty() ? nullptr : WordAt(line.m_lstTextWords.begin());
}
inline const CTextWord* FirstWord(const CTextLine& line) {
  return line.m_lstTextWords.empty() ? nullptr : WordAt(line.m_lstTextWords.cbegin());
}

}  // namespace nsPDFData
