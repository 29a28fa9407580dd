// The lofts of the loft features: through sections, with mapping curves,
// with tangents at the sections, along a guide path and with end
// conditions.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BSplCLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomFill_Profiler.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "gml_Construct.h"
#include "gml_ToolBuild.h"

namespace {
gp_Pnt P(gsl_Point const& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
gp_Vec V(gsl_Vector const& v) { return gp_Vec(v.x(), v.y(), v.z()); }

// How close a mapping point must be to its vertex.
double const mappingTolerance = 1.0e-5;

using Chain = std::vector<TopoDS_Edge>;  // oriented edges in wire order

// The wire of a section: a wire, the outer wire of a face, or edges joined.
bool SectionWire(TopoDS_Shape const& s, TopoDS_Wire& wire) {
  if (s.IsNull()) return false;
  if (s.ShapeType() == TopAbs_WIRE) {
    wire = TopoDS::Wire(s);
    return true;
  }
  if (s.ShapeType() == TopAbs_FACE) {
    wire = BRepTools::OuterWire(TopoDS::Face(s));
    return !wire.IsNull();
  }
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) edges->Append(e.Current());
  if (edges->IsEmpty()) return false;
  Handle(TopTools_HSequenceOfShape) wires;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, mappingTolerance, false, wires);
  if (wires.IsNull() || wires->Length() != 1) return false;
  wire = TopoDS::Wire(wires->Value(1));
  return true;
}

Chain ChainOf(TopoDS_Wire const& wire) {
  Chain c;
  for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) c.push_back(e.Current());
  return c;
}

TopoDS_Wire WireOf(Chain const& c) {
  TopoDS_Wire w;
  BRep_Builder b;
  b.MakeWire(w);
  for (TopoDS_Edge const& e : c) b.Add(w, e);
  TopoDS_Vertex first, last;
  if (!c.empty()) {
    first = TopExp::FirstVertex(c.front(), true);
    last = TopExp::LastVertex(c.back(), true);
    w.Closed(first.IsSame(last));
  }
  return w;
}

// Points along the chain in its order, eight per edge.
std::vector<gp_Pnt> Samples(Chain const& c) {
  std::vector<gp_Pnt> pts;
  for (TopoDS_Edge const& e : c) {
    BRepAdaptor_Curve a(e);
    bool reversed = e.Orientation() == TopAbs_REVERSED;
    for (int i = 0; i < 8; ++i) {
      double t = double(i) / 8.0;
      if (reversed) t = 1.0 - t;
      pts.push_back(a.Value(a.FirstParameter() + t * (a.LastParameter() - a.FirstParameter())));
    }
  }
  return pts;
}

gp_Pnt Centre(Chain const& c) {
  std::vector<gp_Pnt> pts = Samples(c);
  gp_XYZ sum(0, 0, 0);
  for (gp_Pnt const& p : pts) sum += p.XYZ();
  return pts.empty() ? gp_Pnt() : gp_Pnt(sum / double(pts.size()));
}

// The area vector of the chain (Newell): normal to it, by its sense.
gp_Vec AreaVector(Chain const& c) {
  std::vector<gp_Pnt> pts = Samples(c);
  gp_Vec a(0, 0, 0);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    gp_Pnt const& p = pts[i];
    gp_Pnt const& q = pts[(i + 1) % pts.size()];
    a += gp_Vec(p.XYZ()).Crossed(gp_Vec(q.XYZ()));
  }
  return a * 0.5;
}

Chain Reversed(Chain const& c) {
  Chain r;
  for (auto it = c.rbegin(); it != c.rend(); ++it) r.push_back(TopoDS::Edge(it->Reversed()));
  return r;
}

double Length(TopoDS_Edge const& e) {
  BRepAdaptor_Curve a(e);
  return GCPnts_AbscissaPoint::Length(a);
}

// The edge split in two at its middle parameter, in the chain's order.
bool Split(TopoDS_Edge const& e, TopoDS_Edge& a, TopoDS_Edge& b) {
  double f = 0, l = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(e, f, l);
  if (curve.IsNull()) return false;
  TopoDS_Edge fwd = TopoDS::Edge(e.Oriented(TopAbs_FORWARD));
  TopoDS_Vertex v1 = TopExp::FirstVertex(fwd), v2 = TopExp::LastVertex(fwd);
  double mid = 0.5 * (f + l);
  TopoDS_Vertex vm = BRepBuilderAPI_MakeVertex(curve->Value(mid)).Vertex();
  BRepBuilderAPI_MakeEdge m1(curve, v1, vm, f, mid), m2(curve, vm, v2, mid, l);
  if (!m1.IsDone() || !m2.IsDone()) return false;
  if (e.Orientation() == TopAbs_REVERSED) {
    a = TopoDS::Edge(m2.Edge().Reversed());
    b = TopoDS::Edge(m1.Edge().Reversed());
  } else {
    a = m1.Edge();
    b = m2.Edge();
  }
  return true;
}

