#include "mms_MRBasicSweep2D.h"

#include <new>

#include "mms_AuxiliaryGM.h"
#include "mms_DiscreteBuilders.h"
#include "mms_FaceTests.h"
#include "mms_MeshabilityAttribs.h"
#include "nex_Exception.h"

namespace {

std::unique_ptr<msh_PolyFace> CopyOf(std::unique_ptr<msh_PolyFace> const& group) {
  return group ? std::make_unique<msh_PolyFace>(*group) : nullptr;
}

std::unique_ptr<msh_PolyCurve> CopyOf(msh_PolyCurve const* curve) {
  return curve ? std::make_unique<msh_PolyCurve>(*curve) : nullptr;
}

bool InGroup(std::unique_ptr<msh_PolyFace> const& group, gml_FaceGI const* face) {
  return group && group->Contains(face);
}

}  // namespace

mms_MRBasicSweep2D::mms_MRBasicSweep2D(gml_CellGI const* cell, bool attach)
    : mms_MeshRegion(cell, true, attach, true), cell_(cell) {
  SetSourceTechnique();
}

mms_MRBasicSweep2D::mms_MRBasicSweep2D(mms_MRBasicSweep2D const& other)
    : mms_MeshRegion(other),
      valid_(other.valid_),
      validityComputed_(other.validityComputed_),
      clearAuxFaceRegions_(other.clearAuxFaceRegions_),
      sourceTechnique_(other.sourceTechnique_),
      cell_(other.cell_),
      sourceFaces_(CopyOf(other.sourceFaces_)),
      targetFaces_(CopyOf(other.targetFaces_)),
      sideFaces_(CopyOf(other.sideFaces_)),
      hasSweepPath_(other.hasSweepPath_),
      pathChainSenses_(other.pathChainSenses_),
      nodePlacement_(other.nodePlacement_) {
  for (auto const& chain : other.pathChains_) pathChains_.push_back(CopyOf(chain.get()));
  // The pair count is the other's own answer, which a subclass may give.
  numOppositePairs_ = other.GetNumOppositePairs();
  for (std::size_t i = 0; i < 2 * std::size_t(numOppositePairs_); ++i)
    endCurves_.push_back(i < other.endCurves_.size() ? CopyOf(other.endCurves_[i].get()) : nullptr);
  if (other.derivedFaces_) derivedFaces_ = std::make_unique<gml_FaceList>(*other.derivedFaces_);
}

mms_MRBasicSweep2D::~mms_MRBasicSweep2D() { mms_MRBasicSweep2D::ClearSweepData(); }

bool mms_MRBasicSweep2D::IsValid() {
  if (validityComputed_) return valid_;
  validityComputed_ = true;
  valid_ = true;
  try {
    valid_ = CheckValidity();
  } catch (nex_OutOfMemoryException const&) {
    valid_ = false;
    throw;
  } catch (std::bad_alloc const&) {
    valid_ = false;
    throw;
  } catch (...) {
    valid_ = false;
  }
  return valid_;
}

void mms_MRBasicSweep2D::SetSourceTechnique() {
  if (mms_GetMeshTopology(cell_) == 6)
    sourceTechnique_ = mms_ST_Triangles;
  else if (mms_GetMeshAlgorithm(cell_) == 2)
    sourceTechnique_ = mms_ST_AdvancingFront;
  else
    sourceTechnique_ = mms_CellHasVirtualTopology(cell_) ? mms_ST_AdvancingFront : mms_ST_MedialAxis;
}

bool mms_MRBasicSweep2D::IsDeclaredDerived(gml_FaceGI const* face) const {
  return derivedFaces_ && derivedFaces_->Member(face);
}

bool mms_MRBasicSweep2D::NeedsAuxSubdivision() {
  if (!MeshSourceWithMedialAxis() || !sourceFaces_) return false;
  for (gml_FaceGI const* f : sourceFaces_->Faces())
    if (!IsFaceDerived(f, false) && !IsFaceProcessedByAuxModel(f)) return true;
  return false;
}

mms_AuxiliaryGM* mms_MRBasicSweep2D::AuxModel() const { return mms_GetAuxGM(cell_->Model(), AuxModelKind()); }

bool mms_MRBasicSweep2D::IsFaceProcessedByAuxModel(gml_FaceGI const* face) {
  return AuxModel()->IsFaceProcessed(face);
}

bool mms_MRBasicSweep2D::GetAuxSplitFaces(gml_FaceGI const* face, bool subdivide,
                                          std::vector<gml_FaceGI const*>& pieces) {
  std::unique_ptr<gml_FaceGI const*[]> faces;
  int count = 0;
  bool attempted = false;
  if (!AuxModel()->GetSplitFaces(face, faces, subdivide, count, attempted)) return false;
  pieces.assign(faces.get(), faces.get() + count);
  return true;
}

std::vector<gml_FaceGI const*> mms_MRBasicSweep2D::GetAuxNoTransitionFaces() {
  std::vector<gml_FaceGI const*> faces;
  for (gml_FaceGI const* f : AuxModel()->NoTransitionFaces().Faces()) faces.push_back(f);
  return faces;
}

