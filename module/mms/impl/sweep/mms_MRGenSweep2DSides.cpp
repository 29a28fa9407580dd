// Side faces of the general sweep: one grid-face record per candidate, the
// walks that decide the side faces band by band around the cell, the side
// rectangles and their check against the target, and the sweep-path
// chains, end curves and target-loop chains built from the rectangles.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "mms_FaceTests.h"
#include "mms_GridFace.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_RegionGuards.h"

namespace {

// The largest vertex angle handed to the corner search (239.4 degrees).
constexpr double kCornerSearchMaxAngle = 4.178318229274425;
// Turns between stacked side faces towards the target: one turn, and the
// sum of turns, may not exceed about 30 and 60 degrees.
constexpr double kTurnLow = 0.5246459731494955;
constexpr double kTurnHigh = 5.7585393340300906;
constexpr double kTurnSumLimit = 1.046150353645401;
constexpr double kTurnSumHigh = 5.237034953534185;

gml_FaceGI const* FaceOf(mms_GridFace const* r) { return gml_Cast<gml_FaceGI>(r->Face()); }

gml_LoopGI const* FirstLoopWithCoedge(gml_FaceGI const* f) {
  for (gml_LoopGI const* l : f->Loops())
    if (!l->Coedges().empty()) return l;
  return nullptr;
}

msh_PolyCurve CurveOf(gml_CoedgeList const* list) {
  msh_PolyCurve curve;
  if (list)
    for (gml_CoedgeGI const* c : list->Coedges()) curve.Append(c, true);
  return curve;
}

void AppendSide(gml_CoedgeList& to, mms_SideCurve const& side) {
  for (int k = 0; k < side.NumCoedges(); ++k) to.Append(const_cast<gml_CoedgeGI*>(side.GetCoedge(k)));
}

}  // namespace

bool mms_MRGenSweep2D::LiesOnSource(gml_CoedgeGI const* c) const {
  return c && SourceVertexEnd(c->StartVertex()) && SourceVertexEnd(c->EndVertex());
}

// ---- grid-face records

bool mms_MRGenSweep2D::MakeGridFaceRecords(std::vector<gml_FaceGI const*> const& candidates) {
  for (gml_FaceGI const* f : candidates) {
    if (IsSettled(f)) continue;
    bool seamed = false, twoLoops = false;
    bool possible = mms_ClassifyTopRectFace(f, false, seamed, twoLoops);
    if (possible && seamed)
      possible = twoLoops ? mms_IsMappableTwoLoopFace(f, cell_, maxVertexAngle_, M_PI - capNormalAngle_, sharpAngle_)
                          : mms_IsFourCorneredFace(f, maxVertexAngle_, cornerAngle_, M_PI - capNormalAngle_);
    if (possible) {
      auto record = std::make_unique<mms_GridFace>();
      record->SetFace(f);
      mms_GridFace* r = record.get();
      recordIndex_[f] = int(gridFaces_.size());
      gridFaces_.push_back(std::move(record));
      if (seamed) {
        r->SetKind(twoLoops ? 2 : 1);
        continue;
      }
      if (r->FindCorners(cornerAngle_, sharpAngle_, kCornerSearchMaxAngle)) {
        r->SetKind(0);
        continue;
      }
      r->SetValid(false);
      canResource_ = false;
    }
    Settle(f);
    if (!PlaceCapFace(f) || !GrowCapBySmoothNeighbours(f)) return false;
  }
  if (gridFaces_.empty()) return false;
  for (auto const& r : gridFaces_) {
    if (r->Kind() != 0 || !r->IsValid()) continue;
    gml_FaceGI const* f = FaceOf(r.get());
    if (IsSettled(f)) {
      r->SetValid(false);
    } else if (!CheckNeighbourKinds(f)) {
      r->SetValid(false);
      Settle(f);
      if (!PlaceCapFace(f)) return false;
    }
  }
  return true;
}

