// The revolved face region on faces built in code with OpenCASCADE: disks,
// half disks, annuli, sectors, cylinders, cones, spheres and tori, with and
// without seams; classification, the sweep-path property, seed
// propagation, node placement and the meshes of every family.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "gml_CircleFit.h"
#include "gml_GeometricModel.h"
#include "gml_SweepPathProp.h"
#include "mms_CurvedFaces.h"
#include "mms_MRRevolve1D.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"

using namespace mms_curved;

namespace {

double const kPi = 3.14159265358979323846;
char const* const kInconsistent = "mms_MRRevolve1D:Data inconsistency detected";

// A region whose working steps the tests can reach.
class Probe : public mms_MRRevolve1D {
public:
  explicit Probe(gml_FaceGI const* face) : mms_MRRevolve1D(face, true, false) {}
  int classifyCalls = 0;
  // The sides the boundary breaks into, and the angle that sets.
  int CountSides() {
    sides_.clear();
    if (!CollectSides()) return -1;
    return int(sides_.size());
  }
  double WorkingAngle() const { return angle_; }
  std::vector<double> MeridianPath(int& count) {
    source_->DistributeNodes();
    target_->DistributeNodes();
    int middle = 0;
    double radians = 0.0;
    gsl_Vector axis;
    return GetMeridianPathNodes(source_->GetNodesPos(), target_->GetNodesPos(), source_->NumNodes(), count, middle,
                                radians, axis);
  }
};

// A body of the test and its face under test.
struct Body {
  std::unique_ptr<gml_GeometricModel> model;
  gml_FaceGI* face = nullptr;
};

Body MakeBody(TopoDS_Shape const& shape, std::function<bool(gml_FaceGI const*)> pick) {
  Body b;
  b.model = std::make_unique<gml_GeometricModel>(shape);
  for (int f = 1; f <= b.model->NumberOfFaces(); ++f)
    if (pick(b.model->GetFace(f))) {
      b.face = b.model->GetFace(f);
      break;
    }
  return b;
}

std::function<bool(gml_FaceGI const*)> OfKind(int kind) {
  return [kind](gml_FaceGI const* f) { return f->SurfaceKind() == kind; };
}
std::function<bool(gml_FaceGI const*)> Any() {
  return [](gml_FaceGI const*) { return true; };
}
// The planar face whose centroid lies lowest.
std::function<bool(gml_FaceGI const*)> PlanarAtZ0() {
  return [](gml_FaceGI const* f) { return f->IsPlanar() && std::fabs(f->Centroid().z()) < 1e-9; };
}

gp_Ax2 AxisAt(double x, double y) { return gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)); }

TopoDS_Edge Arc(double r, double a0, double a1, gp_Ax2 const& ax = AxisAt(0, 0)) {
  return BRepBuilderAPI_MakeEdge(gp_Circ(ax, r), a0, a1).Edge();
}
TopoDS_Edge Line(gp_Pnt a, gp_Pnt b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

TopoDS_Wire Wire(std::vector<TopoDS_Edge> const& edges) {
  BRepBuilderAPI_MakeWire w;
  for (TopoDS_Edge const& e : edges) w.Add(e);
  return w.Wire();
}

TopoDS_Face PlanarFace(TopoDS_Wire const& outer, std::vector<TopoDS_Wire> const& holes = {}) {
  BRepBuilderAPI_MakeFace mf(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), outer);
  for (TopoDS_Wire const& h : holes) mf.Add(TopoDS::Wire(h.Reversed()));
  return mf.Face();
}

Body Disk(int pieces = 1) {
  std::vector<TopoDS_Edge> edges;
  for (int i = 0; i < pieces; ++i) edges.push_back(Arc(1.0, 2 * kPi * i / pieces, 2 * kPi * (i + 1) / pieces));
  return MakeBody(PlanarFace(Wire(edges)), Any());
}

// The bottom of a prism over a disk whose circle has `pieces` edges: a
// planar face that bounds a cell.
Body PrismBottom(int pieces) {
  std::vector<TopoDS_Edge> edges;
  for (int i = 0; i < pieces; ++i) edges.push_back(Arc(1.0, 2 * kPi * i / pieces, 2 * kPi * (i + 1) / pieces));
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(PlanarFace(Wire(edges)), gp_Vec(0, 0, 1)).Shape();
  return MakeBody(prism, PlanarAtZ0());
}

Body Annulus(double cx = 0.0, double cy = 0.0, double inner = 0.4) {
  TopoDS_Wire outer = Wire({Arc(2.0, 0, 2 * kPi)});
  TopoDS_Wire hole = Wire({Arc(inner, 0, 2 * kPi, AxisAt(cx, cy))});
  return MakeBody(PlanarFace(outer, {hole}), Any());
}

// A half disk of radius 1 above the x axis; its diameter in two edges (or one).
Body HalfDisk(bool splitDiameter) {
  TopoDS_Edge arc = Arc(1.0, 0, kPi);
  std::vector<TopoDS_Edge> e{arc};
  if (splitDiameter) {
    e.push_back(Line(gp_Pnt(-1, 0, 0), gp_Pnt(0, 0, 0)));
    e.push_back(Line(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)));
  } else
    e.push_back(Line(gp_Pnt(-1, 0, 0), gp_Pnt(1, 0, 0)));
  return MakeBody(PlanarFace(Wire(e)), Any());
}

// A sector of 90 degrees: a radius, the arc, the other radius.
Body Sector() {
  return MakeBody(PlanarFace(Wire({Line(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)), Arc(1.0, 0, kPi / 2),
                                   Line(gp_Pnt(0, 1, 0), gp_Pnt(0, 0, 0))})),
                  Any());
}

