// Sweep paths, end curves, seed propagation along and across the sweep and
// the path density of the solid sweep regions.
#include <cmath>
#include <memory>
#include <unordered_map>

#include "atr_Translate.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"

namespace {

// Fractions of an element count this close below one half round up, so
// that lengths computed with rounding noise round as their exact values.
constexpr double kRoundingSlack = 1e-9;

[[noreturn]] void ThrowCriticalFailure() {
  NEX_THROW(mut_MesException(atr_Translate("mms_MRBasicSweep2D:Error: Critical failure detected in mesh sweeping"),
                             false));
}

// The discrete coedges of a mesh by coedge and by edge: one pass over the
// discrete coedges, then lookups.
class DCoedgeIndex {
public:
  explicit DCoedgeIndex(msh_DCoedgeArray const* dcel) {
    if (!dcel) return;
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge const& d = dcel->Get(i);
      if (!d.GCoedge()) continue;
      byCoedge_.emplace(d.GCoedge(), &d);
      byEdge_.emplace(d.GCoedge()->Edge(), &d);
    }
  }
  // The coedge's own discrete coedge, else one of its edge.
  msh_DCoedge const* Find(gml_CoedgeGI const* c) const {
    auto it = byCoedge_.find(c);
    if (it != byCoedge_.end()) return it->second;
    auto e = byEdge_.find(c->Edge());
    return e != byEdge_.end() ? e->second : nullptr;
  }

private:
  std::unordered_map<gml_CoedgeGI const*, msh_DCoedge const*> byCoedge_;
  std::unordered_map<gml_EdgeGI const*, msh_DCoedge const*> byEdge_;
};

bool HasDCell(msh_Mesh const* mesh, gml_CellGI const* cell) {
  msh_DCellArray const* dcl = mesh->Dcl();
  if (!dcl) return false;
  for (int i = 0; i < dcl->NumDEntities(); ++i)
    if (dcl->Get(i).GCell() == cell) return true;
  return false;
}

}  // namespace

mms_MRBasicSweep2D* mms_GetSweptRegion(gml_CellGI const* cell, gml_FaceGI const* face, mms_MeshRegionType type) {
  if (!cell) return nullptr;
  for (att_Attrib* a = cell->GetAttrib(); a; a = a->Next()) {
    if (a->AttribType() != mms_AT_MeshRegion) continue;
    auto* sweep = dynamic_cast<mms_MRBasicSweep2D*>(a);
    if (sweep && sweep->RegionType() == type && sweep->IsFaceSource(face)) return sweep;
  }
  return nullptr;
}

msh_PolyCurve* mms_MRBasicSweep2D::FindSweepPathChain() {
  if (!hasSweepPath_) return nullptr;
  for (auto const& chain : pathChains_)
    if (chain && chain->NumCoedges() == 1) return chain.get();
  for (auto const& chain : pathChains_)
    if (chain) return chain.get();
  return nullptr;
}

gml_CoedgeGI const* mms_MRBasicSweep2D::GetCoedgeOnSweepPath(bool& sameSense) const {
  if (!hasSweepPath_) return nullptr;
  for (std::size_t i = 0; i < pathChains_.size(); ++i) {
    msh_PolyCurve const* chain = pathChains_[i].get();
    if (!chain) continue;
    if (chain->NumCoedges() == 0) return nullptr;
    sameSense = pathChainSenses_[i] == chain->Orientation(0);
    return chain->GetCoedge(0);
  }
  return nullptr;
}

bool mms_MRBasicSweep2D::IsEdgeInSweepPath(gml_CoedgeGI const* coedge) const {
  if (pathChains_.empty() || !coedge) return false;
  auto onCell = [this](gml_FaceGI const* f) { return f->PtrFrontCell() == cell_ || f->PtrBackCell() == cell_; };
  gml_FaceGI const* face = coedge->Face();
  bool touches = onCell(face);
  if (IsSourceOrTargetFace(face)) return false;
  gml_CoedgeGI const* other = coedge->Partner();
  if (!other) return true;
  // Round the edge's ring of coedges, at most once.
  std::size_t steps = coedge->Edge()->Coedges().size();
  for (; other && other != coedge && steps > 0; other = other->Partner(), --steps) {
    gml_FaceGI const* f = other->Face();
    if (onCell(f)) touches = true;
    if (IsSourceOrTargetFace(f)) return false;
  }
  return touches;
}

