#include "gml_PersistentIds.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "gml_GeometricComponent.h"

class gml_PersistentIds::BecameLog {
public:
  struct Entry {
    std::size_t step;  // the step that recorded it
    std::vector<int> ids;
  };
  mutable std::mutex lock;
  std::unordered_map<int, Entry> entries;  // by earlier id
  std::size_t steps = 0;
};

namespace {
// A table of n entities, none given an id yet, that goes on from `old`:
// what earlier ids became and the largest id.
template <class T>
T Continued(T const& old, std::size_t n) {
  T t;
  t.became = old.became;
  t.steps = old.steps;
  t.lastId = old.lastId;
  t.idOf.assign(n + 1, 0);
  return t;
}
}  // namespace

void gml_PersistentIds::AddBecame(Table& t, std::vector<std::pair<int, int>> const& became) {
  if (became.empty()) return;
  if (t.became) {
    // In place when the table sees every step so far and no earlier id of
    // the step has an entry already (an id is split or merged once along
    // one line of tables).
    std::lock_guard<std::mutex> hold(t.became->lock);
    BecameLog& log = *t.became;
    bool fresh = t.steps == log.steps;
    for (std::size_t i = 0; fresh && i < became.size(); ++i) fresh = !log.entries.count(became[i].first);
    if (fresh) {
      for (auto const& b : became) {
        BecameLog::Entry& e = log.entries[b.first];
        e.step = log.steps;
        e.ids.push_back(b.second);
      }
      t.steps = ++log.steps;
      return;
    }
  }
  auto copy = std::make_shared<BecameLog>();
  if (t.became) {
    std::lock_guard<std::mutex> hold(t.became->lock);
    for (auto const& e : t.became->entries)
      if (e.second.step < t.steps) copy->entries.emplace(e.first, BecameLog::Entry{0, e.second.ids});
  }
  for (auto const& b : became) copy->entries[b.first].ids.push_back(b.second);
  copy->steps = 1;
  t.became = std::move(copy);
  t.steps = 1;
}

std::vector<int> gml_PersistentIds::BecameOf(Table const& t, int id) {
  if (!t.became) return {};
  std::lock_guard<std::mutex> hold(t.became->lock);
  auto it = t.became->entries.find(id);
  if (it == t.became->entries.end() || it->second.step >= t.steps) return {};
  return it->second.ids;
}

void gml_PersistentIds::IndexById::Build(std::vector<int> const& idOf, int lastId) {
  dense_.clear();
  sparse_.clear();
  std::size_t const n = idOf.size();
  if (lastId >= 0 && std::size_t(lastId) <= 4 * n + 4096) {
    dense_.assign(std::size_t(lastId) + 1, 0);
    for (std::size_t i = 1; i < n; ++i)
      if (idOf[i] > 0 && idOf[i] <= lastId) dense_[std::size_t(idOf[i])] = int(i);
    return;
  }
  sparse_.reserve(n);
  for (std::size_t i = 1; i < n; ++i) sparse_[idOf[i]] = int(i);
}

int gml_PersistentIds::KindOfSlot(int slot) {
  static int const kinds[NumSlots] = {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind};
  return kinds[slot];
}

void gml_PersistentIds::Assign(int kind, std::vector<int> const& idByIndex) {
  int s = Slot(kind);
  if (s < 0) return;
  Table& t = t_[s];
  t = Table();
  t.idOf = idByIndex.empty() ? std::vector<int>{0} : idByIndex;
  t.idOf[0] = 0;
  for (int id : t.idOf) t.lastId = std::max(t.lastId, id);
  std::unordered_set<int> given;
  given.reserve(t.idOf.size());
  for (std::size_t i = 1; i < t.idOf.size(); ++i)
    if (t.idOf[i] <= 0 || !given.insert(t.idOf[i]).second) t.idOf[i] = ++t.lastId;
  t.indexOf.Build(t.idOf, t.lastId);
}

void gml_PersistentIds::AssignFresh(int kind, int count) {
  int s = Slot(kind);
  if (s < 0) return;
  Table& t = t_[s];
  t = Table();
  t.idOf.resize(std::size_t(count) + 1, 0);
  for (int i = 1; i <= count; ++i) t.idOf[std::size_t(i)] = i;
  t.lastId = count;
  t.indexOf.Build(t.idOf, t.lastId);
}

