#include "mgt_CrackValidation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "brp_HitRecord.h"
#include "cax_MeshControls.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gme_CoincidentNodes.h"
#include "gme_MeshHits.h"
#include "gme_NodesRepresent.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "mgt_CrackChecks.h"
#include "mgt_CrackConnectivity.h"
#include "mgt_MeshPart.h"
#include "msh_PolyCurve.h"
#include "ome_Mesh.h"
#include "shp_Topology.h"

namespace {

float const kTolerance = float(mgt_CrackNodeTolerance);

bool Refuse(mgt_CrackErrorType& error, mgt_CrackErrorType why) {
  error = why;
  return false;
}

shp_Topology const& TopologyOf(bme_Mesh const& mesh, int element) {
  return mesh.ConstGetElementData().Topology(element);
}

bool ValidElement(bme_Mesh const& mesh, int element) { return element >= 0 && element < mesh.NumElements(); }

std::vector<gml_InstanceGC> Converted(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  cow_List<gml_InstanceGC> gcs;
  if (po && hits) brp_ConvertCompHitSetToGml(*hits, po->ConstGetFeatureList().ConstEvaluatedRep(), gcs);
  std::vector<gml_InstanceGC> out;
  for (gml_InstanceGC const& g : gcs)
    if (!g.IsNull()) out.push_back(g);
  return out;
}

// The first element of the set's first entity (element, face or edge).
int FirstElement(bme_FEMList const& list) {
  int64_t const b = list.Bits().NextSet(0);
  if (b < 0) return -1;
  switch (list.Kind()) {
    case bme_FaceListType: return int(b / 8);
    case bme_EdgeListType: return int(b / 32);
    default: return int(b);
  }
}

// Every element of every listed node is planar.
bool AllPlanarAround(bme_Mesh const& mesh, bme_FEMNodeList const& nodes) {
  bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
  omi_BlkBitVect const& bits = nodes.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int const* around = connect.ElementsOfNode(int(b));
    for (int k = 0; k < connect.NumElementsOfNode(int(b)); ++k)
      if (mgt_GetElementDimensionClass(mesh, around[k]) != 2) return false;
  }
  return true;
}

// --- the front checks by pick kind ---

bool FrontNodes(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, hits);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  cow_List<int> ids;
  gme_GetNodeIdsFromHits(hits, ids);
  bme_FEMNodeList picked = mgt_NodeListOf(*mesh, ids);
  if (picked.IsEmpty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  if (picked.Count() >= 2) {
    bme_FEMNodeList withElements(mesh);
    mgt_GetNodesWithElements(*mesh, ids, withElements);
    if (withElements.IsEmpty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    int dimension = 0;
    if (gme_NodesRepresentElements(*mesh, withElements, dimension))
      return dimension == 2 || dimension == 3 ? true : Refuse(error, mgt_CRACK_INVALID_SELECTION);
    if (gme_NodesRepresentElemFaces(*mesh, withElements, dimension))
      return dimension == 2 || dimension == 3 ? true : Refuse(error, mgt_CRACK_INVALID_SELECTION);
    if (auto edges = gme_NodesRepresentElemEdges(*mesh, withElements, dimension)) {
      if (dimension == 1) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
      return mgt_ElemEdgesAreConnected(*edges) ? true : Refuse(error, mgt_CRACK_NOT_CONNECTED);
    }
  }
  // A point front.
  if (!gme_NodesSamePosition(*mesh, picked, kTolerance)) return Refuse(error, mgt_CRACK_NOT_CONNECTED);
  if (!AllPlanarAround(*mesh, picked)) return Refuse(error, mgt_CRACK_TIP_ELEMENTS);
  return true;
}

bool FrontElements(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, hits);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  cow_List<int> ids;
  gme_GetElementIdsFromHits(hits, ids);
  bool planar = false, solid = false;
  for (int e : ids) {
    if (!ValidElement(*mesh, e)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    shp_Topology const& t = TopologyOf(*mesh, e);
    if (mgt_GetElementDimensionClass(*mesh, e) == 2)
      planar = true;
    else if (mgt_IsSolidCrackShape(t))
      solid = true;
    else
      return Refuse(error, mgt_CRACK_ELEMENT_SHAPES);
    if (planar && solid) return Refuse(error, mgt_CRACK_ELEMENT_SHAPES);
  }
  return true;
}

bool FrontElemFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, hits);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  bme_FEMFaceList faces(mesh);
  gme_GetElemFacesFromHits(hits, faces);
  omi_BlkBitVect const& bits = faces.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int const e = int(b / 8);
    if (!ValidElement(*mesh, e)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    if (mgt_GetElementDimensionClass(*mesh, e) != 2 && !mgt_IsSolidCrackShape(TopologyOf(*mesh, e)))
      return Refuse(error, mgt_CRACK_ELEMENT_SHAPES);
  }
  return true;
}

