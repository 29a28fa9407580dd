// The mesh generator's component step turning meshes over where the
// component's element sense asks for it (face meshes with their coedges'
// edge codes, edge meshes), and what the flags of its merges change: the
// discrete faces of one face put together for solid pieces and kept apart
// for face pieces, a shared face whose sides do not match still merged.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "mgr_GeneratorFixtures.h"
#include "mgr_Stacks.h"
#include "mms_MREdge.h"
#include "mms_MRTopRect.h"
#include "gml_ElemGeomSense.h"
#include "msh_Mesh1D.h"
#include "shp_Topology.h"
#include "tst_Geometry.h"

namespace {

gsl_Point NodeAt(bme_Mesh const& m, int node) {
  double const* p = m.ConstGetNodeData().Coords(node);
  return {p[0], p[1], p[2]};
}

// +1 when every element of the discrete face turns with the face's
// normal, -1 when every one turns against it, 0 otherwise.
int Turning(msh_Mesh const& mesh, msh_DFace const& d) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int along = 0, against = 0;
  for (int e : d.Elements()) {
    int const* c = ed.Connectivity(e);
    int const k = ed.Topology(e).NumCorners();
    gsl_Point const p0 = NodeAt(mesh, c[0]);
    gsl_Vector const n = (NodeAt(mesh, c[1]) - p0).Cross(NodeAt(mesh, c[k - 1]) - p0);
    double const turn = n.Dot(d.GFace()->NormalAtPoint(p0));
    along += turn > 0;
    against += turn < 0;
  }
  int const all = int(d.Elements().size());
  return all > 0 && along == all ? 1 : all > 0 && against == all ? -1 : 0;
}

// The edge codes of every discrete coedge, and whether each matches what
// matching its nodes against the elements gives afresh.
std::vector<signed char> Codes(msh_Mesh const& mesh, bool& consistent) {
  std::vector<signed char> codes;
  consistent = mesh.Dcel() != nullptr;
  for (int i = 0; mesh.Dcel() && i < mesh.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = mesh.Dcel()->Get(i);
    msh_DCoedge fresh = c;
    fresh.ResetEdgeCodes(mesh.ConstGetElementData());
    consistent = consistent && fresh.EdgeCodes() == c.EdgeCodes();
    codes.insert(codes.end(), c.EdgeCodes().begin(), c.EdgeCodes().end());
  }
  return codes;
}

// A square sheet 0..1 x 0..1 (shifted along x) meshed by the structured
// face region, 3 elements an edge.
struct Sheet {
  explicit Sheet(double x = 0) : model(tst_PolygonFace({{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}})) {
    mgr_SeedAll(*model, 3);
    face = model->GetFace(1);
    att_MakeOnChain<mms_MRTopRect>(face, true, true, true, 60, 36, false, true, true, true, false, false);
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_FaceGI* face = nullptr;
};

// ---------------------------------------------------------------------------
// Orientation.

TEST_F(mgr_GeneratorTest, AFaceWhoseElementSenseIsReversedGetsItsMeshTurnedOver) {
  Sheet sheet;
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  std::unique_ptr<msh_Mesh> along = mgr_MeshGeneratorAccess::MeshComponent(generator, sheet.face);
  ASSERT_NE(along, nullptr);
  ASSERT_NE(along->FindDFace(sheet.face), nullptr);
  EXPECT_EQ(along->NumElements(), 9);
  EXPECT_EQ(Turning(*along, *along->FindDFace(sheet.face)), 1);
  bool consistent = false;
  std::vector<signed char> const before = Codes(*along, consistent);
  ASSERT_TRUE(consistent);
  ASSERT_EQ(before.size(), 12u);  // four sides of three element edges

  gml_SetElemGeomSense(sheet.face, false);
  std::unique_ptr<msh_Mesh> against = mgr_MeshGeneratorAccess::MeshComponent(generator, sheet.face);

  ASSERT_NE(against, nullptr);
  msh_DFace const* d = against->FindDFace(sheet.face);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Turning(*against, *d), -1);
  EXPECT_FALSE(d->IsReversed());
  // Same nodes where they were; the codes name the same element edges,
  // now numbered and directed as the turned elements have them.
  ASSERT_EQ(against->NumNodes(), along->NumNodes());
  for (int i = 0; i < along->NumNodes(); ++i)
    for (int a = 0; a < 3; ++a)
      EXPECT_EQ(against->ConstGetNodeData().Coords(i)[a], along->ConstGetNodeData().Coords(i)[a]);
  std::vector<signed char> const after = Codes(*against, consistent);
  EXPECT_TRUE(consistent);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_NE(after[k], 0);
    EXPECT_NE(after[k], before[k]) << k;
  }
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(mgr_GeneratorTest, OnlyTheReversedFaceTurnsOverInAMergedMesh) {
  Sheet left(0), right(1);
  gml_SetElemGeomSense(right.face, false);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {left.face, right.face});

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumElements(), 18);
  EXPECT_EQ(mesh->NumNodes(), 4 * 7);  // the shared side's four nodes joined
  ASSERT_NE(mesh->FindDFace(left.face), nullptr);
  ASSERT_NE(mesh->FindDFace(right.face), nullptr);
  EXPECT_EQ(Turning(*mesh, *mesh->FindDFace(left.face)), 1);
  EXPECT_EQ(Turning(*mesh, *mesh->FindDFace(right.face)), -1);
  bool consistent = false;
  Codes(*mesh, consistent);
  EXPECT_TRUE(consistent);
}

