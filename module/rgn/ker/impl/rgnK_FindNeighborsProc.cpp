#include "rgnK_FindNeighborsProc.h"

#include <cmath>
#include <string>
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "dgbK_DisplayGroupInstance.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_EditorDisplayGroup.h"
#include "gdy_PickStep.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "omu_Primitive.h"
#include "rgnK_CommandObj.h"

namespace {
// Faces continue one another when their normals at the shared edge differ
// by less than this angle (radians).
constexpr double TangentAngle = 10.0 * 3.14159265358979323846 / 180.0;

// What a hit's entities are looked up in: the geometric model and the mesh
// shown for its instance.
struct Shown {
  gml_GeometricModel const* model = nullptr;
  gme_Mesh const* mesh = nullptr;
};

Shown ShownFor(gdy_Scene const& scene, int instance) {
  Shown s;
  ftr_PrimaryObject const* object = scene.PrimaryObject();
  if (!object) return s;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  s.model = brp_ConstGetGM(list.ConstEvaluatedRep(), instance);
  s.mesh = ftr_ConstGetGmeMesh(list, instance);
  return s;
}

// The scene whose selections grow (made when there is none).
gdy_Scene* CurrentScene() { return gcu_GetCurrentScene(true); }

void Warn(char const* text) { cmdC_GetWIP()->Warning(atr_Translate(text)); }

// Neighbours of one entity (geometry indices from 1, mesh indices from 0).

void FaceNeighbours(gml_GeometricModel const& model, int index, omi_BlkBitVect& out) {
  gml_FaceGI const* face = model.GetFace(index);
  if (!face) return;
  for (gml_EdgeGI const* edge : face->Edges())
    for (gml_FaceGI const* other : edge->Faces()) out.SetBit(uint32_t(other->GetGCIndex()));
}

void EdgeNeighbours(gml_GeometricModel const& model, int index, omi_BlkBitVect& out) {
  gml_EdgeGI const* edge = model.GetEdge(index);
  if (!edge) return;
  for (gml_VertexGI const* v : {edge->StartVertex(), edge->EndVertex()})
    if (v)
      for (gml_EdgeGI const* other : v->Edges()) out.SetBit(uint32_t(other->GetGCIndex()));
}

void VertexNeighbours(gml_GeometricModel const& model, int index, omi_BlkBitVect& out) {
  gml_VertexGI const* vertex = model.GetVertex(index);
  if (!vertex) return;
  for (gml_EdgeGI const* edge : vertex->Edges())
    for (gml_VertexGI const* v : {edge->StartVertex(), edge->EndVertex()})
      if (v) out.SetBit(uint32_t(v->GetGCIndex()));
}

// The elements that share a node with the element.
void ElementNeighbours(gme_Mesh const& mesh, int element, omi_BlkBitVect& out) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  if (element < 0 || element >= ed.NumElements()) return;
  bme_FEMConnect const& inverse = mesh.CreateInverseConnectivity();
  int const* row = ed.Connectivity(element);
  int count = ed.GetClass(element)->NumNodesPerElement();
  for (int i = 0; i < count; ++i) {
    int node = row[i];
    if (node < 0 || node >= inverse.NumNodes()) continue;
    int const* elements = inverse.ElementsOfNode(node);
    for (int k = 0; k < inverse.NumElementsOfNode(node); ++k) out.SetBit(uint32_t(elements[k]));
  }
}

// The nodes of the element edges at the node, below the mesh's node count.
void NodeNeighbours(gme_Mesh const& mesh, int node, omi_BlkBitVect& out) {
  bme_FEMConnect const& inverse = mesh.CreateInverseConnectivity();
  if (node < 0 || node >= inverse.NumNodes()) return;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int nodes = mesh.NumNodes();
  int const* elements = inverse.ElementsOfNode(node);
  for (int k = 0; k < inverse.NumElementsOfNode(node); ++k) {
    int e = elements[k];
    shp_Topology const& t = ed.Topology(e);
    int const* row = ed.Connectivity(e);
    for (int g = 0; g < t.NumEdges(); ++g) {
      unsigned char const* local = t.EdgeNodes(g);
      bool atNode = false;
      for (int i = 0; i < t.NumEdgeNodes() && !atNode; ++i) atNode = row[local[i]] == node;
      if (!atNode) continue;
      for (int i = 0; i < t.NumEdgeNodes(); ++i)
        if (row[local[i]] >= 0 && row[local[i]] < nodes) out.SetBit(uint32_t(row[local[i]]));
    }
  }
}

// The entities of the kind in the instance that the display group shows;
// false when the group shows everything (it is not made of picks).
bool GroupShows(dgbK_DisplayGroupInstance const& group, int kind, int instance, omi_BlkBitVect& shown) {
  gdy_CompositeHitSet const* hits = group.GetCompositeHitSet();
  if (!hits) return false;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (h->Kind() == kind && h->InstanceId() == instance) shown |= h->Bits();
  }
  return true;
}

