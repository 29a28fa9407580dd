// Element faces picked for the face between two cells meshed by the
// generator: the merged mesh keeps one discrete face there, listing both
// cells' sides, and picks on one side leave the other side in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gdy_CompositeHit.h"
#include "mgr_Choices.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "mms_DiscreteFromPicks.h"

namespace {

constexpr int kHexDominated = 8, kPickable = 6;

// (element, face code) pairs, sorted.
using Entries = std::vector<std::pair<int, int>>;

Entries EntriesOf(msh_DFace const& d) {
  Entries out;
  for (std::size_t k = 0; k < d.Elements().size(); ++k) out.emplace_back(d.Elements()[k], d.FaceCodes()[k]);
  std::sort(out.begin(), out.end());
  return out;
}

// The discrete faces of the mesh on the face.
std::vector<msh_DFace const*> DFacesOn(msh_Mesh const& mesh, gml_FaceGI const* face) {
  std::vector<msh_DFace const*> out;
  for (int i = 0; mesh.Dfl() && i < mesh.Dfl()->NumDEntities(); ++i)
    if (mesh.Dfl()->Get(i).GFace() == face) out.push_back(&mesh.Dfl()->Get(i));
  return out;
}

// Two unit cubes side by side, each swept up from its bottom face, two
// elements along every edge: 8 hexahedra a cell, 4 on the shared face.
class PickedSharedFace : public mgr_PartRunFixture {
protected:
  void Build() {
    AddPart("Pair", std::shared_ptr<gml_GeometricModel>(mgr_BoxBlock(2, 1, 1)));
    mgr_SetAllControls(*model, kHexDominated);
    for (int i = 1; i <= model->NumberOfEdges(); ++i) dns_SetDensity(model->GetEdge(i))->SetNumElements(2);
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.BuildMeshabilityGraph(nullptr);
    cells.clear();
    for (int i = 0; i < 2; ++i) {
      cells.push_back(mgr_CellAt(*model, i + 0.5, 0.5, 0.5));
      ASSERT_NE(cells.back(), nullptr);
      mgr_SweepFrom(*controller.SystemGraph(), cells.back(), mgr_FaceAt(*model, i + 0.5, 0.5, 0));
    }
  }
  std::vector<gml_CellGI const*> cells;
};

// Meshed whole, or whole and then the second cell remeshed; the picks on
// the side of the cell the face is filed under, or of the other cell; all
// four of that side's element faces, or one.
TEST_F(PickedSharedFace, PicksReplaceOnlyTheirCellsSide) {
  for (bool remesh : {false, true})
    for (bool filedSide : {true, false})
      for (int picks : {4, 1}) {
        SCOPED_TRACE(testing::Message() << (remesh ? "second cell remeshed" : "meshed whole") << ", picks on "
                                        << (filedSide ? "the filed" : "the other") << " cell's side, " << picks);
        Build();
        std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
        ASSERT_NE(mesh, nullptr);
        if (remesh) mesh = RunAsPartMesh({cells[1]});
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->NumElements(), 16);
        gml_FaceGI const* shared = mgr_SharedFace(cells[0], cells[1]);
        ASSERT_NE(shared, nullptr);
        std::vector<msh_DFace const*> before = DFacesOn(*mesh, shared);
        ASSERT_EQ(before.size(), 1u);
        gml_CellGI const* filed = before[0]->GCell();
        ASSERT_TRUE(filed == cells[0] || filed == cells[1]);
        gml_CellGI const* other = filed == cells[0] ? cells[1] : cells[0];
        gml_CellGI const* picked = filedSide ? filed : other;
        gml_CellGI const* kept = filedSide ? other : filed;
        std::unique_ptr<msh_DFace> mine = mesh->FindDFaceSide(shared, picked);
        std::unique_ptr<msh_DFace> theirs = mesh->FindDFaceSide(shared, kept);
        ASSERT_TRUE(mine && theirs);
        ASSERT_EQ(mine->Elements().size(), 4u);
        ASSERT_EQ(theirs->Elements().size(), 4u);

        // Only the picked cell counts for the face.
        gml_SetMeshControlData(picked, cax_MeshControls(kHexDominated, kPickable, 0, 0, 0));
        Entries chosen = EntriesOf(*mine);
        chosen.resize(std::size_t(picks));
        gdy_CompositeHitSet hits;
        gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, 0, 1000);
        for (auto const& [element, code] : chosen) hits.AddHit(ctx, element * 8 + code - 1);
        mms_BuildDiscreteFace(part, 0, shared, mesh.get(), hits);

        std::vector<msh_DFace const*> after = DFacesOn(*mesh, shared);
        ASSERT_EQ(after.size(), 1u) << "one discrete face on the shared face";
        EXPECT_EQ(after[0]->GCell(), filed);
        EXPECT_EQ(after[0]->Elements().size(), 4u + std::size_t(picks));
        std::unique_ptr<msh_DFace> mineAfter = mesh->FindDFaceSide(shared, picked);
        std::unique_ptr<msh_DFace> theirsAfter = mesh->FindDFaceSide(shared, kept);
        ASSERT_TRUE(mineAfter && theirsAfter);
        EXPECT_EQ(EntriesOf(*mineAfter), chosen);
        EXPECT_EQ(EntriesOf(*theirsAfter), EntriesOf(*theirs));
        EXPECT_EQ(theirsAfter->Nodes().size(), 9u);
        scope.reset();
      }
}

}  // namespace
