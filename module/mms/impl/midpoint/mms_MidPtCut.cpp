#include "mms_MidPtCut.h"

#include "dns_Density.h"
#include "gml_GeometricComponent.h"

bool mms_CoedgeAlongDensity(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* d = dns_GetDensity(coedge);
  return d && coedge->StartVertex() == d->FirstElemVertex();
}

double mms_SeedFromStart(gml_CoedgeGI const* coedge, int i) {
  dns_EdgeDensity const* d = dns_GetDensity(coedge);
  std::vector<double> const& p = d->GetIntproSeedParams();
  int const a = d->IntproNumElem();
  return p[std::size_t(mms_CoedgeAlongDensity(coedge) ? i : a - i)];
}

bool mms_CutSide(std::vector<gml_CoedgeGI*> const& side, int k, mms_MidPtCut& cut) {
  int n = 0;
  for (gml_CoedgeGI const* c : side) {
    dns_EdgeDensity const* d = dns_GetDensity(c);
    if (!d || d->GetIntproSeedParams().size() != std::size_t(d->IntproNumElem()) + 1) return false;
    n += d->IntproNumElem();
  }
  cut.numElem = n;
  if (k < 1 || k > n) return false;
  int r = 0;
  for (gml_CoedgeGI const* c : side) {
    int const a = dns_GetDensity(c)->IntproNumElem();
    if (k <= r + a) {
      cut.coedge = c;
      cut.parameter = mms_SeedFromStart(c, k - r);
      return true;
    }
    r += a;
  }
  return false;
}
