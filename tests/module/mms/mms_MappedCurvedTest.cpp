// Mapped meshes of curved faces: a seamed cylinder swept over every pair of
// rim counts and seam counts, the torus faces of a chain link and of torus
// patches, and cones with a seam. Each face either meshes validly (every
// corner turning the same way as the face normal, every inner edge used
// twice in opposite directions, the face's area, every node on the face)
// or fails with its outcome record; it never throws for want of discrete
// sides and never comes back folded.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"

namespace {

// What a check needs of the face: whether a point lies on it and its
// normal there.
struct FaceOracle {
  std::function<bool(gsl_Point const&)> contains;
  std::function<gsl_Vector(gsl_Point const&)> normal;
};

FaceOracle OracleOf(gml_FaceGI const* face) {
  return {[face](gsl_Point const& p) {
            BRepClass_FaceClassifier c(TopoDS::Face(face->Shape()), gp_Pnt(p.x(), p.y(), p.z()), 1e-6);
            return c.State() == TopAbs_IN || c.State() == TopAbs_ON;
          },
          [face](gsl_Point const& p) { return face->NormalAtPoint(p); }};
}

// Why a mesh of the face is not valid, or "". The mesh's area may differ
// from the face's by `shortfall` (a share): chords cut across the face
// and warped quadrilaterals bulge out of it.
std::string FaceMeshFault(msh_Mesh const& m, gml_FaceGI const* face, FaceOracle const& oracle, double shortfall) {
  bme_ElementData const& ed = m.ConstGetElementData();
  bme_NodeData const& nd = m.ConstGetNodeData();
  auto at = [&](int i) {
    double const* c = nd.Coords(i);
    return gsl_Point(c[0], c[1], c[2]);
  };
  std::vector<gsl_Vector> normal;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    if (!oracle.contains(at(i))) return "node " + std::to_string(i) + " off the face";
    normal.push_back(oracle.normal(at(i)));
  }
  std::map<std::pair<int, int>, int> directed;
  double area = 0.0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int n = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i) {
      gsl_Point p = at(c[i]);
      gsl_Vector a = at(c[(i + 1) % n]) - p, b = at(c[(i + n - 1) % n]) - p;
      double j = a.Cross(b).Dot(normal[std::size_t(c[i])]);
      if (!(j > 1e-12)) return "element " + std::to_string(e) + " folds at corner " + std::to_string(i);
      if (++directed[{c[i], c[(i + 1) % n]}] > 1) return "edge used twice in one direction";
    }
    gsl_Vector d = n == 4 ? (at(c[2]) - at(c[0])).Cross(at(c[3]) - at(c[1]))
                          : (at(c[1]) - at(c[0])).Cross(at(c[2]) - at(c[0]));
    area += d.Length() / 2;
  }
  int free = 0;
  for (auto const& d : directed)
    if (!directed.count({d.first.second, d.first.first})) ++free;
  int boundary = 0;
  if (m.Dcel())
    for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) boundary += int(m.Dcel()->Get(i).Elements().size());
  // A seam's two coedges are both associated; their segments are inner.
  int seam = 0;
  for (gml_CoedgeGI const* c : face->Coedges())
    if (mms_IsSeamCoedge(c)) seam += dns_GetDensity(c) ? dns_GetDensity(c)->IntproNumElem() : 0;
  if (free != boundary - seam / 2)
    return "free edges " + std::to_string(free) + " of " + std::to_string(boundary - seam / 2);
  double const exact = face->Area();
  if (std::fabs(area - exact) > exact * shortfall)
    return "area " + std::to_string(area) + " of " + std::to_string(exact);
  return "";
}

// Meshes the face with its region; "" for a valid mesh or a refusal with
// the outcome record, else what went wrong.
std::string MeshOrRefusal(mms_MRTopRect& r, gml_FaceGI const* face, FaceOracle const& oracle, double shortfall,
                          bool* refused = nullptr) {
  try {
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    if (!m) {
      if (refused) *refused = true;
      return r.Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed) ? "" : "null without an outcome record";
    }
    if (refused) *refused = false;
    return FaceMeshFault(*m, face, oracle, shortfall);
  } catch (nex_Exception const& e) {
    return e.AsString().Text();
  }
}

