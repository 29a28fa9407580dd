// Whole meshing runs, as the host starts them, on turned and extruded
// solids made by CAD systems and read from their files: a plate with two
// bosses drilled through (four planes and four cylinders) read from BREP,
// one made here the same way, the quarter turn of a square about an edge
// on the axis read from STEP, and, written to STEP and read back, an L
// profile filleted and drilled, a tube, a tapered block, a thin plate
// with a hole and a cylinder quartered through its axis. Under the default controls and with
// hexahedra by the sweep technique each meshes with hexahedra (wedges
// along the axis of the turn), no element inverted, of the solid's volume,
// conforming (its open faces the solid's skin).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include "cax_Body.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MeshSizeChecks.h"
#include "mms_MRGenSweep2D.h"
#include "mms_Utils.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mms_SweptMeshChecks.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

constexpr int kHex = 7, kHexDominated = 8, kStructured = 2, kSweep = 3;

TopoDS_Shape ReadBrep(std::string const& path) {
  TopoDS_Shape shape;
  BRep_Builder builder;
  if (!BRepTools::Read(shape, path.c_str(), builder)) return TopoDS_Shape();
  return shape;
}

TopoDS_Shape ReadStep(std::string const& path) {
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
  reader.TransferRoots();
  return reader.OneShape();
}

// The first solid of a shape.
TopoDS_Shape Solid(TopoDS_Shape const& shape) {
  TopExp_Explorer e(shape, TopAbs_SOLID);
  return e.More() ? e.Current() : TopoDS_Shape();
}

TopoDS_Shape MalTige() { return Solid(ReadBrep(tst_RealDataPath("mal_tige.brep"))); }

// A rod 0 <= z <= 12 of a slot's outline, bosses of radius 9 at x = 0 and
// x = 70, drilled through by holes of radius 4 and 5: four planes and four
// cylinders.
TopoDS_Shape DrilledRod() {
  TopoDS_Shape rod = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, -9, 0), gp_Pnt(70, 9, 12)).Shape(),
                                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 9, 12).Shape())
                         .Shape();
  rod = BRepAlgoAPI_Fuse(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 0, 0), gp_Dir(0, 0, 1)), 9, 12).Shape()).Shape();
  rod = BRepAlgoAPI_Cut(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 4, 14).Shape()).Shape();
  rod = BRepAlgoAPI_Cut(rod, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(70, 0, -1), gp_Dir(0, 0, 1)), 5, 14).Shape()).Shape();
  ShapeUpgrade_UnifySameDomain unify(rod, true, true, false);
  unify.Build();
  return Solid(unify.Shape());
}

// A block tapered from 2 x 2 at z = 0 to 1 x 1 at z = 1.5: its side edges
// meet no common direction, so only the general sweep carries its layers.
TopoDS_Shape TaperedBlock() {
  auto square = [](double h, double z) {
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true);
    return polygon.Wire();
  };
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(square(1.0, 0.0));
  loft.AddWire(square(0.5, 1.5));
  loft.Build();
  return Solid(loft.Shape());
}

// Written to STEP and read back, as a part made elsewhere would come.
TopoDS_Shape ThroughStep(TopoDS_Shape const& shape, char const* name) {
  std::string const path = tst_TempPath(std::string(name) + ".step");
  if (!cax_WriteStepFile(shape, path)) return TopoDS_Shape();
  TopoDS_Shape read = Solid(cax_ReadBodyFile(path));
  std::remove(path.c_str());
  return read;
}

// An L profile 4 x 3 of legs 1 thick, its inner corner filleted (radius
// 0.5), extruded 2 along z and drilled through its long leg (radius 0.3).
TopoDS_Shape FilletedL() {
  TopoDS_Shape l = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(4, 1, 2)).Shape(),
                                    BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(1, 3, 2)).Shape())
                       .Shape();
  ShapeUpgrade_UnifySameDomain unify(l, true, true, false);
  unify.Build();
  l = unify.Shape();
  BRepFilletAPI_MakeFillet fillet(l);
  for (TopExp_Explorer e(l, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
    gp_Pnt p = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    if (std::fabs(p.X() - 1) < 1e-9 && std::fabs(p.Y() - 1) < 1e-9) fillet.Add(0.5, TopoDS::Edge(e.Current()));
  }
  l = fillet.Shape();
  l = BRepAlgoAPI_Cut(l, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 0.5, -1), gp_Dir(0, 0, 1)), 0.3, 4).Shape()).Shape();
  return ThroughStep(Solid(l), "FilletedL");
}

// A tube of radii 1 and 1.5, 3 long along z.
TopoDS_Shape Tube() {
  TopoDS_Shape tube = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(1.5, 3).Shape(), BRepPrimAPI_MakeCylinder(1, 3).Shape()).Shape();
  return ThroughStep(Solid(tube), "Tube");
}

// A cylinder of radius 1.2, 2 long, quartered through its axis.
TopoDS_Shape QuarterCylinder() {
  return ThroughStep(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.2, 2.0, M_PI / 2).Shape(),
                     "QuarterCylinder");
}

