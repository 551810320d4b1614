#include "pdf/PageTree.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Entries of a /Kids array beyond which it is balanced into a tree.
constexpr int kMaxKids = 32;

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
  size_t m_nFirstPage = 0;      // index of its first page in the page list
  std::vector<int64_t> m_vecKidPages;  // pages beneath each /Kids entry kept so far
};

// Where the pages of a finished node lie in the page list.
struct PageRange {
  size_t m_nFirst = 0;
  size_t m_nCount = 0;
};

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
void StoreCount(fz_context* ctx, pdf_obj* node, size_t pages) {
  fz_try(ctx) {
    if (pdf_dict_get_int(ctx, node, PDF_NAME(Count)) != static_cast<int64_t>(pages))
      pdf_dict_put_int(ctx, node, PDF_NAME(Count), static_cast<int64_t>(pages));
  }
  fz_catch(ctx) {}
}

// Engine frame: one step of balancing: the entries of `array` (whose entry i holds
// `pages[i]` pages) grouped kMaxKids at a time into direct /Pages dictionaries. Returns the
// new array of groups (owned) and leaves each group's pages in `pages`, `count` becoming
// the number of groups.
pdf_obj* GroupKids(fz_context* ctx, pdf_document* doc, pdf_obj* array, int64_t* pages, int& count) {
  const int groups = (count + kMaxKids - 1) / kMaxKids;
  pdf_obj* grouped = pdf_new_array(ctx, doc, groups);
  fz_try(ctx) {
    for (int group = 0; group < groups; ++group) {
      pdf_obj* dict = pdf_new_dict(ctx, doc, 3);
      pdf_array_push_drop(ctx, grouped, dict);
      pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Pages));
      pdf_obj* kids = pdf_dict_put_array(ctx, dict, PDF_NAME(Kids), kMaxKids);
      int64_t sum = 0;
      for (int i = group * kMaxKids; i < count && i < (group + 1) * kMaxKids; ++i) {
        pdf_array_push(ctx, kids, pdf_array_get(ctx, array, i));
        sum += pages[i];
      }
      pdf_dict_put_int(ctx, dict, PDF_NAME(Count), sum);
      pages[group] = sum;
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, grouped);
    fz_rethrow(ctx);
  }
  count = groups;
  return grouped;
}

// Engine frame: gives a node whose /Kids is longer than kMaxKids a balanced tree of
// direct /Pages dictionaries below it instead. The engine looks a page up by walking
// /Kids from the root, so a flat array of n pages costs n steps per page. The pages keep
// their /Parent, so what they inherit stays as it was. `pages` holds the pages beneath
// each entry and is used up. Nothing changes when memory runs out.
void BalanceKids(fz_context* ctx, pdf_document* doc, pdf_obj* node, std::vector<int64_t>& pages) {
  int count = static_cast<int>(pages.size());
  pdf_obj* current = nullptr;
  fz_var(current);
  fz_try(ctx) {
    current = pdf_keep_obj(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids)));
    while (count > kMaxKids) {
      pdf_obj* grouped = GroupKids(ctx, doc, current, pages.data(), count);
      pdf_drop_obj(ctx, current);
      current = grouped;
    }
    pdf_dict_put(ctx, node, PDF_NAME(Kids), current);
  }
  fz_always(ctx) { pdf_drop_obj(ctx, current); }
  fz_catch(ctx) {}
}

// Engine frame: hands the engine its map from page object to page number (sorted by
// object number, as its lookup searches it), which finds the page a link names without
// walking the tree. The map from page number to object is not given: the engine's lookup
// through it hands out references that are never dropped.
void InstallReverseMap(fz_context* ctx, pdf_document* doc, const std::vector<std::pair<int, int>>& objectPages) {
  const int count = static_cast<int>(objectPages.size());
  pdf_rev_page_map* reverse = nullptr;
  fz_var(reverse);
  fz_try(ctx) { reverse = static_cast<pdf_rev_page_map*>(fz_malloc_array(ctx, count, pdf_rev_page_map)); }
  fz_catch(ctx) { return; }
  for (int i = 0; i < count; ++i) reverse[i] = pdf_rev_page_map{objectPages[i].second, objectPages[i].first};
  doc->rev_page_map = reverse;
  doc->map_page_count = count;
}