// Element edges of lines, planar elements and accepted solids.
bool EdgeElementAccepted(bme_Mesh const& mesh, int e) {
  shp_Topology const& t = TopologyOf(mesh, e);
  return t.Dimension() == 1 || t.Dimension() == 2 || mgt_IsSolidCrackShape(t);
}

bool FrontElemEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, hits);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  bme_FEMEdgeList edges(mesh);
  gme_GetElemEdgesFromHits(hits, edges);
  omi_BlkBitVect const& bits = edges.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int const e = int(b / 32);
    if (!ValidElement(*mesh, e)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    if (!EdgeElementAccepted(*mesh, e)) return Refuse(error, mgt_CRACK_ELEMENT_SHAPES);
  }
  return mgt_ElemEdgesAreConnected(edges) ? true : Refuse(error, mgt_CRACK_NOT_CONNECTED);
}

bool FrontVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  gml_VertexGI const* v = mgt_GetPickedVertex(po, &hits, error);
  if (!v) return false;
  return mgt_IsPlanarCrackVertex(v) ? true : Refuse(error, mgt_CRACK_INVALID_SELECTION);
}

bool FrontCoedges(std::vector<gml_CoedgeGI const*> const& coedges, mgt_CrackErrorType& error) {
  for (gml_CoedgeGI const* c : coedges)
    if (mgt_IsWireCoedge(c)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  for (std::size_t i = 1; i < coedges.size(); ++i)
    if (mgt_IsShellCoedge(coedges[i]) != mgt_IsShellCoedge(coedges[0])) return Refuse(error, mgt_CRACK_MIXED_SIDES);
  if (!mgt_CoedgesFormChain(coedges.data(), int(coedges.size()))) return Refuse(error, mgt_CRACK_NOT_CONNECTED);
  bool const shell = !coedges.empty() && mgt_IsShellCoedge(coedges[0]);
  for (std::size_t i = 1; i < coedges.size(); ++i) {
    bool const same = shell ? mgt_IsShellBoundaryCoedge(coedges[i]) == mgt_IsShellBoundaryCoedge(coedges[0])
                            : gml_IsCoedgeInside(coedges[i]) == gml_IsCoedgeInside(coedges[0]);
    if (!same) return Refuse(error, mgt_CRACK_MIXED_SIDES);
  }
  return true;
}

bool FrontEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  std::vector<gml_CoedgeGI const*> coedges;
  if (!mgt_GetPickedCoedges(po, &hits, error, coedges)) return false;
  return FrontCoedges(coedges, error);
}

// Shell and solid faces mixed, or solid faces disagreeing about bounding
// the solid.
bool FacesMixSides(std::vector<gml_FaceGI*> const& faces) {
  for (std::size_t i = 1; i < faces.size(); ++i) {
    if (gml_FaceIsShell(faces[i]) != gml_FaceIsShell(faces[0])) return true;
    if (!gml_FaceIsShell(faces[0]) && mgt_IsSolidOutsideFace(faces[i]) != mgt_IsSolidOutsideFace(faces[0]))
      return true;
  }
  return false;
}

bool FrontFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  std::vector<gml_FaceGI*> faces;
  if (!mgt_GetPickedFaces(po, &hits, error, faces)) return false;
  if (FacesMixSides(faces)) return Refuse(error, mgt_CRACK_MIXED_SIDES);
  return mgt_FacesAreConnected(faces.data(), int(faces.size())) ? true : Refuse(error, mgt_CRACK_NOT_CONNECTED);
}

bool FrontCells(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits, mgt_CrackErrorType& error) {
  std::vector<gml_CellGI const*> cells;
  if (!mgt_GetPickedCells(po, &hits, error, cells)) return false;
  return mgt_CellsAreConnected(cells.data(), int(cells.size())) ? true : Refuse(error, mgt_CRACK_NOT_CONNECTED);
}

// --- the tip checks by pick kind ---

