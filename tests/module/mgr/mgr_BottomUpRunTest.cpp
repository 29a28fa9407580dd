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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gme_Sweep2D.h"
#include "mgr_GeneratorFixtures.h"
#include "mgt_MeshPart.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_BUSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MeshabilityMgr.h"

namespace {

class BottomUpRun : public mgr_GeneratorTest {
protected:
  // The generator in bottom-up mode on the one cell of the part.
  static std::unique_ptr<msh_Mesh> Generate(ftr_PrimaryObject const& object, gml_CellGI const* cell,
                                            bool useUserGraph) {
    std::vector<gml_GeometricComponent const*> one{cell};
    mgr_MeshGenerator generator(mgt_MeshPart(&object, 1000), one.data(), 1, true);
    return std::unique_ptr<msh_Mesh>(generator.GenerateMesh(false, false, useUserGraph));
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