// A thin plate 6 x 3 x 0.4 with a hole of radius 0.6 at its middle.
TopoDS_Shape ThinHoledPlate() {
  TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(6.0, 3.0, 0.4).Shape(),
                                       BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(3, 1.5, -1), gp_Dir(0, 0, 1)), 0.6, 3).Shape())
                           .Shape();
  return ThroughStep(Solid(plate), "ThinHoledPlate");
}

// A profile of the xz plane, closed, made a face.
TopoDS_Face Profile(std::vector<std::pair<double, double>> const& xz) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& [x, z] : xz) polygon.Add(gp_Pnt(x, 0, z));
  polygon.Close();
  return BRepBuilderAPI_MakeFace(polygon.Wire()).Face();
}

// The xy profile extruded along z by `height`, drilled along z by holes
// (x, y, radius).
TopoDS_Shape DrilledPrism(std::vector<std::pair<double, double>> const& xy, double height,
                          std::vector<std::array<double, 3>> const& holes) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& [x, y] : xy) polygon.Add(gp_Pnt(x, y, 0));
  polygon.Close();
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, height)).Shape();
  for (auto const& h : holes)
    prism = BRepAlgoAPI_Cut(prism, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(h[0], h[1], -1), gp_Dir(0, 0, 1)), h[2],
                                                            height + 2).Shape())
                .Shape();
  return Solid(prism);
}

TopoDS_Shape HoledT() {
  return ThroughStep(DrilledPrism({{0, 2}, {1.5, 2}, {1.5, 0}, {2.5, 0}, {2.5, 2}, {4, 2}, {4, 3}, {0, 3}}, 1.0,
                                  {{0.75, 2.5, 0.25}, {3.25, 2.5, 0.25}, {2, 1, 0.3}}),
                     "HoledT");
}

TopoDS_Shape HoledU() {
  return ThroughStep(DrilledPrism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 1.0,
                                  {{1.5, 0.5, 0.25}, {0.5, 2.2, 0.2}, {2.5, 2.2, 0.2}}),
                     "HoledU");
}

// Turned about z from the xz profile, through the whole turn.
TopoDS_Shape Turned(std::vector<std::pair<double, double>> const& xz, char const* name) {
  return ThroughStep(Solid(BRepPrimAPI_MakeRevol(Profile(xz), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * M_PI).Shape()),
                     name);
}

// A shaft of radius 1 stepped down to 0.6, chamfered at both ends and at
// the step.
TopoDS_Shape ChamferedShaft() {
  return Turned({{0, 0}, {0.8, 0}, {1, 0.2}, {1, 2}, {0.8, 2}, {0.6, 2.2}, {0.6, 3.8}, {0.4, 4}, {0, 4}},
                "ChamferedShaft");
}

// A bored flange: a disc of radius 3, 0.5 thick, with a hub of radius 1.2
// and 2 high, bored through with radius 0.6.
TopoDS_Shape Flange() {
  return Turned({{0.6, 0}, {3, 0}, {3, 0.5}, {1.2, 0.5}, {1.2, 2}, {0.6, 2}}, "Flange");
}

// Two cones base to base: a three-sided section, one side on the axis,
// every face turned about it.
TopoDS_Shape DoubleCone() { return Turned({{0, 0}, {1, 1}, {0, 2}}, "DoubleCone"); }

// The shape split by planes through the origin of the given normals: one
// part of cells sharing the cuts.
TopoDS_Shape SplitBy(TopoDS_Shape const& shape, std::vector<gp_Dir> const& normals, gp_Pnt const& origin) {
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  for (gp_Dir const& n : normals) tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(origin, n), -10, 10, -10, 10).Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.IsDone() ? split.Shape() : TopoDS_Shape();
}

// The flange cut where the hub meets the disc: two rings, each swept.
TopoDS_Shape FlangeInTwo() { return SplitBy(Flange(), {gp_Dir(0, 0, 1)}, gp_Pnt(0, 0, 0.5)); }

// The flange drilled through its disc by four bolt holes of radius 0.25
// on the circle of radius 2.1, then cut where the hub meets the disc.
TopoDS_Shape BoltedFlangeInTwo() {
  TopoDS_Shape flange = Flange();
  for (int k = 0; k < 4; ++k) {
    double const a = M_PI / 4 + k * M_PI / 2;
    flange = BRepAlgoAPI_Cut(flange, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2.1 * std::cos(a), 2.1 * std::sin(a), -1),
                                                                     gp_Dir(0, 0, 1)),
                                                              0.25, 3).Shape())
                 .Shape();
  }
  return SplitBy(ThroughStep(Solid(flange), "BoltedFlange"), {gp_Dir(0, 0, 1)}, gp_Pnt(0, 0, 0.5));
}

// The chamfered shaft cut into quarters through its axis: each a turn
// about an edge on the axis.
TopoDS_Shape QuarteredShaft() {
  return SplitBy(ChamferedShaft(), {gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)}, gp_Pnt(0, 0, 0));
}

// A torus of radii 2 and 0.5 about z, whole and through three quarters of
// a turn (two discs for ends).
TopoDS_Shape Torus() { return ThroughStep(Solid(BRepPrimAPI_MakeTorus(2.0, 0.5).Shape()), "Torus"); }
TopoDS_Shape PartialTorus() {
  return ThroughStep(Solid(BRepPrimAPI_MakeTorus(2.0, 0.5, 1.5 * M_PI).Shape()), "PartialTorus");
}

