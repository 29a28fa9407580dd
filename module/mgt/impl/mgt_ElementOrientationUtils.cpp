#include "mgt_ElementOrientationUtils.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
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
  auto* backup = new mgt_MeshBackup(&list, unsigned(kPart), atr_String("Flip normals"), true);
  undo.Set(backup);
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
    auto* property = new rgnF_ElemGeomSenseProp(&list, these, sense, kFirstMigration, kSecondMigration, kKind, 1);
    if (!list.RegenerateFeatureAndAppend(property))
      Fail(mgt_LabelMap::LabelString(type == gme_FLIP_NORMALS ? "mgt_ElemNormalFail" : "mgt_ElemTangentFail"),
           __LINE__);
  };
  append(reversed, true);
  append(forward, false);
  TurnNativeElements(list, regions);
}

bool mgt_IsAxisymmetric(ftr_PrimaryObject const* object) { return object && object->ContainsSpace(kAxisymmetric); }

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
    if (gml_GeometricModel const* gm = part.ConstGetGM())
      if (gm->NumberOfWireEdges() > 0) return true;
  }
  return false;
}
