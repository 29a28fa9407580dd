// Bottom-up cells meshed end to end: a builder attached through the
// meshability manager's entry point, then the mesh generator in bottom-up
// mode on the cell. The result is the part's mesh with the new solids in
// it: the source nodes joined through the region's new-node map (no node
// twice), the picked source elements and the preview faces of the picked
// source faces gone, every solid sound. On kernel-made boxes whose bottom
// the part mesh holds as quadrilaterals, and on a bent duct for the
// general sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Sweep2D.h"
#include "mes_EvaluatedMesh.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_Stacks.h"
#include "mgt_MeshPart.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshabilityMgr.h"

namespace {

class BottomUpRun : public mgr_GeneratorTest {
protected:
  void SetUp() override {
    mgr_GeneratorTest::SetUp();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  }
  // The generator in bottom-up mode on the one cell of the part.
  static std::unique_ptr<msh_Mesh> Generate(ftr_PrimaryObject const& object, gml_CellGI const* cell,
                                            bool useUserGraph) {
    std::vector<gml_GeometricComponent const*> one{cell};
    mgr_MeshGenerator generator(mgt_MeshPart(&object, 1000), one.data(), 1, true);
    return mgr_Checked(
        generator.GenerateMesh(useUserGraph ? mgr_GenerateOptions::UserGraph() : mgr_GenerateOptions::SystemOrder()));
  }
};

// Element picks of the box's bottom, or the bottom face itself.
std::unique_ptr<gdy_CompositeHitSet> Picks(mms_MeshedBottomBox const& box, bool face) {
  return face ? box.Face(box.bottom) : box.Elements();
}

// The failure kinds the run recorded, for the messages.
std::string Failures() {
  std::string out;
  for (mut_MeshFailure const& f : mut_GetMeshOutcome()->Failures()) out += std::to_string(int(f.kind)) + " ";
  return out;
}

int PreviewFaces(msh_Mesh const& mesh) {
  int n = 0;
  if (msh_DFaceArray const* dfl = mesh.Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i) n += dfl->Get(i).IsPreview() ? 1 : 0;
  return n;
}

// What the run must leave: the solids (hexahedra and wedges), every one
// sound, and the quadrilaterals not picked; no two nodes together, no node
// without an element, no preview face, and the cell's discrete cell.
void ExpectMerged(msh_Mesh const& mesh, gml_CellGI const* cell, int nodes, int hexahedra, int wedges,
                  int quadrilaterals = 0) {
  EXPECT_EQ(mgr_CloseNodePairs(mesh, 1e-6), 0);
  EXPECT_EQ(mesh.NumNodes(), nodes);
  EXPECT_EQ(mesh.NumElements(), hexahedra + wedges + quadrilaterals);
  EXPECT_EQ(mgr_CountElements(mesh, "C3D8R"), hexahedra);
  EXPECT_EQ(mgr_CountElements(mesh, "C3D6"), wedges);
  EXPECT_EQ(mgr_CountElements(mesh, "S4R"), quadrilaterals);
  EXPECT_LT(gme_FirstCollapsedElement(mesh.ConstGetNodeData(), mesh.ConstGetElementData()), 0);
  EXPECT_GT(mgr_MinSolidVolume(mesh), 0.0);
  EXPECT_EQ(PreviewFaces(mesh), 0);
  EXPECT_NE(mesh.FindDCell(cell), nullptr);
  std::vector<char> used(std::size_t(mesh.NumNodes()), 0);
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e)
    for (int c = 0; c < ed.GetClass(e)->NumNodesPerElement(); ++c) used[std::size_t(ed.Connectivity(e)[c])] = 1;
  EXPECT_EQ(std::count(used.begin(), used.end(), 0), 0) << "nodes without an element";
}

struct RunCase {
  char const* name;
  bool pickFace;       // the bottom face instead of its elements
  bool previewBottom;  // the bottom's discrete face is a preview
  bool useUserGraph;
};

class BottomUpBoxRun : public BottomUpRun, public ::testing::WithParamInterface<RunCase> {};