Body Polygon(int n) {
  std::vector<TopoDS_Edge> e;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n, b = 2 * kPi * (i + 1) / n;
    e.push_back(Line(gp_Pnt(std::cos(a), std::sin(a), 0), gp_Pnt(std::cos(b), std::sin(b), 0)));
  }
  return MakeBody(PlanarFace(Wire(e)), Any());
}

// A rectangle whose bottom is two edges, the wire starting at the second.
Body RectangleStartingMidSide() {
  gp_Pnt a(0, 0, 0), m(1, 0, 0), b(2, 0, 0), c(2, 1, 0), d(0, 1, 0);
  return MakeBody(PlanarFace(Wire({Line(m, b), Line(b, c), Line(c, d), Line(d, a), Line(a, m)})), Any());
}

Body Cylinder(double angle) { return MakeBody(BRepPrimAPI_MakeCylinder(1.0, 2.0, angle).Shape(), OfKind(gml_CylinderSurface)); }
Body Frustum(double angle) { return MakeBody(BRepPrimAPI_MakeCone(1.0, 0.5, 1.0, angle).Shape(), OfKind(gml_ConeSurface)); }
Body Cone() { return MakeBody(BRepPrimAPI_MakeCone(1.0, 0.0, 1.5).Shape(), OfKind(gml_ConeSurface)); }
Body Sphere() { return MakeBody(BRepPrimAPI_MakeSphere(1.0).Shape(), OfKind(gml_SphereSurface)); }
Body SphereWedge(double angle) {
  return MakeBody(BRepPrimAPI_MakeSphere(1.0, angle).Shape(), OfKind(gml_SphereSurface));
}
Body Hemisphere() {
  return MakeBody(BRepPrimAPI_MakeSphere(1.0, 0.0, kPi / 2).Shape(), OfKind(gml_SphereSurface));
}
Body QuarterTorus() { return MakeBody(BRepPrimAPI_MakeTorus(2.0, 0.5, kPi / 2).Shape(), OfKind(gml_TorusSurface)); }
// A torus sheet between the meridians at u0 and u1, its seam along v = 0.
Body TorusSheet(double u0, double u1) {
  Handle(Geom_ToroidalSurface) s = new Geom_ToroidalSurface(gp_Ax3(gp::XOY()), 2.0, 0.5);
  return MakeBody(BRepBuilderAPI_MakeFace(s, u0, u1, 0.0, 2 * kPi, 1e-7).Face(), Any());
}

void SeedAll(gml_FaceGI const* face, int n) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetNumElements(n);
}
// Seeds the closed edges (circles) with `around` and the others with `along`.
void SeedByKind(gml_FaceGI const* face, int around, int along) {
  for (gml_EdgeGI* e : face->Edges())
    if (!e->IsDegenerate()) dns_SetDensity(e)->SetNumElements(e->IsClosed() ? around : along);
}

std::string KindsFault(msh_Mesh const& m) {
  bme_NodeData const& nd = m.ConstGetNodeData();
  std::vector<int> want(std::size_t(nd.NumNodes()), 0);
  for (int i = 0; i < m.Dcel()->NumDEntities(); ++i)
    for (int k : m.Dcel()->Get(i).Nodes()) want[std::size_t(k)] = 2;
  for (int i = 0; i < m.Dvl()->NumDEntities(); ++i) want[std::size_t(m.Dvl()->Get(i).NodeIndex())] = 3;
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (nd.Kind(i) != want[std::size_t(i)])
      return "node " + std::to_string(i) + " kind " + std::to_string(int(nd.Kind(i))) + " for " +
             std::to_string(want[std::size_t(i)]);
  return "";
}

// Why a revolved mesh of the face is not valid, or "": a node off the face;
// an element corner turning against the face's normal at its node (corners
// on the axis, at apices and poles, are not judged); an element edge used twice the same way;
// free element edges other than the segments of the face's boundary (a
// seam's segments are inner); an area short of the face's by more than
// `shortfall` (a share) or above it.
std::string RevolvedMeshFault(msh_Mesh const& m, mms_MRRevolve1D const& region, double shortfall) {
  gml_FaceGI const* face = region.Face();
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  auto at = [&](int i) {
    double const* c = nd.Coords(i);
    return gsl_Point(c[0], c[1], c[2]);
  };
  FaceOracle oracle = OracleOf(face);
  std::vector<gsl_Vector> normal(std::size_t(nd.NumNodes()));
  gsl_Vector const axis = *region.AxisDirection();
  for (int i = 0; i < nd.NumNodes(); ++i) {
    if (!oracle.contains(at(i))) return "node " + std::to_string(i) + " off the face";
    if ((at(i) - *region.AxisPoint()).Cross(axis).Length() > 1e-9) normal[std::size_t(i)] = face->NormalAtPoint(at(i));
  }
  std::map<std::pair<int, int>, int> directed;
  double area = 0.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i) {
      if (++directed[{c[i], c[(i + 1) % n]}] > 1) return "edge used twice in one direction";
      gsl_Vector const& nn = normal[std::size_t(c[i])];
      if (nn.Length() == 0.0) continue;
      gsl_Point p = at(c[i]);
      if (!((at(c[(i + 1) % n]) - p).Cross(at(c[(i + n - 1) % n]) - p).Dot(nn) > 0.0))
        return "element " + std::to_string(e) + " turns against the face at corner " + std::to_string(i);
    }
    gsl_Vector d = n == 4 ? (at(c[2]) - at(c[0])).Cross(at(c[3]) - at(c[1]))
                          : (at(c[1]) - at(c[0])).Cross(at(c[2]) - at(c[0]));
    area += d.Length() / 2;
  }
  int free = 0;
  for (auto const& d : directed)
    if (!directed.count({d.first.second, d.first.first})) ++free;
  int boundary = 0;
  for (gml_CoedgeGI const* c : face->Coedges())
    if (!c->Edge()->IsDegenerate() && !mms_IsSeamCoedge(c)) boundary += dns_GetDensity(c)->IntproNumElem();
  if (free != boundary) return "free edges " + std::to_string(free) + " of " + std::to_string(boundary);
  double const exact = face->Area();
  if (area < exact * (1 - shortfall) || area > exact * (1 + 1e-9))
    return "area " + std::to_string(area) + " of " + std::to_string(exact);
  return "";
}

