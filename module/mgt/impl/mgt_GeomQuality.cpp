#include "mgt_GeomQuality.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gml_Construct.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "gml_QualityMeasures.h"
#include "gsl_Util.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "omi_BlkBitVect.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Marks the coedge and every coedge of its edge.
void MarkEdge(omi_BlkBitVect& seen, gml_CoedgeGI const* c) {
  seen.SetBit(uint32_t(c->GetGCIndex()));
  for (gml_CoedgeGI const* p : c->Edge()->Coedges()) seen.SetBit(uint32_t(p->GetGCIndex()));
}

// The coedges and the vertices a listed component hands out.
std::vector<gml_CoedgeGI*> CoedgesOf(gml_GeometricComponent const* gc) {
  if (auto const* f = gml_Cast<gml_FaceGI>(gc)) return f->Coedges();
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return {const_cast<gml_CoedgeGI*>(c)};
  if (auto const* e = gml_Cast<gml_EdgeGI>(gc))
    return e->Coedges().empty() ? std::vector<gml_CoedgeGI*>() : std::vector<gml_CoedgeGI*>{e->Coedges().front()};
  std::vector<gml_CoedgeGI*> out;
  if (auto const* cell = gml_Cast<gml_CellGI>(gc))
    for (gml_FaceGI const* f : cell->Faces())
      for (gml_CoedgeGI* c : f->Coedges()) out.push_back(c);
  return out;
}

std::vector<gml_VertexGI*> VerticesOf(gml_GeometricComponent const* gc) {
  if (auto const* v = gml_Cast<gml_VertexGI>(gc)) return {const_cast<gml_VertexGI*>(v)};
  if (auto const* f = gml_Cast<gml_FaceGI>(gc)) return f->Vertices();
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return {c->StartVertex(), c->EndVertex()};
  if (auto const* e = gml_Cast<gml_EdgeGI>(gc)) return {e->StartVertex(), e->EndVertex()};
  std::vector<gml_VertexGI*> out;
  if (auto const* cell = gml_Cast<gml_CellGI>(gc))
    for (gml_FaceGI const* f : cell->Faces())
      for (gml_VertexGI* v : f->Vertices()) out.push_back(v);
  return out;
}

// A scan over one handle's model or over listed components: vertices
// once, then edges once, or faces; hits go to `out` with the instance id.
class Scan {
public:
  explicit Scan(mgt_GCList& out) : out_(out) {}

  template <class Test>
  void Vertices(gml_GeometricModel const& gm, int id, Test test) {
    for (int i = 1; i <= gm.NumberOfVertices(); ++i) Vertex(gm.GetVertex(i), id, test);
  }
  template <class Test>
  void Vertices(gml_GeometricComponent const* gc, int id, Test test) {
    for (gml_VertexGI* v : VerticesOf(gc)) Vertex(v, id, test);
  }
  template <class Test>
  void Edges(gml_GeometricModel const& gm, int id, Test test) {
    for (int i = 1; i <= gm.NumberOfCoedges(); ++i) Edge(gm.GetCoedge(i), id, test);
  }
  template <class Test>
  void Edges(gml_GeometricComponent const* gc, int id, Test test) {
    for (gml_CoedgeGI* c : CoedgesOf(gc)) Edge(c, id, test);
  }
  template <class Test>
  void Faces(gml_GeometricModel const& gm, int id, Test test) {
    for (int i = 1; i <= gm.NumberOfFaces(); ++i)
      if (test(gm.GetFace(i))) out_.Append(gml_InstanceGC(id, gm.GetFace(i)));
  }
  template <class Test>
  void Faces(gml_GeometricComponent const* gc, int id, Test test) {
    if (auto const* f = gml_Cast<gml_FaceGI>(gc))
      if (test(f)) out_.Append(gml_InstanceGC(id, const_cast<gml_FaceGI*>(f)));
  }

private:
  template <class Test>
  void Vertex(gml_VertexGI* v, int id, Test& test) {
    if (!v || vertices_.Test(uint32_t(v->GetGCIndex()))) return;
    vertices_.SetBit(uint32_t(v->GetGCIndex()));
    if (test(v)) out_.Append(gml_InstanceGC(id, v));
  }
  template <class Test>
  void Edge(gml_CoedgeGI* c, int id, Test& test) {
    if (!c || edges_.Test(uint32_t(c->GetGCIndex()))) return;
    bool const hit = test(c);
    MarkEdge(edges_, c);
    if (hit) out_.Append(gml_InstanceGC(id, c));
  }

