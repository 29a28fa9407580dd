#include "mdp_GeomTopology.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gsl_Util.h"
#include "mms_CellRegionView.h"
#include "mms_FaceRegionView.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_OrderedSides.h"

namespace {
// Chains and faces of any of the model's copies as the seed problem's.
mdp_Coedge const* MapCoedge(mdp_GeomModel const* model, gml_CoedgeGI const* c) {
  return c && c->Model() == &model->GM() ? model->Coedge(c) : model->AnyCoedge(c);
}

mdp_CoedgeList MapChain(mdp_GeomModel const* model, mms_CoedgeChain const& chain) {
  mdp_CoedgeList out;
  out.reserve(chain.size());
  for (gml_CoedgeGI const* c : chain)
    if (mdp_Coedge const* t = MapCoedge(model, c)) out.push_back(t);
  return out;
}

mdp_CoedgeList MapSide(mdp_GeomModel const* model, mms_OrderedSides const& sides, int i) {
  mdp_CoedgeList out;
  out.reserve(std::size_t(sides.NumCoedges(i)));
  for (int k = 0; k < sides.NumCoedges(i); ++k)
    if (mdp_Coedge const* t = MapCoedge(model, sides.GetCoedge(i, k))) out.push_back(t);
  return out;
}

std::vector<mdp_CoedgeList> MapChains(mdp_GeomModel const* model, std::vector<mms_CoedgeChain> const& chains) {
  std::vector<mdp_CoedgeList> out;
  out.reserve(chains.size());
  for (mms_CoedgeChain const& chain : chains) out.push_back(MapChain(model, chain));
  return out;
}

mdp_FaceList MapFaces(mdp_GeomModel const* model, std::vector<gml_FaceGI const*> const& faces) {
  mdp_FaceList out;
  for (gml_FaceGI const* f : faces)
    if (mdp_Face const* t = model->AnyFace(f)) out.push_back(t);
  return out;
}

// The mesh region of a face through its view: structured rectangles and
// midpoint faces with their sides, free triangle and quad-morph regions
// with their mapped pattern, face revolves and face sweeps with their side
// curves, medial-axis quad regions with their auxiliary mappable faces.
//
// The sides are mapped once, on first reading: seed propagation reads a
// region's sides but never remakes the region, and this view lives no
// longer than the topology, which is made afresh for each run (a face
// whose region is replaced gets a new view).
class mdp_GeomFaceRegion : public mdp_FaceRegion {
public:
  mdp_GeomFaceRegion(mdp_GeomModel const* model, mms_MeshRegion* region) : model_(model), view_(region) {}
  int Type() const override { return int(view_.GetKind()); }
  bool IsTopRect() const override { return view_.GetKind() == mms_FaceRegionView::TopRect; }
  std::vector<mdp_CoedgeList> const& Sides() const override {
    if (!sides_) sides_ = Lists(view_.Sides());
    return *sides_;
  }
  int NumSides() const override { return sides_ ? int(sides_->size()) : view_.NumSides(); }
  std::vector<mdp_CoedgeList> const& OrderedSides() const override {
    if (ordered_) return *ordered_;
    int count = 0;
    if (mms_OrderedSides const* sides = view_.OrderedSideCoedges(count)) {
      ordered_.emplace();
      ordered_->reserve(std::size_t(count));
      for (int i = 0; i < count; ++i) ordered_->push_back(MapSide(model_, *sides, i));
    } else
      ordered_ = Lists(view_.OrderedSides());
    return *ordered_;
  }
  bool HasMappedPattern() const override { return view_.HasMappedPattern(); }
  mdp_FaceRegion const* Embedded() const override {
    if (!view_.HasMappedPattern()) return nullptr;
    mms_MeshRegion* pattern = EmbeddedRegion();
    if (!embedded_ || embedded_->view_.Region() != pattern) embedded_ = std::make_unique<mdp_GeomFaceRegion>(model_, pattern);
    return embedded_.get();
  }
  mdp_FaceList AuxMappableFaces() const override { return MapFaces(model_, view_.AuxMappableFaces()); }
  bool FullTurn() const override { return view_.FullTurn(); }
  int NumInterSides() const override { return view_.NumInterSides(); }
  mdp_CoedgeList SourceSide() const override { return List(view_.SourceSide()); }
  mdp_CoedgeList TargetSide() const override { return List(view_.TargetSide()); }
  std::vector<mdp_CoedgeList> InterSides() const override { return Lists(view_.InterSides()); }
  int BalanceHold() const override { return view_.BalanceHold(); }

private:
  mms_MeshRegion* EmbeddedRegion() const;
  mdp_CoedgeList List(mms_CoedgeChain const& chain) const { return MapChain(model_, chain); }
  std::vector<mdp_CoedgeList> Lists(std::vector<mms_CoedgeChain> const& chains) const { return MapChains(model_, chains); }
  mdp_GeomModel const* model_;
  mms_FaceRegionView view_;
  mutable std::unique_ptr<mdp_GeomFaceRegion> embedded_;
  mutable std::optional<std::vector<mdp_CoedgeList>> sides_, ordered_;
};

mms_MeshRegion* mdp_GeomFaceRegion::EmbeddedRegion() const { return view_.MappedPatternRegion(); }

// The mesh region of a cell through its view: the swept kinds, the
// structured hexahedron and the free tetrahedra. Faces and coedges of an
// auxiliary copy of the model (the pieces of a medial-axis source) come
// from that copy's topology.
class mdp_GeomCellRegion : public mdp_CellRegion {
public:
  mdp_GeomCellRegion(mdp_GeomModel const* model, mms_MeshRegion* region) : model_(model), view_(region) {}
  int Kind() const override {
    switch (view_.GetKind()) {
      case mms_CellRegionView::Sweep: return mdp_CRK_Sweep2D;
      case mms_CellRegionView::GenSweep: return mdp_CRK_GenSweep2D;
      case mms_CellRegionView::Revolve: return mdp_CRK_Revolve2D;
      case mms_CellRegionView::TopHex: return mdp_CRK_TopHex;
      case mms_CellRegionView::MidPtSub3D: return mdp_CRK_MidPtSub3D;
      case mms_CellRegionView::AutoTet: return mdp_CRK_AutoTet;
      case mms_CellRegionView::BottomUp: return mdp_CRK_BottomUp;
      default: return mdp_CRK_Other;
    }
  }
  bool CombineFaces() const override { return view_.CombineFaces(); }
  bool CombineEdges() const override { return view_.CombineEdges(); }
  std::vector<mdp_CoedgeList> EdgeSides() const override { return Lists(view_.EdgeSides()); }
  std::vector<mdp_CoedgeList> CombSides() const override { return Lists(view_.CombSides()); }
  // In the face's loop order (the block may give them the other way
  // round: then each side and their order are turned, side 0 first still).
  std::vector<mdp_CoedgeList> RegionSides(mdp_Face const* face) const override {
    std::vector<mdp_CoedgeList> sides = Lists(view_.RegionSides(GC(face)));
    if (sides.empty() || InLoopOrder(sides)) return sides;
    std::vector<mdp_CoedgeList> turned;
    for (std::size_t i = 0; i < sides.size(); ++i) {
      mdp_CoedgeList side = sides[(sides.size() - i) % sides.size()];
      std::reverse(side.begin(), side.end());
      turned.push_back(side);
    }
    return InLoopOrder(turned) ? turned : sides;
  }
  mdp_FaceList MappedFaces() const override { return Faces(view_.MappedFaces()); }
  bool AllowMap(mdp_Face const* face) const override { return view_.AllowMap(GC(face)); }
  bool HasFaceLists() const override { return view_.HasFaceLists(); }
  mdp_FaceList SourceFaces() const override { return Faces(view_.SourceFaces()); }
  mdp_FaceList TargetFaces() const override { return Faces(view_.TargetFaces()); }
  mdp_FaceList SideFaces() const override { return Faces(view_.SideFaces()); }
  bool FullCircle() const override { return view_.FullRevolution(); }
  bool OnAxis() const override { return view_.TouchesAxis(); }
  bool IsFaceOnAxis(mdp_Face const* face) const override { return view_.IsFaceOnAxis(GC(face)); }
  int NumSides() const override { return view_.NumSides(); }
  bool HasSweptChains() const override { return view_.HasSweepPath(); }
  std::vector<mdp_CoedgeList> SweptChains() const override { return Lists(view_.PathChains()); }
  std::vector<mdp_CoedgeList> OppositeSides() const override { return Lists(view_.EndCurves()); }
  std::vector<std::pair<mdp_Coedge const*, mdp_CoedgeList>> TopEdgeChildMap() const override {
    std::vector<std::pair<mdp_Coedge const*, mdp_CoedgeList>> out;
    for (auto const& entry : view_.TopEdgeChildMap()) out.emplace_back(model_->AnyCoedge(entry.first), List(entry.second));
    return out;
  }
  bool IsCoedgeOnSweptEnt(mdp_Coedge const* c, int& pair) const override { return view_.IsCoedgeOnSweptEnt(GC(c), pair); }
  bool IsFaceBoundSrcAFMap(mdp_Face const* face) const override { return view_.IsFaceBoundSrcAFMap(GC(face)); }
  bool VertexOnSourceFaces(int vertex) const override {
    return vertex > 0 && vertex <= model_->GM().NumberOfVertices() && view_.IsSourceVertex(model_->GM().GetVertex(vertex));
  }
  int PathDensity() const override { return view_.PathDensity(); }
  void SetIntProPathDensity(int n) override { view_.SetIntProPathDensity(n); }
  bool MeshSourceWithMedialAxis() const override { return view_.MeshSourceWithMedialAxis(); }
  mdp_FaceList AuxSourceFaces() const override { return Faces(view_.AuxSourceFaces()); }
  bool IsFaceDerived(mdp_Face const* face) const override { return view_.IsFaceDerived(GC(face)); }
  mdp_FaceList FacesForMapMeshing() const override { return Faces(view_.FacesForMapMeshing()); }
  std::vector<mdp_CoedgeList> FaceSides(mdp_Face const* face) const override { return Lists(view_.FaceSides(GC(face))); }
  mdp_FaceList ExtraFaces() const override { return Faces(view_.ExtraFaces()); }
  std::vector<mdp_CoedgeList> ExtraSideLists() const override { return Lists(view_.ExtraSideLists()); }
  bool LayersFixedByMesh() const override { return view_.PathDensityFromMesh(); }

private:
  static bool InLoopOrder(std::vector<mdp_CoedgeList> const& sides) {
    for (std::size_t l = 0; l < sides.size(); ++l) {
      mdp_CoedgeList const& side = sides[l];
      mdp_CoedgeList const& next = sides[(l + 1) % sides.size()];
      if (side.empty() || next.empty()) return false;
      for (std::size_t i = 1; i < side.size(); ++i)
        if (side[i]->Previous() != side[i - 1]) return false;
      if (next.front()->Previous() != side.back()) return false;
    }
    return true;
  }
  static gml_FaceGI const* GC(mdp_Face const* f) {
    auto const* g = dynamic_cast<mdp_GeomFace const*>(f);
    return g ? g->GC() : nullptr;
  }
  static gml_CoedgeGI const* GC(mdp_Coedge const* c) {
    auto const* g = dynamic_cast<mdp_GeomCoedge const*>(c);
    return g ? g->GC() : nullptr;
  }
  mdp_FaceList Faces(std::vector<gml_FaceGI const*> const& faces) const { return MapFaces(model_, faces); }
  mdp_CoedgeList List(mms_CoedgeChain const& chain) const { return MapChain(model_, chain); }
  std::vector<mdp_CoedgeList> Lists(std::vector<mms_CoedgeChain> const& chains) const { return MapChains(model_, chains); }
  mdp_GeomModel const* model_;
  mms_CellRegionView view_;
};
}  // namespace