// The share of a disk's area that an inscribed polygon of n sides misses.
double PolygonShortfall(int n) { return 1.0 - n * std::sin(2 * kPi / n) / (2 * kPi) + 0.02; }

// Every face vertex has a discrete vertex; every coedge a discrete coedge
// whose nodes run from its start vertex's node.
std::string TopologyFault(msh_Mesh const& m, gml_FaceGI const* face) {
  for (gml_VertexGI const* v : face->Vertices())
    if (!m.GetDiscreteVertex(v)) return "vertex without a node";
  for (gml_CoedgeGI const* c : face->Coedges()) {
    if (c->Edge()->IsDegenerate()) continue;
    msh_DCoedge const* d = m.GetDiscreteCoedge(c);
    if (!d) return "coedge without nodes";
    int start = m.GetDiscreteVertex(c->StartVertex())->NodeIndex();
    if (d->Nodes().front() != start) return "coedge nodes do not start at its start vertex";
    for (signed char code : d->EdgeCodes())
      if (code == 0) return "element edge not found on a coedge";
  }
  return "";
}

}  // namespace

// ---- region basics

TEST(mms_MRRevolve1D, TypeIdentifiersAndRegionType) {
  Body b = Disk();
  mms_MRRevolve1D r(b.face, true, false);
  EXPECT_EQ(mms_MRRevolve1D::TypeId(), 52690954u);
  EXPECT_EQ(r.DynTypeId(), 52690954u);
  EXPECT_EQ(r.RegionType(), 8);
  EXPECT_EQ(r.MeshFamily(), mms_RFF_None);
  EXPECT_EQ(r.Angle(), 0.0);
  EXPECT_EQ(r.Tolerance(), 1e-6);
  EXPECT_TRUE(r.HasPathSide());
  EXPECT_TRUE(r.HasSourceTarget());
  EXPECT_FALSE(r.SourceSide());
  EXPECT_EQ(r.NumInterSides(), 0u);
  EXPECT_EQ(r.GenerateMesh(), nullptr);  // not classified
  // Seed propagation holds the face's sides until the word is cleared.
  EXPECT_EQ(r.BalanceHold(), 4);
  r.SetBalanceHold(0);
  EXPECT_EQ(r.BalanceHold(), 0);
}

namespace {
class VirtualFace : public gml_VirtualCompIntegrator {
public:
  explicit VirtualFace(gml_FaceGI* face) : face_(face) {}
  bool HasVirtualComps() const override { return true; }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    return gc == face_ ? std::vector<gml_GeometricComponent*>{face_} : std::vector<gml_GeometricComponent*>{};
  }

private:
  gml_FaceGI* face_;
};
}  // namespace

TEST(mms_MRRevolve1D, VirtualFaceIsNeverValidAndTheAnswerIsKept) {
  Body b = Disk();
  b.model->SetVirtualCompIntegrator(std::make_unique<VirtualFace>(b.face));
  mms_MRRevolve1D r(b.face, true, false);
  EXPECT_FALSE(r.IsValid());
  EXPECT_EQ(r.MeshFamily(), mms_RFF_None);  // not classified
  b.model->SetVirtualCompIntegrator(nullptr);
  EXPECT_FALSE(r.IsValid());  // from the cache, though the face is no longer virtual
  mms_MRRevolve1D fresh(b.face, true, false);
  EXPECT_TRUE(fresh.IsValid());
}

TEST(mms_MRRevolve1D, CopiesGoOnlyOntoFacesThatQualify) {
  Body disk = Disk();
  Body square = Polygon(4);
  mms_MRRevolve1D r(disk.face, true, false);
  ASSERT_TRUE(r.IsValid());
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(disk.face->Edges()[0]); }), kInconsistent);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(square.face); }), kInconsistent);
  EXPECT_EQ(mms_GetMeshRegionByType(square.face, mms_MRT_Revolve1D), nullptr);  // the failed copy is gone
  Body other = Disk();
  r.CopyToComponent(other.face);
  auto* copy = dynamic_cast<mms_MRRevolve1D*>(mms_GetMeshRegionByType(other.face, mms_MRT_Revolve1D));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->MeshFamily(), mms_RFF_Apex);
}

// ---- classification

