#include "pdf/PageTree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The engine's own page-tree map makes page lookups constant-time, but it is built by a
// recursive walk: it is asked for only when the tree is shallow enough for that.
constexpr size_t kMaxDepthForEngineMap = 64;

enum class KidKind { Page, Pages, Drop };

// What one entry of a /Kids array is, classified as the engine's page lookup does.
struct KidFacts {
  KidKind m_eKind = KidKind::Drop;
  int m_nNum = 0;               // object number when the kid is an indirect reference, else 0
  pdf_obj* m_pNode = nullptr;   // the resolved page-tree node, kept; only for KidKind::Pages
};

// One page-tree node on the walk's path, with the pages found beneath it so far.
struct Level {
  pdf_obj* m_pNode = nullptr;   // kept until the level is finished
  int m_nNum = 0;               // object number, 0 for a direct node
  int m_nNextKid = 0;           // index of the next /Kids entry to look at
  int m_nKidCount = 0;          // entries in /Kids
  int64_t m_nPages = 0;         // pages found so far, saturated at kMaxPageCount
};

int64_t AddPages(int64_t a, int64_t b) { return std::min<int64_t>(a + b, kMaxPageCount); }

// Engine frame: the root node of the page tree, kept; null when there is none.
pdf_obj* KeepTreeRoot(fz_context* ctx, pdf_document* doc, int& num) {
  pdf_obj* root = nullptr;
  fz_var(root);
  fz_try(ctx) {
    pdf_obj* ref = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
    num = pdf_is_indirect(ctx, ref) ? pdf_to_num(ctx, ref) : 0;
    pdf_obj* node = pdf_resolve_indirect_chain(ctx, ref);
    if (pdf_is_dict(ctx, node)) root = pdf_keep_obj(ctx, node);
  }
  fz_catch(ctx) { root = nullptr; }
  return root;
}

// Engine frame: the number of entries in the node's /Kids; 0 when it has none or on error.
int CountKids(fz_context* ctx, pdf_obj* node) {
  int count = 0;
  fz_var(count);
  fz_try(ctx) { count = pdf_array_len(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids))); }
  fz_catch(ctx) { count = 0; }
  return count;
}

// Engine frame: classifies entry `index` of the node's /Kids. A node is another level of
// the tree when its /Type says Pages, or, without a /Type, when it has /Kids and no
// /MediaBox; any other dictionary is a page. Anything else, or an entry that cannot be
// read, is to be dropped.
KidFacts ReadKid(fz_context* ctx, pdf_obj* node, int index) {
  KidFacts facts;
  fz_try(ctx) {
    pdf_obj* ref = pdf_array_get(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids)), index);
    pdf_obj* kid = pdf_resolve_indirect_chain(ctx, ref);
    if (pdf_is_dict(ctx, kid)) {
      pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
      const bool pages = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                              : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) && !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
      facts.m_nNum = pdf_is_indirect(ctx, ref) ? pdf_to_num(ctx, ref) : 0;
      facts.m_eKind = pages ? KidKind::Pages : KidKind::Page;
      if (pages) facts.m_pNode = pdf_keep_obj(ctx, kid);
    }
  }
  fz_catch(ctx) { facts = KidFacts{}; }
  return facts;
}

// Engine frame: removes entry `index` from the node's /Kids; false when it could not.
bool DropKid(fz_context* ctx, pdf_obj* node, int index) {
  bool dropped = false;
  fz_var(dropped);
  fz_try(ctx) {
    pdf_array_delete(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids)), index);
    dropped = true;
  }
  fz_catch(ctx) { dropped = false; }
  return dropped;
}

// Engine frame: sets the node's /Count to `pages` where it says otherwise.
void StoreCount(fz_context* ctx, pdf_obj* node, int64_t pages) {
  fz_try(ctx) {
    if (pdf_dict_get_int(ctx, node, PDF_NAME(Count)) != pages) pdf_dict_put_int(ctx, node, PDF_NAME(Count), pages);
  }
  fz_catch(ctx) {}
}

// Engine frame: loads the engine's page-tree map; false when the engine could not.
bool LoadEngineMap(fz_context* ctx, pdf_document* doc) {
  bool loaded = false;
  fz_var(loaded);
  fz_try(ctx) {
    pdf_load_page_tree(ctx, doc);
    loaded = true;
  }
  fz_catch(ctx) { loaded = false; }
  return loaded;
}

