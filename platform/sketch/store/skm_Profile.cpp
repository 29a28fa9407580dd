#include "skm_Profile.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "skm_CurveOps.h"

bool skm_Profile::Takes(skm_Geom const& g) {
  int dt = g.GetDrawType();
  return g.IsCurve() && (dt == 0 || dt == 1 || dt == 7) && g.Kind() != skm_GeomKind::ConstructionCircle &&
         !g.centerLine;
}

skm_ProfileSet skm_Profile::Find(skm_Sketch const& s, std::vector<unsigned> const* only) {
  skm_ProfileSet out;
  std::vector<skm_Geom const*> curves;
  if (only) {
    for (unsigned id : *only)
      if (skm_Geom const* g = s.FindGeom(id); g && Takes(*g)) curves.push_back(g);
  } else {
    for (auto const& g : s.Geoms())
      if (Takes(*g)) curves.push_back(g.get());
  }
  // Vertex -> curves that end there.
  std::unordered_map<unsigned, std::vector<unsigned>> at;
  at.reserve(curves.size() * 2);
  for (skm_Geom const* g : curves) {
    unsigned a, b;
    if (!skm_CurveOps::Ends(*g, a, b)) continue;
    at[a].push_back(g->GetID());
    at[b].push_back(g->GetID());
  }
  for (auto const& [v, owners] : at) {
    if (owners.size() == 1) out.openVertices.push_back(v);
    else if (owners.size() > 2) out.branchVertices.push_back(v);
  }
  std::sort(out.openVertices.begin(), out.openVertices.end());
  std::sort(out.branchVertices.begin(), out.branchVertices.end());

  std::unordered_set<unsigned> seen;
  seen.reserve(curves.size() * 2);
  auto other = [&](unsigned geom, unsigned vertex) -> unsigned {  // the far end of `geom` from `vertex`
    unsigned a, b;
    skm_CurveOps::Ends(*s.FindGeom(geom), a, b);
    return a == vertex ? b : a;
  };
  auto next = [&](unsigned geom, unsigned vertex) -> unsigned {  // the curve continuing at `vertex`
    auto it = at.find(vertex);
    if (it == at.end() || it->second.size() != 2) return 0;
    unsigned n = it->second[0] == geom ? it->second[1] : it->second[0];
    return n == geom ? 0 : n;
  };
  for (skm_Geom const* g : curves) {
    unsigned id = g->GetID();
    if (seen.count(id)) continue;
    unsigned a, b;
    if (!skm_CurveOps::Ends(*g, a, b)) {
      seen.insert(id);
      out.loops.push_back({id});
      continue;
    }
    if (a == b) {  // a curve closed on itself
      seen.insert(id);
      out.loops.push_back({id});
      continue;
    }
    // Walk back to the first curve of the chain (or round the loop).
    unsigned cur = id, v = a;
    bool loop = false;
    for (;;) {
      unsigned n = next(cur, v);
      if (!n || (seen.count(n) && n != id)) break;
      if (n == id) {
        loop = true;
        break;
      }
      v = other(n, v);
      cur = n;
    }
    unsigned start = loop ? id : cur;
    unsigned exit = loop ? b : other(cur, v);
    // Then forward from it.
    std::vector<unsigned> chain;
    cur = start;
    for (;;) {
      chain.push_back(cur);
      seen.insert(cur);
      unsigned n = next(cur, exit);
      if (!n || seen.count(n)) break;
      exit = other(n, exit);
      cur = n;
    }
    (loop ? out.loops : out.chains).push_back(std::move(chain));
  }
  return out;
}