namespace {
struct ClassifyCase {
  char const* name;
  std::function<Body()> make;
  bool valid;
  int family;
  double angle;
  bool full;
  bool sourceTarget;
  unsigned interSides;
  std::function<void(mms_MRRevolve1D const&, Body const&)> more;
};
void PrintTo(ClassifyCase const& c, std::ostream* os) { *os << c.name; }

class Classification : public ::testing::TestWithParam<ClassifyCase> {};

bool Near(gsl_Point const& p, double x, double y, double z) { return p.Distance(gsl_Point(x, y, z)) < 1e-9; }

void NoMore(mms_MRRevolve1D const&, Body const&) {}

std::vector<ClassifyCase> ClassifyCases() {
  auto const none = mms_RFF_None;
  return {
      {"DiskOfOneCircle", [] { return Disk(); }, true, mms_RFF_Apex, 360, true, false, 1,
       [](mms_MRRevolve1D const& r, Body const&) {
         EXPECT_FALSE(r.SourceSide());
         EXPECT_FALSE(r.TargetSide());
         EXPECT_TRUE(Near(*r.AxisPoint(), 0, 0, 0));
         EXPECT_NEAR(std::fabs(r.AxisDirection()->z()), 1.0, 1e-12);
       }},
      {"DiskOfFourQuarterArcsStaysOneSide", [] { return PrismBottom(4); }, true, mms_RFF_Apex, 360, true, false, 1,
       NoMore},
      // Two half circles on a face of a cell split into two sides of 180
      // degrees; a plane then has no half disk, so the face is refused.
      {"PlanarFaceOfTwoHalfCircles", [] { return PrismBottom(2); }, false, none, 180, false, true, 0, NoMore},
      {"HemisphereOfTwoHalfMeridians", [] { return SphereWedge(kPi); }, true, mms_RFF_TwoApex, 180, false, true, 0,
       NoMore},
      {"SphereLuneOf90Degrees", [] { return SphereWedge(kPi / 2); }, true, mms_RFF_TwoApex, 90, false, true, 0,
       NoMore},
      {"SphereLuneOf270Degrees", [] { return SphereWedge(1.5 * kPi); }, true, mms_RFF_TwoApex, 270, false, true, 0,
       NoMore},
      {"FullSphereSeamTwice", [] { return Sphere(); }, true, mms_RFF_TwoApex, 360, true, true, 0, NoMore},
      {"HemisphereCapWithSeam", [] { return Hemisphere(); }, true, mms_RFF_Apex, 360, true, true, 1, NoMore},
      {"Annulus", [] { return Annulus(); }, true, mms_RFF_Strip, 360, true, false, 2, NoMore},
      {"QuarterTorusSeamTwice", [] { return QuarterTorus(); }, true, mms_RFF_Closed, 90, false, true, 2,
       [](mms_MRRevolve1D const& r, Body const&) {
         EXPECT_TRUE(r.HasPathSide());
         EXPECT_TRUE(r.SourceSide()->IsClosed());
         EXPECT_TRUE(r.TargetSide()->IsClosed());
       }},
      {"HalfDisk", [] { return HalfDisk(true); }, true, mms_RFF_Apex, 180, false, true, 1,
       [](mms_MRRevolve1D const& r, Body const&) {
         EXPECT_TRUE(Near(*r.AxisPoint(), 0, 0, 0));
         EXPECT_TRUE(Near(*r.Apex(), 0, 0, 0));
         EXPECT_TRUE(r.SourceSide()->StartPosition().Distance(gsl_Point(0, 0, 0)) < 1e-9);
       }},
      {"HalfDiskWithOneDiameterEdge", [] { return HalfDisk(false); }, false, none, 0, false, true, 0, NoMore},
      {"QuarterCylinder", [] { return Cylinder(kPi / 2); }, true, mms_RFF_Strip, 90, false, true, 2, NoMore},
      {"QuarterConeFrustum", [] { return Frustum(kPi / 2); }, true, mms_RFF_Strip, 90, false, true, 2, NoMore},
      {"FullCylinderSeamTwice", [] { return Cylinder(2 * kPi); }, true, mms_RFF_Strip, 360, true, true, 2,
       [](mms_MRRevolve1D const& r, Body const&) {
         // The seam is source and target.
         ASSERT_EQ(r.SourceSide()->NumCoedges(), 1);
         EXPECT_EQ(r.SourceSide()->GetCoedge(0)->Edge(), r.TargetSide()->GetCoedge(0)->Edge());
         EXPECT_NE(r.SourceSide()->GetCoedge(0), r.TargetSide()->GetCoedge(0));
       }},
      {"FullConeApexAtTheTip", [] { return Cone(); }, true, mms_RFF_Apex, 360, true, true, 1, NoMore},
      {"ThreeLoops", [] { return MakeBody(PlanarFace(Wire({Arc(3.0, 0, 2 * kPi)}), {Wire({Arc(0.5, 0, 2 * kPi, AxisAt(1, 0))}), Wire({Arc(0.5, 0, 2 * kPi, AxisAt(-1, 0))})}), Any()); },
       false, none, 0, false, true, 0, NoMore},
      {"HexagonOfSixSides", [] { return Polygon(6); }, false, none, 0, false, true, 0, NoMore},
      {"SquareOfStraightSides", [] { return Polygon(4); }, false, none, 0, false, true, 0, NoMore},
      // The first assignment's arc is a straight side: the next assignment fits.
      {"SectorTriesTheNextAssignment", [] { return Sector(); }, true, mms_RFF_Apex, 90, false, true, 1,
       [](mms_MRRevolve1D const& r, Body const&) {
         EXPECT_EQ(gml_CoedgeCurveKind(r.InterSides()[0]->GetCoedge(0)), 2);
         EXPECT_TRUE(Near(r.SourceSide()->StartPosition(), 0, 0, 0));
         EXPECT_TRUE(Near(r.TargetSide()->StartPosition(), 0, 0, 0));
       }},
      {"CirclesOffsetAcrossTheirNormals", [] { return Annulus(0.3, 0.0); }, false, none, 0, false, true, 0, NoMore},
      // Centres (0, 0, 0) and (1, -1, 0): their coordinate differences sum to
      // zero, yet they are not one centre.
      {"CirclesAtZeroAndOneMinusOne", [] { return Annulus(1.0, -1.0, 0.5); }, false, none, 0, false, true, 0, NoMore},
  };
}

}  // namespace

TEST_P(Classification, FamilySidesAndAngle) {
  ClassifyCase const& c = GetParam();
  Body b = c.make();
  ASSERT_TRUE(b.face);
  mms_MRRevolve1D r(b.face, true, false);
  EXPECT_EQ(r.IsValid(), c.valid);
  if (!c.valid) {
    if (c.angle != 0.0) {
      EXPECT_NEAR(r.Angle(), c.angle, 1e-9);
    }
    return;
  }
  EXPECT_EQ(r.MeshFamily(), c.family);
  EXPECT_NEAR(r.Angle(), c.angle, 1e-6);
  EXPECT_EQ(r.FullRevolution(), c.full);
  EXPECT_EQ(r.HasSourceTarget(), c.sourceTarget);
  EXPECT_EQ(r.NumInterSides(), c.interSides);
  ASSERT_TRUE(r.AxisDirection() && r.AxisPoint());
  EXPECT_NEAR(r.AxisDirection()->Length(), 1.0, 1e-12);
  c.more(r, b);
}

