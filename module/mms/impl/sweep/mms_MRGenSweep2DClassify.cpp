// Face classification of the general sweep: which faces form the source,
// which single face is the target and which faces are left to the side
// walks, by comparing face normals with the reference normal of each cap.
#include <cmath>

#include "gml_FaceQueries.h"
#include "mms_FaceTests.h"
#include "mms_GridFace.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_MappedUtils.h"

namespace {

gsl_Point PointAtFraction(gml_CoedgeGI const* c, double f) {
  gml_Range r = c->Edge()->ParamRange();
  return c->Edge()->PointAt(r.low + f * (r.high - r.low));
}

bool Contains(std::vector<gml_FaceGI const*> const& group, gml_FaceGI const* f) {
  for (gml_FaceGI const* g : group)
    if (g == f) return true;
  return false;
}

}  // namespace

// ---- small lookups

bool mms_MRGenSweep2D::OnCell(gml_FaceGI const* face) const {
  return face && (face->PtrFrontCell() == cell_ || face->PtrBackCell() == cell_);
}

bool mms_MRGenSweep2D::IsInternal(gml_FaceGI const* face) const {
  return face && face->PtrFrontCell() == cell_ && face->PtrBackCell() == cell_;
}

gml_CoedgeGI const* mms_MRGenSweep2D::PartnerInCell(gml_CoedgeGI const* c) const {
  if (!c) return nullptr;
  // Round the edge's ring of coedges, at most once.
  std::size_t steps = c->Edge()->Coedges().size();
  for (gml_CoedgeGI const* o = c->Partner(); o && o != c && steps > 0; o = o->Partner(), --steps)
    if (OnCell(o->Face())) return o;
  return nullptr;
}

gml_FaceGI const* mms_MRGenSweep2D::FaceAcross(gml_CoedgeGI const* c) const {
  gml_CoedgeGI const* p = PartnerInCell(c);
  return p ? p->Face() : nullptr;
}

bool mms_MRGenSweep2D::InS(gml_FaceGI const* f) const { return Contains(capS_, f); }

bool mms_MRGenSweep2D::InT(gml_FaceGI const* f) const { return Contains(capT_, f); }

gml_CoedgeGI const* mms_MRGenSweep2D::CommonCoedge(gml_FaceGI const* f,
                                                   std::vector<gml_FaceGI const*> const& group) const {
  if (group.empty()) return nullptr;
  for (gml_LoopGI const* l : f->Loops())
    for (gml_CoedgeGI const* c : l->Coedges())
      for (gml_CoedgeGI const* o : c->Edge()->Coedges())
        if (o->Face() != f && Contains(group, o->Face())) return c;
  return nullptr;
}

void mms_MRGenSweep2D::AddVertices(omi_BlkBitVect& set, gml_FaceGI const* f) const {
  for (gml_LoopGI const* l : f->Loops())
    for (gml_CoedgeGI const* c : l->Coedges()) set.SetBit(uint32_t(c->StartVertex()->GetGCIndex()));
}

void mms_MRGenSweep2D::RebuildVertexSet(omi_BlkBitVect& set, std::vector<gml_FaceGI const*> const& group) const {
  set.Clear();
  for (gml_FaceGI const* f : group) AddVertices(set, f);
}

void mms_MRGenSweep2D::JoinS(gml_FaceGI const* f) {
  capS_.push_back(f);
  AddVertices(sourceVertexSet_, f);
}

void mms_MRGenSweep2D::JoinT(gml_FaceGI const* f) {
  capT_.push_back(f);
  AddVertices(targetVertexSet_, f);
}

bool mms_MRGenSweep2D::FaceHasFreeSeam(gml_FaceGI const* f) const { return mms_FaceHasFreeSeamEdge(f, cell_); }

mms_GridFace* mms_MRGenSweep2D::RecordOf(gml_FaceGI const* face) const {
  auto it = recordIndex_.find(face);
  return it == recordIndex_.end() ? nullptr : gridFaces_[std::size_t(it->second)].get();
}

