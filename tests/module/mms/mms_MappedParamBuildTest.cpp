// The build of a mapped mesh in the face's parameters, the fallback of a
// curved face whose 3-D build fails its quality test: between the same
// sides, every node is the face's point at its parameters and the mesh is
// valid on seamed cylinders, cones, tori and sphere zones. Every node keeps
// its face parameters, and its parameter along the edge it lies on (0 off
// the edges), also through smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_MRTopRect.h"
#include "mms_RegionProbe.h"
#include "msh_Mesh.h"

namespace {

struct ParamCase {
  char const* name;
  TopoDS_Shape (*body)();
  int surfaceKind;
  double size;
  int kind;  // of the region
  bool smooths;  // smoothing keeps its moves on the graded mesh (elsewhere a
                 // node leaves the face and the nodes from before stay)
};

void PrintTo(ParamCase const& c, std::ostream* os) { *os << c.name; }

class MeshInParameters : public ::testing::TestWithParam<ParamCase> {};

// Empty when every node has a record whose face point is the node, every
// node on a discrete coedge has its edge's point at its last value, and
// every other node 0 there.
std::string ParameterFault(msh_Mesh2D const& mesh, gml_FaceGI const* face) {
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  std::vector<gml_EdgeGI const*> edge(std::size_t(nd.NumNodes()), nullptr);
  for (int i = 0; i < mesh.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = mesh.Dcel()->Get(i);
    for (int k : dc.Nodes())
      if (!edge[std::size_t(k)]) edge[std::size_t(k)] = dc.GCoedge()->Edge();
  }
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Parameters(i);
    if (!p) return "node " + std::to_string(i) + " has no parameters";
    gsl_Point at(nd.Coords(i)[0], nd.Coords(i)[1], nd.Coords(i)[2]);
    double off = at.Distance(face->PointAt(p[0], p[1]));
    if (off > 1e-7) return "node " + std::to_string(i) + " lies " + std::to_string(off) + " from its face point";
    gml_EdgeGI const* e = edge[std::size_t(i)];
    if (!e && p[2] != 0.0) return "node " + std::to_string(i) + " lies on no edge but has t = " + std::to_string(p[2]);
    if (e && at.Distance(e->PointAt(p[2])) > 1e-7) return "node " + std::to_string(i) + " is not its edge's point";
  }
  return "";
}

TEST_P(MeshInParameters, EveryNodeOnTheFaceAndTheMeshValid) {
  ParamCase const& c = GetParam();
  gml_GeometricModel model(c.body());
  gml_FaceGI* face = mms_curved::FaceOfKind(model, c.surfaceKind);
  ASSERT_TRUE(face);
  for (double size : {c.size, c.size / 2}) {
    mms_curved::SeedFace(face, size);
    mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
    ASSERT_TRUE(r.IsValid()) << size;
    ASSERT_EQ(r.Kind(), c.kind) << size;
    std::unique_ptr<msh_Mesh2D> mesh = mms_MRTopRectProbe::MeshInParameters(r);
    ASSERT_TRUE(mesh) << "the sides do not line up at size " << size;
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    double worst = 0.0;
    for (int i = 0; i < nd.NumNodes(); ++i) {
      gsl_Point p(nd.Coords(i)[0], nd.Coords(i)[1], nd.Coords(i)[2]);
      worst = std::max(worst, p.Distance(face->ClosestPoint(p)));
    }
    EXPECT_LT(worst, 1e-7) << size;
    EXPECT_EQ(mms_curved::FaceMeshFault(*mesh, face, mms_curved::OracleOf(face), mms_curved::Shortfall(8)), "")
        << size;
    EXPECT_EQ(ParameterFault(*mesh, face), "") << size;
    // Smoothing moves the interior nodes of a graded mesh; their records
    // follow.
    for (gml_EdgeGI* e : face->Edges()) {
      dns_EdgeDensity* d = dns_SetDensity(e);
      d->SetBiased(d->IntproNumElem(), 1.2);
    }
    std::unique_ptr<msh_Mesh2D> graded = mms_MRTopRectProbe::MeshInParameters(r);
    ASSERT_TRUE(graded) << "graded, size " << size;
    bme_NodeData const& gd = graded->ConstGetNodeData();
    std::vector<double> was(gd.CoordArray(), gd.CoordArray() + std::size_t(gd.NumNodes()) * 3);
    r.SetSmoothing(true);
    for (int i = 0; i < 3; ++i) r.SetSmootherSwitch(i, true);
    r.SmoothMesh(graded.get());
    bme_NodeData const& smoothed = graded->ConstGetNodeData();
    double moved = 0.0;
    for (std::size_t i = 0; i < was.size(); ++i) moved = std::max(moved, std::fabs(was[i] - smoothed.CoordArray()[i]));
    if (c.smooths) EXPECT_GT(moved, 1e-4) << size;
    EXPECT_EQ(ParameterFault(*graded, face), "") << "smoothed, size " << size;
    // The 3-D build keeps no parameters.
    mms_MRTopRectProbe::Mappable(r);
    EXPECT_FALSE(mms_MRTopRectProbe::Mesh(r)->ConstGetNodeData().HasParameterRecords()) << size;
  }
}

TopoDS_Shape Cylinder() { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); }
TopoDS_Shape CylinderBand() { return BRepPrimAPI_MakeCylinder(1.0, 2.0, 2.0).Shape(); }
TopoDS_Shape Frustum() { return BRepPrimAPI_MakeCone(1.0, 0.5, 1.5).Shape(); }
TopoDS_Shape TorusElbow() { return BRepPrimAPI_MakeTorus(2.0, 0.5, M_PI / 2).Shape(); }
TopoDS_Shape TorusPatch() { return BRepPrimAPI_MakeTorus(2.0, 0.5, -M_PI / 3, M_PI / 3, M_PI / 2).Shape(); }
TopoDS_Shape SphereZone() { return BRepPrimAPI_MakeSphere(1.0, -0.5, 0.8).Shape(); }

INSTANTIATE_TEST_SUITE_P(
    Faces, MeshInParameters,
    ::testing::Values(ParamCase{"SeamedCylinder", Cylinder, gml_CylinderSurface, 0.3, mms_TRK_SeamedLoop, true},
                      ParamCase{"CylinderBand", CylinderBand, gml_CylinderSurface, 0.3, mms_TRK_FourSided, true},
                      ParamCase{"SeamedFrustum", Frustum, gml_ConeSurface, 0.2, mms_TRK_SeamedLoop, false},
                      ParamCase{"TorusElbow", TorusElbow, gml_TorusSurface, 0.2, mms_TRK_SeamedLoop, false},
                      ParamCase{"TorusPatch", TorusPatch, gml_TorusSurface, 0.2, mms_TRK_FourSided, false},
                      ParamCase{"SphereZone", SphereZone, gml_SphereSurface, 0.2, mms_TRK_SeamedLoop, false}),
    [](::testing::TestParamInfo<ParamCase> const& i) { return std::string(i.param.name); });

}  // namespace