// --- Meshability ---

bool mdp_GeomMeshability::SystemPreventsTrans() const {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc_);
  return a && a->SystemPreventsTrans();
}

bool mdp_GeomMeshability::SystemPreventsUniform() const {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc_);
  return a && a->SystemPreventsUniform();
}

bool mdp_GeomMeshability::SystemPreventsQuadTriTrans() const {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc_);
  return a && a->SystemPreventsQuadTriTrans();
}

void mdp_GeomMeshability::SetSystemPreventsUniform(bool on) {
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(gc_)) a->SetSystemPreventsUniform(on);
}

void mdp_GeomMeshability::SetSystemPreventsTrans(bool on) {
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(gc_)) a->SetSystemPreventsTrans(on);
}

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
  if (dns_EdgeDensity* d = Own()) d->SetIntproNumElem(n);
  else intpro_ = n;
}

void mdp_GeomEdgeDensity::WriteBackNumElem(int n) {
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

int mdp_GeomEdgeDensity::RevolveTurnFloor() const { return dns_RevolveTurnFloor(edge_); }

int mdp_GeomEdgeDensity::TurnFloor() const { return dns_TurnFloor(edge_); }

mdp_EdgeDensity::Counts mdp_GeomEdgeDensity::ReadCounts() const {
  dns_EdgeDensity const* d = Own();
  if (!d) return {int(cax_SS_Free), first_, intpro_, 0};
  return {int(d->EDStatus()), d->NumElem(), d->IntproNumElem(), d->TurnFloor()};
}

bool mdp_GeomEdgeDensity::InConflict() const {
  dns_EdgeDensity const* d = Own();
  return d && d->InConflict();
}

// --- Coedges ---

mdp_Model const* mdp_GeomCoedge::Model() const { return model_; }

int mdp_GeomCoedge::GCIndex() const { return coedge_->GetGCIndex(); }

// Seed propagation changes counts and flags on the model, never its
// topology, and the topology is made afresh for each run: a coedge's
// links are read from the model once.
void mdp_GeomCoedge::Link() {
  partner_ = coedge_->Partner() && coedge_->Partner() != coedge_ ? model_->Coedge(coedge_->Partner()) : nullptr;
  next_ = model_->Coedge(coedge_->Next());
  previous_ = model_->Coedge(coedge_->Previous());
  face_ = model_->Face(coedge_->Face());
  density_ = model_->Density(coedge_->Edge());
}

mdp_Coedge const* mdp_GeomCoedge::Partner() const { return partner_; }

int mdp_GeomCoedge::FaceIndex() const { return coedge_->Face() ? coedge_->Face()->GetGCIndex() : 0; }

mdp_EdgeDensity* mdp_GeomCoedge::Density() const { return density_; }

mdp_Coedge const* mdp_GeomCoedge::OriginalGC() const {
  auto const* o = gml_Cast<gml_CoedgeGI>(coedge_->PtrOriginalGC());
  return o && model_->Original() ? model_->Original()->Coedge(o) : nullptr;
}

mdp_Face const* mdp_GeomCoedge::Face() const { return face_; }

mdp_Coedge const* mdp_GeomCoedge::Next() const { return next_; }

mdp_Coedge const* mdp_GeomCoedge::Previous() const { return previous_; }

int mdp_GeomCoedge::StartVertex() const { return coedge_->StartVertex() ? coedge_->StartVertex()->GetGCIndex() : 0; }

double mdp_GeomCoedge::Length() const { return coedge_->Edge()->Length(); }

bool mdp_GeomCoedge::SameSense(mdp_Coedge const* other) const {
  auto const* o = dynamic_cast<mdp_GeomCoedge const*>(other);
  return o && o->GC()->Sense() == coedge_->Sense();
}

bool mdp_GeomCoedge::Overlays(mdp_Coedge const* other) const {
  auto const* o = dynamic_cast<mdp_GeomCoedge const*>(other);
  if (!o) return false;
  gml_EdgeGI const* a = coedge_->Edge();
  gml_EdgeGI const* b = o->GC()->Edge();
  if (a == b) return true;
  if (!a || !b || !a->StartVertex() || !a->EndVertex() || !b->StartVertex() || !b->EndVertex()) return false;
  double const tolerance = 1e-6 * std::max(1.0, a->Length());
  if (std::fabs(a->Length() - b->Length()) > tolerance) return false;
  auto near = [tolerance](gsl_Point const& p, gsl_Point const& q) { return p.Distance(q) <= tolerance; };
  gsl_Point const as = a->StartVertex()->Point(), ae = a->EndVertex()->Point();
  gsl_Point const bs = b->StartVertex()->Point(), be = b->EndVertex()->Point();
  bool const ends = (near(as, bs) && near(ae, be)) || (near(as, be) && near(ae, bs));
  return ends && near(a->Midpoint(), b->Midpoint());
}

mdp_RadialDensity* mdp_GeomCoedge::EnsureRadialDensity(int type) const {
  if (!radial_) radial_ = model_->AddRadialDensity(type);
  return radial_;
}

// --- Faces and cells ---

mdp_GeomFace::mdp_GeomFace(mdp_GeomModel const* model, gml_FaceGI const* face)
    : model_(model), face_(face), meshability_(face) {}

mdp_Meshability* mdp_GeomFace::Meshability() const {
  return mms_GetMeshabilityAttribs(face_) ? &meshability_ : nullptr;
}

mdp_Meshability* mdp_GeomFace::EnsureMeshability() const {
  if (!mms_GetMeshabilityAttribs(face_)) att_MakeOnChain<mms_MeshabilityAttribs>(face_);  // the face's chain owns it
  return &meshability_;
}

bool mdp_GeomFace::IsSystemMappable() const { return mms_FaceIsSystemMappable(face_); }

void mdp_GeomFace::BuildLoops(mdp_LoopTable& table) {
  firstLoop_ = table.NumLoops();
  for (gml_LoopGI const* loop : face_->Loops()) {
    for (gml_CoedgeGI const* c : loop->Coedges()) table.Append(model_->Coedge(c));
    table.EndLoop();
  }
  numLoops_ = table.NumLoops() - firstLoop_;
  front_ = model_->Cell(face_->PtrFrontCell());
  back_ = model_->Cell(face_->PtrBackCell());
}

mdp_Loops mdp_GeomFace::Loops() const { return model_->LoopTable().Loops(firstLoop_, numLoops_); }

mdp_Model const* mdp_GeomFace::Model() const { return model_; }

int mdp_GeomFace::GCIndex() const { return face_->GetGCIndex(); }

mdp_Cell const* mdp_GeomFace::FrontCell() const { return front_; }

mdp_Cell const* mdp_GeomFace::BackCell() const { return back_; }

// A run reads the mesh regions of faces and cells but never attaches,
// replaces or removes one, and the topology is made afresh for each run:
// each region is looked up once.
mdp_FaceRegion const* mdp_GeomFace::Region() const {
  if (regionKnown_) return region_.get();
  regionKnown_ = true;
  mms_MeshRegion const* r = mms_GetMeshRegion(face_);
  if (r != regionOf_) {
    regionOf_ = r;
    region_.reset();
    if (r && mms_FaceRegionView(const_cast<mms_MeshRegion*>(r)).GetKind() != mms_FaceRegionView::Other)
      region_ = std::make_unique<mdp_GeomFaceRegion>(model_, const_cast<mms_MeshRegion*>(r));
  }
  return region_.get();
}

std::vector<mdp_CoedgeList> const& mdp_GeomFace::GeometricSides() const {
  // The face's geometry holds through a run: its sides are found once.
  if (geometricSides_) return *geometricSides_;
  std::vector<gml_CoedgeList> const sides = mut_GetFaceSides(face_, 60.0, 36.0);
  std::vector<mdp_CoedgeList>& out = geometricSides_.emplace();
  out.reserve(sides.size());
  for (gml_CoedgeList const& side : sides) {
    mdp_CoedgeList& list = out.emplace_back();
    list.reserve(side.Coedges().size());
    for (gml_CoedgeGI const* c : side.Coedges()) list.push_back(model_->Coedge(c));
  }
  return out;
}

mdp_RadialDensity* mdp_GeomFace::RadialDensity(mdp_Cell const* cell) const {
  if (!cell) return nullptr;
  if (cell == FrontCell()) return radial_[0];
  if (cell == BackCell()) return radial_[1];
  return nullptr;
}

mdp_RadialDensity* mdp_GeomFace::EnsureRadialDensity(mdp_Cell const* cell, int type) const {
  int side = cell && cell == FrontCell() ? 0 : cell && cell == BackCell() ? 1 : -1;
  if (side < 0) return nullptr;
  if (!radial_[side]) radial_[side] = model_->AddRadialDensity(type);
  return radial_[side];
}

void mdp_GeomFace::WriteBackRadialDensities() const {
  for (int side = 0; side < 2; ++side) {
    if (!radial_[side]) continue;
    gml_CellGI const* cell = side == 0 ? face_->PtrFrontCell() : face_->PtrBackCell();
    if (cell) dns_SetRadialDensity(face_, cell, radial_[side]->GetDivNo());
  }
}

void mdp_GeomFace::DeleteRadialDensity(mdp_Cell const* cell) const {
  if (cell && cell == FrontCell()) radial_[0] = nullptr;
  if (cell && cell == BackCell()) radial_[1] = nullptr;
}

mdp_GeomCell::mdp_GeomCell(mdp_GeomModel const* model, gml_CellGI const* cell)
    : model_(model), cell_(cell), meshability_(cell) {}

mdp_GeomCell::~mdp_GeomCell() = default;

mdp_Model const* mdp_GeomCell::Model() const { return model_; }

mdp_CellRegion* mdp_GeomCell::Region() const {
  if (regionKnown_) return region_.get();
  regionKnown_ = true;
  mms_MeshRegion* r = mms_GetMeshRegion(cell_);
  if (r != regionOf_) {
    regionOf_ = r;
    region_.reset();
    if (r) region_ = std::make_unique<mdp_GeomCellRegion>(model_, r);
  }
  return region_.get();
}

int mdp_GeomCell::MeshTransType() const { return mms_GetMeshTransType(cell_); }

mdp_Meshability* mdp_GeomCell::Meshability() const {
  return mms_GetMeshabilityAttribs(cell_) ? &meshability_ : nullptr;
}

int mdp_GeomCell::GCIndex() const { return cell_->GetGCIndex(); }

void mdp_GeomCell::BuildFaces() {
  for (gml_FaceGI const* f : cell_->Faces()) faces_.push_back(model_->Face(f));
}

// --- The model ---

mdp_GeomModel::mdp_GeomModel(gml_GeometricModel const& model, mdp_GeomModel const* original)
    : model_(model), original_(original) {
  // Reserved whole, so that no entity moves once made.
  densities_.reserve(std::size_t(std::max(0, model.NumberOfEdges())));
  coedges_.reserve(std::size_t(std::max(0, model.NumberOfCoedges())));
  faces_.reserve(std::size_t(std::max(0, model.NumberOfFaces())));
  cellAt_.reserve(std::size_t(std::max(0, model.NumberOfCells())));
  for (int i = 1; i <= model.NumberOfEdges(); ++i)
    densities_.emplace_back(this, model.GetEdge(i));
  for (int i = 1; i <= model.NumberOfCoedges(); ++i)
    coedges_.emplace_back(this, model.GetCoedge(i));
  for (int i = 1; i <= model.NumberOfFaces(); ++i) faces_.emplace_back(this, model.GetFace(i));
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells_.emplace_back(this, model.GetCell(i));
  for (auto& c : cells_) cellAt_.push_back(&c);
  for (auto& c : coedges_) c.Link();
  loops_.Reserve(std::size_t(std::max(0, model.NumberOfLoops())), coedges_.size());
  for (auto& f : faces_) f.BuildLoops(loops_);
  for (auto& c : cells_) c.BuildFaces();
  for (auto& d : densities_) {
    gml_CoedgeGI const* c = model.EdgeToCoedge(d.Edge());
    if (c) d.SetRefCoedge(Coedge(c));
  }
  Propagate(AllFaces());
}

mdp_GeomModel::~mdp_GeomModel() = default;

int mdp_GeomModel::CoedgeRange() const { return model_.NumberOfCoedges(); }

int mdp_GeomModel::FaceRange() const { return model_.NumberOfFaces(); }

int mdp_GeomModel::CellRange() const { return model_.NumberOfCells(); }

double mdp_GeomModel::Tolerance() const { return std::max(gsl_Util::DistanceResolution(), model_.Tolerance()); }

mdp_GeomCoedge const* mdp_GeomModel::Coedge(gml_CoedgeGI const* c) const {
  return c && c->Model() == &model_ ? &coedges_[std::size_t(c->GetGCIndex() - 1)] : nullptr;
}

mdp_GeomFace const* mdp_GeomModel::Face(gml_FaceGI const* f) const {
  return f && f->Model() == &model_ ? &faces_[std::size_t(f->GetGCIndex() - 1)] : nullptr;
}

mdp_GeomCell const* mdp_GeomModel::Cell(gml_CellGI const* c) const {
  return c && c->Model() == &model_ ? cellAt_[std::size_t(c->GetGCIndex() - 1)] : nullptr;
}

void mdp_GeomModel::WriteBackRadialDensities() const {
  for (auto const& c : coedges_)
    if (mdp_RadialDensity const* rd = c.RadialDensity()) dns_SetRadialDensity(c.GC(), rd->GetDivNo());
  for (auto const& f : faces_) f.WriteBackRadialDensities();
  // The pieces of auxiliary copies (medial-axis sources) take theirs too.
  for (auto const& o : others_) o->WriteBackRadialDensities();
}

mdp_GeomModel const* mdp_GeomModel::Other(gml_GeometricModel const* model) const {
  if (!model) return nullptr;
  if (model == &model_) return this;
  for (auto const& o : others_)
    if (&o->GM() == model) return o.get();
  others_.push_back(std::make_unique<mdp_GeomModel>(*model, this));
  return others_.back().get();
}

mdp_GeomCoedge const* mdp_GeomModel::AnyCoedge(gml_CoedgeGI const* c) const {
  mdp_GeomModel const* m = c ? Other(c->Model()) : nullptr;
  return m ? m->Coedge(c) : nullptr;
}

mdp_GeomFace const* mdp_GeomModel::AnyFace(gml_FaceGI const* f) const {
  mdp_GeomModel const* m = f ? Other(f->Model()) : nullptr;
  return m ? m->Face(f) : nullptr;
}

mdp_GeomEdgeDensity* mdp_GeomModel::Density(gml_EdgeGI const* e) const {
  return e && e->Model() == &model_ ? &densities_[std::size_t(e->GetGCIndex() - 1)] : nullptr;
}

mdp_CellList mdp_GeomModel::AllCells() const {
  mdp_CellList out;
  for (auto const& c : cells_) out.push_back(&c);
  return out;
}

mdp_FaceList mdp_GeomModel::AllFaces() const {
  mdp_FaceList out;
  for (auto const& f : faces_) out.push_back(&f);
  return out;
}

mdp_RadialDensity* mdp_GeomModel::AddRadialDensity(int type) const {
  radials_.emplace_back(type);
  return &radials_.back();
}

double mdp_GeomModel::FirstSize() const {
  double sum = 0.0;
  int n = 0;
  for (auto const& d : densities_)
    if (d.OnEdge() && d.IntproNumElem() > 0) {
      sum += d.Edge()->Length() / d.IntproNumElem();
      ++n;
    }
  if (n > 0) return sum / n;
  gsl_BBox const& box = model_.BBox();
  double diagonal = box.IsEmpty() ? 0.0 : box.Low().Distance(box.High());
  return diagonal > 0.0 ? diagonal / 10.0 : 1.0;
}

bool mdp_GeomModel::AllDensitiesSet(mdp_FaceList const& faces) const {
  for (mdp_Face const* f : faces)
    for (mdp_CoedgeSpan loop : f->Loops())
      for (mdp_Coedge const* c : loop)
        if (!static_cast<mdp_GeomEdgeDensity const*>(c->Density())->OnEdge()) return false;
  return true;
}

bool mdp_GeomModel::AllDensitiesSet(mdp_CellList const& cells) const {
  for (mdp_Cell const* c : cells)
    if (!AllDensitiesSet(c->Faces())) return false;
  return true;
}

void mdp_GeomModel::Propagate(mdp_CellList const& cells) {
  double size = -1.0;
  for (mdp_Cell const* c : cells)
    for (mdp_Face const* f : c->Faces()) Propagate(*f, size);
}

void mdp_GeomModel::Propagate(mdp_FaceList const& faces) {
  double size = -1.0;
  for (mdp_Face const* f : faces) Propagate(*f, size);
}

bool mdp_GeomModel::SeedsByCurvature() const {
  if (model_.NumberOfCoedges() < 1) return false;
  dns_PartSeeds const* seeds = dns_GetPartSeedsAttrib(model_.GetCoedge(1));
  return seeds && seeds->GetMethod() == dns_PartSeeds::ByCurvature && seeds->Size() > 0.0;
}

void mdp_GeomModel::PropagateCurvatureSeeds(mdp_FaceList const& faces) {
  std::vector<bool> marks(std::size_t(std::max(0, model_.NumberOfCoedges())) + 1, false);
  std::vector<mdp_GeomEdgeDensity*> bare;
  bool any = false;
  for (mdp_Face const* f : faces) {
    if (f->Model() != this) continue;
    any = true;
    for (mdp_Coedge const* c : f->Coedges()) {
      marks[std::size_t(c->GCIndex())] = true;
      auto* d = static_cast<mdp_GeomEdgeDensity*>(c->Density());
      if (!d->OnEdge()) bare.push_back(d);
    }
  }
  if (!any) return;
  dns_ElementDensity().PropCurvSeedsToEdges(model_, marks);
  for (mdp_GeomEdgeDensity* d : bare) {
    dns_EdgeDensity* own = dns_GetDensity(d->Edge());
    if (!own) continue;
    d->SetFirstCount(own->NumElem());
    d->Edge()->RemoveAttrib(own);
  }
}

// The first size is measured when the first edge without a density is met
// (size < 0 until then): edges with densities keep theirs.
void mdp_GeomModel::Propagate(mdp_Face const& face, double& size) {
  for (mdp_CoedgeSpan loop : face.Loops())
    for (mdp_Coedge const* c : loop) {
      auto* d = static_cast<mdp_GeomEdgeDensity*>(c->Density());
      if (d->OnEdge()) continue;
      if (size < 0.0) size = FirstSize();
      d->SetFirstCount(dns_EdgeCountForSize(d->Edge(), size));
    }
}