void mms_MRGenSweep2D::IndexRecords() {
  recordIndex_.clear();
  for (std::size_t i = 0; i < gridFaces_.size(); ++i)
    if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(gridFaces_[i]->Face())) recordIndex_.emplace(f, int(i));
}

void mms_MRGenSweep2D::ResetRecords() {
  for (auto const& r : gridFaces_) {
    r->ResetWalk();
    r->SetValid(true);
  }
}

void mms_MRGenSweep2D::CopyCapsToGroups() {
  auto group = [](std::vector<gml_FaceGI const*> const& faces) {
    auto g = std::make_unique<msh_PolyFace>();
    for (gml_FaceGI const* f : faces) g->Append(f);
    return g;
  };
  sourceFaces_ = group(capS_);
  targetFaces_ = group(capT_);
}

void mms_MRGenSweep2D::ClearWorkingCaps() {
  capS_.clear();
  capT_.clear();
  sourceVertexSet_.Clear();
  targetVertexSet_.Clear();
}

void mms_MRGenSweep2D::SetCapState(std::vector<gml_FaceGI const*> s, std::vector<gml_FaceGI const*> t,
                                   gsl_Vector const& nS, gsl_Vector const& nT) {
  capS_ = std::move(s);
  capT_ = std::move(t);
  RebuildVertexSet(sourceVertexSet_, capS_);
  RebuildVertexSet(targetVertexSet_, capT_);
  nS_ = nS;
  nT_ = nT;
  CopyCapsToGroups();
}

// ---- normals

gsl_Vector mms_MRGenSweep2D::OrientedNormal(gml_FaceGI const* face, gsl_Point const& point) const {
  gsl_Vector n = face->NormalAtPoint(point).Normalized();
  if (face->PtrFrontCell() && face->PtrBackCell() && face->PtrFrontCell() == cell_) n = -n;
  return n;
}

gsl_Vector mms_MRGenSweep2D::RepresentativeNormal(gml_FaceGI const* face) const {
  return OrientedNormal(face, face->InteriorPoint());
}

double mms_MRGenSweep2D::NormalAngleAtPoint(gml_FaceGI const* f, gml_FaceGI const* p, gsl_Point const& point) const {
  return OrientedNormal(f, point).Angle(OrientedNormal(p, point));
}

double mms_MRGenSweep2D::MaxNormalAngleAlongCoedge(gml_FaceGI const* f, gml_FaceGI const* p,
                                                   gml_CoedgeGI const* coedge) const {
  double a = NormalAngleAtPoint(f, p, coedge->StartVertex()->Point());
  if (coedge->StartVertex() == coedge->EndVertex()) {
    a = std::max(a, NormalAngleAtPoint(f, p, PointAtFraction(coedge, 0.33)));
    a = std::max(a, NormalAngleAtPoint(f, p, PointAtFraction(coedge, 0.67)));
  } else {
    a = std::max(a, NormalAngleAtPoint(f, p, coedge->EndVertex()->Point()));
    a = std::max(a, NormalAngleAtPoint(f, p, PointAtFraction(coedge, 0.5)));
  }
  return a;
}

double mms_MRGenSweep2D::NormalAngleAtCoedgeMiddle(gml_FaceGI const* f, gml_FaceGI const* p,
                                                   gml_CoedgeGI const* coedge) const {
  return NormalAngleAtPoint(f, p, PointAtFraction(coedge, 0.5));
}

bool mms_MRGenSweep2D::AcceptCapNormal(gsl_Vector const& ref, gsl_Vector const& n, double& angle) {
  double const a = ref.Angle(n);
  angle = a;
  if (!bendSeen_) {
    if (!(a < capNormalAngle_)) return false;
    if (a >= bendAngle_) {
      bendSeen_ = true;
      nB_ = n;
      bendChosen_ = true;
    }
    return true;
  }
  if (!(a < bendAngle_)) return false;
  double const b = nB_.Angle(n);
  angle = b;
  return b < bendAngle_;
}

