#include "mms_MRSweep2D.h"

#include <memory>

#include "dns_Density.h"
#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_Utils.h"

mms_MRSweep2D::mms_MRSweep2D(gml_CellGI const* cell, bool attach) : mms_MRUniformSweep2D(cell, attach) {
  SetRegionType(mms_MRT_Sweep);
}

mms_MRSweep2D::mms_MRSweep2D(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups, bool attach)
    : mms_MRUniformSweep2D(cell, groups, attach) {
  SetRegionType(mms_MRT_Sweep);
}

mms_MRSweep2D::mms_MRSweep2D(mms_MRSweep2D const& other)
    : mms_MRUniformSweep2D(other),
      isMultiWaySweep_(other.isMultiWaySweep_),
      multiWaySweepKnown_(other.multiWaySweepKnown_) {
  SetRegionType(mms_MRT_Sweep);
}

mms_MRSweep2D::~mms_MRSweep2D() = default;

// Set-up.

bool mms_MRSweep2D::FindSourceAndTarget() { return FindSourceAndTargetFromGroups(); }

bool mms_MRSweep2D::AssignFacesOfManyGroups() { return mms_MRUniformSweep2D::AssignFacesOfManyGroups(); }

bool mms_MRSweep2D::CheckValidity() {
  if (!FindSourceAndTarget()) return false;
  FillSourceVertices();
  FillTargetVertices();
  if (mms_CellHasVirtualTopology(cell_)) sourceTechnique_ = mms_ST_AdvancingFront;
  return true;
}

bool mms_MRSweep2D::CanSweepUniformly() {
  bool ok = !pathChains_.empty() || SetSweepPaths();
  ok = ok && (CanSweepByTranslation() || CanSweepConstantlyUnlessRevolvable());
  if (!ok) ClearSweepPaths();
  return ok;
}

// Other sources and other sweep directions.

std::unique_ptr<mms_MRSweep2D> mms_MRSweep2D::MakeRegionFromSource(gml_FaceGI const* face) const {
  if (IsFaceSource(face)) return std::make_unique<mms_MRSweep2D>(*this);
  if (IsFaceTarget(face)) {
    if (!sourceFaces_ || sourceFaces_->NumFaces() != 1) return nullptr;
    auto copy = std::make_unique<mms_MRSweep2D>(*this);
    copy->SwapSourceAndTarget();
    if (!copy->IsTargetBoundedBySides()) return nullptr;
    copy->ClearEndCurves();
    copy->SetEndCurves();
    return copy;
  }
  if (faceGroups_.size() != 6) return nullptr;
  auto copy = std::make_unique<mms_MRSweep2D>(*this);
  if (!copy->ReassignFacesFromSource(face)) return nullptr;
  copy->ClearEndCurves();
  copy->SetEndCurves();
  return copy;
}

bool mms_MRSweep2D::ReassignFacesFromSource(gml_FaceGI const* face) {
  unsigned const n = NumFaceGroups();
  if (n != 6) return false;
  ClearSweepPaths();
  ClearFaceChoice();
  ClearEndCurves();
  if (!HasGroupAdjacency()) BuildGroupAdjacency();
  for (unsigned i = 0; i < n; ++i) {
    if (!faceGroups_[i].Contains(face)) continue;
    if (GroupDegree(i) != n - 2) return false;
    std::vector<int> adjacent;
    int opposite = -1;
    for (unsigned k = 0; k < n; ++k) {
      if (k == i) continue;
      if (GroupsAdjacent(i, k))
        adjacent.push_back(int(k));
      else
        opposite = int(k);
    }
    if (adjacent.size() == 4 && opposite >= 0) {
      if (!sourceFaces_) sourceFaces_ = std::make_unique<msh_PolyFace>();
      if (!targetFaces_) targetFaces_ = std::make_unique<msh_PolyFace>();
      if (!sideFaces_) sideFaces_ = std::make_unique<msh_PolyFace>();
      AssignEndAndSideGroups(int(i), opposite, adjacent);
      if (targetFaces_->NumFaces() == 1 && AreSideFacesAcceptable() && CanSweepUniformly() && HasPlanarEndFaces())
        return true;
      ClearSweepPaths();
      ClearFaceChoice();
    }
  }
  return false;
}

bool mms_MRSweep2D::IsMultiWaySweep() {
  if (!multiWaySweepKnown_) ComputeMultiWaySweep();
  return isMultiWaySweep_;
}

