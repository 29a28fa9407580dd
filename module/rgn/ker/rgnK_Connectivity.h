#pragma once
// Whether a homogeneous region falls apart into pieces that do not touch.
// rgnK_Entities records, for each entity of the region, the lower-order
// entities that bound it (cells by faces, faces by edges, edges by
// vertices; mesh elements, element faces and element edges by their nodes,
// nodes by the element edges that hold them) and, in reverse, which
// entities share each bounding entity; IsDisjoint walks that graph.
// rgnK_MessageMap holds the texts of the list-selection messages.
#include "atr_Translate.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "gdy_CompositeHit.h"
#include "omu_Varray.h"

class gml_GeometricModel;
class gml_GeometricComponent;
class gme_Mesh;

class rgnK_Entities {
public:
  // The components of a geometric region (cells, faces or coedges; other
  // components are ignored). Throws "Cannot handle non-homogeneous regions"
  // when more than one of the three kinds is present.
  void SetData(gml_GeometricModel const* model, omu_Varray<gml_GeometricComponent*> const& components);
  // The bit-vector hits of picked mesh entities (element faces, element
  // edges, elements or nodes). Other hit kinds throw "Disjoint region query
  // NYI for given region"; several kinds throw the non-homogeneous message.
  void SetData(gme_Mesh const* mesh, gdy_CompositeHitSet const& hits);
  // False when nothing was recorded.
  bool IsDisjoint() const;

  cow_Map<int, cow_List<int>> const& Boundaries() const { return boundary_; }
  // Built on first asking (the connectivity test does not need it).
  cow_Map<int, cow_List<int>> const& Sharing() const;

private:
  void Record(int entity, cow_List<int> const& bounds);
  cow_Map<int, cow_List<int>> boundary_;
  mutable cow_Map<int, cow_List<int>> sharing_;
  mutable bool sharingBuilt_ = true;
};

enum rgnK_MessageEnum { rgnK_NO_ERRORS = 0, rgnK_NO_OBJECTS = 1, rgnK_NO_OBJECTS_OF_TYPE = 2 };

class rgnK_MessageMap {
public:
  // The untranslated text of a message ("0" for an unknown value).
  static atr_String LabelString(rgnK_MessageEnum message);
};
