// Node projection onto datums and geometry through the exported functions,
// on an assembly built in code whose instances are placed: targets are
// computed in global coordinates and stored in the nodes' frame, checked
// against the reference's own geometry (distances, radii, angles) rather
// than by the projector. Also the coordinate systems of "localCsys".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "edtK_MeshEditWork.h"
#include "edtK_NodeProjection.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshUndo.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

constexpr int moved = 5, other = 6;

class edt_ProjectionTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    history()->Reset();
    history()->EnableCache(true);
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Assembly"), ftr_ROOT_ASSEMBLY_KIND);
    // Instance 5: a 10 x 10 x 10 grid of unit hexahedra from (-5, -5, -4),
    // placed at (10, 0, 0); instance 6 holds the cylinder (radius 1 about
    // z, 0 <= z <= 2) placed at (20, 0, 0), as does instance 5.
    mes_SetMesh(List(), moved, std::shared_ptr<gme_Mesh const>(tst_HexBlock(10, 10, 10, -5, -5, -4)));
    cylinder = std::make_shared<gml_GeometricModel>(tst_Body(tst_Cylinder));
    brp_SetGM(List().EvaluatedRep(), moved, cylinder);
    brp_SetGM(List().EvaluatedRep(), other, cylinder);
    ftr_Transform a = ftr_IdentityTransform(), b = ftr_IdentityTransform();
    a[3] = 10;
    b[3] = 20;
    List().EvaluatedRep().SetTransform(moved, a);
    List().EvaluatedRep().SetTransform(other, b);
    side = tst_FaceNear(*cylinder, gsl_Point(1, 0, 1));
    ASSERT_NE(side, nullptr);
    start = Mesh().Copy();
  }
  void TearDown() override {
    history()->Reset();
    omi_Singleton<cmdC_WIP>::Instance()->ClearRecords();
  }
  static gme_MeshUndoStack* history() { return omi_Singleton<gme_MeshUndoStack>::Instance(); }
  ftr_FeatureList& List() { return object->GetFeatureList(); }
  gme_Mesh const& Mesh() { return *ftr_ConstGetGmeMesh(List(), moved); }
  static gdy_CompositeHitSet Nodes(int count, int key = moved) {
    gdy_CompositeHitSet hits;
    for (int n = 0; n < count; ++n)
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, key), n);
    return hits;
  }
  // Node n now and at the start, in its instance's frame.
  std::vector<double> Now(int n) {
    double const* p = Mesh().ConstGetNodeData().Coords(n);
    return {p[0], p[1], p[2]};
  }
  std::vector<double> Was(int n) const {
    double const* p = start->ConstGetNodeData().Coords(n);
    return {p[0], p[1], p[2]};
  }
  // The first `count` nodes off the cylinder's axis (on it no point is
  // the closest, and the node stays).
  int OffAxis(int count) const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += Was(i)[0] != 0 || Was(i)[1] != 0 ? 1 : 0;
    return n;
  }
  void ExpectOneUndoRestores() {
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({moved})));
    EXPECT_TRUE(Mesh().SameContent(*start));
  }
  std::unique_ptr<ftr_PrimaryObject> object;
  std::shared_ptr<gml_GeometricModel> cylinder;
  gml_FaceGI* side = nullptr;
  std::shared_ptr<gme_Mesh const> start;
};