bool mms_MRBasicSweep2D::IsCoedgeInSweepPath(gml_CoedgeGI const* coedge, bool forward, bool& sense) const {
  std::size_t n = sideFaces_ ? 2 * std::size_t(sideFaces_->NumFaces()) : pathChains_.size();
  n = std::min(n, pathChains_.size());
  for (std::size_t i = 0; i < n; ++i) {
    int j = 0;
    if (!pathChains_[i] || !pathChains_[i]->Member(coedge, &j)) continue;
    sense = pathChainSenses_[i];
    if (!pathChains_[i]->Orientation(j)) sense = !sense;
    if (!forward) sense = !sense;
    return true;
  }
  return false;
}

bool mms_MRBasicSweep2D::IsCoedgeInSweepPath(gml_CoedgeGI const* coedge) const {
  bool sense = false;
  return IsCoedgeInSweepPath(coedge, true, sense);
}

bool mms_MRBasicSweep2D::ClassifyPathCurve(msh_PolyCurve const* curve, bool& fromSource) {
  if (!curve || curve->IsEmpty()) return false;
  gml_VertexGI const* s = curve->StartVertex();
  gml_VertexGI const* e = curve->EndVertex();
  if (IsSourceVertex(s)) {
    if (!IsTargetVertex(e)) return false;
    fromSource = true;
    return true;
  }
  if (IsTargetVertex(s) && IsSourceVertex(e)) {
    fromSource = false;
    return true;
  }
  return false;
}

bool mms_MRBasicSweep2D::IsCoedgeOnSweptEnt(gml_CoedgeGI const* coedge, unsigned& pairIndex) const {
  std::size_t n = sideFaces_ ? 2 * std::size_t(sideFaces_->NumFaces()) : 0;
  n = std::min(n, endCurves_.size());
  for (std::size_t i = 0; i < n; ++i)
    if (endCurves_[i] && endCurves_[i]->EdgeInList(coedge)) {
      pairIndex = unsigned(i & ~std::size_t(1));
      return true;
    }
  return false;
}

bool mms_MRBasicSweep2D::IsEdgeOnSweptEnt(gml_CoedgeGI const* coedge, unsigned& pairIndex) const {
  return IsCoedgeOnSweptEnt(coedge, pairIndex);
}

bool mms_MRBasicSweep2D::ChainsRunAlike(unsigned p, unsigned q) const {
  auto single = [this](unsigned i) {
    return i < pathChains_.size() && pathChains_[i] && pathChains_[i]->NumCoedges() == 1;
  };
  if (!single(p) || !single(q)) ThrowCriticalFailure();
  auto d = [this](unsigned i) { return pathChainSenses_[i] == pathChains_[i]->Orientation(0); };
  return d(p) == d(q);
}

void mms_MRBasicSweep2D::PropagateSeedsAroundPath(gml_CoedgeGI const* coedge, unsigned sense,
                                                  std::vector<gml_GeometricComponent const*>& coedges,
                                                  std::vector<int>& senses) const {
  for (std::size_t i = 0; i < pathChains_.size(); ++i) {
    if (!pathChains_[i] || !pathChains_[i]->Member(coedge)) continue;
    if (pathChains_[i]->NumCoedges() == 1) PropagateSeedsAroundPath(coedge, sense, unsigned(i), coedges, senses);
    return;
  }
}

void mms_MRBasicSweep2D::PropagateSeedsAroundPath(gml_CoedgeGI const* coedge, unsigned sense, unsigned p,
                                                  std::vector<gml_GeometricComponent const*>& coedges,
                                                  std::vector<int>& senses) const {
  for (std::size_t i = 0; i < pathChains_.size(); ++i) {
    msh_PolyCurve const* chain = pathChains_[i].get();
    if (!chain || chain->NumCoedges() != 1) continue;
    gml_CoedgeGI const* c = chain->GetCoedge(0);
    bool seenBefore = false;
    for (std::size_t k = 0; k + 1 < i && !seenBefore; ++k)
      seenBefore = pathChains_[k] && pathChains_[k]->EdgeInList(c);
    if (seenBefore) continue;
    int s = ChainsRunAlike(unsigned(i), p) ? int(sense != 0) : int(sense == 0);
    if (chain->EdgeInList(coedge)) continue;
    if (IsEdgeInVarray(coedges, c)) continue;
    coedges.push_back(c);
    senses.push_back(s);
  }
}