// Splits the longest edges of [from, to) until the range holds `want` edges;
// answers the range's new end.
bool Refine(Chain& c, std::size_t from, std::size_t& to, std::size_t want) {
  while (to - from < want) {
    std::size_t longest = from;
    double best = -1;
    for (std::size_t i = from; i < to; ++i) {
      double len = Length(c[i]);
      if (len > best) best = len, longest = i;
    }
    TopoDS_Edge a, b;
    if (!Split(c[longest], a, b)) return false;
    c[longest] = a;
    c.insert(c.begin() + long(longest) + 1, b);
    ++to;
  }
  return true;
}

// The sections made to run one way, start at the first mapping curve's
// vertex (without curves: at matching vertices) and hold as many edges
// between consecutive curves' vertices.
bool MapSections(std::vector<Chain>& chains, std::vector<std::vector<gsl_Point>> const& mappings) {
  std::size_t n = chains.size();
  gp_Vec along(Centre(chains.front()), Centre(chains.back()));
  gp_Vec ref = along.Magnitude() > Precision::Confusion() ? along : AreaVector(chains.front());
  for (Chain& c : chains)
    if (AreaVector(c).Dot(ref) < 0) c = Reversed(c);
  std::size_t m = mappings.size();
  std::vector<std::vector<std::size_t>> at(n, std::vector<std::size_t>(m, 0));
  for (std::size_t k = 0; k < n; ++k) {
    Chain& c = chains[k];
    for (std::size_t j = 0; j < m; ++j) {
      if (mappings[j].size() != n) return gml_BadConstructionInput("A mapping curve needs one point per section");
      gp_Pnt target = P(mappings[j][k]);
      bool found = false;
      for (std::size_t i = 0; i < c.size() && !found; ++i)
        if (BRep_Tool::Pnt(TopExp::FirstVertex(c[i], true)).Distance(target) <= mappingTolerance) {
          at[k][j] = i;
          found = true;
        }
      if (!found) return gml_BadConstructionInput("A mapping curve's point is not a vertex of its section");
    }
    if (m == 0) {
      // Without curves each section starts at the vertex that lies most
      // nearly where the previous section's start lies about its centre.
      if (k == 0) continue;
      gp_Pnt centre = Centre(c), before = Centre(chains[k - 1]);
      gp_Vec want(before, BRep_Tool::Pnt(TopExp::FirstVertex(chains[k - 1].front(), true)));
      std::size_t best = 0;
      double bestDot = -2;
      for (std::size_t i = 0; i < c.size() && want.Magnitude() > gp::Resolution(); ++i) {
        gp_Vec r(centre, BRep_Tool::Pnt(TopExp::FirstVertex(c[i], true)));
        if (r.Magnitude() <= gp::Resolution()) continue;
        double dot = r.Normalized().Dot(want.Normalized());
        if (dot > bestDot + 1.0e-9) bestDot = dot, best = i;
      }
      std::rotate(c.begin(), c.begin() + long(best), c.end());
      continue;
    }
    std::size_t shift = at[k][0];
    std::rotate(c.begin(), c.begin() + long(shift), c.end());
    for (std::size_t j = 0; j < m; ++j) at[k][j] = (at[k][j] + c.size() - shift) % c.size();
    for (std::size_t j = 1; j < m; ++j)
      if (at[k][j] <= at[k][j - 1]) return gml_BadConstructionInput("The mapping curves cross between sections");
  }
  // Segment s runs from curve s's vertex to the next one's (the last to the end).
  std::size_t segments = m == 0 ? 1 : m;
  for (std::size_t s = 0; s < segments; ++s) {
    std::size_t want = 0;
    auto bounds = [&](std::size_t k, std::size_t& from, std::size_t& to) {
      from = m == 0 ? 0 : at[k][s];
      to = s + 1 < m ? at[k][s + 1] : chains[k].size();
    };
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t from = 0, to = 0;
      bounds(k, from, to);
      want = std::max(want, to - from);
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::size_t from = 0, to = 0;
      bounds(k, from, to);
      std::size_t before = to;
      if (!Refine(chains[k], from, to, want)) return false;
      for (std::size_t j = s + 1; j < m; ++j) at[k][j] += to - before;
    }
  }
  return true;
}