TEST_F(edt_ProjectionTest, DatumsTakeTheNodesInGlobalCoordinates) {
  int const count = 50;
  // The plane x = 12 (global): stored x = 2, y and z kept.
  EXPECT_EQ(edtK_ProjectNodesOntoDatum(Nodes(count), object.get(),
                                       dtu_DatumPlane(1, 1000, gsl_Point(12, 7, 7), gsl_Vector(2, 0, 0))),
            count);
  for (int n = 0; n < count; ++n) EXPECT_EQ(Now(n), (std::vector<double>{2, Was(n)[1], Was(n)[2]})) << n;
  ExpectOneUndoRestores();
  // The axis through (10, 1, 0) along z: stored x = 0, y = 1.
  EXPECT_EQ(edtK_ProjectNodesOntoDatum(Nodes(count), object.get(),
                                       dtu_DatumAxis(2, 1000, gsl_Point(10, 1, 0), gsl_Vector(0, 0, 3))),
            count);
  for (int n = 0; n < count; ++n) EXPECT_EQ(Now(n), (std::vector<double>{0, 1, Was(n)[2]})) << n;
  ExpectOneUndoRestores();
  // A point takes every node; a coordinate system moves none.
  EXPECT_EQ(edtK_ProjectNodesOntoDatum(Nodes(count), object.get(), dtu_DatumPoint(3, 1000, gsl_Point(11, 2, 3))),
            count);
  for (int n = 0; n < count; ++n) EXPECT_EQ(Now(n), (std::vector<double>{1, 2, 3})) << n;
  ExpectOneUndoRestores();
  EXPECT_EQ(edtK_ProjectNodesOntoDatum(Nodes(count), object.get(), dtu_DatumCsys()), 0);
  EXPECT_TRUE(Mesh().SameContent(*start));
}

TEST_F(edt_ProjectionTest, FacesOfThisAndOtherInstancesTakeTheClosestPoint) {
  int const count = 300;
  // Onto the instance's own cylinder: radius 1 about the local z axis,
  // the angle about it kept and z within the face.
  ASSERT_LT(OffAxis(count), count);
  EXPECT_EQ(edtK_ProjectNodesOntoGeometry(Nodes(count), object.get(), *side, moved), OffAxis(count));
  for (int n = 0; n < count; ++n) {
    std::vector<double> const p = Now(n), q = Was(n);
    if (q[0] == 0 && q[1] == 0) {
      EXPECT_EQ(p, q);
      continue;
    }
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-9) << n;
    EXPECT_NEAR(std::atan2(p[1], p[0]), std::atan2(q[1], q[0]), 1e-9) << n;
    EXPECT_NEAR(p[2], std::min(2.0, std::max(0.0, q[2])), 1e-9) << n;
  }
  ExpectOneUndoRestores();
  // Onto instance 6's: globally about (20, 0), so about (10, 0) in the
  // nodes' frame.
  EXPECT_EQ(edtK_ProjectNodesOntoGeometry(Nodes(count), object.get(), *side, other), count);
  for (int n = 0; n < count; ++n) EXPECT_NEAR(std::hypot(Now(n)[0] - 10, Now(n)[1]), 1.0, 1e-9) << n;
  ExpectOneUndoRestores();
  // A vertex takes every node; a cell moves none.
  gml_GeometricComponent const* vertex = cylinder->GetVertex(1);
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ(edtK_ProjectNodesOntoGeometry(Nodes(3), object.get(), *vertex, moved), 3);
  EXPECT_EQ(Now(0), Now(2));
  ExpectOneUndoRestores();
  EXPECT_EQ(edtK_ProjectNodesOntoGeometry(Nodes(3), object.get(), *cylinder->GetCell(1), moved), 0);
}

TEST_F(edt_ProjectionTest, FaceProjectionsAboveAThousandNodesReportProgress) {
  for (int count : {1000, 1001}) {
    omi_Singleton<cmdC_WIP>::Instance()->ClearRecords();
    EXPECT_EQ(edtK_ProjectNodesOntoGeometry(Nodes(count), object.get(), *side, moved), OffAxis(count));
    std::vector<cow_String> const shown = omi_Singleton<cmdC_WIP>::Instance()->Texts(wip_Record::MILESTONE);
    if (count == 1000) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_GE(shown.size(), 90u);
      EXPECT_EQ(shown.front().Std(), "Projecting nodes...");
      EXPECT_LE(shown.size(), 102u);
    }
    ExpectOneUndoRestores();
  }
}

