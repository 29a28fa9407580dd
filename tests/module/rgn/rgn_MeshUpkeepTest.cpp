// Mesh sets and surfaces after the mesh was regenerated (records follow
// their labels) and after elements were reversed (surfaces follow their
// faces and sides), through the exported upkeep functions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gme_RegenerationData.h"
#include "rgnK_MeshSetUpkeep.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

namespace {

// Nodes labelled from 1, elements from 11.
std::shared_ptr<gme_Mesh> Labelled(std::unique_ptr<ome_Mesh> mesh) {
  bme_NodeData& nd = mesh->GetNodeData();
  for (int n = 0; n < nd.NumNodes(); ++n) nd.SetLabel(n, 1 + n);
  bme_ElementData& ed = mesh->GetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c)
    for (int i = 0; i < ed.Class(c).NumElements(); ++i) ed.MutableClass(c).SetLabel(i, 11 + ed.GlobalIndex(c, i));
  return std::shared_ptr<gme_Mesh>(mesh.release());
}

// The mesh with element `e` reversed.
std::shared_ptr<gme_Mesh> Reversed(gme_Mesh const& mesh, int e) {
  std::shared_ptr<gme_Mesh> out(mesh.Copy());
  bme_ElementData& ed = out->GetElementData();
  int cls = 0, index = 0;
  ed.GetClassAndElemIndex(e, cls, index);
  ed.Class(cls).Topology().ReverseElemConnectivity(ed.MutableClass(cls).MutableConnectivity(index));
  return out;
}

// The centre of the corners of face `f` of element `e`.
std::vector<double> FaceCentre(gme_Mesh const& mesh, int e, int f) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  shp_Topology const& t = ed.Topology(e);
  std::vector<double> c(3, 0.0);
  for (int k = 0; k < t.NumFaceCorners(f); ++k) {
    double const* p = mesh.ConstGetNodeData().Coords(ed.Connectivity(e)[t.FaceNodes(f)[k]]);
    for (int i = 0; i < 3; ++i) c[std::size_t(i)] += p[i] / t.NumFaceCorners(f);
  }
  return c;
}

class MeshUpkeepTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  // A part "M" showing the mesh.
  void AddMeshPart(std::shared_ptr<gme_Mesh const> mesh) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "M");
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh)));
    bas_Basis::Replace(mdb);
  }
  int MeshSet(cow_String const& name, int flags, std::vector<rgnF_MeshRecord> const& records) {
    auto* s = new rgnF_MeshSet(nullptr, name, flags);
    for (rgnF_MeshRecord const& r : records) s->AddRecord(r);
    return AddSet("M", s);
  }
  // Shows the new mesh in "M", then applies the update to its list.
  template <class F>
  void Remesh(std::shared_ptr<gme_Mesh const> mesh, F update) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("M")->GetFeatureList();
    if (mesh) {
      ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&list, mesh)));
    }
    update(list);
    bas_Basis::Replace(mdb);
  }
  std::vector<rgnF_MeshRecord> Records(int id) const {
    ftr_FeatureList const& list = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("M")->ConstGetFeatureList();
    auto const* s = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(id));
    std::vector<rgnF_MeshRecord> out;
    for (rgnF_MeshRecord const& r : s->Records()) out.push_back(r);
    return out;
  }
  std::vector<int> Codes(int id) const {
    std::vector<int> out;
    for (rgnF_MeshRecord const& r : Records(id)) out.push_back(r.code);
    return out;
  }
  std::vector<int> Sides(int id) const {
    std::vector<int> out;
    for (rgnF_MeshRecord const& r : Records(id)) out.push_back(r.sideType);
    return out;
  }
  static std::vector<cow_String> Displayed() { return cmdC_GetWIP()->Texts(wip_Record::DISPLAY); }
};

TEST_F(MeshUpkeepTest, RegeneratedMeshKeepsSetsOnTheEntitiesOfTheSameLabels) {
  std::shared_ptr<gme_Mesh> before = Labelled(tst_HexBlock(3, 1, 1));
  AddMeshPart(before);
  int n = before->NumNodes();
  int elements = MeshSet("E", rgnC_ELEMENTS, {{1003, 1000, 0, 116}, {1003, 1000, 1, 116}, {1003, 1000, 2, 116}});
  int nodes = MeshSet("N", rgnC_NODES, {{1000, 1000, 3, 116}, {1000, 1000, 5, 116}});
  int surface = MeshSet("S", rgnC_ELEMENTS | rgnC_SURFACE,
                        {{1002, 1000, 2 * 8 + 1, 116}, {1003, 1000, 1, 106}, {1001, 1000, (2 * 8 + 4) * 4 + 3, 116}});
  int other = MeshSet("Other", rgnC_ELEMENTS, {{1003, 5, 1, 116}, {1003, 1000, 0, 116}});
  gme_RegenerationData data(*before);

  // The middle element goes and the nodes come in reverse order; labels
  // stay with their entities.
  std::shared_ptr<gme_Mesh> after(before->Copy());
  after->RenumberElements({0, -1, 1});
  std::vector<int> reverse(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) reverse[std::size_t(i)] = n - 1 - i;
  after->RenumberNodes(reverse);
  ASSERT_EQ(after->ConstGetElementData().Label(1), 13);
  int changed = 0;
  Remesh(after, [&](ftr_FeatureList& l) { changed = rgnK_UpdateMeshSets(&l, 1000, &data); });

  EXPECT_EQ(changed, 3);
  EXPECT_EQ(Codes(elements), (std::vector<int>{0, 1}));
  EXPECT_EQ(Codes(nodes), (std::vector<int>{n - 1 - 3, n - 1 - 5}));
  // Faces and edges keep their face and edge bits; the deleted element's
  // record is dropped.
  EXPECT_EQ(Codes(surface), (std::vector<int>{1 * 8 + 1, (1 * 8 + 4) * 4 + 3}));
  // Records of another instance are left alone.
  EXPECT_EQ(Codes(other), (std::vector<int>{1, 0}));
  EXPECT_TRUE(Displayed().empty());
}

