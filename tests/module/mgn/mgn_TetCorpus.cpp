#include "mgn_TetCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <STEPControl_Reader.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin2d.hxx>

#include "bas_Mdb.h"
#include "bme_ElementData.h"
#include "cax_Body.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_CmdClient.h"
#include "gml_GeometricModel.h"
#include "gsl_Geometry.h"
#include "mgnK_MeshCommands.h"
#include "mgn_FaultReport.h"
#include "mgr_MGProxy.h"
#include "mgt_MeshPart.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "prtF_ImportGeometry.h"
#include "ptoK_Part.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Support.h"
#include "tst_TetQuality.h"
#include "tst_TetVolume.h"

namespace tetcorpus {

namespace {

constexpr double kPi = 3.14159265358979323846;

TopoDS_Shape Checked(TopoDS_Shape const& s, char const* what) {
  if (s.IsNull() || !BRepCheck_Analyzer(s).IsValid()) ADD_FAILURE() << "the corpus solid " << what << " is not valid";
  return s;
}

TopoDS_Shape Cut(TopoDS_Shape const& a, TopoDS_Shape const& b) { return BRepAlgoAPI_Cut(a, b).Shape(); }
TopoDS_Shape Fuse(TopoDS_Shape const& a, TopoDS_Shape const& b) { return BRepAlgoAPI_Fuse(a, b).Shape(); }

// The face whose centre of mass lies highest in z.
TopoDS_Face TopFace(TopoDS_Shape const& s) {
  TopoDS_Face best;
  double z = -1e300;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(ex.Current(), p);
    if (p.CentreOfMass().Z() > z) {
      z = p.CentreOfMass().Z();
      best = TopoDS::Face(ex.Current());
    }
  }
  return best;
}

Handle(Geom_BSplineCurve) Through(std::vector<gp_Pnt> const& points) {
  Handle(TColgp_HArray1OfPnt) a = new TColgp_HArray1OfPnt(1, int(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) a->SetValue(int(i) + 1, points[i]);
  GeomAPI_Interpolate interpolate(a, false, 1e-7);
  interpolate.Perform();
  return interpolate.Curve();
}

// A block with its vertical edges filleted and the edges of its top face
// chamfered (planes, cylinders, cones and the blends between them).
TopoDS_Shape FilletedBlock() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(60.0, 40.0, 20.0).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(ex.Current()));
    if (c.GetType() == GeomAbs_Line && std::fabs(c.Line().Direction().Z()) > 0.99)
      fillet.Add(6.0, TopoDS::Edge(ex.Current()));
  }
  TopoDS_Shape rounded = fillet.Shape();
  BRepFilletAPI_MakeChamfer chamfer(rounded);
  for (TopExp_Explorer ex(TopFace(rounded), TopAbs_EDGE); ex.More(); ex.Next())
    chamfer.Add(2.0, TopoDS::Edge(ex.Current()));
  return Checked(chamfer.Shape(), "FilletedBlock");
}

// A block drilled through by three holes and blind by two.
TopoDS_Shape DrilledBlock() {
  TopoDS_Shape s = BRepPrimAPI_MakeBox(80.0, 50.0, 20.0).Shape();
  for (auto [x, y] : {std::pair{15.0, 15.0}, {40.0, 25.0}, {65.0, 35.0}})
    s = Cut(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -1.0), gp::DZ()), 4.0, 22.0).Shape());
  for (auto [x, y] : {std::pair{15.0, 38.0}, {65.0, 12.0}})
    s = Cut(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, 10.0), gp::DZ()), 3.0, 11.0).Shape());
  return Checked(s, "DrilledBlock");
}

// A plate with one wavy side (a B-spline extruded) and a slot through it.
TopoDS_Shape SlottedPlate() {
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(100, 0, 0), gp_Pnt(100, 40, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(
               Through({gp_Pnt(100, 40, 0), gp_Pnt(75, 45, 0), gp_Pnt(50, 37, 0), gp_Pnt(25, 44, 0), gp_Pnt(0, 40, 0)}))
               .Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 40, 0), gp_Pnt(0, 0, 0)).Edge());
  TopoDS_Shape plate = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire()).Face(), gp_Vec(0, 0, 8)).Shape();
  TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(30, 15, -1), gp_Pnt(70, 25, 9)).Shape();
  for (double x : {30.0, 70.0})
    slot = Fuse(slot, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 20, -1), gp::DZ()), 5.0, 10.0).Shape());
  return Checked(Cut(plate, slot), "SlottedPlate");
}

