#include "mms_MRRevolve2D.h"

#include <algorithm>

#include "gsl_Util.h"

mms_MRRevolve2D::mms_MRRevolve2D(gml_CellGI const* cell, bool attach) : mms_MRUniformSweep2D(cell, attach) { Init(); }

mms_MRRevolve2D::mms_MRRevolve2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach)
    : mms_MRUniformSweep2D(cell, groups, attach) {
  Init();
}

mms_MRRevolve2D::mms_MRRevolve2D(mms_MRRevolve2D const& other)
    : mms_MRUniformSweep2D(other),
      fullRevolution_(other.fullRevolution_),
      touchesAxis_(other.touchesAxis_),
      axisDirection_(other.axisDirection_ ? new gsl_Vector(*other.axisDirection_) : nullptr),
      axisPoint_(other.axisPoint_ ? new gsl_Point(*other.axisPoint_) : nullptr),
      angle_(other.angle_),
      splitWithMedialAxis_(other.splitWithMedialAxis_) {
  SetRegionType(mms_MRT_Revolve);
}

mms_MRRevolve2D::~mms_MRRevolve2D() { mms_MRRevolve2D::ClearSweepData(); }

void mms_MRRevolve2D::Init() { SetRegionType(mms_MRT_Revolve); }

void mms_MRRevolve2D::ClearSweepData() {
  axisDirection_.reset();
  axisPoint_.reset();
  sourceElementMap_.clear();
  mms_MRUniformSweep2D::ClearSweepData();
}

void mms_MRRevolve2D::CopyToComponent(gml_GeometricComponent const* component) {
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  auto copy = std::make_unique<mms_MRRevolve2D>(cell, AttachRequested());
  copy->IsValid();
  if (copy->IsAttached()) mms_AttachToOwner(std::move(copy));
}

bool mms_MRRevolve2D::AreSideBoundaryCoedges(std::vector<gml_CoedgeGI const*> const& coedges) {
  for (gml_CoedgeGI const* c : coedges) {
    bool const onSide = sideFaces_ && sideFaces_->IsBoundaryEdge(c);
    if (!onSide && !(sourceFaces_ && sourceFaces_->IsBoundaryEdge(c))) return false;
  }
  return true;
}

std::unique_ptr<mms_MRRevolve2D> mms_MRRevolve2D::MakeRegionTargetToSource() {
  // The lists of a set-up that failed are no classification to turn.
  if (!IsValid() || !sourceFaces_ || sourceFaces_->NumFaces() != 1) return nullptr;
  auto copy = std::make_unique<mms_MRRevolve2D>(*this);
  copy->SwapSourceAndTarget();
  msh_PolyFace const* target = copy->targetFaces_.get();
  if (!target || target->NumFaces() != 1) return nullptr;
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_LoopGI const* loop : target->Face(0)->Loops()) {
    if (loop->Coedges().empty()) return nullptr;
    coedges.insert(coedges.end(), loop->Coedges().begin(), loop->Coedges().end());
  }
  if (!copy->AreSideBoundaryCoedges(coedges)) return nullptr;
  copy->ClearEndCurves();
  copy->SetEndCurves();
  return copy;
}

// ---- the lifecycle

void mms_MRRevolve2D::UpdateAfterAutoPartition() {
  // The cut of a full revolution and the split at the axis are made by
  // AutoPartition only: without their pieces there is nothing to map.
  bool const cut = fullRevolution_ || touchesAxis_;
  edgeChildMaps_.clear();
  if ((cut && !auxFaces_.empty()) || (!cut && MeshSourceWithMedialAxis())) BuildEdgeChildMaps();
  SetSourceMeshability();
  MakeSourceFaceRegions();
  if (!fullRevolution_) {
    if (vertexMap_.empty()) BuildVertexMap();
    BuildSideStrips();
  }
  if (!hasSweepPath_) {
    pathSeedPositions_.clear();
    pathDensity_ = 0;
  }
}

void mms_MRRevolve2D::UpdateAfterIntPro() {
  pathSeedPositions_.clear();
  std::size_t const index = std::size_t(GetReferencePathIndex());
  msh_PolyCurve* chain = index < pathChains_.size() ? pathChains_[index].get() : nullptr;
  if (!chain || chain->IsEmpty() || !chain->DistributeNodes()) {
    CreateDefaultPathSeeds();
    return;
  }
  std::vector<double> xyz = chain->GetNodesPos();
  pathDensity_ = chain->NoOfSeeds() - 1;
  bool firstAtStart = false;
  if (xyz.size() >= 3) {
    gsl_Point const start = chain->StartVertex()->Point();
    firstAtStart = gsl_RealEqual(xyz[0], start.X(), 0.0001) && gsl_RealEqual(xyz[1], start.Y(), 0.0001) &&
                   gsl_RealEqual(xyz[2], start.Z(), 0.0001);
  }
  bool const sense = index < pathChainSenses_.size() && pathChainSenses_[index];
  if (firstAtStart != sense) {
    // Three coordinates a point, the points in the other order.
    std::size_t const points = xyz.size() / 3;
    for (std::size_t k = 0; k < points / 2; ++k)
      for (std::size_t a = 0; a < 3; ++a) std::swap(xyz[3 * k + a], xyz[3 * (points - 1 - k) + a]);
  }
  pathSeedPositions_ = std::move(xyz);
}