// Extruded up through the box, 5 layers of 3 x 3 hexahedra.
TEST_P(BottomUpBoxRun, ExtrusionReplacesTheSourceElements) {
  RunCase const& c = GetParam();
  int const k = 3, layers = 5;
  mms_MeshedBottomBox box(k, 2.0, c.previewBottom);
  mms_MeshabilityMgr manager;
  ASSERT_TRUE(manager.BuildBUExtrudeRegion(&box.object, box.cell, Picks(box, c.pickFace), gsl_Point(0, 0, 0),
                                           gsl_Point(0, 0, 2), layers));

  std::unique_ptr<msh_Mesh> mesh = Generate(box.object, box.cell, c.useUserGraph);

  ASSERT_NE(mesh, nullptr) << Failures();
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  ExpectMerged(*mesh, box.cell, (k + 1) * (k + 1) * (layers + 1), k * k * layers, 0);
  EXPECT_TRUE(Shown("Generating extruded mesh..."));
  EXPECT_EQ(mms_GetMeshRegion(box.cell)->Mesh(), nullptr);
}

// A quarter turn about the bottom's edge x = 0: the nodes on the axis
// once, wedges along it.
TEST_P(BottomUpBoxRun, RevolutionReplacesTheSourceElements) {
  RunCase const& c = GetParam();
  int const k = 3, layers = 4, n = (k + 1) * (k + 1);
  mms_MeshedBottomBox box(k, 1.0, c.previewBottom);
  mms_MeshabilityMgr manager;
  ASSERT_TRUE(manager.BuildBURevolveRegion(&box.object, box.cell, Picks(box, c.pickFace), gsl_Point(0, 1, 0),
                                           gsl_Point(0, 0, 0), 90.0, layers));

  std::unique_ptr<msh_Mesh> mesh = Generate(box.object, box.cell, c.useUserGraph);

  ASSERT_NE(mesh, nullptr) << Failures();
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  ExpectMerged(*mesh, box.cell, n + layers * (n - (k + 1)), k * (k - 1) * layers, k * layers);
  EXPECT_TRUE(Shown("Generating revolved mesh..."));
}

// Interpolated up onto the top face in 4 layers.
TEST_P(BottomUpBoxRun, InterpolationReplacesTheSourceElements) {
  RunCase const& c = GetParam();
  int const k = 2, layers = 4;
  mms_MeshedBottomBox box(k, 4.0, c.previewBottom);
  mms_MeshabilityMgr manager;
  ASSERT_TRUE(manager.BuildBUInterpolateRegion(&box.object, box.cell, Picks(box, c.pickFace), box.top, layers));

  std::unique_ptr<msh_Mesh> mesh = Generate(box.object, box.cell, c.useUserGraph);

  ASSERT_NE(mesh, nullptr) << Failures();
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  ExpectMerged(*mesh, box.cell, (k + 1) * (k + 1) * (layers + 1), k * k * layers, 0);
}

INSTANTIATE_TEST_SUITE_P(Generator, BottomUpBoxRun,
                         ::testing::Values(RunCase{"PickedElements", false, false, true},
                                           RunCase{"PickedElementsSystemGraph", false, false, false},
                                           RunCase{"PickedElementsOfAPreview", false, true, true},
                                           RunCase{"PickedPreviewFace", true, true, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// Two of the bottom's three columns of quadrilaterals extruded: the third
// stays, and the new mesh joins its nodes through the region's map, which
// the erasing renumbered.
TEST_F(BottomUpRun, PartOfTheSourceExtrudedJoinsTheElementsLeft) {
  int const k = 3, layers = 2;
  mms_MeshedBottomBox box(k, 1.0);
  omi_BlkBitVect bits;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < 2; ++i) bits.SetBit(uint32_t(j * k + i));
  auto picks = std::make_unique<gdy_CompositeHitSet>();
  picks->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  mms_MeshabilityMgr manager;
  ASSERT_TRUE(manager.BuildBUExtrudeRegion(&box.object, box.cell, std::move(picks), gsl_Vector(0, 0, 1), layers));

  std::unique_ptr<msh_Mesh> mesh = Generate(box.object, box.cell, true);

  ASSERT_NE(mesh, nullptr) << Failures();
  // The column left: 8 nodes, 4 of them under the new mesh's 3 x 4 source
  // nodes.
  int const left = 2 * (k + 1), source = 3 * (k + 1);
  ExpectMerged(*mesh, box.cell, left + source * (layers + 1) - (k + 1), 2 * k * layers, 0, k);
  auto const* region = static_cast<mms_MRBottomUp3D const*>(mms_GetMeshRegion(box.cell));
  int const* map = region->GetMappingNewNodesToPartNodes();
  ASSERT_NE(map, nullptr);
  int joined = 0;
  for (int i = 0; i < source; ++i) {
    if (map[i] < 0) continue;
    ++joined;
    // The erased mesh keeps its nodes first: the part node is node map[i]
    // of the result, at the source node's place.
    ASSERT_LT(map[i], left);
    double const* p = mesh->ConstGetNodeData().Coords(map[i]);
    EXPECT_NEAR(p[0], 2.0 / k, 1e-12);
    EXPECT_EQ(p[2], 0.0);
  }
  EXPECT_EQ(joined, k + 1);
}

// A builder that is invalid (a revolution about a zero axis) or whose run
// fails (an extrusion in the source's plane collapses every solid): no
// mesh, the cell's failure recorded, the part mesh as it was.
TEST_F(BottomUpRun, AFailedBuilderLeavesThePartMesh) {
  for (bool invalid : {true, false}) {
    SCOPED_TRACE(invalid);
    mut_GetMeshOutcome()->Reset();
    mms_MeshedBottomBox box(2, 1.0);
    mms_MeshabilityMgr manager;
    bool const valid = invalid ? manager.BuildBURevolveRegion(&box.object, box.cell, box.Elements(), gsl_Point(1, 1, 1),
                                                              gsl_Point(1, 1, 1), 90.0, 2)
                               : manager.BuildBUExtrudeRegion(&box.object, box.cell, box.Elements(), gsl_Vector(1, 1, 0), 2);
    EXPECT_EQ(valid, !invalid);

    EXPECT_EQ(Generate(box.object, box.cell, true), nullptr);

    EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::MeshTech, box.cell)) << Failures();
    mgt_MeshPart part(&box.object, 1000);
    EXPECT_EQ(part.ConstGetNativeMesh(), box.mesh.get());
    EXPECT_EQ(box.mesh->NumElements(), 4);
    EXPECT_EQ(box.mesh->NumNodes(), 9);
    EXPECT_EQ(mms_GetMeshRegion(box.cell)->Mesh(), nullptr);
  }
}

