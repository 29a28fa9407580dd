// The region mapper across a split and a merge of the box and of the
// two-cell block (part to part, instance merge, in-place rebuilds of a part
// and of an instance, repeated instances), and the upkeep of mesh sets
// after mesh changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "gml_BoolMap.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gml_Repair.h"
#include "nex_Exception.h"
#include "rgnK_MeshSetUpkeep.h"
#include "rgnK_RegionMapper.h"
#include "tst_Region.h"

namespace {

// Shows a given model under an instance id of the assembly (the instance
// rebuilt).
class InstanceModelFeature : public ftr_Feature {
public:
  InstanceModelFeature(ftr_FeatureList* list, int instance, std::shared_ptr<gml_GeometricModel const> model)
      : ftr_Feature(list), instance_(instance), model_(std::move(model)) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<InstanceModelFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), instance_, model_);
    return ok_ = true;
  }

private:
  int instance_;
  std::shared_ptr<gml_GeometricModel const> model_;
  bool ok_ = false;
};

rgnF_GeomEntry Entry(int kind, int index, int side = gdy_NO_SIDE) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = side;
  return e;
}

std::vector<int> Indices(cow_List<rgnF_GeomEntry> const& entries) {
  std::vector<int> out;
  for (rgnF_GeomEntry const& e : entries) out.push_back(e.index);
  return out;
}

class MapperTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    unsetenv("VXM_ASMBOOL_NOUPDATE_SETS");
    cmdC_GetWIP()->ClearRecords();
    // The box split in two cells by the plane y = 1.
    std::unique_ptr<gml_GeometricModel> split(BoxModel().Copy(true));
    ASSERT_TRUE(gml_Split::CellsByPlane(split.get(), {}, gsl_Point(0, 1, 0), gsl_Vector(0, 1, 0)));
    split_ = std::shared_ptr<gml_GeometricModel const>(split.release());
    map_ = gml_BoolMap::FromLineage(BoxModel(), *split_);
    // A face of the box that the plane cuts in two.
    for (int f = 1; f <= BoxModel().NumberOfFaces() && !cutFace_; ++f)
      if (split_->FindByPersistentId(gml_FaceKind, BoxModel().GetFace(f)->PersistentId()).size() == 2) cutFace_ = f;
    ASSERT_NE(cutFace_, 0);
    for (int f = 1; f <= BoxModel().NumberOfFaces() && !wholeFace_; ++f)
      if (split_->FindByPersistentId(gml_FaceKind, BoxModel().GetFace(f)->PersistentId()).size() == 1) wholeFace_ = f;
    ASSERT_NE(wholeFace_, 0);

    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Part-2");
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), split_)));
    bas_Basis::Replace(mdb);
  }
  void TearDown() override {
    unsetenv("VXM_ASMBOOL_NOUPDATE_SETS");
    tst_RegionFixture::TearDown();
  }

  // The indices of the split model's faces that face `f` of the box became.
  std::vector<int> Became(int f) const { return BecameIn(BoxModel(), *split_, gml_FaceKind, f); }
  // The indices of the components of `after` that component `index` of
  // `before` became (a coedge through its edge, answered as coedges).
  static std::vector<int> BecameIn(gml_GeometricModel const& before, gml_GeometricModel const& after, int kind,
                                   int index) {
    gml_GeometricComponent const* c = before.GetComponent(kind, index);
    int lookup = kind;
    if (kind == gml_CoedgeKind) {
      c = static_cast<gml_CoedgeGI const*>(c)->Edge();
      lookup = gml_EdgeKind;
    }
    std::vector<int> out;
    for (gml_GeometricComponent* n : after.FindByPersistentId(lookup, c->PersistentId()))
      out.push_back(kind == gml_CoedgeKind ? after.EdgeToCoedge(static_cast<gml_EdgeGI const*>(n))->GetGCIndex()
                                           : n->GetGCIndex());
    return out;
  }
  rgnF_GeomSet* Set(cow_String const& name, int instance, std::vector<rgnF_GeomEntry> const& entries, bool internal,
                    int flags = rgnC_GEOMETRY) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, internal ? 1 : 0);
    for (rgnF_GeomEntry const& e : entries) s->AddEntity(instance, e);
    return s;
  }
  static rgnF_GeomSet const* Find(ftr_FeatureList const& list, cow_String const& name) {
    return dynamic_cast<rgnF_GeomSet const*>(rgnF_Utils::GetSet(list, name));
  }

  std::shared_ptr<gml_GeometricModel const> split_;
  gml_BoolMap map_;
  int cutFace_ = 0, wholeFace_ = 0;
};

