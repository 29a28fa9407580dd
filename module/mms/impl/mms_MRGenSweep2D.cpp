#include "mms_MRGenSweep2D.h"

#include <algorithm>

#include "dns_Density.h"
#include "gml_GCBitVect.h"
#include "mms_FaceTests.h"
#include "mms_GridFace.h"
#include "mms_MRTopRect.h"

mms_MRGenSweep2D::mms_MRGenSweep2D(gml_CellGI const* cell, bool attach) : mms_MRBasicSweep2D(cell, attach) {
  SetRegionType(mms_MRT_Sweep);
  nodePlacement_ = 3;
}

mms_MRGenSweep2D::mms_MRGenSweep2D(mms_MRGenSweep2D const& other)
    : mms_MRBasicSweep2D(other),
      sharpAngle_(other.sharpAngle_),
      maxVertexAngle_(other.maxVertexAngle_),
      cornerAngle_(other.cornerAngle_),
      capNormalAngle_(other.capNormalAngle_),
      smoothNormalAngle_(other.smoothNormalAngle_),
      bendSeen_(other.bendSeen_),
      bendAngle_(other.bendAngle_),
      throughFace_(other.throughFace_),
      sourceSideIndex_(other.sourceSideIndex_),
      sourceVertexSet_(other.sourceVertexSet_),
      targetVertexSet_(other.targetVertexSet_),
      canResource_(other.canResource_),
      nonSrcTgtFaces_(other.nonSrcTgtFaces_),
      multiWayResult_(other.multiWayResult_),
      multiWayComputed_(other.multiWayComputed_) {
  SetRegionType(mms_MRT_Sweep);
  nodePlacement_ = 3;
  gridFaces_.reserve(other.gridFaces_.size());
  for (auto const& g : other.gridFaces_) gridFaces_.push_back(std::make_unique<mms_GridFace>(*g));
  // The copy shares the rectangles, which belong to their faces.
  if (!other.sideRegions_.empty()) {
    std::size_t sides = other.sideFaces_ ? std::size_t(other.sideFaces_->NumFaces()) : 0;
    sideRegions_.assign(std::max(sides, other.sideRegions_.size()), nullptr);
    for (std::size_t i = 0; i < sides && i < other.sideRegions_.size(); ++i) sideRegions_[i] = other.sideRegions_[i];
  }
  targetLoopChains_.reserve(other.targetLoopChains_.size());
  for (auto const& chain : other.targetLoopChains_)
    targetLoopChains_.push_back(chain ? std::make_unique<gml_CoedgeList>(*chain) : nullptr);
}

mms_MRGenSweep2D::~mms_MRGenSweep2D() {
  mms_MRGenSweep2D::ClearSweepData();
  sourceVertexSet_.Clear();
  targetVertexSet_.Clear();
  nonSrcTgtFaces_.Clear();
}

void mms_MRGenSweep2D::CopyToComponent(gml_GeometricComponent const* component) {
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  // The cell's chain owns the new region.
  (new mms_MRGenSweep2D(cell, true))->IsValid();
}

// The general sweep's mesh is made by its own generator, which this region
// does not hold yet: nothing is made.
msh_Mesh* mms_MRGenSweep2D::GenerateMesh() { return nullptr; }

void mms_MRGenSweep2D::AutoPartition() {
  EqualisePathDensities();
  for (mms_MRTopRect* rect : sideRegions_) {
    if (!rect) continue;
    for (int s = 0; s < rect->NumSides(); ++s) {
      mms_SideCurve const& side = rect->Side((unsigned char)s);
      for (int k = 0; k < side.NumCoedges(); ++k)
        if (dns_EdgeDensity* d = dns_GetDensity(side.GetCoedge(k))) d->InitIntproSeeds();
    }
  }
  SetSourceTechnique();
  if (MeshSourceWithMedialAxis())
    ComputeAuxFaces(true);
  else {
    auxFaces_.clear();
    auxFacesPerSource_.clear();
  }
}

void mms_MRGenSweep2D::UpdateAfterAutoPartition() {
  if (MeshSourceWithMedialAxis()) BuildEdgeChildMaps();
  SetSourceMeshability();
  MakeSourceFaceRegions();
  if (!hasSweepPath_) {
    pathSeedPositions_.clear();
    pathDensity_ = 0;
  }
}

void mms_MRGenSweep2D::UpdateAfterIntPro() { pathSeedPositions_.clear(); }

std::vector<gml_FaceGI const*> mms_MRGenSweep2D::GetAuxSourceFaces() {
  if (!MeshSourceWithMedialAxis()) return {};
  bool counted = false;
  for (int n : auxFacesPerSource_) counted = counted || n > 0;
  if (auxFaces_.empty() || !counted) ComputeAuxFaces(true);
  return auxFaces_;
}

void mms_MRGenSweep2D::AddSweepEdges(gml_GCBitVect& edges) { AddSourceTargetEdges(edges); }

bool mms_MRGenSweep2D::IsSourceVertex(gml_VertexGI const* vertex) {
  return vertex && sourceVertexSet_.Test(uint32_t(vertex->GetGCIndex()));
}

bool mms_MRGenSweep2D::IsTargetVertex(gml_VertexGI const* vertex) {
  return vertex && targetVertexSet_.Test(uint32_t(vertex->GetGCIndex()));
}

bool mms_MRGenSweep2D::CheckValidity() {
  if (!FindSourceAndTarget()) return false;
  if (mms_CellHasVirtualTopology(cell_)) sourceTechnique_ = mms_ST_AdvancingFront;
  return true;
}

void mms_MRGenSweep2D::ClearSweepData() {
  gridFaces_.clear();
  sideRegions_.clear();
  sourceSideIndex_.clear();
  throughFace_.clear();
  targetLoopChains_.clear();
  mms_MRBasicSweep2D::ClearSweepData();
}

gml_CoedgeList mms_MRGenSweep2D::GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                                  std::vector<gml_FaceGI const*> const& faces) {
  gml_CoedgeList out;
  gml_GCBitVect seen;
  for (gml_FaceGI const* f : faces) {
    if (!f) continue;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI* c : l->Coedges())
        // A copied coedge names its original coedge, a copied edge its edge.
        if ((c->PtrOriginalGC() == edge || c->Edge()->PtrOriginalGC() == edge) && seen.Set(c->Edge())) out.Append(c);
  }
  return out;
}

void mms_MRGenSweep2D::AppendNonSrcTgtFace(gml_FaceGI const* face) {
  if (face) nonSrcTgtFaces_.SetBit(uint32_t(face->GetGCIndex()));
}

void mms_MRGenSweep2D::FlagNonSrcTgtFaces(mms_MRBasicSweep2D const* other) {
  if (!other) return;
  for (msh_PolyFace const* group : {other->SourceFaces(), other->TargetFaces()})
    if (group)
      for (gml_FaceGI const* f : group->Faces()) AppendNonSrcTgtFace(f);
}

bool mms_MRGenSweep2D::IsNonSrcTgtFace(gml_FaceGI const* face) const {
  return face && nonSrcTgtFaces_.Test(uint32_t(face->GetGCIndex()));
}