bool mms_MRGenSweep2D::AcceptCapNeighbour(gml_FaceGI const* f, gml_CoedgeGI const* coedge, gsl_Vector const& ref,
                                          gsl_Vector const& n, double& angle) {
  bool const before = bendSeen_;
  if (!AcceptCapNormal(ref, n, angle)) return false;
  gml_CoedgeGI const* partner = PartnerInCell(coedge);
  if (!partner) return true;
  bool const after = bendSeen_;
  bendSeen_ = before;
  double const a = MaxNormalAngleAlongCoedge(f, partner->Face(), coedge);
  if (bendSeen_) {
    if (a >= bendAngle_) {
      angle = a;
      return false;
    }
    double const b = nB_.Angle(n);
    if (b >= bendAngle_) {
      angle = b;
      return false;
    }
  } else {
    if (a >= capNormalAngle_) {
      angle = a;
      bendSeen_ = after;
      return false;
    }
    // The bend normal may change here while the bend stays as it was.
    if (a >= bendAngle_) {
      nB_ = n;
      bendChosen_ = true;
    }
  }
  bendSeen_ = after;
  return true;
}

// ---- placing faces into the caps

bool mms_MRGenSweep2D::PlaceCapFace(gml_FaceGI const* f) {
  if (IsNonSrcTgtFace(f)) return false;
  return AddFaceToCaps(f, CommonCoedge(f, capS_), CommonCoedge(f, capT_));
}

bool mms_MRGenSweep2D::AddFaceToCaps(gml_FaceGI const* f, gml_CoedgeGI const* cS, gml_CoedgeGI const* cT) {
  if (IsNonSrcTgtFace(f)) return false;
  gsl_Vector const n = RepresentativeNormal(f);
  bool placed = false;
  double angle = 0.0;
  // The face of the group across the coedge.
  auto across = [this](gml_CoedgeGI const* c, std::vector<gml_FaceGI const*> const& group) -> gml_FaceGI const* {
    for (gml_CoedgeGI const* o : c->Edge()->Coedges())
      if (o != c && Contains(group, o->Face())) return o->Face();
    return nullptr;
  };
  auto smooth = [&](gml_CoedgeGI const* c, std::vector<gml_FaceGI const*> const& group) {
    gml_FaceGI const* g = across(c, group);
    return g && gml_FacesMeetSmoothly(f, g);
  };
  auto singleSourceWithoutSeam = [this] { return capS_.size() == 1 && !FaceHasFreeSeam(capS_[0]); };
  if (capS_.empty()) {
    JoinS(f);
    nS_ = n;
    placed = true;
  } else if (cS && cT) {
    bool const one = smooth(cS, capS_) || AcceptCapNeighbour(f, cT, nS_, nT_, angle);
    bool const two = one && (smooth(cT, capT_) || AcceptCapNeighbour(f, cS, nS_, n, angle));
    if (one && two) {
      JoinS(capT_.front());
      capT_.clear();
      targetVertexSet_.Clear();
      JoinS(f);
      placed = true;
    }
  } else if (cS) {
    if (smooth(cS, capS_) || AcceptCapNeighbour(f, cS, nS_, n, angle)) {
      JoinS(f);
      placed = true;
    }
  } else if (!cT && capT_.empty()) {
    if (singleSourceWithoutSeam()) {
      gml_FaceGI const* g = capS_[0];
      bool const interiorF = f->PtrFrontCell() && f->PtrBackCell();
      bool const interiorG = g->PtrFrontCell() && g->PtrBackCell();
      if (FaceHasFreeSeam(f) || (interiorF && !interiorG)) {
        capS_ = {f};
        capT_ = {g};
        nT_ = nS_;
        nS_ = n;
        targetVertexSet_ = sourceVertexSet_;
        RebuildVertexSet(sourceVertexSet_, capS_);
      } else {
        JoinT(f);
        nT_ = n;
      }
      placed = true;
    } else if (FaceHasFreeSeam(f)) {
      if (AcceptCapNormal(nS_, n, angle)) {
        JoinS(f);
        placed = true;
      }
    } else {
      JoinT(f);
      nT_ = n;
      placed = true;
    }
  } else if (cT) {
    if (singleSourceWithoutSeam()) {
      std::swap(nS_, nT_);
      if (AcceptCapNormal(nS_, n, angle)) {
        gml_FaceGI const* g = capS_[0];
        gml_FaceGI const* h = capT_.front();
        capS_ = {h, f};
        capT_ = {g};
        RebuildVertexSet(sourceVertexSet_, capS_);
        RebuildVertexSet(targetVertexSet_, capT_);
        placed = true;
      } else {
        std::swap(nS_, nT_);
      }
    } else if (AcceptCapNormal(nS_, nT_, angle) && AcceptCapNormal(nS_, n, angle)) {
      JoinS(capT_.front());
      capT_.clear();
      targetVertexSet_.Clear();
      JoinS(f);
      placed = true;
    }
  } else {
    double r = 0.0;
    if (AcceptCapNormal(nS_, n, r)) {
      double const e = nT_.Angle(n);
      if (singleSourceWithoutSeam() && e < r) {
        ExchangeCaps(f, n, e);
      } else {
        JoinS(f);
        nS_ = n;
      }
      placed = true;
    } else {
      double const e = nT_.Angle(n);
      if (singleSourceWithoutSeam() && e < capNormalAngle_) {
        ExchangeCaps(f, n, e);
        placed = true;
      } else if (AcceptCapNormal(nS_, nT_, angle)) {
        JoinS(capT_.front());
        capT_ = {f};
        nT_ = n;
        RebuildVertexSet(targetVertexSet_, capT_);
        placed = true;
      }
    }
  }
  if (placed) CopyCapsToGroups();
  return placed;
}