TEST_F(MapperTest, PartToPartRenamesInternalSetsAndMergesWhenMappedAgain) {
  AddSet("Part-1", Set("_PickedSet12", 1000, {Entry(gml_FaceKind, cutFace_)}, true));
  AddSet("Part-1", Set("Faces-1", 1000, {Entry(gml_FaceKind, wholeFace_)}, false));
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* model = mdb.GetModel("Model-1");
  ftr_PrimaryObject& target = *model->GetPart("Part-2");
  ftr_PrimaryObject const& source = *model->ConstGetPart("Part-1");

  rgnK_RegionMapper mapper;
  mapper.SetSourceIdNumber(3);
  cow_Map<cow_String, cow_String> merged;
  mapper.MapRegions(target, source, map_, "Part-1", "Part-2", merged);

  rgnF_GeomSet const* picked = Find(target.ConstGetFeatureList(), "_PickedSet12_#3");
  ASSERT_TRUE(picked);
  EXPECT_TRUE(picked->IsInternal());
  EXPECT_EQ(Indices(picked->RecoverInput(1000)), Became(cutFace_));
  EXPECT_EQ(Became(cutFace_).size(), 2u);
  rgnF_GeomSet const* named = Find(target.ConstGetFeatureList(), "Faces-1");
  ASSERT_TRUE(named);
  EXPECT_EQ(Indices(named->RecoverInput(1000)), Became(wholeFace_));

  ASSERT_TRUE(mapper.RegionPairs().Contains("Part-1"));
  cow_List<rgnC_RegionPair> const& pairs = mapper.RegionPairs().ConstGet("Part-1", {});
  ASSERT_EQ(pairs.Length(), 2);
  EXPECT_EQ(pairs[0].first.GetName().Std(), "_PickedSet12");
  EXPECT_EQ(pairs[0].first.FullName().Std(), "Part-1._PickedSet12");
  EXPECT_EQ(pairs[0].second.FullName().Std(), "Part-2._PickedSet12_#3");
  EXPECT_TRUE(pairs[0].second.IsInternal());

  // Mapped again from the same source: the entities merge into the sets
  // already there, without duplicates and without new sets.
  int count = target.ConstGetFeatureList().Count();
  merged.Set("Part-1", "Part-2");
  rgnK_RegionMapper again;
  again.SetSourceIdNumber(3);
  again.MapRegions(target, source, map_, "Part-1", "Part-2", merged);
  EXPECT_EQ(target.ConstGetFeatureList().Count(), count);
  EXPECT_EQ(Indices(Find(target.ConstGetFeatureList(), "_PickedSet12_#3")->RecoverInput(1000)), Became(cutFace_));
  EXPECT_FALSE(again.RegionPairs().Contains("Part-1"));
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());
}

// A source not mapped before whose renamed internal set meets a set of that
// name in the target: the new set takes the next free name, and its region
// pair names it as created.
TEST_F(MapperTest, ARenamedInternalSetWhoseNameIsTakenGetsTheNextFreeName) {
  AddSet("Part-1", Set("_PickedSet12", 1000, {Entry(gml_FaceKind, cutFace_)}, true));
  AddSet("Part-2", Set("_PickedSet12_#3", 1000, {Entry(gml_FaceKind, 1)}, true));
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* model = mdb.GetModel("Model-1");
  ftr_PrimaryObject& target = *model->GetPart("Part-2");
  rgnK_RegionMapper mapper;
  mapper.SetSourceIdNumber(3);
  mapper.MapRegions(target, *model->ConstGetPart("Part-1"), map_, "Part-1", "Part-2", {});

  EXPECT_EQ(Indices(Find(target.ConstGetFeatureList(), "_PickedSet12_#3")->RecoverInput(1000)), std::vector<int>{1});
  rgnF_GeomSet const* created = Find(target.ConstGetFeatureList(), "_PickedSet12_#3-1");
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->IsInternal());
  EXPECT_EQ(Indices(created->RecoverInput(1000)), Became(cutFace_));
  cow_List<rgnC_RegionPair> const& pairs = mapper.RegionPairs().ConstGet("Part-1", {});
  ASSERT_EQ(pairs.Length(), 1);
  EXPECT_EQ(pairs[0].second.FullName().Std(), "Part-2._PickedSet12_#3-1");
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());
}

TEST_F(MapperTest, ASetOfTheNameOfADifferentKindIsLeftAlone) {
  AddSet("Part-1", Set("Faces-1", 1000, {Entry(gml_FaceKind, wholeFace_)}, false));
  AddSet("Part-2", Set("Faces-1", 1000, {Entry(gml_FaceKind, 1)}, false, rgnC_GEOMETRY | rgnC_SKIN));
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* model = mdb.GetModel("Model-1");
  ftr_PrimaryObject& target = *model->GetPart("Part-2");
  rgnK_RegionMapper mapper;
  mapper.MapRegions(target, *model->ConstGetPart("Part-1"), map_, "Part-1", "Part-2", {});
  std::vector<cow_String> warnings = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Std(),
            "Sets of different types cannot be merged.\n  Skipping merging of Faces-1 set contents to the new set Faces-1");
  rgnF_GeomSet const* kept = Find(target.ConstGetFeatureList(), "Faces-1");
  ASSERT_TRUE(kept);
  EXPECT_EQ(Indices(kept->RecoverInput(1000)), std::vector<int>{1});
}