TopoDS_Shape QuarterTurn() { return Solid(ReadStep(tst_DataPath("mgn_AxisQuarterTurn.step"))); }

double Volume(TopoDS_Shape const& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

// The area of the faces that bound one solid of the shape alone.
double SkinOf(TopoDS_Shape const& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape solids;
  TopExp::MapShapesAndAncestors(shape, TopAbs_FACE, TopAbs_SOLID, solids);
  double area = 0.0;
  for (int i = 1; i <= solids.Extent(); ++i) {
    if (solids(i).Extent() != 1) continue;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(solids.FindKey(i), props);
    area += props.Mass();
  }
  return area;
}

struct Case {
  char const* name;
  TopoDS_Shape (*shape)();
  int faces;      // of the solid as read (each cell's counted)
  int topology;   // the cells' controls; 0: the defaults
  int technique;
  bool wedges;    // wedges along an axis beside the hexahedra
  int cells = 1;
  // At coarse seeds the volume may miss the tolerance by no more than
  // Gmsh's mesh of the same element size misses it; at the default seed
  // it holds within 1 %.
  bool gmsh = false;
  // The volume's tolerance at seeds coarser than a twentieth.
  double coarse = 0.06;
  // The least scaled corner Jacobian held from a twentieth on.
  double jacobian = 0.0;
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

// How far the element edges may lie under the seed along the solid's edges
// (the least edge median over h) and the face medians from it (over h), by
// row and seed size (the diagonal over 5, 10, 20, 30, 45, 60); rows not
// named keep 0.7 and 0.15. The known exceptions, measured:
// - circles under a floor of their own take more elements than the size
//   gives: holes of seven chords a turn (mal_tige, the rod, the plates, the
//   L, U and T at /5 to /20), the revolutions' floor of turned parts (tube,
//   flanges at /5 and /10, the shaft's arcs at every size), the quarter
//   cylinder's arc at /5 (four elements of 0.57 h each),
//   and the tori's section circles (32 a circle: 0.15 h at /5), the
//   double cone's circle under the revolutions' floor at /5 and /10 (28 a
//   turn: 0.32 h and 0.65 h; at /5 the section's three-sided piece also
//   gives each cone line three elements, 0.68 h);
// - faces of holed sources at coarse seeds: the nodes of a hole or arc
//   whose chords a floor of chords a turn made shorter than 0.7 h carry
//   sizes grown to twice the chord, at most 0.85 h, and the face's sizes
//   grade up from them (with the chords' own sizes mal_tige's ends kept 0.61 h
//   at /10, the bolted flange's discs 0.26 h, 0.49 h and 0.74 h at /5,
//   /10 and /20, the T's sources 0.31 h and 0.61 h at /5 and /10, the
//   rod's 0.32 h at /5; grown, 0.78 h, 0.39 h, 0.63 h, within 15 %,
//   0.37 h, 0.68 h and 0.33 h); still, at /5 and /10 the sources of
//   mal_tige, the rod, the plate, the L, the U, the T and the bolted
//   flange are a few h squared round holes of 0.2 h to 0.45 h chords, rings
//   of elements graded between hole and outline (the rod's at /10, 0.69 h:
//   meshed by the pieces of its medial axis it held 0.62 h, a strip of
//   thin skewed quadrilaterals along its length where two pieces' rows
//   met); the T's, the U's and
//   the rod's sources at /20 0.86 h, 0.86 h and 0.88 h, the quadrilaterals'
//   boundary triangles split from 1.5 sizes: from 1.4 they gave 0.80 h,
//   0.81 h and 0.86 h); a triangle
//   the pairing into quadrilaterals leaves over is passed through the
//   quadrilaterals to another and joined without new nodes, which keeps
//   the sizes (joined through strips of small quadrilaterals, four nodes
//   inside each triangle, the rod's source fell to 0.59 h at /20 with
//   elements of 0.03 h and least corner Jacobian 0.10, the L's to 0.80 h,
//   the flange's disc at /30 to 0.71 h); from /30 on
//   they hold 15 % (the T's source 0.86 h at /30, the flanges' discs
//   from /45 on; the flange's hub top at /45, meshed by pieces a ring of
//   twice as many elements outside as inside in graded rows, held 0.69 h);
// - faces whose inner element edges are the layers alone: the count rule
//   rounds a height to whole layers (the thin plate's sides, 0.4 high: one
//   layer, 0.60 h at /10 and 1.19 h at /20; the bolted flange's at /20,
//   1.15 h; the rod's, 12 high, one layer at /10, 1.32 h); n layers keep 15 % only where the height lies within 0.85 n h
//   to 1.15 n h, so mal_tige's sides, 20 high, miss it under every count at
//   /20 (1.61 h: two layers, 0.81 h) and /30 (2.42 h: two, 1.21 h; three
//   would give 0.81 h);
// - straight edges beside a hole nearer than the seed that no seed faces
//   take pieces no longer than the hole's width and gap: the T's bar, 4
//   long over holes 0.25 from it, six of 0.65 h at /5, its sources'
//   median 0.34 h (four pieces of 0.98 h left a quadrilateral between a
//   piece and the hole's chords of least corner Jacobian 0.13);
// - the quarter turn's quarter discs, a polar grid whose rows shorten
//   toward the axis: 0.85 h at every size from /20 on;
// - the shaft's and the tori's faces carry the
//   floored circles' spacing, and the tapered block's top, 1 wide, takes
//   the counts of its bottom, 2 wide (0.62 h along its edges).
struct SizeBars {
  char const* row;
  double edgeLow[6];
  double faceTolerance[6];
};
SizeBars const kSizeBars[] = {
    {"MalTige", {0.64, 0.33, 0.66, 0.7, 0.7, 0.7}, {0.56, 0.23, 0.2, 0.21, 0.15, 0.15}},
    {"DrilledRod", {0.61, 0.27, 0.7, 0.7, 0.7, 0.7}, {0.68, 0.33, 0.13, 0.15, 0.15, 0.15}},
    {"QuarterTurn", {0.7, 0.7, 0.7, 0.7, 0.7, 0.7}, {0.28, 0.23, 0.18, 0.15, 0.15, 0.15}},
    {"ThinHoledPlate", {0.32, 0.7, 0.7, 0.7, 0.7, 0.7}, {0.37, 0.42, 0.2, 0.15, 0.15, 0.15}},
    {"FilletedL", {0.36, 0.46, 0.7, 0.7, 0.7, 0.7}, {0.68, 0.3, 0.15, 0.15, 0.15, 0.15}},
    {"Tube", {0.28, 0.7, 0.7, 0.7, 0.7, 0.7}, {0.54, 0.46, 0.15, 0.15, 0.15, 0.15}},
    {"HoledU", {0.54, 0.22, 0.7, 0.7, 0.7, 0.7}, {0.63, 0.26, 0.15, 0.15, 0.15, 0.15}},
    {"FlangeInTwo", {0.25, 0.2, 0.7, 0.7, 0.7, 0.7}, {0.8, 0.62, 0.26, 0.15, 0.15, 0.15}},
    {"BoltedFlangeInTwo", {0.32, 0.36, 0.37, 0.55, 0.7, 0.7}, {0.72, 0.43, 0.15, 0.16, 0.15, 0.15}},
    {"QuarterCylinder", {0.54, 0.7, 0.7, 0.7, 0.7, 0.7}, {0.4, 0.24, 0.15, 0.15, 0.15, 0.15}},
    {"DoubleCone", {0.3, 0.6, 0.7, 0.7, 0.7, 0.7}, {0.35, 0.15, 0.15, 0.15, 0.15, 0.15}},
    {"HoledT", {0.65, 0.4, 0.63, 0.7, 0.7, 0.7}, {0.66, 0.33, 0.15, 0.15, 0.15, 0.15}},
    {"QuarteredShaft", {0.7, 0.34, 0.34, 0.36, 0.39, 0.38}, {0.88, 0.74, 0.45, 0.76, 0.41, 0.42}},
    {"Torus", {0.15, 0.19, 0.24, 0.36, 0.54, 0.7}, {0.42, 0.42, 0.77, 0.64, 0.45, 0.26}},
    {"PartialTorus", {0.15, 0.19, 0.24, 0.36, 0.54, 0.7}, {0.9, 0.79, 0.75, 0.64, 0.45, 0.26}},
    {"TaperedBlockGeneral", {0.7, 0.59, 0.59, 0.59, 0.6, 0.61}, {0.5, 0.27, 0.27, 0.27, 0.3, 0.32}},
};

mgr_SizeLimits SizeBarsFor(std::string const& row, int divisor) {
  mgr_SizeLimits limits;
  int const divisors[] = {5, 10, 20, 30, 45, 60};
  std::size_t const at = std::size_t(std::find(std::begin(divisors), std::end(divisors), divisor) - std::begin(divisors));
  for (SizeBars const& b : kSizeBars)
    if (row == b.row && at < 6) {
      limits.low = b.edgeLow[at];
      limits.faceTolerance = b.faceTolerance[at];
    }
  return limits;
}

class RealSweptPart : public mgr_PartRunFixture {
protected:
  // Meshes the case's solid, the part seeded at its box diagonal over
  // `divisor` (0: the default seed), and checks the mesh.
  void MeshAndCheck(Case const& c, int divisor);
  // The least scaled corner Jacobian of the last mesh checked.
  double leastJacobian = 0.0;
};

class RealSweptParts : public RealSweptPart, public ::testing::WithParamInterface<Case> {};

TEST_P(RealSweptParts, MeshWithHexahedraOfTheSolidsVolume) { MeshAndCheck(GetParam(), 0); }

void RealSweptPart::MeshAndCheck(Case const& c, int divisor) {
  TopoDS_Shape const shape = c.shape();
  ASSERT_FALSE(shape.IsNull());
  int faces = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
  ASSERT_EQ(faces, c.faces);
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  ASSERT_EQ(model->NumberOfCells(), c.cells);
  if (c.topology) {
    SetCellControls(c.topology, c.technique);
  } else {
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  }
  double seed = 0.0;
  if (divisor) {
    gsl_BBox box;
    for (int i = 1; i <= model->NumberOfCells(); ++i) box.Add(model->GetCell(i)->BBox());
    seed = box.Size() / divisor;
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), seed);
  }

  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::UserGraph())));

  ASSERT_NE(mesh, nullptr) << "failure kind "
                           << (mut_GetMeshOutcome()->Failures().empty() ? -1 : int(mut_GetMeshOutcome()->Failures()[0].kind))
                           << " " << (mut_GetMeshOutcome()->Failures().empty() ? "" : mut_GetMeshOutcome()->Failures()[0].text);
  EXPECT_TRUE(mut_GetMeshOutcome()->Failures().empty());
  int const hex = mgr_CountElements(*mesh, "C3D8R"), wedges = mgr_CountElements(*mesh, "C3D6");
  EXPECT_GT(hex, 0);
  EXPECT_EQ(hex + wedges, mesh->NumElements());
  if (!c.wedges) EXPECT_EQ(wedges, 0);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  leastJacobian = tst_LeastCornerJacobian(*mesh);
  if (divisor >= 20) EXPECT_GT(leastJacobian, c.jacobian);
  // Coarser, a hole of a few chords leaves inner nodes of the source between
  // a chord and its arc, off the trimmed face.
  if (!c.wedges && c.cells == 1 && divisor >= 45) EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  // Within 1 % from a seed of a twentieth of the diagonal on; coarser
  // seeds put a few chords on the holes and arcs, which cut off more.
  double const solid = Volume(shape);
  // The default seed is held to 1 % where the case says so.
  double const tolerance = divisor >= 20 || (!divisor && c.gmsh) ? 0.01 : c.coarse;
  double const volume = tst_SolidVolume(*mesh);
  if (c.gmsh && seed > 0.0 && divisor <= 20 && std::fabs(volume - solid) > tolerance * solid) {
    std::string const path = tst_TempPath(std::string(c.name) + "_gmsh.step");
    ASSERT_TRUE(cax_WriteStepFile(shape, path));
    double const gmsh = tst_GmshVolume(path, seed);
    std::remove(path.c_str());
    ASSERT_GT(gmsh, 0.0) << "Gmsh gave no mesh";
    EXPECT_LE(std::fabs(volume - solid), std::fabs(gmsh - solid) + 0.001 * solid)
        << "mesh " << volume << ", Gmsh's " << gmsh << ", solid " << solid;
  } else {
    EXPECT_NEAR(volume, solid, tolerance * solid);
  }
  // Conforming: no element face shared by three, and the faces that one
  // element alone bounds are the solid's skin, no inner face left open.
  int shared = 0;
  double const skin = tst_SkinArea(*mesh, &shared);
  EXPECT_EQ(shared, 0);
  double const area = SkinOf(shape);
  EXPECT_NEAR(skin, area, tolerance * area);
  if (divisor) {
    // Element edges along the solid's edges and face medians against the
    // seed, measured apart from the mesher.
    mgr_MeshSizes sizes = mgr_MeasureSizes(*mesh, shape, 1e-5 * mgr_Diagonal(shape));
    // The quartered shaft's axis lies inside the part: no open face holds it.
    if (c.wedges && c.cells > 1)
      for (std::size_t i = sizes.edges.size(); i-- > 0;)
        if (sizes.edges[i].count == 0) {
          sizes.edges.erase(sizes.edges.begin() + std::ptrdiff_t(i));
          sizes.edgeLengths.erase(sizes.edgeLengths.begin() + std::ptrdiff_t(i));
        }
    EXPECT_EQ(mgr_SizeFaults(sizes, seed, SizeBarsFor(c.name, divisor)), "") << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Read, RealSweptParts,
    ::testing::Values(Case{"MalTigeDefault", MalTige, 8, 0, 0, false},
                      Case{"MalTigeSweep", MalTige, 8, kHex, kSweep, false},
                      Case{"DrilledRodDefault", DrilledRod, 8, 0, 0, false},
                      Case{"DrilledRodSweep", DrilledRod, 8, kHex, kSweep, false},
                      Case{"QuarterTurnDefault", QuarterTurn, 5, 0, 0, true},
                      Case{"QuarterTurnStructured", QuarterTurn, 5, kHex, kStructured, true},
                      Case{"QuarterTurnSweep", QuarterTurn, 5, kHex, kSweep, true},
                      Case{"TaperedBlockSweep", TaperedBlock, 6, kHex, kSweep, false},
                      Case{"FilletedLDefault", FilletedL, 10, 0, 0, false},
                      Case{"TubeDefault", Tube, 4, 0, 0, false},
                      Case{"ThinHoledPlateDefault", ThinHoledPlate, 7, 0, 0, false},
                      Case{"ThinHoledPlateSweep", ThinHoledPlate, 7, kHex, kSweep, false},
                      Case{"HoledTDefault", HoledT, 13, 0, 0, false},
                      Case{"HoledUDefault", HoledU, 13, 0, 0, false},
                      Case{"DoubleConeSweep", DoubleCone, 2, kHexDominated, kSweep, true},
                      Case{"FlangeInTwoDefault", FlangeInTwo, 9, 0, 0, false, 2},
                      Case{"BoltedFlangeInTwoDefault", BoltedFlangeInTwo, 13, 0, 0, false, 2},
                      Case{"QuarteredShaftSweep", QuarteredShaft, 40, kHexDominated, kSweep, true, 4},
                      // The tube's circle takes an element per twentieth of a
                      // half turn at the default seed, and the pieces of the
                      // partial one's disc ends keep that floor: both within
                      // 1 % of their volume.
                      Case{"TorusDefault", Torus, 1, 0, 0, false, 1, true},
                      Case{"PartialTorusDefault", PartialTorus, 3, 0, 0, false, 1, true}),
    [](auto const& info) { return std::string(info.param.name); });