void mms_MRGenSweep2D::ExchangeCaps(gml_FaceGI const* f, gsl_Vector const& n, double e) {
  gml_FaceGI const* g = capS_.front();
  gml_FaceGI const* h = capT_.front();
  capS_ = {h, f};
  capT_ = {g};
  std::swap(nS_, nT_);
  std::swap(sourceVertexSet_, targetVertexSet_);
  RebuildVertexSet(sourceVertexSet_, capS_);
  RebuildVertexSet(targetVertexSet_, capT_);
  if (!bendSeen_ && e >= bendAngle_) {
    bendSeen_ = true;
    // Without a bend normal chosen the angles against it would mean
    // nothing: the face's own normal is the bend.
    if (!bendChosen_) {
      nB_ = n;
      bendChosen_ = true;
    }
  }
  CopyCapsToGroups();
}

// ---- growing the caps

bool mms_MRGenSweep2D::WalkAcrossFaces(std::vector<gml_FaceGI const*> stack, VisitAcross const& visit) const {
  while (!stack.empty()) {
    gml_FaceGI const* x = stack.back();
    stack.pop_back();
    for (gml_LoopGI const* l : x->Loops())
      for (gml_CoedgeGI const* c : l->Coedges()) {
        gml_FaceGI const* g = FaceAcross(c);
        if (!g) return false;
        int const step = visit(x, g, c);
        if (step < 0) return false;
        if (step > 0) stack.push_back(g);
      }
  }
  return true;
}

bool mms_MRGenSweep2D::GrowAcross(std::vector<gml_FaceGI const*> stack, AcceptNeighbour const& accept) {
  return WalkAcrossFaces(std::move(stack), [&](gml_FaceGI const* x, gml_FaceGI const* g, gml_CoedgeGI const* c) {
    if (IsSettled(g) || !accept(x, g, c)) return 0;
    if (!PlaceCapFace(g)) return -1;
    Settle(g);
    return 1;
  });
}

bool mms_MRGenSweep2D::GrowCapBySmoothNeighbours(gml_FaceGI const* f) {
  Settle(f);
  return GrowAcross({f}, [](gml_FaceGI const* x, gml_FaceGI const* g, gml_CoedgeGI const*) {
    return gml_FacesMeetSmoothly(x, g);
  });
}