// Sets and surfaces keep their names apart: a set mapped onto a part that
// has a surface of the same name is made beside it.
TEST_F(MapperTest, ASetIsMadeBesideASurfaceOfItsName) {
  AddSet("Part-1", Set("Faces-1", 1000, {Entry(gml_FaceKind, wholeFace_)}, false));
  AddSet("Part-2", Set("Faces-1", 1000, {Entry(gml_FaceKind, 1, gdy_SIDE1)}, false, rgnC_GEOMETRY | rgnC_SURFACE));
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* model = mdb.GetModel("Model-1");
  ftr_PrimaryObject& target = *model->GetPart("Part-2");
  rgnK_RegionMapper mapper;
  mapper.MapRegions(target, *model->ConstGetPart("Part-1"), map_, "Part-1", "Part-2", {});
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());
  ftr_FeatureList const& list = target.ConstGetFeatureList();
  auto const* surface = dynamic_cast<rgnF_GeomSet const*>(rgnF_Utils::GetSurface(list, "Faces-1"));
  ASSERT_TRUE(surface);
  EXPECT_EQ(Indices(surface->RecoverInput(1000)), std::vector<int>{1});
  rgnF_GeomSet const* made = Find(list, "Faces-1");
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->IsSurfaceRegion());
  EXPECT_EQ(Indices(made->RecoverInput(1000)), Became(wholeFace_));
}

class MergeTest : public MapperTest {
protected:
  void SetUp() override {
    MapperTest::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    bas_NewModel* model = mdb.GetModel("Model-1");
    ASSERT_NE(model, nullptr);
    merged_ = tst_AddInstance(mdb, "Merged-1", "Part-2");
    ASSERT_GT(merged_, 0);
    bas_Basis::Replace(mdb);
    internalId_ = AddSet("", Set("_PickedSet5", instance1, {Entry(gml_FaceKind, cutFace_)}, true));
    namedId_ = AddSet("", Set("Asm-Faces", instance1, {Entry(gml_FaceKind, wholeFace_)}, false));
    otherId_ = AddSet("", Set("Other", instance2, {Entry(gml_FaceKind, wholeFace_)}, false));
  }
  // Merges instance 1 into "Merged-1" in a working copy and makes it current.
  void Merge(bool deleteOld) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
    rgnK_RegionMapper mapper;
    cow_List<gml_BoolMap const*> maps;
    maps.Append(&map_);
    omu_Varray<ftr_Feature const*> mergedFeatures;
    mergedFeatures.Add(asm_.ConstGet(instance1));
    mapper.MapRegions(asm_, maps, mergedFeatures, "Merged-1", deleteOld);
    bas_Basis::Replace(mdb);
  }
  ftr_FeatureList const& Asm() const { return Assembly().ConstGetFeatureList(); }
  rgnF_GeomSet const* ById(int id) const { return dynamic_cast<rgnF_GeomSet const*>(Asm().ConstGet(id)); }

  int merged_ = 0, internalId_ = 0, namedId_ = 0, otherId_ = 0;
};

TEST_F(MergeTest, SetsOfMergedInstancesAreUpdatedInPlace) {
  Merge(true);
  EXPECT_EQ(Indices(ById(internalId_)->RecoverInput(merged_)), Became(cutFace_));
  EXPECT_TRUE(ById(internalId_)->RecoverInput(instance1).IsEmpty());
  EXPECT_FALSE(ById(internalId_)->InstanceIds().Contains(instance1));
  EXPECT_EQ(Indices(ById(namedId_)->RecoverInput(merged_)), Became(wholeFace_));
  // A set of an instance that was not merged is unchanged.
  EXPECT_EQ(ById(otherId_)->InstanceIds().ToVector(), std::vector<int>{instance2});
  EXPECT_EQ(Indices(ById(otherId_)->RecoverInput(instance2)), std::vector<int>{wholeFace_});
}

// A set on two merged instances: with the old entities deleted, the merged
// instance still gets the entities of both.
TEST_F(MergeTest, ASetOnTwoMergedInstancesKeepsTheEntitiesOfBoth) {
  rgnF_GeomSet* both = Set("Both", instance1, {Entry(gml_FaceKind, cutFace_)}, false);
  both->AddEntity(instance2, Entry(gml_FaceKind, wholeFace_));
  int id = AddSet("", both);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  rgnK_RegionMapper mapper;
  cow_List<gml_BoolMap const*> maps;
  maps.Append(&map_);
  maps.Append(&map_);
  omu_Varray<ftr_Feature const*> mergedFeatures;
  mergedFeatures.Add(asm_.ConstGet(instance1));
  mergedFeatures.Add(const_cast<ftr_Feature*>(asm_.ConstGet(instance2)));
  mapper.MapRegions(asm_, maps, mergedFeatures, "Merged-1", true);
  bas_Basis::Replace(mdb);

  std::vector<int> expected = Became(cutFace_);
  for (int f : Became(wholeFace_)) expected.push_back(f);
  std::sort(expected.begin(), expected.end());
  std::vector<int> got = Indices(ById(id)->RecoverInput(merged_));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(ById(id)->InstanceIds().Contains(instance1));
  EXPECT_FALSE(ById(id)->InstanceIds().Contains(instance2));
}

