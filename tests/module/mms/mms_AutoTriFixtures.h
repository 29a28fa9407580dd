#pragma once
// Helpers of the free triangle tests: the debug level of flag 824 for one
// test, a face of a given surface kind, and uniform seeds.
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "typ_DebugFlags.h"

namespace autotri {

struct DebugLevel {
  explicit DebugLevel(int level) { typ_DebugFlags::SetDebugFlags(824, level); }
  ~DebugLevel() { typ_DebugFlags::SetDebugFlags(824, 0); }
  DebugLevel(DebugLevel const&) = delete;
  DebugLevel& operator=(DebugLevel const&) = delete;
};

// The first face of the surface kind (and, when loops >= 0, that many loops).
inline gml_FaceGI* FaceOfKind(gml_GeometricModel const& m, int kind, int loops = -1) {
  for (int f = 1; f <= m.NumberOfFaces(); ++f)
    if (m.GetFace(f)->SurfaceKind() == kind && (loops < 0 || int(m.GetFace(f)->Loops().size()) == loops))
      return m.GetFace(f);
  return nullptr;
}

// Seeds of about the size on every edge of the face that is not collapsed.
inline void SeedAll(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetElementSize(size);
}

}  // namespace autotri
