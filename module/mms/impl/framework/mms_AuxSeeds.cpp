#include "mms_AuxSeeds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "dns_Density.h"
#include "gml_GeometricComponent.h"

namespace {
std::vector<gml_EdgeGI*> EdgesOf(gml_FaceGI const* const* faces, int count) {
  std::vector<gml_EdgeGI*> edges;
  std::unordered_set<gml_EdgeGI const*> seen;
  for (int i = 0; i < count; ++i)
    if (faces && faces[i])
      for (gml_EdgeGI* e : faces[i]->Edges())
        if (seen.insert(e).second) edges.push_back(e);
  return edges;
}

void DeleteDensity(gml_EdgeGI const* edge) {
  if (dns_EdgeDensity* d = dns_GetDensity(edge)) const_cast<gml_EdgeGI*>(edge)->RemoveAttrib(d);
}

// The element size edges without seeds of their own take: the part's
// global seed size (of the pieces' model, else of their original's), else
// the size the original model's edges suggest; 0 when neither gives one.
double DefaultPieceSize(gml_FaceGI const* const* faces, int count) {
  for (int i = 0; i < count; ++i) {
    gml_FaceGI const* f = faces ? faces[i] : nullptr;
    if (!f) continue;
    if (dns_GetPartSeeds(f) > 0.0) return dns_GetPartSeeds(f);
    gml_GeometricComponent const* original = f->PtrOriginalGC();
    if (!original) continue;
    if (dns_GetPartSeeds(original) > 0.0) return dns_GetPartSeeds(original);
    if (original->Model()) return dns_DefaultSeedSize(*original->Model());
  }
  return 0.0;
}

gml_EdgeGI const* OriginalEdge(gml_EdgeGI const* edge) {
  gml_GeometricComponent const* o = edge->PtrOriginalGC();
  return o && o->Kind() == gml_EdgeKind ? static_cast<gml_EdgeGI const*>(o) : nullptr;
}
}  // namespace

void mms_ClearSplitSeeds(gml_FaceGI const* const* faces, int count) {
  for (gml_EdgeGI* e : EdgesOf(faces, count)) DeleteDensity(e);
}