TEST_F(MergeTest, WithoutSetUpdatesInternalSetsAreCopiedUnderANewName) {
  setenv("VXM_ASMBOOL_NOUPDATE_SETS", "1", 1);
  int next = Asm().NextId();
  Merge(false);
  cow_String copyName("_PickedSet5_#");
  copyName << next;
  rgnF_GeomSet const* copy = Find(Asm(), copyName);
  ASSERT_TRUE(copy) << copyName.Std();
  EXPECT_TRUE(copy->IsInternal());
  EXPECT_EQ(Indices(copy->RecoverInput(merged_)), Became(cutFace_));
  // The internal set itself is kept as it was; the named set is updated.
  EXPECT_EQ(ById(internalId_)->InstanceIds().ToVector(), std::vector<int>{instance1});
  EXPECT_EQ(Indices(ById(namedId_)->RecoverInput(merged_)), Became(wholeFace_));
  EXPECT_EQ(Indices(ById(namedId_)->RecoverInput(instance1)), std::vector<int>{wholeFace_});
}

TEST_F(MapperTest, NewInstancesRepeatTheSetsOfTheirOriginal) {
  int id = AddSet("", Set("Rep", instance1, {Entry(gml_FaceKind, 2), Entry(gml_VertexKind, 3)}, false));
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  rgnK_RegionMapper mapper;
  mapper.UpdateInstanceRegions(asm_, instance1, cow_List<int>{instance2}, false);
  bas_Basis::Replace(mdb);
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(Assembly().ConstGetFeatureList().ConstGet(id));
  EXPECT_EQ(Indices(set->RecoverInput(instance2)), (std::vector<int>{2, 3}));
}

std::vector<int> Concat(std::vector<std::vector<int>> const& parts) {
  std::vector<int> out;
  for (auto const& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<int> OfKind(cow_List<rgnF_GeomEntry> const& entries, int kind) {
  std::vector<int> out;
  for (rgnF_GeomEntry const& e : entries)
    if (e.kind == kind) out.push_back(e.index);
  return out;
}

TEST_F(MapperTest, APartRebuiltBySplittingFollowsItsEntitiesOntoThePieces) {
  // An edge of the box that the plane y = 1 cuts, and a vertex.
  int cutEdge = 0;
  for (int c = 1; c <= BoxModel().NumberOfCoedges() && !cutEdge; ++c)
    if (BecameIn(BoxModel(), *split_, gml_CoedgeKind, c).size() == 2) cutEdge = c;
  ASSERT_NE(cutEdge, 0);
  int id = AddSet("Part-1", Set("Mixed", 1000,
                                {Entry(gml_FaceKind, cutFace_, gdy_SIDE1), Entry(gml_FaceKind, wholeFace_, gdy_SIDE1),
                                 Entry(gml_CellKind, 1), Entry(gml_CoedgeKind, cutEdge), Entry(gml_VertexKind, 8)},
                                false));
  int internal = AddSet("Part-1", Set("_PickedSet3", 1000, {Entry(gml_FaceKind, wholeFace_)}, true));
  // What the entities became, read before the part shows the new model.
  std::vector<int> faces = Concat({Became(cutFace_), Became(wholeFace_)});
  std::vector<int> cells = BecameIn(BoxModel(), *split_, gml_CellKind, 1);
  std::vector<int> edges = BecameIn(BoxModel(), *split_, gml_CoedgeKind, cutEdge);
  std::vector<int> vertices = BecameIn(BoxModel(), *split_, gml_VertexKind, 8);
  std::vector<int> whole = Became(wholeFace_);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Part-1")->GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&list, split_)));
  rgnK_RegionMapper mapper;
  mapper.UpdatePartRegions(list, map_);
  bas_Basis::Replace(mdb);

  ftr_FeatureList const& now = Part().ConstGetFeatureList();
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(id));
  cow_List<rgnF_GeomEntry> entries = set->RecoverInput(1000);
  EXPECT_EQ(faces.size(), 3u);
  EXPECT_EQ(OfKind(entries, gml_FaceKind), faces);
  EXPECT_EQ(cells.size(), 2u);
  EXPECT_EQ(OfKind(entries, gml_CellKind), cells);
  EXPECT_EQ(edges.size(), 2u);
  EXPECT_EQ(OfKind(entries, gml_CoedgeKind), edges);
  EXPECT_EQ(OfKind(entries, gml_VertexKind), vertices);
  // The pieces keep the side of what they came from.
  for (rgnF_GeomEntry const& e : entries) {
    if (e.kind == gml_FaceKind) {
      EXPECT_EQ(e.sideCode, gdy_SIDE1);
    }
  }
  EXPECT_TRUE(set->IsOk());
  EXPECT_EQ(Indices(dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(internal))->RecoverInput(1000)), whole);
}

