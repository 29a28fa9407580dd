#include "mms_MRBottomUp3D.h"

#include "gdy_CompositeHit.h"
#include "mms_BUExtrude2D.h"
#include "mms_BUGenSweep2D.h"
#include "mms_BUInterpolate2D.h"
#include "mms_BURevolve2D.h"
#include "mms_FaceRegionChoice.h"

mms_MRBottomUp3D::mms_MRBottomUp3D() { SetRegionType(mms_MRT_BottomUp); }

mms_MRBottomUp3D::mms_MRBottomUp3D(mms_MRBottomUp3D const& other) : mms_MeshRegion(other), cell_(other.cell_) {
  SetRegionType(mms_MRT_BottomUp);
}

mms_MRBottomUp3D::mms_MRBottomUp3D(gml_CellGI const* cell, bool attach)
    : mms_MeshRegion(cell, true, attach, true), cell_(cell) {
  SetRegionType(mms_MRT_BottomUp);
  UpdateFaceRegions(false);
}

mms_MRBottomUp3D::~mms_MRBottomUp3D() = default;

bool mms_MRBottomUp3D::Replace(std::unique_ptr<mms_BUSweep2D> builder) {
  builder_ = std::move(builder);
  return builder_->IsValid();
}

bool mms_MRBottomUp3D::BuildSweep(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                                  std::unique_ptr<gdy_CompositeHitSet> side, gml_FaceGI const* target) {
  builder_.reset();
  return Replace(std::make_unique<mms_BUGenSweep2D>(part, cell_, std::move(source), std::move(side), target));
}

bool mms_MRBottomUp3D::BuildInterpolate(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                                        gml_FaceGI const* target, unsigned layers) {
  builder_.reset();
  return Replace(std::make_unique<mms_BUInterpolate2D>(part, cell_, std::move(source), target, layers));
}

bool mms_MRBottomUp3D::BuildExtrude(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                                    gsl_Point const& first, gsl_Point const& second, int layers) {
  return BuildExtrude(part, std::move(source), second - first, layers);
}

bool mms_MRBottomUp3D::BuildExtrude(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                                    gsl_Vector const& vector, int layers) {
  builder_.reset();
  return Replace(std::make_unique<mms_BUExtrude2D>(part, cell_, std::move(source), vector, layers));
}

bool mms_MRBottomUp3D::BuildRevolve(ftr_PrimaryObject const* part, std::unique_ptr<gdy_CompositeHitSet> source,
                                    gsl_Point const& first, gsl_Point const& second, double angle, int layers) {
  builder_.reset();
  return Replace(
      std::make_unique<mms_BURevolve2D>(part, cell_, std::move(source), second - first, first, angle, layers));
}

void mms_MRBottomUp3D::CopyToComponent(gml_GeometricComponent const* component) {
  if (gml_CellGI const* cell = gml_Cast<gml_CellGI>(component))
    att_MakeOnChain<mms_MRBottomUp3D>(cell, true);  // the cell owns it
}

std::unique_ptr<msh_Mesh> mms_MRBottomUp3D::GenerateMesh() {
  if (!builder_) return nullptr;
  std::unique_ptr<msh_Mesh> mesh = builder_->GenerateMesh();
  Outcome() = builder_->Outcome();
  if (!mesh) return nullptr;
  SetMesh(mesh.get());
  return mesh;
}

bool mms_MRBottomUp3D::IsValid() { return builder_ && builder_->IsValid(); }

void mms_MRBottomUp3D::AutoPartition() {
  if (builder_) {
    // A new run: the last run's failures are forgotten.
    builder_->ResetOutcome();
    builder_->AutoPartition();
  }
  Outcome().Reset();
}

void mms_MRBottomUp3D::UpdateAfterAutoPartition() {
  if (builder_) builder_->UpdateAfterAutoPartition();
}

void mms_MRBottomUp3D::UpdateAfterIntPro() {
  if (builder_) builder_->UpdateAfterIntPro();
}

void mms_MRBottomUp3D::SetActive(bool active) {
  mms_MeshRegion::SetActive(active);
  if (active) UpdateFaceRegions(true);
}

bool mms_MRBottomUp3D::NeedsAutoPartition() { return builder_ && builder_->NeedsAutoPartition(); }

std::vector<gml_CoedgeList> mms_MRBottomUp3D::GetVirtualPaths(int& count) const {
  count = 0;
  std::vector<gml_CoedgeList> out;
  if (builder_)
    for (gml_CoedgeList const* path : builder_->GetVirtualPaths(count))
      if (path) out.push_back(*path);
  return out;
}

int mms_MRBottomUp3D::GetNumLayers() const { return builder_ ? builder_->GetNumLayers() : 0; }

int const* mms_MRBottomUp3D::GetMappingNewNodesToPartNodes() const {
  return builder_ ? builder_->GetMappingNewNodesToPartNodes() : nullptr;
}

int mms_MRBottomUp3D::NumMappedNewNodes() const {
  return builder_ && builder_->GetMappingNewNodesToPartNodes() ? builder_->NumMappedNewNodes() : 0;
}

void mms_MRBottomUp3D::ResetMappingNewNodesToPartNodes(unsigned count, bool const* kept, unsigned const* newIndex) {
  if (builder_) builder_->ResetMappingNewNodesToPartNodes(count, kept, newIndex);
}

std::vector<gml_GeometricComponent const*> mms_MRBottomUp3D::GetGCsForIntPro() const {
  return builder_ ? builder_->GetGCsForIntPro() : std::vector<gml_GeometricComponent const*>();
}

gml_FaceList* mms_MRBottomUp3D::UnMeshedSourceFaces() const {
  return builder_ ? builder_->UnMeshedSourceFaces() : nullptr;
}

gml_FaceList const* mms_MRBottomUp3D::GetMeshedBndrFaces() const {
  return builder_ ? builder_->GetMeshedBndrFaces() : nullptr;
}

void mms_MRBottomUp3D::GetBndr2DElem(cow_List<int>& ids) const {
  if (builder_) builder_->GetBndr2DElem(ids);
}

void mms_MRBottomUp3D::UpdateFaceRegions(bool onlyUnmeshed) const {
  mms_FaceRegionChoice* choice = mms_GetFaceRegionChoice();
  if (!choice) return;
  for (gml_FaceGI* face : gml_GetCellFaces(cell_))
    if (!onlyUnmeshed || !mms_GetMeshRegion(face)) choice->UpdateFaceRegion(face);
}