INSTANTIATE_TEST_SUITE_P(Faces, Classification, ::testing::ValuesIn(ClassifyCases()),
                         [](::testing::TestParamInfo<ClassifyCase> const& i) { return std::string(i.param.name); });

TEST(mms_MRRevolve1D, SideCountsOfBoundaries) {
  struct Row {
    char const* name;
    std::function<Body()> make;
    int sides;
    double angle;
  } const rows[] = {
      {"two half circles on a cell", [] { return PrismBottom(2); }, 2, 180},
      {"four quarter circles on a cell", [] { return PrismBottom(4); }, 1, 0},
      {"two half circles on a sheet", [] { return Disk(2); }, 1, 0},
      {"hexagon", [] { return Polygon(6); }, -1, 0},
      {"pentagon", [] { return Polygon(5); }, -1, 0},
      {"five sides whose first and last join", [] { return RectangleStartingMidSide(); }, 4, 0},
      {"annulus", [] { return Annulus(); }, 2, 0},
  };
  for (Row const& row : rows) {
    Body b = row.make();
    Probe p(b.face);
    EXPECT_EQ(p.CountSides(), row.sides) << row.name;
    EXPECT_EQ(p.WorkingAngle(), row.angle) << row.name;
  }
}

// ---- the sweep-path property and seeds

TEST(mms_MRRevolve1D, SweepPathProperty) {
  Body disk = Disk();
  mms_MRRevolve1D unclassified(disk.face, true, false);
  EXPECT_TRUE(unclassified.OrientToSweepPathProp());  // no property, no sides
  gml_SetSweepPathProp(disk.face, disk.face->Coedges()[0], true);
  EXPECT_FALSE(unclassified.OrientToSweepPathProp());  // a property, no sides

  Body quarter = Cylinder(kPi / 2);
  mms_MRRevolve1D r(quarter.face, true, false);
  ASSERT_TRUE(r.IsValid());
  gml_CoedgeGI const* path = r.InterSides()[0]->GetCoedge(0);
  bool along = r.InterSides()[0]->Orientation(0);
  gml_VertexGI const* sourceStart = r.SourceSide()->StartVertex();
  gml_VertexGI const* targetStart = r.TargetSide()->StartVertex();
  gml_SetSweepPathProp(quarter.face, path, along);
  EXPECT_TRUE(r.OrientToSweepPathProp());
  EXPECT_EQ(r.SourceSide()->StartVertex(), sourceStart);  // already aligned
  gml_SetSweepPathProp(quarter.face, path, !along);
  EXPECT_TRUE(r.OrientToSweepPathProp());
  EXPECT_EQ(r.SourceSide()->StartVertex(), targetStart);  // swapped
  EXPECT_EQ(r.InterSides()[0]->StartVertex(), r.SourceSide()->EndVertex());  // paths run from the new source
  // A coedge on no intermediate side.
  gml_SetSweepPathProp(quarter.face, r.SourceSide()->GetCoedge(0), true);
  EXPECT_FALSE(r.OrientToSweepPathProp());
  gml_ClearSweepPathProp(quarter.face);
  EXPECT_TRUE(r.OrientToSweepPathProp());
}

TEST(mms_MRRevolve1D, SeedsAcrossTheFace) {
  std::vector<gml_GeometricComponent const*> coedges;
  std::vector<int> flags;
  // A full revolution: the seam is source and target; nothing is tied.
  Body full = Cylinder(2 * kPi);
  mms_MRRevolve1D f(full.face, true, false);
  ASSERT_TRUE(f.IsValid());
  f.PropagateSeeds(f.SourceSide()->GetCoedge(0), 1, coedges, flags);
  EXPECT_TRUE(coedges.empty());
  // Its two circles are tied to each other.
  f.PropagateSeeds(f.InterSides()[0]->GetCoedge(0), 1, coedges, flags);
  ASSERT_EQ(coedges.size(), 1u);
  EXPECT_EQ(coedges[0], f.InterSides()[1]->GetCoedge(0));
  coedges.clear();
  flags.clear();

  // A quarter cylinder: the source line carries its seeds to the target
  // line, once however often it is asked.
  Body quarter = Cylinder(kPi / 2);
  mms_MRRevolve1D q(quarter.face, true, false);
  ASSERT_TRUE(q.IsValid());
  gml_CoedgeGI const* s = q.SourceSide()->GetCoedge(0);
  gml_CoedgeGI const* t = q.TargetSide()->GetCoedge(0);
  q.PropagateSeeds(s, 1, coedges, flags);
  q.PropagateSeeds(s, 1, coedges, flags);
  ASSERT_EQ(coedges.size(), 1u);
  EXPECT_EQ(coedges[0], t);
  // The source's start and the target's start lie side by side: the flag
  // says whether that is the target coedge's own start.
  EXPECT_EQ(bool(flags[0]), (s->StartVertex() == q.SourceSide()->StartVertex()) == (t->StartVertex() == q.TargetSide()->StartVertex()));
  q.PropagateSeeds(nullptr, 1, coedges, flags);
  EXPECT_EQ(coedges.size(), 1u);
  coedges.clear();
  flags.clear();

  // A side of two coedges ties nothing.
  TopoDS_Face split = PlanarFace(Wire({Line(gp_Pnt(1, 0, 0), gp_Pnt(1.5, 0, 0)), Line(gp_Pnt(1.5, 0, 0), gp_Pnt(2, 0, 0)),
                                       Arc(2.0, 0, kPi / 2), Line(gp_Pnt(0, 2, 0), gp_Pnt(0, 1, 0)),
                                       TopoDS::Edge(Arc(1.0, 0, kPi / 2).Reversed())}));
  Body ring = MakeBody(split, Any());
  mms_MRRevolve1D p(ring.face, true, false);
  ASSERT_TRUE(p.IsValid());
  ASSERT_EQ(p.MeshFamily(), mms_RFF_Strip);
  msh_PolyCurve const* twoCoedges = p.SourceSide()->NumCoedges() == 2 ? p.SourceSide() : p.TargetSide();
  ASSERT_EQ(twoCoedges->NumCoedges(), 2);
  p.PropagateSeeds(twoCoedges->GetCoedge(0), 1, coedges, flags);
  EXPECT_TRUE(coedges.empty());
}