// A cylinder with a branch at 60 degrees fused on and a hole cut across
// both at another angle.
TopoDS_Shape CylinderBooleans() {
  TopoDS_Shape s = BRepPrimAPI_MakeCylinder(10.0, 60.0).Shape();
  double a = 60.0 * kPi / 180.0;
  s = Fuse(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 30), gp_Dir(std::sin(a), 0, std::cos(a))), 6.0, 35.0).Shape());
  s = Cut(s, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -20, 12), gp_Dir(0.2, 1.0, 0.3)), 3.0, 40.0).Shape());
  return Checked(s, "CylinderBooleans");
}

// A B-spline profile from the axis and back turned about it: a surface of
// revolution with a pole, and a disc.
TopoDS_Shape RevolvedBSpline() {
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(
               Through({gp_Pnt(20, 0, 0), gp_Pnt(25, 0, 12), gp_Pnt(17, 0, 26), gp_Pnt(21, 0, 38), gp_Pnt(0, 0, 50)}))
               .Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 50), gp_Pnt(0, 0, 0)).Edge());
  TopoDS_Face face = BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
  return Checked(BRepPrimAPI_MakeRevol(face, gp::OZ(), 2 * kPi).Shape(), "RevolvedBSpline");
}

TopoDS_Shape Cone() { return Checked(BRepPrimAPI_MakeCone(15.0, 0.0, 30.0).Shape(), "Cone"); }
TopoDS_Shape Sphere() { return Checked(BRepPrimAPI_MakeSphere(20.0).Shape(), "Sphere"); }
TopoDS_Shape Torus() { return Checked(BRepPrimAPI_MakeTorus(25.0, 8.0).Shape(), "Torus"); }

// A loft from a circle to an ellipse hollowed to a wall of 0.5 % of its
// box diagonal, open at the top (B-spline and offset faces).
TopoDS_Shape ThinShell() {
  BRepOffsetAPI_ThruSections loft(true, false);
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 20.0)).Edge()).Wire());
  loft.AddWire(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(0, 0, 40), gp::DZ()), 25.0, 15.0)).Edge())
          .Wire());
  loft.Build();
  TopoDS_Shape solid = loft.Shape();
  TopTools_ListOfShape open;
  open.Append(TopFace(solid));
  BRepOffsetAPI_MakeThickSolid thick;
  thick.MakeThickSolidByJoin(solid, open, -0.005 * Diagonal(solid), 1e-4);
  return Checked(thick.Shape(), "ThinShell");
}

// A round profile swept along a helix of one and a half turns.
TopoDS_Shape HelicalSweep() {
  double const radius = 10.0, pitch = 8.0, turns = 1.5;
  Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), radius);
  gp_Lin2d line(gp_Pnt2d(0, 0), gp_Dir2d(2 * kPi, pitch));
  double length = turns * std::sqrt(4 * kPi * kPi + pitch * pitch);
  Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(line, 0.0, length).Value();
  TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(segment, cylinder).Edge();
  BRepLib::BuildCurves3d(edge);
  TopoDS_Wire spine = BRepBuilderAPI_MakeWire(edge).Wire();
  gp_Dir tangent(0.0, radius, pitch / (2 * kPi));
  TopoDS_Wire profile =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(radius, 0, 0), tangent), 2.0)).Edge()).Wire();
  BRepOffsetAPI_MakePipeShell pipe(spine);
  pipe.SetMode(true);
  pipe.Add(profile);
  pipe.Build();
  pipe.MakeSolid();
  return Checked(pipe.Shape(), "HelicalSweep");
}

// Two solids apart: a box and a ball.
TopoDS_Shape TwoSolids() {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  b.Add(c, BRepPrimAPI_MakeBox(30.0, 20.0, 10.0).Shape());
  b.Add(c, BRepPrimAPI_MakeSphere(gp_Pnt(50, 10, 5), 8.0).Shape());
  return Checked(c, "TwoSolids");
}

// The sorted corners of a triangle as one key.
unsigned long long FaceKey(int a, int b, int c) {
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  return (static_cast<unsigned long long>(unsigned(a)) << 42) | (static_cast<unsigned long long>(unsigned(b)) << 21) |
         unsigned(c);
}

std::string Point(double const* p) {
  std::ostringstream s;
  s << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  return s.str();
}