TEST_F(edt_ProjectionTest, CoordinateSystemsMapBothWays) {
  // Origin (1, 2, 3), x along global y, y along -x (z along z).
  dtu_DatumCsys const cartesian(gsl_Point(1, 2, 3), gsl_Vector(0, 2, 0), gsl_Vector(-1, 0, 0));
  dtu_DatumCsys const cylindrical(gsl_Point(1, 2, 3), gsl_Vector(0, 2, 0), gsl_Vector(-1, 0, 0), dtu_Cylindrical);
  dtu_DatumCsys const spherical(gsl_Point(1, 2, 3), gsl_Vector(0, 2, 0), gsl_Vector(-1, 0, 0), dtu_Spherical);
  struct Case {
    dtu_DatumCsys const* csys;
    edtK_MeshEditWork::Point local, global;
  } const cases[] = {
      {&cartesian, {1, 0, 0}, {1, 3, 3}},   {&cartesian, {0, 1, 5}, {0, 2, 8}},
      {&cylindrical, {2, 90, 1}, {-1, 2, 4}}, {&cylindrical, {1, 0, 0}, {1, 3, 3}},
      {&spherical, {1, 0, 90}, {1, 3, 3}},  {&spherical, {2, 0, 0}, {1, 2, 5}},
  };
  for (Case const& c : cases) {
    edtK_MeshEditWork::Point const g = edtK_MeshEditWork::MapLocalIntoGlobal(*c.csys, c.local);
    edtK_MeshEditWork::Point const back = edtK_MeshEditWork::MapGlobalIntoLocal(*c.csys, g);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(g[std::size_t(i)], c.global[std::size_t(i)], 1e-12) << c.csys->CsysType() << " " << i;
      EXPECT_NEAR(back[std::size_t(i)], c.local[std::size_t(i)], 1e-9) << c.csys->CsysType() << " " << i;
    }
  }
  // An edit in the system: offset 1 along its x moves a node along global y.
  bool const offsets[3] = {true, true, true};
  double const at[3] = {4, 4, 4};
  edtK_MeshEditWork::Point const p =
      edtK_MeshEditWork::ComputeNodeCoordinates(at, 3, {1, 0, 0}, offsets, nullptr, &cartesian);
  EXPECT_NEAR(p[0], 4, 1e-12);
  EXPECT_NEAR(p[1], 5, 1e-12);
  EXPECT_NEAR(p[2], 4, 1e-12);
  // An absolute first coordinate of 0 puts it on the system's y-z plane (global y = 2).
  bool const absolute[3] = {false, true, true};
  EXPECT_NEAR(edtK_MeshEditWork::ComputeNodeCoordinates(at, 3, {0, 0, 0}, absolute, nullptr, &cartesian)[1], 2,
              1e-12);
  // In a planar model the node stays in the system's x-y plane: its third
  // coordinate is 0, a spherical system's polar angle 90, whatever is given
  // (`local`).
  dtu_DatumCsys const flat(gsl_Point(1, 2, 0), gsl_Vector(0, 2, 0), gsl_Vector(-1, 0, 0), dtu_Spherical);
  dtu_DatumCsys const flatCylinder(gsl_Point(1, 2, 0), gsl_Vector(0, 2, 0), gsl_Vector(-1, 0, 0), dtu_Cylindrical);
  Case const planar[] = {
      {&flat, {2, 90, 30}, {-1, 2, 0}},        {&flat, {1, 0, 0}, {1, 3, 0}},
      {&flatCylinder, {2, 90, 7}, {-1, 2, 0}}, {nullptr, {5, 6, 7}, {5, 6, 0}},
  };
  for (Case const& c : planar) {
    bool const none[3] = {false, false, false};
    edtK_MeshEditWork::Point const r = edtK_MeshEditWork::ComputeNodeCoordinates(at, 2, c.local, none, nullptr, c.csys);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[std::size_t(i)], c.global[std::size_t(i)], 1e-12) << i;
  }
}

}  // namespace