bool mms_MRGenSweep2D::GrowCapByNormals(bool targetGroup, gsl_Vector const& ref) {
  return GrowAcross(targetGroup ? capT_ : capS_, [&](gml_FaceGI const* x, gml_FaceGI const* g, gml_CoedgeGI const* c) {
    if (gml_FacesMeetSmoothly(x, g)) return true;
    gsl_Point const p = PointAtFraction(c, 0.5);
    gsl_Vector const ng = OrientedNormal(g, p);
    return ref.Angle(ng) < smoothNormalAngle_ && OrientedNormal(x, p).Angle(ng) < smoothNormalAngle_;
  });
}

bool mms_MRGenSweep2D::GrowCaps() {
  if (capS_.empty()) return false;
  for (gml_FaceGI const* f : capS_) Settle(f);
  for (gml_FaceGI const* f : capT_) Settle(f);
  if (!capT_.empty() && !GrowCapByNormals(true, nT_)) return false;
  if (!GrowCapByNormals(false, nS_)) return false;
  for (auto const& r : gridFaces_)
    if (r->Kind() == 0)
      if (gml_FaceGI const* f = gml_Cast<gml_FaceGI>(r->Face()))
        if (IsSettled(f)) r->SetValid(false);
  return true;
}

// ---- the overall flow

bool mms_MRGenSweep2D::FindSourceAndTarget() {
  if (!cell_ || cell_->Shells().size() != 1) return false;
  std::vector<gml_FaceGI*> const faces = cell_->Faces();
  if (faces.size() <= 2) return false;
  ClearSweepData();
  ClearWorkingCaps();
  capS_.reserve(faces.size());
  capT_.reserve(faces.size());
  nS_ = nT_ = nB_ = gsl_Vector();
  bendSeen_ = bendChosen_ = false;
  settled_ = gml_GCBitVect();
  std::vector<gml_FaceGI const*> candidates;
  if (!ClassifyMultiLoopFaces(candidates)) return false;
  if (!MakeGridFaceRecords(candidates)) return false;
  if (!CompleteCaps()) return false;
  BuildPathCurves();
  if (!CheckDetachedSideFaces()) return false;
  if (ShouldSwapCaps()) SwapCaps();
  FindSourceSides();
  return true;
}

bool mms_MRGenSweep2D::ClassifyMultiLoopFaces(std::vector<gml_FaceGI const*>& candidates) {
  std::vector<gml_FaceGI const*> found;
  for (gml_FaceGI const* f : cell_->Faces()) {
    if (IsSettled(f)) continue;
    std::size_t const loops = f->Loops().size();
    if (loops == 1) {
      found.push_back(f);
      continue;
    }
    canResource_ = false;
    if (loops == 2) {
      bool pu = false, pv = false, cu = false, cv = false;
      mms_FacePeriodic(f, pu, pv);
      gml_SurfaceClosed(f, cu, cv);
      if ((pu || pv) && (cu || cv)) {
        found.push_back(f);
        continue;
      }
    } else if (mms_FaceIsFullCircularCone(f)) {
      return false;
    }
    Settle(f);
    if (!PlaceCapFace(f) || !GrowCapBySmoothNeighbours(f)) return false;
  }
  for (gml_FaceGI const* f : found)
    if (!IsSettled(f)) candidates.push_back(f);
  if (candidates.empty()) return false;
  for (gml_FaceGI const* f : capS_)
    if (IsNonSrcTgtFace(f)) return false;
  for (gml_FaceGI const* f : capT_)
    if (IsNonSrcTgtFace(f)) return false;
  return true;
}

