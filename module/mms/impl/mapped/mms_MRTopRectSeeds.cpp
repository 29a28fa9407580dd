// Seeds of the structured rectangle region: the offsets that align the two
// closed sides of a ring, copying a side's seed spacing to its opposite
// side, and smoothing the seeds of opposite sides so that the grid lines
// between them run straight.
#include <algorithm>
#include <cmath>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"

namespace {
double Sq(gsl_Point const& a, gsl_Point const& b) { return a.SquareDistance(b); }

// Whether walking the coedge this way runs along its edge.
bool AlongEdge(mms_SideCurve const& s, int j) { return s.Forward(j) == s.GetCoedge(j)->Sense(); }

// Writes the side's node positions back as the seeds of its coedges' edge
// densities (as fractions of arc length from each density's first vertex).
void SetIntProSeeds(mms_SideCurve const& side, std::vector<gsl_Point> const& nodes) {
  std::size_t o = 0;
  for (int j = 0; j < side.NumCoedges(); ++j) {
    gml_CoedgeGI const* c = side.GetCoedge(j);
    dns_EdgeDensity* d = dns_GetDensity(c);
    int m = side.ElementCounts()[std::size_t(j)];
    if (!d || o + std::size_t(m) >= nodes.size() + 1) return;
    gml_EdgeGI const* e = c->Edge();
    gml_Range r = e->ParamRange();
    double length = e->Length();
    if (length <= 0.0) {
      o += std::size_t(m);
      continue;
    }
    bool fromStart = d->FirstElemVertex() == e->StartVertex();
    std::vector<double> f(std::size_t(m) + 1);
    for (int i = 0; i <= m; ++i) {
      double t;
      e->ClosestPoint(nodes[o + std::size_t(i)], &t);
      double s = e->ArcLength(r.low, t) / length;
      f[std::size_t(i)] = fromStart ? s : 1.0 - s;
    }
    if (!AlongEdge(side, j) == fromStart) std::reverse(f.begin(), f.end());
    f.front() = 0.0;
    f.back() = 1.0;
    std::sort(f.begin(), f.end());
    d->SetSeedFractions(f);
    o += std::size_t(m);
  }
}

// On a closed edge, a neighbour parameter at one end of the range is taken
// at the other end when that lies nearer the moving seed's parameter t;
// true when one was.
bool TakeNearerEnds(gml_EdgeGI const& e, double t, double& b, double& c) {
  if (!e.IsClosed()) return false;
  gml_Range range = e.ParamRange();
  bool taken = false;
  for (double* x : {&b, &c})
    for (int end = 0; end < 2; ++end) {
      double here = end == 0 ? range.low : range.high, other = end == 0 ? range.high : range.low;
      if (std::fabs(*x - here) < 0.00001 && std::fabs(other - t) < std::fabs(t - here)) {
        *x = other;
        taken = true;
        break;
      }
    }
  return taken;
}

std::vector<gsl_Point> Positions(mms_SideCurve const& s) {
  std::vector<gsl_Point> out;
  for (int k = 0; k < s.NumNodes(); ++k) out.push_back(s.NodePosition(k));
  return out;
}
}  // namespace

void mms_MRTopRect::DistributeNodesOfSide(int side) {
  if (side >= 0 && side < 4 && !sides_[side].IsEmpty()) sides_[side].DistributeNodes();
}

