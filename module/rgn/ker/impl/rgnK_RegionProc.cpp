#include "rgnK_RegionProc.h"

#include <set>

#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "omu_Primitive.h"
#include "rgnK_CommandObj.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionToolset.h"

void rgnK_AppendEntityCount(cow_String& text, char const* singular, char const* plural, int count) {
  if (count == 0) return;
  if (!text.IsEmpty() && text.Std().back() != ' ') text << ", ";
  text << cow_String(count) << " " << atr_String(atr_Translate(count == 1 ? singular : plural));
}

namespace {
// The owner id and the instance ids of the object's list.
std::set<int> ObjectIds(ftr_FeatureList const& list) {
  std::set<int> ids;
  for (int id : list.ConstEvaluatedRep().Ids()) ids.insert(id);
  ids.insert(ftr_OWNER_ID);
  for (int id : rgnK_InstanceIds(list)) ids.insert(id);
  return ids;
}
}  // namespace

bool rgnK_ObjectHasGeometry(ftr_PrimaryObject const& object, bool analyticRigid) {
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  for (int id : ObjectIds(list)) {
    // A part holding only a mesh keeps an empty model: that is no geometry.
    gml_GeometricModel const* gm = brp_ConstGetGM(list.ConstEvaluatedRep(), id);
    if (!gm || gm->IsEmpty()) continue;
    if (!analyticRigid && list.GetTheory(id).type == ftr_Theory::ANALYTIC_RIGID) continue;
    return true;
  }
  return false;
}

rgnK_RegionProc::rgnK_RegionProc() : modC_PickProcedure(false), writer_(std::make_unique<rgnK_CommandObj>()) {}

rgnK_RegionProc::~rgnK_RegionProc() {
  if (meshSwitchedOn_) {
    try {
      SetMeshDisplay(false);
    } catch (...) {
      // A failing display command must not escape the destructor.
    }
  }
}

bool rgnK_RegionProc::CheckRegionPrerequisites() {
  // Without the module there is nothing to create regions with; the
  // toolset is not rebuilt here after the module was finalised.
  if (!omi_Singleton<rgnK_RegionToolset>::Peek()) {
    cmdC_GetWIP()->Warning(atr_Translate("No Part or Assembly exists."));
    return false;
  }
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  primary_ = nullptr;
  list_ = nullptr;
  editor_ = nullptr;
  if (scene) {
    editor_ = scene->GetGdyEditor();
    primary_ = static_cast<gdy_Scene const*>(scene)->PrimaryObject();
    if (primary_) list_ = &primary_->ConstGetFeatureList();
  }
  if (editor_) {
    meshEditor_ = editor_->GetGeomEditorByType("bmg_MeshEditor");
    displayEditor_ = editor_->GetGeomEditorByType("brp_DisplayEditor");
  }
  if (!scene || !editor_ || !meshEditor_ || !displayEditor_ || !primary_ || !list_) {
    cmdC_GetWIP()->Warning(atr_Translate("No Part or Assembly exists."));
    return false;
  }
  nativeMesh_ = orphanMesh_ = false;
  std::set<int> ids = ObjectIds(*list_);
  bool empty = list_->ConstEvaluatedRep().Count() == 0;
  if (empty)
    for (int id : ids)
      if (ftr_ConstGetGmeMesh(*list_, id)) empty = false;
  if (empty) {
    cmdC_GetWIP()->Warning(atr_Translate("There is no geometry or mesh.\n Please create some before creating a region."));
    return false;
  }
  if (primary_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) {
    orphanMesh_ = true;
    return true;
  }
  for (int id : ids) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*list_, id);
    if (!mesh || mesh->NumNodes() == 0) continue;
    if (mesh->Origin() == gme_Mesh::Native) nativeMesh_ = true;
    else if (mesh->Origin() == gme_Mesh::Orphan) orphanMesh_ = true;
  }
  return true;
}

int rgnK_RegionProc::OfferedTypes(bool analyticRigid) const {
  bool geometry = primary_ && rgnK_ObjectHasGeometry(*primary_, analyticRigid);
  if (geometry) return HasMesh() ? 2 : 0;
  return HasMesh() ? 1 : 3;
}

modC_DialogStep* rgnK_RegionProc::MakeCreateDialog(char const* form, bool analyticRigid, atr_String const& prompt) {
  auto tuple = std::make_shared<omu_PrimTuple>(4);
  tuple->Put(cow_String());
  tuple->Put(-1);
  tuple->Put(OfferedTypes(analyticRigid));
  tuple->Put(HasNativeMesh());
  auto* dialog = OwnedStep<modC_DialogStep>(form, tuple, 0, this);
  dialog->setPrompt(prompt);
  return dialog;
}