// A bottom-up region that asks no element count along its paths.
class NoCountRegion : public mms_MRBottomUp3D {
public:
  using mms_MRBottomUp3D::mms_MRBottomUp3D;
  int GetNumLayers() const override { return -1; }
};

// The unmeshed top extruded up, away from the meshed bottom: the run seeds
// the face (three elements an edge) and its builder meshes it. A region
// that asks no count along its paths fails the seed solve instead.
TEST_F(BottomUpRun, AnUnmeshedSourceFaceIsSeededByTheRun) {
  for (bool noCount : {false, true}) {
    SCOPED_TRACE(noCount);
    mut_GetMeshOutcome()->Reset();
    int const layers = 2;
    mms_MeshedBottomBox box(2, 1.0);
    for (int i = 1; i <= box.model->NumberOfEdges(); ++i) {
      auto d = std::make_unique<dns_EdgeDensity>(box.model->GetEdge(i));
      d->SetNumUserElems(3);
      dns_ApplyToEdge(std::move(d));
    }
    mms_MRBottomUp3D* region =
        noCount ? att_MakeOnChain<NoCountRegion>(box.cell, true) : att_MakeOnChain<mms_MRBottomUp3D>(box.cell, true);
    ASSERT_TRUE(region->BuildExtrude(&box.object, box.Face(box.top), gsl_Vector(0, 0, 1), layers));
    ASSERT_EQ(region->GetGCsForIntPro().size(), 1u);

    std::unique_ptr<msh_Mesh> mesh = Generate(box.object, box.cell, true);

    if (noCount) {
      EXPECT_EQ(mesh, nullptr);
      EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Solver)) << Failures();
      continue;
    }
    ASSERT_NE(mesh, nullptr) << Failures();
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    // The bottom's four quadrilaterals stay, apart from the new solids.
    ExpectMerged(*mesh, box.cell, 9 + 16 * (layers + 1), 9 * layers, 0, 4);
  }
}