// The nodes of the front's mesh picks by its kind; false with error 2 for
// another kind (and for element edges when `lineTip`).
bool FrontNodesOfKind(bme_Mesh const& mesh, gdy_CompositeHitSet const& front, bool lineTip, bme_FEMNodeList& out,
                      mgt_CrackErrorType& error) {
  switch (mgt_FirstPickKind(front)) {
    case gdy_NODE_HIT: {
      cow_List<int> ids;
      gme_GetNodeIdsFromHits(front, ids);
      out = mgt_NodeListOf(mesh, ids);
      return true;
    }
    case gdy_ELEMENT_HIT: {
      cow_List<int> ids;
      gme_GetElementIdsFromHits(front, ids);
      bme_FEMElemList elems(&mesh);
      for (int e : ids)
        if (ValidElement(mesh, e)) elems.AddElem(unsigned(e));
      out = mgt_NodesOf(elems);
      return true;
    }
    case gdy_ELEMFACE_HIT: {
      bme_FEMFaceList faces(&mesh);
      gme_GetElemFacesFromHits(front, faces);
      out = mgt_NodesOf(faces);
      return true;
    }
    case gdy_ELEMEDGE_HIT: {
      if (lineTip) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
      bme_FEMEdgeList edges(&mesh);
      gme_GetElemEdgesFromHits(front, edges);
      out = mgt_NodesOf(edges);
      return true;
    }
    default: return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
}

bool TipNodes(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& tip, gdy_CompositeHitSet const& front,
              mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, tip);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  cow_List<int> ids;
  gme_GetNodeIdsFromHits(tip, ids);
  bme_FEMNodeList const tipNodes = mgt_NodeListOf(*mesh, ids);
  if (tipNodes.IsEmpty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  bool line = false;
  if (!gme_NodesSamePosition(*mesh, tipNodes, kTolerance)) {
    bme_FEMNodeList withElements(mesh);
    mgt_GetNodesWithElements(*mesh, ids, withElements);
    if (withElements.IsEmpty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    int dimension = 0;
    if (gme_NodesRepresentElements(*mesh, withElements, dimension) ||
        gme_NodesRepresentElemFaces(*mesh, withElements, dimension))
      return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    if (auto edges = gme_NodesRepresentElemEdges(*mesh, withElements, dimension)) {
      if (dimension != 3) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
      if (!mgt_ElemEdgesAreConnected(*edges)) return Refuse(error, mgt_CRACK_NOT_CONNECTED);
      line = true;
    }
  }
  bme_FEMNodeList frontNodes(mesh);
  if (!FrontNodesOfKind(*mesh, front, line, frontNodes, error)) return false;
  gme_AddCoincidentNodes(*mesh, frontNodes, kTolerance);
  omi_BlkBitVect const& bits = tipNodes.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1))
    if (!frontNodes.HasNode(unsigned(b))) return Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
  return true;
}

bool TipElemEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& tip, gdy_CompositeHitSet const& front,
                  mgt_CrackErrorType& error) {
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, tip);
  if (!mesh) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  bme_FEMNodeList frontNodes(mesh);
  int const kind = mgt_FirstPickKind(front);
  if (kind == gdy_NODE_HIT) {
    cow_List<int> ids;
    gme_GetNodeIdsFromHits(front, ids);
    if (mgt_NodeListOf(*mesh, ids).Count() == 1) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    mgt_GetNodesWithElements(*mesh, ids, frontNodes);
    if (frontNodes.IsEmpty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    int dimension = 0;
    if (gme_NodesRepresentElements(*mesh, frontNodes, dimension) ||
        gme_NodesRepresentElemFaces(*mesh, frontNodes, dimension)) {
      if (dimension != 3) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    } else if (auto edges = gme_NodesRepresentElemEdges(*mesh, frontNodes, dimension)) {
      if (dimension == 1) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
      if (!mgt_ElemEdgesAreConnected(*edges)) return Refuse(error, mgt_CRACK_NOT_CONNECTED);
    }
  } else if (kind == gdy_ELEMENT_HIT || kind == gdy_ELEMFACE_HIT || kind == gdy_ELEMEDGE_HIT) {
    if (!FrontNodesOfKind(*mesh, front, false, frontNodes, error)) return false;
    bme_FEMElemList picked(mesh);
    if (kind == gdy_ELEMENT_HIT) {
      cow_List<int> ids;
      gme_GetElementIdsFromHits(front, ids);
      if (!ids.IsEmpty() && ValidElement(*mesh, ids[0])) picked.AddElem(unsigned(ids[0]));
    } else if (kind == gdy_ELEMFACE_HIT) {
      bme_FEMFaceList faces(mesh);
      gme_GetElemFacesFromHits(front, faces);
      int const e = FirstElement(faces);
      if (ValidElement(*mesh, e)) picked.AddElem(unsigned(e));
    } else {
      bme_FEMEdgeList edges(mesh);
      gme_GetElemEdgesFromHits(front, edges);
      int const e = FirstElement(edges);
      if (ValidElement(*mesh, e)) picked.AddElem(unsigned(e));
    }
    int const e = FirstElement(picked);
    if (e < 0 || mgt_GetElementDimensionClass(*mesh, e) != 3) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  } else {
    return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
  bme_FEMEdgeList tipEdges(mesh);
  gme_GetElemEdgesFromHits(tip, tipEdges);
  // A tip node on the front, or coinciding with a front node.
  gme_AddCoincidentNodes(*mesh, frontNodes, kTolerance);
  bme_FEMNodeList const tipNodes = mgt_NodesOf(tipEdges);
  omi_BlkBitVect const& bits = tipNodes.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1))
    if (!frontNodes.HasNode(unsigned(b))) return Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
  return mgt_ElemEdgesAreConnected(tipEdges) ? true : Refuse(error, mgt_CRACK_NOT_CONNECTED);
}