void mms_DeriveDensityFromOriginal(gml_FaceGI const* const* faces, int count) {
  // The pieces of each seeded original edge share its count in proportion
  // to their lengths, the remainders going to the largest fractions, so
  // that the counts add up to the original's (at least one element each).
  std::map<gml_EdgeGI const*, std::vector<gml_EdgeGI*>> pieces;
  std::vector<gml_EdgeGI const*> order;
  for (gml_EdgeGI* e : EdgesOf(faces, count)) {
    gml_EdgeGI const* original = OriginalEdge(e);
    if (!original || !dns_GetDensity(original)) continue;
    std::vector<gml_EdgeGI*>& list = pieces[original];
    if (list.empty()) order.push_back(original);
    list.push_back(e);
  }
  for (gml_EdgeGI const* original : order) {
    dns_EdgeDensity const* from = dns_GetDensity(original);
    std::vector<gml_EdgeGI*> const& list = pieces[original];
    double total = 0.0;
    for (gml_EdgeGI* e : list) total += e->Length();
    // n shared by length, the remainders to the largest fractions.
    auto share = [&](int n) {
      std::vector<int> shares(list.size());
      std::vector<std::pair<double, std::size_t>> rest;
      int given = 0;
      for (std::size_t i = 0; i < list.size(); ++i) {
        double const exact = total > 0.0 ? n * list[i]->Length() / total : double(n) / double(list.size());
        shares[i] = int(std::floor(exact));
        given += shares[i];
        rest.push_back({exact - shares[i], i});
      }
      std::stable_sort(rest.begin(), rest.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
      for (std::size_t k = 0; k < rest.size() && given < n; ++k, ++given) ++shares[rest[k].second];
      return shares;
    };
    std::vector<int> const shares = share(from->IntproNumElem() > 0 ? from->IntproNumElem() : from->NumUserElems());
    // The pieces keep the original's floor by turning, shared alike.
    std::vector<int> const floors = share(from->TurnFloor());
    for (std::size_t i = 0; i < list.size(); ++i) {
      dns_EdgeDensity* d = dns_SetDensity(list[i]);
      d->SetNumUserElems(std::max(1, shares[i]));
      d->SetEDStatus(from->EDStatus());
      d->SetTurnFloor(std::min(d->IntproNumElem(), floors[i]));
    }
  }
}

bool mms_PropagateSplitSeeds(gml_FaceGI const* const* faces, int count, bool opposite) {
  std::vector<gml_EdgeGI*> edges = EdgesOf(faces, count);
  double length = 0.0;
  int elements = 0;
  for (gml_EdgeGI* e : edges)
    if (dns_EdgeDensity const* d = dns_GetDensity(e)) {
      length += e->Length();
      elements += std::max(1, d->IntproNumElem());
    }
  bool const seeded = elements > 0;
  double const size = seeded ? length / elements : DefaultPieceSize(faces, count);
  // A cut of a four-cornered face first takes the count of the edge across.
  if (opposite)
    for (int i = 0; i < count; ++i) {
      if (!faces[i] || faces[i]->Loops().size() != 1) continue;
      auto const& ring = faces[i]->Loops()[0]->Coedges();
      if (ring.size() != 4) continue;
      for (std::size_t k = 0; k < 4; ++k) {
        gml_EdgeGI* e = ring[k]->Edge();
        dns_EdgeDensity const* across = dns_GetDensity(ring[(k + 2) % 4]->Edge());
        if (dns_GetDensity(e) || !across) continue;
        dns_SetDensity(e)->SetNumUserElems(std::max(1, across->IntproNumElem()));
      }
    }
  for (gml_EdgeGI* e : edges) {
    if (dns_GetDensity(e)) continue;
    int n = size > 0.0 ? int(std::lround(e->Length() / size)) : 1;
    dns_SetDensity(e)->SetNumUserElems(std::max(1, n));
  }
  return seeded;
}

void mms_ClearSystemSeeds(gml_FaceGI const* face) {
  if (!face) return;
  for (gml_EdgeGI* e : face->Edges())
    if (dns_EdgeDensity* d = dns_GetDensity(e))
      if (d->SeedCreator() == dns_SC_Mesher) e->RemoveAttrib(d);
}

namespace {
// Where a point lies along the edge: its normalised arc length from the
// density's first element vertex.
double FractionAlong(gml_EdgeGI const* edge, dns_EdgeDensity const& d, gsl_Point const& p) {
  double const length = edge->Length();
  if (length <= 0.0) return 0.0;
  double t = 0.0;
  edge->ClosestPoint(p, &t);
  double const s = edge->ArcLength(edge->ParamRange().low, t) / length;
  return d.FirstElemVertex() == edge->StartVertex() ? s : 1.0 - s;
}
}  // namespace

void mms_MoveEdgeSeedsToOriginalEdges(gml_FaceGI const* const* faces, int count) {
  // Each original edge takes the seeds of its pieces where they are.
  std::map<gml_EdgeGI const*, std::vector<gsl_Point>> seeds;
  std::vector<gml_EdgeGI const*> order;
  for (gml_EdgeGI* e : EdgesOf(faces, count)) {
    gml_EdgeGI const* original = OriginalEdge(e);
    dns_EdgeDensity const* d = dns_GetDensity(e);
    if (!original || !d) continue;
    std::vector<gsl_Point>& points = seeds[original];
    if (points.empty()) order.push_back(original);
    std::vector<gsl_Point> more = d->GetIntproSeedPosns();
    points.insert(points.end(), more.begin(), more.end());
  }
  constexpr double kSame = 1e-9;
  for (gml_EdgeGI const* original : order) {
    dns_EdgeDensity* d = dns_GetDensity(original);
    bool const made = !d;
    if (made) {
      d = dns_SetDensity(const_cast<gml_EdgeGI*>(original));
      d->SetSeedCreator(dns_SC_Mesher);
    }
    std::vector<double> f{0.0, 1.0};
    for (gsl_Point const& p : seeds[original]) {
      double const s = FractionAlong(original, *d, p);
      if (s > kSame && s < 1.0 - kSame) f.push_back(s);
    }
    std::sort(f.begin(), f.end());
    f.erase(std::unique(f.begin(), f.end(), [](double a, double b) { return b - a < kSame; }), f.end());
    if (made) d->SetSeedFractions(f);
    d->SetIntproSeedFractions(f);
  }
}