TEST_F(MapperTest, APartRebuiltByMergingFacesFollowsItsEntitiesOntoTheMergedOne) {
  // The box with one face split in two, then the two pieces merged again by
  // removing the edge between them.
  std::unique_ptr<gml_GeometricModel> split(BoxModel().Copy(true));
  ASSERT_TRUE(gml_Split::FaceByPlane(split.get(), {split->GetFace(cutFace_)}, gsl_Point(0, 1, 0), gsl_Vector(0, 1, 0)));
  std::shared_ptr<gml_GeometricModel const> pieces(split.release());
  std::vector<int> halves = BecameIn(BoxModel(), *pieces, gml_FaceKind, cutFace_);
  ASSERT_EQ(halves.size(), 2u);
  gml_EdgeGI* seam = gml_FaceList::GetCommonEdge(pieces->GetFace(halves[0]), pieces->GetFace(halves[1]));
  ASSERT_TRUE(seam);
  int seamCoedge = pieces->EdgeToCoedge(seam)->GetGCIndex();
  std::unique_ptr<gml_GeometricModel> unified(pieces->Copy(true));
  ASSERT_TRUE(gml_Repair::RemoveEdges(unified.get(), {unified->GetEdge(seam->GetGCIndex())}));
  std::shared_ptr<gml_GeometricModel const> merged(unified.release());
  gml_BoolMap map = gml_BoolMap::FromLineage(*pieces, *merged);
  std::vector<int> one = BecameIn(*pieces, *merged, gml_FaceKind, halves[0]);
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(BecameIn(*pieces, *merged, gml_FaceKind, halves[1]), one);

  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Faces");
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&list, pieces)));
  bas_Basis::Replace(mdb);
  int both = AddSet("Faces", Set("Both", 1000,
                                 {Entry(gml_FaceKind, halves[0], gdy_SIDE2), Entry(gml_FaceKind, halves[1], gdy_SIDE2)},
                                 false, rgnC_GEOMETRY | rgnC_SURFACE));
  int seamSet = AddSet("Faces", Set("Seam", 1000, {Entry(gml_CoedgeKind, seamCoedge)}, false));

  mdb = bas_Basis::Fetch();
  ftr_FeatureList& rebuilt = mdb.GetModel("Model-1")->GetPart("Faces")->GetFeatureList();
  ASSERT_TRUE(rebuilt.RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&rebuilt, merged)));
  rgnK_RegionMapper mapper;
  mapper.UpdatePartRegions(rebuilt, map);
  bas_Basis::Replace(mdb);

  ftr_FeatureList const& now = bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Faces")->ConstGetFeatureList();
  auto get = [&](int id) { return dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(id))->RecoverInput(1000); };
  // Both pieces became the one merged face, held once with its side.
  cow_List<rgnF_GeomEntry> entries = get(both);
  EXPECT_EQ(Indices(entries), one);
  ASSERT_EQ(entries.Length(), 1);
  EXPECT_EQ(entries[0].sideCode, gdy_SIDE2);
  // The removed edge leads nowhere: the set loses it.
  EXPECT_TRUE(get(seamSet).IsEmpty());
  EXPECT_TRUE(dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(seamSet))->InstanceIds().IsEmpty());
}

TEST_F(MapperTest, AnInstanceRebuiltInPlaceUpdatesOnlyItsOwnEntities) {
  int both = AddSet("", Set("Both", instance1, {Entry(gml_FaceKind, cutFace_)}, false));
  {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
    static_cast<rgnF_GeomSet*>(asm_.Get(both))->AddEntity(instance2, Entry(gml_FaceKind, cutFace_));
    bas_Basis::Replace(mdb);
  }
  int other = AddSet("", Set("Other", instance2, {Entry(gml_FaceKind, wholeFace_)}, false));
  // A map that does not tell what it was given leaves the sets alone.
  gml_BoolMap bare;
  bare.GetFaceMap().Add(BoxModel().GetFace(cutFace_)->PersistentId(), 99);

  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& asm_ = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  ASSERT_TRUE(asm_.RegenerateFeatureAndAppend(std::make_unique<InstanceModelFeature>(&asm_, instance1, split_)));
  rgnK_RegionMapper first;
  first.UpdateInstanceRegions(asm_, bare, instance1);
  EXPECT_EQ(Indices(static_cast<rgnF_GeomSet const*>(asm_.ConstGet(both))->RecoverInput(instance1)),
            std::vector<int>{cutFace_});
  rgnK_RegionMapper mapper;
  mapper.UpdateInstanceRegions(asm_, map_, instance1);
  bas_Basis::Replace(mdb);

  ftr_FeatureList const& now = Assembly().ConstGetFeatureList();
  auto const* set = dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(both));
  EXPECT_EQ(Indices(set->RecoverInput(instance1)), Became(cutFace_));
  EXPECT_EQ(Indices(set->RecoverInput(instance2)), std::vector<int>{cutFace_});
  EXPECT_EQ(Indices(dynamic_cast<rgnF_GeomSet const*>(now.ConstGet(other))->RecoverInput(instance2)),
            std::vector<int>{wholeFace_});
}