bool mms_MRGenSweep2D::CompleteCaps() {
  CopyCapsToGroups();
  if (capS_.empty()) {
    gml_GCBitVect tried;
    for (;;) {
      gml_FaceGI const* f = PickLargestFreeGridFace(tried);
      if (!f) return false;
      settled_ = gml_GCBitVect();
      Settle(f);
      bool const placed = PlaceCapFace(f);
      bool fourSided = false;
      for (auto const& r : gridFaces_) {
        if (!r->IsValid() || r->Kind() != 0) {
          if (gml_FaceGI const* g = gml_Cast<gml_FaceGI>(r->Face())) Settle(g);
        } else {
          fourSided = true;
        }
      }
      if (gridFaces_.empty() || !fourSided) return false;
      if (placed) {
        GrowCaps();
        if (WalkSideFaces(0) && MakeSideRegions()) return true;
      }
      tried.Set(f);
      ClearWorkingCaps();
      CopyCapsToGroups();
      ClearSideFaces();
      ResetRecords();
      bendSeen_ = false;
    }
  }
  int count = 0;
  bool fourSided = false;
  for (auto const& r : gridFaces_) {
    if (!r->IsValid() || r->Kind() != 0) {
      if (gml_FaceGI const* g = gml_Cast<gml_FaceGI>(r->Face())) Settle(g);
      if (r->Kind() == 1 || r->Kind() == 2) ++count;
    } else {
      fourSided = true;
    }
  }
  if (fourSided) {
    GrowCaps();
    if (capT_.empty() && capS_.size() > 1) SplitSourceIntoTarget();
    if (!WalkSideFaces(count)) return false;
  } else if (!AreSourceFacesConnected()) {
    return false;
  }
  if (capT_.empty() && capS_.size() > 1) SplitSourceIntoTarget();
  return MakeSideRegions();
}

gml_FaceGI const* mms_MRGenSweep2D::PickLargestFreeGridFace(gml_GCBitVect const& tried) {
  mms_GridFace* best = nullptr;
  for (auto const& r : gridFaces_) {
    if (tried.Test(r->Face())) continue;
    if (!best || r->NumLoopVertices() > best->NumLoopVertices()) best = r.get();
  }
  if (!best || best->NumLoopVertices() == 0) return nullptr;
  best->SetValid(false);
  return gml_Cast<gml_FaceGI>(best->Face());
}

void mms_MRGenSweep2D::SplitSourceIntoTarget() {
  if (!capT_.empty() || capS_.size() < 2) return;
  for (std::size_t i = 0; i < capS_.size(); ++i) {
    gml_FaceGI const* f = capS_[i];
    bool borders = false;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI const* c : l->Coedges()) {
        gml_FaceGI const* g = FaceAcross(c);
        if (g && g != f && InS(g)) borders = true;
      }
    if (borders) continue;
    capS_.erase(capS_.begin() + std::ptrdiff_t(i));
    RebuildVertexSet(sourceVertexSet_, capS_);
    JoinT(f);
    nT_ = RepresentativeNormal(f);
    nS_ = RepresentativeNormal(capS_.front());
    if (bendSeen_) {
      bendSeen_ = false;
      double angle = 0.0;
      for (std::size_t k = 1; k < capS_.size(); ++k) AcceptCapNormal(nS_, RepresentativeNormal(capS_[k]), angle);
    }
    CopyCapsToGroups();
    return;
  }
}

