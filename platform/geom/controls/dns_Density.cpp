#include "dns_Density.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "att_Attach.h"
#include "gml_EdgeArcLengths.h"
#include "gml_GeometricComponent.h"
#include "nex_Exception.h"
#include "gml_GeometricModel.h"
#include "gml_SubdividedFace.h"

namespace {
// Seed parameters at fractionAt(i), i = 0..count, of the edge's arc length
// from its first element vertex; the ends are the edge's own.
template <class Fraction>
void PlaceAlong(std::vector<double>& params, int count, Fraction fractionAt, gml_EdgeArcLengths const& along,
                bool fromStart) {
  params.assign(std::size_t(count) + 1, 0.0);
  double const low = along.Low(), high = along.High();
  double length = along.Length();
  for (int i = 0; i <= count; ++i) {
    double f = fractionAt(i);
    if (!fromStart) f = 1.0 - f;
    double t = i == 0 ? (fromStart ? low : high)
               : i == count ? (fromStart ? high : low)
                            : along.ParamAt(f * length);
    params[std::size_t(i)] = t;
  }
}
}  // namespace

dns_EdgeDensity::dns_EdgeDensity(gml_EdgeGI const* edge, dns_SeedCreator creator)
    : edge_(edge), first_(edge->StartVertex()), creator_(creator) {}

void dns_EdgeDensity::SetNumUserElems(int n) { SetNumElements(n); }

dns_EdgeDensity* dns_ApplyToEdge(std::unique_ptr<dns_EdgeDensity> density) {
  if (!density) return nullptr;
  auto* edge = const_cast<gml_EdgeGI*>(density->Edge());
  if (dns_EdgeDensity* old = dns_GetDensity(edge); old && old != density.get()) edge->RemoveAttrib(old);
  return att_Attach(*edge, std::move(density));
}

std::vector<gsl_Point> dns_EdgeDensity::GetIntproSeedPosns() const {
  std::vector<gsl_Point> out;
  out.reserve(params_.size());
  for (double t : params_) out.push_back(edge_->PointAt(t));
  return out;
}

bool dns_EdgeDensity::SetIntproSeedPosns(std::vector<gsl_Point> const& positions, int n) {
  if (n < 1 || positions.size() != std::size_t(n) + 1) return false;
  std::vector<double> params(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) edge_->ClosestPoint(positions[i], &params[i]);
  gml_VertexGI const* start = edge_->StartVertex();
  gml_VertexGI const* end = edge_->EndVertex();
  first_ = positions.front().SquareDistance(start->Point()) <= positions.front().SquareDistance(end->Point()) ? start
                                                                                                         : end;
  params_ = std::move(params);
  numElem_ = n;
  return true;
}

void dns_EdgeDensity::SetNumElements(int n) {
  gml_EdgeArcLengths const along(*edge_);
  TakeUniformSeeds(n, along);
}

void dns_EdgeDensity::SetElementSize(double size) {
  double length = edge_->Length();
  int n = size > 0.0 && std::isfinite(size) ? dns_CountForSize(length, size) : 1;
  SetNumElements(n);
  userSize_ = size > 0.0 && std::isfinite(size) ? size : 0.0;
}

void dns_EdgeDensity::SetNumElements(int n, gml_EdgeArcLengths const& along) { TakeUniformSeeds(n, along); }

void dns_EdgeDensity::TakeUniformSeeds(int n, gml_EdgeArcLengths const& along) {
  // The fractions are i / n, BiasedFractions(n, 1.0) exactly, placed
  // without making them.
  numElem_ = std::max(1, n);
  int const count = numElem_;
  PlaceAlong(params_, count, [count](int i) { return i == count ? 1.0 : double(i) / double(count); }, along,
             first_ == edge_->StartVertex());
  turnFloor_ = 0;
  userNumElem_ = numElem_;
  std::vector<double>().swap(userFractions_);
  uniformCount_ = numElem_;
  userSize_ = 0.0;
}