bool TipVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& tip, gdy_CompositeHitSet const& front,
               mgt_CrackErrorType& error) {
  gml_VertexGI const* v = mgt_GetPickedVertex(po, &tip, error);
  if (!v) return false;
  if (!mgt_IsPlanarCrackVertex(v)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  std::vector<gml_InstanceGC> const gcs = Converted(po, &front);
  switch (mgt_FirstPickKind(front)) {
    case gdy_FACE_HIT:
      for (gml_InstanceGC const& g : gcs)
        if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(g.GC())) {
          std::vector<gml_VertexGI*> const vs = f->Vertices();
          if (std::find(vs.begin(), vs.end(), v) != vs.end()) return true;
        }
      return Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
    case gdy_EDGE_HIT:
      for (gml_InstanceGC const& g : gcs) {
        gml_EdgeGI const* e = nullptr;
        if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(g.GC())) e = c->Edge();
        if (!e) e = gml_Cast<gml_EdgeGI>(g.GC());
        if (e && (e->StartVertex() == v || e->EndVertex() == v)) return true;
      }
      return Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
    case gdy_VERTEX_HIT: {
      mgt_CrackErrorType ignored = error;
      gml_VertexGI const* fv = mgt_GetPickedVertex(po, &front, ignored);
      return fv == v ? true : Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
    }
    default: return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
}

bool HasEdge(std::vector<gml_EdgeGI*> const& edges, gml_CoedgeGI const* c) {
  return c && std::find(edges.begin(), edges.end(), c->Edge()) != edges.end();
}

bool TipEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& tip, gdy_CompositeHitSet const& front,
              mgt_CrackErrorType& error) {
  std::vector<gml_CoedgeGI const*> coedges;
  mgt_CrackErrorType inner = error;
  if (!mgt_GetPickedCoedges(po, &tip, inner, coedges) || !FrontCoedges(coedges, inner) ||
      mgt_IsShellCoedge(coedges.front()))
    return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  std::vector<gml_InstanceGC> const gcs = Converted(po, &front);
  std::vector<gml_EdgeGI*> frontEdges;
  switch (mgt_FirstPickKind(front)) {
    case gdy_CELL_HIT:
      for (gml_InstanceGC const& g : gcs)
        if (gml_CellGI const* cell = gml_Cast<gml_CellGI>(g.GC()))
          for (gml_FaceGI* f : cell->Faces())
            for (gml_EdgeGI* e : f->Edges()) frontEdges.push_back(e);
      break;
    case gdy_FACE_HIT:
      for (gml_InstanceGC const& g : gcs)
        if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(g.GC())) {
          if (mgt_IsSolidInsideFace(f)) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
          for (gml_EdgeGI* e : f->Edges()) frontEdges.push_back(e);
        }
      break;
    case gdy_EDGE_HIT:
      for (gml_InstanceGC const& g : gcs) {
        if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(g.GC())) frontEdges.push_back(c->Edge());
        if (gml_EdgeGI* e = gml_Cast<gml_EdgeGI>(g.GC())) frontEdges.push_back(e);
      }
      break;
    default: return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
  for (gml_CoedgeGI const* c : coedges)
    if (!HasEdge(frontEdges, c)) return Refuse(error, mgt_CRACK_TIP_NOT_ON_FRONT);
  return true;
}

template <class T>
bool PickedOfType(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                  std::vector<T*>& out) {
  out.clear();
  std::vector<gml_InstanceGC> const gcs = Converted(po, hits);
  if (gcs.empty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  for (gml_InstanceGC const& g : gcs) {
    T* t = gml_Cast<typename std::remove_const<T>::type>(g.GC());
    if (!t) {
      out.clear();
      return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    }
    out.push_back(t);
  }
  return true;
}

}  // namespace

// --- shared checks ---