std::vector<std::pair<unsigned, unsigned>> skm_Profile::Crossings(skm_Sketch const& s, std::vector<unsigned> const& ids,
                                                                  std::size_t limit) {
  struct Item {
    double x0, x1, y0, y1;
    skm_Geom const* g;
  };
  std::vector<Item> items;
  items.reserve(ids.size());
  for (unsigned id : ids) {
    skm_Geom const* g = s.FindGeom(id);
    if (!g) continue;
    Bnd_Box2d b = s.Box(*g);
    if (b.IsVoid()) continue;
    double x0, y0, x1, y1;
    b.Get(x0, y0, x1, y1);
    double e = skm_Sketch::kPointTol;
    items.push_back({x0 - e, x1 + e, y0 - e, y1 + e, g});
  }
  std::sort(items.begin(), items.end(), [](Item const& a, Item const& b) { return a.x0 < b.x0; });
  std::vector<std::pair<unsigned, unsigned>> out;
  std::vector<std::size_t> active;
  for (std::size_t i = 0; i < items.size() && out.size() < limit; ++i) {
    Item const& it = items[i];
    std::size_t keep = 0;
    for (std::size_t k = 0; k < active.size(); ++k)
      if (items[active[k]].x1 >= it.x0) active[keep++] = active[k];
    active.resize(keep);
    for (std::size_t k : active) {
      Item const& o = items[k];
      if (o.y1 < it.y0 || it.y1 < o.y0) continue;
      std::vector<gp_Pnt2d> xs = skm_CurveOps::Intersections(s, *it.g, *o.g);
      for (gp_Pnt2d const& x : xs) {
        bool atShared = false;
        for (unsigned v : it.g->Vertices())
          if (o.g->HasVertex(v) && s.VertexPoint(v).Distance(x) <= 1e-5) atShared = true;
        if (!atShared) {
          out.emplace_back(std::min(it.g->GetID(), o.g->GetID()), std::max(it.g->GetID(), o.g->GetID()));
          break;
        }
      }
      if (out.size() >= limit) break;
    }
    active.push_back(i);
  }
  return out;
}

std::vector<gp_Pnt2d> skm_Profile::Polyline(skm_Sketch const& s, std::vector<unsigned> const& chain, int perCurve) {
  std::vector<gp_Pnt2d> pts;
  unsigned at = 0;  // the vertex the walk stands on
  for (std::size_t i = 0; i < chain.size(); ++i) {
    skm_Geom const* g = s.FindGeom(chain[i]);
    if (!g) continue;
    unsigned a = 0, b = 0;
    bool open = skm_CurveOps::Ends(*g, a, b);
    bool reverse = false;
    if (open) {
      if (i == 0) {
        if (chain.size() > 1) {
          skm_Geom const* n = s.FindGeom(chain[1]);
          reverse = n && n->HasVertex(a) && !n->HasVertex(b);
        }
      } else {
        reverse = (b == at);
      }
      at = reverse ? a : b;
    }
    int steps = g->Kind() == skm_GeomKind::Line ? 1 : perCurve;
    for (int k = 0; k < steps; ++k) {
      double t = double(k) / steps;
      gp_Pnt2d p;
      if (skm_CurveOps::PointFromParam(s, *g, reverse ? 1.0 - t : t, p)) pts.push_back(p);
    }
    if (i + 1 == chain.size() && open) pts.push_back(s.VertexPoint(at));
  }
  return pts;
}

double skm_Profile::SignedArea(skm_Sketch const& s, std::vector<unsigned> const& loop) {
  std::vector<gp_Pnt2d> p = Polyline(s, loop, 16);
  double a = 0.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    gp_Pnt2d const& u = p[i];
    gp_Pnt2d const& v = p[(i + 1) % p.size()];
    a += u.X() * v.Y() - v.X() * u.Y();
  }
  return a / 2;
}

TopoDS_Wire skm_Profile::Wire(skm_Sketch const& s, std::vector<unsigned> const& chain) {
  try {
    gp_Pln plane;
    BRepBuilderAPI_MakeWire mw;
    for (unsigned id : chain) {
      skm_Geom const* g = s.FindGeom(id);
      if (!g) return TopoDS_Wire();
      Handle(Geom2d_Curve) c = s.Curve(*g);
      if (c.IsNull()) return TopoDS_Wire();
      Handle(Geom_Curve) c3 = GeomAPI::To3d(c, plane);
      BRepBuilderAPI_MakeEdge me(c3, c3->FirstParameter(), c3->LastParameter());
      if (!me.IsDone()) return TopoDS_Wire();
      mw.Add(me.Edge());
      if (!mw.IsDone()) return TopoDS_Wire();
    }
    return mw.IsDone() ? mw.Wire() : TopoDS_Wire();
  } catch (Standard_Failure const&) {
    return TopoDS_Wire();
  }
}