// Six seed sizes from the box diagonal over 5 to over 60, default controls.
class RealSweptPartSeeds : public RealSweptPart, public ::testing::WithParamInterface<std::tuple<Case, int>> {};

TEST_P(RealSweptPartSeeds, MeshWithHexahedraAtEverySeedSize) {
  MeshAndCheck(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Read, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"MalTige", MalTige, 8, 0, 0, false},
                                         // The rod, the L, the U and the T (below) hold least
                                         // corner Jacobians of 0.15, 0.35, 0.35 and 0.36 from a
                                         // twentieth on (triangles left over joined through
                                         // strips of small quadrilaterals: 0.10, 0.18, 0.30
                                         // and 0.27; the L's 0.21 where the node moves that
                                         // open folded pairs went halfway at once; the T's
                                         // 0.32 where only corners under 13 degrees or over
                                         // 167 were opened after smoothing).
                                         Case{"DrilledRod", DrilledRod, 8, 0, 0, false, 1, false, 0.06, 0.15},
                                         Case{"QuarterTurn", QuarterTurn, 5, 0, 0, true},
                                         Case{"ThinHoledPlate", ThinHoledPlate, 7, 0, 0, false},
                                         Case{"FilletedL", FilletedL, 10, 0, 0, false, 1, false, 0.06, 0.35},
                                         // Turned: under the turning floor its circles take
                                         // the revolutions' floor. Its ring, at most 1.6 times
                                         // as long outside as inside, is cut into pieces that
                                         // stay grids (with transitions they crowded their
                                         // rows: 0.33 to 0.49 of least corner Jacobian).
                                         Case{"Tube", Tube, 4, 0, 0, false, 1, true, 0.06, 0.9},
                                         Case{"HoledU", HoledU, 13, 0, 0, false, 1, false, 0.06, 0.35},
                                         // The circle where hub meets disc bounds two faces
                                         // of the disc's source, each cut apart: both
                                         // meet on it, in quadrilaterals only. Turned, its
                                         // circles keep the revolutions' turning floor
                                         // where the seed leaves one under seven a turn.
                                         Case{"FlangeInTwo", FlangeInTwo, 9, 0, 0, false, 2, true},
                                         Case{"BoltedFlangeInTwo", BoltedFlangeInTwo, 13, 0, 0, false, 2, true}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// The tapered block (a loft of two squares, its side edges meeting in no
// common direction) meshed through the generator under sweep controls at
// the default seed and the six sizes: the region the cell meshed by is the
// general sweep's, and no corner Jacobian under 0.62 from a twentieth
// of the diagonal on.
class RealGeneralSweep : public RealSweptPart, public ::testing::WithParamInterface<int> {};

TEST_P(RealGeneralSweep, MeshesTheTaperedBlockWithHexahedra) {
  MeshAndCheck(Case{"TaperedBlockGeneral", TaperedBlock, 6, kHex, kSweep, false}, GetParam());
  // Its layers are smoothed a few sweeps only: smoothed toward their fixed
  // point they skewed the elements between them (0.51 at /45 and /60).
  if (GetParam() >= 20) EXPECT_GT(leastJacobian, 0.62);
  mms_MeshRegion const* region = mms_GetMeshRegionByType(model->GetCell(1), mms_MRT_Sweep);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->DynTypeId(), mms_MRGenSweep2D::TypeId());
}