void mms_MRGenSweep2D::ChooseTargetFromGridFaces() {
  if (!capT_.empty()) return;
  std::vector<mms_GridFace*> chosen;
  for (auto const& r : gridFaces_) {
    if (!r->IsValid()) continue;
    gml_FaceGI const* f = gml_Cast<gml_FaceGI>(r->Face());
    if (!f) continue;
    bool borders = false;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI const* c : l->Coedges()) {
        gml_FaceGI const* g = FaceAcross(c);
        if (!g) return;
        if (InS(g)) borders = true;
      }
    if (!borders) chosen.push_back(r.get());
  }
  if (chosen.empty()) return;
  // The bend state and the target normal change only with the choice.
  bool const bendBefore = bendSeen_, chosenBefore = bendChosen_;
  gsl_Vector const bendNormal = nB_;
  auto restore = [&] {
    bendSeen_ = bendBefore;
    bendChosen_ = chosenBefore;
    nB_ = bendNormal;
  };
  gsl_Vector const nT = RepresentativeNormal(gml_Cast<gml_FaceGI>(chosen.front()->Face()));
  for (std::size_t i = 1; i < chosen.size(); ++i) {
    double angle = 0.0;
    if (!AcceptCapNormal(nT, RepresentativeNormal(gml_Cast<gml_FaceGI>(chosen[i]->Face())), angle)) {
      restore();
      return;
    }
  }
  auto faceOf = [](mms_GridFace const* r) { return gml_Cast<gml_FaceGI>(r->Face()); };
  if (chosen.size() == 1) {
    if (FaceHasFreeSeam(faceOf(chosen.front()))) return restore();
    nT_ = nT;
    JoinT(faceOf(chosen.front()));
    chosen.front()->SetValid(false);
    CopyCapsToGroups();
    return;
  }
  if (capS_.size() > 1) return restore();
  gml_FaceGI const* g = capS_.empty() ? nullptr : capS_.front();
  std::vector<gml_FaceGI const*> faces;
  for (mms_GridFace const* r : chosen) faces.push_back(faceOf(r));
  for (gml_FaceGI const* f : faces) {
    bool touches = false;
    for (gml_LoopGI const* l : f->Loops())
      for (gml_CoedgeGI const* c : l->Coedges()) {
        gml_FaceGI const* o = FaceAcross(c);
        if (o && o != f && (o == g || Contains(faces, o))) touches = true;
      }
    if (!touches) return restore();
  }
  if (!g || FaceHasFreeSeam(g)) return restore();
  capT_ = {g};
  capS_ = faces;
  RebuildVertexSet(targetVertexSet_, capT_);
  RebuildVertexSet(sourceVertexSet_, capS_);
  nT_ = nT;
  std::swap(nS_, nT_);
  for (mms_GridFace* r : chosen) r->SetValid(false);
  CopyCapsToGroups();
}

bool mms_MRGenSweep2D::AreSourceFacesConnected() const {
  if (capS_.size() <= 1) return true;
  gml_GCBitVect reached;
  reached.Set(capS_.front());
  bool const walked = WalkAcrossFaces({capS_.front()}, [&](gml_FaceGI const*, gml_FaceGI const* g, gml_CoedgeGI const*) {
    return InS(g) && reached.Set(g) ? 1 : 0;
  });
  return walked && std::size_t(reached.Count()) == capS_.size();
}

bool mms_MRGenSweep2D::ShouldSwapCaps() const {
  if (!sourceFaces_ || sourceFaces_->NumFaces() != 1) return false;
  if (HasInteriorFace(sourceFaces_.get()) && !HasInteriorFace(targetFaces_.get())) return false;
  gml_FaceGI const* source = sourceFaces_->Face(0);
  gml_GCBitVect edges;
  for (gml_LoopGI const* l : source->Loops()) {
    if (l->Coedges().empty()) return false;
    for (gml_CoedgeGI const* c : l->Coedges())
      if (!edges.Set(c->Edge())) return false;
  }
  return SourceSmallerThanTarget();
}

void mms_MRGenSweep2D::SwapCaps() {
  SwapSourceAndTarget();
  std::swap(sourceVertexSet_, targetVertexSet_);
  std::swap(capS_, capT_);
  std::swap(nS_, nT_);
  FindSourceSides();
}

bool mms_MRGenSweep2D::ReclassifyFromSource(gml_FaceGI const* face) {
  ClearPathChains();
  ClearWorkingCaps();
  CopyCapsToGroups();
  ClearSideFaces();
  sideRegions_.clear();
  sideIndex_.clear();
  throughFace_.clear();
  targetLoopChains_.clear();
  nS_ = nT_ = nB_ = gsl_Vector();
  bendSeen_ = bendChosen_ = false;
  settled_ = gml_GCBitVect();
  Settle(face);
  if (!PlaceCapFace(face)) return false;
  ResetRecords();
  for (gml_FaceGI const* f : cell_->Faces()) {
    if (f == face || RecordOf(f)) continue;
    if (!PlaceCapFace(f)) return false;
    Settle(f);
  }
  GrowCaps();
  if (!WalkSideFaces(0)) return false;
  if (!MakeSideRegions()) return false;
  BuildPathCurves();
  if (!CheckDetachedSideFaces()) return false;
  FindSourceSides();
  return true;
}
