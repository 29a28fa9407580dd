// The build of a mapped mesh in the face's parameters, the fallback of a
// curved face whose 3-D build fails its quality test: between the same
// sides, every node is the face's point at its parameters and the mesh is
// valid on seamed cylinders, cones, tori and sphere zones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>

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
};

void PrintTo(ParamCase const& c, std::ostream* os) { *os << c.name; }

class MeshInParameters : public ::testing::TestWithParam<ParamCase> {};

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
    ::testing::Values(ParamCase{"SeamedCylinder", Cylinder, gml_CylinderSurface, 0.3, mms_TRK_SeamedLoop},
                      ParamCase{"CylinderBand", CylinderBand, gml_CylinderSurface, 0.3, mms_TRK_FourSided},
                      ParamCase{"SeamedFrustum", Frustum, gml_ConeSurface, 0.2, mms_TRK_SeamedLoop},
                      ParamCase{"TorusElbow", TorusElbow, gml_TorusSurface, 0.2, mms_TRK_SeamedLoop},
                      ParamCase{"TorusPatch", TorusPatch, gml_TorusSurface, 0.2, mms_TRK_FourSided},
                      ParamCase{"SphereZone", SphereZone, gml_SphereSurface, 0.2, mms_TRK_SeamedLoop}),
    [](::testing::TestParamInfo<ParamCase> const& i) { return std::string(i.param.name); });

}  // namespace