  mgt_GCList& out_;
  omi_BlkBitVect vertices_, edges_;
};

// The three roads of a search: `run(scan, source, id)` with the source a
// model or a listed component.
template <class Run>
void OnPart(mgt_MeshPart const& part, mgt_GCList& out, Run run) {
  gml_GeometricModel const* gm = part.ConstGetGM();
  if (!gm) return;
  Scan scan(out);
  run(scan, *gm, int(part.GetID()));
}
template <class Run>
void OnArray(mgt_MeshPartArray const& parts, mgt_GCList& out, Run run) {
  for (int i = 0; i < parts.Count(); ++i) OnPart(parts.ConstGet(i), out, run);
}
template <class Run>
void OnList(mgt_GCList const& gcs, mgt_GCList& out, Run run) {
  Scan scan(out);
  for (gml_InstanceGC const& g : gcs)
    if (g.GC()) run(scan, g.GC(), g.Owner());
}

// The three overloads of a search whose run is `RUN`.
#define MGT_THREE_ROADS(NAME, RUN)                                                                      \
  void NAME(mgt_MeshPart const& part, mgt_GCList& out) { OnPart(part, out, RUN); }                    \
  void NAME(mgt_MeshPartArray const& parts, mgt_GCList& out) { OnArray(parts, out, RUN); }            \
  void NAME(mgt_GCList const& gcs, mgt_GCList& out) { OnList(gcs, out, RUN); }
#define MGT_THREE_ROADS_T(NAME, MAKE)                                                                   \
  void NAME(mgt_MeshPart const& part, double t, mgt_GCList& out) { OnPart(part, out, MAKE(t)); }      \
  void NAME(mgt_MeshPartArray const& parts, double t, mgt_GCList& out) { OnArray(parts, out, MAKE(t)); } \
  void NAME(mgt_GCList const& gcs, double t, mgt_GCList& out) { OnList(gcs, out, MAKE(t)); }

