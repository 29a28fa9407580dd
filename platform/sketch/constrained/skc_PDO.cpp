#include "skc_PDO.h"

#include <algorithm>
#include <unordered_set>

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

skc_HitRecord skc_PDO::PointHit(gsl_Point const& p, double aperture) {
  skc_HitRecord hit;
  hit.kind = 8;
  hit.id = -1;
  hit.position = p;
  int const classes = filterClasses_, kinds = filterKinds_, number = filterNumber_;
  SetFilter(1 | 2, 0, 0);
  skm_Pick h;
  bool const found = PickAt(skm_FromGsl(p), aperture, h);
  SetFilter(classes, kinds, number);
  if (!found || !sketch_) return hit;
  hit.kind = h.kind == 2 ? 2 : 1;
  hit.id = int(h.id);
  hit.position = skm_ToGsl(h.point);
  if (hit.kind == 2) {
    hit.geometry = hit.id;
  } else if (skm_Vertex const* v = sketch_->FindVertex(h.id)) {
    if (!v->Owners().empty()) hit.geometry = int(v->Owners().front());
  }
  return hit;
}

std::vector<unsigned> skc_PDO::Chain(unsigned geometry) const {
  std::vector<unsigned> chain;
  if (!sketch_ || !sketch_->FindGeom(geometry)) return chain;
  std::unordered_set<unsigned> seen{geometry};
  chain.push_back(geometry);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    skm_Geom const* g = sketch_->FindGeom(chain[i]);
    for (unsigned v : g->Vertices()) {
      skm_Vertex const* vertex = sketch_->FindVertex(v);
      if (!vertex) continue;
      for (unsigned other : vertex->Owners())
        if (seen.insert(other).second) chain.push_back(other);
    }
  }
  return chain;
}

bool skc_PDO::PreSelect(gsl_Point const& p, double aperture) {
  ClearHighlight();
  preselection_ = skc_HitRecord();
  skc_HitRecord hit;
  if (!preselectOn_ || !Pick(p, aperture, hit)) return false;
  HighlightHit(hit);
  if (hit.kind == 2) hit.geometry = hit.id;
  preselection_ = hit;
  return true;
}

int skc_PDO::GetDynamicRubberMode(gsl_Point const& at) const {
  if (rubberMode_ != 28 || !sketch_) return rubberMode_;
  skm_Vertex const* a = sketch_->FindVertex(unsigned(dimensionVertex[0]));
  skm_Vertex const* b = sketch_->FindVertex(unsigned(dimensionVertex[1]));
  if (!a || !b) return rubberMode_;
  gp_Pnt2d const p = a->Point(), q = b->Point();
  auto inside = [](double v, double lo, double hi) { return v > std::min(lo, hi) && v < std::max(lo, hi); };
  bool const inX = inside(at.X(), p.X(), q.X()), inY = inside(at.Y(), p.Y(), q.Y());
  if (inY && !inX) return 13;
  if (inX && !inY) return 15;
  return rubberMode_;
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
  dimensionVertex[0] = dimensionVertex[1] = dimensionGeom[0] = dimensionGeom[1] = 0;
  preselection_ = skc_HitRecord();
  SetFilter(8, 0, 0);
}