// Mesh sets of the orphan mesh (2 elements, 12 nodes).
class MeshSetTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  int MeshSet(cow_String const& name, int flags, std::vector<rgnF_MeshRecord> const& records) {
    auto* s = new rgnF_MeshSet(nullptr, name, flags);
    for (rgnF_MeshRecord const& r : records) s->AddRecord(r);
    return AddSet("Mesh-1", s);
  }
  std::vector<int> Codes(int id) const {
    auto const* s = dynamic_cast<rgnF_MeshSet const*>(MeshPart().ConstGetFeatureList().ConstGet(id));
    std::vector<int> out;
    for (rgnF_MeshRecord const& r : s->Records()) out.push_back(r.code);
    return out;
  }
  std::vector<int> Sides(int id) const {
    auto const* s = dynamic_cast<rgnF_MeshSet const*>(MeshPart().ConstGetFeatureList().ConstGet(id));
    std::vector<int> out;
    for (rgnF_MeshRecord const& r : s->Records()) out.push_back(r.sideType);
    return out;
  }
  template <class F>
  void OnMesh(F change) {
    bas_Mdb mdb = bas_Basis::Fetch();
    change(mdb.GetModel("Model-1")->GetPart("Mesh-1")->GetFeatureList());
    bas_Basis::Replace(mdb);
  }
  std::vector<cow_String> Displayed() const { return cmdC_GetWIP()->Texts(wip_Record::DISPLAY); }
};

TEST_F(MeshSetTest, EntitiesTheMeshNoLongerHasAreRemovedWithOneWarning) {
  int a = MeshSet("A", rgnC_ELEMENTS, {{1003, 1000, 0, 116}, {1003, 1000, 5, 116}, {1003, 1000, 1, 116}});
  int b = MeshSet("B", rgnC_NODES, {{1000, 1000, 11, 116}, {1000, 1000, 12, 116}});
  int c = MeshSet("C", rgnC_ELEMENTS, {{1003, 1000, 1, 116}});
  int changed = 0;
  OnMesh([&](ftr_FeatureList& l) { changed = rgnK_RemoveMeshEntitiesFromSets(&l, 1000); });
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Codes(a), (std::vector<int>{0, 1}));
  EXPECT_EQ(Codes(b), (std::vector<int>{11}));
  EXPECT_EQ(Codes(c), (std::vector<int>{1}));
  std::vector<cow_String> shown = Displayed();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Std(), "Warning: Mesh sets or surfaces have been invalidated due to changes to the mesh.");
  // Nothing left to remove: no warning.
  cmdC_GetWIP()->ClearRecords();
  OnMesh([&](ftr_FeatureList& l) { changed = rgnK_RemoveMeshEntitiesFromSets(&l, 1000); });
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(Displayed().empty());
}

TEST_F(MeshSetTest, PickedEntitiesAreRemovedFromNodeAndElementSets) {
  int a = MeshSet("A", rgnC_ELEMENTS, {{1003, 1000, 0, 116}, {1003, 1000, 1, 116}});
  int s = MeshSet("S", rgnC_ELEMENTS | rgnC_SURFACE, {{1003, 1000, 1, 106}});
  gdy_CompositeHitSet hits;
  hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000), 1);
  OnMesh([&](ftr_FeatureList& l) { rgnK_RemoveMeshEntitiesFromSets(hits, &l); });
  EXPECT_EQ(Codes(a), std::vector<int>{0});
  EXPECT_EQ(Codes(s), std::vector<int>{1});
}

TEST_F(MeshSetTest, SplitEntitiesJoinTheSetsThatHeldTheWhole) {
  int held = MeshSet("Held", rgnC_ELEMENTS, {{1003, 1000, 3, 116}, {1003, 1000, 12, 116}});
  int other = MeshSet("Other", rgnC_ELEMENTS, {{1003, 1000, 3, 116}});
  int faces = MeshSet("Faces", rgnC_ELEMENTS | rgnC_SURFACE, {{1002, 1000, 16, 107}, {1002, 1000, 24, 106}});
  cow_List<cow_List<int>> olds{cow_List<int>{12, -1}}, news{cow_List<int>{12, 40}};
  for (int twice = 0; twice < 2; ++twice)
    OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, olds, news, 1003); });
  EXPECT_EQ(Codes(held), (std::vector<int>{3, 12, 40}));
  EXPECT_EQ(Codes(other), std::vector<int>{3});
  // Split element faces take the side of the face they came from, even when
  // that side equals the side of the record before it.
  cow_List<cow_List<int>> oldFaces{cow_List<int>{16}}, newFaces{cow_List<int>{16, 41}};
  OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, oldFaces, newFaces, 1002); });
  EXPECT_EQ(Codes(faces), (std::vector<int>{16, 24, 41}));
  EXPECT_EQ(Sides(faces), (std::vector<int>{107, 106, 107}));
}