auto ShortEdges(double t) {
  return [t](Scan& s, auto const& src, int id) {
    s.Edges(src, id, [t](gml_CoedgeGI const* c) { return c->Edge()->Length() < t; });
  };
}
auto Slivers(double t) {
  return [t](Scan& s, auto const& src, int id) {
    s.Faces(src, id, [t](gml_FaceGI const* f) {
      double ratio = 0;
      return gml_GetAspectRatio(f, ratio) && ratio > t;
    });
  };
}
auto SmallAngles(double degrees) {
  return [degrees](Scan& s, auto const& src, int id) {
    s.Faces(src, id, [degrees](gml_FaceGI const* f) { return mgt_FaceHasSmallAngle(f, degrees); });
  };
}
auto RedundantVertices = [](Scan& s, auto const& src, int id) {
  s.Vertices(src, id, [](gml_VertexGI const* v) { return mgt_IsRedundantVertex(v); });
};
auto IsolatedVertices = [](Scan& s, auto const& src, int id) {
  s.Vertices(src, id, [](gml_VertexGI const* v) { return mgt_IsIsolatedVertex(v); });
};
auto RedundantEdges = [](Scan& s, auto const& src, int id) {
  s.Edges(src, id, [](gml_CoedgeGI const* c) { return mgt_IsRedundantEdge(c); });
};
auto ScratchEdges = [](Scan& s, auto const& src, int id) {
  s.Edges(src, id, [](gml_CoedgeGI const* c) { return gml_IsScratch(c); });
};
auto RedundantEntities = [](Scan& s, auto const& src, int id) {
  s.Vertices(src, id, [](gml_VertexGI const* v) { return mgt_IsRedundantVertex(v) || mgt_IsIsolatedVertex(v); });
  s.Edges(src, id, [](gml_CoedgeGI const* c) { return mgt_IsRedundantEntityEdge(c); });
};
auto SmallCorners(double degrees) {
  double const a = Radians(degrees);
  return [a](Scan& s, auto const& src, int id) {
    s.Vertices(src, id, [a](gml_VertexGI const* v) {
      double angle = 0;
      int count = 0;
      return gml_GetCornerAngle(v, angle, count) && count == 1 && std::fabs(kPi - angle) > a;
    });
    s.Edges(src, id, [a](gml_CoedgeGI const* c) {
      double angle = 0;
      int count = 0;
      return gml_GetCornerAngle(c, angle, count) && count == 1 && std::fabs(kPi - angle) > a;
    });
  };
}
auto SmallRadiusBlends(double t) {
  double const bound = t - gsl_Util::DistanceResolution();
  return [bound](Scan& s, auto const& src, int id) {
    s.Faces(src, id, [bound](gml_FaceGI const* f) {
      gml_BlendSides sides;
      double r = 0;
      return gml_GetBlendSides(f, sides) && mgt_GetBlendFaceRadius(f, r) && r < bound;
    });
  };
}
auto LargeSubtendBlends(double degrees) {
  double const bound = Radians(degrees) + gsl_Util::AngleResolution();
  return [bound](Scan& s, auto const& src, int id) {
    s.Faces(src, id, [bound](gml_FaceGI const* f) {
      double angle = 0;
      return mgt_GetBlendFaceSubtendAngle(f, angle) && angle > bound;
    });
  };
}

// Faces with a short edge: the faces around each short edge, each once.
class ShortEdgeFaces {
public:
  ShortEdgeFaces(double t, mgt_GCList& out) : t_(t), out_(out) {}
  void Model(gml_GeometricModel const& gm, int id) {
    for (int i = 1; i <= gm.NumberOfCoedges(); ++i) {
      gml_CoedgeGI* c = gm.GetCoedge(i);
      if (edges_.Test(uint32_t(i))) continue;
      if (c->Edge()->Length() < t_)
        for (gml_CoedgeGI* p : Ring(c)) List(p->Face(), id);
      MarkEdge(edges_, c);
    }
  }
  void Listed(gml_InstanceGC const& g) {
    auto* face = gml_Cast<gml_FaceGI>(g.GC());
    if (!face || listed_.Test(uint32_t(face->GetGCIndex()))) return;
    for (gml_CoedgeGI* c : face->Coedges()) {
      if (edges_.Test(uint32_t(c->GetGCIndex()))) continue;
      if (c->Edge()->Length() < t_) {
        List(face, g.Owner());
        for (gml_CoedgeGI* p : Ring(c)) List(p->Face(), g.Owner());
      }
      MarkEdge(edges_, c);
    }
  }

private:
  // The coedge, then its partners.
  static std::vector<gml_CoedgeGI*> Ring(gml_CoedgeGI* c) {
    std::vector<gml_CoedgeGI*> ring{c};
    for (gml_CoedgeGI* p : c->Edge()->Coedges())
      if (p != c) ring.push_back(p);
    return ring;
  }
  void List(gml_FaceGI* f, int id) {
    if (!f || listed_.Test(uint32_t(f->GetGCIndex()))) return;
    listed_.SetBit(uint32_t(f->GetGCIndex()));
    out_.Append(gml_InstanceGC(id, f));
  }

  double t_;
  mgt_GCList& out_;
  omi_BlkBitVect edges_, listed_;
};

// The first picked face, or null.
gml_FaceGI const* FirstPickedFace(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  mgt_GCList gcs;
  mgt_GetGCs(po, hits, gcs);
  for (gml_InstanceGC const& g : gcs)
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC())) return f;
  return nullptr;
}

}  // namespace

