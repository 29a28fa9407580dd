#include "mdp_GeomTopology.h"

#include <algorithm>
#include <cmath>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gsl_Util.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"

namespace {
// A structured rectangle region of a face: its sides as coedge lists.
class mdp_GeomTopRect : public mdp_FaceRegion {
public:
  mdp_GeomTopRect(mdp_GeomModel const* model, mms_MRTopRect const* region) : model_(model), region_(region) {}
  int Type() const override { return mdp_FRT_TopRect; }
  bool IsTopRect() const override { return true; }
  std::vector<mdp_CoedgeList> OrderedSides() const override { return Sides(); }
  std::vector<mdp_CoedgeList> Sides() const override {
    std::vector<mdp_CoedgeList> out;
    for (int i = 0; i < region_->NumSides(); ++i) {
      mms_SideCurve const& side = region_->Side(static_cast<unsigned char>(i));
      mdp_CoedgeList list;
      for (int k = 0; k < side.NumCoedges(); ++k) list.push_back(model_->Coedge(side.GetCoedge(k)));
      out.push_back(list);
    }
    return out;
  }
private:
  mdp_GeomModel const* model_;
  mms_MRTopRect const* region_;
};
}  // namespace

// --- Edge densities ---

mdp_GeomEdgeDensity::mdp_GeomEdgeDensity(mdp_GeomModel const* model, gml_EdgeGI* edge) : model_(model), edge_(edge) {}

dns_EdgeDensity* mdp_GeomEdgeDensity::Own() const { return dns_GetDensity(edge_); }

bool mdp_GeomEdgeDensity::OnEdge() const { return Own() != nullptr; }

int mdp_GeomEdgeDensity::EDStatus() const {
  dns_EdgeDensity const* d = Own();
  return d ? int(d->EDStatus()) : int(cax_SS_Free);
}

int mdp_GeomEdgeDensity::NumElem() const {
  dns_EdgeDensity const* d = Own();
  return d ? d->NumElem() : first_;
}

int mdp_GeomEdgeDensity::IntproNumElem() const {
  dns_EdgeDensity const* d = Own();
  return d ? d->IntproNumElem() : intpro_;
}

void mdp_GeomEdgeDensity::SetIntproNumElem(int n) {
  dns_EdgeDensity* d = Own();
  if (!d) {
    d = dns_SetDensity(edge_);
    d->SetNumElements(first_);
  }
  d->SetIntproNumElem(n);
}

void mdp_GeomEdgeDensity::InitIntproSeeds() {
  if (dns_EdgeDensity* d = Own()) d->InitIntproSeeds();
  else intpro_ = first_;
}

bool mdp_GeomEdgeDensity::InConflict() const {
  dns_EdgeDensity const* d = Own();
  return d && d->InConflict();
}

// --- Coedges ---

mdp_Model const* mdp_GeomCoedge::Model() const { return model_; }

int mdp_GeomCoedge::GCIndex() const { return coedge_->GetGCIndex(); }

mdp_Coedge const* mdp_GeomCoedge::Partner() const {
  return coedge_->Partner() && coedge_->Partner() != coedge_ ? model_->Coedge(coedge_->Partner()) : nullptr;
}

int mdp_GeomCoedge::FaceIndex() const { return coedge_->Face() ? coedge_->Face()->GetGCIndex() : 0; }

mdp_EdgeDensity* mdp_GeomCoedge::Density() const { return model_->Density(coedge_->Edge()); }

mdp_Coedge const* mdp_GeomCoedge::OriginalGC() const {
  auto const* o = gml_Cast<gml_CoedgeGI>(coedge_->PtrOriginalGC());
  return o && model_->Original() ? model_->Original()->Coedge(o) : nullptr;
}

mdp_Face const* mdp_GeomCoedge::Face() const { return model_->Face(coedge_->Face()); }

mdp_Coedge const* mdp_GeomCoedge::Next() const { return model_->Coedge(coedge_->Next()); }

mdp_Coedge const* mdp_GeomCoedge::Previous() const { return model_->Coedge(coedge_->Previous()); }

int mdp_GeomCoedge::StartVertex() const { return coedge_->StartVertex() ? coedge_->StartVertex()->GetGCIndex() : 0; }

