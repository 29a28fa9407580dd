#pragma once
// The side table of persistent ids of a model's cells, faces, edges and
// vertices. A fresh body numbers each kind 1..n in index order. When a model
// is made from another by a kernel operation, the operation's history carries
// the ids over: an unchanged or one-to-one modified entity keeps its id; the
// pieces of a split and the result of a merge get new ids, and the old id is
// recorded as having become them; a deleted entity's id leads nowhere.
#include <memory>
#include <unordered_map>
#include <vector>

#include <BRepTools_History.hxx>

#include "gml_GeometricComponent.h"
#include "gml_ShapeTable.h"

class gml_PersistentIds {
public:
  // Slot of a component kind (cell, face, edge, vertex), or -1.
  static int Slot(int kind) {
    switch (kind) {
      case gml_CellKind: return 0;
      case gml_FaceKind: return 1;
      case gml_EdgeKind: return 2;
      case gml_VertexKind: return 3;
      default: return -1;
    }
  }
  static int KindOfSlot(int slot);
  static constexpr int NumSlots = 4;

  // Fresh ids 1..count for a kind.
  void AssignFresh(int kind, int count);
  // The ids of a kind by index (idByIndex[0] unused); an index given 0 takes
  // the next id after the largest.
  void Assign(int kind, std::vector<int> const& idByIndex);
  // Ids of a kind carried from `previous`, whose entities were `oldMap`,
  // onto the entities `newMap`, through `history` (may be null: then only
  // entities still present keep their ids). The first `same` entries of the
  // two maps are known to be the same shapes. `newOf`, when given, is where
  // each earlier entity still present is now (by earlier index, 0 where it
  // is not), which the caller already knows: no shape is looked up for it.
  void Carry(int kind, gml_PersistentIds const& previous, gml_ShapeTable const& oldMap,
             gml_ShapeTable const& newMap, Handle(BRepTools_History) const& history, int same = 0,
             std::vector<int> const* newOf = nullptr);

  // Ids of a kind carried from `previous` by index: entity i takes the id
  // of the earlier entity fromIndex[i], or where that is 0 the next id
  // after the largest, in index order; what earlier ids became is kept.
  // What Carry gives when each earlier entity that stays reaches one entity.
  void CarryByIndex(int kind, gml_PersistentIds const& previous, std::vector<int> const& fromIndex);

  int Id(int kind, int index) const {
    int s = Slot(kind);
    if (s < 0 || index <= 0 || index >= int(t_[s].idOf.size())) return 0;
    return t_[s].idOf[std::size_t(index)];
  }
  int LastId(int kind) const;
  // Index of the entity that has the id now, or 0.
  int IndexOf(int kind, int id) const {
    int s = Slot(kind);
    return s < 0 ? 0 : t_[s].indexOf.Find(id);
  }
  // Indices (increasing) of the entities the id stands for now: its own
  // entity, or what it became through splits and merges; empty when gone.
  std::vector<int> Resolve(int kind, int id) const;
  // True when the id was ever given out in this lineage.
  bool IsKnown(int kind, int id) const;

private:
  // Index by id: a table as long as the ids when they are not much more
  // than the entities (the common case, one allocation), a hash otherwise.
  class IndexById {
  public:
    // From the ids by index (later indices win), ids at most `lastId`.
    void Build(std::vector<int> const& idOf, int lastId);
    int Find(int id) const {
      if (!sparse_.empty()) {
        auto it = sparse_.find(id);
        return it == sparse_.end() ? 0 : it->second;
      }
      return id > 0 && std::size_t(id) < dense_.size() ? dense_[std::size_t(id)] : 0;
    }

  private:
    std::vector<int> dense_;
    std::unordered_map<int, int> sparse_;
  };
  // What earlier ids became, recorded step by step along the tables that
  // go on from one another: a table sees the steps made before it. A table
  // that adds the next step adds it in place; one that goes on from an
  // earlier table than the last takes a copy of what it sees.
  class BecameLog;
  struct Table {
    std::vector<int> idOf{0};  // by index, [0] unused
    IndexById indexOf;
    std::shared_ptr<BecameLog> became;
    std::size_t steps = 0;  // of `became` this table sees
    int lastId = 0;
  };
  static void AddBecame(Table& t, std::vector<std::pair<int, int>> const& became);
  static std::vector<int> BecameOf(Table const& t, int id);
  Table t_[NumSlots];
};
