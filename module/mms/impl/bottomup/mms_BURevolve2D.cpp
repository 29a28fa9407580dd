#include "mms_BURevolve2D.h"

#include <algorithm>
#include <cmath>

#include "bme_FEMList.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gme_ElemFacePlane.h"
#include "gme_MeshHits.h"
#include "gml_InstanceGC.h"
#include "mms_DiscreteBuilders.h"

namespace {

// The planarity tolerance of a box: its diagonal squared times 1e-5, at
// least 1e-12.
double BoxTolerance(double diagonal) { return std::max(diagonal * diagonal * 1e-5, 1e-12); }

bool Parallel(gsl_Vector const& a, gsl_Vector const& b, double tolerance) {
  gsl_Vector const c = a.Cross(b);
  return std::abs(c.x()) <= tolerance && std::abs(c.y()) <= tolerance && std::abs(c.z()) <= tolerance;
}

}  // namespace

mms_BURevolve2D::mms_BURevolve2D(ftr_PrimaryObject const* part, gml_CellGI const* cell,
                                 std::unique_ptr<gdy_CompositeHitSet> source, gsl_Vector const& axis,
                                 gsl_Point const& point, double angle, int layers)
    : mms_BUSweep2D(part, cell, std::move(source)),
      axis_(axis),
      point_(point),
      angle_(angle),
      kernel_(axis, point, angle, layers) {
  if (GetFailure() != NoFailure) return;
  axis_ = axis_.Normalized();
  if (!(axis_.Length() > 0.0)) {
    Fail(ZeroAxis);
    return;
  }
  bme_FEMFaceList faces(partMesh_);
  bool haveElementFaces = false;
  if (partMesh_) {
    gme_GetElemFacesFromHits(*source_, faces);
    cow_List<int> ids;
    gme_GetElementIdsFromHits(*source_, ids);
    for (int i = 0; i < ids.Length(); ++i)
      if (ids[i] >= 0 && ids[i] < partMesh_->NumElements()) faces.AddFace(unsigned(ids[i]), 0);
    haveElementFaces = !faces.IsEmpty();
  }
  if (haveElementFaces && SourceIsPlanar(faces, true) && kernel_.IntersectAxis(faces)) {
    Fail(AxisCrossesSource);
    return;
  }
  bool touches = true;
  if (unmeshedSource_)
    for (gml_FaceGI const* face : unmeshedSource_->Faces()) touches = touches && FaceTouchesAxisAlongEdges(face);
  if (touches && haveElementFaces) touches = kernel_.ValidElementsOnAxis(faces);
  if (!touches) {
    Fail(SourceTouchesAxis);
    return;
  }
  layers_ = unsigned(std::max(layers, 0));
}

bool mms_BURevolve2D::SourceIsPlanar(bme_FEMFaceList const& elementFaces, bool haveElementFaces) const {
  cow_List<gml_InstanceGC> components;
  if (part_) brp_ConvertCompHitSetToGml(*source_, part_->ConstGetFeatureList().ConstEvaluatedRep(), components);
  bool havePlane = false;
  gsl_Vector normal;
  for (int i = 0; i < components.Length(); ++i) {
    auto const* face = gml_Cast<gml_FaceGI>(components[i].Component());
    if (!face) continue;
    if (!face->IsPlanar()) return false;
    double const tolerance = BoxTolerance(face->BBox().Size());
    gsl_Vector const n = face->NormalAtPoint(face->Centroid());
    if (!havePlane) {
      normal = n;
      havePlane = true;
    } else if (!Parallel(n, normal, tolerance)) {
      return false;
    }
  }
  if (!haveElementFaces) return true;
  gsl_Point onPlane;
  gsl_Vector elementNormal;
  if (!gme_AreElementFacesCoPlanar(elementFaces, onPlane, elementNormal)) return false;
  if (!havePlane) return true;
  bme_BBox const& box = partMesh_->GetBoundingBox();
  double diagonal = 0.0;
  for (int k = 0; k < 3; ++k) diagonal += (box.max[k] - box.min[k]) * (box.max[k] - box.min[k]);
  return Parallel(elementNormal, normal, BoxTolerance(std::sqrt(diagonal)));
}