bool mms_MRGenSweep2D::CheckNeighbourKinds(gml_FaceGI const* face) const {
  if (IsInternal(face)) return true;
  gml_LoopGI const* loop = face->Loops().empty() ? nullptr : face->Loops().front();
  if (!loop) return true;
  for (gml_CoedgeGI const* c : loop->Coedges()) {
    std::size_t steps = c->Edge()->Coedges().size();
    gml_CoedgeGI const* o = c->Partner();
    if (!o) return false;
    for (; o && o != c && steps > 0; o = o->Partner(), --steps) {
      if (!OnCell(o->Face())) continue;
      mms_GridFace const* r = RecordOf(o->Face());
      if (r && (r->Kind() == 1 || r->Kind() == 2) && !IsInternal(o->Face())) return false;
    }
    if (!o) return false;
  }
  return true;
}

// ---- the walks

bool mms_MRGenSweep2D::WalkSideFaces(int count) {
  bool failed = false;
  mms_GridFace* record = NextSideFaceCandidate(failed);
  if (!record) return !failed;
  int total = count;
  // Every layer settles at least its candidate; the bound only guards
  // against a walk that makes no progress.
  std::size_t layers = 0;
  std::size_t const maxLayers = 2 * gridFaces_.size() + 2;
  while (record) {
    if (++layers > maxLayers) return false;
    int const walked = WalkSideLayer(record, failed);
    if (walked >= 0)
      total += walked;
    else if (failed)
      return false;
    record = NextSideFaceCandidate(failed);
  }
  if (failed) return false;
  if (std::size_t(total) + capS_.size() + capT_.size() != cell_->Faces().size()) return false;
  if (capT_.empty() && capS_.size() > 1) SplitSourceIntoTarget();
  if (capT_.empty()) ChooseTargetFromGridFaces();
  return AreSourceFacesConnected() && RingFacesTouchBothCaps();
}

mms_GridFace* mms_MRGenSweep2D::NextSideFaceCandidate(bool& failed) {
  failed = false;
  for (;;) {
    mms_GridFace* candidate = nullptr;
    gml_CoedgeGI const* cS = nullptr;
    gml_CoedgeGI const* cT = nullptr;
    unsigned most = 0;
    for (auto const& r : gridFaces_) {
      if (!r->IsValid() || r->Kind() != 0) continue;
      gml_FaceGI const* f = FaceOf(r.get());
      if (!f || IsSettled(f)) continue;
      if (r->NumCornerCandidates() < most) continue;
      most = r->NumCornerCandidates();
      candidate = r.get();
      // The candidate's own coedges on the caps.
      cS = CommonCoedge(f, capS_);
      cT = CommonCoedge(f, capT_);
      if (most == 4 && (cS || cT)) break;
    }
    if (!candidate) return nullptr;
    gml_FaceGI const* f = FaceOf(candidate);
    auto continues = [&](gml_CoedgeGI const* c, std::vector<gml_FaceGI const*> const& group) {
      if (!c) return false;
      for (gml_CoedgeGI const* o : c->Edge()->Coedges())
        if (o != c && std::find(group.begin(), group.end(), o->Face()) != group.end()) {
          gml_Range range = c->Edge()->ParamRange();
          gsl_Point const p = c->Edge()->PointAt(0.5 * (range.low + range.high));
          return NormalAngleAtPoint(f, o->Face(), p) < smoothNormalAngle_;
        }
      return false;
    };
    bool const smooth = continues(cS, capS_) || continues(cT, capT_);
    if (!smooth && FindGridFaceSides(candidate)) return candidate;
    candidate->SetValid(false);
    if (!AddFaceToCaps(f, cS, cT)) {
      failed = true;
      return nullptr;
    }
    Settle(f);
  }
}

int mms_MRGenSweep2D::WalkSideLayer(mms_GridFace* record, bool& failed) {
  std::vector<gml_FaceGI const*> first, second;
  bool tried = false;
  // One walk through the record's entry and exit sides; the faces walked
  // are settled when it goes round.
  auto attempt = [&](int entry, int exit, std::vector<gml_FaceGI const*>& walked) {
    tried = true;
    record->SetWalkSide(exit);
    if (exit == 2)
      record->SetAlongFirst(true);
    else
      record->SetAlongSecond(true);
    record->SetVisits(record->Visits() + 1);
    gml_GCBitVect walkedSet;
    if (!WalkSideRing(record, entry, exit, walked, walkedSet)) return false;
    for (gml_FaceGI const* f : walked) Settle(f);
    return true;
  };
  if (!record->AlongFirst() && attempt(0, 2, first)) return int(first.size());
  if (!record->AlongSecond() && attempt(1, 3, second)) return int(second.size());
  first.insert(first.end(), second.begin(), second.end());
  // A candidate walked both ways before is released with the others.
  if (!tried) first.push_back(FaceOf(record));
  if (!ReleaseUnwalkedFaces(first)) failed = true;
  return -1;
}

