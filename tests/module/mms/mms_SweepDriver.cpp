#include "mms_SweepDriver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>
#include <vector>

#include "dns_Density.h"
#include "mut_MesException.h"

void mms_SetPropagatedCount(gml_EdgeGI const* edge, int count) {
  dns_EdgeDensity* d = dns_SetDensity(const_cast<gml_EdgeGI*>(edge));
  if (d->NumUserElems() == 0) d->SetNumUserElems(count);
  d->SetIntproNumElem(count);
}

std::vector<int> mms_SplitCount(std::vector<double> const& lengths, int total) {
  std::size_t const n = lengths.size();
  std::vector<int> counts(n, 1);
  double sum = 0.0;
  for (double l : lengths) sum += l;
  if (n == 0 || total <= int(n) || !(sum > 0.0)) return counts;
  // Largest remainders over one element each.
  std::vector<double> rest(n);
  int given = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double q = total * lengths[i] / sum;
    counts[i] = std::max(1, int(std::floor(q)));
    rest[i] = q - std::floor(q);
    given += counts[i];
  }
  while (given < total) {
    std::size_t best = std::size_t(std::max_element(rest.begin(), rest.end()) - rest.begin());
    ++counts[best];
    rest[best] = -1.0;
    ++given;
  }
  while (given > total) {
    std::size_t best = n;
    for (std::size_t i = 0; i < n; ++i)
      if (counts[i] > 1 && (best == n || counts[i] > counts[best])) best = i;
    if (best == n) break;
    --counts[best];
    --given;
  }
  return counts;
}

namespace {

std::vector<double> Lengths(msh_PolyCurve const& curve) {
  std::vector<double> lengths;
  for (int k = 0; k < curve.NumCoedges(); ++k) lengths.push_back(curve.GetCoedge(k)->Edge()->Length());
  return lengths;
}

int CountOf(gml_EdgeGI const* edge) {
  dns_EdgeDensity const* d = dns_GetDensity(edge);
  return d ? d->IntproNumElem() : 0;
}

void SetDensities(mms_MRBasicSweep2D& region, double size, int layers) {
  std::unordered_set<gml_EdgeGI const*> set;
  // The sweep path first: every chain gets the path density.
  for (unsigned i = 0; i < region.NumPathChains(); ++i) {
    msh_PolyCurve const* chain = region.PathChain(i);
    if (!chain || chain->IsEmpty()) continue;
    std::vector<int> counts = mms_SplitCount(Lengths(*chain), layers);
    for (int k = 0; k < chain->NumCoedges(); ++k) {
      gml_EdgeGI const* e = chain->GetCoedge(k)->Edge();
      if (set.insert(e).second) mms_SetPropagatedCount(e, counts[std::size_t(k)]);
    }
  }
  // Every other edge by the element size.
  for (gml_FaceGI const* f : region.Component() ? static_cast<gml_CellGI const*>(region.Component())->Faces()
                                               : std::vector<gml_FaceGI*>{})
    for (gml_EdgeGI const* e : f->Edges())
      if (set.insert(e).second) {
        int count = std::max(1, int(std::lround(e->Length() / size)));
        mms_SetPropagatedCount(e, count);
      }
  // The target end curve of each side face takes the count of its source
  // end curve.
  for (unsigned i = 0; 2 * i + 1 < region.NumEndCurves(); ++i) {
    msh_PolyCurve const* a = region.EndCurve(2 * i);
    msh_PolyCurve const* b = region.EndCurve(2 * i + 1);
    if (!a || !b || a->IsEmpty() || b->IsEmpty()) continue;
    int total = 0;
    for (int k = 0; k < a->NumCoedges(); ++k) total += CountOf(a->GetCoedge(k)->Edge());
    std::vector<int> counts = mms_SplitCount(Lengths(*b), total);
    for (int k = 0; k < b->NumCoedges(); ++k) mms_SetPropagatedCount(b->GetCoedge(k)->Edge(), counts[std::size_t(k)]);
  }
}

}  // namespace

std::string mms_RunSweepSteps(mms_MRBasicSweep2D& region, mms_SweepDriverOptions const& options) {
  std::string step = "IsValid";
  try {
    if (!region.IsValid()) return step;
    region.ClearDerivedFaces();
    for (gml_FaceGI const* f : options.derivedFaces) region.AddDerivedFace(f);
    step = "AutoPartition";
    region.AutoPartition();
    if (region.Outcome().Get(mms_RegionMeshOutcome::AutoPartitionFailed)) return step;
    step = "UpdateAfterAutoPartition";
    region.UpdateAfterAutoPartition();
    step = "UpdateAfterIntPro";
    int const layers = options.pathDensity > 0 ? options.pathDensity : std::max(1, region.GetApproxPathDensity());
    SetDensities(region, options.elementSize, layers);
    region.SetIntProPathDensity(layers);
    region.UpdateAfterIntPro();
    if (region.PathSeedPositions().size() != 3 * (std::size_t(region.PathDensity()) + 1)) return step;
  } catch (mut_MesException const& e) {
    return step + ": " + e.AsString().Std();
  } catch (std::exception const& e) {
    return step + ": " + e.what();
  }
  return {};
}

void mms_SeedAuxPieces(mms_MRBasicSweep2D& region, double size) {
  for (gml_FaceGI const* piece : region.AuxFaces())
    for (gml_EdgeGI const* e : piece->Edges()) {
      auto const* original = gml_Cast<gml_EdgeGI>(e->PtrOriginalGC());
      int const count = original ? CountOf(original) : 0;
      mms_SetPropagatedCount(e, count > 0 ? count : std::max(1, int(std::lround(e->Length() / size))));
    }
  // A three-sided piece is divided at the midpoints of its sides: side i
  // of n(i) elements is met by the cuts of d(i - 1) and d(i + 1) elements.
  for (gml_FaceGI const* piece : region.AuxFaces()) {
    if (piece->Loops().size() != 1 || piece->Loops().front()->Coedges().size() != 3) continue;
    std::vector<gml_CoedgeGI*> const& sides = piece->Loops().front()->Coedges();
    int n[3];
    for (int i = 0; i < 3; ++i) n[i] = dns_GetDensity(sides[std::size_t(i)]->Edge())->IntproNumElem();
    if ((n[0] + n[1] + n[2]) % 2) continue;
    for (int i = 0; i < 3; ++i) {
      int const d = (n[(i + 2) % 3] + n[(i + 1) % 3] - n[i]) / 2;
      if (d > 0 && !dns_GetRadialDensity(sides[std::size_t(i)])) dns_SetRadialDensity(sides[std::size_t(i)], d);
    }
  }
}