int mgt_FirstPickKind(gdy_CompositeHitSet const& hits) {
  gdy_CompositeHit const* first = hits.NumCompositeHits() > 0 ? hits.GetCompositeHit(0) : nullptr;
  return first ? first->Kind() : 0;
}

bool mgt_HasMixedPickKinds(gdy_CompositeHitSet const& hits, bool nodesAndElements) {
  if (hits.NumCompositeHits() < 2) return false;
  bool seen[256] = {};
  int kinds = 0;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (!h || h->HitCount() == 0) continue;
    int const k = h->Kind() & 0xff;
    if (!seen[k]) ++kinds;
    seen[k] = true;
  }
  if (kinds < 2) return false;
  return !(nodesAndElements && kinds == 2 && seen[gdy_NODE_HIT] && seen[gdy_ELEMENT_HIT]);
}

bool mgt_MixesNodesAndElements(gdy_CompositeHitSet const& hits) {
  if (hits.NumCompositeHits() < 2) return false;
  bool nodes = false, elements = false, first = true;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (!h || h->HitCount() == 0) continue;
    if (first && h->Kind() != gdy_NODE_HIT && h->Kind() != gdy_ELEMENT_HIT) return false;
    first = false;
    nodes = nodes || h->Kind() == gdy_NODE_HIT;
    elements = elements || h->Kind() == gdy_ELEMENT_HIT;
  }
  return nodes && elements;
}

bool mgt_HitsOnOneInstance(gdy_CompositeHitSet const* hits) {
  if (!hits) return true;
  if (hits->NumCompositeHits() == 0) return false;
  int const id = hits->GetCompositeHit(0)->InstanceId();
  for (int i = 1; i < hits->NumCompositeHits(); ++i)
    if (hits->GetCompositeHit(i)->InstanceId() != id) return false;
  return true;
}

gml_VertexGI const* mgt_GetPickedVertex(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits,
                                        mgt_CrackErrorType& error) {
  std::vector<gml_InstanceGC> gcs;
  if (hits && hits->HitCount() == 1) gcs = Converted(po, hits);
  if (gcs.size() != 1) {
    error = mgt_CRACK_NOT_ONE_VERTEX;
    return nullptr;
  }
  gml_VertexGI const* v = gml_Cast<gml_VertexGI>(gcs.front().GC());
  if (!v) error = mgt_CRACK_INVALID_SELECTION;
  return v;
}

bool mgt_GetPickedCoedges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                          std::vector<gml_CoedgeGI const*>& out) {
  out.clear();
  std::vector<gml_InstanceGC> const gcs = Converted(po, hits);
  if (gcs.empty()) return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  for (gml_InstanceGC const& g : gcs) {
    if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(g.GC()))
      out.push_back(c);
    else if (gml_Cast<gml_EdgeGI>(g.GC()))
      out.push_back(nullptr);  // a wire edge
    else {
      out.clear();
      return Refuse(error, mgt_CRACK_INVALID_SELECTION);
    }
  }
  return true;
}

bool mgt_GetPickedFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                        std::vector<gml_FaceGI*>& out) {
  return PickedOfType(po, hits, error, out);
}

bool mgt_GetPickedCells(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, mgt_CrackErrorType& error,
                        std::vector<gml_CellGI const*>& out) {
  return PickedOfType(po, hits, error, out);
}

std::unique_ptr<msh_PolyCurve> mgt_BuildCoedgeChain(gml_CoedgeGI const* const* coedges, int count) {
  if (!coedges || count <= 0) return nullptr;
  for (int i = 0; i < count; ++i)
    if (!coedges[i]) return nullptr;
  auto chain = std::make_unique<msh_PolyCurve>(coedges[0]);
  std::vector<bool> used(std::size_t(count), false);
  used[0] = true;
  for (int left = count - 1; left > 0; --left) {
    gml_VertexGI const* start = chain->StartVertex();
    gml_VertexGI const* end = chain->EndVertex();
    int pick = -1;
    for (int i = 0; i < count && pick < 0; ++i) {
      if (used[std::size_t(i)]) continue;
      gml_VertexGI const* a = coedges[i]->StartVertex();
      gml_VertexGI const* b = coedges[i]->EndVertex();
      if (a == start || a == end || b == start || b == end) pick = i;
    }
    if (pick < 0) return nullptr;
    used[std::size_t(pick)] = true;
    gml_CoedgeGI const* c = coedges[pick];
    // Onto the end when it meets it, else before the start.
    if (c->StartVertex() == end || c->EndVertex() == end) {
      chain->Append(c, c->StartVertex() == end);
    } else {
      chain->Reverse();
      chain->Append(c, c->StartVertex() == start);
    }
  }
  return chain;
}