bool mms_MRGenSweep2D::WalkSideRing(mms_GridFace* record, int entry, int exit, std::vector<gml_FaceGI const*>& walked,
                                    gml_GCBitVect& walkedSet) {
  gml_FaceGI const* start = FaceOf(record);
  bool const internal = IsInternal(start);
  walked.push_back(start);
  walkedSet.Set(start);
  for (int s : {entry, exit}) {
    msh_PolyCurve const side = CurveOf(record->Side(s));
    if (TouchesSourceOrTarget(&side)) return false;
  }
  std::vector<gml_FaceGI const*> stack{start};
  std::vector<gml_FaceGI const*> met;
  while (!stack.empty()) {
    gml_FaceGI const* x = stack.back();
    stack.pop_back();
    mms_GridFace const* r = RecordOf(x);
    if (!r || r->WalkSide() < 0) return false;
    int const out = r->WalkSide();
    int const in = mms_GridOppositeSide(unsigned(out), 0);
    gml_CoedgeList const* inSide = r->Side(in);
    if (inSide && inSide->Length() > 1 && !PartnerInCell(inSide->GetCoedge(0)))
      for (int k = 1; k < inSide->Length(); ++k)
        if (PartnerInCell(inSide->GetCoedge(k))) return false;
    met.clear();
    if (!WalkAcrossSide(x, r->Side(out), internal, walked, walkedSet, met)) return false;
    if (x == start && internal && !WalkAcrossSide(x, inSide, internal, walked, walkedSet, met)) return false;
    stack.insert(stack.end(), met.begin(), met.end());
  }
  return true;
}

bool mms_MRGenSweep2D::WalkAcrossSide(gml_FaceGI const* face, gml_CoedgeList const* side, bool internal,
                                      std::vector<gml_FaceGI const*>& walked, gml_GCBitVect& walkedSet,
                                      std::vector<gml_FaceGI const*>& met) {
  if (!side) return false;
  for (gml_CoedgeGI const* c : side->Coedges()) {
    std::size_t steps = c->Edge()->Coedges().size();
    for (gml_CoedgeGI const* o = c->Partner(); o && o != c && steps > 0; o = o->Partner(), --steps) {
      gml_FaceGI const* g = o->Face();
      if (!OnCell(g) || IsInternal(g) != internal) continue;
      mms_GridFace* r = RecordOf(g);
      if (!r) return false;
      if (IsSettled(g)) {
        if (internal && r->Kind() == 1) continue;
        return false;
      }
      if (walkedSet.Test(g)) continue;
      if (InS(g) || InT(g)) return false;
      walked.push_back(g);
      walkedSet.Set(g);
      met.push_back(g);
      if (!FindGridFaceSides(r)) return false;
      int const s = r->FindSideOfCoedge(o);
      if (s < 0) return false;
      r->SetWalkSide(mms_GridOppositeSide(unsigned(s), 0));
      r->SetVisits(r->Visits() + 1);
      if (s == 0 || s == 2)
        r->SetAlongFirst(true);
      else
        r->SetAlongSecond(true);
    }
  }
  (void)face;
  return true;
}