// The reversed flag of the component's discrete face is cleared by the
// turn, and only there: a face that follows its sense keeps its mesh and
// flag as the region made them.
TEST_F(mgr_GeneratorTest, TheTurnClearsTheReversedFlagOfTheFacesDiscreteFace) {
  for (bool sense : {true, false}) {
    std::unique_ptr<gml_GeometricModel> plate(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    gml_FaceGI* face = plate->GetFace(1);
    gml_SetElemGeomSense(face, sense);
    auto* region = new mgr_ScriptedRegion(face, mms_CN_MRTopRect);
    auto mesh = mgr_OneElementMesh(msh_Mesh2D::ClassTypeId, "S3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, face);
    mesh->FindDFace(face)->SetReversed(true);
    region->mesh = mesh;
    mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

    std::unique_ptr<msh_Mesh> out = mgr_MeshGeneratorAccess::MeshComponent(generator, face);

    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->FindDFace(face)->IsReversed(), sense) << sense;
    int const* row = out->ConstGetElementData().Connectivity(0);
    EXPECT_EQ(std::vector<int>(row, row + 3), sense ? std::vector<int>({0, 1, 2}) : std::vector<int>({0, 2, 1}));
  }
}

TEST_F(mgr_GeneratorTest, AnEdgeWhoseElementSenseIsReversedGetsItsLineElementsTurned) {
  std::unique_ptr<gml_GeometricModel> plate(tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  mgr_SeedAll(*plate, 4);
  gml_CoedgeGI* coedge = plate->GetCoedge(1);
  att_MakeOnChain<mms_MREdge>(coedge);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
  std::unique_ptr<msh_Mesh> along = mgr_MeshGeneratorAccess::MeshComponent(generator, coedge);
  ASSERT_NE(along, nullptr);
  ASSERT_NE(along->GetDiscreteCoedge(coedge), nullptr);
  along->GetDiscreteCoedge(coedge)->SetReversed(true);  // stays: no turn without the sense
  EXPECT_EQ(along->NumElements(), 4);

  gml_SetElemGeomSense(coedge, false);
  std::unique_ptr<msh_Mesh> against = mgr_MeshGeneratorAccess::MeshComponent(generator, coedge);

  ASSERT_NE(against, nullptr);
  msh_DCoedge const* d = against->GetDiscreteCoedge(coedge);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->IsReversed());
  ASSERT_EQ(d->Nodes(), along->GetDiscreteCoedge(coedge)->Nodes());
  bme_ElementData const& was = along->ConstGetElementData();
  bme_ElementData const& now = against->ConstGetElementData();
  for (int e = 0; e < now.NumElements(); ++e) {
    EXPECT_EQ(now.Connectivity(e)[0], was.Connectivity(e)[1]);
    EXPECT_EQ(now.Connectivity(e)[1], was.Connectivity(e)[0]);
  }
  bool consistent = false;
  std::vector<signed char> const before = Codes(*along, consistent);
  std::vector<signed char> const after = Codes(*against, consistent);
  EXPECT_TRUE(consistent);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], -before[k]);
}

// ---------------------------------------------------------------------------
// What the merges' flags change.

TEST_F(mgr_GeneratorTest, TheSolidMergePutsTheTwoSidesOfASharedFaceInOneDiscreteFace) {
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  int const n = 2;
  mgr_SeedAll(*model, n);
  gml_CellGI const* a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  mgr_UseHex(a);
  mgr_UseHex(b);
  gml_FaceGI const* shared = mgr_SharedFace(a, b);
  ASSERT_NE(shared, nullptr);
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, {a, b});

  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->Dfl(), nullptr);
  int onShared = 0;
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) onShared += mesh->Dfl()->Get(i).GFace() == shared;
  EXPECT_EQ(onShared, 1);
  msh_DFace const* d = mesh->FindDFace(shared);
  ASSERT_NE(d, nullptr);
  // The element faces of both cells' hexahedra on it, and its nodes once.
  EXPECT_EQ(int(d->Elements().size()), 2 * n * n);
  EXPECT_EQ(int(d->Nodes().size()), (n + 1) * (n + 1));
  // Every other face keeps one discrete face of its own.
  EXPECT_EQ(mesh->Dfl()->NumDEntities(), 11);
}