// The faces of the reference solid, to find how far a point lies from them.
class Surfaces {
public:
  Surfaces(TopoDS_Shape const& shape, double tol) : shape_(shape), tol_(tol) {
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
      TopoDS_Face f = TopoDS::Face(ex.Current());
      Bnd_Box box;
      BRepBndLib::Add(f, box, false);
      box.Enlarge(tol);
      faces_.push_back({box, new ShapeAnalysis_Surface(BRep_Tool::Surface(f))});
    }
  }
  // The distance from the point to the nearest face, when it is more than
  // the tolerance (0 when within it).
  double Off(double const* p) const {
    gp_Pnt q(p[0], p[1], p[2]);
    // The face the last node was on first: the hull's nodes come face by
    // face.
    auto on = [&](std::size_t i) {
      Face const& f = faces_[i];
      if (f.box.IsOut(q)) return false;
      f.surface->ValueOfUV(q, tol_);
      return f.surface->Gap() <= tol_;
    };
    if (last_ < faces_.size() && on(last_)) return 0.0;
    for (std::size_t i = 0; i < faces_.size(); ++i)
      if (i != last_ && on(i)) {
        last_ = i;
        return 0.0;
      }
    // The surface projection may miss at a seam or a pole: the exact
    // distance to the faces decides.
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(q).Vertex(), shape_);
    return d.IsDone() && d.Value() <= tol_ ? 0.0 : (d.IsDone() ? d.Value() : 1e300);
  }

private:
  struct Face {
    Bnd_Box box;
    Handle(ShapeAnalysis_Surface) surface;
  };
  std::vector<Face> faces_;
  mutable std::size_t last_ = 0;
  TopoDS_Shape shape_;
  double tol_;
};

double ShortestEdge(TopoDS_Shape const& shape) {
  double shortest = 1e300;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    TopoDS_Edge e = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(e)) continue;
    BRepAdaptor_Curve c(e);
    shortest = std::min(shortest, GCPnts_AbscissaPoint::Length(c));
  }
  return shortest;
}

double MaxTolerance(TopoDS_Shape const& shape) {
  double t = 0.0;
  for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE})
    for (TopExp_Explorer ex(shape, kind); ex.More(); ex.Next()) {
      if (kind == TopAbs_VERTEX) t = std::max(t, BRep_Tool::Tolerance(TopoDS::Vertex(ex.Current())));
      if (kind == TopAbs_EDGE) t = std::max(t, BRep_Tool::Tolerance(TopoDS::Edge(ex.Current())));
      if (kind == TopAbs_FACE) t = std::max(t, BRep_Tool::Tolerance(TopoDS::Face(ex.Current())));
    }
  return t;
}

// Disjoint sets of tetrahedra, by index.
class Blocks {
public:
  explicit Blocks(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = int(i);
  }
  int Find(int i) {
    while (parent_[std::size_t(i)] != i) i = parent_[std::size_t(i)] = parent_[std::size_t(parent_[std::size_t(i)])];
    return i;
  }
  void Join(int a, int b) { parent_[std::size_t(Find(a))] = Find(b); }

private:
  std::vector<int> parent_;
};

// Pairs of nodes of one block closer than `near` (the blocks of each node,
// sorted; solids that touch over a face mesh it apart), through a grid of
// that cell size.
int ClosePairs(std::vector<double> const& xyz, std::vector<std::vector<int>> const& blocksOf, double near,
               std::string& example) {
  auto together = [&](int i, int j) {
    auto const &a = blocksOf[std::size_t(i)], &b = blocksOf[std::size_t(j)];
    for (std::size_t p = 0, q = 0; p < a.size() && q < b.size();) {
      if (a[p] == b[q]) return true;
      if (a[p] < b[q]) ++p;
      else ++q;
    }
    return false;
  };
  std::unordered_map<long long, std::vector<int>> grid;
  auto cell = [&](double v) { return (long long)std::floor(v / near); };
  auto key = [](long long i, long long j, long long k) {
    return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL);
  };
  int n = int(xyz.size() / 3), pairs = 0;
  for (int i = 0; i < n; ++i) grid[key(cell(xyz[3 * i]), cell(xyz[3 * i + 1]), cell(xyz[3 * i + 2]))].push_back(i);
  for (int i = 0; i < n; ++i) {
    long long x = cell(xyz[3 * i]), y = cell(xyz[3 * i + 1]), z = cell(xyz[3 * i + 2]);
    for (long long a = x - 1; a <= x + 1; ++a)
      for (long long b = y - 1; b <= y + 1; ++b)
        for (long long c = z - 1; c <= z + 1; ++c) {
          auto it = grid.find(key(a, b, c));
          if (it == grid.end()) continue;
          for (int j : it->second) {
            if (j <= i || !together(i, j)) continue;
            double d = std::sqrt((xyz[3 * i] - xyz[3 * j]) * (xyz[3 * i] - xyz[3 * j]) +
                                 (xyz[3 * i + 1] - xyz[3 * j + 1]) * (xyz[3 * i + 1] - xyz[3 * j + 1]) +
                                 (xyz[3 * i + 2] - xyz[3 * j + 2]) * (xyz[3 * i + 2] - xyz[3 * j + 2]));
            if (d < near) {
              if (!pairs) example = "nodes " + std::to_string(i) + " and " + std::to_string(j) + " at " + Point(&xyz[3 * i]);
              ++pairs;
            }
          }
        }
  }
  return pairs;
}