bool mgt_CoedgesFormChain(gml_CoedgeGI const* const* coedges, int count) {
  return mgt_BuildCoedgeChain(coedges, count) != nullptr;
}

bool mgt_IsWireCoedge(gml_CoedgeGI const* coedge) { return !coedge || !coedge->Face(); }

bool mgt_IsShellCoedge(gml_CoedgeGI const* coedge) {
  return coedge && coedge->Face() && gml_FaceIsShell(coedge->Face());
}

bool mgt_IsSolidOutsideFace(gml_FaceGI const* face) {
  return face && ((face->PtrFrontCell() != nullptr) != (face->PtrBackCell() != nullptr));
}

bool mgt_IsSolidInsideFace(gml_FaceGI const* face) {
  return face && face->PtrFrontCell() && face->PtrBackCell();
}

bool mgt_IsPlanarCrackVertex(gml_VertexGI const* vertex) {
  if (!vertex) return false;
  for (gml_EdgeGI const* e : vertex->Edges())
    for (gml_CoedgeGI const* c : e->Coedges()) {
      gml_FaceGI const* f = c->Face();
      if (!f || f->PtrFrontCell() || f->PtrBackCell()) return false;
    }
  return true;
}

bool mgt_IsShellBoundaryCoedge(gml_CoedgeGI const* coedge) {
  if (!coedge) return false;
  gml_CoedgeGI const* p = coedge->Partner();
  if (!p || p == coedge) return true;
  return p->Face() == nullptr;
}

bme_Mesh const* mgt_CrackOrphanMesh(ftr_PrimaryObject const* po, gdy_CompositeHitSet const& hits) {
  if (!po || hits.NumCompositeHits() == 0) return nullptr;
  mgt_MeshPart const part(po, unsigned(hits.GetCompositeHit(0)->InstanceId()));
  return part.ConstGetOrphanMesh();
}

void mgt_GetNodesWithElements(bme_Mesh const& mesh, cow_List<int> const& nodes, bme_FEMNodeList& out) {
  bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
  for (int n : nodes)
    if (n >= 0 && n < mesh.NumNodes() && connect.NumElementsOfNode(n) > 0) out.AddNode(unsigned(n));
}

bool mgt_IsSolidCrackShape(shp_Topology const& t) {
  gme_BasicElementShape const s = t.BasicShape();
  return t.Dimension() == 3 && (s == gme_Hex || s == gme_Tet || s == gme_Wedge);
}

bme_FEMNodeList mgt_NodeListOf(bme_Mesh const& mesh, cow_List<int> const& ids) {
  bme_FEMNodeList nodes(&mesh);
  for (int n : ids)
    if (n >= 0 && n < mesh.NumNodes()) nodes.AddNode(unsigned(n));
  return nodes;
}

int mgt_GetElementDimensionClass(bme_Mesh const& mesh, int element) {
  int const d = TopologyOf(mesh, element).Dimension();
  return d <= 1 ? 1 : d == 2 ? 2 : 3;
}

bme_FEMNodeList mgt_NodesOf(bme_FEMList const& list) {
  bme_FEMNodeList nodes(list.Mesh());
  switch (list.Kind()) {
    case bme_ElemListType: nodes.SetFromElemList(static_cast<bme_FEMElemList const&>(list)); break;
    case bme_FaceListType: nodes.SetFromFaceList(static_cast<bme_FEMFaceList const&>(list)); break;
    case bme_EdgeListType: nodes.SetFromEdgeList(static_cast<bme_FEMEdgeList const&>(list)); break;
    default: nodes.SetFromNodeList(static_cast<bme_FEMNodeList const&>(list)); break;
  }
  return nodes;
}

// --- exported checks ---