TEST_F(MeshSetTest, FlatSplitTablesJoinRowsWhoseOldEntitiesAreAllHeld) {
  int nodes = MeshSet("N", rgnC_NODES, {{1000, 1000, 4, 116}, {1000, 1000, 5, 116}, {1000, 1000, 6, 116},
                                        {1000, 1000, 7, 116}, {1000, 1000, 9, 116}, {1000, 1000, 900000, 116}});
  int elements = MeshSet("E", rgnC_ELEMENTS, {{1003, 2000, 1, 116}});
  bool holds[4] = {};
  OnMesh([&](ftr_FeatureList& l) {
    holds[0] = rgnK_MeshSetsHoldSplitClass(&l, 1000, 1000);
    holds[1] = rgnK_MeshSetsHoldSplitClass(&l, 1000, 1003);
    holds[2] = rgnK_MeshSetsHoldSplitClass(&l, 1000, 1002);
    holds[3] = rgnK_MeshSetsHoldSplitClass(&l, 2000, 1003);
  });
  EXPECT_TRUE(holds[0]);
  EXPECT_FALSE(holds[1]);
  EXPECT_FALSE(holds[2]);
  EXPECT_TRUE(holds[3]);
  // Small codes (a table by code), a held code far above them.
  std::vector<int> olds{4, 5, 6, 7, 8, 9, 10, 11}, news{20, 21};
  OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, olds, 4, news, 1, 1000); });
  EXPECT_EQ(Codes(nodes), (std::vector<int>{4, 5, 6, 7, 9, 900000, 20}));
  // Large codes (a hash map), fillers, a new entity held already.
  olds = {900000, -1, 4, -1, -1, -1};
  news = {900001, -1, 20, 4, -1, 30};
  OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, olds, 2, news, 2, 1000); });
  EXPECT_EQ(Codes(nodes), (std::vector<int>{4, 5, 6, 7, 9, 900000, 20, 900001}));
  // Tables of unequal row counts change nothing.
  olds = {9};
  news = {40, 41};
  OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, olds, 1, news, 1, 1000); });
  EXPECT_EQ(Codes(nodes).size(), 8u);
  EXPECT_EQ(Codes(elements), std::vector<int>{1});
}

TEST_F(MeshSetTest, SplitFacesTakeTheirSideWhateverTheNumberOfSidesHeld) {
  // 300 faces, each with a side of its own: more sides than a table by code
  // keeps, so the later ones are kept apart, each code still once.
  std::vector<rgnF_MeshRecord> records;
  for (int f = 0; f < 300; ++f) records.push_back({1002, 1000, f * 8, 1000 + f});
  int faces = MeshSet("Faces", rgnC_ELEMENTS | rgnC_SURFACE, records);
  std::vector<int> olds, news;
  for (int f = 0; f < 300; ++f) {
    olds.push_back(f * 8);
    news.push_back((300 + f) * 8);
    news.push_back(f * 8);
  }
  for (int twice = 0; twice < 2; ++twice)
    OnMesh([&](ftr_FeatureList& l) { rgnK_AddSplitEntitiesToMeshSets(&l, 1000, olds, 1, news, 2, 1002); });
  std::vector<int> codes = Codes(faces), sides = Sides(faces);
  ASSERT_EQ(codes.size(), 600u);
  for (int f = 0; f < 300; ++f) {
    EXPECT_EQ(codes[std::size_t(300 + f)], (300 + f) * 8);
    EXPECT_EQ(sides[std::size_t(300 + f)], 1000 + f);
  }
}

TEST_F(MeshSetTest, RenumberedElementsKeepTheirFaceAndEdgeBits) {
  int s = MeshSet("S", rgnC_ELEMENTS | rgnC_SURFACE, {{1002, 1000, 43, 116}, {1001, 1000, 5 * 32 + 9, 116}});
  int n = MeshSet("N", rgnC_NODES, {{1000, 1000, 5, 116}});
  cow_List<int> map{0, 1, 2, 3, 4, 7, 6, 5};
  OnMesh([&](ftr_FeatureList& l) { rgnK_MapSetElementIndices(&l, 1000, map); });
  EXPECT_EQ(Codes(s), (std::vector<int>{59, 7 * 32 + 9}));
  EXPECT_EQ(Codes(n), std::vector<int>{5});
}

