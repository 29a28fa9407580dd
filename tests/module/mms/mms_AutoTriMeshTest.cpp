// Whole free triangle meshes of real faces through GenerateMesh: valid
// (turning with the face, on the surface, conforming, one boundary node
// per seed) and with element sides near the seeded size.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bme_ElementData.h"
#include "dns_Density.h"
#include "mms_AutoTriFixtures.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"

namespace {

using autotri::DebugLevel;

using autotri::FaceOfKind;
using autotri::MeshCase;
using autotri::MeshCases;
using autotri::SeedAll;

// Edge key of two node numbers.
unsigned long long Key(int a, int b) {
  return (static_cast<unsigned long long>(std::min(a, b)) << 32) | unsigned(std::max(a, b));
}

class FreeTriMeshes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FreeTriMeshes, AreValidAndNearTheSeededSize) {
  MeshCase const& c = MeshCases()[GetParam()];
  gml_GeometricModel model(c.body());
  gml_FaceGI* face = FaceOfKind(model, c.surfaceKind, c.loops);
  ASSERT_NE(face, nullptr);
  SeedAll(face, c.size);
  mms_MRAutoTri region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  bme_ElementData const& elements = mesh->ConstGetElementData();
  ASSERT_EQ(elements.NumClasses(), 1);
  EXPECT_STREQ(elements.Class(0).GetElemType(), "M3D3");
  auto at = [&](int n) {
    double const* p = nodes.Coords(n);
    return gp_Pnt(p[0], p[1], p[2]);
  };

  // Every node on the surface.
  TopoDS_Face f = TopoDS::Face(face->Shape());
  Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
  BRepAdaptor_Surface adaptor(f);
  Handle(ShapeAnalysis_Surface) analysis = new ShapeAnalysis_Surface(surface);
  double farthest = 0.0;
  for (int n = 0; n < nodes.NumNodes(); ++n) {
    analysis->ValueOfUV(at(n), 1e-9);
    farthest = std::max(farthest, analysis->Gap());
  }
  EXPECT_LT(farthest, 1e-5);

  // Each triangle turns with the face's normal; each side is shared by
  // two triangles, or lies on the boundary once.
  std::map<unsigned long long, int> sides;
  int inverted = 0;
  for (int e = 0; e < elements.NumElements(); ++e) {
    int const* t = elements.Connectivity(e);
    gp_Pnt a = at(t[0]), b = at(t[1]), d = at(t[2]);
    gp_Vec normal = gp_Vec(a, b).Crossed(gp_Vec(a, d));
    gp_Pnt centre((a.XYZ() + b.XYZ() + d.XYZ()) / 3.0);
    gp_Pnt2d uv = analysis->ValueOfUV(centre, 1e-9);
    double u = uv.X(), v = uv.Y();
    BRepLProp_SLProps props(adaptor, u, v, 1, 1e-9);
    if (props.IsNormalDefined()) {
      gp_Dir sn = props.Normal();
      if (f.Orientation() == TopAbs_REVERSED) sn.Reverse();
      inverted += normal.Dot(gp_Vec(sn)) <= 0.0;
    }
    for (int k = 0; k < 3; ++k) ++sides[Key(t[k], t[(k + 1) % 3])];
  }
  EXPECT_EQ(inverted, 0);
  std::map<unsigned long long, int> boundary;
  for (auto const& s : sides) {
    EXPECT_LE(s.second, 2);
    if (s.second == 1) boundary[s.first] = 0;
  }

  // The discrete coedges hold exactly the seeds, and their segments are
  // exactly the boundary sides.
  ASSERT_NE(mesh->Dcel(), nullptr);
  for (int k = 0; k < mesh->Dcel()->NumDEntities(); ++k) {
    msh_DCoedge const& d = mesh->Dcel()->Get(k);
    dns_EdgeDensity const* density = dns_GetDensity(d.GCoedge());
    ASSERT_NE(density, nullptr);
    std::vector<gsl_Point> seeds = density->GetIntproSeedPosns();
    std::vector<int> const& chain = d.Nodes();
    ASSERT_EQ(chain.size(), seeds.size()) << "coedge " << k;
    for (int n : chain) {
      double nearest = 1e300;
      for (gsl_Point const& s : seeds) nearest = std::min(nearest, at(n).Distance(gp_Pnt(s.x(), s.y(), s.z())));
      EXPECT_LT(nearest, 1e-5) << "coedge " << k << " node " << n;
    }
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
      auto it = boundary.find(Key(chain[j], chain[j + 1]));
      if (sides[Key(chain[j], chain[j + 1])] == 2) continue;  // a seam: the same segment inside the face
      ASSERT_NE(it, boundary.end()) << "coedge " << k << " segment " << j;
      ++it->second;
    }
  }
  for (auto const& b : boundary) EXPECT_EQ(b.second, 1) << "a boundary side on no coedge";

  // Side lengths against the seeded size.
  std::vector<double> ratios;
  for (auto const& s : sides) {
    int a = int(s.first >> 32), b = int(s.first & 0xffffffffu);
    ratios.push_back(at(a).Distance(at(b)) / c.size);
  }
  std::sort(ratios.begin(), ratios.end());
  auto pct = [&](double q) { return ratios[std::size_t(q * double(ratios.size() - 1))]; };
  int outside = 0;
  for (double r : ratios) outside += r < 0.5 || r > 2.0;
  std::printf("%-16s %6d elements, side / size: min %.2f  5%% %.2f  median %.2f  95%% %.2f  max %.2f, "
              "%d of %zu outside [0.5, 2]\n",
              c.name.c_str(), elements.NumElements(), ratios.front(), pct(0.05), pct(0.5), pct(0.95),
              ratios.back(), outside, ratios.size());
  EXPECT_LE(double(outside), 0.01 * double(ratios.size()));
  EXPECT_GT(pct(0.05), 0.5);
  EXPECT_LT(pct(0.95), 2.0);
}

INSTANTIATE_TEST_SUITE_P(RealFaces, FreeTriMeshes, ::testing::Range(std::size_t(0), MeshCases().size()),
                         [](::testing::TestParamInfo<std::size_t> const& i) { return MeshCases()[i.param].name; });

}  // namespace