// The tangent of the loft at a pole of section k (zero: free).
using TangentAt = std::function<gp_Vec(std::size_t k, gp_Pnt const& pole)>;

// The edge's curve as a B-spline over [0, 1] in the chain's sense, made
// polynomial when `polynomial`.
Handle(Geom_BSplineCurve) SectionCurve(TopoDS_Edge const& e, bool polynomial) {
  double f = 0, l = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
  if (c.IsNull()) return nullptr;
  Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
  if (polynomial && bs->IsRational()) {
    GeomConvert_ApproxCurve approx(bs, 1.0e-9, GeomAbs_C2, 400, 9);
    if (!approx.HasResult()) return nullptr;
    bs = approx.Curve();
  }
  if (e.Orientation() == TopAbs_REVERSED) bs->Reverse();
  TColStd_Array1OfReal knots(1, bs->NbKnots());
  bs->Knots(knots);
  BSplCLib::Reparametrize(0.0, 1.0, knots);
  bs->SetKnots(knots);
  return bs;
}

// Edge j of every section on one common B-spline form: rational when all
// sections then carry the same weights, otherwise polynomial. Empty
// `weights` for a polynomial form.
bool CommonProfile(std::vector<Chain> const& chains, std::size_t j, GeomFill_Profiler& profile,
                   std::vector<double>& weights) {
  for (bool polynomial : {false, true}) {
    profile = GeomFill_Profiler();
    for (Chain const& c : chains) {
      Handle(Geom_BSplineCurve) bs = SectionCurve(c[j], polynomial);
      if (bs.IsNull()) return false;
      profile.AddCurve(bs);
    }
    profile.Perform(Precision::PConfusion());
    int np = profile.NbPoles();
    TColStd_Array1OfReal first(1, np), other(1, np);
    profile.Weights(1, first);
    bool same = true, rational = false;
    for (std::size_t k = 2; k <= chains.size() && same; ++k) {
      profile.Weights(int(k), other);
      for (int i = 1; i <= np; ++i) same = same && std::fabs(other(i) - first(i)) <= 1.0e-12 * std::fabs(first(i));
    }
    for (int i = 1; i <= np; ++i) rational = rational || std::fabs(first(i) - first(1)) > 1.0e-12;
    if (!same) continue;
    weights.clear();
    if (rational)
      for (int i = 1; i <= np; ++i) weights.push_back(first(i));
    return true;
  }
  return false;
}