TEST_F(MeshSetTest, RemovedElementsLeaveEverySetWhateverTheirNumberAndSpread) {
  // Every other element of a set of 2n goes, for lists searched and lists
  // marked in a table; then codes far apart and one negative.
  struct Case {
    std::vector<int> held, gone;
  };
  std::vector<Case> cases;
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 63, 64, 65, 200}) {
    Case c;
    for (int e = 0; e < 2 * n; ++e) (e % 2 ? c.gone : c.held).push_back(3 * e);
    for (int g : c.gone) c.held.push_back(g);
    cases.push_back(c);
  }
  Case sparse, negative;
  for (int e = 0; e < 70; ++e) sparse.gone.push_back(e * 100000);
  sparse.held = {5, 100000, 6900000, 7000000};
  negative.gone = {-1};
  negative.held = {0, 1};
  for (int e = 0; e < 70; ++e) negative.gone.push_back(2 * e + 1);
  cases.push_back(sparse);
  cases.push_back(negative);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    Case const& c = cases[k];
    std::vector<rgnF_MeshRecord> records;
    std::vector<int> kept;
    for (int code : c.held) {
      records.push_back({1003, 1000, code, 116});
      if (!std::binary_search(c.gone.begin(), c.gone.end(), code)) kept.push_back(code);
    }
    int set = MeshSet(cow_String("Kept") << cow_String(int(k)), rgnC_ELEMENTS, records);
    OnMesh([&](ftr_FeatureList& l) { rgnK_RemoveMeshEntitiesFromSets(gdy_ELEMENT_HIT, 1000, c.gone, &l); });
    EXPECT_EQ(Codes(set), kept) << "case " << k;
  }
}

// The old -> new map of element numbers as a list and as a vector.
struct ElementMapForms {
  std::vector<int> vector;
  cow_List<int> list;
  explicit ElementMapForms(std::vector<int> map) : vector(std::move(map)) {
    list.SetFromArray(vector.data(), int(vector.size()));
  }
};

TEST_F(MeshSetTest, ElementMapsAsListOrVectorRenumberAlike) {
  // Elements, faces and edges, one element dropped; each form maps a set of
  // its own (each call maps every set, so the second set comes after).
  std::vector<rgnF_MeshRecord> const records = {
      {1003, 1000, 2, 116}, {1003, 1000, 1, 116}, {1002, 1000, 3 * 8 + 5, 116}, {1001, 1000, 0 * 32 + 3, 116}};
  std::vector<int> const mapped = {0, 1 * 8 + 5, 3 * 32 + 3};
  ElementMapForms const map({3, -1, 0, 1});
  int a = MeshSet("A", rgnC_ELEMENTS | rgnC_SURFACE, records);
  OnMesh([&](ftr_FeatureList& l) { rgnK_MapSetElementIndices(&l, 1000, map.list); });
  EXPECT_EQ(Codes(a), mapped);
  int b = MeshSet("B", rgnC_ELEMENTS | rgnC_SURFACE, records);
  OnMesh([&](ftr_FeatureList& l) { rgnK_MapSetElementIndices(&l, 1000, map.vector); });
  EXPECT_EQ(Codes(b), mapped);
}

TEST_F(MeshSetTest, ElementMapsOfBothFormsRefuseAnIndexPastTheirEnd) {
  int c = MeshSet("C", rgnC_ELEMENTS, {{1003, 1000, 4, 116}});
  ElementMapForms const map({3, -1, 0, 1});
  std::string texts[2];
  try {
    OnMesh([&](ftr_FeatureList& l) { rgnK_MapSetElementIndices(&l, 1000, map.list); });
  } catch (nex_Exception const& e) {
    texts[0] = e.what();
  }
  try {
    OnMesh([&](ftr_FeatureList& l) { rgnK_MapSetElementIndices(&l, 1000, map.vector); });
  } catch (nex_Exception const& e) {
    texts[1] = e.what();
  }
  EXPECT_FALSE(texts[0].empty());
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(Codes(c), std::vector<int>{4});
}

TEST_F(MeshSetTest, NewHitsJoinOnlyElementSetsHoldingEveryExistingHit) {
  int both = MeshSet("Both", rgnC_ELEMENTS, {{1003, 1000, 0, 116}, {1003, 1000, 1, 116}});
  int one = MeshSet("One", rgnC_ELEMENTS, {{1003, 1000, 0, 116}});
  int nodes = MeshSet("Nodes", rgnC_NODES, {{1000, 1000, 1, 116}});
  int surf = MeshSet("Surf", rgnC_ELEMENTS | rgnC_SURFACE, {{1003, 1000, 0, 106}, {1003, 1000, 1, 106}});
  gdy_CompositeHitSet existing, added;
  gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  existing.AddHit(ctx, 0);
  existing.AddHit(ctx, 1);
  added.AddHit(ctx, 7);
  OnMesh([&](ftr_FeatureList& l) { rgnK_AppendToSetsContainingHits(&existing, &added, &l); });
  EXPECT_EQ(Codes(both), (std::vector<int>{0, 1, 7}));
  EXPECT_EQ(Codes(one), std::vector<int>{0});
  EXPECT_EQ(Codes(nodes), std::vector<int>{1});
  EXPECT_EQ(Codes(surf), (std::vector<int>{0, 1}));
}

}  // namespace
