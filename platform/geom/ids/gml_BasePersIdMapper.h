#pragma once
// gml_BasePersIdMapper: carries persistent ids from the previous result of
// a Boolean onto the new one. The new body's entities carry marks of where
// they came from (attribute `markName`); the old body's entities carry the
// marks they were made with (attribute `parentName`) and their persistent
// ids ("VXM_PERS_ID"). A new entity made of exactly the marks of an old one
// takes its id (entities of the same marks, the pieces of one split
// entity, are paired in order); an old entity whose marks went into other
// new entities (split, merged) has its parent id mapped to those.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cax_Body.h"
#include "gml_BodyTables.h"
#include "gml_BoolMap.h"

class gml_BasePersIdMapper {
public:
  // Counts per kind slot: 0 cells, 1 faces, 2 coedges (edges), 3 vertices.
  struct Counts {
    int oldToMap = 0, oldMapped = 0, newToMap = 0, newMapped = 0;
  };
  gml_BasePersIdMapper(cax_BODY oldBody, cax_BODY newBody, char const* markName, char const* parentName);
  // Maps; the new entities that take an old id carry it ("VXM_PERS_ID").
  void MapBodies();
  // The same with the new body's shapes already numbered (`newShapes` made
  // from its shape; it must outlive the mapper's use).
  void MapBodies(gml_BodyTables const& newShapes);
  Counts const& GetCounts(int slot) const { return counts_[slot]; }
  // Old cells (0), faces (1) or edges (2) whose parent ids were mapped, and
  // the new entities they were mapped to.
  int ParentsMapped(int slot) const;
  int ParentTargets(int slot) const;
  // Old persistent id -> the new entities' persistent ids (read from the
  // new body as it is now), for cells, faces and edges; a carried id maps
  // to itself.
  void FillParentMap(gml_BoolMap& map) const;

private:
  cax_BODY old_, new_;
  std::string mark_, parent_;
  Counts counts_[4];
  // The new body's shapes (owned when the mapper made them).
  gml_BodyTables const* news_ = nullptr;
  std::unique_ptr<gml_BodyTables> ownNews_;
  // Per slot: old id -> the new entities' numbers.
  std::map<int, std::vector<int>> parents_[3];
  // Per slot: the ids carried over unchanged.
  std::vector<int> carried_[3];
};