double mdp_GeomCoedge::Length() const { return coedge_->Edge()->Length(); }

bool mdp_GeomCoedge::SameSense(mdp_Coedge const* other) const {
  auto const* o = dynamic_cast<mdp_GeomCoedge const*>(other);
  return o && o->GC()->Sense() == coedge_->Sense();
}

mdp_RadialDensity* mdp_GeomCoedge::MakeRadialDensity(int type) const {
  if (!radial_) radial_ = model_->NewRadialDensity(type);
  return radial_;
}

// --- Faces and cells ---

mdp_GeomFace::mdp_GeomFace(mdp_GeomModel const* model, gml_FaceGI const* face) : model_(model), face_(face) {}

void mdp_GeomFace::BuildLoops() {
  for (gml_LoopGI const* loop : face_->Loops()) {
    mdp_CoedgeList list;
    for (gml_CoedgeGI const* c : loop->Coedges()) list.push_back(model_->Coedge(c));
    loops_.push_back(list);
  }
}

mdp_Model const* mdp_GeomFace::Model() const { return model_; }

int mdp_GeomFace::GCIndex() const { return face_->GetGCIndex(); }

mdp_Cell const* mdp_GeomFace::FrontCell() const { return model_->Cell(face_->PtrFrontCell()); }

mdp_Cell const* mdp_GeomFace::BackCell() const { return model_->Cell(face_->PtrBackCell()); }

mdp_FaceRegion const* mdp_GeomFace::Region() const {
  mms_MeshRegion const* r = mms_GetMeshRegion(face_);
  if (r != regionOf_) {
    regionOf_ = r;
    region_.reset();
    if (r && r->DynTypeId() == mms_MRTopRect::TypeId())
      region_ = std::make_unique<mdp_GeomTopRect>(model_, static_cast<mms_MRTopRect const*>(r));
  }
  return region_.get();
}

std::vector<mdp_CoedgeList> mdp_GeomFace::GeometricSides() const {
  std::vector<mdp_CoedgeList> out;
  for (gml_CoedgeList const& side : mut_GetFaceSides(face_, 60.0, 36.0)) {
    mdp_CoedgeList list;
    for (gml_CoedgeGI const* c : side.Coedges()) list.push_back(model_->Coedge(c));
    out.push_back(list);
  }
  return out;
}

mdp_RadialDensity* mdp_GeomFace::RadialDensity(mdp_Cell const* cell) const {
  if (!cell) return nullptr;
  if (cell == FrontCell()) return radial_[0];
  if (cell == BackCell()) return radial_[1];
  return nullptr;
}

mdp_RadialDensity* mdp_GeomFace::MakeRadialDensity(mdp_Cell const* cell, int type) const {
  int side = cell && cell == FrontCell() ? 0 : cell && cell == BackCell() ? 1 : -1;
  if (side < 0) return nullptr;
  if (!radial_[side]) radial_[side] = model_->NewRadialDensity(type);
  return radial_[side];
}

void mdp_GeomFace::DeleteRadialDensity(mdp_Cell const* cell) const {
  if (cell && cell == FrontCell()) radial_[0] = nullptr;
  if (cell && cell == BackCell()) radial_[1] = nullptr;
}

mdp_Model const* mdp_GeomCell::Model() const { return model_; }

int mdp_GeomCell::GCIndex() const { return cell_->GetGCIndex(); }

void mdp_GeomCell::BuildFaces() {
  for (gml_FaceGI const* f : cell_->Faces()) faces_.push_back(model_->Face(f));
}

// --- The model ---

mdp_GeomModel::mdp_GeomModel(gml_GeometricModel const& model, mdp_GeomModel const* original)
    : model_(model), original_(original) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    densities_.push_back(std::make_unique<mdp_GeomEdgeDensity>(this, model.GetEdge(i)));
  for (int i = 1; i <= model.NumberOfCoedges(); ++i)
    coedges_.push_back(std::make_unique<mdp_GeomCoedge>(this, model.GetCoedge(i)));
  for (int i = 1; i <= model.NumberOfFaces(); ++i) faces_.push_back(std::make_unique<mdp_GeomFace>(this, model.GetFace(i)));
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells_.push_back(std::make_unique<mdp_GeomCell>(this, model.GetCell(i)));
  for (auto& f : faces_) f->BuildLoops();
  for (auto& c : cells_) c->BuildFaces();
  for (auto& d : densities_) {
    gml_CoedgeGI const* c = model.EdgeToCoedge(d->Edge());
    if (c) d->SetRefCoedge(Coedge(c));
  }
  Propagate(AllFaces());
}

