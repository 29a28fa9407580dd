#include "mms_MRUniformSweep2D.h"

#include <cmath>

#include "gml_Construct.h"
#include "gml_GeometricModel.h"

mms_MRUniformSweep2D::mms_MRUniformSweep2D(gml_CellGI const* cell, bool attach) : mms_MRBasicSweep2D(cell, attach) {}

mms_MRUniformSweep2D::mms_MRUniformSweep2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups,
                                           bool attach)
    : mms_MRBasicSweep2D(cell, attach), faceGroups_(groups) {}

mms_MRUniformSweep2D::mms_MRUniformSweep2D(mms_MRUniformSweep2D const& other)
    : mms_MRBasicSweep2D(other),
      faceGroups_(other.faceGroups_),
      groupAdjacency_(other.groupAdjacency_),
      groupDegree_(other.groupDegree_),
      hasInternalGroups_(other.hasInternalGroups_),
      internalGroupFlags_(other.internalGroupFlags_),
      sourceVertices_(other.sourceVertices_),
      targetVertices_(other.targetVertices_),
      projectSideNodes_(other.projectSideNodes_) {
  // One ring flag a side face.
  if (!other.sideRingFlags_.empty()) {
    sideRingFlags_ = other.sideRingFlags_;
    sideRingFlags_.resize(other.GetNumOppositePairs(), 0);
  }
}

mms_MRUniformSweep2D::~mms_MRUniformSweep2D() { mms_MRUniformSweep2D::ClearSweepData(); }

unsigned mms_MRUniformSweep2D::GetNumOppositePairs() const {
  return sideFaces_ ? unsigned(sideFaces_->NumFaces()) : 0u;
}

void mms_MRUniformSweep2D::VertexCache::Fill(msh_PolyFace const& faces) {
  for (gml_FaceGI const* f : faces.Faces())
    for (gml_VertexGI const* v : f->Vertices())
      if (index.emplace(v, int(order.size())).second) order.push_back(v);
  filled = true;
}

void mms_MRUniformSweep2D::VertexCache::Clear() {
  order.clear();
  index.clear();
  filled = false;
}

// An absent or empty list is not cached, so that the ends assigned later
// are seen.
void mms_MRUniformSweep2D::FillSourceVertices() {
  if (!sourceVertices_.filled && sourceFaces_ && sourceFaces_->NumFaces() > 0) sourceVertices_.Fill(*sourceFaces_);
}

void mms_MRUniformSweep2D::FillTargetVertices() {
  if (!targetVertices_.filled && targetFaces_ && targetFaces_->NumFaces() > 0) targetVertices_.Fill(*targetFaces_);
}

bool mms_MRUniformSweep2D::IsSourceVertex(gml_VertexGI const* vertex) {
  FillSourceVertices();
  return sourceVertices_.Has(vertex);
}

bool mms_MRUniformSweep2D::IsTargetVertex(gml_VertexGI const* vertex) {
  FillTargetVertices();
  return targetVertices_.Has(vertex);
}

void mms_MRUniformSweep2D::ClearSweepData() {
  faceGroups_.clear();
  groupAdjacency_.clear();
  groupDegree_.clear();
  hasInternalGroups_ = false;
  internalGroupFlags_.clear();
  sideRingFlags_.clear();
  vertexMap_.clear();
  vertexMapIndex_.clear();
  sourceMapIndex_.clear();
  sideStrips_.clear();
  sourceVertices_.Clear();
  targetVertices_.Clear();
  mms_MRBasicSweep2D::ClearSweepData();
}

void mms_MRUniformSweep2D::SwapSourceAndTarget() {
  mms_MRBasicSweep2D::SwapSourceAndTarget();
  std::swap(sourceVertices_, targetVertices_);
}

void mms_MRUniformSweep2D::ResetSideFaces() {
  ClearSideFaces();
  sourceVertices_.Clear();
  targetVertices_.Clear();
}

void mms_MRUniformSweep2D::ClearFaceChoice() {
  if (sourceFaces_) *sourceFaces_ = msh_PolyFace();
  if (targetFaces_) *targetFaces_ = msh_PolyFace();
  ResetSideFaces();
}

void mms_MRUniformSweep2D::AddSweepEdges(gml_GCBitVect& edges) {
  AddSourceTargetEdges(edges);
  unsigned n = GetNumOppositePairs();
  for (unsigned i = 0; i < n && 2 * std::size_t(i) + 1 < endCurves_.size(); ++i) {
    msh_PolyCurve const* a = endCurves_[2 * i].get();
    msh_PolyCurve const* b = endCurves_[2 * i + 1].get();
    if (!a || !b) continue;
    for (msh_PolyCurve const* curve : {a, b})
      for (int k = 0; k < curve->NumCoedges(); ++k) {
        gml_CoedgeGI const* c = curve->GetCoedge(k);
        gml_CoedgeGI const* mark = sideFaces_->Contains(c->Face()) ? c : nullptr;
        if (!mark) {
          gml_FaceGI const* across = FaceAcross(c);
          if (across) mark = gml_GetCoedgeInFace(c->Edge(), across);
        }
        if (mark) edges.Set(mark);
      }
  }
}

gml_FaceGI const* mms_MRUniformSweep2D::FaceAcross(gml_CoedgeGI const* coedge) const {
  if (!coedge) return nullptr;
  // Round the edge's ring of coedges, at most once.
  std::size_t steps = coedge->Edge()->Coedges().size();
  for (gml_CoedgeGI const* o = coedge->Partner(); o && o != coedge && steps > 0; o = o->Partner(), --steps) {
    gml_FaceGI const* f = o->Face();
    if (f != coedge->Face() && (f->PtrFrontCell() == cell_ || f->PtrBackCell() == cell_)) return f;
  }
  return nullptr;
}

bool mms_MRUniformSweep2D::IsVirtualFace(gml_FaceGI const* face) { return gml_IsVirtual(face); }

bool mms_MRUniformSweep2D::IsConeFamilyFace(gml_FaceGI const* face) {
  int k = face->SurfaceKind();
  return !IsVirtualFace(face) && (k == gml_CylinderSurface || k == gml_ConeSurface);
}

gsl_Point mms_MRUniformSweep2D::ParamsOf(gml_FaceGI const* face, gsl_Point const& p) {
  double u = 0.0, v = 0.0;
  face->ClosestPoint(p, &u, &v);
  return {u, v, 0.0};
}
