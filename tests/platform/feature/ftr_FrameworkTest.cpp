// The pieces around the feature list: evaluated results by kind, the
// dependency graph, locks, theories, time stamps, meshes and accessors.
#include <gtest/gtest.h>

#include <map>

#include "dep_Graph.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_OwnerId.h"
#include "tst_Model.h"

namespace {

struct tst_Mesh : ftr_MeshData {
  char const* KindName() const override { return "tst_Mesh"; }
  bool IsKind(char const* name) const override {
    return std::string(name) == "tst_Mesh" || ftr_MeshData::IsKind(name);
  }
};

// A datum is found by its own kind name and by its bases' names.
TEST(EvaluatedRepTest, FindsDataByKindAndBaseKind) {
  ftr_EvaluatedRep rep;
  rep.Set(5, std::make_shared<tst_Mesh>());
  rep.Set(5, std::make_shared<tst_ToyGeom>());
  EXPECT_NE(rep.GetGeom(5, "tst_Mesh"), nullptr);
  EXPECT_EQ(rep.GetGeom(5, "ftr_MeshData"), rep.GetGeom(5, "tst_Mesh"));
  EXPECT_NE(rep.GetGeom(5, "tst_ToyGeom"), nullptr);
  EXPECT_EQ(rep.GetGeom(5, "brp_EvaluatedGeom"), nullptr);
  EXPECT_EQ(rep.GetGeom(6, "tst_Mesh"), nullptr);
  rep.Set(5, std::make_shared<tst_Mesh>());  // replaces the datum of its kind
  EXPECT_EQ(rep.Count(), 2);
  EXPECT_TRUE(rep.Remove(5, "ftr_MeshData"));
  EXPECT_EQ(rep.GetGeom(5, "tst_Mesh"), nullptr);
  EXPECT_NE(rep.GetGeom(5, "tst_ToyGeom"), nullptr);
}

// A datum store shared by two results is copied for a change: what the
// copy adds, replaces and forgets leaves the original's datums as they were,
// read back in the features' order against a plain map of what each holds.
TEST(EvaluatedRepTest, SharedDatumStoreChangesApart) {
  auto plane = [](int id, double x) {
    return std::make_shared<dtu_DatumPlane>(id, ftr_OWNER_ID, gsl_Point(x, 0, 0), gsl_Vector(1, 0, 0));
  };
  auto contents = [](ftr_EvalDatum const& store) {
    std::map<int, double> out;
    for (auto const& e : store.All())
      out[e.first] = static_cast<dtu_DatumPlane const&>(*e.second).Point().x();
    return out;
  };
  for (int n = 2; n <= 12; ++n) {
    ftr_EvaluatedRep first;
    std::map<int, double> held;
    for (int i = n; i >= 1; --i) {
      ftr_GetEvalDatum(ftr_OWNER_ID, first)->Add(i, plane(i, i));
      held[i] = i;
    }
    ftr_EvaluatedRep second;
    second.Set(ftr_OWNER_ID, first.GetHandleForChange(ftr_OWNER_ID, "ftr_EvalDatum"));
    ftr_EvalDatum* changed = ftr_GetEvalDatum(ftr_OWNER_ID, second);
    ASSERT_NE(changed, ftr_ConstGetEvalDatum(ftr_OWNER_ID, first)) << n;
    std::map<int, double> after = held;
    changed->Add(n + 1, plane(n + 1, 100));
    after[n + 1] = 100;
    changed->Add(1, plane(1, -1));
    after[1] = -1;
    EXPECT_TRUE(changed->Remove(n));
    after.erase(n);
    EXPECT_FALSE(changed->Remove(n + 2));
    ftr_EvalDatum const& original = *ftr_ConstGetEvalDatum(ftr_OWNER_ID, first);
    EXPECT_EQ(contents(original), held) << n;
    EXPECT_EQ(original.Count(), n);
    EXPECT_EQ(contents(*changed), after) << n;
    EXPECT_EQ(changed->Count(), int(after.size()));
    ASSERT_NE(original.Find(n), nullptr);
    EXPECT_EQ(changed->Find(n), nullptr);
    EXPECT_EQ(static_cast<dtu_DatumPlane const*>(original.Find(1))->Point().x(), 1.0);
  }
}

TEST(DepGraphTest, CyclesAndEditedNodes) {
  dep_Graph g;
  g.AddEdge(1, 2);
  g.AddEdge(2, 4);
  g.AddEdge(1, 3);
  g.AddEdge(3, 4);
  g.AddNode(7);
  EXPECT_FALSE(g.HasCycle());
  EXPECT_EQ(g.GetEditedNodes({1}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(g.GetEditedNodes({3}), (std::vector<int>{3, 4}));
  EXPECT_EQ(g.GetEditedNodes({7, 99}), (std::vector<int>{7}));
  g.AddEdge(4, 1);
  EXPECT_TRUE(g.HasCycle());
  g.RemoveNode(4);
  EXPECT_FALSE(g.HasCycle());
  EXPECT_EQ(g.NodeCount(), 4);
  EXPECT_TRUE(g.Children(2).empty());
}

class FrameworkTest : public tst_ModelFixture {};

// Locks by kind, theories with the owner's as default, monotonic stamps,
// instance stamps and a mesh per id.
TEST_F(FrameworkTest, ListBookkeeping) {
  ftr_FeatureList list;
  list.Lock(3, 4);
  list.Lock(3, 2);
  list.Unlock(3, 2);
  EXPECT_TRUE(list.IsLocked(3, 4));
  EXPECT_FALSE(list.IsLocked(3, 2));
  EXPECT_FALSE(list.IsLocked(4, 4));

  EXPECT_EQ(list.GetTheory(12).space, ftr_Theory::THREE_D);
  list.SetTheory(12, ftr_Theory{ftr_Theory::AXISYMMETRIC, ftr_Theory::EULERIAN, true});
  EXPECT_EQ(list.GetTheory(12).type, ftr_Theory::EULERIAN);
  EXPECT_EQ(ftr_FeatureList(ftr_Theory{128, 128, false}).GetTheory(1).space, 128);

  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 2.0)));
  ftr_Feature* f = list.Get(list.Ids().Last());
  double before = list.GetTimeStamp(ftr_TS_MESH);
  f->UpdateTimeStamp(ftr_TS_MESH, false);
  EXPECT_GT(f->GetTimeStamp(ftr_TS_MESH), before);
  EXPECT_EQ(list.GetTimeStamp(ftr_TS_MESH), f->GetTimeStamp(ftr_TS_MESH));
  EXPECT_EQ(list.GetTimeStamp(ftr_TS_ALL), f->GetTimeStamp(ftr_TS_MESH));
  f->UpdateInstanceTimeStamp(7);
  EXPECT_GT(f->GetInstanceTimestamp(7), list.GetTimeStamp(ftr_TS_ALL));
  EXPECT_EQ(f->GetInstanceTimestamp(8), 0.0);