MGT_THREE_ROADS_T(mgt_GetShortEdges, ShortEdges)
MGT_THREE_ROADS_T(mgt_GetSliverFaces, Slivers)
MGT_THREE_ROADS_T(mgt_GetFacesWithSmallAngles, SmallAngles)
MGT_THREE_ROADS(mgt_GetRedundantVertices, RedundantVertices)
MGT_THREE_ROADS(mgt_GetIsolatedVertices, IsolatedVertices)
MGT_THREE_ROADS(mgt_GetRedundantEdges, RedundantEdges)
MGT_THREE_ROADS(mgt_GetScratchEdges, ScratchEdges)
MGT_THREE_ROADS(mgt_GetRedundantEntities, RedundantEntities)
MGT_THREE_ROADS_T(mgt_GetSmallCornerEntities, SmallCorners)
MGT_THREE_ROADS_T(mgt_GetSmallRadiusBlends, SmallRadiusBlends)
MGT_THREE_ROADS_T(mgt_GetLargeSubtendAngBlends, LargeSubtendBlends)

void mgt_GetFacesWithShortEdge(mgt_MeshPart const& part, double t, mgt_GCList& out) {
  if (gml_GeometricModel const* gm = part.ConstGetGM()) ShortEdgeFaces(t, out).Model(*gm, int(part.GetID()));
}
void mgt_GetFacesWithShortEdge(mgt_MeshPartArray const& parts, double t, mgt_GCList& out) {
  for (int i = 0; i < parts.Count(); ++i) mgt_GetFacesWithShortEdge(parts.ConstGet(i), t, out);
}
void mgt_GetFacesWithShortEdge(mgt_GCList const& gcs, double t, mgt_GCList& out) {
  ShortEdgeFaces scan(t, out);
  for (gml_InstanceGC const& g : gcs) scan.Listed(g);
}

void mgt_GetSmallFaces(mgt_MeshPart const& part, double t, mgt_GCList& out) {
  gml_GeometricModel const* gm = part.ConstGetGM();
  if (!gm) return;
  std::vector<gml_FaceGI*> faces;
  gml_GetSmallFaces(*gm, t, faces);
  for (gml_FaceGI* f : faces) out.Append(gml_InstanceGC(int(part.GetID()), f));
}
void mgt_GetSmallFaces(mgt_MeshPartArray const& parts, double t, mgt_GCList& out) {
  for (int i = 0; i < parts.Count(); ++i) mgt_GetSmallFaces(parts.ConstGet(i), t, out);
}
void mgt_GetSmallFaces(mgt_GCList const& gcs, double t, mgt_GCList& out) {
  double const bound = t - gsl_Util::DistanceResolution();
  for (gml_InstanceGC const& g : gcs)
    if (auto const* f = gml_Cast<gml_FaceGI>(g.GC()))
      if (!gml_FaceAreaGreaterThan(f, bound)) out.Append(g);
}

bool mgt_FaceHasSmallAngle(gml_FaceGI const* face, double degrees) {
  if (!face) return false;
  double const a = Radians(degrees);
  for (gml_LoopGI const* loop : face->Loops()) {
    if (loop->Coedges().empty()) continue;
    gml_CoedgeGI const* c0 = loop->Coedges().front();
    gml_CoedgeGI const* before = c0->Previous();
    gml_CoedgeGI const* c = c0;
    do {
      if (before && before->Edge() != c->Edge()) {
        double const m = gml_GetMaterialAngle(c->StartVertex(), c, face);
        if (a > m || a > kTwoPi - m) return true;
      }
      before = c;
      c = c->Next();
    } while (c && c != c0);
  }
  return false;
}

bool mgt_IsRedundantVertex(gml_VertexGI const* vertex) {
  std::vector<gml_CoedgeGI*> const ends = gml_GetVertexCoedges(vertex);
  if (ends.size() != 2 || !ends[0] || !ends[1]) return false;
  gml_CoedgeGI const* c0 = ends[0];
  gml_CoedgeGI const* c1 = ends[1];
  if (c0->Edge() == c1->Edge() || !gml_OnSameCurve(c0, c1)) return false;
  // A free-form curve may turn sharply where it is split.
  int const kind = c0->Edge()->CurveKind();
  if (kind == gml_BSplineCurve || kind == gml_BezierCurve || kind == gml_OtherCurve) {
    if (!c0->Face()) return true;
    double value = 0;
    return gml_GetCornerAngle(vertex, c0, c0->Face(), value) && value > 1.0;
  }
  return true;
}

