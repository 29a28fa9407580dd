// The sketch object's repair methods: vertices within a tolerance merged,
// short edges removed with the curves they joined tied together, gaps and
// overlaps between curve ends closed. Each is one
// edit of the common sequence (skcK_SketchEdit) with one undo state for the
// whole repair; the joins are coincident constraints and the sketch is
// solved again after them.
#include <Bnd_Box2d.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "omu_Arguments.h"
#include "skcK_SketchDicts.h"
#include "skcK_SketchEdit.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Utils.h"
#include "gsl_OctreeBBox.h"
#include "gsl_Util.h"
#include "skc_Factories.h"
#include "skc_PDO.h"
#include "skc_Sketch.h"
#include "skm_CurveOps.h"

namespace {
constexpr int kCoincident = 0, kFixed = 5, kMinimumMove = 2;

void Verbose(char const* format, int count) {
  char text[128];
  std::snprintf(text, sizeof text, format, std::to_string(count).c_str());
  cmdC_GetWIP()->Verbose(atr_String(text));
}

bool Coincident(skc_Sketch const& s, int a, int b) {
  return s.FindConstraint(kCoincident, cow_List<int>{a, b}) > 0 || s.FindConstraint(kCoincident, cow_List<int>{b, a}) > 0;
}

// The vertex a curve turns about (arcs, circles, ellipses), not an end.
bool IsCentreVertex(skm_Geom const& g, unsigned v) {
  switch (g.Kind()) {
    case skm_GeomKind::Arc: return g.Vertex(2) == v;
    case skm_GeomKind::Circle:
    case skm_GeomKind::Ellipse:
    case skm_GeomKind::EllipticalArc: return g.Vertex(0) == v;
    default: return false;
  }
}

bool IsClosed(skm_Geom const& g) {
  return g.IsClosedKind() || (g.Vertices().size() >= 2 && g.Vertices().front() == g.Vertices().back());
}
}  // namespace

omu_Owned skcK_SketchIntObj::mergeVertices(omu_Arguments& args) {
  double const tolerance = args.Real("value");
  std::unique_ptr<int[]> ids;
  int const n = GetVertArray(args, "vertexList", ids);
  if (n < 2) skcK_ReportError(atr_Translate("At least two vertices must be specified."));
  skcK_SketchEdit edit(*this);
  edit.PushUndoState();
  skc_Sketch& s = edit.Sketch();
  skc_DimFactory dims(&s);
  int merged = 0;
  bool background = false;
  for (int k = 0; k + 1 < n; ++k) {
    skc_Vertex const* a = s.ConstGetVertex(ids[k]);
    if (!a) continue;
    if (a->GetDrawType() == 1) {
      background = true;
      continue;
    }
    for (int j = k + 1; j < n; ++j) {
      skc_Vertex const* b = s.ConstGetVertex(ids[j]);
      if (!b) continue;
      if (b->GetDrawType() == 1) {
        background = true;
        continue;
      }
      // A vertex listed twice, or a pair joined already, adds nothing.
      if (ids[j] == ids[k] || Coincident(s, ids[k], ids[j])) continue;
      if (a->Coords().Distance(b->Coords()) > tolerance) continue;
      dims.CreateConstraint(a, b, kCoincident, false, -1.0, -1.0, false);
      merged += 2;
    }
  }
  if (background) cmdC_GetWIP()->Warning(atr_Translate("Background vertices have been ignored."));
  if (merged != 0)
    Verbose("%s vertices have been merged.\n", merged);
  else
    cmdC_GetWIP()->Verbose(
        atr_Translate("The vertices do not fall within the tolerance specified and could not be merged."));
  s.Evaluate(1);
  edit.Commit();
  return nullptr;
}