void rgnK_RegionProc::SetMeshDisplay(bool on) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  ftr_PrimaryObject const* object = static_cast<gdy_Scene const*>(scene)->PrimaryObject();
  if (!object || object->PrimaryObjectKind() == 133) return;
  if (!on) {
    if (!meshSwitchedOn_) return;
    meshSwitchedOn_ = false;
  }
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  if (options.mesh == on) return;
  cow_String command("session.viewports[");
  command << omu_PrimString(options.viewportName).AsString(0) << "]"
          << (object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND ? ".assemblyDisplay" : ".partDisplay")
          << ".setValues(mesh=" << (on ? "ON" : "OFF") << ")";
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(command);
  // The headless viewport takes the setting the command asked for.
  options.mesh = on;
  scene->SetDisplayOptions(options);
  meshSwitchedOn_ = on;
}

cow_String rgnK_RegionProc::SetSummary(gdy_CompositeHitSet const& hits, cow_String& reinforcement) {
  int cells = 0, faces = 0, skinFaces = 0, edges = 0, skinEdges = 0, stringerEdges = 0, vertices = 0, refPoints = 0,
      nodes = 0, elements = 0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    int n = h->HitCount();
    bool flagged = h->Context().reinforcement;
    switch (h->Kind()) {
      case gdy_CELL_HIT: cells += n; break;
      case gdy_FACE_HIT: (flagged ? skinFaces : faces) += n; break;
      case gdy_EDGE_HIT:
        if (!flagged) edges += n;
        else if (h->Context().reinforcementKind == gdy_SKIN_HIT) skinEdges += n;
        else if (h->Context().reinforcementKind == gdy_STRINGER_HIT) stringerEdges += n;
        break;
      case gdy_VERTEX_HIT: vertices += n; break;
      case gdy_REFPOINT_HIT: refPoints += n; break;
      case gdy_NODE_HIT: nodes += n; break;
      case gdy_ELEMENT_HIT: elements += n; break;
      default: break;
    }
  }
  if (skinFaces > 0 || skinEdges > 0 || stringerEdges > 0) {
    faces = skinFaces;
    edges = skinEdges > 0 ? skinEdges : stringerEdges;
    cells = vertices = refPoints = nodes = elements = 0;
  }
  cow_String s;
  rgnK_AppendEntityCount(s, "cell", "cells", cells);
  rgnK_AppendEntityCount(s, "face", "faces", faces);
  rgnK_AppendEntityCount(s, "edge", "edges", edges);
  rgnK_AppendEntityCount(s, "vertex", "vertices", vertices);
  rgnK_AppendEntityCount(s, "reference point", "reference points", refPoints);
  rgnK_AppendEntityCount(s, "node", "nodes", nodes);
  rgnK_AppendEntityCount(s, "element", "elements", elements);
  int skins = skinFaces + skinEdges;
  reinforcement = cow_String();
  if (skins == 1) reinforcement = atr_Translate("skin");
  else if (skins > 1) reinforcement = atr_Translate("skins");
  else if (stringerEdges == 1) reinforcement = atr_Translate("stringer");
  else if (stringerEdges > 1) reinforcement = atr_Translate("stringers");
  return s;
}

cow_String rgnK_RegionProc::SurfaceSummary(gdy_CompositeHitSet const& hits) {
  int faces = 0, edges = 0, meshFaces = 0, meshEdges = 0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    switch (h->Kind()) {
      case gdy_FACE_HIT: faces += h->HitCount(); break;
      case gdy_EDGE_HIT: edges += h->HitCount(); break;
      case gdy_ELEMFACE_HIT: meshFaces += h->HitCount(); break;
      case gdy_ELEMEDGE_HIT: meshEdges += h->HitCount(); break;
      default: break;
    }
  }
  cow_String s;
  rgnK_AppendEntityCount(s, "face", "faces", faces);
  rgnK_AppendEntityCount(s, "edge", "edges", edges);
  rgnK_AppendEntityCount(s, "mesh face", "mesh faces", meshFaces);
  rgnK_AppendEntityCount(s, "mesh edge", "mesh edges", meshEdges);
  return s;
}

void rgnK_RegionProc::ReportSetResult(cow_String const& name, gdy_CompositeHitSet const& hits, bool edited) const {
  cow_String reinforcement;
  cow_String summary = SetSummary(hits, reinforcement);
  atr_String message;
  if (reinforcement.IsEmpty())
    message = atr_Translate(edited ? "The set '%1$s' has been edited (%2$s)." : "The set '%1$s' has been created (%2$s).",
                            name.Text(), summary.Text());
  else
    message = atr_Translate(edited ? "The set '%1$s' has been edited (%2$s) on the %3$s."
                                   : "The set '%1$s' has been created (%2$s) on the %3$s.",
                            name.Text(), summary.Text(), reinforcement.Text());
  cmdC_GetWIP()->Verbose(message);
}

void rgnK_RegionProc::ReportSurfaceResult(cow_String const& name, gdy_CompositeHitSet const& hits, bool edited) const {
  cow_String summary = SurfaceSummary(hits);
  cmdC_GetWIP()->Verbose(atr_Translate(edited ? "The surface '%1$s' has been edited (%2$s)."
                                              : "The surface '%1$s' has been created (%2$s).",
                                       name.Text(), summary.Text()));
}