mdp_GeomModel::~mdp_GeomModel() = default;

int mdp_GeomModel::CoedgeRange() const { return model_.NumberOfCoedges(); }

int mdp_GeomModel::FaceRange() const { return model_.NumberOfFaces(); }

int mdp_GeomModel::CellRange() const { return model_.NumberOfCells(); }

double mdp_GeomModel::Tolerance() const { return std::max(gsl_Util::DistanceResolution(), model_.Tolerance()); }

mdp_GeomCoedge const* mdp_GeomModel::Coedge(gml_CoedgeGI const* c) const {
  return c && c->Model() == &model_ ? coedges_[std::size_t(c->GetGCIndex() - 1)].get() : nullptr;
}

mdp_GeomFace const* mdp_GeomModel::Face(gml_FaceGI const* f) const {
  return f && f->Model() == &model_ ? faces_[std::size_t(f->GetGCIndex() - 1)].get() : nullptr;
}

mdp_GeomCell const* mdp_GeomModel::Cell(gml_CellGI const* c) const {
  return c && c->Model() == &model_ ? cells_[std::size_t(c->GetGCIndex() - 1)].get() : nullptr;
}

mdp_GeomEdgeDensity* mdp_GeomModel::Density(gml_EdgeGI const* e) const {
  return e && e->Model() == &model_ ? densities_[std::size_t(e->GetGCIndex() - 1)].get() : nullptr;
}

mdp_CellList mdp_GeomModel::AllCells() const {
  mdp_CellList out;
  for (auto const& c : cells_) out.push_back(c.get());
  return out;
}

mdp_FaceList mdp_GeomModel::AllFaces() const {
  mdp_FaceList out;
  for (auto const& f : faces_) out.push_back(f.get());
  return out;
}

mdp_RadialDensity* mdp_GeomModel::NewRadialDensity(int type) const {
  radials_.push_back(std::make_unique<mdp_TableRadialDensity>(type));
  return radials_.back().get();
}

double mdp_GeomModel::FirstSize() const {
  double sum = 0.0;
  int n = 0;
  for (auto const& d : densities_)
    if (d->OnEdge() && d->IntproNumElem() > 0) {
      sum += d->Edge()->Length() / d->IntproNumElem();
      ++n;
    }
  if (n > 0) return sum / n;
  gsl_BBox const& box = model_.BBox();
  double diagonal = box.IsEmpty() ? 0.0 : box.Low().Distance(box.High());
  return diagonal > 0.0 ? diagonal / 10.0 : 1.0;
}

bool mdp_GeomModel::AllDensitiesSet(mdp_FaceList const& faces) const {
  for (mdp_Face const* f : faces)
    for (mdp_Coedge const* c : f->Coedges())
      if (!static_cast<mdp_GeomEdgeDensity const*>(c->Density())->OnEdge()) return false;
  return true;
}

bool mdp_GeomModel::AllDensitiesSet(mdp_CellList const& cells) const {
  for (mdp_Cell const* c : cells)
    if (!AllDensitiesSet(c->Faces())) return false;
  return true;
}

void mdp_GeomModel::Propagate(mdp_CellList const& cells) {
  double size = FirstSize();
  for (mdp_Cell const* c : cells)
    for (mdp_Face const* f : c->Faces()) Propagate(f->Coedges(), size);
}

void mdp_GeomModel::Propagate(mdp_FaceList const& faces) {
  double size = FirstSize();
  for (mdp_Face const* f : faces) Propagate(f->Coedges(), size);
}

void mdp_GeomModel::Propagate(mdp_CoedgeList const& coedges, double size) {
  for (mdp_Coedge const* c : coedges) {
    auto* d = static_cast<mdp_GeomEdgeDensity*>(c->Density());
    if (d->OnEdge()) continue;
    d->SetFirstCount(std::max(1, int(std::lround(d->Edge()->Length() / size))));
  }
}
