#include "gml_BasePersIdMapper.h"

#include <cstdlib>
#include <set>
#include <unordered_map>

#include "gml_BoolOp.h"

namespace {
char const* const kSpace = " \t\n\v\f\r";

// The words of a list of marks separated by white space.
std::vector<std::string> Split(std::string const& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t const from = s.find_first_not_of(kSpace, i);
    if (from == std::string::npos) break;
    std::size_t to = s.find_first_of(kSpace, from);
    if (to == std::string::npos) to = s.size();
    out.emplace_back(s, from, to - from);
    i = to;
  }
  return out;
}
}  // namespace

gml_BasePersIdMapper::gml_BasePersIdMapper(cax_BODY oldBody, cax_BODY newBody, char const* markName,
                                           char const* parentName)
    : old_(oldBody), new_(newBody), mark_(markName), parent_(parentName) {}

void gml_BasePersIdMapper::MapBodies() {
  if (!new_ || new_->IsNull()) return;
  ownNews_ = std::make_unique<gml_BodyTables>(new_->Shape());
  MapBodies(*ownNews_);
}

void gml_BasePersIdMapper::MapBodies(gml_BodyTables const& newShapes) {
  if (!new_ || new_->IsNull()) return;
  news_ = &newShapes;
  // Values are copies: the body's attributes change as ids are given.
  gml_BodyTables const olds(old_ && !old_->IsNull() ? old_->Shape() : TopoDS_Shape());
  gml_BodyTables::Values const oldMarksAll = olds.ValuesOf(old_, parent_);
  gml_BodyTables::Values const oldIdsAll = olds.ValuesOf(old_, gml_PERS_ID);
  gml_BodyTables::Values const newMarksAll = newShapes.ValuesOf(new_, mark_);
  for (int k = 0; k < 4; ++k) {
    Counts& c = counts_[k];
    gml_ShapeTable const& news = newShapes.Shapes(k);
    std::vector<std::string> const& oldMarks = oldMarksAll[std::size_t(k)];
    std::vector<std::string> const& oldIds = oldIdsAll[std::size_t(k)];
    std::vector<std::string> const& newMarks = newMarksAll[std::size_t(k)];
    int const numOld = olds.Extent(k);
    // Old entities by their whole marks (in order: the pieces of a split
    // entity share their marks), and by each mark.
    std::unordered_map<std::string, std::vector<int>> byKey;
    std::unordered_map<std::string, std::vector<int>> byMark;
    for (int i = 1; i <= numOld; ++i) {
      if (oldMarks[std::size_t(i)].empty() || oldIds[std::size_t(i)].empty()) continue;
      ++c.oldToMap;
      byKey[oldMarks[std::size_t(i)]].push_back(i);
      for (std::string const& m : Split(oldMarks[std::size_t(i)])) byMark[m].push_back(i);
    }
    std::unordered_map<std::string, std::size_t> used;  // old entities of a key taken so far
    std::vector<bool> taken(std::size_t(numOld) + 1, false);
    std::vector<int> partial;
    for (int j = 1; j <= news.Extent(); ++j) {
      if (newMarks[std::size_t(j)].empty()) continue;
      ++c.newToMap;
      // The pieces of one key are paired in order, so that the same result
      // made again keeps every id.
      auto it = byKey.find(newMarks[std::size_t(j)]);
      if (it != byKey.end()) {
        std::size_t& next = used[newMarks[std::size_t(j)]];
        if (next < it->second.size()) {
          int i = it->second[next++];
          taken[std::size_t(i)] = true;
          ++c.oldMapped;
          ++c.newMapped;
          new_->AppendStringAttribute(news(j), gml_PERS_ID, oldIds[std::size_t(i)]);
          if (k < 3) carried_[k].push_back(std::atoi(oldIds[std::size_t(i)].c_str()));
          continue;
        }
      }
      partial.push_back(j);
    }
    if (k == 3 || byMark.empty()) continue;
    // Old entities not carried whose marks went into new ones: their ids
    // are the parents of those.
    for (int j : partial) {
      std::set<int> from;
      for (std::string const& m : Split(newMarks[std::size_t(j)])) {
        auto it = byMark.find(m);
        if (it == byMark.end()) continue;
        for (int i : it->second)
          if (!taken[std::size_t(i)]) from.insert(i);
      }
      for (int i : from) parents_[k][std::atoi(oldIds[std::size_t(i)].c_str())].push_back(j);
    }
  }
}

int gml_BasePersIdMapper::ParentsMapped(int slot) const {
  return slot >= 0 && slot < 3 ? int(parents_[slot].size()) : 0;
}

int gml_BasePersIdMapper::ParentTargets(int slot) const {
  if (slot < 0 || slot >= 3 || !news_) return 0;
  std::vector<bool> target(std::size_t(news_->Extent(slot)) + 1, false);
  int n = 0;
  for (auto const& p : parents_[slot])
    for (int j : p.second)
      if (!target[std::size_t(j)]) {
        target[std::size_t(j)] = true;
        ++n;
      }
  return n;
}

void gml_BasePersIdMapper::FillParentMap(gml_BoolMap& map) const {
  if (!new_) return;
  int const kKinds[3] = {gml_CellKind, gml_FaceKind, gml_EdgeKind};
  bool anyParents = false;
  for (int k = 0; k < 3; ++k) {
    gml_BoolMapTable* table = map.GetMap(kKinds[k]);
    for (int id : carried_[k]) table->Add(id, id);
    anyParents = anyParents || !parents_[k].empty();
  }
  if (!anyParents || !news_) return;
  gml_BodyTables::Values const ids = news_->ValuesOf(new_, gml_PERS_ID);
  for (int k = 0; k < 3; ++k) {
    gml_BoolMapTable* table = map.GetMap(kKinds[k]);
    for (auto const& p : parents_[k])
      for (int j : p.second)
        if (!ids[std::size_t(k)][std::size_t(j)].empty())
          table->Add(p.first, std::atoi(ids[std::size_t(k)][std::size_t(j)].c_str()));
  }
}