std::vector<double> dns_EdgeDensity::UserFractions() const {
  return uniformCount_ > 0 ? BiasedFractions(uniformCount_, 1.0) : userFractions_;
}

void dns_EdgeDensity::PlaceUserSeeds() {
  if (uniformCount_ > 0)
    Place(BiasedFractions(uniformCount_, 1.0));
  else
    Place(userFractions_);
}

void dns_EdgeDensity::SetBiased(int n, double ratio) {
  TakeSeedFractions(BiasedFractions(n, ratio));
}

std::vector<double> dns_EdgeDensity::BiasedFractions(int n, double ratio) {
  n = std::max(1, n);
  std::vector<double> f(std::size_t(n) + 1, 0.0);
  double step = 1.0, sum = 0.0;
  for (int i = 0; i < n; ++i) {
    sum += step;
    f[std::size_t(i) + 1] = sum;
    step *= ratio > 0.0 ? ratio : 1.0;
  }
  for (double& x : f) x /= sum;
  f.back() = 1.0;
  return f;
}

void dns_EdgeDensity::SetSeedFractions(std::vector<double> const& fractions) {
  TakeSeedFractions(std::vector<double>(fractions));
}

void dns_EdgeDensity::TakeSeedFractions(std::vector<double>&& fractions) {
  gml_EdgeArcLengths const along(*edge_);
  TakeSeedFractions(std::move(fractions), along);
}

void dns_EdgeDensity::TakeSeedFractions(std::vector<double>&& fractions, gml_EdgeArcLengths const& along) {
  turnFloor_ = 0;
  Place(fractions, along);
  userNumElem_ = numElem_;
  userFractions_ = std::move(fractions);
  uniformCount_ = 0;
  userSize_ = 0.0;
}

void dns_EdgeDensity::SetIntproNumElem(int n) {
  n = std::max(1, n);
  if (n == numElem_) return;
  std::vector<double> f(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) f[std::size_t(i)] = double(i) / n;
  Place(f);
}

void dns_EdgeDensity::SetIntproSeedFractions(std::vector<double> const& fractions) {
  if (fractions.size() < 2) return;
  Place(fractions);
}

void dns_EdgeDensity::InitIntproSeeds() {
  if (meshFixed_)
    PlaceFixed();
  else if (numElem_ != userNumElem_ && HasUserFractions())
    PlaceUserSeeds();
}

void dns_EdgeDensity::ClearIntProSeeds() {
  if (meshFixed_)
    PlaceFixed();
  else if (HasUserFractions())
    PlaceUserSeeds();
}

std::vector<double> const& dns_EdgeDensity::FixedParams() const {
  static std::vector<double> const none;
  return held_ ? held_->fixedParams : none;
}

dns_EdgeDensity::Held& dns_EdgeDensity::MakeHeld() {
  if (!held_) held_ = std::make_unique<Held>();
  return *held_;
}

bool dns_EdgeDensity::SetFixedSystemData(int k, std::vector<double> const& params) {
  if (k < 1 || params.size() != std::size_t(k) + 1) return false;
  CacheUserData();
  meshFixed_ = true;
  MakeHeld().fixedNumElem = k;
  held_->fixedParams = params;
  status_ = cax_SS_Exact;
  userNumElem_ = k;
  PlaceFixed();
  return true;
}

void dns_EdgeDensity::CacheUserData() {
  if (HasCachedUserData() || meshFixed_ || userNumElem_ < 1) return;
  Held& cache = MakeHeld();
  cache.cached = true;
  cache.first = first_;
  cache.size = userSize_;
  cache.numElem = userNumElem_;
  cache.status = status_;
  cache.fractions = UserFractions();
}

void dns_EdgeDensity::SetAdaptiveSeedFractions(std::vector<double> const& fractions) {
  if (fractions.size() < 2) return;
  CacheUserData();
  SetSeedFractions(fractions);
}