void mms_MRTopRect::SetClosedSideSeedOffsets() {
  offsets_[1] = 0;
  if (kind_ != mms_TRK_TwoLoopRing || gml_IsVirtual(face_)) return;
  if (!sides_[1].HasNodes()) sides_[1].DistributeNodes();
  if (!sides_[0].HasNodes()) sides_[0].DistributeNodes();
  auto nearest3D = [](mms_SideCurve const& s, gsl_Point const& p) {
    int best = 0;
    double d = 1e300;
    for (int j = 0; j + 1 < s.NumNodes(); ++j) {
      double dj = s.NodePosition(j).SquareDistance(p);
      if (dj < d) d = dj, best = j;
    }
    return best;
  };
  if (face_->IsPlanar()) {
    offsets_[1] = nearest3D(sides_[1], sides_[0].StartPosition());
    offsets_[0] = offsets_[1] != 0 ? nearest3D(sides_[0], sides_[1].StartPosition()) : 0;
    return;
  }
  bool pu, pv;
  mms_FacePeriodic(face_, pu, pv);
  if (!pu && !pv) return;
  bool useU = pu && !pv;
  if (pu && pv) {
    bool alongU = true;
    useU = SideRunsAlongU(alongU) ? alongU : true;
  }
  gml_Range su, sv;
  mms_SurfaceParamRange(face_, su, sv);
  gml_Range const& range = useU ? su : sv;
  // The parameter of a point, the range's maximum taken as its minimum.
  auto param = [&](gsl_Point const& p) {
    double u, v;
    face_->ClosestPoint(p, &u, &v);
    double t = useU ? u : v;
    return std::fabs(t - range.high) <= 0.0001 ? range.low : t;
  };
  auto nearest = [&](mms_SideCurve const& s, gsl_Point const& p) {
    double t = param(p);
    int best = 0;
    double d = 1e300;
    for (int j = 0; j + 1 < s.NumNodes(); ++j) {
      double e = param(s.NodePosition(j));
      double dj = std::min(std::fabs(t - e), t + (range.high - e) - range.low);
      dj = std::min(dj, e + (range.high - t) - range.low);
      // Seeds mirrored about the parameter line tie up to the projection's
      // noise: the first of them wins.
      if (dj < d - 1e-9) d = dj, best = j;
    }
    return best;
  };
  offsets_[1] = nearest(sides_[1], sides_[0].StartPosition());
  offsets_[0] = offsets_[1] != 0 ? nearest(sides_[0], sides_[1].StartPosition()) : 0;
}

void mms_MRTopRect::ComputeSeedSpacingRatios() {
  FreeSeedSpacingRatios();
  spacingRatios_.reset(new std::vector<double>[4]);
  for (int i = 0; i < 4; ++i) {
    if (!smoothSeeds_[i] || sides_[i].IsEmpty()) continue;
    mms_SideCurve s = sides_[i];
    if (!s.DistributeNodes()) continue;
    int n = s.NoOfSeeds();
    std::vector<double>& r = spacingRatios_[i];
    r.assign(std::size_t(std::max(n, 0)), 1.0);
    if (n < 3) continue;
    double first = Sq(s.NodePosition(0), s.NodePosition(1));
    for (int j = 1; j + 1 < n; ++j) {
      double seg = Sq(s.NodePosition(j), s.NodePosition(j + 1));
      r[std::size_t(j)] = seg > 0.0 ? first / seg : 1.0;
    }
  }
}

void mms_MRTopRect::FreeSeedSpacingRatios() { spacingRatios_.reset(); }

double mms_MRTopRect::SpacingRatio(int side, int i) const {
  if (!spacingRatios_ || side < 0 || side > 3) return 1.0;
  std::vector<double> const& r = spacingRatios_[side];
  return i >= 0 && i < int(r.size()) ? r[std::size_t(i)] : 1.0;
}

bool mms_MRTopRect::CanMapSeedsToOppositeSide(int side) const {
  if (side < 0 || side > 3) return false;
  int o = int(OppositeSide(unsigned(side)));
  mms_SideCurve const& a = sides_[side];
  mms_SideCurve const& b = sides_[o];
  return a.NumCoedges() == 1 && b.NumCoedges() <= 1 && !b.IsEmpty() && SideHasNoVirtualEdge(side) &&
         SideHasNoVirtualEdge(o);
}