// ---- nodes

namespace {
gsl_Point NodeAt(msh_Mesh const& m, int i) {
  double const* c = m.ConstGetNodeData().Coords(i);
  return {c[0], c[1], c[2]};
}
int CountOfType(msh_Mesh const& m, char const* type) {
  bme_ElementData const& ed = m.ConstGetElementData();
  int n = 0;
  for (int k = 0; k < ed.NumClasses(); ++k)
    if (std::string(ed.Class(k).GetElemType()) == type) n += ed.Class(k).NumElements();
  return n;
}
}  // namespace

TEST(mms_MRRevolve1D, FlatDiskFromOneCircle) {
  for (int around = 3; around <= 12; ++around) {
    Body b = Disk();
    SeedAll(b.face, around);
    mms_MRRevolve1D r(b.face, true, false);
    ASSERT_TRUE(r.IsValid());
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    ASSERT_TRUE(m);
    // The apex is the centre; the virtual source runs straight from the
    // circle's start vertex to it, one segment for each element length.
    ASSERT_TRUE(r.Apex());
    EXPECT_LT(r.Apex()->Distance(gsl_Point(0, 0, 0)), 1e-12);
    EXPECT_LT(NodeAt(*m, 0).Distance(gsl_Point(0, 0, 0)), 1e-12);
    gsl_Point start = b.face->Coedges()[0]->StartVertex()->Point();
    double h = 2 * std::sin(kPi / around);
    int segments = std::max(1, int(1.0 / h));
    for (int k = 1; k <= segments; ++k) {
      gsl_Point p = NodeAt(*m, k);
      EXPECT_LT((p - gsl_Point(0, 0, 0)).Cross(start - gsl_Point(0, 0, 0)).Length(), 1e-12) << around;
      EXPECT_NEAR(p.Distance(gsl_Point(0, 0, 0)), double(k) / segments, 1e-12) << around;
    }
    // A source shorter than the circle's first element has one segment:
    // triangles only.
    EXPECT_EQ(CountOfType(*m, "R3D3"), around) << around;
    EXPECT_EQ(CountOfType(*m, "R3D4"), around * (segments - 1)) << around;
    EXPECT_EQ(m->ConstGetElementData().NumClasses(), segments > 1 ? 2 : 1) << around;
    EXPECT_EQ(RevolvedMeshFault(*m, r, PolygonShortfall(around)), "") << around;
    EXPECT_EQ(KindsFault(*m), "") << around;
  }
}

TEST(mms_MRRevolve1D, FullTwoApexPathClosesOnItsStart) {
  Body b = Sphere();
  SeedAll(b.face, 6);
  Probe r(b.face);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.FullRevolution());
  int count = 0;
  std::vector<double> path = r.MeridianPath(count);
  ASSERT_GE(count, 3);
  ASSERT_EQ(path.size(), std::size_t(count) * 3);
  for (int d = 0; d < 3; ++d) EXPECT_EQ(path[std::size_t(count - 1) * 3 + d], path[std::size_t(d)]);
  // The stations lie on the equator, evenly round it.
  for (int j = 0; j < count - 1; ++j) {
    gsl_Point p(path[std::size_t(j) * 3], path[std::size_t(j) * 3 + 1], path[std::size_t(j) * 3 + 2]);
    EXPECT_NEAR(p.Distance(gsl_Point(0, 0, 0)), 1.0, 1e-9);
    EXPECT_NEAR(p.z(), 0.0, 1e-9);
  }
}

TEST(mms_MRRevolve1D, ClosedPathSegmentsTruncate) {
  Body b = QuarterTorus();
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.MeshFamily(), mms_RFF_Closed);
  gsl_Point s = r.SourceSide()->StartPosition();
  double radius = std::hypot(s.x(), s.y());
  double arc = radius * kPi / 2;
  struct Row {
    double share;
    int segments;
  } const rows[] = {{0.4, 2}, {0.34, 2}, {0.3, 3}, {0.7, 1}, {1.5, 1}, {0.23, 4}};
  for (Row const& row : rows) {
    std::vector<double> source{s.x(), s.y(), s.z(), s.x(), s.y(), s.z() + row.share * arc};
    int n = 0;
    std::vector<double> path = r.GetPathNodePositions(source, n);
    EXPECT_EQ(n, row.segments) << row.share;
    ASSERT_EQ(path.size(), std::size_t(n + 1) * 3);
    gsl_Point t = r.TargetSide()->StartPosition();
    EXPECT_LT(gsl_Point(path[std::size_t(n) * 3], path[std::size_t(n) * 3 + 1], path[std::size_t(n) * 3 + 2]).Distance(t), 1e-12);
  }
  EXPECT_EQ(r.Angle(), 90.0);
}