INSTANTIATE_TEST_SUITE_P(Read, RealGeneralSweep, ::testing::Values(0, 5, 10, 20, 30, 45, 60),
                         [](auto const& info) { return "Diagonal_over_" + std::to_string(info.param); });

// Coarse seeds on sources where the pairing and smoothing leave a
// quadrilateral corner under 31.5 or over 148.5 degrees: a free node of
// it moves where the worst corner round it opens and no side at it gets
// shorter, so the least corner Jacobian holds (0.23 and 0.14 where the
// corners stayed; mal_tige's 0.26 where only corners under 13 or over
// 167 degrees were opened). The thin plate's hole at a tenth: a hole
// node's one inner side left a corner of 155 degrees, under the 157.5
// from which corners were opened (0.43). Where two quadrilaterals split a
// few-chord hole node's corner unevenly, one corner near flat or closed
// that no free node opens, the poor one is cut again with its neighbours:
// the bolted flange at a tenth and the rod at a fifth held 0.31 and 0.16
// (the U's and the T's sources at a twentieth 0.49 and 0.49).
// A source meshed by the pieces of its medial axis whose rows meet in
// thin or skewed quadrilaterals where a piece runs narrow is meshed whole
// as well, and that mesh kept where its worst corner is better: the rod,
// the L and the U at a tenth held 0.13, 0.30 and 0.23, the plate and
// mal_tige at a fifth 0.28 and 0.08, the flange at a forty-fifth 0.41.
// The T's bar, its holes 0.25 from its long edge, at a fifth: that edge
// takes six pieces, not four of 0.98 h over the holes' chords (0.13).
struct CoarseCorners {
  Case c;
  int divisor;
  double jacobian;
};
void PrintTo(CoarseCorners const& c, std::ostream* os) { *os << c.c.name << "_" << c.divisor; }