void mms_MRTopRect::MapSeedsToOppositeSide(int side) {
  if (!CanMapSeedsToOppositeSide(side)) return;
  int o = int(OppositeSide(unsigned(side)));
  mms_SideCurve& a = sides_[side];
  mms_SideCurve& b = sides_[o];
  gml_CoedgeGI const* c = a.GetCoedge(0);
  gml_CoedgeGI const* c2 = b.GetCoedge(0);
  dns_EdgeDensity const* d = dns_GetDensity(c);
  if (!d || !dns_GetDensity(c2)) return;
  int m = d->IntproNumElem();
  if (m < 1) return;
  // Normalised arc-length positions of c's seeds in the side's walking
  // direction (0 at its start, 1 at its end).
  if (!a.DistributeNodes() || a.NumNodes() != m + 1) return;
  std::vector<double> s(std::size_t(m) + 1);
  {
    gml_EdgeGI const* e = c->Edge();
    gml_Range r = e->ParamRange();
    double length = e->Length();
    bool along = AlongEdge(a, 0);
    for (int k = 0; k <= m; ++k) {
      double t = a.EdgeParams()[std::size_t(k)];
      double x = length > 0.0 ? e->ArcLength(r.low, t) / length : double(k) / m;
      s[std::size_t(k)] = along ? x : 1.0 - x;
    }
    s.front() = 0.0;
    s.back() = 1.0;
  }
  // Positions along the opposite side in its walking direction; with an
  // offset (rings) the gaps follow the seeds from the offset seed on.
  int base = offsets_[o == 0 ? 1 : 0];
  if (kind_ != mms_TRK_TwoLoopRing) base = 0;
  std::vector<double> e(std::size_t(m) + 1);
  if (base <= 0 || base >= m) {
    e = s;
  } else {
    double acc = 0.0;
    e[0] = 0.0;
    std::size_t w = 1;
    for (int k = base + 1; k <= m; ++k) e[w++] = acc += s[std::size_t(k)] - s[std::size_t(k) - 1];
    for (int k = 1; k <= base; ++k) e[w++] = acc += s[std::size_t(k)] - s[std::size_t(k) - 1];
    for (double& x : e) x /= acc > 0.0 ? acc : 1.0;
  }
  gml_EdgeGI const* e2 = c2->Edge();
  double l2 = e2->Length();
  bool along2 = AlongEdge(b, 0);
  std::vector<gsl_Point> positions;
  for (int k = 0; k <= m; ++k) {
    double x = along2 ? e[std::size_t(k)] : 1.0 - e[std::size_t(k)];
    positions.push_back(k == 0 ? b.StartPosition() : k == m ? b.EndPosition() : e2->PointAt(e2->ParamAtLength(x * l2)));
  }
  // The opposite coedge takes the side's element count.
  dns_EdgeDensity* d2 = dns_GetDensity(c2);
  d2->SetNumElements(m);
  b.DistributeNodes();
  SetIntProSeeds(b, positions);
  b.DistributeNodes();
}

namespace {
void FillSmoothingHalf(mms_SideCurve& s, std::vector<bool>& fixed, std::vector<gml_CoedgeGI const*>& owners, int& count) {
  s.DistributeNodes();
  int n = s.NoOfSeeds();
  count = n;
  fixed.assign(std::size_t(n), false);
  owners.assign(std::size_t(n), nullptr);
  int k = 0;
  for (int j = 0; j < s.NumCoedges(); ++j) {
    int m = s.ElementCounts()[std::size_t(j)];
    if (k < n) fixed[std::size_t(k)] = true;
    for (int i = k; i < k + m && i < n; ++i) owners[std::size_t(i)] = s.GetCoedge(j);
    k += m;
  }
  if (n > 0) {
    fixed[std::size_t(n) - 1] = true;
    owners[std::size_t(n) - 1] = s.GetCoedge(s.NumCoedges() - 1);
  }
}
}  // namespace

void mms_MRTopRect::PrepareSmoothSeeds() {
  smoothing_.reset();
  int side = -1;
  for (int i = 0; i < 4 && side < 0; ++i)
    if (smoothSeeds_[i]) side = i;
  if (side < 0) {
    smoothingPrepared_ = false;
    return;
  }
  smoothing_ = std::make_unique<mms_SeedSmoothingData>();
  mms_SeedSmoothingData& r = *smoothing_;
  r.side = side;
  r.opposite = int(OppositeSide(unsigned(side)));
  for (int which = 0; which < 2; ++which) {
    int i = which == 0 ? r.side : r.opposite;
    if (sides_[i].IsEmpty()) continue;
    if (smoothSeeds_[i])
      FillSmoothingHalf(sides_[i], which == 0 ? r.fixedSide : r.fixedOpposite,
                        which == 0 ? r.ownersSide : r.ownersOpposite, r.seedCount);
    else
      sides_[i].DistributeNodes();
  }
  SetClosedSideSeedOffsets();
  useSeedPositions_ = false;
  smoothingPrepared_ = true;
}