  ftr_BBox box;
  ASSERT_TRUE(list.GetGeomBBox(box));
  EXPECT_EQ(box.hi[0], 2.0);

  EXPECT_FALSE(list.MeshExists(7));
  list.SetMesh(7, std::make_shared<tst_Mesh>());
  EXPECT_NE(dynamic_cast<tst_Mesh const*>(list.ConstGetMesh(7)), nullptr);
  EXPECT_TRUE(list.DeleteMesh(7));
  EXPECT_FALSE(list.MeshExists(7));
}

// Parameters, parents, backup and restore of a feature.
TEST_F(FrameworkTest, FeatureState) {
  ftr_FeatureList list;
  tst_ToyFeature f(&list, 3.0, 4);
  f.AppendParentID(4);
  f.AppendParentID(0);
  EXPECT_EQ(f.GetParentIDs(), cow_List<int>{4});
  EXPECT_EQ(f.GetParamByName("size")->value, 3.0);
  EXPECT_EQ(f.GetParamByName("depth"), nullptr);
  ASSERT_TRUE(f.Backup());
  f.SetParamValue("size", 9.0);
  f.SetName("Changed");
  f.SetInvalidGeometry();
  EXPECT_TRUE(f.IsOutOfDate());
  ASSERT_TRUE(f.Restore());
  EXPECT_EQ(f.GetParamByName("size")->value, 3.0);
  EXPECT_FALSE(f.HasInvalidGeometry());
  EXPECT_FALSE(f.Restore());
  EXPECT_TRUE(f.IsA(gmu_Feature::TypeId()));
  EXPECT_TRUE(f.IsA(ftr_Feature::TypeId()));
  omi_BlkBitVect edited;
  f.GetEditedInstances(false, edited);
  EXPECT_TRUE(edited.Test(ftr_OWNER_ID));
}

// A list copy has features of its own and shares the results until replayed.
TEST_F(FrameworkTest, CopiedListIsIndependent) {
  ftr_FeatureList list;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 2.0)));
  ftr_FeatureList copy(list);
  int id = list.Ids().Last();
  EXPECT_EQ(copy.ConstGet(id)->GetFeatureList(), &copy);
  EXPECT_EQ(copy.ConstEvaluatedRep().GetGeom(ftr_OWNER_ID, "tst_ToyGeom"),
            list.ConstEvaluatedRep().GetGeom(ftr_OWNER_ID, "tst_ToyGeom"));
  copy.Get(id)->SetParamValue("size", 5.0);
  ASSERT_TRUE(copy.Regenerate());
  EXPECT_EQ(tst_ToyVolume(copy), 5.0);
  EXPECT_EQ(tst_ToyVolume(list), 2.0);
  EXPECT_EQ(list.ConstGet(id)->GetParamByName("size")->value, 2.0);
}

TEST_F(FrameworkTest, AccessorFiltersByClassAndState) {
  ftr_FeatureList list;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 1.0)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&list, 1.0)));
  list.Suppress(1);
  using A = ftr_Accessor<tst_ToyFeature>;
  EXPECT_EQ(A::GetNumber(list, false), 2);
  EXPECT_EQ(A::GetNumberActive(list), 1);
  EXPECT_EQ(A::GetActiveNames(list), cow_List<cow_String>{"Toy-2"});
  EXPECT_EQ(A::ConstGetActive(list, "Toy-1"), nullptr);
  EXPECT_NE(A::ConstGet(list, "Toy-1", false), nullptr);
  EXPECT_EQ(A::GetId(list, "Toy-2"), 2);
  EXPECT_EQ(A::GetId(list, "none"), 0);
  EXPECT_EQ(A::GetName(list, 1), "Toy-1");
  EXPECT_EQ(A::GetName(list, 42), "");
}

}  // namespace
