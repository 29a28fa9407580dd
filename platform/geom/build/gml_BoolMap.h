#pragma once
// gml_BoolMap: what a kernel operation made of the entities it was given.
// For each old cell, face, edge and vertex, by persistent id, it tells the
// persistent ids of the new entities the old one became (several after a
// split, one shared by several old ones after a merge, none when it is gone),
// one lookup table per kind.
#include <unordered_map>
#include <vector>

#include "cow_List.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "mem_AllocationOperators.h"

class gml_BoolMapTable {
public:
  void Add(int oldId, int newId) {
    std::vector<int>& to = map_[oldId];
    for (int n : to)
      if (n == newId) return;
    to.push_back(newId);
  }
  // The new ids of the old one (appended); false when it became nothing.
  bool LookUp(int oldId, cow_List<int>& newIds) const {
    auto it = map_.find(oldId);
    if (it == map_.end() || it->second.empty()) return false;
    for (int n : it->second) newIds.Append(n);
    return true;
  }
  bool IsEmpty() const { return map_.empty(); }

private:
  std::unordered_map<int, std::vector<int>> map_;
};

class gml_BoolMap : public mem_AllocationOperators {
public:
  gml_BoolMapTable& GetCellMap() { return tables_[0]; }
  gml_BoolMapTable& GetFaceMap() { return tables_[1]; }
  gml_BoolMapTable& GetEdgeMap() { return tables_[2]; }
  gml_BoolMapTable& GetVertexMap() { return tables_[3]; }
  gml_BoolMapTable const& GetCellMap() const { return tables_[0]; }
  gml_BoolMapTable const& GetFaceMap() const { return tables_[1]; }
  gml_BoolMapTable const& GetEdgeMap() const { return tables_[2]; }
  gml_BoolMapTable const& GetVertexMap() const { return tables_[3]; }
  // The table of a component kind (cell, face, edge, vertex), or null.
  gml_BoolMapTable const* GetMap(int kind) const {
    int slot = gml_PersistentIds::Slot(kind);
    return slot < 0 ? nullptr : &tables_[slot];
  }
  gml_BoolMapTable* GetMap(int kind) {
    int slot = gml_PersistentIds::Slot(kind);
    return slot < 0 ? nullptr : &tables_[slot];
  }

  // What the operation was given: the persistent id of each entity of
  // `before` by kind and index, so that entities named by index in the old
  // model can be followed after it was replaced. A coedge stands for its edge.
  void RecordGiven(gml_GeometricModel const& before) {
    for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind, gml_CoedgeKind}) {
      std::vector<int>& ids = given_[GivenSlot(kind)];
      ids.assign(std::size_t(before.NumberOf(kind)) + 1, 0);
      for (int i = 1; i <= before.NumberOf(kind); ++i) {
        gml_GeometricComponent const* c = before.GetComponent(kind, i);
        if (kind == gml_CoedgeKind) c = c ? static_cast<gml_CoedgeGI const*>(c)->Edge() : nullptr;
        ids[std::size_t(i)] = c ? c->PersistentId() : 0;
      }
    }
    hasGiven_ = true;
  }
  bool HasGiven() const { return hasGiven_; }
  // The index of the input body the map belongs to (-1 for none).
  int BodyIndex() const { return bodyIndex_; }
  void SetBodyIndex(int index) { bodyIndex_ = index; }
  // The persistent id the given entity of the kind and 1-based index had
  // (for a coedge its edge's id, of kind edge); 0 when not recorded.
  int GivenPersistentId(int kind, int index) const {
    int slot = GivenSlot(kind);
    if (slot < 0 || index <= 0 || std::size_t(index) >= given_[slot].size()) return 0;
    return given_[slot][std::size_t(index)];
  }

  // The map of an operation that made `after` from `before` carrying the
  // persistent ids through its history: each entity of `before` maps to
  // the entities its id stands for in `after`. The map records what it was
  // given (RecordGiven).
  static gml_BoolMap FromLineage(gml_GeometricModel const& before, gml_GeometricModel const& after) {
    gml_BoolMap map;
    map.RecordGiven(before);
    for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
      gml_BoolMapTable* t = map.GetMap(kind);
      for (int i = 1; i <= before.NumberOf(kind); ++i) {
        int id = before.GetComponent(kind, i)->PersistentId();
        for (gml_GeometricComponent* c : after.FindByPersistentId(kind, id)) t->Add(id, c->PersistentId());
      }
    }
    return map;
  }

private:
  static int GivenSlot(int kind) {
    return kind == gml_CoedgeKind ? 4 : gml_PersistentIds::Slot(kind);
  }
  gml_BoolMapTable tables_[4];
  std::vector<int> given_[5];
  bool hasGiven_ = false;
  int bodyIndex_ = -1;
};
