#include "mgt_ElementOrientationUtils.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "ftr_ReinfManager.h"
#include "brp_HitRecord.h"
#include "gdy_HitRecordList.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "gml_ElemGeomSense.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_LabelMap.h"
#include "mgt_MeshBackup.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "omu_Varray.h"
#include "rgnF_ElemGeomSenseProp.h"

namespace {

char const* const kSource = "module/mgt/impl/mgt_ElementOrientationUtils";

// The space of axisymmetric models.
constexpr int kAxisymmetric = 2002;
// The part itself among instance ids.
constexpr int kPart = 1000;

[[noreturn]] void Fail(atr_String const& text, int line) { nex_TextException(text).Throw(kSource, line); }

// The members of an element hit of one instance.
std::vector<int> Elements(gdy_CompositeHit const& hit) { return hit.Numbers(); }

// The native mesh's elements on the toggled regions turn with their sense.
void TurnNativeElements(ftr_FeatureList& list, cow_List<gml_InstanceGC> const& regions) {
  if (regions.IsEmpty()) return;
  int const id = regions.ConstGet(0).Owner();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(list, id);
  auto* native = dynamic_cast<msh_Mesh*>(mesh.get());
  if (!native || native->Origin() != gme_Mesh::Native) return;
  std::vector<int> turn;
  for (gml_InstanceGC const& r : regions) {
    gml_GeometricComponent const* gc = r.GC();
    if (auto const* face = gml_Cast<gml_FaceGI>(gc)) {
      if (msh_DFace const* d = native->FindDFace(face)) turn.insert(turn.end(), d->Elements().begin(), d->Elements().end());
    } else if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) {
      if (msh_DCoedge const* d = native->GetDiscreteCoedge(coedge))
        turn.insert(turn.end(), d->Elements().begin(), d->Elements().end());
    } else if (auto const* edge = gml_Cast<gml_EdgeGI>(gc)) {
      for (gml_CoedgeGI const* c : edge->Coedges())
        if (msh_DCoedge const* d = native->GetDiscreteCoedge(c))
          turn.insert(turn.end(), d->Elements().begin(), d->Elements().end());
    }
  }
  if (turn.empty()) return;
  std::sort(turn.begin(), turn.end());
  turn.erase(std::unique(turn.begin(), turn.end()), turn.end());
  native->GetElementData().InvertElements(turn);
  if (msh_DCoedgeArray* dcel = native->Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) dcel->Get(i).ResetEdgeCodes(native->ConstGetElementData());
  native->InvalidateMeshData();
  mes_SetMesh(list, id, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
}

}  // namespace

void mgt_FlipNormal(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                    gdy_CompositeHit const* reference) {
  mgt_FlipOrientation(object, selection, reference, gme_FLIP_NORMALS);
}

void mgt_FlipTangent(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                     gdy_CompositeHit const* reference) {
  mgt_FlipOrientation(object, selection, reference, gme_FLIP_TANGENTS);
}

void mgt_FlipOrientation(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                         gdy_CompositeHit const* reference, gme_FlipType type) {
  if (!object || selection.NumCompositeHits() == 0) return;
  for (int i = 0; i < selection.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = selection.GetCompositeHit(i);
    if (!hit) continue;
    if (hit->Kind() == gdy_ELEMENT_HIT) {
      mgt_FlipOrphanMeshElements(object, selection, reference, type);
      return;
    }
    if (hit->Context().hitRecType != gdy_GEOM_HITREC) continue;
    gdy_CompositeHitSet one;
    one.AddCompositeHit(hit->Copy());
    cow_List<gml_InstanceGC> regions;
    mgt_GetGCs(object, &one, regions);
    mgt_ToggleRegionSense(object, regions, type);
  }
}

