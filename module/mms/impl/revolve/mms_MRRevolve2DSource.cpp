// Source faces of a revolution: the cut of a full revolution along a
// meridian half-plane, the split of source faces at the axis, the
// structured regions of the pieces at the axis and the merged source mesh.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "atr_Translate.h"
#include "gml_CircleFit.h"
#include "gml_StrLine.h"
#include "mms_FaceTests.h"
#include "mms_LayeredMeshSupport.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_MeshMerger2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void Fail(char const* message) { NEX_THROW(mut_MesException(atr_Translate(message), false)); }

constexpr double kAxisTolerance = 1.0e-4;

// Keeps the auxiliary model in revolve mode for its lifetime.
class RevolveMode {
public:
  RevolveMode(mms_AuxiliaryGM* model, bool on) : model_(model), on_(on) {
    if (on_) model_->SetRevolveMode(true);
  }
  ~RevolveMode() {
    if (on_) model_->SetRevolveMode(false);
  }
  RevolveMode(RevolveMode const&) = delete;
  RevolveMode& operator=(RevolveMode const&) = delete;

private:
  mms_AuxiliaryGM* model_;
  bool on_;
};

}  // namespace

void mms_MRRevolve2D::CheckWedgeTopology() const {
  if (touchesAxis_ && int(mms_GetMeshTopology(cell_)) == 6)
    Fail("mms_MRRevolve2D:Error: Cannot generate a wedge mesh using degenerate revolving");
}

void mms_MRRevolve2D::AutoPartition() {
  auxFaces_.clear();
  auxFacesPerSource_.clear();
  EqualisePathDensities();
  SetSourceTechnique();
  SplitSource();
  splitWithMedialAxis_ = MeshSourceWithMedialAxis();
}

void mms_MRRevolve2D::SplitSource() {
  if (fullRevolution_)
    SplitFullRevolution();
  else if (touchesAxis_)
    SplitSourceFacesAtAxis();
  else if (MeshSourceWithMedialAxis())
    ComputeAuxFaces(true);
}

std::vector<gml_FaceGI const*> mms_MRRevolve2D::GetAuxSourceFaces() {
  if (auxFaces_.empty()) SplitSource();
  return auxFaces_;
}

bool mms_MRRevolve2D::FindSplitDirection(gsl_Vector& direction) const {
  if (!axisDirection_ || !axisPoint_) return false;
  gsl_Vector const& axis = *axisDirection_;
  gsl_Point const& origin = *axisPoint_;
  std::vector<gml_EdgeGI const*> edges;
  std::unordered_set<gml_EdgeGI const*> seen;
  for (gml_FaceGI const* f : cell_->Faces())
    for (gml_EdgeGI const* e : f->Edges())
      if (seen.insert(e).second) edges.push_back(e);
  for (gml_EdgeGI const* e : edges) {
    gml_CoedgeGI const* c = e->Coedges().empty() ? nullptr : e->Coedges().front();
    gsl_Point centre;
    gsl_Vector normal;
    double ratio = 0.0;
    if (c && gml_CoedgeCurveKind(c) == 2 && gml_CoedgeCircle(c, centre, normal, ratio) &&
        std::fabs(ratio - 1.0) <= kAxisTolerance && normal.IsParallel(axis, kAxisTolerance) &&
        gml_GetDistanceToStrLine(centre, origin, axis) <= kAxisTolerance)
      continue;  // a circle about the axis
    std::vector<gsl_Point> points{e->StartVertex()->Point()};
    if (e->EndVertex() != e->StartVertex()) points.push_back(e->EndVertex()->Point());
    gml_Range const range = e->ParamRange();
    points.push_back(e->PointAt(0.5 * (range.low + range.high)));
    for (gsl_Point const& p : points) {
      gsl_Point const foot = gml_ProjectPointOntoStrLine(p, origin, axis);
      if (p.Distance(foot) <= kAxisTolerance) continue;
      direction = p - foot;
      return true;
    }
  }
  return false;
}

