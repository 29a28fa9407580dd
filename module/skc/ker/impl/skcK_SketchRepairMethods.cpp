// The sketch object's repair methods: vertices within a tolerance merged,
// short edges removed with the curves they joined tied together. Each is one
// edit of the common sequence (skcK_SketchEdit) with one undo state for the
// whole repair; the joins are coincident constraints and the sketch is
// solved again after them.
#include <algorithm>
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
#include "skc_Factories.h"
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

omu_Primitive* skcK_SketchIntObj::mergeVertices(omu_Arguments& args) {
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

omu_Primitive* skcK_SketchIntObj::repairShortEdges(omu_Arguments& args) {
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