void mms_MRBasicSweep2D::PropagateSeedsToOppCoedges(gml_CoedgeGI const* coedge, unsigned sense, unsigned k,
                                                    std::vector<gml_GeometricComponent const*>& coedges,
                                                    std::vector<int>& senses) const {
  if (!coedge || std::size_t(k) + 1 >= endCurves_.size()) return;
  msh_PolyCurve const* a = endCurves_[k].get();
  msh_PolyCurve const* b = endCurves_[k + 1].get();
  msh_PolyCurve const* opposite = a && a->EdgeInList(coedge) ? b : a;
  if (!a || !b || a->NumCoedges() > 1 || b->NumCoedges() > 1 || opposite->NumCoedges() == 0) return;
  gml_CoedgeGI const* o = opposite->GetCoedge(0);
  auto chain = [this](std::size_t i) { return i < pathChains_.size() ? pathChains_[i].get() : nullptr; };
  msh_PolyCurve const* p0 = chain(k);
  msh_PolyCurve const* p1 = chain(std::size_t(k) + 1);
  gml_VertexGI const* v = sense ? coedge->StartVertex() : coedge->EndVertex();
  int newSense = 0;
  if (coedge->StartVertex() == coedge->EndVertex()) {
    bool alone = coedge->Next() == coedge;
    bool oAlone = o->Next() == o;
    newSense = alone == oAlone ? int(sense == 0) : int(sense != 0);
  } else {
    // The far end of a path chain from v, when it is an end of o.
    auto across = [v, o](msh_PolyCurve const* path) -> gml_VertexGI const* {
      gml_VertexGI const* far = nullptr;
      if (v == path->StartVertex())
        far = path->EndVertex();
      else if (v == path->EndVertex())
        far = path->StartVertex();
      return far && (far == o->StartVertex() || far == o->EndVertex()) ? far : nullptr;
    };
    gml_VertexGI const* w = nullptr;
    if (p0 && p1) {
      w = across(p0);
      if (!w) w = across(p1);
    } else if (p0 || p1) {
      w = across(p0 ? p0 : p1);
      if (!w) {
        if (v != o->StartVertex() && v != o->EndVertex()) return;
        w = v;
      }
    } else {
      return;
    }
    newSense = w && w == o->StartVertex() ? 1 : 0;
  }
  if (IsEdgeInVarray(coedges, o)) return;
  coedges.push_back(o);
  senses.push_back(newSense);
}

void mms_MRBasicSweep2D::SetPathDensityFromMesh(msh_Mesh const* mesh) {
  if (!mesh || !HasDCell(mesh, cell_)) return;
  pathDensity_ = 0;
  DCoedgeIndex index(mesh->Dcel());
  if (msh_PolyCurve const* chain = FindSweepPathChain()) {
    if (!mesh->Dcel()) return;
    for (int i = 0; i < chain->NumCoedges(); ++i)
      if (msh_DCoedge const* d = index.Find(chain->GetCoedge(i))) pathDensity_ += d->NumSegments(mesh->ConstGetElementData());
    return;
  }
  if (!sideFaces_ || sideFaces_->NumFaces() == 0) return;
  gml_FaceGI const* side = sideFaces_->Face(0);
  std::unique_ptr<msh_DFace> const dface = mesh->FindDFaceSide(side, cell_);
  if (!dface) return;
  int s = 0;
  for (gml_CoedgeGI const* c : side->Coedges())
    if (msh_DCoedge const* d = index.Find(c)) s += d->NumSegments(mesh->ConstGetElementData());
  int m = int(dface->Elements().size());
  if (s != 0 && m != 0 && s / 2 != 0) pathDensity_ = m / (s / 2);
}