TEST_F(MeshUpkeepTest, WithoutAMeshTheSetsLoseTheInstancesEntitiesWithTheWarning) {
  std::shared_ptr<gme_Mesh> before = Labelled(tst_HexBlock(1, 1, 1));
  AddMeshPart(before);
  int nodes = MeshSet("N", rgnC_NODES, {{1000, 1000, 3, 116}, {1000, 7, 3, 116}});
  gme_RegenerationData data(*before);
  int changed = -1;
  // Nothing without data.
  Remesh(nullptr, [&](ftr_FeatureList& l) { changed = rgnK_UpdateMeshSets(&l, 1000, nullptr); });
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Codes(nodes), (std::vector<int>{3, 3}));
  // Instance 7 has no mesh: its records go, with the warning once.
  Remesh(nullptr, [&](ftr_FeatureList& l) { changed = rgnK_UpdateMeshSets(&l, 7, &data); });
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Codes(nodes), std::vector<int>{3});
  std::vector<cow_String> shown = Displayed();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Std(), "Warning: Mesh sets or surfaces have been invalidated due to changes to the mesh.");
}

TEST_F(MeshUpkeepTest, SurfacesOnAReversedSolidElementFollowTheirFaces) {
  std::shared_ptr<gme_Mesh> before = Labelled(tst_HexBlock(2, 1, 1));
  AddMeshPart(before);
  std::vector<rgnF_MeshRecord> records;
  for (int f = 0; f < 6; ++f) records.push_back({1002, 1000, f, 116});
  records.push_back({1003, 1000, 0, gdy_FACE1 + 2});
  records.push_back({1002, 1000, 8 + 2, 116});
  int surface = MeshSet("S", rgnC_ELEMENTS | rgnC_SURFACE, records);
  int set = MeshSet("E", rgnC_ELEMENTS, {{1003, 1000, 0, gdy_FACE1 + 2}});
  gme_RegenerationData data(*before);
  std::shared_ptr<gme_Mesh> after = Reversed(*before, 0);

  // Where each old face of element 0 is now, found by its centre.
  std::vector<int> expected;
  for (int f = 0; f < 6; ++f)
    for (int g = 0; g < 6; ++g)
      if (FaceCentre(*after, 0, g) == FaceCentre(*before, 0, f)) expected.push_back(g);
  ASSERT_EQ(expected.size(), 6u);
  ASSERT_NE(expected, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  int changed = -1;
  Remesh(after, [&](ftr_FeatureList& l) { changed = rgnK_MeshSurfUtils::UpdateMeshSurfaces(&l, 1000, &data, true); });
  EXPECT_EQ(changed, 1);
  std::vector<int> codes = Codes(surface);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6), expected);
  EXPECT_EQ(Sides(surface)[6], gdy_FACE1 + expected[2]);
  // Element 1 was not reversed; element sets are not surfaces.
  EXPECT_EQ(codes[7], 8 + 2);
  EXPECT_EQ(Sides(set), std::vector<int>{gdy_FACE1 + 2});
}

TEST_F(MeshUpkeepTest, ReversedShellElementsSwapTheirSidesOnlyWhenAsked) {
  std::shared_ptr<gme_Mesh> before = Labelled(tst_QuadBlock(2, 1));
  AddMeshPart(before);
  int surface = MeshSet("S", rgnC_ELEMENTS | rgnC_SURFACE, {{1003, 1000, 0, gdy_SIDE1}, {1003, 1000, 1, gdy_SIDE2}});
  gme_RegenerationData data(*before);
  std::shared_ptr<gme_Mesh> after = Reversed(*before, 0);
  int changed = -1;
  Remesh(after, [&](ftr_FeatureList& l) { changed = rgnK_MeshSurfUtils::UpdateMeshSurfaces(&l, 1000, &data, false); });
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Sides(surface), (std::vector<int>{gdy_SIDE1, gdy_SIDE2}));
  Remesh(nullptr, [&](ftr_FeatureList& l) { changed = rgnK_MeshSurfUtils::UpdateMeshSurfaces(&l, -1, &data, true); });
  EXPECT_EQ(changed, 0);
  Remesh(nullptr, [&](ftr_FeatureList& l) { changed = rgnK_MeshSurfUtils::UpdateMeshSurfaces(&l, 1000, &data, true); });
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Sides(surface), (std::vector<int>{gdy_SIDE2, gdy_SIDE2}));
}

}  // namespace