// Adds to `leaves` the entities of `bits` that the group hides.
void AddHidden(dgbK_DisplayGroupInstance const* group, gdy_CompositeHitCTX const& ctx, omi_BlkBitVect const& bits,
               gdy_CompositeHitSet& leaves) {
  if (!group) return;
  omi_BlkBitVect hidden = bits;
  omi_BlkBitVect shown;
  if (!GroupShows(*group, ctx.kind, ctx.instanceId, shown)) return;
  hidden.Subtract(shown);
  if (!hidden.IsEmpty()) leaves.AddBitVecHit(ctx, hidden);
}

// The current selections: the picks of the pick step now running, else the
// scene's selections.
gdy_CompositeHitSet CurrentSelections(gdy_Scene& scene) {
  if (gdy_PickStep::IsCurrentStepValid()) return *gdy_PickStep::GetCurrentStep()->ConstPickHitSet();
  return scene.Selections();
}

// Hands the added entities to the running pick step, or else to the scene's
// selection with a report of their number.
void Select(gdy_Scene& scene, gdy_CompositeHitSet const& added) {
  if (gdy_PickStep::IsCurrentStepValid()) {
    gdy_PickStep::UpdateDGSelections(added);
    return;
  }
  cmdC_GetWIP()->Display(atr_Translate("%1 entities were added to the selections.", added.HitCount()));
  scene.Selections().AddCompositeHitSet(added);
}

// The display-group leaf commands of the hits, for both procedures.
void SendLeaf(gdy_CompositeHitSet const& hits, int type) {
  if (hits.IsEmpty()) return;
  char const* head = nullptr;
  switch (type) {
    case gdy_EDGE_HIT: head = "leaf = dgm.LeafFromGeometry(edgeSeq="; break;
    case gdy_FACE_HIT: head = "leaf = dgm.LeafFromGeometry(faceSeq="; break;
    case gdy_ELEMENT_HIT: head = "leaf = dgm.LeafFromMeshElementLabels(elementSeq="; break;
    case gdy_NODE_HIT: head = "leaf = dgm.LeafFromMeshNodeLabels(nodeSeq="; break;
    default: return;
  }
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || !scene->CommandObject()) return;
  rgnK_CommandObj writer;
  cow_String lines, text;
  writer.CreateSetSequences(&hits, *scene->CommandObject(), lines, text, true, false, true);
  std::string keyword = text.Std();
  std::size_t eq = keyword.find('=');
  if (eq != std::string::npos) keyword = keyword.substr(eq + 1);
  ftr_PrimaryObject const* object = static_cast<gdy_Scene const*>(scene)->PrimaryObject();
  bool assembly = !object || object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
  cow_String command(head);
  command << cow_String(keyword) << ")\n"
          << "session.viewports[" << omu_PrimString(scene->GetDisplayOptions().viewportName).AsString(0) << "]"
          << (assembly ? ".assemblyDisplay" : ".partDisplay") << ".displayGroup.add(leaf=leaf)";
  cmdK_CommandDeliveryRole& delivery = cmdK_CommandDeliveryRole::Instance();
  if (!lines.IsEmpty()) delivery.ProcessCommand(lines);
  delivery.ProcessCommand(command);
}

// Faces continue one another smoothly: the same kind of surface, and
// normals that agree where they meet.
bool Continues(gml_FaceGI const& face, gml_FaceGI const& other, gml_EdgeGI const& edge) {
  if (face.SurfaceKind() != other.SurfaceKind()) return false;
  gsl_Point p = edge.Midpoint();
  gsl_Vector a = face.NormalAtPoint(p).Normalized(), b = other.NormalAtPoint(p).Normalized();
  return std::fabs(a.Dot(b)) >= std::cos(TangentAngle);
}

// The faces reached from the selected faces across edges where they
// continue one another (the selected faces included).
void ExpandCurvature(gdy_Scene const& scene, gdy_CompositeHitSet const& selections, gdy_CompositeHitSet& added) {
  for (int i = 0; i < selections.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = selections.GetCompositeHit(i);
    if (hit->Kind() != gdy_FACE_HIT || hit->HitCount() == 0) continue;
    Shown shown = ShownFor(scene, hit->InstanceId());
    if (!shown.model) continue;
    omi_BlkBitVect reached;
    std::vector<gml_FaceGI const*> front;
    for (int n : hit->Numbers())
      if (gml_FaceGI const* f = shown.model->GetFace(n))
        if (!reached.Test(uint32_t(n))) {
          reached.SetBit(uint32_t(n));
          front.push_back(f);
        }
    while (!front.empty()) {
      gml_FaceGI const* f = front.back();
      front.pop_back();
      for (gml_EdgeGI const* edge : f->Edges())
        for (gml_FaceGI const* g : edge->Faces()) {
          uint32_t gi = uint32_t(g->GetGCIndex());
          if (reached.Test(gi) || !Continues(*f, *g, *edge)) continue;
          reached.SetBit(gi);
          front.push_back(g);
        }
    }
    gdy_CompositeHitCTX ctx = hit->Context();
    ctx.representation = gdy_BIT_VECTOR;
    added.AddBitVecHit(ctx, reached);
  }
}
}  // namespace