class RealSweptPartCorners : public RealSweptPart, public ::testing::WithParamInterface<CoarseCorners> {};

TEST_P(RealSweptPartCorners, OpenPoorCornersAtCoarseSeeds) {
  MeshAndCheck(GetParam().c, GetParam().divisor);
  EXPECT_GT(leastJacobian, GetParam().jacobian);
}

INSTANTIATE_TEST_SUITE_P(
    Coarse, RealSweptPartCorners,
    ::testing::Values(CoarseCorners{Case{"MalTige", MalTige, 8, 0, 0, false}, 10, 0.27},
                      CoarseCorners{Case{"HoledT", HoledT, 13, 0, 0, false, 1, true, 0.06, 0.36}, 5, 0.35},
                      CoarseCorners{Case{"BoltedFlangeInTwo", BoltedFlangeInTwo, 13, 0, 0, false, 2, true}, 10, 0.4},
                      CoarseCorners{Case{"DrilledRod", DrilledRod, 8, 0, 0, false, 1, false, 0.06, 0.15}, 5, 0.3},
                      CoarseCorners{Case{"HoledU", HoledU, 13, 0, 0, false, 1, false, 0.06, 0.35}, 20, 0.52},
                      CoarseCorners{Case{"HoledT", HoledT, 13, 0, 0, false, 1, true, 0.06, 0.36}, 20, 0.51},
                      CoarseCorners{Case{"ThinHoledPlate", ThinHoledPlate, 7, 0, 0, false}, 10, 0.58},
                      CoarseCorners{Case{"DrilledRod", DrilledRod, 8, 0, 0, false, 1, false, 0.06, 0.15}, 10, 0.34},
                      CoarseCorners{Case{"FilletedL", FilletedL, 10, 0, 0, false, 1, false, 0.06, 0.35}, 10, 0.42},
                      CoarseCorners{Case{"HoledU", HoledU, 13, 0, 0, false, 1, false, 0.06, 0.35}, 10, 0.43},
                      CoarseCorners{Case{"ThinHoledPlate", ThinHoledPlate, 7, 0, 0, false}, 5, 0.58},
                      CoarseCorners{Case{"MalTige", MalTige, 8, 0, 0, false}, 5, 0.15},
                      CoarseCorners{Case{"FlangeInTwo", FlangeInTwo, 9, 0, 0, false, 2, true}, 45, 0.51}),
    [](auto const& info) { return std::string(info.param.c.name) + "_" + std::to_string(info.param.divisor); });