bool mgt_IsValidCrackFront(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front,
                           mgt_CrackErrorType& error, bool nodesAndElements) {
  // Nothing picked: no composite hit, or none holding an entity.
  if (!front || front->NumCompositeHits() == 0 || front->HitCount() == 0)
    return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  if (mgt_HasMixedPickKinds(*front, nodesAndElements)) return Refuse(error, mgt_CRACK_MIXED_KINDS);
  if (!mgt_HitsOnOneInstance(front)) return Refuse(error, mgt_CRACK_SEVERAL_INSTANCES);
  switch (mgt_FirstPickKind(*front)) {
    case gdy_NODE_HIT: return FrontNodes(po, *front, error);
    case gdy_ELEMENT_HIT:
      return mgt_MixesNodesAndElements(*front) ? FrontNodes(po, *front, error) : FrontElements(po, *front, error);
    case gdy_ELEMFACE_HIT: return FrontElemFaces(po, *front, error);
    case gdy_ELEMEDGE_HIT: return FrontElemEdges(po, *front, error);
    case gdy_VERTEX_HIT: return FrontVertex(po, *front, error);
    case gdy_EDGE_HIT: return FrontEdges(po, *front, error);
    case gdy_FACE_HIT: return FrontFaces(po, *front, error);
    case gdy_CELL_HIT: return FrontCells(po, *front, error);
    default: return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
}

bool mgt_IsValidCrackTipLine(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* tip,
                             gdy_CompositeHitSet const* front, mgt_CrackErrorType& error, bool nodesAndElements) {
  if (!front || front->NumCompositeHits() == 0 || front->HitCount() == 0 || !tip || tip->NumCompositeHits() == 0 ||
      tip->HitCount() == 0)
    return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  if (mgt_HasMixedPickKinds(*tip, nodesAndElements)) return Refuse(error, mgt_CRACK_MIXED_KINDS);
  if (!mgt_HitsOnOneInstance(tip)) return Refuse(error, mgt_CRACK_SEVERAL_INSTANCES);
  switch (mgt_FirstPickKind(*tip)) {
    case gdy_NODE_HIT: return TipNodes(po, *tip, *front, error);
    case gdy_ELEMENT_HIT:
      return mgt_MixesNodesAndElements(*tip) ? TipNodes(po, *tip, *front, error)
                                             : Refuse(error, mgt_CRACK_INVALID_SELECTION);
    case gdy_ELEMEDGE_HIT: return TipElemEdges(po, *tip, *front, error);
    case gdy_VERTEX_HIT: return TipVertex(po, *tip, *front, error);
    case gdy_EDGE_HIT: return TipEdges(po, *tip, *front, error);
    default: return Refuse(error, mgt_CRACK_INVALID_SELECTION);
  }
}

// --- tip types ---

void mgt_GetTipTypeFromFrontNodes(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front, bool& region,
                                  unsigned& tipType) {
  region = false;
  if (!front) return;
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, *front);
  if (!mesh) return;
  cow_List<int> ids;
  gme_GetNodeIdsFromHits(*front, ids);
  if (gme_NodesSamePosition(*mesh, mgt_NodeListOf(*mesh, ids), kTolerance)) return;
  bme_FEMNodeList nodes(mesh);
  mgt_GetNodesWithElements(*mesh, ids, nodes);
  if (nodes.IsEmpty()) return;
  int dimension = 0;
  if (gme_NodesRepresentElements(*mesh, nodes, dimension)) {
    if (dimension == 3 || dimension == 2) {
      region = true;
      tipType = dimension == 3 ? 1u : 0u;
    }
  } else if (gme_NodesRepresentElemFaces(*mesh, nodes, dimension)) {
    if (dimension == 3) {
      region = true;
      tipType = 1;
    } else if (dimension == 2) {
      region = false;
      tipType = 0;
    }
  } else if (gme_NodesRepresentElemEdges(*mesh, nodes, dimension) && dimension == 2) {
    region = true;
    tipType = 0;
  }
}

void mgt_GetTipTypeFromFrontElements(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front,
                                     bool& region, unsigned& tipType) {
  region = false;
  bme_Mesh const* mesh = front ? mgt_CrackOrphanMesh(po, *front) : nullptr;
  if (!mesh) return;
  region = true;
  cow_List<int> ids;
  gme_GetElementIdsFromHits(*front, ids);
  if (ids.IsEmpty() || !ValidElement(*mesh, ids[0])) return;
  switch (mgt_GetElementDimensionClass(*mesh, ids[0])) {
    case 1: region = false; break;
    case 2: tipType = 0; break;
    default: tipType = 1; break;
  }
}

namespace {
// The dimension class of the first element of the front's first hit of
// that kind, or 0.
int FirstEntityClass(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* front, int kind) {
  if (!front || mgt_FirstPickKind(*front) != kind) return 0;
  bme_Mesh const* mesh = mgt_CrackOrphanMesh(po, *front);
  if (!mesh) return 0;
  int e = -1;
  if (kind == gdy_ELEMFACE_HIT) {
    bme_FEMFaceList faces(mesh);
    gme_GetElemFacesFromHits(*front, faces);
    e = FirstElement(faces);
  } else {
    bme_FEMEdgeList edges(mesh);
    gme_GetElemEdgesFromHits(*front, edges);
    e = FirstElement(edges);
  }
  return ValidElement(*mesh, e) ? mgt_GetElementDimensionClass(*mesh, e) : 0;
}
}  // namespace