// Compatible sections (as many edges, each starting where the others do)
// skinned by curves through their poles with the tangents, sewn into a
// shell, and closed by planar ends into a solid when asked.
bool Skin(std::vector<Chain> const& chains, TangentAt const& tangent, bool solid, TopoDS_Shape& out) {
  std::size_t n = chains.size();
  std::size_t edges = chains.front().size();
  for (Chain const& c : chains)
    if (c.size() != edges || edges == 0) return gml_BadConstructionInput("The loft's sections do not match");
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, int(n));
  double total = 0;
  params->SetValue(1, 0.0);
  for (std::size_t k = 1; k < n; ++k) {
    total += Centre(chains[k - 1]).Distance(Centre(chains[k]));
    params->SetValue(int(k) + 1, total);
  }
  if (total <= Precision::Confusion()) return gml_BadConstructionInput("The loft's sections lie on one another");
  for (std::size_t k = 1; k <= n; ++k) params->SetValue(int(k), params->Value(int(k)) / total);
  BRepBuilderAPI_Sewing sew;
  for (std::size_t j = 0; j < edges; ++j) {
    // With the same weights w_i in every section, the surface of weights
    // w_i (along the loft) through curves of the poles still runs through
    // each section, and its derivative there is the tangent.
    GeomFill_Profiler profile;
    std::vector<double> weights;
    if (!CommonProfile(chains, j, profile, weights)) return false;
    int np = profile.NbPoles();
    std::vector<TColgp_Array1OfPnt> poles;
    for (std::size_t k = 0; k < n; ++k) {
      poles.emplace_back(1, np);
      profile.Poles(int(k) + 1, poles.back());
    }
    std::vector<Handle(Geom_BSplineCurve)> across;
    for (int i = 1; i <= np; ++i) {
      Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, int(n));
      TColgp_Array1OfVec tangents(1, int(n));
      Handle(TColStd_HArray1OfBoolean) flags = new TColStd_HArray1OfBoolean(1, int(n));
      bool any = false;
      for (std::size_t k = 0; k < n; ++k) {
        gp_Pnt pole = poles[k](i);
        pts->SetValue(int(k) + 1, pole);
        gp_Vec t = tangent(k, pole) * total;
        bool given = t.Magnitude() > Precision::Confusion();
        tangents.SetValue(int(k) + 1, given ? t : gp_Vec(0, 0, 0));
        flags->SetValue(int(k) + 1, given);
        any = any || given;
      }
      GeomAPI_Interpolate fit(pts, params, false, Precision::Confusion() * 1.0e-3);
      if (any) fit.Load(tangents, flags, false);
      fit.Perform();
      if (!fit.IsDone()) return false;
      across.push_back(fit.Curve());
    }
    Handle(Geom_BSplineCurve) const& first = across.front();
    for (auto const& c : across)
      if (c->NbPoles() != first->NbPoles() || c->NbKnots() != first->NbKnots()) return false;
    TColgp_Array2OfPnt net(1, np, 1, first->NbPoles());
    for (int i = 1; i <= np; ++i)
      for (int m = 1; m <= first->NbPoles(); ++m) net.SetValue(i, m, across[std::size_t(i) - 1]->Pole(m));
    TColStd_Array1OfReal uKnots(1, profile.NbKnots()), vKnots(1, first->NbKnots());
    TColStd_Array1OfInteger uMults(1, profile.NbKnots()), vMults(1, first->NbKnots());
    profile.KnotsAndMults(uKnots, uMults);
    first->Knots(vKnots);
    first->Multiplicities(vMults);
    Handle(Geom_BSplineSurface) surface;
    if (weights.empty()) {
      surface = new Geom_BSplineSurface(net, uKnots, vKnots, uMults, vMults, profile.Degree(), first->Degree());
    } else {
      TColStd_Array2OfReal w(1, np, 1, first->NbPoles());
      for (int i = 1; i <= np; ++i)
        for (int m = 1; m <= first->NbPoles(); ++m) w.SetValue(i, m, weights[std::size_t(i) - 1]);
      surface = new Geom_BSplineSurface(net, w, uKnots, vKnots, uMults, vMults, profile.Degree(), first->Degree(),
                                        profile.IsPeriodic());
    }
    BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
    if (!face.IsDone()) return false;
    sew.Add(face.Face());
  }
  if (solid) {
    for (Chain const* c : {&chains.front(), &chains.back()}) {
      BRepBuilderAPI_MakeFace cap(WireOf(*c), true);
      if (!cap.IsDone()) return gml_BadConstructionInput("A solid loft needs closed planar end sections");
      sew.Add(cap.Face());
    }
  }
  sew.Perform();
  TopoDS_Shape sewn = sew.SewedShape();
  if (!solid) {
    out = sewn;
    return !out.IsNull();
  }
  TopExp_Explorer shell(sewn, TopAbs_SHELL);
  if (!shell.More()) return false;
  BRepBuilderAPI_MakeSolid make(TopoDS::Shell(shell.Current()));
  if (!make.IsDone()) return false;
  TopoDS_Solid body = make.Solid();
  BRepLib::OrientClosedSolid(body);
  out = body;
  return true;
}

bool Chains(std::vector<TopoDS_Shape> const& sections, std::vector<Chain>& chains) {
  if (sections.size() < 2) return gml_BadConstructionInput("A loft needs two sections or more");
  for (TopoDS_Shape const& s : sections) {
    TopoDS_Wire w;
    if (!SectionWire(s, w)) return gml_BadConstructionInput("Each section of a loft is one wire");
    chains.push_back(ChainOf(w));
    if (chains.back().empty()) return gml_BadConstructionInput("A section of the loft is empty");
  }
  return true;
}

bool ThruSections(std::vector<Chain> const& chains, bool solid, bool check, TopoDS_Shape& out) {
  BRepOffsetAPI_ThruSections loft(solid, false);
  loft.CheckCompatibility(check);
  for (Chain const& c : chains) loft.AddWire(WireOf(c));
  loft.Build();
  if (!loft.IsDone()) return false;
  out = loft.Shape();
  return true;
}
}  // namespace