namespace {
bool Inside(std::vector<gp_Pnt2d> const& poly, gp_Pnt2d const& p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    gp_Pnt2d const& a = poly[i];
    gp_Pnt2d const& b = poly[j];
    if ((a.Y() > p.Y()) != (b.Y() > p.Y()) && p.X() < (b.X() - a.X()) * (p.Y() - a.Y()) / (b.Y() - a.Y()) + a.X())
      in = !in;
  }
  return in;
}

double FaceArea(TopoDS_Face const& f) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(f, props);
  return props.Mass();
}
}  // namespace

TopoDS_Shape skm_Profile::Faces(skm_Sketch const& s, skm_ProfileSet const& set) {
  struct Loop {
    std::size_t index;
    double area;
    std::vector<gp_Pnt2d> poly;
    double x0, y0, x1, y1;
    int parent = -1, depth = 0;
  };
  std::vector<Loop> loops;
  for (std::size_t i = 0; i < set.loops.size(); ++i) {
    Loop l;
    l.index = i;
    l.poly = Polyline(s, set.loops[i], 16);
    if (l.poly.size() < 3) continue;
    double a = 0;
    l.x0 = l.x1 = l.poly[0].X();
    l.y0 = l.y1 = l.poly[0].Y();
    for (std::size_t k = 0; k < l.poly.size(); ++k) {
      gp_Pnt2d const& u = l.poly[k];
      gp_Pnt2d const& v = l.poly[(k + 1) % l.poly.size()];
      a += u.X() * v.Y() - v.X() * u.Y();
      l.x0 = std::min(l.x0, u.X()), l.x1 = std::max(l.x1, u.X());
      l.y0 = std::min(l.y0, u.Y()), l.y1 = std::max(l.y1, u.Y());
    }
    l.area = std::fabs(a / 2);
    loops.push_back(std::move(l));
  }
  if (loops.empty()) return TopoDS_Shape();
  std::sort(loops.begin(), loops.end(), [](Loop const& a, Loop const& b) { return a.area > b.area; });
  // Each loop's parent is the smallest larger loop around it.
  for (std::size_t i = 0; i < loops.size(); ++i)
    for (std::size_t j = i; j-- > 0;) {
      Loop const& o = loops[j];
      Loop& l = loops[i];
      if (l.x0 < o.x0 || l.x1 > o.x1 || l.y0 < o.y0 || l.y1 > o.y1) continue;
      gp_Pnt2d probe((l.poly[0].X() + l.poly[1].X()) / 2, (l.poly[0].Y() + l.poly[1].Y()) / 2);
      if (Inside(o.poly, probe)) {
        l.parent = int(j);
        l.depth = o.depth + 1;
        break;
      }
    }
  try {
    gp_Pln plane;
    BRep_Builder bb;
    TopoDS_Compound all;
    bb.MakeCompound(all);
    int faces = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
      if (loops[i].depth % 2) continue;
      TopoDS_Wire outer = Wire(s, set.loops[loops[i].index]);
      if (outer.IsNull()) return TopoDS_Shape();
      BRepBuilderAPI_MakeFace mf(plane, outer, true);
      if (!mf.IsDone()) return TopoDS_Shape();
      TopoDS_Face face = mf.Face();
      if (FaceArea(face) < 0) {
        outer.Reverse();
        face = BRepBuilderAPI_MakeFace(plane, outer, true).Face();
      }
      for (std::size_t k = i + 1; k < loops.size(); ++k) {
        if (loops[k].parent != int(i)) continue;
        TopoDS_Wire hole = Wire(s, set.loops[loops[k].index]);
        if (hole.IsNull()) return TopoDS_Shape();
        double before = FaceArea(face);
        TopoDS_Face with = BRepBuilderAPI_MakeFace(face, hole).Face();
        if (FaceArea(with) > before) {
          hole.Reverse();
          with = BRepBuilderAPI_MakeFace(face, hole).Face();
        }
        face = with;
      }
      bb.Add(all, face);
      ++faces;
    }
    if (faces == 1) {
      for (TopoDS_Iterator it(all); it.More(); it.Next()) return it.Value();
    }
    return all;
  } catch (Standard_Failure const&) {
    return TopoDS_Shape();
  }
}