bool mms_MRGenSweep2D::FindGridFaceSides(mms_GridFace* record) {
  gml_FaceGI const* face = FaceOf(record);
  if (!face) return false;
  unsigned const n = record->NumLoopVertices();
  std::vector<unsigned char> isCorner(n, 0), tried(n, 0);
  std::vector<int> corners;
  for (unsigned i = 0; i < record->NumCornerCandidates(); ++i) {
    gml_VertexGI const* v = record->GetCornerCandidate(int(i));
    if (!IsCornerCandidate(v, face)) return false;
    for (unsigned k = 0; k < n; ++k)
      if (record->LoopVertex(k) == v && !isCorner[k]) {
        isCorner[k] = 1;
        corners.push_back(int(k));
        break;
      }
  }
  while (corners.size() < 4) {
    int best = -1;
    for (unsigned k = 0; k < n; ++k) {
      if (!record->IsFlagged(k) || isCorner[k] || tried[k] || !(record->Angle(k) > sharpAngle_)) continue;
      if (best < 0 || record->Angle(k) < record->Angle(unsigned(best))) best = int(k);
    }
    if (best < 0) return false;
    tried[std::size_t(best)] = 1;
    if (IsCornerCandidate(record->LoopVertex(unsigned(best)), face)) {
      isCorner[std::size_t(best)] = 1;
      corners.push_back(best);
    } else {
      record->ClearCornerFlag(unsigned(best));
    }
  }
  gml_LoopGI const* loop = FirstLoopWithCoedge(face);
  if (!loop) return false;
  auto const& coedges = loop->Coedges();
  auto cornerAt = [&](std::size_t i) { return i < n && isCorner[i]; };
  std::size_t start = 0;
  while (start < coedges.size() && !cornerAt(start)) ++start;
  if (start == coedges.size()) return false;
  std::array<gml_CoedgeList, 4> sides;
  int startIndex[4] = {0, 0, 0, 0};
  int side = -1;
  for (std::size_t k = 0; k < coedges.size(); ++k) {
    std::size_t const i = (start + k) % coedges.size();
    if (cornerAt(i)) {
      if (++side == 4) return false;
      startIndex[side] = int(i);
    }
    sides[std::size_t(side)].Append(coedges[i]);
  }
  if (side != 3) return false;
  record->SetSides(sides);
  for (int i = 0; i < 4; ++i) record->SetCorner(i, startIndex[i]);
  return true;
}

bool mms_MRGenSweep2D::IsCornerCandidate(gml_VertexGI const* vertex, gml_FaceGI const* face) const {
  gml_LoopGI const* loop = FirstLoopWithCoedge(face);
  if (!loop) return false;
  for (gml_CoedgeGI const* c : loop->Coedges()) {
    if (c->StartVertex() != vertex) continue;
    gml_VertexGI const* e = c->EndVertex();
    gml_VertexGI const* p = c->Previous() ? c->Previous()->StartVertex() : nullptr;
    bool const allSource = SourceVertexEnd(vertex) && SourceVertexEnd(e) && SourceVertexEnd(p);
    bool const allTarget = TargetVertexEnd(vertex) && TargetVertexEnd(e) && TargetVertexEnd(p);
    return !allSource && !allTarget;
  }
  return false;
}

bool mms_MRGenSweep2D::ReleaseUnwalkedFaces(std::vector<gml_FaceGI const*> const& faces) {
  gml_GCBitVect seen;
  std::vector<gml_FaceGI const*> unique;
  for (gml_FaceGI const* f : faces)
    if (f && seen.Set(f)) unique.push_back(f);
  bool moved = false;
  for (gml_FaceGI const* f : unique) {
    mms_GridFace* r = RecordOf(f);
    if (!r || r->Visits() <= 1) continue;
    Settle(f);
    r->SetValid(false);
    if (!PlaceCapFace(f)) return false;
    moved = true;
  }
  if (!moved) return true;
  for (gml_FaceGI const* f : unique) {
    mms_GridFace* r = RecordOf(f);
    if (!r || !r->IsValid()) continue;
    r->DeleteSides();
    for (int i = 0; i < 4; ++i) r->SetCorner(i, 0);
    r->ResetWalk();
  }
  return true;
}

bool mms_MRGenSweep2D::RingFacesTouchBothCaps() const {
  for (auto const& r : gridFaces_) {
    if (!r->IsValid()) continue;
    gml_FaceGI const* f = FaceOf(r.get());
    if (!f || f->Loops().size() != 2) continue;
    bool source = false, target = false;
    for (gml_LoopGI const* l : f->Loops()) {
      if (l->Coedges().empty()) continue;
      gml_CoedgeGI const* c = l->Coedges().front();
      for (gml_VertexGI const* v : {c->StartVertex(), c->EndVertex()}) {
        int const kind = EndKind(v);
        source = source || kind == -1;
        target = target || kind == 1;
      }
    }
    if (!source || !target) return false;
  }
  return true;
}

// ---- side regions