// The sign of the volume of tetrahedron a b c d, zero within rounding of
// its edges' lengths.
int Orient(double const* a, double const* b, double const* c, double const* d) {
  auto from = [a](double const* x) { return gsl_Vector(x[0] - a[0], x[1] - a[1], x[2] - a[2]); };
  gsl_Vector const u = from(b), v = from(c), w = from(d);
  double const det = u.Dot(v.Cross(w));
  double const scale = u.Length() * v.Length() * w.Length();
  return det > 1e-10 * scale ? 1 : det < -1e-10 * scale ? -1 : 0;
}

// Whether segment p q passes through the inside of triangle a b c: its
// ends strictly on either side of the plane, the three sides strictly
// turning one way about it.
bool Pierces(double const* p, double const* q, double const* a, double const* b, double const* c) {
  int const sp = Orient(a, b, c, p), sq = Orient(a, b, c, q);
  if (sp == 0 || sq == 0 || sp == sq) return false;
  int const s1 = Orient(p, q, a, b), s2 = Orient(p, q, b, c), s3 = Orient(p, q, c, a);
  return s1 != 0 && s1 == s2 && s2 == s3;
}

// Pairs of hull triangles that cut each other (a side of one through the
// inside of the other, sides with a node of the other left out), through
// a grid of cells the mean side long.
int CrossingHullPairs(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& hull, std::string& example) {
  if (hull.size() < 2) return 0;
  auto at = [&](int n) { return &xyz[std::size_t(n) * 3]; };
  double sides = 0.0;
  for (auto const& t : hull) {
    double const *a = at(t[0]), *b = at(t[1]);
    sides += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  }
  double const cell = std::max(sides / double(hull.size()), 1e-12);
  auto key = [](long long i, long long j, long long k) { return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL); };
  std::unordered_map<long long, std::vector<int>> grid;
  std::vector<std::array<long long, 6>> boxes(hull.size());
  for (std::size_t i = 0; i < hull.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      double lo = 1e300, hi = -1e300;
      for (int n : hull[i]) {
        lo = std::min(lo, at(n)[k]);
        hi = std::max(hi, at(n)[k]);
      }
      boxes[i][std::size_t(k)] = (long long)std::floor(lo / cell);
      boxes[i][std::size_t(k) + 3] = (long long)std::floor(hi / cell);
    }
    auto const& b = boxes[i];
    for (long long x = b[0]; x <= b[3]; ++x)
      for (long long y = b[1]; y <= b[4]; ++y)
        for (long long z = b[2]; z <= b[5]; ++z) grid[key(x, y, z)].push_back(int(i));
  }
  auto cuts = [&](std::array<int, 3> const& s, std::array<int, 3> const& t) {
    for (int k = 0; k < 3; ++k) {
      int const p = s[std::size_t(k)], q = s[std::size_t((k + 1) % 3)];
      if (std::count(t.begin(), t.end(), p) || std::count(t.begin(), t.end(), q)) continue;
      if (Pierces(at(p), at(q), at(t[0]), at(t[1]), at(t[2]))) return true;
    }
    return false;
  };
  int pairs = 0;
  std::vector<int> seen(hull.size(), -1);
  for (std::size_t i = 0; i < hull.size(); ++i) {
    auto const& b = boxes[i];
    for (long long x = b[0]; x <= b[3]; ++x)
      for (long long y = b[1]; y <= b[4]; ++y)
        for (long long z = b[2]; z <= b[5]; ++z) {
          auto it = grid.find(key(x, y, z));
          if (it == grid.end()) continue;
          for (int j : it->second) {
            if (std::size_t(j) <= i || seen[std::size_t(j)] == int(i)) continue;
            seen[std::size_t(j)] = int(i);
            if (!cuts(hull[i], hull[std::size_t(j)]) && !cuts(hull[std::size_t(j)], hull[i])) continue;
            if (!pairs) example = "near " + Point(at(hull[i][0]));
            ++pairs;
          }
        }
  }
  return pairs;
}

}  // namespace