void mgt_FlipOrphanMeshElements(ftr_PrimaryObject* object, gdy_CompositeHitSet const& selection,
                                gdy_CompositeHit const* reference, gme_FlipType type) {
  if (!object) return;
  ftr_FeatureList& list = object->GetFeatureList();
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(list, kPart);
  if (!mesh || mesh->Origin() != gme_Mesh::Orphan) return;
  bool const axisymmetric = mgt_IsAxisymmetric(object);
  std::vector<int> elements;
  int selected = 0;
  for (int i = 0; i < selection.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = selection.GetCompositeHit(i);
    if (!hit || hit->Kind() != gdy_ELEMENT_HIT) continue;
    std::vector<int> const these = Elements(*hit);
    elements.insert(elements.end(), these.begin(), these.end());
  }
  selected = selection.HitCount();
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<mgt_MeshBackup>(&list, unsigned(kPart), atr_String("Flip normals"), true));
  gme_FlipOutcome outcome;
  std::vector<int> const ref = reference ? reference->Numbers() : std::vector<int>();
  if (reference && !ref.empty())
    outcome = gme_FlipElements(*mesh, elements, ref.front(), axisymmetric, type);
  else
    outcome = gme_FlipElements(*mesh, elements, axisymmetric, type);
  mesh->ClearQualityEvaluator();
  mesh->SetEdited(true);
  mes_SetMesh(list, kPart, std::shared_ptr<gme_Mesh const>(std::move(mesh)), undo);
  if (outcome.flipped >= selected) return;
  atr_String text = mgt_LabelMap::LabelString(outcome.flipped == 0 ? "mgt_String_None" : "mgt_String_NotAll");
  text << mgt_LabelMap::LabelString(outcome.unreached ? "mgt_FlipNormal_CouldBeReached"
                                                      : "mgt_FlipNormal_CouldBeFlipped");
  Fail(text, __LINE__);
}

void mgt_SplitRegionsBySense(cow_List<gml_InstanceGC> const& regions, cow_List<gml_InstanceGC>& reversed,
                             cow_List<gml_InstanceGC>& forward) {
  for (gml_InstanceGC const& r : regions) (gml_GetElemGeomSense(r.GC()) ? forward : reversed).Append(r);
}

void mgt_ToggleRegionSense(ftr_PrimaryObject* object, cow_List<gml_InstanceGC> const& regions, gme_FlipType type) {
  if (!object || regions.IsEmpty()) return;
  cow_List<gml_InstanceGC> reversed, forward;
  mgt_SplitRegionsBySense(regions, reversed, forward);
  ftr_FeatureList& list = object->GetFeatureList();
  // Migration types and the property kind of element sense.
  constexpr int kFirstMigration = 1, kSecondMigration = 6, kKind = 10;
  auto append = [&](cow_List<gml_InstanceGC> const& these, bool sense) {
    if (these.IsEmpty()) return;
    auto property =
        std::make_unique<rgnF_ElemGeomSenseProp>(&list, these, sense, kFirstMigration, kSecondMigration, kKind, 1);
    if (!list.RegenerateFeatureAndAppend(std::move(property)))
      Fail(mgt_LabelMap::LabelString(type == gme_FLIP_NORMALS ? "mgt_ElemNormalFail" : "mgt_ElemTangentFail"),
           __LINE__);
  };
  append(reversed, true);
  append(forward, false);
  TurnNativeElements(list, regions);
}

bool mgt_IsAxisymmetric(ftr_PrimaryObject const* object) { return object && object->ContainsSpace(kAxisymmetric); }

namespace {

// The part's counts of skins and stringers (none without a manager).
void CountReinforcements(ftr_PrimaryObject const* object, unsigned& skins, unsigned& stringers) {
  skins = stringers = 0;
  if (ftr_ReinfManager const* manager = object ? object->ConstGetReinfManager() : nullptr)
    manager->NumReinforcements(object, skins, stringers, 1000);
}

}  // namespace

bool mgt_HasShellOrientationRegions(ftr_PrimaryObject const* object, bool query) {
  if (!object) return false;
  mgt_MeshPartArray parts(object, true);
  bool const axisymmetric = mgt_IsAxisymmetric(object);
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& part = parts.ConstGet(i);
    if (part.HasOrphanMesh() && !part.HasGeometry()) {
      if (gme_Mesh const* mesh = part.ConstGetMesh())
        if (gme_AnyElementFlippable(*mesh, axisymmetric, gme_FLIP_NORMALS)) return true;
      continue;
    }
    gml_GeometricModel const* gm = part.ConstGetGM();
    if (!gm) continue;
    if ((query || !axisymmetric) && gm->NumberOfShellFaces() > 0) return true;
    if (axisymmetric && gm->NumberOfWireEdges() > 0) return true;
    unsigned skins = 0, stringers = 0;
    CountReinforcements(object, skins, stringers);
    if (skins > 0) return true;
  }
  return false;
}