// Finer seeds, where a quadrilateral at a hole node kept a corner of 144
// to 150 degrees: a free node and one beside it are moved together in
// every quadrilateral whose worst corner is under 36 degrees or over 144,
// not only 31.5 and 148.5, so a poor one opens on and the nearly poor
// ones beside it open too (the bolted flange, the T, mal_tige and the L
// at a thirtieth held 0.506, 0.536, 0.541 and 0.523).
INSTANTIATE_TEST_SUITE_P(
    Fine, RealSweptPartCorners,
    ::testing::Values(CoarseCorners{Case{"BoltedFlangeInTwo", BoltedFlangeInTwo, 13, 0, 0, false, 2, true}, 30, 0.55},
                      CoarseCorners{Case{"HoledT", HoledT, 13, 0, 0, false, 1, true, 0.06, 0.36}, 30, 0.59},
                      CoarseCorners{Case{"MalTige", MalTige, 8, 0, 0, false}, 30, 0.58},
                      CoarseCorners{Case{"FilletedL", FilletedL, 10, 0, 0, false, 1, false, 0.06, 0.35}, 30, 0.57}),
    [](auto const& info) { return std::string(info.param.c.name) + "_" + std::to_string(info.param.divisor); });

// Rounded ends at finer seeds: the boundary triangles at a node on an arc
// split from 1.4 sizes, as at a corner over 160 degrees. Split from 1.5,
// an arc node was left between two triangles whose quadrilateral took
// both its chords, a corner of 169 degrees on mal_tige's end at /45
// (least corner Jacobian 0.18; the rod's at /20, 0.35). Such a node left
// between two triangles gets a third, and no merge or passage takes both
// chords at a node whose corner is over 160 degrees: on the rod's end at
// /45 a quadrilateral took them at 167 degrees (0.22).
INSTANTIATE_TEST_SUITE_P(
    Arcs, RealSweptPartCorners,
    ::testing::Values(CoarseCorners{Case{"MalTige", MalTige, 8, 0, 0, false}, 45, 0.45},
                      CoarseCorners{Case{"DrilledRod", DrilledRod, 8, 0, 0, false, 1, false, 0.06, 0.15}, 20, 0.38},
                      CoarseCorners{Case{"DrilledRod", DrilledRod, 8, 0, 0, false, 1, false, 0.06, 0.15}, 45, 0.5}),
    [](auto const& info) { return std::string(info.param.c.name) + "_" + std::to_string(info.param.divisor); });

