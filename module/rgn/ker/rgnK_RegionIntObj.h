#pragma once
// The Region scripting object that regionToolset.Region(...) builds: picked
// entities that are not yet a set or surface. It keeps its own copies of
// the sequences and objects it was given, writes its "Region(...)" text once
// at construction, shows what it holds as read-only members, and turns into
// a set (CreateSet) or a surface (CreateSurface) of a part or the assembly.
#include <memory>

#include "cow_List.h"
#include "cow_Map.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "omu_InterfaceObj.h"
#include "omu_ObjList.h"

class omu_Arguments;

class rgnK_RegionIntObj : public omu_InterfaceObj {
public:
  // Geometry keywords, in the order of the fields.
  enum GeomField {
    VERTICES, EDGES, FACES, CELLS, X_VERTICES, X_EDGES, X_FACES, SIDE1_FACES, SIDE2_FACES, SIDE12_FACES,
    SIDE1_EDGES, SIDE2_EDGES, SIDE12_EDGES, END1_EDGES, END2_EDGES, CIRCUM_EDGES, GEOM_FIELDS
  };
  enum MeshField {
    ELEMENTS, NODES, ELEM_FACES, SIDE1_ELEMENTS, SIDE2_ELEMENTS, SIDE12_ELEMENTS, FACE1_ELEMENTS, FACE2_ELEMENTS,
    FACE3_ELEMENTS, FACE4_ELEMENTS, FACE5_ELEMENTS, FACE6_ELEMENTS, END1_ELEMENTS, END2_ELEMENTS,
    CIRCUM_ELEMENTS, MESH_FIELDS
  };
  enum NamedList { SKIN_FACES, SKIN_EDGES, STRINGER_EDGES, NAMED_LISTS };

  // From a call's arguments, checked against `arguments`.
  explicit rgnK_RegionIntObj(omu_Arguments& args);
  rgnK_RegionIntObj(rgnK_RegionIntObj const& o);
  omu_Owned Copy() const override { return std::make_unique<rgnK_RegionIntObj>(*this); }
  cow_String FullRepr() const override { return text_; }
  static char const* TypeName() { return "Region"; }
  // What the constructor takes (and regionToolset.Region).
  static omu_ArgDesc const arguments[];

  // A set of `name` on the object; its feature id, 0 when the region holds
  // nothing. A region that holds geometry and mesh is refused.
  int CreateSet(ftr_PrimaryObject& object, cow_String const& name, bool internal);
  // A surface from the sided keywords; 0 when there are none, or both
  // geometric and mesh ones.
  int CreateSurface(ftr_PrimaryObject& object, cow_String const& name, bool internal);
  // The picked entities as composite hits; instance names are looked up in
  // `list` (null: every entity counts as the owner's own).
  void GetCompositeHits(gdy_CompositeHitSet& hits, ftr_FeatureList const* list = nullptr) const;

  bool Reinforcement() const { return reinforcement_; }
  void SetReinforcement(bool on) { reinforcement_ = on; }
  bool Skin() const { return skin_; }
  bool Stringer() const { return stringer_; }
  omu_Primitive const* Geom(GeomField f) const { return geom_[f].get(); }
  omu_Primitive const* Mesh(MeshField f) const { return mesh_[f].get(); }
  omu_ObjList const& RefPoints() const { return refPoints_; }
  omu_ObjList const& Named(NamedList l) const { return named_[l]; }
  cow_Map<int, cow_List<cow_String>> const& Names(NamedList l) const { return names_[l]; }

  template <int F>
  omu_Owned GetGeom();
  template <int F>
  omu_Owned GetMesh();
  omu_Owned GetReferencePoints();
  omu_Owned GetReinforcement();
  static memberTable const members[];

private:
  std::unique_ptr<omu_Primitive> geom_[GEOM_FIELDS];
  std::unique_ptr<omu_Primitive> mesh_[MESH_FIELDS];
  omu_ObjList refPoints_;           // brp_RefPointIntObj
  omu_ObjList named_[NAMED_LISTS];  // brp_EntityIntObj
  cow_Map<int, cow_List<cow_String>> names_[NAMED_LISTS];
  bool reinforcement_ = false;
  bool skin_ = false;
  bool stringer_ = false;
  cow_String text_;
};