void mms_MRBasicSweep2D::ClearSweepData() {
  sourceFaces_.reset();
  targetFaces_.reset();
  sideFaces_.reset();
  pathChains_.clear();
  pathChainSenses_.clear();
  endCurves_.clear();
  numOppositePairs_ = 0;
  edgeChildMaps_.clear();
  auxFaces_.clear();
  auxFacesPerSource_.clear();
  pathSeedPositions_.clear();
  derivedFaces_.reset();
  elementOrientation_.clear();
  hasSweepPath_ = false;
}

bool mms_MRBasicSweep2D::AreSideBoundaryCoedges(std::vector<gml_CoedgeGI const*> const& coedges) {
  if (!sideFaces_) return false;
  for (gml_CoedgeGI const* c : coedges)
    if (!sideFaces_->IsBoundaryEdge(c)) return false;
  return true;
}

void mms_MRBasicSweep2D::RenumberLayerIds(int* ids, int count, int base, int perLayer, int keptPerLayer, int) {
  mms_RenumberLayerNodes(ids, count, base, perLayer, keptPerLayer);
}

bool mms_MRBasicSweep2D::HasSingleSourceFace() const { return sourceFaces_ && sourceFaces_->NumFaces() <= 1; }

bool mms_MRBasicSweep2D::HasVTOnSource() const {
  if (!sourceFaces_) return false;
  for (gml_FaceGI const* f : sourceFaces_->Faces())
    if (mms_FaceHasVirtualTopology(f)) return true;
  return false;
}

bool mms_MRBasicSweep2D::IsFaceSource(gml_FaceGI const* face) const { return InGroup(sourceFaces_, face); }

bool mms_MRBasicSweep2D::IsFaceTarget(gml_FaceGI const* face) const { return InGroup(targetFaces_, face); }

bool mms_MRBasicSweep2D::IsSourceOrTargetFace(gml_FaceGI const* face) const {
  return IsFaceSource(face) || IsFaceTarget(face);
}

bool mms_MRBasicSweep2D::IsEndFaceShared(mms_MRBasicSweep2D const* other) const {
  if (!other || !other->cell_ || !cell_ || other->cell_->Model() != cell_->Model()) return false;
  if (!other->targetFaces_ || other->targetFaces_->NumFaces() == 0) return false;
  return IsSourceOrTargetFace(other->targetFaces_->Face(0));
}

bool mms_MRBasicSweep2D::SourceSmallerThanTarget() const {
  if (!sourceFaces_ || !targetFaces_) return false;
  int s = sourceFaces_->NumFaces(), t = targetFaces_->NumFaces();
  if (s < t) return true;
  if (s == 1 && t == 1) return sourceFaces_->Face(0)->Vertices().size() < targetFaces_->Face(0)->Vertices().size();
  return false;
}

void mms_MRBasicSweep2D::SwapSourceAndTarget() {
  std::swap(sourceFaces_, targetFaces_);
  for (std::size_t i = 0; i < pathChainSenses_.size(); ++i) pathChainSenses_[i] = !pathChainSenses_[i];
}

bool mms_MRBasicSweep2D::HasInteriorFace(msh_PolyFace const* faces) const {
  if (!faces) return false;
  for (gml_FaceGI const* f : faces->Faces())
    if (f->PtrFrontCell() && f->PtrBackCell()) return true;
  return false;
}

bool mms_MRBasicSweep2D::IsTargetBoundedBySides() {
  if (!targetFaces_ || targetFaces_->NumFaces() != 1) return false;
  gml_FaceGI const* target = targetFaces_->Face(0);
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_LoopGI const* l : target->Loops()) {
    if (l->Coedges().empty()) return false;
    coedges.insert(coedges.end(), l->Coedges().begin(), l->Coedges().end());
  }
  return AreSideBoundaryCoedges(coedges);
}

bool mms_MRBasicSweep2D::TouchesSourceOrTarget(msh_PolyCurve const* coedges) const {
  if (!coedges) return false;
  for (msh_PolyFace const* group : {sourceFaces_.get(), targetFaces_.get()}) {
    if (!group) continue;
    for (int i = 0; i < coedges->NumCoedges(); ++i)
      if (group->IsBoundaryEdge(coedges->GetCoedge(i))) return true;
  }
  return false;
}

void mms_MRBasicSweep2D::ClearPathChains() {
  pathChains_.clear();
  pathChainSenses_.clear();
}

void mms_MRBasicSweep2D::ClearEndCurves() {
  endCurves_.clear();
  numOppositePairs_ = 0;
}

void mms_MRBasicSweep2D::ClearSideFaces() {
  if (sideFaces_) *sideFaces_ = msh_PolyFace();
  ClearEndCurves();
}

void mms_MRBasicSweep2D::ClearAuxData() {
  edgeChildMaps_.clear();
  auxFacesPerSource_.clear();
  auxFaces_.clear();
}

void mms_MRBasicSweep2D::PrepareAuxSourceFaces() {
  SetSourceTechnique();
  if (MeshSourceWithMedialAxis()) {
    ComputeAuxFaces(true);
  } else {
    auxFaces_.clear();
    auxFacesPerSource_.clear();
  }
}

void mms_MRBasicSweep2D::ClearDerivedFaces() {
  if (derivedFaces_) *derivedFaces_ = gml_FaceList();
}

void mms_MRBasicSweep2D::AddDerivedFace(gml_FaceGI const* face) {
  if (!derivedFaces_) derivedFaces_ = std::make_unique<gml_FaceList>();
  // The list names faces of the model; it never changes them.
  derivedFaces_->Append(const_cast<gml_FaceGI*>(face));
}