void mms_MRSweep2D::ComputeMultiWaySweep() {
  multiWaySweepKnown_ = true;
  isMultiWaySweep_ = false;
  if (faceGroups_.size() != 6) return;
  for (int i = 0; sideFaces_ && i < sideFaces_->NumFaces(); ++i) {
    std::unique_ptr<mms_MRSweep2D> region(MakeRegionFromSource(sideFaces_->Face(i)));
    if (region) {
      isMultiWaySweep_ = true;
      return;
    }
  }
}

// The lifecycle.

void mms_MRSweep2D::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_CellKind) return;
  // The cell's attribute chain owns the new region.
  auto* region = att_MakeOnChain<mms_MRSweep2D>(static_cast<gml_CellGI const*>(component), true);
  region->IsValid();
}

void mms_MRSweep2D::AutoPartition() {
  EqualisePathDensities();
  PrepareAuxSourceFaces();
}

void mms_MRSweep2D::UpdateAfterAutoPartition() {
  if (MeshSourceWithMedialAxis()) {
    edgeChildMaps_.clear();
    BuildEdgeChildMaps();
  }
  SetSourceMeshability();
  MakeSourceFaceRegions();
  if (vertexMap_.empty()) BuildVertexMap();
  if (sideStrips_.empty()) BuildSideStrips();
  if (!hasSweepPath_) {
    pathSeedPositions_.clear();
    pathDensity_ = 0;
  }
}

void mms_MRSweep2D::UpdateAfterIntPro() {
  pathSeedPositions_.clear();
  std::size_t const index = std::size_t(GetReferencePathIndex());
  msh_PolyCurve* chain = index < pathChains_.size() ? pathChains_[index].get() : nullptr;
  if (chain && !chain->IsEmpty() && chain->DistributeNodes())
    SetPathSeedsFromCurve(chain);
  else
    CreateDefaultPathSeeds();
}

std::vector<gml_FaceGI const*> mms_MRSweep2D::GetAuxSourceFaces() {
  if (!MeshSourceWithMedialAxis()) return {};
  if (auxFaces_.empty()) ComputeAuxFaces(true);
  return auxFaces_;
}

gml_CoedgeList mms_MRSweep2D::GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                               std::vector<gml_FaceGI const*> const& faces) {
  gml_CoedgeList list;
  if (!edge) return list;
  for (gml_FaceGI const* f : faces)
    for (gml_CoedgeGI* c : f->Coedges())
      if (c->Edge()->PtrOriginalGC() == edge && !list.EdgeInList(c)) list.Append(c);
  return list;
}

void mms_MRSweep2D::CopyPathSeeds(gml_CoedgeGI const* coedge, std::vector<dns_EdgeDensity*> const& densities) {
  std::size_t const last = 3 * std::size_t(pathDensity_);
  dns_EdgeDensity* density = dns_GetDensity(coedge);
  if (!density || densities.empty() || pathSeedPositions_.size() < last + 3) return;
  gsl_Vector const d(pathSeedPositions_[last] - pathSeedPositions_[0], pathSeedPositions_[last + 1] - pathSeedPositions_[1],
                     pathSeedPositions_[last + 2] - pathSeedPositions_[2]);
  int total = 0;
  for (dns_EdgeDensity const* e : densities) total += e ? e->IntproNumElem() : 0;
  std::vector<gsl_Point> points;
  points.reserve(std::size_t(total) + 1);
  auto near = [](gsl_Point const& a, gsl_Point const& b) {
    return gsl_RealEqual(a.X(), b.X(), 0.0001) && gsl_RealEqual(a.Y(), b.Y(), 0.0001) &&
           gsl_RealEqual(a.Z(), b.Z(), 0.0001);
  };
  for (std::size_t k = 0; k < densities.size(); ++k) {
    if (!densities[k]) return;
    std::vector<gsl_Point> seeds = densities[k]->GetIntproSeedPosns();
    if (seeds.size() < 2) return;
    if (k == 0) {
      for (gsl_Point const& p : seeds) points.push_back(p + d);
      continue;
    }
    gsl_Point const end = points.back();
    if (near(seeds.front() + d, end)) {
      for (std::size_t i = 1; i < seeds.size(); ++i) points.push_back(seeds[i] + d);
    } else if (near(seeds.back() + d, end)) {
      for (std::size_t i = seeds.size() - 1; i-- > 0;) points.push_back(seeds[i] + d);
    } else {
      return;
    }
  }
  density->SetIntproSeedPosns(points, total);
}
