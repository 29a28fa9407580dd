// Turning element orientation over: the edge codes of discrete coedges
// after every element was reversed, for every element shape, edge and
// direction; the reversed flags of discrete faces and coedges through copies
// and merges; smoothing over a face that a merge left without a discrete
// face.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mem_OwnedAs.h"
#include "msh_MergeFixtures.h"
#include "msh_Mesh.h"
#include "msh_MeshMerger2D.h"
#include "msh_Smoother.h"
#include "shp_Topology.h"
#include "tst_Geometry.h"

namespace {

// One element of the type on nodes 0..n-1, and one discrete coedge per
// element edge and direction, each with the element once and its code.
struct OneElement {
  explicit OneElement(char const* type) {
    shp_Topology const* t = shp_Topology::Find(type);
    auto nodes = std::make_unique<msh_NodeData>();
    std::vector<int> row;
    for (int i = 0; i < t->NumNodes(); ++i) row.push_back(nodes->Append(double(i), double(i * i), 0.0, 0));
    mesh = std::make_unique<msh_Mesh>(0, std::move(nodes),
                                      std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, type,
                                                                                                          row)),
                                      nullptr, 3);
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    for (int e = 0; e < t->NumEdges(); ++e)
      for (int backwards = 0; backwards < 2; ++backwards) {
        msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(nullptr));
        int a = t->EdgeNodes(e)[0], b = t->EdgeNodes(e)[1];
        if (backwards) std::swap(a, b);
        c->Nodes() = {a, b};
        c->Elements() = {0};
        c->ResetEdgeCodes(mesh->ConstGetElementData());
      }
    mesh->SetDcel(std::move(dcel));
  }
  std::unique_ptr<msh_Mesh> mesh;
};

class msh_InvertEdgeCodes : public ::testing::TestWithParam<char const*> {};

// After the element turned over, each code names the edge between the
// coedge's two nodes again, with its direction: what matching the nodes
// afresh gives.
TEST_P(msh_InvertEdgeCodes, NameTheSameNodesAfterTheElementTurnedOver) {
  OneElement one(GetParam());
  msh_DCoedgeArray& dcel = *one.mesh->Dcel();
  std::vector<signed char> before;
  for (int i = 0; i < dcel.NumDEntities(); ++i) {
    ASSERT_NE(dcel.Get(i).EdgeCodes()[0], 0) << i;
    before.push_back(dcel.Get(i).EdgeCodes()[0]);
  }
  bme_ElementData& ed = one.mesh->GetElementData();
  ed.MutableClass(0).InvertElementsConnectivities();

  dcel.InvertEdgeCodes(ed);

  int changed = 0;
  for (int i = 0; i < dcel.NumDEntities(); ++i) {
    msh_DCoedge fresh = dcel.Get(i);
    fresh.ResetEdgeCodes(ed);
    EXPECT_EQ(dcel.Get(i).EdgeCodes()[0], fresh.EdgeCodes()[0]) << "coedge " << i;
    changed += dcel.Get(i).EdgeCodes()[0] != before[std::size_t(i)];
  }
  // Turning an element over changes the code of some edge (at least its
  // direction), and turning it back restores every code.
  EXPECT_GT(changed, 0);
  ed.MutableClass(0).InvertElementsConnectivities();
  dcel.InvertEdgeCodes(ed);
  for (int i = 0; i < dcel.NumDEntities(); ++i) EXPECT_EQ(dcel.Get(i).EdgeCodes()[0], before[std::size_t(i)]);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, msh_InvertEdgeCodes,
                         ::testing::Values("T3D2", "T3D3", "S3", "STRI65", "S4R", "S8R", "C3D8R", "C3D20R", "C3D6",
                                           "C3D15", "C3D4", "C3D10", "C3D5"),
                         [](auto const& info) { return std::string(info.param); });

TEST(msh_InvertEdgeCodesOf, UnknownCodesAndMissingElementsStayAsTheyAre) {
  OneElement one("S4R");
  msh_DCoedgeArray& dcel = *one.mesh->Dcel();
  dcel.Get(0).EdgeCodes()[0] = 0;
  dcel.Get(1).Elements()[0] = 7;  // no such element
  signed char const kept = dcel.Get(1).EdgeCodes()[0];
  msh_DCoedge* empty = dcel.Append(std::make_unique<msh_DCoedge>(nullptr));  // no codes at all
  one.mesh->GetElementData().MutableClass(0).InvertElementsConnectivities();
  dcel.InvertEdgeCodes(one.mesh->ConstGetElementData());
  EXPECT_EQ(dcel.Get(0).EdgeCodes()[0], 0);
  EXPECT_EQ(dcel.Get(1).EdgeCodes()[0], kept);
  EXPECT_TRUE(empty->EdgeCodes().empty());
}

