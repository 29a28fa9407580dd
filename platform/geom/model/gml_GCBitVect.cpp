#include "gml_GCBitVect.h"

#include <algorithm>
#include <functional>

gml_GeometricComponent const* gml_GCBitVect::Marked(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
  return gc;
}

bool gml_GCBitVect::Set(gml_GeometricComponent const* gc) {
  gc = Marked(gc);
  return gc && set_.insert(gc).second;
}

bool gml_GCBitVect::Test(gml_GeometricComponent const* gc) const {
  gc = Marked(gc);
  return gc && set_.count(gc) != 0;
}

void gml_GCBitVect::Clear(gml_GeometricComponent const* gc) { set_.erase(Marked(gc)); }

int gml_GCBitVect::Count(int kind) const {
  return int(std::count_if(set_.begin(), set_.end(), [kind](auto const* gc) { return gc->Kind() == kind; }));
}

std::vector<gml_GeometricComponent const*> gml_GCBitVect::Components() const {
  std::vector<gml_GeometricComponent const*> out(set_.begin(), set_.end());
  std::sort(out.begin(), out.end(), [](auto const* a, auto const* b) {
    if (a->Kind() != b->Kind()) return a->Kind() < b->Kind();
    if (a->GetGCIndex() != b->GetGCIndex()) return a->GetGCIndex() < b->GetGCIndex();
    return std::less<gml_GeometricModel const*>()(a->Model(), b->Model());
  });
  return out;
}