// The quarter cylinder cut into blocks about its midpoints, as the
// structured technique meshes a cell of two three-sided ends, at every
// size (at a fifth its arc takes the four elements the seed asks for, the
// radii three). The double cone turned whole with wedges on the axis: its
// section touches the axis at both ends, so its circle is the one side of
// the revolution, and it takes the revolutions' turning floor (28 a turn)
// where the size gives fewer: within 1 % of the solid's volume at every
// size (9 a turn at a fifth kept 92.1 %, Gmsh's mesh of that size 97.1 %);
// the T drilled by holes of radius 0.25 and 0.3 (at a fifth and a
// twentieth they take the seven chords of a turn, whose polygons leave
// 1 % more than the solid's volume at a twentieth: no more than Gmsh's
// mesh of the same size leaves).
INSTANTIATE_TEST_SUITE_P(
    QuarterCylinder, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"QuarterCylinder", QuarterCylinder, 5, 0, 0, true}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(
    Quartered, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"DoubleCone", DoubleCone, 2, kHexDominated, kSweep, true, 1, false, 0.01}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(
    SmallHoles, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"HoledT", HoledT, 13, 0, 0, false, 1, true, 0.06, 0.36}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// The chamfered shaft quartered through its axis, turned about the edge
// on the axis with wedges there. Its profile is cut into five pieces, two
// cuts ending on a third: the pieces' opposite sides take equal counts, so
// that no transition puts a lone corner of a quadrilateral on the axis.
// Its one turn count takes an element per fourteenth of a half turn (7
// a quarter) where the seed gives the largest arc fewer: at a fifth and a
// twentieth no further from the solid's volume than Gmsh's mesh of the
// same size (2 and 6 a quarter kept 90 % and 98.9 %).
INSTANTIATE_TEST_SUITE_P(
    QuarteredShaft, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"QuarteredShaft", QuarteredShaft, 40, kHexDominated, kSweep, true, 4, true}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// The full torus, read from STEP, at the six sizes: from a forty-fifth on
// the section disc is cut into pieces whose coedges on the section circle
// must join into one closed discrete coedge; its node list runs round the
// whole circle from the vertex, each element code naming the edge joining
// two neighbours, and it holds every node of the mesh lying on the circle.
class RealFullRevolution : public RealSweptPart, public ::testing::WithParamInterface<int> {};

TEST_P(RealFullRevolution, TiesTheWholeSectionCircleToItsEdge) {
  TopoDS_Shape const shape = Torus();
  ASSERT_FALSE(shape.IsNull());
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  gsl_BBox box = model->GetCell(1)->BBox();
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), box.Size() / GetParam());
  std::unique_ptr<msh_Mesh> mesh(mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::UserGraph())));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, model->GetCell(1)), "");
  msh_DCoedgeArray const* dcel = mesh->Dcel();
  ASSERT_NE(dcel, nullptr);
  ASSERT_EQ(dcel->NumDEntities(), 2);
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  double const resolution = 1e-6 * box.Size();
  for (int i = 0; i < dcel->NumDEntities(); ++i) {
    msh_DCoedge const& d = dcel->Get(i);
    gml_EdgeGI const* edge = d.GCoedge()->Edge();
    ASSERT_TRUE(edge->IsClosed());
    std::vector<int> const& list = d.Nodes();
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list.front(), list.back()) << "coedge " << i;
    EXPECT_LT(edge->StartVertex()->Point().Distance(gsl_Point(nodes.Coords(list.front())[0], nodes.Coords(list.front())[1],
                                                              nodes.Coords(list.front())[2])),
              resolution)
        << "coedge " << i;
    std::vector<int> inner(list.begin(), list.end() - 1);
    std::sort(inner.begin(), inner.end());
    EXPECT_EQ(std::adjacent_find(inner.begin(), inner.end()), inner.end()) << "coedge " << i << " repeats a node";
    int onEdge = 0;
    for (int n = 0; n < nodes.NumNodes(); ++n)
      if (edge->DistanceTo(gsl_Point(nodes.Coords(n)[0], nodes.Coords(n)[1], nodes.Coords(n)[2])) < resolution) ++onEdge;
    EXPECT_EQ(int(inner.size()), onEdge) << "coedge " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Torus, RealFullRevolution, ::testing::Values(5, 10, 20, 30, 45, 60),
                         [](auto const& info) { return "Diagonal_over_" + std::to_string(info.param); });

// The torus and the partial torus, read from STEP: their section circles
// take a floor of their own (32 a whole circle where the seed allows), so
// that from a twentieth of the diagonal on the mesh holds the solid's
// volume and skin within 1 %, coarser no further from them than Gmsh's
// mesh of the same size.
INSTANTIATE_TEST_SUITE_P(
    Tori, RealSweptPartSeeds,
    ::testing::Combine(::testing::Values(Case{"Torus", Torus, 1, 0, 0, false, 1, true},
                                         Case{"PartialTorus", PartialTorus, 3, 0, 0, false, 1, true}),
                       ::testing::Values(5, 10, 20, 30, 45, 60)),
    [](auto const& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