void mms_MRTopRect::FinishSmoothSeeds() {
  smoothing_.reset();
  if (offsets_[1] != 0) SetClosedSideSeedOffsets();
  FreeSeedSpacingRatios();
}

bool mms_MRTopRect::ProposeSeedMove(std::vector<gsl_Point> const& ps, int i, gml_CoedgeGI const* owner,
                                     std::vector<gsl_Point> const& qs, int j, int jm, int jp, double w,
                                     gsl_Point& out) const {
  if (!owner) return false;
  gml_EdgeGI const* e = owner->Edge();
  if (e->IsDegenerate()) return false;
  int n = int(ps.size());
  gsl_Point const& P = ps[std::size_t(i)];
  gsl_Point const& Pm = ps[std::size_t(i) - 1];
  gsl_Point const& Pp = ps[std::size_t(i) + 1];
  gsl_Point const& Q = qs[std::size_t(j)];
  gsl_Point const& Qm = qs[std::size_t(jm)];
  gsl_Point const& Qp = qs[std::size_t(jp)];
  gsl_Point q = e->ClosestPoint(Q);
  gsl_Point M((P.x() + q.x()) / 2, (P.y() + q.y()) / 2, (P.z() + q.z()) / 2);
  double qp = Sq(Qp, Q), pp = Sq(Pp, P);
  if (qp <= 0.0 || pp <= 0.0) return false;
  double r = Sq(Qm, Q) / qp, c0 = Sq(Pm, P) / pp;
  if (std::fabs(r - c0) <= 0.0001) {
    double qd = Sq(Q, P);
    double D = qd > 0.0 ? Sq(Pm, P) / qd : 0.0;
    if (!(D > 100 && std::fabs(r - c0) > 0.0001 / D)) return false;
  }
  double g;
  gsl_Point G = e->ClosestPoint(M, &g);
  double a, b, c;
  e->ClosestPoint(P, &a);
  e->ClosestPoint(Pm, &b);
  e->ClosestPoint(Pp, &c);
  if (TakeNearerEnds(*e, a, b, c) && n < 5) return false;
  double lo = std::min(b, c), hi = std::max(b, c), H = 0.3 * (hi - lo);
  if (g > hi + H || g < lo - H) return false;
  if (g > a) {
    double limit = a + 0.8 * (hi - a);
    if (g > limit) g = limit;
  } else {
    double limit = lo + 0.2 * (a - lo);
    if (g < limit) g = limit;
  }
  G = e->PointAt(g);
  double gp = Sq(Pp, G);
  if (gp <= 0.0) return false;
  double k = Sq(Pm, G) / gp;
  if (k < 0.64 * std::min(r, c0) || k > 1.44 * std::max(r, c0)) {
    double U = std::sqrt(r * (r < k ? 1.44 : 0.64));
    G = e->PointAt((b + c * U) / (U + 1));
  }
  gp = Sq(Pp, G);
  if (gp <= 0.0) return false;
  double v = Sq(Pm, G) / gp;
  if (v < w / 4 || v > 4 * w) return false;
  out = G;
  return true;
}