// Two unit cubes side by side, the first meshed with 2 x 2 x 2 hexahedra:
// the second is extruded from the first one's element faces on the face
// they share, and its source nodes become the first one's nodes.
TEST_F(BottomUpRun, ExtrusionFromASolidNeighbourSharesItsNodes) {
  int const n = 2, layers = 3;
  ftr_PrimaryObject object{cow_String("Part-1"), 129};
  std::shared_ptr<gml_GeometricModel> model(mgr_BoxBlock(2, 1, 1).release());
  brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
  gml_CellGI const* meshed = mgr_CellAt(*model, 0.5, 0.5, 0.5);
  gml_CellGI const* bottomUp = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  gml_FaceGI const* shared = mgr_SharedFace(meshed, bottomUp);
  ASSERT_NE(shared, nullptr);
  mgr_SeedAll(*model, n);
  mgr_UseHex(meshed);
  mgr_MeshGenerator first(mgt_MeshPart(&object, 1000), nullptr, 0, false);
  std::shared_ptr<msh_Mesh> neighbour(mgr_MeshGeneratorAccess::MeshComponents(first, {meshed}).release());
  ASSERT_NE(neighbour, nullptr);
  mes_SetMesh(object.GetFeatureList(), 1000, neighbour);
  auto picks = std::make_unique<gdy_CompositeHitSet>();
  picks->AddCompositeHit(
      std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, 116, 1000, shared->GetGCIndex()));
  mms_MeshabilityMgr manager;
  ASSERT_TRUE(manager.BuildBUExtrudeRegion(&object, bottomUp, std::move(picks), gsl_Vector(1, 0, 0), layers));

  std::unique_ptr<msh_Mesh> mesh = Generate(object, bottomUp, true);

  ASSERT_NE(mesh, nullptr) << Failures();
  int const faceNodes = (n + 1) * (n + 1);
  ExpectMerged(*mesh, bottomUp, neighbour->NumNodes() + faceNodes * layers, n * n * n + n * n * layers, 0);
  EXPECT_NE(mesh->FindDCell(meshed), nullptr);
  // The neighbour's mesh is kept as it was, first.
  for (int i = 0; i < neighbour->NumNodes(); ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(mesh->ConstGetNodeData().Coords(i)[c], neighbour->ConstGetNodeData().Coords(i)[c]) << i;
}

// Nodes the region did not make (an unzipped seam crack adds some) lie
// beyond its map: the final merge reads the map only as far as it goes.
TEST_F(BottomUpRun, NodesBeyondTheMapJoinAsAnyOther) {
  int const k = 2;
  mms_MeshedBottomBox box(k, 1.0);
  omi_BlkBitVect bits;
  bits.SetBit(0);
  auto picks = std::make_unique<gdy_CompositeHitSet>();
  picks->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  auto* region = att_MakeOnChain<mms_MRBottomUp3D>(box.cell, true);
  ASSERT_TRUE(region->BuildExtrude(&box.object, std::move(picks), gsl_Vector(0, 0, 1), 1));
  region->AutoPartition();
  region->UpdateAfterAutoPartition();
  region->UpdateAfterIntPro();
  std::vector<gml_GeometricComponent const*> one{box.cell};
  mgr_MeshGenerator generator(mgt_MeshPart(&box.object, 1000), one.data(), 1, true);
  std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, one);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(region->NumMappedNewNodes(), 8);
  mesh->GetNodeData().Append(5.0, 5.0, 5.0);

  std::unique_ptr<msh_Mesh> merged = mgr_MeshGeneratorAccess::MergeWithExistingMesh(generator, mesh.get());

  ASSERT_NE(merged, nullptr) << Failures();
  // The three quadrilaterals left (8 nodes), the hexahedron's top and the
  // corner only the picked element held (5), and the loose one.
  EXPECT_EQ(merged->NumNodes(), 8 + 5 + 1);
  EXPECT_EQ(mgr_CountElements(*merged, "C3D8R"), 1);
  EXPECT_EQ(mgr_CountElements(*merged, "S4R"), 3);
  EXPECT_EQ(mgr_CloseNodePairs(*merged, 1e-6), 0);
}

// The general sweep along the duct's picked side faces.
TEST_F(BottomUpRun, GeneralSweepReplacesTheSourceElements) {
  for (bool useUserGraph : {true, false}) {
    SCOPED_TRACE(useUserGraph);
    int const k = 2, layers = 3;
    mms_PickedBentDuct duct(k, layers);
    mms_MeshabilityMgr manager;
    ASSERT_TRUE(manager.BuildBUSweepRegion(&duct.object, duct.cell, duct.SourceElements(), duct.SideFaces(),
                                           duct.target));

    std::unique_ptr<msh_Mesh> mesh = Generate(duct.object, duct.cell, useUserGraph);

    ASSERT_NE(mesh, nullptr) << Failures();
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    ExpectMerged(*mesh, duct.cell, (k + 1) * (k + 1) * (layers + 1), k * k * layers, 0);
    EXPECT_TRUE(Shown("Generating swept mesh..."));
  }
}

}  // namespace