void mms_MRRevolve2D::SplitFullRevolution() {
  auxFaces_.clear();
  auxFacesPerSource_.clear();
  gsl_Vector radial;
  if (!FindSplitDirection(radial)) Fail("mms_MRRevolve2D:Error: failed to define internal split of revolved region");
  mms_AuxiliaryGM* model = AuxModel();
  model->SetAxisDirection(axisDirection_.get());
  model->SetAxisPoint(axisPoint_.get());
  std::unique_ptr<gml_FaceGI const*[]> faces;
  int count = 0;
  bool cached = false, cut = false;
  {
    RevolveMode mode(model, touchesAxis_);
    cut = model->GetCellSectionFaces(cell_, &radial, axisDirection_.get(), axisPoint_.get(), faces,
                                     MeshSourceWithMedialAxis(), count, cached);
  }
  if (!cut || count < 1) Fail("mms_MRRevolve2D:Error: failed to split revolved region");
  auxFaces_.assign(faces.get(), faces.get() + count);
  auxFacesPerSource_.assign(1, count);
}

void mms_MRRevolve2D::SplitSourceFacesAtAxis() {
  auxFaces_.clear();
  int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
  auxFacesPerSource_.assign(std::size_t(sources), 0);
  mms_AuxiliaryGM* model = AuxModel();
  model->SetAxisDirection(axisDirection_.get());
  model->SetAxisPoint(axisPoint_.get());
  std::vector<gml_FaceGI const*> collected;
  collected.reserve(128);
  for (int i = 0; i < sources; ++i) {
    gml_FaceGI const* face = sourceFaces_->Face(i);
    if (IsFaceDerived(face, false)) continue;
    std::unique_ptr<gml_FaceGI const*[]> pieces;
    int count = 0;
    bool attempted = false, split = false;
    {
      RevolveMode mode(model, IsFaceOnAxis(face));
      split = model->GetSplitFaces(face, pieces, MeshSourceWithMedialAxis(), count, attempted);
    }
    if (!split) Fail("mms_MRRevolve2D::Error: failed to split source faces of swept region");
    auxFacesPerSource_[std::size_t(i)] = count;
    collected.insert(collected.end(), pieces.get(), pieces.get() + count);
  }
  auxFaces_ = std::move(collected);
  if (clearAuxFaceRegions_) ClearAuxFaceRegions();
}

std::unique_ptr<msh_Mesh2D> mms_MRRevolve2D::MeshSourceFaces() {
  CheckWedgeTopology();
  if (fullRevolution_) return MeshSplitSourceFaces();
  if (touchesAxis_ || MeshSourceWithMedialAxis()) return MeshSourceByMedialAxis();
  return MeshSourceFacesDirectly();
}

std::unique_ptr<msh_Mesh2D> mms_MRRevolve2D::MeshSplitSourceFaces() {
  int const pieces = auxFacesPerSource_.empty() ? 0 : std::min(auxFacesPerSource_.front(), int(auxFaces_.size()));
  if (pieces < 1) return nullptr;
  gml_CellGI const* beside = gml_Cast<gml_CellGI>(GetNeighbourCell(auxFaces_.front()));
  bool const orient = beside && mms_GetMeshRegion(beside) != nullptr;
  std::vector<std::unique_ptr<msh_Mesh2D>> meshes;
  meshes.reserve(std::size_t(pieces));
  for (int i = 0; i < pieces; ++i) {
    mms_MeshRegion* r = MakeSourceFaceRegion(auxFaces_[std::size_t(i)], true);
    if (orient && pieces > 1 && r && r->DynTypeId() == mms_MRTopRect::TypeId())
      static_cast<mms_MRTopRect*>(r)->OrientFirstSideForward();
    std::unique_ptr<msh_Mesh2D> mesh = mms_TakeFaceMesh(r);
    if (!mesh) return nullptr;
    if (SmoothingEnabled()) SmoothMesh(mesh.get());
    meshes.push_back(std::move(mesh));
  }
  if (meshes.size() == 1) return std::move(meshes.front());
  std::vector<msh_Mesh const*> list;
  list.reserve(meshes.size());
  for (auto const& m : meshes) list.push_back(m.get());
  msh_MeshMerger2D merger(1.0e-6);
  return std::unique_ptr<msh_Mesh2D>(merger.MergeMeshes(list));
}