class CPageTreeWalk {
 public:
  CPageTreeWalk(fz_context* ctx, pdf_document* doc) : m_ctx(ctx), m_pDoc(doc) {}
  ~CPageTreeWalk() {
    for (Level& level : m_vecPath) pdf_drop_obj(m_ctx, level.m_pNode);
  }
  CPageTreeWalk(const CPageTreeWalk&) = delete;
  CPageTreeWalk& operator=(const CPageTreeWalk&) = delete;

  // Walks the tree below `root` (kept; the walk drops it) and returns its pages' object
  // numbers in page order (0 for a page that is no indirect object).
  std::vector<int> Run(pdf_obj* root, int rootNum) {
    Enter(root, rootNum);
    while (!m_vecPath.empty()) {
      if (m_vecPath.back().m_nNextKid < m_vecPath.back().m_nKidCount)
        VisitNextKid();
      else
        Leave();
    }
    return std::move(m_vecPages);
  }

 private:
  void Enter(pdf_obj* node, int num) {
    m_vecPath.push_back(Level{node, num, 0, CountKids(m_ctx, node), m_vecPages.size(), {}});
    if (num != 0) m_setOnPath.insert(num);
  }

  void Leave() {
    Level level = std::move(m_vecPath.back());
    m_vecPath.pop_back();
    const PageRange pages{level.m_nFirstPage, m_vecPages.size() - level.m_nFirstPage};
    StoreCount(m_ctx, level.m_pNode, pages.m_nCount);
    if (level.m_vecKidPages.size() > static_cast<size_t>(kMaxKids))
      BalanceKids(m_ctx, m_pDoc, level.m_pNode, level.m_vecKidPages);
    pdf_drop_obj(m_ctx, level.m_pNode);
    if (!m_vecPath.empty()) m_vecPath.back().m_vecKidPages.push_back(static_cast<int64_t>(pages.m_nCount));
    if (level.m_nNum != 0) {
      m_setOnPath.erase(level.m_nNum);
      m_mapFinished[level.m_nNum] = pages;
    }
  }

  // Appends a page of the current node, unless the count is full.
  void AddPage(int num) {
    const bool room = m_vecPages.size() < static_cast<size_t>(kMaxPageCount);
    if (room) m_vecPages.push_back(num);
    m_vecPath.back().m_vecKidPages.push_back(room ? 1 : 0);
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
      AddPage(0);
      ++level.m_nNextKid;
      return;
    }
    ++level.m_nNextKid;
    if (kid.m_eKind == KidKind::Page) {
      AddPage(kid.m_nNum);
      return;
    }
    // A node reached again through another parent holds the pages it held the first time.
    if (auto seen = m_mapFinished.find(kid.m_nNum); kid.m_nNum != 0 && seen != m_mapFinished.end()) {
      pdf_drop_obj(m_ctx, kid.m_pNode);
      const size_t before = m_vecPages.size();
      for (size_t i = 0; i < seen->second.m_nCount && m_vecPages.size() < static_cast<size_t>(kMaxPageCount); ++i)
        m_vecPages.push_back(m_vecPages[seen->second.m_nFirst + i]);
      level.m_vecKidPages.push_back(static_cast<int64_t>(m_vecPages.size() - before));
      return;
    }
    Enter(kid.m_pNode, kid.m_nNum);
  }

  fz_context* m_ctx;
  pdf_document* m_pDoc;
  std::vector<Level> m_vecPath;                      // the nodes from the root to the current one
  std::unordered_set<int> m_setOnPath;               // object numbers of the indirect nodes on the path
  std::unordered_map<int, PageRange> m_mapFinished;  // pages of each finished indirect node
  std::vector<int> m_vecPages;                       // object number of each page found, in order
};

}  // namespace

int CountPageTree(fz_context* ctx, pdf_document* doc) {
  int rootNum = 0;
  pdf_obj* root = KeepTreeRoot(ctx, doc, rootNum);
  if (!root) return 0;
  const std::vector<int> pages = CPageTreeWalk(ctx, doc).Run(root, rootNum);
  std::vector<std::pair<int, int>> objectPages;
  objectPages.reserve(pages.size());
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] > 0) objectPages.emplace_back(pages[i], static_cast<int>(i));
  std::sort(objectPages.begin(), objectPages.end());
  if (!objectPages.empty()) InstallReverseMap(ctx, doc, objectPages);
  return static_cast<int>(pages.size());
}

void ReleasePageTree(fz_context* ctx, pdf_document* doc) {
  if (!doc || !doc->rev_page_map || doc->fwd_page_map) return;
  fz_free(ctx, doc->rev_page_map);
  doc->rev_page_map = nullptr;
  doc->map_page_count = 0;
}