gml_FaceGI* FaceOfKind(gml_GeometricModel const& model, int kind) {
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == kind) return model.GetFace(f);
  return nullptr;
}

// The share of a circle's length that an inscribed polygon of n sides
// misses, with a margin: a mesh of n segments round a rim may fall short
// of the face's area by about that much.
double Shortfall(int n) { return 1.0 - std::sin(M_PI / n) / (M_PI / n) + 0.02; }

TEST(MappedCurved, SeamedCylinderEveryRimAndSeamCount) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = FaceOfKind(model, gml_CylinderSurface);
  ASSERT_TRUE(side);
  gml_EdgeGI *bottom = nullptr, *top = nullptr, *seam = nullptr;
  for (gml_EdgeGI* e : side->Edges())
    if (!e->IsClosed())
      seam = e;
    else if (e->Midpoint().z() < 1.0)
      bottom = e;
    else
      top = e;
  ASSERT_TRUE(bottom && top && seam);
  mms_MRTopRect r(side, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), mms_TRK_SeamedLoop);
  // The cylinder of radius 1 about z from z = 0 to 2, its normal outwards.
  FaceOracle cylinder{[](gsl_Point const& p) {
                        return std::fabs(std::hypot(p.x(), p.y()) - 1.0) < 1e-9 && p.z() > -1e-9 && p.z() < 2 + 1e-9;
                      },
                      [](gsl_Point const& p) { return gsl_Vector(p.x(), p.y(), 0.0); }};
  int cases = 0, faults = 0, refusals = 0;
  std::ostringstream first;
  for (int a = 2; a <= 24; ++a)
    for (int b = 2; b <= 24; ++b)
      for (int s = 1; s <= 8; ++s) {
        dns_SetDensity(bottom)->SetNumElements(a);
        dns_SetDensity(top)->SetNumElements(b);
        dns_SetDensity(seam)->SetNumElements(s);
        ++cases;
        bool refused = false;
        std::string fault = MeshOrRefusal(r, side, cylinder, Shortfall(std::min(a, b)), &refused);
        refusals += refused;
        if (!fault.empty() && ++faults <= 5) first << "rims " << a << ", " << b << ", seam " << s << ": " << fault << "\n";
      }
  EXPECT_EQ(faults, 0) << "of " << cases << " cases; first ones:\n" << first.str();
  // A rim of two elements runs twice between the same two nodes: refused.
  // Every other case meshes.
  EXPECT_EQ(refusals, 2 * 23 * 8 - 8);
  RecordProperty("refusals", refusals);
}

// Seeds of about the given size on every edge of the face.
void SeedFace(gml_FaceGI const* face, double size) {
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetElementSize(size);
}

// A chain link: a rod of radius 0.3 swept round a stadium of two straight
// runs and two half circles, so two cylinders and two half tori, each
// closed by a seam along the sweep.
TopoDS_Shape ChainLink() {
  double const r = 1.0, l = 2.0;
  BRepBuilderAPI_MakeWire path;
  path.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, -r, 0), gp_Pnt(l, -r, 0)).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(l, -r, 0), gp_Pnt(l + r, 0, 0), gp_Pnt(l, r, 0)).Value()).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(l, r, 0), gp_Pnt(0, r, 0)).Edge());
  path.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(0, r, 0), gp_Pnt(-r, 0, 0), gp_Pnt(0, -r, 0)).Value()).Edge());
  gp_Circ rod(gp_Ax2(gp_Pnt(0, -r, 0), gp_Dir(1, 0, 0)), 0.3);
  TopoDS_Wire profile = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rod).Edge()).Wire();
  return BRepOffsetAPI_MakePipe(path.Wire(), profile).Shape();
}

struct CurvedCase {
  char const* name;
  TopoDS_Shape (*body)();
  int surfaceKind;
  double size;
  int faces;  // faces of that kind
  bool mustMesh;
};

class CurvedFaces : public ::testing::TestWithParam<CurvedCase> {};