bool mms_MRGenSweep2D::MakeSideRegions() {
  CopyCapsToGroups();
  if (capS_.empty() || capT_.size() != 1) return false;
  sideRegions_.assign(gridFaces_.size(), nullptr);
  throughFace_.assign(gridFaces_.size(), 0);
  sideFaces_ = std::make_unique<msh_PolyFace>();
  sideIndex_.clear();
  std::vector<mms_MRTopRect*> made;
  auto fail = [&] {
    // The rectangles belong to their faces; those made here go at once.
    for (mms_MRTopRect* rect : made) delete rect;
    for (auto& p : sideRegions_) p = nullptr;
    return false;
  };
  bool ok = mms_AcceptanceGuard([&] {
    std::size_t j = 0;
    for (auto const& r : gridFaces_) {
      if (!r->IsValid()) continue;
      gml_FaceGI const* f = FaceOf(r.get());
      sideFaces_->Append(f);
      sideIndex_.emplace(f, int(j));
      mms_MRTopRect* rect = r->MakeRegion(cell_);
      if (!rect) return false;
      made.push_back(rect);
      sideRegions_[j] = rect;
      if (!rect->IsValid()) return false;
      unsigned onSource = 0, onTarget = 0;
      bool const hasSource = rect->FindSideInVertexSet(sourceVertexSet_, onSource);
      bool const hasTarget = rect->FindSideInVertexSet(targetVertexSet_, onTarget);
      if (hasSource && hasTarget && rect->OppositeSide(onSource) != onTarget) return false;
      if (rect->Kind() == mms_TRK_FourSided)
        for (int s = 0; s < 4; ++s) {
          mms_SideCurve const& side = rect->Side((unsigned char)s);
          if (side.NumCoedges() < 2) continue;
          bool onCap = false, offCap = false;
          for (int k = 0; k < side.NumCoedges(); ++k) {
            gml_CoedgeGI const* c = side.GetCoedge(k);
            bool const cap = LiesOnSource(c) || (TargetVertexEnd(c->StartVertex()) && TargetVertexEnd(c->EndVertex()));
            (cap ? onCap : offCap) = true;
          }
          if (onCap && offCap) return false;
        }
      throughFace_[j] = hasSource && hasTarget ? 1 : 0;
      ++j;
    }
    for (std::size_t k = 0; k < j; ++k)
      if (!throughFace_[k]) return CheckTargetRing();
    return true;
  });
  return ok ? true : fail();
}

bool mms_MRGenSweep2D::CheckTargetRing() {
  gml_GCBitVect unthrough;
  for (int i = 0; i < sideFaces_->NumFaces(); ++i)
    if (!throughFace_[std::size_t(i)]) unthrough.Set(sideFaces_->Face(i));
  for (gml_LoopGI const* l : capT_.front()->Loops()) {
    if (l->Coedges().empty()) return false;
    for (gml_CoedgeGI const* c : l->Coedges())
      if (!CheckTurnAroundTarget(c, unthrough)) return false;
  }
  return true;
}

bool mms_MRGenSweep2D::CheckTurnAroundTarget(gml_CoedgeGI const* coedge, gml_GCBitVect& unthrough) {
  int position = -1, side = -1;
  if (!FindRectSideOfCoedge(coedge, nullptr, position, side)) return true;
  gml_FaceGI const* face = sideFaces_->Face(position);
  if (!unthrough.Test(face)) return true;
  unthrough.Clear(face);
  double sum = 0.0;
  for (int k = 0; k < sideFaces_->NumFaces(); ++k) {
    mms_MRTopRect const* rect = sideRegions_[std::size_t(position)];
    mms_SideCurve const& opposite = rect->Side((unsigned char)rect->OppositeSide(unsigned(side)));
    if (opposite.IsEmpty()) return true;
    gml_CoedgeGI const* c = opposite.GetCoedge(0);
    int next = -1, nextSide = -1;
    if (!FindRectSideOfCoedge(c, face, next, nextSide)) return true;
    gml_FaceGI const* nextFace = sideFaces_->Face(next);
    double const a = NormalAngleAtCoedgeMiddle(face, nextFace, c);
    if (kTurnLow < a && a < kTurnHigh) return false;
    sum += a;
    if (sum > kTurnSumLimit && a < kTurnSumHigh) return false;
    position = next;
    side = nextSide;
    face = nextFace;
  }
  return true;
}