void ExpectMeshes(std::string const& path, std::string const& label, Known const* known, int divisor,
                  bool byCurvature) {
  TopoDS_Shape reference = Read(path);
  ASSERT_FALSE(reference.IsNull()) << path;
  double size = Diagonal(reference) / divisor;
  Result r = MeshAndCheck(path, reference, size, byCurvature);
  std::string const file = path.substr(path.find_last_of('/') + 1);
  std::printf("row %s /%d: %d tetrahedra, %d hull triangles, least shape %.4f, median %.4f, volume %+.3f %%\n",
              file.c_str(), divisor, r.elements, r.hull, r.leastShape, r.medianShape,
              r.expected > 0.0 ? 100.0 * (r.volume - r.expected) / r.expected : 0.0);
  if (known && known->error) {
    EXPECT_EQ(r.error, known->error) << label << " at size " << size << ": " << known->why;
    EXPECT_EQ(r.elements, 0) << label << " at size " << size;
    return;
  }
  if (known && !(r.error.empty() && r.faults.empty()))
    GTEST_SKIP() << known->why << ": " << r.error << " " << r.faults;
  EXPECT_EQ(r.error, "") << label << " at size " << size;
  EXPECT_EQ(r.faults, "") << label << " at size " << size << ": " << r.elements << " tetrahedra, " << r.hull
                          << " hull triangles, volume " << r.volume << " of " << r.expected;
}

std::vector<Part> const& Corpus() {
  static std::vector<Part> const parts = {
      {"FilletedBlock", FilletedBlock}, {"DrilledBlock", DrilledBlock}, {"SlottedPlate", SlottedPlate},
      {"CylinderBooleans", CylinderBooleans}, {"RevolvedBSpline", RevolvedBSpline}, {"Cone", Cone},
      {"Sphere", Sphere}, {"Torus", Torus}, {"ThinShell", ThinShell}, {"HelicalSweep", HelicalSweep},
      {"TwoSolids", TwoSolids}};
  return parts;
}

TopoDS_Shape Build(std::string const& name) {
  for (Part const& p : Corpus())
    if (name == p.name) return p.build();
  ADD_FAILURE() << "no corpus part " << name;
  return TopoDS_Shape();
}

Known const* KnownFailure(std::string const& part, std::string const& format, int divisor) {
  // Every row seeded by size and curvature meshes; a row that fails for a
  // reason known and stated goes here.
  static std::vector<Known> const known = {};
  for (Known const& k : known)
    if (part == k.part && (!*k.format || format == k.format) && divisor == k.divisor) return &k;
  return nullptr;
}

std::vector<int> const& Divisors() {
  // The sanitizer build runs the two coarsest sizes only, to keep its run
  // within the time of the whole suite.
#if defined(__SANITIZE_ADDRESS__)
  static std::vector<int> const d = {5, 10};
#else
  static std::vector<int> const d = {5, 10, 12, 13, 14, 15, 20, 21, 25, 40, 60};
#endif
  return d;
}

std::vector<int> const& EveryDivisor() {
#if defined(__SANITIZE_ADDRESS__)
  static std::vector<int> const d = {5, 10, 15};
#else
  static std::vector<int> const d = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
#endif
  return d;
}

double Diagonal(TopoDS_Shape const& shape) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

void Write(TopoDS_Shape const& shape, std::string const& format, std::string const& path) {
  // Through the library's writers, which keep the translator's log off
  // standard output.
  bool const written = format == "brep" ? cax_WriteBodyFile(shape, path) : cax_WriteStepFile(shape, path);
  ASSERT_TRUE(written) << path;
}

TopoDS_Shape Read(std::string const& path) { return tst_ReadShape(path); }

