#include "gml_BasePersIdMapper.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>

#include "gml_BoolOp.h"

namespace {
TopAbs_ShapeEnum const kTypes[4] = {TopAbs_SOLID, TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX};
int const kKinds[4] = {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind};

// The value of each entity's attribute of that name, by index of `map`
// (empty for none). Copies: the body's attributes change as ids are given.
std::vector<std::string> ValuesOf(cax_Body const* body, TopTools_IndexedMapOfShape const& map, std::string const& name) {
  std::vector<std::string> out(std::size_t(map.Extent()) + 1);
  if (!body) return out;
  for (cax_StringAttribute const& a : body->StringAttributes()) {
    if (a.name != name) continue;
    int i = map.FindIndex(a.entity);
    if (i > 0) out[std::size_t(i)] = a.value;
  }
  return out;
}

std::vector<std::string> Split(std::string const& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}
}  // namespace

gml_BasePersIdMapper::gml_BasePersIdMapper(cax_BODY oldBody, cax_BODY newBody, char const* markName,
                                           char const* parentName)
    : old_(oldBody), new_(newBody), mark_(markName), parent_(parentName) {}

void gml_BasePersIdMapper::MapBodies() {
  if (!new_ || new_->IsNull()) return;
  for (int k = 0; k < 4; ++k) {
    Counts& c = counts_[k];
    TopTools_IndexedMapOfShape olds, news;
    if (old_ && !old_->IsNull()) TopExp::MapShapes(old_->Shape(), kTypes[k], olds);
    TopExp::MapShapes(new_->Shape(), kTypes[k], news);
    std::vector<std::string> const oldMarks = ValuesOf(old_, olds, parent_);
    std::vector<std::string> const oldIds = ValuesOf(old_, olds, gml_PERS_ID);
    std::vector<std::string> const newMarks = ValuesOf(new_, news, mark_);
    // Old entities by their whole marks (in order: the pieces of a split
    // entity share their marks), and by each mark.
    std::unordered_map<std::string, std::vector<int>> byKey;
    std::unordered_map<std::string, std::vector<int>> byMark;
    for (int i = 1; i <= olds.Extent(); ++i) {
      if (oldMarks[std::size_t(i)].empty() || oldIds[std::size_t(i)].empty()) continue;
      ++c.oldToMap;
      byKey[oldMarks[std::size_t(i)]].push_back(i);
      for (std::string const& m : Split(oldMarks[std::size_t(i)])) byMark[m].push_back(i);
    }
    std::unordered_map<std::string, std::size_t> used;  // old entities of a key taken so far
    std::vector<bool> taken(std::size_t(olds.Extent()) + 1, false);
    std::vector<int> partial;
    for (int j = 1; j <= news.Extent(); ++j) {
      if (newMarks[std::size_t(j)].empty()) continue;
      ++c.newToMap;
      // The pieces of one key are paired in order, so that the same result
      // made again keeps every id.
      auto it = byKey.find(newMarks[std::size_t(j)]);
      std::size_t& next = used[newMarks[std::size_t(j)]];
      if (it != byKey.end() && next < it->second.size()) {
        int i = it->second[next++];
        taken[std::size_t(i)] = true;
        ++c.oldMapped;
        ++c.newMapped;
        new_->AppendStringAttribute(news(j), gml_PERS_ID, oldIds[std::size_t(i)]);
        if (k < 3) carried_[k].push_back(std::atoi(oldIds[std::size_t(i)].c_str()));
        continue;
      }
      partial.push_back(j);
    }
    if (k == 3) continue;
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
      for (int i : from) parents_[k][std::atoi(oldIds[std::size_t(i)].c_str())].push_back(news(j));
    }
  }
}

int gml_BasePersIdMapper::ParentsMapped(int slot) const {
  return slot >= 0 && slot < 3 ? int(parents_[slot].size()) : 0;
}

int gml_BasePersIdMapper::ParentTargets(int slot) const {
  if (slot < 0 || slot >= 3) return 0;
  TopTools_IndexedMapOfShape targets;
  for (auto const& p : parents_[slot])
    for (TopoDS_Shape const& s : p.second) targets.Add(s);
  return targets.Extent();
}

void gml_BasePersIdMapper::FillParentMap(gml_BoolMap& map) const {
  if (!new_) return;
  for (int k = 0; k < 3; ++k) {
    gml_BoolMapTable* table = map.GetMap(kKinds[k]);
    for (int id : carried_[k]) table->Add(id, id);
    if (parents_[k].empty()) continue;
    TopTools_IndexedMapOfShape news;
    TopExp::MapShapes(new_->Shape(), kTypes[k], news);
    std::vector<std::string> const ids = ValuesOf(new_, news, gml_PERS_ID);
    for (auto const& p : parents_[k])
      for (TopoDS_Shape const& s : p.second) {
        int j = news.FindIndex(s);
        if (j > 0 && !ids[std::size_t(j)].empty()) table->Add(p.first, std::atoi(ids[std::size_t(j)].c_str()));
      }
  }
}