bool mms_BURevolve2D::FaceTouchesAxisAlongEdges(gml_FaceGI const* face) const {
  auto onAxis = [&](gml_VertexGI const* v) { return v && kernel_.IsPtOnAxis(v->Point()); };
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges()) {
      if (!onAxis(c->StartVertex())) continue;
      if (c->StartVertex() == c->EndVertex()) return false;
      if (onAxis(c->EndVertex())) continue;
      gml_CoedgeGI const* before = c->Previous();
      bool const alongAxis = before && (before->Edge() == c->Edge() || onAxis(before->StartVertex()));
      if (!alongAxis) return false;
    }
  return true;
}

std::unique_ptr<msh_Mesh> mms_BURevolve2D::GenerateMesh() {
  int const m = int(layers_);
  if (m == 0) return nullptr;
  std::unique_ptr<msh_Mesh2D> source = StartLayeredMesh("mms_MRRevolve_Progress");
  if (!source) return nullptr;
  int const n = source->NumNodes();
  auto nodes = std::make_unique<msh_NodeData>(n * (m + 1), 2.0);
  if (!kernel_.GenerateNodes(*source, *nodes)) return nullptr;
  return FinishLayeredMesh(kernel_, std::move(nodes), *source);
}

void mms_BURevolve2D::RenumberLayerElements(std::vector<int>& ids, msh_Mesh const* source) const {
  // Hexahedra by position layer after layer, then the wedges of the
  // quadrilaterals on the axis, then those of the triangles.
  int const b = source->NumElements();
  int const e = int(layers_);
  int const f = kernel_.NumQuadsOffAxis();
  int const d = f + kernel_.NumQuadsOnAxis();
  int const a = f * e;
  std::vector<int> const& p = kernel_.ElementPositions();
  for (int& g : ids) {
    if (g < 0 || b == 0) continue;
    int const layer = g / b, h = p[std::size_t(g % b)];
    if (h < f)
      g = h + f * layer;
    else if (h < d)
      g = a + (h - f) + (d - f) * layer;
    else
      g = a + e * (d - f) + (h - d) + (b - d) * layer;
  }
}

void mms_BURevolve2D::MakeDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* mesh) {
  if (!source->Dcel()) return;
  if (!kernel_.IsDegenerate()) {
    mms_BUSweep2D::MakeDiscreteCoedges(target, source, mesh);
    return;
  }
  bme_ElementData const& ed = mesh->ConstGetElementData();
  std::vector<char> const& onAxis = kernel_.OnAxisFlags();
  auto on = [&](int node) { return node >= 0 && std::size_t(node) < onAxis.size() && onAxis[std::size_t(node)]; };
  int const first = target->NumDEntities();
  mms_CopyDiscreteCoedges(target, source, nullptr);
  for (int i = first; i < target->NumDEntities(); ++i) {
    msh_DCoedge& c = target->Get(i);
    RenumberLayerElements(c.Elements(), source);
    c.ResetEdgeCodes(ed);
    std::vector<int> const& nd = c.Nodes();
    std::vector<int> const& el = c.Elements();
    std::vector<signed char>& codes = c.EdgeCodes();
    if (nd.size() < 2 || el.empty()) continue;
    codes.resize(el.size(), 0);
    if (on(nd[0]) && on(nd[1])) {
      signed char const code = mms_GetWedgeEdgeNumber(mesh, el.front(), nd[0], nd[1]);
      std::fill(codes.begin(), codes.end(), code);
    } else if (on(nd[0])) {
      codes.front() = mms_GetWedgeEdgeNumber(mesh, el.front(), nd[0], nd[1]);
    } else if (on(nd.back())) {
      codes.back() = mms_GetWedgeEdgeNumber(mesh, el.back(), nd.back(), nd[nd.size() - 2]);
    }
  }
}

void mms_BURevolve2D::MakeDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* mesh) {
  if (!source->Dfl()) return;
  if (!kernel_.IsDegenerate()) {
    mms_BUSweep2D::MakeDiscreteFaces(target, source, mesh);
    return;
  }
  int const first = target->NumDEntities();
  mms_CopyDiscreteFacesAsCellBoundary(cell_, source, nullptr, target);
  for (int i = first; i < target->NumDEntities(); ++i) RenumberLayerElements(target->Get(i).Elements(), source);
  mms_SetWedgeFaceNumbers(mesh, target);
}