double GmshVolume(std::string const& path, double size) { return tst_GmshVolume(path, size); }

Result MeshAndCheck(std::string const& path, TopoDS_Shape const& reference, double size, bool byCurvature,
                    bool againstGmsh) {
  Result r;
  GProp_GProps props;
  BRepGProp::VolumeProperties(reference, props);
  r.expected = props.Mass();

  // The user's road: import, tetrahedral controls on every cell, a global
  // seed, generateMesh.
  std::vector<double> xyz;
  std::vector<std::array<int, 4>> tets;
  bool allTets = true;
  {
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
    bas_Mdb mdb = bas_Basis::Fetch();
    bas_WorkingScope scope(mdb);
    auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Part-1"));
    prtF_ImportGeometry(part.GetFeatureList(), cow_String(path.c_str()));
    mgt_MeshPart handle(&part);
    gml_GeometricModel const* gm = handle.ConstGetGM();
    if (!gm || gm->NumberOfCells() == 0) {
      r.error = "the file gave no solid";
      return r;
    }
    mgr_MGController::ComponentList changed;
    for (int i = 1; i <= gm->NumberOfCells(); ++i) {
      gml_SetMeshControlData(gm->GetCell(i), cax_MeshControls(5, 1, 0, 0, 0.0));
      changed.push_back(gm->GetCell(i));
    }
    mgr_MGController::CellList cellsChanged;
    mgr_GetMGProxy(const_cast<gml_GeometricModel*>(gm))->Controller().UpdateUserGraph(changed, cellsChanged);
    // Seeds by size and curvature, as Gmsh puts a few elements on every
    // circle whatever the size.
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(gm), size);
    if (byCurvature)
      const_cast<dns_PartSeeds*>(dns_GetPartSeedsAttrib(gm->GetCell(1)))->SetMethod(dns_PartSeeds::ByCurvature);
    try {
      mgnK_GenerateMesh({{handle, {}}});
    } catch (nex_Exception const& e) {
      r.error = e.AsString().Text();
    }
    if (msh_Mesh const* mesh = handle.ConstGetNativeMesh()) {
      bme_NodeData const& nd = mesh->ConstGetNodeData();
      bme_ElementData const& ed = mesh->ConstGetElementData();
      xyz.resize(std::size_t(nd.NumNodes()) * 3);
      for (int n = 0; n < nd.NumNodes(); ++n)
        for (int k = 0; k < 3; ++k) xyz[std::size_t(n) * 3 + std::size_t(k)] = nd.Coords(n)[k];
      for (int c = 0; c < ed.NumClasses(); ++c) allTets = allTets && std::string(ed.Class(c).GetElemType()) == "C3D4";
      for (int e = 0; e < ed.NumElements() && allTets; ++e) {
        int const* c = ed.Connectivity(e);
        tets.push_back({c[0], c[1], c[2], c[3]});
      }
    }
    bas_Basis::Replace(mdb);
  }
  r.nodes = int(xyz.size() / 3);
  r.elements = int(tets.size());
  mgn_FaultReport faults;
  if (!allTets) faults.Add("elements other than C3D4", "");
  if (tets.empty()) {
    faults.Add("no tetrahedra", r.error);
    r.faults = faults.Text();
    return r;
  }

  double const diagonal = Diagonal(reference);
  double const tol = std::max(1e-5 * diagonal, 2.0 * MaxTolerance(reference));
  static int const kFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  std::unordered_map<unsigned long long, int> faces;
  faces.reserve(tets.size() * 3);
  // Tetrahedra joined through the faces they share: one block a solid,
  // so solids that touch along an edge are told apart.
  std::unordered_map<unsigned long long, int> firstUser;
  firstUser.reserve(tets.size() * 3);
  Blocks blocks(tets.size());
  std::vector<double> shapes(tets.size());
  for (std::size_t e = 0; e < tets.size(); ++e) {
    auto const& t = tets[e];
    double v6 = tst_TetVolume6(&xyz[std::size_t(t[0]) * 3], &xyz[std::size_t(t[1]) * 3], &xyz[std::size_t(t[2]) * 3],
                               &xyz[std::size_t(t[3]) * 3]);
    if (!(v6 > 0.0)) faults.Add("tetrahedron without positive volume", "element " + std::to_string(e));
    r.volume += v6 / 6.0;
    double const* corner[4] = {&xyz[std::size_t(t[0]) * 3], &xyz[std::size_t(t[1]) * 3], &xyz[std::size_t(t[2]) * 3],
                               &xyz[std::size_t(t[3]) * 3]};
    shapes[e] = tst_TetScaledJacobian(corner);
    r.leastShape = e == 0 ? shapes[e] : std::min(r.leastShape, shapes[e]);
    for (auto const& f : kFaces) {
      unsigned long long const key = FaceKey(t[std::size_t(f[0])], t[std::size_t(f[1])], t[std::size_t(f[2])]);
      if (++faces[key] == 1) firstUser.emplace(key, int(e));
      else blocks.Join(firstUser[key], int(e));
    }
  }
  if (!shapes.empty()) {
    std::nth_element(shapes.begin(), shapes.begin() + std::ptrdiff_t(shapes.size() / 2), shapes.end());
    r.medianShape = shapes[shapes.size() / 2];
  }
  // Faces used once are the hull: closed, on the solid's faces.
  std::map<std::pair<int, unsigned long long>, int> hullSides;
  std::vector<char> onHull(xyz.size() / 3, 0);
  auto node = [](unsigned long long key, int k) { return int((key >> (42 - 21 * k)) & ((1u << 21) - 1)); };
  for (auto const& [key, uses] : faces) {
    if (uses > 2) faults.Add("triangle of more than two tetrahedra", "node " + std::to_string(node(key, 0)));
    if (uses != 1) continue;
    ++r.hull;
    for (int k = 0; k < 3; ++k) {
      int a = node(key, k), b = node(key, (k + 1) % 3);
      onHull[std::size_t(a)] = 1;
      ++hullSides[{blocks.Find(firstUser[key]),
                   (static_cast<unsigned long long>(unsigned(std::min(a, b))) << 32) | unsigned(std::max(a, b))}];
    }
  }
  for (auto const& [key, uses] : hullSides)
    if (uses != 2)
      faults.Add("hull side not shared by two hull triangles", "node " + std::to_string(int(key.second >> 32)));
  // Walls that cross hold a closed hull and fill it twice over somewhere.
  std::vector<std::array<int, 3>> hullTriangles;
  hullTriangles.reserve(std::size_t(r.hull));
  for (auto const& [key, uses] : faces)
    if (uses == 1) hullTriangles.push_back({node(key, 0), node(key, 1), node(key, 2)});
  std::string crossing;
  if (int pairs = CrossingHullPairs(xyz, hullTriangles, crossing))
    faults.Add("hull triangles that cut each other", std::to_string(pairs) + " pairs, " + crossing);
  Surfaces surfaces(reference, tol);
  for (std::size_t n = 0; n < onHull.size(); ++n)
    if (onHull[n])
      if (double off = surfaces.Off(&xyz[n * 3]))
        faults.Add("hull node off the solid's faces (an inner triangle with one tetrahedron)",
                   "node " + std::to_string(n) + " at " + Point(&xyz[n * 3]) + ", " + std::to_string(off) + " away");
  std::string example;
  double near = std::min(0.01 * size, 0.25 * ShortestEdge(reference));
  std::vector<std::vector<int>> blocksOf(xyz.size() / 3);
  for (std::size_t e = 0; e < tets.size(); ++e)
    for (int n : tets[e]) blocksOf[std::size_t(n)].push_back(blocks.Find(int(e)));
  for (auto& b : blocksOf) {
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
  }
  if (int pairs = ClosePairs(xyz, blocksOf, near, example))
    faults.Add("nodes closer than " + std::to_string(near), std::to_string(pairs) + " pairs, " + example);
  double const miss = std::fabs(r.volume - r.expected) / r.expected;
  if (miss > 0.005 && againstGmsh) {
    double g = GmshVolume(path, size);
    double gmiss = g > 0 ? std::fabs(g - r.expected) / r.expected : -1.0;
    if (g <= 0.0 || miss > gmiss + 0.001)
      faults.Add("volume", std::to_string(r.volume) + " against " + std::to_string(r.expected) + " (" +
                               std::to_string(100 * miss) + " % off; Gmsh's " +
                               (g > 0 ? std::to_string(100 * gmiss) + " %" : std::string("mesh failed")) + ")");
  }
  r.faults = faults.Text();
  r.xyz = std::move(xyz);
  r.tets = std::move(tets);
  return r;
}

}  // namespace tetcorpus