bool mgt_IsIsolatedVertex(gml_VertexGI const* vertex) { return vertex && vertex->Edges().empty(); }

namespace {
// The other coedge of an edge of exactly two coedges, or null.
gml_CoedgeGI const* OnlyPartner(gml_CoedgeGI const* c) {
  gml_CoedgeGI const* p = c ? c->Partner() : nullptr;
  if (!p || p == c) return nullptr;
  return p->Partner() == p || p->Partner() == c ? p : nullptr;
}
}  // namespace

bool mgt_IsRedundantEdge(gml_CoedgeGI const* c) {
  gml_CoedgeGI const* p = OnlyPartner(c);
  if (!p || !c->Face() || !p->Face()) return false;
  gml_FaceGI const* faces[] = {c->Face(), p->Face()};
  return gml_SameSurface(faces, 2);
}

bool mgt_IsRedundantEntityEdge(gml_CoedgeGI const* c) {
  gml_CoedgeGI const* p = OnlyPartner(c);
  if (!p || !c->Face() || !p->Face()) return false;
  gml_FaceGI const* f1 = c->Face();
  gml_FaceGI const* f2 = p->Face();
  if (f1 != f2) {
    gml_FaceGI const* faces[] = {f1, f2};
    return gml_SameSurface(faces, 2);
  }
  gml_CoedgeGI const* n = c->Next();
  if (p == n && p->Partner() == n) {
    gml_FaceGI const* faces[] = {f1, f1};
    return gml_SameSurface(faces, 2);
  }
  if (gml_IsVirtual(c) || gml_IsVirtual(c->Edge())) return true;
  return !gml_IsSurfaceSeam(c);
}

bool mgt_GetBlendFaceRadius(gml_FaceGI const* face, double& radius) {
  if (!face) return false;
  if (!gml_IsVirtual(face)) return gml_GetBlendRadius(face, gsl_Point(), false, radius);
  std::vector<gml_FaceGI const*> const members = gml_VirtualMemberFaces(face);
  if (members.empty()) return false;
  double sum = 0, lo = 0, hi = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    double r = 0;
    if (!gml_GetBlendRadius(members[i], gsl_Point(), false, r)) return false;
    sum += r;
    lo = i ? std::min(lo, r) : r;
    hi = i ? std::max(hi, r) : r;
  }
  if (!gsl_RealEqual(hi, lo, 0.16 * (hi + lo))) return false;
  radius = sum / double(members.size());
  return true;
}

bool mgt_GetBlendFaceSubtendAngle(gml_FaceGI const* face, double& angle) {
  if (!face) return false;
  double r = 0;
  if (gml_IsVirtual(face) && !mgt_GetBlendFaceRadius(face, r)) return false;
  return gml_GetBlendSubtendAngle(face, angle);
}

bool mgt_GetFaceAspectRatio(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& ratio) {
  gml_FaceGI const* f = FirstPickedFace(po, hits);
  return f && gml_GetAspectRatio(f, ratio);
}

bool mgt_CombinedVTFace(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits) {
  gml_FaceGI const* f = FirstPickedFace(po, hits);
  return f && gml_IsVirtual(f);
}

bool mgt_GetBlendRadius(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& radius) {
  gml_FaceGI const* f = FirstPickedFace(po, hits);
  gml_BlendSides sides;
  return f && gml_GetBlendSides(f, sides) && mgt_GetBlendFaceRadius(f, radius);
}

bool mgt_GetBlendSubtendAngle(ftr_PrimaryObject const* po, gdy_CompositeHitSet const* hits, double& angle) {
  gml_FaceGI const* f = FirstPickedFace(po, hits);
  return f && mgt_GetBlendFaceSubtendAngle(f, angle);
}