bool mms_MRBasicSweep2D::PathDensitiesAgree() const {
  bool first = true;
  int total = 0;
  for (auto const& chain : pathChains_) {
    if (!chain) continue;
    int t = 0;
    for (int i = 0; i < chain->NumCoedges(); ++i)
      if (dns_EdgeDensity const* d = dns_GetDensity(chain->GetCoedge(i))) t += d->IntproNumElem();
    if (!first && t != total) return false;
    first = false;
    total = t;
  }
  return true;
}

void mms_MRBasicSweep2D::EqualisePathDensities() {
  dns_ElementDensity density(dns_ElementDensity::UserCounts);
  int n = 0;
  for (auto const& chain : pathChains_)
    if (chain && density.AllDensitiesSet(chain->Coedges()))
      n = std::max(n, dns_NumUserElemsInSide(chain->Coedges()));
  for (auto const& chain : pathChains_)
    if (chain && !density.AllDensitiesSet(chain->Coedges()) && dns_NumUserElemsInSide(chain->Coedges()) < n)
      FitChainToDensity(n, chain.get());
}

void mms_MRBasicSweep2D::FitChainToDensity(int n, msh_PolyCurve const* chain) {
  if (!chain || n <= 0 || chain->IsEmpty()) return;
  std::vector<gml_CoedgeGI const*> coedges = chain->Coedges();
  double total = 0.0;
  for (gml_CoedgeGI const* c : coedges) total += c->Edge()->Length();
  double h = total / n;
  if (!(h > 0.0)) return;
  for (gml_CoedgeGI const* c : coedges) {
    if (dns_GetDensity(c)) continue;
    double q = c->Edge()->Length() / h;
    double whole = std::floor(q);
    int count = int(whole) + (q - whole >= 0.5 - kRoundingSlack ? 1 : 0);
    auto density = std::make_unique<dns_EdgeDensity>(c->Edge(), dns_SC_Mesher);
    density->SetNumUserElems(std::max(1, count));
    dns_ApplyToEdge(std::move(density));
  }
  int t = dns_NumUserElemsInSide(coedges);
  if (t == n) return;
  bool tooMany = t > n;
  double deviation = 0.0;
  for (;;) {
    dns_EdgeDensity* pick = nullptr;
    for (gml_CoedgeGI const* c : coedges) {
      dns_EdgeDensity* d = dns_GetDensity(c);
      if (!d || d->SeedCreator() != dns_SC_Mesher) continue;
      int e = d->NumUserElems();
      if (tooMany && e <= 1) continue;
      double length = c->Edge()->Length();
      // The shortfall of an element below the target size, or its excess.
      double off = tooMany ? h - length / e : length / e - h;
      if (off > deviation) {
        deviation = off;
        pick = d;
        break;
      }
    }
    if (!pick) return;
    pick->SetNumUserElems(pick->NumUserElems() + (tooMany ? -1 : 1));
    t += tooMany ? -1 : 1;
    if (t == n) return;
  }
}

void mms_MRBasicSweep2D::AddSourceTargetEdges(gml_GCBitVect& edges) {
  gml_GCBitVect faces;
  std::vector<gml_FaceGI const*> ends;
  for (msh_PolyFace const* group : {sourceFaces_.get(), targetFaces_.get()}) {
    if (!group) continue;
    for (gml_FaceGI const* f : group->Faces())
      if (faces.Set(f)) ends.push_back(f);
  }
  for (gml_FaceGI const* f : ends)
    for (gml_CoedgeGI const* c : f->Coedges()) edges.Set(c->Edge());
}

bool mms_MRBasicSweep2D::IsSameParamOnPeriodicFace(gml_FaceGI const* face, gsl_Point const& param,
                                                   gml_VertexGI const* vertex) {
  if (!face || !vertex || gml_IsVirtual(face)) return false;
  double u = 0.0, v = 0.0;
  face->ClosestPoint(vertex->Point(), &u, &v);
  bool inU = false, inV = false;
  double period[2] = {0.0, 0.0};
  mms_FacePeriodic(face, inU, inV, &period[0], &period[1]);
  double const own[2] = {u, v};
  bool const periodic[2] = {inU, inV};
  for (int k = 0; k < 2; ++k) {
    if (!periodic[k]) continue;
    double x = k == 0 ? param.X() : param.Y();
    for (double shift : {0.0, period[k], -period[k]})
      if (gsl_RealEqual(x, own[k] + shift, 0.0001)) return true;
  }
  return false;
}