void rgnK_FindNeighborsProc::AddLeafToDisplayGroup(gdy_CompositeHitSet const& hits, int type) { SendLeaf(hits, type); }

void rgnK_CurvatureProc::AddLeafToDisplayGroup(gdy_CompositeHitSet const& hits, int type) { SendLeaf(hits, type); }

void rgnK_FindNeighborsProc::Start(omu_Primitive const*) {
  gdy_Scene* scene = CurrentScene();
  gdy_CompositeHitSet selections = CurrentSelections(*scene);
  if (selections.HitCount() == 0) {
    Warn("There are no current selections.");
    EndMode();
    return;
  }
  dgbK_DisplayGroupInstance const* group = gdy_ConstGetDisplayGroup(scene->GetGdyEditor());
  gdy_CompositeHitSet faces, edges, vertices, elements, nodes;
  gdy_CompositeHitSet leafFaces, leafEdges, leafElements, leafNodes;
  for (int i = 0; i < selections.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = selections.GetCompositeHit(i);
    if (hit->HitCount() == 0) continue;
    if (hit->Context().virtualMark != 0) {
      Warn("Not supported for virtual entities.");
      continue;
    }
    Shown shown = ShownFor(*scene, hit->InstanceId());
    gdy_CompositeHitSet* added = nullptr;
    gdy_CompositeHitSet* leaves = nullptr;
    void (*geometry)(gml_GeometricModel const&, int, omi_BlkBitVect&) = nullptr;
    void (*mesh)(gme_Mesh const&, int, omi_BlkBitVect&) = nullptr;
    switch (hit->Kind()) {
      case gdy_FACE_HIT: geometry = FaceNeighbours, added = &faces, leaves = &leafFaces; break;
      case gdy_EDGE_HIT: geometry = EdgeNeighbours, added = &edges, leaves = &leafEdges; break;
      case gdy_VERTEX_HIT: geometry = VertexNeighbours, added = &vertices; break;
      case gdy_ELEMENT_HIT: mesh = ElementNeighbours, added = &elements, leaves = &leafElements; break;
      case gdy_NODE_HIT: mesh = NodeNeighbours, added = &nodes, leaves = &leafNodes; break;
      default: break;
    }
    omi_BlkBitVect bits;
    for (int n : hit->Numbers()) {
      if (geometry && shown.model) geometry(*shown.model, n, bits);
      if (mesh && shown.mesh) mesh(*shown.mesh, n, bits);
    }
    if (!added || bits.IsEmpty()) continue;
    gdy_CompositeHitCTX ctx = hit->Context();
    ctx.representation = gdy_BIT_VECTOR;
    added->AddBitVecHit(ctx, bits);
    if (leaves) AddHidden(group, ctx, bits, *leaves);
  }
  gdy_CompositeHitSet all;
  for (gdy_CompositeHitSet const* s : {&faces, &edges, &vertices, &elements, &nodes}) all.AddCompositeHitSet(*s);
  all.SubtractCompositeHitSet(selections);
  if (all.HitCount() == 0) {
    Warn("No entities were added to the selections.");
    EndMode();
    return;
  }
  AddLeafToDisplayGroup(leafFaces, gdy_FACE_HIT);
  AddLeafToDisplayGroup(leafEdges, gdy_EDGE_HIT);
  AddLeafToDisplayGroup(leafElements, gdy_ELEMENT_HIT);
  AddLeafToDisplayGroup(leafNodes, gdy_NODE_HIT);
  Select(*scene, all);
  EndMode();
}

void rgnK_CurvatureProc::Start(omu_Primitive const*) {
  gdy_Scene* scene = CurrentScene();
  gdy_CompositeHitSet selections = CurrentSelections(*scene);
  if (selections.HitCount() == 0) {
    Warn("There are no current selections.");
    EndMode();
    return;
  }
  if (selections.GetCompositeHit(0)->Context().virtualMark != 0) {
    Warn("Not supported for virtual entities.");
    EndMode();
    return;
  }
  gdy_CompositeHitSet added;
  ExpandCurvature(*scene, selections, added);
  added.SubtractCompositeHitSet(selections);
  if (added.HitCount() == 0) {
    Warn("No entities were added to the selections.");
    EndMode();
    return;
  }
  if (dgbK_DisplayGroupInstance const* group = gdy_ConstGetDisplayGroup(scene->GetGdyEditor())) {
    gdy_CompositeHitSet leaves;
    for (int i = 0; i < added.NumCompositeHits(); ++i) {
      gdy_CompositeHit const* hit = added.GetCompositeHit(i);
      if (ShownFor(*scene, hit->InstanceId()).model) AddHidden(group, hit->Context(), hit->Bits(), leaves);
    }
    AddLeafToDisplayGroup(leaves, gdy_FACE_HIT);
  }
  Select(*scene, added);
  EndMode();
}