// Every face of the kind, through the region road that the free-triangle
// and midpoint techniques use (corners by angle), meshes validly or fails
// with its outcome record, at several seed sizes, with and without the
// placements that follow the face's parameters (improve mesh, as the swept
// regions set it).
TEST_P(CurvedFaces, MeshValidlyOrFailWithTheOutcomeRecord) {
  CurvedCase const& c = GetParam();
  gml_GeometricModel model(c.body());
  int faces = 0, meshed = 0;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    gml_FaceGI* face = model.GetFace(f);
    if (face->SurfaceKind() != c.surfaceKind) continue;
    ++faces;
    for (double size : {c.size, c.size / 2, c.size * 2})
      for (bool improve : {false, true}) {
        SeedFace(face, size);
        double aspect = 0, opposite = 0;
        std::unique_ptr<mms_MRTopRect> r(mms_MakeTopRectForFace(face, aspect, opposite));
        if (!r) r.reset(new mms_MRTopRect(face, true, true, true, 60, 36, false, false, true, true, false, false));
        if (!r->IsValid()) continue;
        r->SetImproveMesh(improve);
        bool refused = false;
        EXPECT_EQ(MeshOrRefusal(*r, face, OracleOf(face), 0.15, &refused), "")
            << "face " << f << " size " << size << (improve ? " improved" : "");
        meshed += !refused;
      }
  }
  EXPECT_EQ(faces, c.faces);
  if (c.mustMesh) {
    EXPECT_GT(meshed, 0);
  }
}

TopoDS_Shape TorusElbow() { return BRepPrimAPI_MakeTorus(2.0, 0.5, M_PI / 2).Shape(); }
TopoDS_Shape TorusPatch() { return BRepPrimAPI_MakeTorus(2.0, 0.5, -M_PI / 3, M_PI / 3, M_PI / 2).Shape(); }
TopoDS_Shape WholeTorus() { return BRepPrimAPI_MakeTorus(2.0, 0.5).Shape(); }
TopoDS_Shape Frustum() { return BRepPrimAPI_MakeCone(1.0, 0.5, 1.5).Shape(); }
TopoDS_Shape PointedCone() { return BRepPrimAPI_MakeCone(1.0, 0.0, 1.5).Shape(); }
TopoDS_Shape Link() { return ChainLink(); }
TopoDS_Shape SphereZone() { return BRepPrimAPI_MakeSphere(1.0, -0.5, 0.8).Shape(); }

INSTANTIATE_TEST_SUITE_P(
    Parts, CurvedFaces,
    ::testing::Values(CurvedCase{"ChainLinkTori", Link, gml_TorusSurface, 0.25, 2, true},
                      CurvedCase{"ChainLinkCylinders", Link, gml_CylinderSurface, 0.25, 2, true},
                      CurvedCase{"TorusElbow", TorusElbow, gml_TorusSurface, 0.2, 1, true},
                      CurvedCase{"TorusPatch", TorusPatch, gml_TorusSurface, 0.2, 1, true},
                      CurvedCase{"WholeTorus", WholeTorus, gml_TorusSurface, 0.3, 1, false},
                      CurvedCase{"Frustum", Frustum, gml_ConeSurface, 0.2, 1, true},
                      CurvedCase{"PointedCone", PointedCone, gml_ConeSurface, 0.2, 1, false},
                      CurvedCase{"SphereZone", SphereZone, gml_SphereSurface, 0.2, 1, true}),
    [](::testing::TestParamInfo<CurvedCase> const& i) { return std::string(i.param.name); });

TEST(MappedCurved, EdgeWithoutSeedsFailsNamingTheEdge) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = FaceOfKind(model, gml_CylinderSurface);
  mms_MRTopRect r(side, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  gml_EdgeGI* unseeded = nullptr;
  for (gml_EdgeGI* e : side->Edges())
    if (e->IsClosed() && !unseeded)
      unseeded = e;
    else
      dns_SetDensity(e)->SetNumElements(4);
  try {
    std::unique_ptr<msh_Mesh> m(r.GenerateMesh());
    FAIL() << "no exception";
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRTopRect:Error: Region is not seeded: edge " +
                                                    std::to_string(unseeded->GetGCIndex()) + " has no seeds");
  }
  EXPECT_TRUE(r.Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed));
  EXPECT_FALSE(r.Outcome().IsSuccess());
}

}  // namespace
