#include "skc_PDO.h"

void skc_PDO::Rebuild() {
  skc_Sketch const* s = Sketch();
  Build(!s || s->DisplayOptions().constructionGeometry, !s || s->DisplayOptions().displayDimensions);
}

bool skc_PDO::GetSelection(int i, skc_HitRecord& hit) const {
  skm_Pick const* p = Selected(i);
  if (!p) return false;
  hit = {p->kind, int(p->id), skm_ToGsl(p->point)};
  return true;
}

bool skc_PDO::Pick(gsl_Point const& p, double aperture, skc_HitRecord& hit) const {
  skm_Pick h;
  if (!PickAt(skm_FromGsl(p), aperture, h)) return false;
  hit = {h.kind, int(h.id), skm_ToGsl(h.point)};
  return true;
}

bool skc_PDO::PreSelect(gsl_Point const& p, double aperture) {
  ClearHighlight();
  skc_HitRecord hit;
  if (!preselectOn_ || !Pick(p, aperture, hit)) return false;
  HighlightHit(hit);
  return true;
}

std::vector<skc_HitRecord> const& skc_PDO::Highlighted() const {
  highlighted_.clear();
  for (auto const& r : Records())
    if (r.highlighted) highlighted_.push_back({r.kind, int(r.id), r.points.empty() ? gsl_Point() : skm_ToGsl(r.points[0])});
  return highlighted_;
}

void skc_PDO::ClearSettings() {
  ClearSelection();
  ClearHighlight();
  anchors.clear();
  rubberMode_ = 0;
  SetFilter(8, 0, 0);
}