// The path walk of a torus sheet whose meridians lie at 0.75 pi and
// 1.25 pi: past pi the angular parameter goes on from -pi.
TEST(mms_MRRevolve1D, PathWalkPastPi) {
  Body b = TorusSheet(0.75 * kPi, 1.25 * kPi);
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.MeshFamily(), mms_RFF_Closed);
  gsl_Point s = r.SourceSide()->StartPosition();
  double arc = std::hypot(s.x(), s.y()) * kPi / 2;
  std::vector<double> source{s.x(), s.y(), s.z(), s.x(), s.y(), s.z() + arc / 8.5};
  int n = 0;
  std::vector<double> path = r.GetPathNodePositions(source, n);
  ASSERT_EQ(n, 8);
  double a0 = std::atan2(s.y(), s.x());
  double step = (r.Angle() * kPi / 180) / n;
  gsl_Point t = r.TargetSide()->StartPosition();
  double sense = std::remainder(std::atan2(t.y(), t.x()) - a0, 2 * kPi) > 0 ? 1.0 : -1.0;
  for (int j = 0; j <= n; ++j) {
    gsl_Point p(path[std::size_t(j) * 3], path[std::size_t(j) * 3 + 1], path[std::size_t(j) * 3 + 2]);
    EXPECT_NEAR(std::hypot(p.x(), p.y()), std::hypot(s.x(), s.y()), 1e-9) << j;
    EXPECT_NEAR(p.z(), s.z(), 1e-9) << j;
    EXPECT_NEAR(std::remainder(std::atan2(p.y(), p.x()) - (a0 + sense * step * j), 2 * kPi), 0.0, 1e-9) << j;
  }
}

// ---- meshes

namespace {
struct MeshCase {
  char const* name;
  std::function<Body()> make;
  int family;
  double shortfallSides;  // the polygon count that bounds the area shortfall
};
void PrintTo(MeshCase const& c, std::ostream* os) { *os << c.name; }
class Meshes : public ::testing::TestWithParam<MeshCase> {};

std::vector<MeshCase> MeshCases() {
  return {
      {"Disk", [] { return Disk(); }, mms_RFF_Apex, 0},
      {"DiskOfFourArcs", [] { return PrismBottom(4); }, mms_RFF_Apex, 0},
      {"Annulus", [] { return Annulus(); }, mms_RFF_Strip, 0},
      {"HalfDisk", [] { return HalfDisk(true); }, mms_RFF_Apex, 0},
      {"Sector", [] { return Sector(); }, mms_RFF_Apex, 0},
      {"QuarterCylinder", [] { return Cylinder(kPi / 2); }, mms_RFF_Strip, 0},
      {"QuarterFrustum", [] { return Frustum(kPi / 2); }, mms_RFF_Strip, 0},
      {"FullCylinder", [] { return Cylinder(2 * kPi); }, mms_RFF_Strip, 0},
      {"FullFrustum", [] { return Frustum(2 * kPi); }, mms_RFF_Strip, 0},
      {"FullCone", [] { return Cone(); }, mms_RFF_Apex, 0},
      {"HemisphereCap", [] { return Hemisphere(); }, mms_RFF_Apex, 0},
      {"SphereLune90", [] { return SphereWedge(kPi / 2); }, mms_RFF_TwoApex, 0},
      {"Hemisphere", [] { return SphereWedge(kPi); }, mms_RFF_TwoApex, 0},
      {"FullSphere", [] { return Sphere(); }, mms_RFF_TwoApex, 0},
      {"QuarterTorus", [] { return QuarterTorus(); }, mms_RFF_Closed, 0},
      {"TorusSheetAcrossPi", [] { return TorusSheet(0.75 * kPi, 1.25 * kPi); }, mms_RFF_Closed, 0},
      {"FullTorus", [] { return MakeBody(BRepPrimAPI_MakeTorus(2.0, 0.5).Shape(), OfKind(gml_TorusSurface)); },
       mms_RFF_Closed, 0},
  };
}

// Every count from 3 to 8 round the revolution against 2 to 6 along the
// source: each mesh lies on its face, turns with the face's normal, covers
// its area, and ties every vertex and coedge to its nodes.
TEST_P(Meshes, EveryCountPairMeshesTheFace) {
  MeshCase const& c = GetParam();
  int cases = 0;
  // A closed source of two elements would join both quadrilaterals of a
  // row to the same four nodes: closed faces start at three.
  int const first = c.family == mms_RFF_Closed ? 3 : 2;
  for (int around = 3; around <= 8; ++around)
    for (int along = first; along <= first + 4; ++along) {
      Body b = c.make();
      ASSERT_TRUE(b.face);
      SeedByKind(b.face, around, along);
      // Open arcs along the revolution take the count round it too.
      mms_MRRevolve1D probe(b.face, true, false);
      ASSERT_TRUE(probe.IsValid());
      ASSERT_EQ(probe.MeshFamily(), c.family);
      for (unsigned i = 0; i < probe.NumInterSides(); ++i)
        for (int k = 0; k < probe.InterSides()[i]->NumCoedges(); ++k)
          dns_SetDensity(probe.InterSides()[i]->GetCoedge(k)->Edge())->SetNumElements(around);
      if (probe.SourceSide())
        for (msh_PolyCurve const* side : {probe.SourceSide(), probe.TargetSide()})
          for (int k = 0; k < side->NumCoedges(); ++k)
            dns_SetDensity(side->GetCoedge(k)->Edge())->SetNumElements(along);
      std::unique_ptr<msh_Mesh> m;
      std::string thrown = mms_ThrownText([&] { m = probe.GenerateMesh(); });
      ASSERT_EQ(thrown, "<nothing thrown>") << around << " x " << along;
      ASSERT_TRUE(m);
      int rim = std::max(3, std::min(around, along));
      std::string fault = RevolvedMeshFault(*m, probe, PolygonShortfall(rim));
      EXPECT_EQ(fault, "") << around << " x " << along;
      EXPECT_EQ(KindsFault(*m), "") << around << " x " << along;
      EXPECT_EQ(TopologyFault(*m, b.face), "") << around << " x " << along;
      ASSERT_TRUE(m->Dfl());
      EXPECT_EQ(int(m->Dfl()->Get(0).Elements().size()), m->NumElements());
      ++cases;
    }
  EXPECT_EQ(cases, 30);
}

INSTANTIATE_TEST_SUITE_P(Faces, Meshes, ::testing::ValuesIn(MeshCases()),
                         [](::testing::TestParamInfo<MeshCase> const& i) { return std::string(i.param.name); });
}  // namespace