bool mms_MRTopRect::SmoothQuadSideSeedsPass() {
  if (!smoothingPrepared_ || !smoothing_) return false;
  mms_SeedSmoothingData const& r = *smoothing_;
  mms_SideCurve& S = sides_[r.side];
  mms_SideCurve& O = sides_[r.opposite];
  if (!S.DistributeNodes() || !O.DistributeNodes()) return false;
  std::vector<gsl_Point> ps = Positions(S), qs = Positions(O);
  int n = int(ps.size());
  if (int(qs.size()) != n || n < 3 || int(r.fixedSide.size()) != n) return false;
  bool flagS = smoothSeeds_[r.side], flagO = smoothSeeds_[r.opposite] && int(r.fixedOpposite.size()) == n;
  bool moved = false;
  auto pass = [&](int i) {
    gsl_Point p2, q2;
    double w = SpacingRatio(r.side, i);
    bool mp = flagS && !r.fixedSide[std::size_t(i)] &&
              ProposeSeedMove(ps, i, r.ownersSide[std::size_t(i)], qs, i, i - 1, i + 1, w, p2);
    bool mq = flagO && !r.fixedOpposite[std::size_t(i)] &&
              ProposeSeedMove(qs, i, r.ownersOpposite[std::size_t(i)], ps, i, i - 1, i + 1, w, q2);
    if (mp && mq) {
      gsl_Point const &P = ps[std::size_t(i)], &Pm = ps[std::size_t(i) - 1];
      gsl_Point const &Q = qs[std::size_t(i)], &Qm = qs[std::size_t(i) - 1];
      bool pOut = Sq(P, Pm) < Sq(p2, Pm), qOut = Sq(q2, Qm) > Sq(Q, Qm);
      bool pIn = Sq(P, Pm) > Sq(p2, Pm), qIn = Sq(q2, Qm) < Sq(Q, Qm);
      if ((pOut && qIn) || (pIn && qOut)) mp = mq = false;
    }
    if (mp) ps[std::size_t(i)] = p2;
    if (mq) qs[std::size_t(i)] = q2;
    moved = moved || mp || mq;
  };
  for (int i = 1; i + 1 < n; ++i) pass(i);
  if (!moved)
    for (int i = n - 2; i >= 1; --i) pass(i);
  if (!moved) return false;
  if (flagS) SetIntProSeeds(S, ps);
  if (flagO) SetIntProSeeds(O, qs);
  S.DistributeNodes();
  O.DistributeNodes();
  return true;
}

bool mms_MRTopRect::SmoothNonQuadSideSeeds() {
  if (kind_ == mms_TRK_FourSided || !smoothingPrepared_ || !smoothing_) return false;
  mms_SeedSmoothingData const& r = *smoothing_;
  mms_SideCurve& S = sides_[r.side];
  mms_SideCurve& O = sides_[r.opposite];
  if (!S.DistributeNodes() || !O.DistributeNodes()) return true;
  std::vector<gsl_Point> ps = Positions(S), qs = Positions(O);
  int n = int(ps.size());
  if (int(qs.size()) != n || n < 3 || int(r.fixedSide.size()) != n) return true;
  bool flagS = smoothSeeds_[r.side], flagO = smoothSeeds_[r.opposite] && int(r.fixedOpposite.size()) == n;
  int offset = kind_ == mms_TRK_TwoLoopRing ? offsets_[r.side == 0 ? 1 : 0] : 0;
  auto wrap = [&](int j) {
    while (j >= n) j -= n - 1;
    while (j < 0) j += n - 1;
    return j;
  };
  for (int passNo = 0; passNo < 20; ++passNo) {
    bool moved = false;
    for (int i = 1; i + 1 < n; ++i) {
      int j = offset ? wrap(offset + i) : i;
      int jm = offset ? wrap(j - 1) : j - 1, jp = offset ? wrap(j + 1) : j + 1;
      gsl_Point g;
      if (flagS && !r.fixedSide[std::size_t(i)] &&
          ProposeSeedMove(ps, i, r.ownersSide[std::size_t(i)], qs, j, jm, jp, SpacingRatio(r.side, i), g)) {
        ps[std::size_t(i)] = g;
        moved = true;
      }
      // The opposite seed j moves against seed i; a seed at a vertex of the
      // opposite side never moves.
      if (flagO && j > 0 && j + 1 < n && !r.fixedOpposite[std::size_t(j)] &&
          ProposeSeedMove(qs, j, r.ownersOpposite[std::size_t(j)], ps, i, i - 1, i + 1,
                          SpacingRatio(r.opposite, j), g)) {
        qs[std::size_t(j)] = g;
        moved = true;
      }
    }
    if (!moved) break;
  }
  if (flagS) SetIntProSeeds(S, ps);
  if (flagO) SetIntProSeeds(O, qs);
  S.DistributeNodes();
  O.DistributeNodes();
  return true;
}