bool mgt_HasBeamOrientationRegions(ftr_PrimaryObject const* object) {
  if (!object || mgt_IsAxisymmetric(object)) return false;
  mgt_MeshPartArray parts(object, true);
  for (int i = 0; i < parts.Count(); ++i) {
    mgt_MeshPart const& part = parts.ConstGet(i);
    if (part.HasOrphanMesh() && !part.HasGeometry()) {
      if (gme_Mesh const* mesh = part.ConstGetMesh())
        if (gme_AnyElementFlippable(*mesh, false, gme_FLIP_TANGENTS)) return true;
      continue;
    }
    if (gml_GeometricModel const* gm = part.ConstGetGM()) {
      if (gm->NumberOfWireEdges() > 0) return true;
      unsigned skins = 0, stringers = 0;
      CountReinforcements(object, skins, stringers);
      if (stringers > 0) return true;
    }
  }
  return false;
}

namespace {

// The space of two-dimensional planar models.
constexpr int kPlanar = 2001;

bool IsOrphanPart(ftr_PrimaryObject const* object) {
  return object && object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND;
}

gme_Mesh const* MeshOf(ftr_PrimaryObject const* object, int id) {
  return object ? ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), id) : nullptr;
}

// The geometric component of a geometry record.
gml_GeometricComponent const* ComponentOf(ftr_PrimaryObject const* object, brp_HitRecord const& r) {
  gml_GeometricModel const* gm =
      object ? brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), r.InstanceId()) : nullptr;
  if (!gm) return nullptr;
  switch (r.EntityType()) {
    case brp_HitRecord::brp_FACE: return gm->GetFace(r.EntityNumber());
    case brp_HitRecord::brp_EDGE: return gm->GetEdge(r.EntityNumber());
    default: return nullptr;
  }
}

bool IsShellFace(gml_GeometricComponent const* gc) {
  auto const* f = gml_Cast<gml_FaceGI>(gc);
  return f && !f->PtrFrontCell() && !f->PtrBackCell();
}

bool IsWireEdge(gml_GeometricComponent const* gc) {
  auto const* e = gml_Cast<gml_EdgeGI>(gc);
  return e && e->IsWire();
}

// An element record: its mesh and its elements.
bool ElementsOf(ftr_PrimaryObject const* object, gdy_HitRecord const& r, gme_Mesh const*& mesh,
                std::vector<int>& elements) {
  auto const* hit = dynamic_cast<gdy_CompositeHit const*>(&r);
  if (!hit || hit->Kind() != gdy_ELEMENT_HIT) return false;
  mesh = MeshOf(object, hit->InstanceId());
  elements = hit->Numbers();
  return mesh != nullptr;
}

}  // namespace

bool mgt_CurrentPartIsOrphanMesh() { return IsOrphanPart(ptoK_GetCurrentPart()); }