class CPageTreeWalk {
 public:
  CPageTreeWalk(fz_context* ctx) : m_ctx(ctx) {}
  ~CPageTreeWalk() {
    for (Level& level : m_vecPath) pdf_drop_obj(m_ctx, level.m_pNode);
  }
  CPageTreeWalk(const CPageTreeWalk&) = delete;
  CPageTreeWalk& operator=(const CPageTreeWalk&) = delete;

  int64_t Run(pdf_obj* root, int rootNum) {
    Enter(root, rootNum);
    int64_t total = 0;
    while (!m_vecPath.empty()) {
      if (m_vecPath.back().m_nNextKid < m_vecPath.back().m_nKidCount)
        VisitNextKid();
      else
        total = Leave();
    }
    return total;
  }

  size_t MaxDepth() const { return m_nMaxDepth; }

 private:
  void Enter(pdf_obj* node, int num) {
    m_vecPath.push_back(Level{node, num, 0, CountKids(m_ctx, node), 0});
    if (num != 0) m_setOnPath.insert(num);
    m_nMaxDepth = std::max(m_nMaxDepth, m_vecPath.size());
  }

  // Finishes the deepest level; returns its pages.
  int64_t Leave() {
    Level level = m_vecPath.back();
    m_vecPath.pop_back();
    StoreCount(m_ctx, level.m_pNode, level.m_nPages);
    pdf_drop_obj(m_ctx, level.m_pNode);
    if (level.m_nNum != 0) {
      m_setOnPath.erase(level.m_nNum);
      m_mapPages[level.m_nNum] = level.m_nPages;
    }
    if (!m_vecPath.empty()) m_vecPath.back().m_nPages = AddPages(m_vecPath.back().m_nPages, level.m_nPages);
    return level.m_nPages;
  }

  void VisitNextKid() {
    Level& level = m_vecPath.back();
    const KidFacts kid = ReadKid(m_ctx, level.m_pNode, level.m_nNextKid);
    const bool loop = kid.m_eKind == KidKind::Pages && kid.m_nNum != 0 && m_setOnPath.count(kid.m_nNum) != 0;
    if (kid.m_eKind == KidKind::Drop || loop) {
      pdf_drop_obj(m_ctx, kid.m_pNode);
      if (DropKid(m_ctx, level.m_pNode, level.m_nNextKid)) {
        --level.m_nKidCount;
        return;
      }
      // The entry stays in the tree, where the engine's lookup takes it for a page.
      level.m_nPages = AddPages(level.m_nPages, 1);
      ++level.m_nNextKid;
      return;
    }
    ++level.m_nNextKid;
    if (kid.m_eKind == KidKind::Page) {
      level.m_nPages = AddPages(level.m_nPages, 1);
      return;
    }
    // A node reached again through another parent holds the pages it held the first time.
    if (auto seen = m_mapPages.find(kid.m_nNum); kid.m_nNum != 0 && seen != m_mapPages.end()) {
      pdf_drop_obj(m_ctx, kid.m_pNode);
      level.m_nPages = AddPages(level.m_nPages, seen->second);
      return;
    }
    Enter(kid.m_pNode, kid.m_nNum);
  }

  fz_context* m_ctx;
  std::vector<Level> m_vecPath;                  // the nodes from the root to the current one
  std::unordered_set<int> m_setOnPath;           // object numbers of the indirect nodes on the path
  std::unordered_map<int, int64_t> m_mapPages;   // pages beneath each finished indirect node
  size_t m_nMaxDepth = 0;                        // deepest path seen
};

}  // namespace

int CountPageTree(fz_context* ctx, pdf_document* doc) {
  int rootNum = 0;
  pdf_obj* root = KeepTreeRoot(ctx, doc, rootNum);
  if (!root) return 0;
  CPageTreeWalk walk(ctx);
  const int64_t pages = walk.Run(root, rootNum);
  // With the counts true, the engine's map is as large as the pages found; without it a
  // page lookup scans the tree, which is slow for a long flat /Kids array.
  if (pages > 0 && walk.MaxDepth() <= kMaxDepthForEngineMap) LoadEngineMap(ctx, doc);
  return static_cast<int>(pages);
}