bool mms_MRGenSweep2D::FindRectSideOfCoedge(gml_CoedgeGI const* coedge, gml_FaceGI const* excluded, int& position,
                                            int& side) const {
  if (!coedge) return false;
  std::size_t steps = coedge->Edge()->Coedges().size() + 1;
  gml_CoedgeGI const* o = coedge;
  do {
    gml_FaceGI const* f = o->Face();
    int const p = f == excluded ? -1 : SidePositionOf(f);
    if (p >= 0 && std::size_t(p) < sideRegions_.size() && sideRegions_[std::size_t(p)]) {
      int s = -1;
      if (sideRegions_[std::size_t(p)]->GetSideOfEdge(o, s)) {
        position = p;
        side = s;
        return true;
      }
    }
    o = o->Partner();
  } while (o && o != coedge && --steps > 0);
  return false;
}

// ---- sweep paths

void mms_MRGenSweep2D::BuildPathCurves() {
  std::size_t const n = sideFaces_ ? std::size_t(sideFaces_->NumFaces()) : 0;
  pathChains_.clear();
  endCurves_.clear();
  pathChains_.resize(2 * n);
  endCurves_.resize(2 * n);
  pathChainSenses_.assign(2 * n, true);
  hasSweepPath_ = false;
  auto copy = [](mms_SideCurve const& s) { return std::make_unique<msh_PolyCurve>(s); };
  std::size_t i = 0;
  for (std::size_t j = 0; j < n && j < sideRegions_.size(); ++j) {
    mms_MRTopRect const* rect = sideRegions_[j];
    if (!rect) continue;
    auto side = [&](int s) -> mms_SideCurve const& { return rect->Side((unsigned char)s); };
    auto onSource = [&](int s) { return !side(s).IsEmpty() && LiesOnSource(side(s).GetCoedge(0)); };
    if (throughFace_[j]) {
      if (rect->Kind() == mms_TRK_FourSided) {
        int s = 0;
        while (s < 4 && !onSource(s)) ++s;
        if (s < 4) {
          pathChains_[i] = copy(side((s + 1) % 4));
          pathChains_[i + 1] = copy(side((s + 3) % 4));
          endCurves_[i] = copy(side(s));
          endCurves_[i + 1] = copy(side((s + 2) % 4));
          pathChainSenses_[i] = SourceVertexEnd(pathChains_[i]->StartVertex());
          pathChainSenses_[i + 1] = SourceVertexEnd(pathChains_[i + 1]->StartVertex());
          hasSweepPath_ = true;
        }
      } else if (rect->Kind() == mms_TRK_SeamedLoop) {
        int const s = onSource(0) ? 0 : onSource(2) ? 2 : -1;
        if (s >= 0) {
          pathChains_[i] = copy(side(1));
          endCurves_[i] = copy(side(s));
          endCurves_[i + 1] = copy(side(2 - s));
          pathChainSenses_[i] = SourceVertexEnd(pathChains_[i]->StartVertex());
          hasSweepPath_ = true;
        }
      } else {
        int const s = onSource(0) ? 0 : 1;
        endCurves_[i] = copy(side(s));
        endCurves_[i + 1] = copy(side(1 - s));
      }
    }
    i += 2;
  }
  pathChains_.resize(i);
  pathChainSenses_.resize(i);
  endCurves_.resize(i);
  numOppositePairs_ = unsigned(n);
  BuildTargetLoopChains();
}

bool mms_MRGenSweep2D::BuildTargetLoopChains() {
  targetLoopChains_.clear();
  if (capT_.empty()) return true;
  bool made = false;
  for (gml_LoopGI const* l : capT_.front()->Loops()) {
    if (l->Coedges().empty() || !LoopHasNoPathVertex(l->Coedges().front())) continue;
    std::unique_ptr<gml_CoedgeList> chain;
    if (!TracePathChain(l->Coedges().front(), chain)) return false;
    if (chain) {
      targetLoopChains_.push_back(std::move(chain));
      made = true;
    }
  }
  if (made) hasSweepPath_ = true;
  return true;
}

bool mms_MRGenSweep2D::LoopHasNoPathVertex(gml_CoedgeGI const* coedge) const {
  std::unordered_set<gml_VertexGI const*> ends;
  for (auto const& chain : pathChains_)
    if (chain && !chain->IsEmpty()) {
      ends.insert(chain->StartVertex());
      ends.insert(chain->EndVertex());
    }
  for (gml_CoedgeGI const* c : coedge->Loop()->Coedges())
    if (ends.count(c->StartVertex())) return false;
  return true;
}