void dns_EdgeDensity::PlaceFixed() {
  numElem_ = FixedNumElem();
  params_ = FixedParams();
  gml_VertexGI const* start = edge_->StartVertex();
  gml_VertexGI const* end = edge_->EndVertex();
  gsl_Point const p = edge_->PointAt(params_.front());
  first_ = !end || p.SquareDistance(start->Point()) <= p.SquareDistance(end->Point()) ? start : end;
}

void dns_EdgeDensity::ResetUserDataFromCache() {
  meshFixed_ = false;
  if (!HasCachedUserData()) return;
  Held& cache = *held_;
  cache.cached = false;
  first_ = cache.first;
  userNumElem_ = cache.numElem;
  status_ = cache.status;
  userFractions_ = std::move(cache.fractions);
  uniformCount_ = 0;
  cache.fractions.clear();
  if (!userFractions_.empty()) Place(userFractions_);
  userSize_ = cache.size;
}

void dns_EdgeDensity::Place(std::vector<double> const& fractions) {
  gml_EdgeArcLengths const along(*edge_);
  Place(fractions, along);
}

void dns_EdgeDensity::Place(std::vector<double> const& fractions, gml_EdgeArcLengths const& along) {
  numElem_ = std::max(1, int(fractions.size()) - 1);
  PlaceAlong(
      params_, numElem_,
      [&fractions](int i) { return i < int(fractions.size()) ? fractions[std::size_t(i)] : 1.0; }, along,
      first_ == edge_->StartVertex());
}

void dns_EdgeDensity::SetFirstElemVertex(gml_VertexGI const* vertex) {
  if (vertex == first_ || (vertex != edge_->StartVertex() && vertex != edge_->EndVertex())) return;
  first_ = vertex;
  std::reverse(params_.begin(), params_.end());
}

dns_EdgeDensity* dns_GetDensity(gml_EdgeGI const* edge) {
  if (!edge) return nullptr;
  return static_cast<dns_EdgeDensity*>(edge->FindAttrib(dns_AttribType));
}

dns_EdgeDensity* dns_GetDensity(gml_CoedgeGI const* coedge) { return coedge ? dns_GetDensity(coedge->Edge()) : nullptr; }

dns_EdgeDensity* dns_SetDensity(gml_EdgeGI* edge) {
  dns_EdgeDensity* d = dns_GetDensity(edge);
  if (!d) d = att_Attach(*edge, std::make_unique<dns_EdgeDensity>(edge));
  return d;
}

void dns_CheckSeedSize(double size) {
  if (std::isfinite(size) && size > 0.0) return;
  char text[96];
  std::snprintf(text, sizeof text, "The seed size must be a finite number greater than 0, not %.6g", size);
  NEX_THROW(nex_TextException(atr_String(text)));
}

int dns_ClampCount(double count) {
  if (!(count >= 1.0)) return 1;
  return count >= double(dns_MaxEdgeElements) ? dns_MaxEdgeElements : int(count);
}

int dns_CountForSize(double length, double size) {
  if (!(length > 0.0) || !(size > 0.0)) return 1;
  return dns_ClampCount(std::round(length / size));
}

void dns_RemovePartSeeds(att_AttribOwner* model) {
  if (!model) return;
  if (auto* seeds = static_cast<dns_PartSeeds*>(model->FindAttrib(dns_PartSeeds::Type))) model->RemoveAttrib(seeds);
}

void dns_SetPartSeeds(att_AttribOwner* model, double size) {
  dns_CheckSeedSize(size);
  if (!model) return;
  auto* seeds = static_cast<dns_PartSeeds*>(model->FindAttrib(dns_PartSeeds::Type));
  if (seeds)
    seeds->SetSize(size);
  else
    att_Attach(*model, std::make_unique<dns_PartSeeds>(size));
}

bool dns_GcHasPartSeedProp(gml_GeometricComponent const* gc) {
  return gc && gc->Model() && gc->Model()->FindAttrib(dns_PartSeeds::Type);
}

double dns_GetPartSeeds(gml_GeometricComponent const* gc) {
  if (!dns_GcHasPartSeedProp(gc)) return -1.0;
  return static_cast<dns_PartSeeds const*>(gc->Model()->FindAttrib(dns_PartSeeds::Type))->Size();
}