// The geometry of "geomList": a list of geometry, or the sketch's geometry
// repository for all of it. Its count.
int skcK_SketchIntObj::GetRepairGeomSet(omu_Arguments& args, skc_Sketch const& sketch, omi_BlkBitVect& set) const {
  if (args.Object<skcK_GeomDictIntObj>("geomList")) {
    cow_List<int> const all = sketch.GetGeomIds(false);
    for (int id : all) set.SetBit(uint32_t(id));
    return all.Count();
  }
  int const n = args.Has("geomList") ? GetGeomSet(args, "geomList", set) : 0;
  if (n == 0) skcK_ReportError(atr_Translate("At least one sketch edge must be specified."));
  return n;
}

omu_Owned skcK_SketchIntObj::repairShortEdges(omu_Arguments& args) {
  skcK_SketchEdit edit(*this);
  skc_Sketch& s = edit.Sketch();
  omi_BlkBitVect given;
  int const count = GetRepairGeomSet(args, s, given);
  double const tolerance = args.Real("tolerance", -1.0);
  if (count == 0) skcK_ReportError(atr_Translate("At least one sketch edge must be specified."));
  edit.PushUndoState();
  // Open regular curves of the list, no longer than the tolerance when
  // one is given.
  std::vector<int> candidates;
  for (int id : s.GetGeomIds(false)) {
    skc_Geom const* g = s.ConstGetGeom(id);
    if (!given.Test(uint32_t(id)) || !g || !g->IsCurve() || IsClosed(*g)) continue;
    if (g->GetDrawType() != 0 && g->GetDrawType() != 5) continue;
    if (tolerance >= 0.0 && skm_CurveOps::Length(s, *g) > tolerance) continue;
    candidates.push_back(id);
  }
  skc_DimFactory dims(&s);
  for (int id : candidates) {
    skc_Geom const* g = s.ConstGetGeom(id);
    if (!g) continue;
    omi_BlkBitVect free, geoms;
    for (int v : s.GetVertexIds()) free.SetBit(uint32_t(v));
    for (int other : s.GetGeomIds(true)) geoms.SetBit(uint32_t(other));
    std::vector<unsigned> const ends = g->Vertices();
    skc_Vertex const* remembered = nullptr;
    std::vector<int> found;
    for (unsigned v : ends) {
      free.ClearBit(v);
      if (IsCentreVertex(*g, v)) continue;
      skc_Vertex const* vertex = s.ConstGetVertex(int(v));
      if (!vertex) continue;
      if (vertex->NmrOwners() > 1) {
        if (!remembered)
          remembered = vertex;
        else
          dims.CreateConstraint(remembered, vertex, kCoincident, false, -1.0, -1.0, false);
      } else if (vertex->NmrOwners() == 1) {
        dims.CreateConstraint(vertex, kFixed, false);
      }
      // Every vertex of the sketch at this end.
      for (int other : s.GetVertexIds()) {
        skc_Vertex const* o = s.ConstGetVertex(other);
        if (o && o->Coords().Distance(vertex->Coords()) <= skm_Sketch::kPointTol) found.push_back(other);
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (std::size_t m = 0; m < found.size(); ++m)
      for (std::size_t k = m + 1; k < found.size(); ++k) {
        dims.CreateConstraint(s.ConstGetVertex(found[m]), s.ConstGetVertex(found[k]), kCoincident, false, -1.0, -1.0,
                              false);
        free.ClearBit(uint32_t(found[m]));
        free.ClearBit(uint32_t(found[k]));
      }
    omi_BlkBitVect edge, none;
    edge.SetBit(uint32_t(id));
    s.Delete(edge, none, none, none);
    geoms.ClearBit(uint32_t(id));
    s.Evaluate(0, kMinimumMove, &geoms, &free);
  }
  if (!candidates.empty()) edit.Commit();
  Verbose("%s short edges have been repaired.\n", int(candidates.size()));
  return nullptr;
}

namespace {
// The geometry's vertices but its centre.
std::vector<unsigned> EndVertices(skm_Geom const& g) {
  std::vector<unsigned> out;
  for (unsigned v : g.Vertices())
    if (!IsCentreVertex(g, v)) out.push_back(v);
  return out;
}

// The vertex of the geometry nearest the point (the first of equals).
unsigned NearestVertex(skc_Sketch const& s, skm_Geom const& g, skm_Point const& p, double& distance) {
  unsigned best = 0;
  distance = HUGE_VAL;
  for (unsigned v : g.Vertices()) {
    double const d = s.VertexPoint(v).Distance(gp_Pnt2d(p.X(), p.Y()));
    if (d < distance) best = v, distance = d;
  }
  return best;
}

bool SingleGeom(skc_Sketch const& s, unsigned v) {
  skc_Vertex const* vertex = s.ConstGetVertex(int(v));
  return vertex && skc_IsVertexConnectedToSingleGeom(*vertex, s);
}

gsl_BBox BoxOf(std::vector<gp_Pnt2d> const& points) {
  gsl_BBox box;
  for (gp_Pnt2d const& p : points) box.Add(gsl_Point(p.X(), p.Y(), 0.0));
  return box;
}

// Pairs recorded in both orders.
class tPairs {
public:
  bool Has(int a, int b) const { return pairs_.count({a, b}) != 0; }
  void Both(int a, int b) {
    pairs_.insert({a, b});
    pairs_.insert({b, a});
  }
  void One(int a, int b) { pairs_.insert({a, b}); }

private:
  std::set<std::pair<int, int>> pairs_;
};
}  // namespace

omu_Owned skcK_SketchIntObj::removeGapsAndOverlaps(omu_Arguments& args) {
  skcK_SketchEdit edit(*this);
  skc_Sketch& s = edit.Sketch();
  double const tolerance = args.Real("tolerance");
  omi_BlkBitVect given;
  int const count = GetRepairGeomSet(args, s, given);
  if (count < 2) skcK_ReportError(atr_Translate("At least two sketch edges must be specified."));
  edit.PushUndoState();
  skc_DimFactory dims(&s);
  double const resolution = gsl_Util::DistanceResolution();

  // Measured on a display object of the working sketch of its own, so a
  // script without a viewport measures as one with it, and the session's
  // display is left showing what it showed.
  skc_PDO display;
  display.SetSketch(&s);
  display.Rebuild();
  Bnd_Box2d const extent = display.GetBBox();
  gsl_BBox root;
  if (!extent.IsVoid()) {
    double x0, y0, x1, y1;
    extent.Get(x0, y0, x1, y1);
    root = gsl_BBox(gsl_Point(x0, y0, 0.0), gsl_Point(x1, y1, 0.0));
  }
  gsl_OctreeBBox index(root, 3);
  struct Ends {
    gsl_Point first, last;
  };
  std::map<int, Ends> ends;
  for (int id : s.GetGeomIds(false)) {
    skc_Geom const* g = s.ConstGetGeom(id);
    if (!given.Test(uint32_t(id)) || !g || !g->IsCurve() || IsClosed(*g)) continue;
    if (g->GetDrawType() != 0 && g->GetDrawType() != 5) continue;
    skm_DisplayRecord const* drawn = display.FindRecord(2, unsigned(id));
    if (!drawn || drawn->points.empty()) continue;
    index.Classify(id, BoxOf(drawn->points), tolerance, true);
    gp_Pnt2d const& a = drawn->points.front();
    gp_Pnt2d const& b = drawn->points.back();
    ends[id] = {gsl_Point(a.X(), a.Y(), 0.0), gsl_Point(b.X(), b.Y(), 0.0)};
  }

  tPairs processed, joined, onCurve;
  int joins = 0;
  auto resolve = [&](omi_BlkBitVect const& free) {
    omi_BlkBitVect all;
    for (int id : s.GetGeomIds(true)) all.SetBit(uint32_t(id));
    s.Evaluate(1, 0, &all, &free);
  };
  auto coincident = [&](skc_Entity const* a, skc_Entity const* b) {
    dims.CreateConstraint(a, b, kCoincident, false, -1.0, -1.0, false);
  };
  for (auto const& [J, at] : ends) {
    skc_Geom const* gJ = s.ConstGetGeom(J);
    if (!gJ) continue;
    omi_BlkBitVect free;
    for (int v : s.GetVertexIds()) free.SetBit(uint32_t(v));
    // Candidates: curves whose boxes reach either end; not J itself nor a
    // curve it shares a vertex with.
    omi_BlkBitVect candidates;
    index.Intersect(gsl_BBox(at.first, at.first), tolerance, candidates);
    index.Intersect(gsl_BBox(at.last, at.last), tolerance, candidates);
    for (unsigned v : gJ->Vertices())
      if (skc_Vertex const* vertex = s.ConstGetVertex(int(v)))
        for (unsigned owner : vertex->Owners()) candidates.ClearBit(owner);
    for (omi_BlkBitVect::Trav t(candidates); t.More(); t.Next()) {
      int const Z = int(t.Current());
      if (processed.Has(J, Z)) continue;
      processed.Both(J, Z);
      skc_Geom const* gZ = s.ConstGetGeom(Z);
      if (!gZ) continue;
      // Ends within the tolerance: joined when one of them is free (or
      // they lie on each other).
      bool endsJoined = false;
      for (unsigned vi : EndVertices(*gJ))
        for (unsigned vk : EndVertices(*gZ)) {
          double const d = s.VertexPoint(vi).Distance(s.VertexPoint(vk));
          if (d > tolerance || joined.Has(int(vi), int(vk)) || Coincident(s, int(vi), int(vk))) continue;
          if (d > resolution && !SingleGeom(s, vi) && !SingleGeom(s, vk)) continue;
          coincident(s.ConstGetVertex(int(vi)), s.ConstGetVertex(int(vk)));
          joined.Both(int(vi), int(vk));
          free.ClearBit(vi);
          free.ClearBit(vk);
          ++joins;
          endsJoined = true;
        }
      if (endsJoined) {
        resolve(free);
        continue;
      }
      // The closest points of the two curves.
      skm_Point pJ, pZ;
      double d = 0.0;
      if (!gJ->FindClosestDistance(*gZ, pJ, pZ, d) || d > tolerance) continue;
      if (d <= 0.00001 && gJ->FindIntersections(*gZ).Count() > 1) continue;
      double dJ = 0.0, dZ = 0.0;
      unsigned const vJ = NearestVertex(s, *gJ, pJ, dJ), vZ = NearestVertex(s, *gZ, pZ, dZ);
      if ((dJ > tolerance && dZ > tolerance) || joined.Has(int(vJ), int(vZ))) continue;
      bool const freeJ = SingleGeom(s, vJ), freeZ = SingleGeom(s, vZ);
      bool made = false;
      if (dJ < tolerance && dZ < tolerance) {
        if (Coincident(s, int(vJ), int(vZ))) continue;
        if (!freeJ && !freeZ) {
          gp_Pnt2d const p = s.VertexPoint(vJ);
          bool atJ = s.VertexPoint(vZ).Distance(p) <= skm_Sketch::kPointTol;
          if (!atJ) continue;
        }
        coincident(s.ConstGetVertex(int(vJ)), s.ConstGetVertex(int(vZ)));
        joined.Both(int(vJ), int(vZ));
        free.ClearBit(vJ);
        free.ClearBit(vZ);
        made = true;
      } else if (dJ <= dZ && freeJ) {
        if (!onCurve.Has(Z, int(vJ)) && !Coincident(s, int(vJ), Z)) {
          coincident(s.ConstGetVertex(int(vJ)), gZ);
          onCurve.One(Z, int(vJ));
          free.ClearBit(vJ);
          made = true;
        }
      } else if (dJ > dZ && freeZ) {
        if (!onCurve.Has(J, int(vZ)) && !Coincident(s, int(vZ), J)) {
          coincident(gJ, s.ConstGetVertex(int(vZ)));
          onCurve.One(J, int(vZ));
          free.ClearBit(vZ);
          made = true;
        }
      }
      if (made) {
        ++joins;
        resolve(free);
      }
    }
  }
  edit.Commit();
  Verbose("%s gaps and overlaps have been removed.\n", joins);
  return nullptr;
}