// Two pieces carrying a discrete face of the same face: the solid merge
// makes them one, the face merge keeps each piece's own.
struct OneFaceCase {
  char const* name;
  int typeId;
  char const* type;
  int discreteFaces;
};

class PiecesOfOneFace : public mgr_GeneratorTest, public ::testing::WithParamInterface<OneFaceCase> {};

TEST_P(PiecesOfOneFace, AreJoinedOrKeptByTheMergesFlag) {
  OneFaceCase const& c = GetParam();
  std::unique_ptr<gml_GeometricModel> model = mgr_BoxGrid(2, 1);
  std::unique_ptr<gml_GeometricModel> sheets[2] = {tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                                   tst_PolygonFace({{1, 0}, {2, 0}, {2, 1}, {1, 1}})};
  gml_CellGI const* cells[2] = {mgr_CellAt(*model, 0.5, 0.5, 0.5), mgr_CellAt(*model, 1.5, 0.5, 0.5)};
  gml_FaceGI const* face = mgr_SharedFace(cells[0], cells[1]);
  bool const solid = c.typeId == msh_Mesh3D::ClassTypeId;
  std::vector<gml_GeometricComponent const*> components;
  for (int k = 0; k < 2; ++k) {
    gml_GeometricComponent const* gc = solid ? static_cast<gml_GeometricComponent const*>(cells[k])
                                             : sheets[k]->GetFace(1);
    auto* r = new mgr_ScriptedRegion(gc, solid ? mms_CN_MRTopHex : mms_CN_MRTopRect);
    double const x = k == 0 ? 0.0 : 2.0;  // the corner off the shared face
    std::vector<std::array<double, 3>> points{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
    if (solid) points.push_back({x, 0, 0});
    if (solid && k == 0) std::swap(points[0], points[1]);  // neither tetrahedron turned over
    r->mesh = mgr_OneElementMesh(c.typeId, c.type, points, face);
    components.push_back(gc);
  }
  mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);

  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, components);

  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->TypeId(), c.typeId);
  ASSERT_NE(mesh->Dfl(), nullptr);
  EXPECT_EQ(mesh->Dfl()->NumDEntities(), c.discreteFaces);
  int elements = 0;
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) {
    EXPECT_EQ(mesh->Dfl()->Get(i).GFace(), face);
    elements += int(mesh->Dfl()->Get(i).Elements().size());
  }
  EXPECT_EQ(elements, 2);
  // The three nodes on the face are joined either way.
  EXPECT_EQ(mesh->NumNodes(), solid ? 5 : 3);
  // The two solid sides do not get the same nodes (each names its corner
  // off the face): the merge is not strict and does not fail.
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PiecesOfOneFace,
                         ::testing::Values(OneFaceCase{"Solid", msh_Mesh3D::ClassTypeId, "C3D4", 1},
                                           OneFaceCase{"Surface", msh_Mesh2D::ClassTypeId, "S3", 2}),
                         [](auto const& info) { return std::string(info.param.name); });

// Nodes twice the kind's tolerance apart stay apart, and at half of it
// join: solid and line pieces join within 1e-5, face pieces within 1e-6.
TEST_F(mgr_GeneratorTest, EachKindJoinsWithinItsToleranceOnly) {
  struct Kind {
    int typeId;
    char const* type;
    double tolerance;
  };
  for (Kind const& k : {Kind{msh_Mesh3D::ClassTypeId, "C3D4", 1e-5}, Kind{msh_Mesh2D::ClassTypeId, "S3", 1e-6},
                        Kind{msh_Mesh1D::ClassTypeId, "T3D2", 1e-5}})
    for (double factor : {0.5, 2.0}) {
      SCOPED_TRACE(std::string(k.type) + " at " + std::to_string(factor));
      std::unique_ptr<gml_GeometricModel> plates[2] = {tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                                                       tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}})};
      double const gap = factor * k.tolerance;
      // One node of each piece lies `gap` from one of the other's.
      std::vector<std::array<double, 3>> pa{{0, 0, 0}, {1, 0, 0}}, pb{{1 + gap, 0, 0}, {2, 0, 0}};
      if (k.typeId != msh_Mesh1D::ClassTypeId) {
        pa.push_back({0, 1, 0});
        pb.push_back({2, 1, 0});
      }
      if (k.typeId == msh_Mesh3D::ClassTypeId) {
        pa.push_back({0, 0, 1});
        pb.push_back({2, 0, 1});
      }
      std::vector<gml_GeometricComponent const*> faces;
      for (int i = 0; i < 2; ++i) {
        auto* r = new mgr_ScriptedRegion(plates[i]->GetFace(1), mms_CN_MRTopRect);
        r->mesh = mgr_OneElementMesh(k.typeId, k.type, i == 0 ? pa : pb);
        faces.push_back(plates[i]->GetFace(1));
      }
      mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
      std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, faces);
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->NumNodes(), int(pa.size() + pb.size()) - (factor < 1 ? 1 : 0));
    }
}

}  // namespace