namespace {
// Seeds the region's sides: `along` on source and target, `around` on the
// intermediate sides.
void SeedSides(mms_MRRevolve1D const& r, int along, int around) {
  for (unsigned i = 0; i < r.NumInterSides(); ++i)
    for (int k = 0; k < r.InterSides()[i]->NumCoedges(); ++k)
      dns_SetDensity(r.InterSides()[i]->GetCoedge(k)->Edge())->SetNumElements(around);
  for (msh_PolyCurve const* side : {r.SourceSide(), r.TargetSide()})
    if (side)
      for (int k = 0; k < side->NumCoedges(); ++k) dns_SetDensity(side->GetCoedge(k)->Edge())->SetNumElements(along);
}
}  // namespace

TEST(mms_MRRevolve1D, FullStripHasNoTargetRow) {
  Body b = Cylinder(2 * kPi);
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  SeedSides(r, 3, 8);
  std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->NumNodes(), 8 * 4);  // eight rows of four, no copy of row 0
  EXPECT_EQ(m->NumElements(), 8 * 3);
  // The last row of quadrilaterals closes onto row 0.
  std::set<int> used;
  bme_ElementData const& ed = m->ConstGetElementData();
  for (int e = 7 * 3; e < 8 * 3; ++e)
    for (int i = 0; i < 4; ++i) used.insert(ed.Connectivity(e)[i]);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(used.count(k)) << k;
}

TEST(mms_MRRevolve1D, ApexFaceOfOneSourceElementIsAllTriangles) {
  Body b = Cone();
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  SeedSides(r, 1, 7);
  std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
  ASSERT_TRUE(m);
  bme_ElementData const& ed = m->ConstGetElementData();
  ASSERT_EQ(ed.NumClasses(), 1);
  EXPECT_STREQ(ed.Class(0).GetElemType(), "R3D3");
  EXPECT_EQ(ed.Class(0).NumElements(), 7);
  EXPECT_EQ(RevolvedMeshFault(*m, r, PolygonShortfall(7)), "");
}

TEST(mms_MRRevolve1D, TwoApexOfTwoSourceElementsIsAllTriangles) {
  for (auto make : {std::function<Body()>(Sphere), std::function<Body()>([] { return SphereWedge(kPi / 2); })}) {
    Body b = make();
    mms_MRRevolve1D r(b.face, true, false);
    ASSERT_TRUE(r.IsValid());
    SeedSides(r, 2, 2);
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    ASSERT_TRUE(m);
    bme_ElementData const& ed = m->ConstGetElementData();
    ASSERT_EQ(ed.NumClasses(), 2);
    EXPECT_STREQ(ed.Class(0).GetElemType(), "R3D4");
    EXPECT_EQ(ed.Class(0).NumElements(), 0);
    EXPECT_STREQ(ed.Class(1).GetElemType(), "R3D3");
    int nodes = m->NumNodes();
    int segments = r.FullRevolution() ? nodes - 2 : nodes - 3;  // one node a station between the poles
    EXPECT_EQ(ed.Class(1).NumElements(), 2 * segments);
    EXPECT_EQ(RevolvedMeshFault(*m, r, 0.7), "");
  }
}

TEST(mms_MRRevolve1D, OppositeSidesOfDifferentCountsFail) {
  Body b = Cylinder(kPi / 2);
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  SeedSides(r, 3, 5);
  dns_SetDensity(r.TargetSide()->GetCoedge(0)->Edge())->SetNumElements(4);
  EXPECT_EQ(mms_ThrownText([&] { r.GenerateMesh(); }), kInconsistent);
  SeedSides(r, 3, 5);
  dns_SetDensity(r.InterSides()[1]->GetCoedge(0)->Edge())->SetNumElements(6);
  EXPECT_EQ(mms_ThrownText([&] { r.GenerateMesh(); }), kInconsistent);
  SeedSides(r, 3, 5);
  std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
  EXPECT_TRUE(m);
}

// Meshing leaves the classified angle (degrees) and axis as they were: a
// second mesh is the same as the first.
TEST(mms_MRRevolve1D, SecondMeshOfASphereLuneIsTheSame) {
  Body b = SphereWedge(kPi / 2);
  mms_MRRevolve1D r(b.face, true, false);
  ASSERT_TRUE(r.IsValid());
  SeedSides(r, 6, 4);
  gsl_Vector axis = *r.AxisDirection();
  std::unique_ptr<msh_Mesh> first(r.GenerateMesh()), second(r.GenerateMesh());
  ASSERT_TRUE(first && second);
  EXPECT_NEAR(r.Angle(), 90.0, 1e-9);
  EXPECT_EQ((*r.AxisDirection() - axis).Length(), 0.0);
  ASSERT_EQ(first->NumNodes(), second->NumNodes());
  ASSERT_EQ(first->NumElements(), second->NumElements());
  for (int i = 0; i < first->NumNodes(); ++i) EXPECT_EQ(NodeAt(*first, i).Distance(NodeAt(*second, i)), 0.0) << i;
  for (int e = 0; e < first->NumElements(); ++e)
    for (int k = 0; k < first->ConstGetElementData().GetClass(e)->NumNodesPerElement(); ++k)
      EXPECT_EQ(first->ConstGetElementData().Connectivity(e)[k], second->ConstGetElementData().Connectivity(e)[k]);
  EXPECT_EQ(RevolvedMeshFault(*first, r, 0.2), "");
}