bool mgt_AllSelectionsShellFlippable(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                     gdy_Scene const*) {
  bool const axisymmetric = mgt_IsAxisymmetric(object);
  // The skins' components of the part (faces, or edges, kept as the sides
  // of their faces, in an axisymmetric part) pass as shell regions.
  std::vector<gml_GeometricComponent const*> skins;
  if (ftr_ReinfManager const* manager = object && !IsOrphanPart(object) ? object->ConstGetReinfManager() : nullptr) {
    omu_Varray<gml_GeometricComponent*> skinComps, stringerComps;
    manager->GetReinforcementComps(object, &skinComps, &stringerComps, 1000);
    for (gml_GeometricComponent const* gc : skinComps) {
      auto const* side = gml_Cast<gml_CoedgeGI>(gc);
      skins.push_back(side && side->Edge() ? side->Edge() : gc);
    }
    std::sort(skins.begin(), skins.end());
  }
  auto const isSkin = [&](gml_GeometricComponent const* gc) {
    return gc && std::binary_search(skins.begin(), skins.end(), gc);
  };
  for (gdy_HitRecord const& r : selections) {
    gme_Mesh const* mesh = nullptr;
    std::vector<int> elements;
    if (ElementsOf(object, r, mesh, elements)) {
      if (!gme_AllElementsFlippable(*mesh, elements, axisymmetric, gme_FLIP_NORMALS)) return false;
      continue;
    }
    auto const* b = dynamic_cast<brp_HitRecord const*>(&r);
    if (!b || IsOrphanPart(object)) continue;
    gml_GeometricComponent const* gc = ComponentOf(object, *b);
    bool const ok = b->EntityType() == brp_HitRecord::brp_FACE   ? IsShellFace(gc) || isSkin(gc)
                    : b->EntityType() == brp_HitRecord::brp_EDGE ? IsWireEdge(gc) || (axisymmetric && isSkin(gc))
                                                                  : false;
    if (!ok) return false;
  }
  return true;
}

bool mgt_IsTangentFlippable(ftr_PrimaryObject const* object, gdy_Scene const*, gdy_HitRecord const& selection) {
  if (mgt_IsAxisymmetric(object)) return false;
  gme_Mesh const* mesh = nullptr;
  std::vector<int> elements;
  if (ElementsOf(object, selection, mesh, elements))
    return gme_AllElementsFlippable(*mesh, elements, false, gme_FLIP_TANGENTS);
  auto const* b = dynamic_cast<brp_HitRecord const*>(&selection);
  return b && b->EntityType() == brp_HitRecord::brp_EDGE && IsWireEdge(ComponentOf(object, *b));
}

bool mgt_AllSelectionsAre2DElements(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                    gdy_Scene const*) {
  if (!IsOrphanPart(object)) return true;
  for (gdy_HitRecord const& r : selections) {
    gme_Mesh const* mesh = nullptr;
    std::vector<int> elements;
    if (ElementsOf(object, r, mesh, elements) && !gme_AllElements2D(*mesh, elements)) return false;
  }
  return true;
}

bool mgt_IsValidNormalReference(ftr_PrimaryObject const* object, gdy_Scene const*, gdy_HitRecord const& hit) {
  gme_Mesh const* mesh = nullptr;
  std::vector<int> elements;
  if (!ElementsOf(object, hit, mesh, elements)) return true;
  return gme_AllElementsFlippable(*mesh, elements, mgt_IsAxisymmetric(object), gme_FLIP_NORMALS);
}

bool mgt_AnySelectionNormalAlongZ(ftr_PrimaryObject const* object, gdy_HitRecordList const& selections,
                                  gdy_Scene const*) {
  if (!object || !(object->ContainsSpace(kPlanar) || object->ContainsSpace(kAxisymmetric))) return false;
  for (gdy_HitRecord const& r : selections) {
    gme_Mesh const* mesh = nullptr;
    std::vector<int> elements;
    if (ElementsOf(object, r, mesh, elements)) {
      if (gme_Has2DElementsNormalZAxis(*mesh, elements)) return true;
      continue;
    }
    auto const* b = dynamic_cast<brp_HitRecord const*>(&r);
    if (!b || b->EntityType() != brp_HitRecord::brp_FACE) continue;
    auto const* f = gml_Cast<gml_FaceGI>(ComponentOf(object, *b));
    if (!IsShellFace(f)) continue;
    if (f->NormalAtPoint(f->Centroid()).z() > 0.0) return true;
  }
  return false;
}

void mgt_ClassifyFacesBySense(ftr_PrimaryObject const* object, std::vector<int>& reversed, std::vector<int>& forward,
                              std::vector<int>& other) {
  if (!object || IsOrphanPart(object)) return;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if (!gm) continue;
    for (int i = 1; i <= gm->NumberOfFaces(); ++i) {
      gml_FaceGI const* f = gm->GetFace(i);
      if (!IsShellFace(f))
        other.push_back(i);
      else
        (gml_GetElemGeomSense(f) ? forward : reversed).push_back(i);
    }
  }
}