bool mms_MRGenSweep2D::TracePathChain(gml_CoedgeGI const* coedge, std::unique_ptr<gml_CoedgeList>& chain) {
  chain.reset();
  int position = -1, side = -1;
  if (!FindRectSideOfCoedge(coedge, nullptr, position, side)) return false;
  mms_MRTopRect const* rect = sideRegions_[std::size_t(position)];
  if (rect->Kind() == mms_TRK_TwoLoopRing) return true;
  auto startsOnSource = [this](mms_MRTopRect const* r, int s) {
    mms_SideCurve const& opposite = r->Side((unsigned char)r->OppositeSide(unsigned(s)));
    return !opposite.IsEmpty() && SourceVertexEnd(opposite.GetCoedge(0)->StartVertex());
  };
  mms_SideCurve const& first = rect->Side((unsigned char)rect->NextSide(unsigned(side)));
  chain = std::make_unique<gml_CoedgeList>();
  AppendSide(*chain, first);
  if (startsOnSource(rect, side)) return true;
  gml_VertexGI const* v = first.StartVertex();
  if (TargetVertexEnd(v)) v = first.EndVertex();
  gml_FaceGI const* face = sideFaces_->Face(position);
  for (int k = 0; k < sideFaces_->NumFaces(); ++k) {
    mms_SideCurve const& opposite = rect->Side((unsigned char)rect->OppositeSide(unsigned(side)));
    int next = -1, nextSide = -1;
    if (opposite.IsEmpty() || !FindRectSideOfCoedge(opposite.GetCoedge(0), face, next, nextSide)) {
      chain.reset();
      return false;
    }
    mms_MRTopRect const* nextRect = sideRegions_[std::size_t(next)];
    if (nextRect->Kind() == mms_TRK_TwoLoopRing) {
      chain.reset();
      return true;
    }
    mms_SideCurve const* take = &nextRect->Side((unsigned char)nextRect->NextSide(unsigned(nextSide)));
    if (take->StartVertex() != v && take->EndVertex() != v)
      take = &nextRect->Side((unsigned char)nextRect->PreviousSide(unsigned(nextSide)));
    if (take->StartVertex() == v || take->EndVertex() == v) v = take->EndVertex();
    AppendSide(*chain, *take);
    if (startsOnSource(nextRect, nextSide)) return true;
    rect = nextRect;
    side = nextSide;
    position = next;
    face = sideFaces_->Face(next);
  }
  chain.reset();
  return false;
}

bool mms_MRGenSweep2D::CheckDetachedSideFaces() const {
  if (!sideFaces_) return true;
  for (gml_FaceGI const* f : sideFaces_->Faces()) {
    bool source = false, target = false;
    for (gml_VertexGI const* v : f->Vertices()) {
      source = source || SourceVertexEnd(v);
      target = target || TargetVertexEnd(v);
    }
    if (!(source && target) && f->Loops().size() != 1) return false;
  }
  return true;
}

void mms_MRGenSweep2D::FindSourceSides() {
  std::size_t const n = sideFaces_ ? std::size_t(sideFaces_->NumFaces()) : 0;
  sourceSideIndex_.assign(n, -1);
  for (std::size_t j = 0; j < n && j < sideRegions_.size(); ++j) {
    mms_MRTopRect const* rect = sideRegions_[j];
    if (!rect) continue;
    auto onSource = [&](int s) {
      mms_SideCurve const& side = rect->Side((unsigned char)s);
      return !side.IsEmpty() && LiesOnSource(side.GetCoedge(0));
    };
    if (rect->Kind() == mms_TRK_FourSided) {
      for (int s = 0; s < 4; ++s)
        if (onSource(s)) {
          sourceSideIndex_[j] = s;
          break;
        }
    } else if (rect->Kind() == mms_TRK_SeamedLoop) {
      sourceSideIndex_[j] = onSource(0) ? 0 : onSource(2) ? 2 : -1;
    } else {
      sourceSideIndex_[j] = onSource(0) ? 0 : onSource(1) ? 1 : -1;
    }
  }
}