namespace {
// Moves node j of a side row toward the point Q across the region: the
// midpoint of the node and Q's projection onto the node's coedge, projected
// again, at most 90 percent of the way (in the edge's parameter) to the
// neighbour it moves toward. The row's normalised arc-length parameters
// follow the node.
void PullNodeToward(std::vector<gsl_Point>& ps, std::vector<double>& params, int j, gml_CoedgeGI const* owner,
                    gsl_Point const& Q) {
  if (!owner) return;
  gml_EdgeGI const* e = owner->Edge();
  if (e->IsDegenerate()) return;
  std::size_t const k = std::size_t(j);
  gsl_Point const& P = ps[k];
  double a, b, c, g;
  e->ClosestPoint(P, &a);
  e->ClosestPoint(ps[k - 1], &b);
  e->ClosestPoint(ps[k + 1], &c);
  TakeNearerEnds(*e, a, b, c);
  gsl_Point q = e->ClosestPoint(Q);
  e->ClosestPoint(gsl_Point((P.x() + q.x()) / 2, (P.y() + q.y()) / 2, (P.z() + q.z()) / 2), &g);
  double toward = (g - a) * (b - a) > 0.0 ? b : (g - a) * (c - a) > 0.0 ? c : a;
  if (toward == a) return;
  double limit = a + 0.9 * (toward - a);
  if (std::fabs(g - a) > std::fabs(limit - a)) g = limit;
  double before = e->ArcLength(std::min(b, g), std::max(b, g)), after = e->ArcLength(std::min(g, c), std::max(g, c));
  if (!(before + after > 0.0)) return;
  ps[k] = e->PointAt(g);
  params[k] = params[k - 1] + (params[k + 1] - params[k - 1]) * before / (before + after);
}
}  // namespace

void mms_MRTopRect::ApplyOppositeSidesSmoothing() {
  if (kind_ != mms_TRK_FourSided || NodeCountPattern() != 1) return;
  double l02 = (sides_[0].Length() + sides_[2].Length()) / 2, l13 = (sides_[1].Length() + sides_[3].Length()) / 2;
  if (l02 > 5 * l13)
    SmoothAcrossSides(0, 2);
  else if (l13 > 5 * l02)
    SmoothAcrossSides(1, 3);
  useSeedPositions_ = false;
}

void mms_MRTopRect::SmoothAcrossSides(int first, int second) {
  if (!mappable_) return;
  int const pair[2] = {first, second};
  int n = mappable_->Side(first).NumNodes();
  if (mappable_->Side(first).IsNull() || mappable_->Side(second).IsNull() || mappable_->Side(second).NumNodes() != n)
    return;
  std::vector<bool> fixed[2];
  std::vector<gml_CoedgeGI const*> owners[2];
  std::vector<gsl_Point> ps[2];
  std::vector<double> params[2];
  for (int s = 0; s < 2; ++s) {
    int count = 0;
    FillSmoothingHalf(sides_[pair[s]], fixed[s], owners[s], count);
    if (count != n) return;
    mms_MesherEdge const& e = mappable_->Side(pair[s]);
    for (int k = 0; k < n; ++k) {
      double const* x = e.Node(k);
      ps[s].emplace_back(x[0], x[1], x[2]);
      params[s].push_back(e.Parameter(k));
    }
  }
  for (int round = 0; round < 5; ++round)
    for (int j = 1; j + 1 < n; ++j)
      for (int s = 0; s < 2; ++s)
        if (!fixed[s][std::size_t(j)])
          PullNodeToward(ps[s], params[s], j, owners[s][std::size_t(j)], ps[1 - s][std::size_t(j)]);
  mms_MesherEdge moved[2];
  for (int s = 0; s < 2; ++s) {
    std::vector<double> xyz;
    for (gsl_Point const& p : ps[s]) xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    moved[s] = mappable_->Side(pair[s]).Moved(std::move(xyz), std::move(params[s]));
  }
  for (int s = 0; s < 2; ++s)
    mappable_->SetSide(pair[s], moved[s], mappable_->First(pair[s]), mappable_->Last(pair[s]));
}

void mms_MRTopRect::MakeMappableRegion() {
  mms_MesherEdge e[4];
  MakeMesherSides(e, nullptr);
  mappable_ = std::make_unique<mms_MappableRg2D>(e[0], e[1], e[2], e[3]);
}