void mgt_GetTipTypeFromFrontElemFaces(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front,
                                      unsigned& tipType) {
  int const c = FirstEntityClass(po, front, gdy_ELEMFACE_HIT);
  if (c == 2) tipType = 0;
  if (c == 3) tipType = 1;
}

void mgt_GetTipTypeFromFrontElemFaces(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front,
                                      bool& region, unsigned& tipType) {
  region = false;
  int const c = FirstEntityClass(po, front, gdy_ELEMFACE_HIT);
  if (c == 0) return;
  region = c != 1;
  if (c == 2) tipType = 0;
  if (c == 3) tipType = 1;
}

void mgt_GetTipTypeFromFrontElemEdges(ftr_PrimaryObject const* po, bool, gdy_CompositeHitSet const* front,
                                      bool& region, unsigned& tipType) {
  region = false;
  if (FirstEntityClass(po, front, gdy_ELEMEDGE_HIT) == 2) {
    tipType = 0;
    region = true;
  }
}

void mgt_GetTipTypeFromFrontEdges(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* front, bool& region,
                                  unsigned& tipType) {
  std::vector<gml_InstanceGC> const gcs = Converted(po, front);
  gml_CoedgeGI const* c = gcs.empty() ? nullptr : gml_Cast<gml_CoedgeGI>(gcs.front().GC());
  if (mgt_IsWireCoedge(c)) {
    region = false;
  } else if (mgt_IsShellCoedge(c)) {
    region = true;
    tipType = 0;
  } else {
    region = false;
    tipType = 1;
  }
}

void mgt_GetTipTypeFromFrontFaces(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* front, unsigned& tipType) {
  std::vector<gml_InstanceGC> const gcs = Converted(po, front);
  gml_FaceGI const* f = gcs.empty() ? nullptr : gml_Cast<gml_FaceGI>(gcs.front().GC());
  tipType = f && gml_FaceIsShell(f) ? 0u : 1u;
}

void mgt_GetTipTypeFromFront(ftr_PrimaryObject const* po, bool flag, gdy_CompositeHitSet const* front, bool& region,
                             bool& geometry, unsigned& tipType) {
  switch (front ? mgt_FirstPickKind(*front) : 0) {
    case gdy_NODE_HIT:
      geometry = false;
      mgt_GetTipTypeFromFrontNodes(po, flag, front, region, tipType);
      return;
    case gdy_ELEMENT_HIT:
      geometry = false;
      mgt_GetTipTypeFromFrontElements(po, flag, front, region, tipType);
      return;
    case gdy_ELEMFACE_HIT:
      geometry = false;
      region = true;
      mgt_GetTipTypeFromFrontElemFaces(po, flag, front, tipType);
      return;
    case gdy_ELEMEDGE_HIT:
      geometry = false;
      mgt_GetTipTypeFromFrontElemEdges(po, flag, front, region, tipType);
      return;
    case gdy_CELL_HIT:
      geometry = true;
      region = true;
      tipType = 1;
      return;
    case gdy_FACE_HIT:
      geometry = true;
      region = true;
      mgt_GetTipTypeFromFrontFaces(po, front, tipType);
      return;
    case gdy_EDGE_HIT:
      geometry = true;
      mgt_GetTipTypeFromFrontEdges(po, front, region, tipType);
      return;
    case gdy_VERTEX_HIT:
      geometry = true;
      region = false;
      return;
    default: region = false; return;
  }
}

// --- geometric checks on arrays ---

bool mgt_IsValidCrackFront(gml_VertexGI const* vertex) {
  if (!vertex) return false;
  for (gml_EdgeGI const* e : vertex->Edges())
    for (gml_CoedgeGI const* c : e->Coedges())
      if (!mgt_IsShellCoedge(c)) return false;
  return true;
}

bool mgt_IsValidCrackFront2D(gml_CoedgeGI const* const* coedges, int count) {
  for (int i = 0; i < count; ++i)
    if (mgt_IsWireCoedge(coedges[i])) return false;
  return mgt_CoedgesFormChain(coedges, count);
}

bool mgt_IsValidCrackFront3D(gml_CoedgeGI const* const* coedges, int count, bool& inside) {
  if (!mgt_CoedgesFormChain(coedges, count)) return false;
  inside = gml_IsCoedgeInside(coedges[0]);
  for (int i = 1; i < count; ++i)
    if (gml_IsCoedgeInside(coedges[i]) != inside) return false;
  return true;
}

bool mgt_IsValidCrackFront3D(gml_FaceGI* const* faces, int count) { return mgt_FacesAreConnected(faces, count); }

bool mgt_IsValidCrackFront3D(gml_CellGI const* const* cells, int count) {
  return mgt_CellsAreConnected(cells, count);
}