mms_MeshRegion* mms_MRRevolve2D::MakeSourceFaceRegion(gml_FaceGI const* face, bool onAuxFace) {
  if (!touchesAxis_ || !IsFaceOnAxis(face)) return mms_MRUniformSweep2D::MakeSourceFaceRegion(face, onAuxFace);
  if (!onAuxFace) return nullptr;
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(GetNeighbourCell(face));
  if (!cell) Fail("mms_MRRevolve2D:Error: Data corruption detected");
  delete mms_GetMeshRegion(face, cell);
  if (face->Loops().empty()) return mms_MRUniformSweep2D::MakeSourceFaceRegion(face, onAuxFace);
  auto const& loop = face->Loops().front()->Coedges();
  std::size_t const n = loop.size();
  auto on = [this](gml_VertexGI const* v) { return IsOnAxis(v->Point()); };
  // A: where the loop arrives on the axis; B: where it leaves it again,
  // looked for from two coedges on.
  std::size_t arrive = n, leave = n;
  for (std::size_t i = 0; i < n && arrive == n; ++i)
    if (on(loop[i]->EndVertex()) && !on(loop[i]->StartVertex())) arrive = i;
  if (arrive < n)
    for (std::size_t s = 2; s < n + 2 && leave == n; ++s) {
      std::size_t const i = (arrive + s) % n;
      if (on(loop[i]->StartVertex()) && !on(loop[i]->EndVertex())) leave = i;
    }
  if (arrive == n || leave == n) return mms_MRUniformSweep2D::MakeSourceFaceRegion(face, onAuxFace);
  gml_VertexGI const* A = loop[arrive]->EndVertex();
  gml_VertexGI const* B = loop[leave]->StartVertex();
  // The vertices off the axis run, in loop order, with their angles.
  std::vector<gml_VertexGI const*> off;
  std::vector<double> angles;
  for (std::size_t i = (leave + 1) % n;; i = (i + 1) % n) {
    off.push_back(loop[i]->StartVertex());
    angles.push_back(mms_GetMaterialAngle(loop[i]));
    if (i == arrive) break;
  }
  if (off.size() < 2) return mms_MRUniformSweep2D::MakeSourceFaceRegion(face, onAuxFace);
  std::size_t c = 0;
  for (std::size_t i = 1; i < off.size(); ++i)
    if (angles[i] < angles[c]) c = i;
  std::size_t d = off.size();
  for (std::size_t i = 0; i < off.size(); ++i)
    if (i != c && (d == off.size() || angles[i] < angles[d])) d = i;
  if (d < c) std::swap(c, d);
  gml_VertexGI const* const corners[4] = {A, B, off[c], off[d]};
  return MakeRectRegion(face, corners, true);
}

gml_CoedgeList mms_MRRevolve2D::GetCoedgesOfEdge(gml_GeometricComponent const* edge,
                                                 std::vector<gml_FaceGI const*> const& faces) {
  gml_CoedgeList list;
  bool const partners = fullRevolution_ && (!sourceFaces_ || sourceFaces_->NumFaces() == 0);
  gml_GeometricComponent const* counterpart = partners && edge ? edge->PtrOriginalGC() : nullptr;
  for (gml_FaceGI const* face : faces) {
    if (!face) continue;
    for (gml_CoedgeGI* c : face->Coedges()) {
      gml_CoedgeGI const* look = partners ? c->Partner() : c;
      if (!look) continue;
      gml_GeometricComponent const* original = look->Edge()->PtrOriginalGC();
      if (!original) continue;
      if (original != edge && (!counterpart || original != counterpart)) continue;
      if (!list.EdgeInList(c)) list.Append(c);
    }
  }
  return list;
}
