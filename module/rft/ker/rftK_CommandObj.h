#pragma once
// rftK_CommandObj: the writer of the skin and stringer commands. It binds
// to the command object of the current scene, delivers the sequence lines
// of the picked entities (through the region writer's set sequences) and
// then one "Skin" or "Stringer" call per generated name, or one "EditSkin"
// or "EditStringer" call. Nothing is written without a scene command
// object, when a pick of another kind is present or for a count below 1.
// The writers answer whether they wrote; a failing delivery is thrown to
// the caller.
#include "cow_List.h"
#include "cow_String.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"

class ftr_FeatureList;

class rftK_CommandObj : public gcu_GeomCommandObj {
public:
  rftK_CommandObj();
  ~rftK_CommandObj() override;

  // The current scene and its command object; false without one.
  bool BindScene();
  gcu_GeomCommandObj* SceneCommandObject() const { return command_; }

  // Kinds of the hits (each false for an empty set): faces or edges;
  // elements, element faces or element edges; edges; element edges.
  static bool AllFacesOrEdges(gdy_CompositeHitSet const& hits);
  static bool AllMeshEntities(gdy_CompositeHitSet const& hits);
  static bool AllEdges(gdy_CompositeHitSet const& hits);
  static bool AllElementEdges(gdy_CompositeHitSet const& hits);

  // Delivers "<variable>.<method>(<arguments>)" on the scene command
  // object; nothing when unbound.
  void IssueMethodCall(cow_String const& method, omu_Arguments const& args);

  // `count` names of the base ("Skin-3", or "Skin-3_0" ... for several) of
  // which none is a name the list's reinforcements use: the first
  // candidate "<base>-<i>" such that neither it, nor it followed by "_1",
  // nor any of the names it gives is taken.
  static cow_List<cow_String> UniqueNames(ftr_FeatureList const& list, cow_String const& base, int count);

  bool WriteSkinGeom(gdy_CompositeHitSet const& hits, int count);
  bool WriteSkinMesh(gdy_CompositeHitSet const& hits, int count);
  bool WriteStringerGeom(gdy_CompositeHitSet const& hits, int count);
  bool WriteStringerMesh(gdy_CompositeHitSet const& hits, int count);
  bool WriteEditSkinGeom(gdy_CompositeHitSet const& hits, cow_String const& name);
  bool WriteEditSkinMesh(gdy_CompositeHitSet const& hits, cow_String const& name);
  bool WriteEditStringerGeom(gdy_CompositeHitSet const& hits, cow_String const& name);
  bool WriteEditStringerMesh(gdy_CompositeHitSet const& hits, cow_String const& name);

private:
  // Delivers the sequence lines of the hits; the keyword text they bind.
  cow_String DeliverSequences(gdy_CompositeHitSet const& hits);
  bool WriteCreate(gdy_CompositeHitSet const& hits, int count, bool kindsFit, char const* method);
  bool WriteEdit(gdy_CompositeHitSet const& hits, cow_String const& name, bool kindsFit, char const* method);

  gcu_GeomCommandObj* command_ = nullptr;
  gcu_Scene* scene_ = nullptr;
};