void gml_PersistentIds::Carry(int kind, gml_PersistentIds const& previous, gml_ShapeTable const& oldMap,
                              gml_ShapeTable const& newMap, Handle(BRepTools_History) const& history,
                              int same, std::vector<int> const* newOf) {
  int s = Slot(kind);
  if (s < 0) return;
  Table const& old = previous.t_[s];
  int n = newMap.Extent();
  auto t = Continued(old, std::size_t(n));

  // Links (new index, old index) from each old entity to the new entities
  // it reaches, in old-index order; how many new entities each old one
  // reaches, and how many old ones reach each new one.
  std::vector<std::pair<int, int>> links;
  links.reserve(std::size_t(std::max(n, oldMap.Extent())));
  std::vector<int> reached(std::size_t(n) + 1, 0);
  std::vector<int> images(std::size_t(oldMap.Extent()) + 1, 0);
  std::vector<int> targets;
  TopAbs_ShapeEnum type = oldMap.Extent() > 0 ? oldMap(1).ShapeType() : TopAbs_SHAPE;
  same = std::min({same, oldMap.Extent(), newMap.Extent()});
  for (int j = 1; j <= same && j < int(old.idOf.size()); ++j) {
    links.emplace_back(j, j);
    ++reached[std::size_t(j)];
    images[std::size_t(j)] = 1;
  }
  for (int j = std::max(same, 0) + 1; j <= oldMap.Extent() && j < int(old.idOf.size()); ++j) {
    // The shape is read only where it is to be looked up.
    int at = newOf ? (std::size_t(j) < newOf->size() ? (*newOf)[std::size_t(j)] : 0) : 0;
    TopoDS_Shape const shape = at > 0 ? TopoDS_Shape() : oldMap(j);
    if (!newOf) at = newMap.FindIndex(shape);
    targets.clear();
    if (at > 0) {
      targets.push_back(at);
    } else if (!history.IsNull() && !history->IsRemoved(shape)) {
      for (TopTools_ListOfShape::Iterator it(history->Modified(shape)); it.More(); it.Next()) {
        TopoDS_Shape const& image = it.Value();
        if (image.ShapeType() == type) {
          if (int k = newMap.FindIndex(image)) targets.push_back(k);
        } else {
          // An image of another type (a face that became a shell of faces).
          TopTools_IndexedMapOfShape sub;
          TopExp::MapShapes(image, type, sub);
          for (int m = 1; m <= sub.Extent(); ++m)
            if (int k = newMap.FindIndex(sub(m))) targets.push_back(k);
        }
      }
      std::sort(targets.begin(), targets.end());
      targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    }
    for (int k : targets) {
      links.emplace_back(k, j);
      ++reached[std::size_t(k)];
    }
    images[std::size_t(j)] = int(targets.size());
  }
  // The links grouped by new index, each group in old-index order.
  std::vector<int> first(std::size_t(n) + 2, 0);
  for (int i = 1; i <= n; ++i) first[std::size_t(i) + 1] = first[std::size_t(i)] + reached[std::size_t(i)];
  std::vector<int> from(links.size());
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (auto const& l : links) from[std::size_t(fill[std::size_t(l.first)]++)] = l.second;
  }

  std::vector<std::pair<int, int>> became;  // (earlier id, id it became)
  for (int i = 1; i <= n; ++i) {
    int const b = first[std::size_t(i)], e = first[std::size_t(i) + 1];
    int id;
    if (e - b == 1 && images[std::size_t(from[std::size_t(b)])] == 1) {
      id = old.idOf[std::size_t(from[std::size_t(b)])];
    } else {
      id = ++t.lastId;
      for (int p = b; p < e; ++p) became.emplace_back(old.idOf[std::size_t(from[std::size_t(p)])], id);
    }
    t.idOf[std::size_t(i)] = id;
  }
  AddBecame(t, became);
  t.indexOf.Build(t.idOf, t.lastId);
  t_[s] = std::move(t);
}

void gml_PersistentIds::CarryByIndex(int kind, gml_PersistentIds const& previous, std::vector<int> const& fromIndex) {
  int s = Slot(kind);
  if (s < 0) return;
  Table const& old = previous.t_[s];
  std::size_t n = fromIndex.empty() ? 0 : fromIndex.size() - 1;
  auto t = Continued(old, n);
  for (std::size_t i = 1; i <= n; ++i) {
    int j = fromIndex[i];
    t.idOf[i] = j > 0 && std::size_t(j) < old.idOf.size() ? old.idOf[std::size_t(j)] : ++t.lastId;
  }
  t.indexOf.Build(t.idOf, t.lastId);
  t_[s] = std::move(t);
}

int gml_PersistentIds::LastId(int kind) const {
  int s = Slot(kind);
  return s < 0 ? 0 : t_[s].lastId;
}

std::vector<int> gml_PersistentIds::Resolve(int kind, int id) const {
  std::vector<int> result;
  int s = Slot(kind);
  if (s < 0) return result;
  Table const& t = t_[s];
  if (int live = t.indexOf.Find(id)) return {live};
  std::vector<int> work{id};
  std::unordered_set<int> seen;
  while (!work.empty()) {
    int cur = work.back();
    work.pop_back();
    if (!seen.insert(cur).second) continue;
    if (int live = t.indexOf.Find(cur)) {
      result.push_back(live);
      continue;
    }
    std::vector<int> next = BecameOf(t, cur);
    work.insert(work.end(), next.begin(), next.end());
  }
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

bool gml_PersistentIds::IsKnown(int kind, int id) const {
  int s = Slot(kind);
  return s >= 0 && id > 0 && id <= t_[s].lastId;
}
