// Faces and edges of solid cells given to the components flow without
// their cells: outside boundary mode they are meshed only with their
// cells, so a run that makes nothing names each of them with a technique
// failure, once, in the order given, after the failures of the cells that
// did not mesh; with a cell that meshes they add nothing and fail nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mgr_Choices.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "ptoK_Part.h"

namespace {

using Kind = mut_MeshFailureKind;

// A part "Block" of two unit cubes a (x < 1) and b (x > 1), every edge
// with two elements, its regions those of the model's meshability graph
// as a script's run builds it.
class SkippedComponents : public mgr_PartRunFixture {
protected:
  void SetUp() override {
    mgr_PartRunFixture::SetUp();
    AddPart("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxGrid(2, 1)));
    ASSERT_FALSE(HasFatalFailure());
    mgr_SeedAll(*model, 2);
    mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller().BuildMeshabilityGraph(nullptr);
    a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
    b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  }

  gml_FaceGI const* Face(double x, double y, double z) const { return mgr_FaceAt(*model, x, y, z); }
  // The edge through the point as a script gives it: its first coedge.
  gml_GeometricComponent const* Edge(double x, double y, double z) const {
    auto const* edge = static_cast<gml_EdgeGI const*>(model->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
    return edge ? edge->Coedges().front() : nullptr;
  }

  gml_CellGI const* a = nullptr;
  gml_CellGI const* b = nullptr;
};

TEST_F(SkippedComponents, EachSkippedFaceAndEdgeIsNamedOnceInTheOrderGiven) {
  gml_FaceGI const* wall = Face(0, 0.5, 0.5);    // a's wall at x = 0
  gml_FaceGI const* top = Face(0.5, 0.5, 1);     // a's top
  gml_FaceGI const* shared = Face(1, 0.5, 0.5);  // between a and b
  gml_GeometricComponent const* edge = Edge(0, 0, 0.5);    // a's, along z
  gml_GeometricComponent const* other = Edge(2, 1, 0.5);   // b's, along z
  ASSERT_TRUE(wall && top && shared && edge && other);
  using List = std::vector<gml_GeometricComponent const*>;
  struct Case {
    char const* name;
    List given;
    List named;     // with a technique failure, in this order
    int elements;   // of the mesh, 0 for none
  } const cases[] = {
      {"face alone", {wall}, {wall}, 0},
      {"edge alone", {edge}, {edge}, 0},
      {"face and edge", {wall, edge}, {wall, edge}, 0},
      {"edge and face", {edge, wall}, {edge, wall}, 0},
      {"two faces", {top, wall}, {top, wall}, 0},
      {"a face between the cells", {shared}, {shared}, 0},
      {"faces and edges of both cells", {wall, other, shared, edge}, {wall, other, shared, edge}, 0},
      {"given twice", {wall, edge, wall, edge}, {wall, edge}, 0},
      {"face and edge with the other cell", {wall, edge, b}, {}, 8},
      {"face and edge with their cell", {wall, a, edge}, {}, 8},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator generator(handle, c.given.data(), int(c.given.size()), false);
    std::unique_ptr<msh_Mesh> mesh(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph())));
    if (c.elements) {
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->NumElements(), c.elements);
    } else {
      EXPECT_EQ(mesh, nullptr);
    }
    std::vector<mut_MeshFailure> const& failures = mut_GetMeshOutcome()->Failures();
    ASSERT_EQ(failures.size(), c.named.size());
    for (std::size_t i = 0; i < failures.size(); ++i) {
      EXPECT_EQ(failures[i].kind, Kind::MeshTech) << i;
      EXPECT_EQ(failures[i].component, c.named[i]) << i;
    }
    EXPECT_EQ(handle.ConstGetNativeMesh(), nullptr);
  }
}

// A cell that fails is named first, as the loop meets it; the face and
// edge of the other cell after it, the face of the failed cell not at all.
TEST_F(SkippedComponents, AFailedCellComesFirstAndKeepsItsOwnFacesUnnamed) {
  mms_GetMeshRegion(b)->SetActive(false);
  // A region of no technique of its own that makes no mesh; the cell's
  // chain owns it.
  auto* failing = new mgr_ScriptedRegion(b, mms_CN_MeshRegion);
  ASSERT_EQ(mms_GetMeshRegion(b), failing);
  gml_FaceGI const* wall = Face(0, 0.5, 0.5);
  gml_FaceGI const* end = Face(2, 0.5, 0.5);  // b's wall at x = 2
  gml_GeometricComponent const* edge = Edge(0, 0, 0.5);
  std::vector<gml_GeometricComponent const*> const given{wall, end, edge, b};
  mgr_MeshGenerator generator(handle, given.data(), int(given.size()), false);

  EXPECT_EQ(std::unique_ptr<msh_Mesh>(mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph()))), nullptr);

  EXPECT_EQ(failing->runs, 1);
  std::vector<mut_MeshFailure> const& failures = mut_GetMeshOutcome()->Failures();
  ASSERT_EQ(failures.size(), 3u);
  for (mut_MeshFailure const& f : failures) EXPECT_EQ(f.kind, Kind::MeshTech);
  EXPECT_EQ(failures[0].component, b);
  EXPECT_EQ(failures[1].component, wall);
  EXPECT_EQ(failures[2].component, edge);
}

}  // namespace