std::unique_ptr<gml_ToolGeometry> gml_Construct::Loft(std::vector<TopoDS_Shape> const& sections,
                                                      std::vector<gsl_Vector> const& tangents,
                                                      std::vector<double> const& factors,
                                                      std::vector<std::vector<gsl_Point>> const& mappings, bool solid) {
  return gml_BuildTool("Loft failed", [&](TopoDS_Shape& out) {
    std::vector<Chain> chains;
    if (!Chains(sections, chains)) return false;
    std::size_t n = chains.size();
    if ((!tangents.empty() && tangents.size() != n) || (!factors.empty() && factors.size() != n))
      return gml_BadConstructionInput("A loft needs one tangent and one factor per section");
    bool anyTangent = false;
    for (gsl_Vector const& t : tangents) anyTangent = anyTangent || !t.IsZero();
    bool mapped = !mappings.empty();
    if (mapped && !MapSections(chains, mappings)) return false;
    if (!anyTangent) return ThruSections(chains, solid, !mapped, out);
    if (!mapped && !MapSections(chains, mappings)) return false;
    std::vector<gp_Vec> along(n);
    for (std::size_t k = 0; k < n; ++k) {
      gp_Vec t = V(tangents[k]);
      double f = factors.empty() || factors[k] <= 0 ? 1.0 : factors[k];
      along[k] = t.Magnitude() > gp::Resolution() ? t.Normalized() * f : gp_Vec(0, 0, 0);
    }
    return Skin(chains, [&](std::size_t k, gp_Pnt const&) { return along[k]; }, solid, out);
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::NewLoft(std::vector<TopoDS_Shape> const& sections, bool solid,
                                                         std::vector<TopoDS_Shape> const& paths, bool) {
  if (paths.size() > 1) {
    // A loft guided by several paths is not built here.
    cax_ClearError();
    gml_MarkConstructionFailed();
    return nullptr;
  }
  return gml_BuildTool("Loft failed", [&](TopoDS_Shape& out) {
    std::vector<Chain> chains;
    if (!Chains(sections, chains)) return false;
    if (paths.empty()) return ThruSections(chains, solid, true, out);
    TopoDS_Wire spine;
    if (!SectionWire(paths.front(), spine)) return gml_BadConstructionInput("A loft's path is one wire");
    BRepOffsetAPI_MakePipeShell pipe(spine);
    for (Chain const& c : chains) pipe.Add(WireOf(c), false, false);
    pipe.Build();
    if (!pipe.IsDone()) return false;
    if (solid && !pipe.MakeSolid()) return false;
    out = pipe.Shape();
    return true;
  });
}

std::unique_ptr<gml_ToolGeometry> gml_Construct::NewLoft(std::vector<TopoDS_Shape> const& sections, bool solid,
                                                         LoftEnd const& start, LoftEnd const& end) {
  return gml_BuildTool("Loft failed", [&](TopoDS_Shape& out) {
    std::vector<Chain> chains;
    if (!Chains(sections, chains)) return false;
    if (start.condition == 0 && end.condition == 0) return ThruSections(chains, solid, true, out);
    if (!MapSections(chains, {})) return false;
    std::size_t n = chains.size();
    // Each end's frame: its centre, its normal towards the loft's run and
    // the direction to its start vertex.
    struct Frame {
      gp_Pnt centre;
      gp_Vec normal, toStart;
    };
    auto frame = [&](std::size_t k, std::size_t other) {
      Frame f;
      f.centre = Centre(chains[k]);
      gp_Vec a = AreaVector(chains[k]);
      gp_Vec run(Centre(chains[std::min(k, other)]), Centre(chains[std::max(k, other)]));
      f.normal = a.Magnitude() > gp::Resolution() ? a.Normalized() : gp_Vec(0, 0, 0);
      if (f.normal.Dot(run) < 0) f.normal.Reverse();
      gp_Vec s(f.centre, BRep_Tool::Pnt(TopExp::FirstVertex(chains[k].front(), true)));
      s -= f.normal * s.Dot(f.normal);
      f.toStart = s.Magnitude() > gp::Resolution() ? s.Normalized() : gp_Vec(0, 0, 0);
      return f;
    };
    Frame first = frame(0, 1), last = frame(n - 1, n - 2);
    auto tilt = [](LoftEnd const& c, Frame const& f, gp_Pnt const& pole) {
      double m = c.magnitude <= 0 ? 1.0 : c.magnitude;
      double a = c.angle * M_PI / 180.0;
      gp_Vec side(0, 0, 0);
      if (c.condition == 2) {
        side = gp_Vec(f.centre, pole);
        side -= f.normal * side.Dot(f.normal);
        if (side.Magnitude() > gp::Resolution()) side.Normalize();
      } else if (c.condition != 1) {
        side = f.toStart;
      }
      if (c.condition == 1) a = 0.0;
      return (f.normal * std::cos(a) + side * std::sin(a)) * m;
    };
    return Skin(
        chains,
        [&](std::size_t k, gp_Pnt const& pole) {
          if (k == 0 && start.condition != 0) return tilt(start, first, pole);
          if (k == n - 1 && end.condition != 0) return tilt(end, last, pole);
          return gp_Vec(0, 0, 0);
        },
        solid, out);
  });
}