bool dns_ElementDensity::AllDensitiesSet(std::vector<gml_CoedgeGI const*> const& coedges) const {
  if (coedges.empty()) return false;
  for (gml_CoedgeGI const* c : coedges)
    if (!dns_GetDensity(c)) return false;
  return true;
}

int dns_NumUserElemsInSide(std::vector<gml_CoedgeGI const*> const& coedges) {
  int n = 0;
  for (gml_CoedgeGI const* c : coedges)
    if (dns_EdgeDensity const* d = dns_GetDensity(c)) n += d->NumUserElems();
  return n;
}

dns_RadialDensity* dns_GetRadialDensity(gml_CoedgeGI const* coedge) {
  return coedge ? static_cast<dns_RadialDensity*>(coedge->FindAttrib(dns_RadialAttribType)) : nullptr;
}

dns_RadialDensity* dns_GetRadialDensity(gml_FaceGI const* face, gml_CellGI const* cell) {
  if (!face) return nullptr;
  for (att_Attrib* a = face->GetAttrib(); a; a = a->Next())
    if (a->AttribType() == dns_RadialAttribType && static_cast<dns_RadialDensity*>(a)->Cell() == cell)
      return static_cast<dns_RadialDensity*>(a);
  return nullptr;
}

dns_RadialDensity* dns_SetRadialDensity(gml_CoedgeGI const* coedge, int divNo) {
  dns_RadialDensity* d = dns_GetRadialDensity(coedge);
  if (!d)
    d = att_Attach(*const_cast<gml_CoedgeGI*>(coedge),
                   std::make_unique<dns_RadialDensity>(dns_RDO_Coedge, nullptr, divNo));
  d->SetDivNo(divNo);
  return d;
}

dns_RadialDensity* dns_SetRadialDensity(gml_FaceGI const* face, gml_CellGI const* cell, int divNo) {
  dns_RadialDensity* d = dns_GetRadialDensity(face, cell);
  if (!d)
    d = att_Attach(*const_cast<gml_FaceGI*>(face), std::make_unique<dns_RadialDensity>(dns_RDO_Face, cell, divNo));
  d->SetDivNo(divNo);
  return d;
}

namespace {
// Arc-length fractions along the piece of the seeds of its original edge
// that lie on it (its ends included), from the piece's start.
std::vector<double> SeedsOnPiece(gml_EdgeGI const* piece, dns_EdgeDensity const& original, double tolerance) {
  double const length = piece->Length();
  gml_Range const range = piece->ParamRange();
  std::vector<double> f{0.0, 1.0};
  if (length <= 0.0) return f;
  for (gsl_Point const& p : original.GetIntproSeedPosns()) {
    double t = 0.0;
    gsl_Point const q = piece->ClosestPoint(p, &t);
    if (q.Distance(p) > tolerance) continue;
    double const s = piece->ArcLength(range.low, t) / length;
    if (s > 1e-9 && s < 1.0 - 1e-9) f.push_back(s);
  }
  std::sort(f.begin(), f.end());
  f.erase(std::unique(f.begin(), f.end(), [](double a, double b) { return b - a < 1e-9; }), f.end());
  return f;
}
}  // namespace

bool dns_ElementDensity::PropagateInMPSShell(gml_SubdividedModel& model) const {
  double const tolerance = 10.0 * model.Tolerance();
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model.GetEdge(i);
    auto const* original = gml_Cast<gml_EdgeGI>(e->PtrOriginalGC());
    if (!original) {
      int const n = model.CutElements(e);
      if (n < 1) return false;
      dns_SetDensity(e)->SetNumElements(n);
      continue;
    }
    dns_EdgeDensity const* d = dns_GetDensity(original);
    if (!d) return false;
    dns_SetDensity(e)->SetSeedFractions(SeedsOnPiece(e, *d, tolerance));
  }
  return true;
}