// A plate of two unit faces, each meshed on its own with 2 x 2
// quadrilaterals.
struct TwoFaces {
  TwoFaces()
      : model(tst_FacePlateModel(2, 1)),
        left(tst_FaceNear(*model, gsl_Point(0.5, 0.5, 0))),
        right(tst_FaceNear(*model, gsl_Point(1.5, 0.5, 0))),
        a(tst_PlanarFaceMesh(left, 2)),
        b(tst_PlanarFaceMesh(right, 2)) {}
  std::unique_ptr<gml_GeometricModel> model;
  gml_FaceGI const* left;
  gml_FaceGI const* right;
  std::unique_ptr<msh_Mesh2D> a, b;
};

// The reversed flags travel with copies of the mesh and through a merge.
TEST(msh_ReversedFlags, SurviveCopiesAndMerges) {
  TwoFaces two;
  auto& [model, left, right, a, b] = two;
  EXPECT_FALSE(a->FindDFace(left)->IsReversed());
  ASSERT_GT(a->Dcel()->NumDEntities(), 0);
  EXPECT_FALSE(a->Dcel()->Get(0).IsReversed());
  a->FindDFace(left)->SetReversed(true);
  a->Dcel()->Get(0).SetReversed(true);
  gml_CoedgeGI const* flagged = a->Dcel()->Get(0).GCoedge();

  std::unique_ptr<msh_Mesh> copy = mem_OwnedAs<msh_Mesh>(a->Copy());
  EXPECT_TRUE(copy->FindDFace(left)->IsReversed());
  EXPECT_TRUE(copy->GetDiscreteCoedge(flagged)->IsReversed());

  std::unique_ptr<msh_Mesh2D> merged(
      msh_MeshMerger2D(1e-6).MergeMeshes({a.get(), b.get()}, false, false, mut_MergeByDistance, false));
  ASSERT_NE(merged, nullptr);
  EXPECT_TRUE(merged->FindDFace(left)->IsReversed());
  EXPECT_FALSE(merged->FindDFace(right)->IsReversed());
  EXPECT_TRUE(merged->GetDiscreteCoedge(flagged)->IsReversed());
}

// A plate of two faces: the right one keeps its discrete face, the left
// one's quadrilaterals lost theirs in a merge, with its middle node pulled
// off. Smoothing over the left face moves that node back and nothing else.
TEST(msh_Smoother, SmoothsAFaceThatLostItsDiscreteFace) {
  TwoFaces two;
  auto& [model, left, right, a, b] = two;
  a->SetDfl(nullptr);
  a->SetDcel(nullptr);
  a->SetDvl(nullptr);
  // The nodes of the left face's border are held as edge nodes, its middle
  // one is pulled off.
  bme_NodeData& an = a->GetNodeData();
  int middle = -1;
  for (int i = 0; i < an.NumNodes(); ++i) {
    double const* p = an.Coords(i);
    bool const inner = std::fabs(p[0] - 0.5) < 1e-9 && std::fabs(p[1] - 0.5) < 1e-9;
    an.SetKind(i, inner ? 0 : 2);
    if (inner) middle = i;
  }
  ASSERT_GE(middle, 0);
  an.SetCoords(middle, 0.8, 0.7, 0.0);
  b->SetNodesTypesFromDGCs();
  // The right face's inner node, pulled off too, is not the left face's.
  bme_NodeData& bn = b->GetNodeData();
  for (int i = 0; i < bn.NumNodes(); ++i)
    if (bn.Kind(i) == 1) bn.SetCoords(i, 1.6, 0.4, 0.0);
  std::unique_ptr<msh_Mesh2D> plate(
      msh_MeshMerger2D(1e-6).MergeMeshes({a.get(), b.get()}, false, false, mut_MergeByDistance, false));
  ASSERT_NE(plate, nullptr);
  ASSERT_EQ(plate->FindDFace(left), nullptr);
  bme_NodeData const before = plate->ConstGetNodeData();

  msh_Smoother(20, 1).Smooth(plate.get(), {left});

  bme_NodeData const& nd = plate->ConstGetNodeData();
  int moved = 0;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    double const* q = before.Coords(i);
    if (p[0] == q[0] && p[1] == q[1]) continue;
    ++moved;
    EXPECT_NEAR(p[0], 0.5, 1e-3);
    EXPECT_NEAR(p[1], 0.5, 1e-3);
  }
  EXPECT_EQ(moved, 1);
  // Listing the right face instead moves its own inner node only.
  msh_Smoother(20, 1).Smooth(plate.get(), {right});
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (std::fabs(before.Coords(i)[0] - 1.6) < 1e-12) {
      EXPECT_NEAR(nd.Coords(i)[0], 1.5, 1e-3);
      EXPECT_NEAR(nd.Coords(i)[1], 0.5, 1e-3);
    }
}

}  // namespace
