#include "ske_SketchPDO.h"

ske_SketchPDO::Component const* ske_SketchPDO::GetSelection(int i) const {
  skm_Pick const* p = Selected(i);
  if (!p) return nullptr;
  current_ = {p->kind, p->id, skm_ToGsl(p->point), p->snap};
  return &current_;
}

bool ske_SketchPDO::PreSelect(gsl_Point const& p, double aperture) {
  cursor = p;
  ClearHighlight();
  highlightedGeom = 0;
  skm_Pick hit;
  if (!preselection || !PickAt(skm_FromGsl(p), aperture, hit)) return false;
  if (hit.kind == 2) highlightedGeom = hit.id;
  highlightedPoint = skm_ToGsl(hit.point);
  Highlight(hit.kind == 8 ? 1 : hit.kind, hit.id, true);
  return true;
}

bool ske_SketchPDO::Pick(gsl_Point const& p, double aperture, Component& hit) const {
  skm_Pick h;
  if (!PickAt(skm_FromGsl(p), aperture, h)) return false;
  hit = {h.kind == 8 ? 1 : h.kind, h.id, skm_ToGsl(h.point), h.snap};
  return true;
}
