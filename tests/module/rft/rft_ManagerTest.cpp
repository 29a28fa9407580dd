// The reinforcement manager of a part, on the region fixture (a meshed box
// part, an orphan-mesh part of 2 x 1 x 1 hexahedra): the entry list and its
// queries, renames, changes stamped on the part, the components of
// geometric skins, and the reinforcement elements that the orphan mesh
// gains and loses with its mesh skins and stringers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricComponent.h"
#include "mem_OwnedAs.h"
#include "ome_Mesh.h"
#include "ptoK_Part.h"
#include "ptoK_ReinforcementMgr.h"
#include "ptoK_utils.h"
#include "rftK_ReinfManager.h"
#include "rgnF_Set.h"
#include "tst_Region.h"

namespace {

class ManagerTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    mdb = bas_Basis::Fetch();
  }
  ptoK_Part& PartOf(char const* name) { return *dynamic_cast<ptoK_Part*>(mdb.GetModel("Model-1")->GetPart(name)); }
  ptoK_ReinforcementMgr& Manager(char const* name = "Part-1") { return *PartOf(name).GetReinfManager(); }
  std::vector<std::string> Entries(char const* name = "Part-1") {
    std::vector<std::string> out;
    if (auto const* e = PartOf(name).ConstGetFeatureList().GetReinforcements(ftr_OWNER_ID))
      for (gdy_Reinforcement const& r : *e) out.push_back(r.name.Std() + (r.skin ? ":skin:" : ":stringer:") + std::to_string(r.setId));
    return out;
  }
  static std::vector<std::string> Strings(cow_List<cow_String> const& l) {
    std::vector<std::string> out;
    for (cow_String const& s : l) out.push_back(s.Std());
    return out;
  }
  // A mesh set of the orphan part: records of one class, flagged.
  int AddMeshSet(char const* name, int entityClass, std::vector<int> const& codes, int kindBit) {
    ftr_FeatureList& list = PartOf("Mesh-1").GetFeatureList();
    auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, rgnC_ELEMENTS | kindBit, 1);
    for (int c : codes) set->AddRecord(rgnF_MeshRecord{entityClass, ftr_OWNER_ID, c, 116});
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::move(set)));
    return list.GetId(name, ftr_NAMES_SET);
  }
  ome_Mesh const& OrphanMesh() {
    auto const* data = dynamic_cast<ftr_GmeMeshData const*>(PartOf("Mesh-1").ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
    return *dynamic_cast<ome_Mesh const*>(data->Mesh());
  }
  bas_Mdb mdb;
};

TEST_F(ManagerTest, EntriesAppendRemoveAndRenameByKind) {
  ptoK_Part& part = PartOf("Part-1");
  ptoK_ReinforcementMgr& m = Manager();
  m.AppendReinforcement(&part, 11, "A", true);
  m.AppendReinforcement(&part, 12, "A", true);
  unsigned skins = 0, stringers = 0;
  m.NumReinforcements(&part, skins, stringers, ftr_OWNER_ID);
  EXPECT_EQ(skins, 2u);
  EXPECT_EQ(stringers, 0u);
  m.AppendReinforcement(&part, 13, "A", false);
  m.AppendReinforcement(&part, 14, "B", true);
  // Removing the skin A takes the first one only and never the stringer.
  m.RemoveReinforcement(&part, "A", true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A:skin:12", "A:stringer:13", "B:skin:14"}));
  // A onto B: one skin B, with A's set, at the end.
  m.RenameReinforcement(&part, "A", "B", true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A:stringer:13", "B:skin:12"}));
  // A name no entry of the kind has renames nothing (no entry of set -1).
  m.RenameReinforcement(&part, "Nope", "C", true);
  m.RenameReinforcement(&part, "B", "C", false);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A:stringer:13", "B:skin:12"}));
  m.RemoveReinforcement(&part, "Nope", true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A:stringer:13", "B:skin:12"}));
}

TEST_F(ManagerTest, NamesAreSortedNamesAndIdsInListOrderForAnyInstance) {
  ptoK_Part& part = PartOf("Part-1");
  ptoK_ReinforcementMgr& m = Manager();
  m.AppendReinforcement(&part, 21, "b", true);
  m.AppendReinforcement(&part, 22, "t2", false);
  m.AppendReinforcement(&part, 23, "a", true);
  m.AppendReinforcement(&part, 24, "t1", false);
  m.AppendReinforcement(&part, 25, "c", true);
  for (int instance : {ftr_OWNER_ID, 0, 1, 999, 1001, -1}) {
    SCOPED_TRACE(instance);
    cow_List<cow_String> skins, stringers;
    m.GetReinforcementNames(&part, skins, stringers, instance == ftr_OWNER_ID, instance);
    EXPECT_EQ(Strings(skins), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Strings(stringers), (std::vector<std::string>{"t1", "t2"}));
    cow_List<cow_String> skinNames, stringerNames;
    cow_List<int> skinIds, stringerIds, skinInstances, stringerInstances;
    m.GetReinforcementNamesAndIds(&part, skinNames, skinIds, skinInstances, stringerNames, stringerIds,
                                  stringerInstances, false, instance);
    EXPECT_EQ(Strings(skinNames), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(skinIds, (cow_List<int>::Of(21) << 23 << 25));
    EXPECT_EQ(Strings(stringerNames), (std::vector<std::string>{"t2", "t1"}));
    EXPECT_EQ(stringerIds, (cow_List<int>::Of(22) << 24));
    EXPECT_EQ(skinInstances, (cow_List<int>::Of(1000) << 1000 << 1000));
    EXPECT_EQ(stringerInstances, (cow_List<int>::Of(1000) << 1000));
    unsigned s = 9, t = 9;
    m.NumReinforcements(&part, s, t, cow_String("Model-1"), instance);
    EXPECT_EQ(s, 3u);
    EXPECT_EQ(t, 2u);
  }
}

TEST_F(ManagerTest, ChangesStampThePart) {
  for (char const* name : {"Part-1", "Mesh-1"}) {
    SCOPED_TRACE(name);
    ptoK_Part& part = PartOf(name);
    ftr_FeatureList const& list = part.ConstGetFeatureList();
    int kind = std::string(name) == "Mesh-1" ? ftr_TS_MESH : ftr_TS_GEOMETRY;
    double reinforcement = list.GetReinforcementTimeStamp(), stamp = list.GetTimeStamp(kind),
           instance = list.GetInstanceTimeStamp(ftr_OWNER_ID);
    Manager(name).AppendReinforcement(&part, 3, "S", true);
    EXPECT_GT(list.GetReinforcementTimeStamp(), reinforcement);
    EXPECT_GT(list.GetTimeStamp(kind), stamp);
    EXPECT_GT(list.GetInstanceTimeStamp(ftr_OWNER_ID), instance);
    stamp = list.GetTimeStamp(kind);
    Manager(name).RemoveReinforcement(&part, "absent", true);
    EXPECT_GT(list.GetTimeStamp(kind), stamp);
  }
}

TEST_F(ManagerTest, ComponentsOfGeometricSkinsAndNoneWithoutAModel) {
  ptoK_Part& part = PartOf("Part-1");
  ftr_FeatureList& list = part.GetFeatureList();
  auto faces = std::make_unique<rgnF_GeomSet>(nullptr, "_S", rgnC_GEOMETRY | rgnC_SKIN, 1);
  faces->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_FaceKind, 1));
  faces->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_FaceKind, 2));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(faces)));
  auto edges = std::make_unique<rgnF_GeomSet>(nullptr, "_T", rgnC_GEOMETRY | rgnC_STRINGER, 1);
  edges->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_CoedgeKind, 1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(edges)));
  int skinId = list.GetId("_S", ftr_NAMES_SET), stringerId = list.GetId("_T", ftr_NAMES_SET);
  ptoK_ReinforcementMgr& m = Manager();
  m.AppendReinforcement(&part, skinId, "S", true);
  m.AppendReinforcement(&part, stringerId, "T", false);
  omu_Varray<gml_GeometricComponent*> skins, stringers, one;
  m.GetReinforcementComps(&part, &skins, &stringers, 5);
  EXPECT_EQ(skins.Length(), 2);
  EXPECT_EQ(stringers.Length(), 1);
  m.GetReinforcementComps(&part, stringerId, &one, ftr_OWNER_ID);
  EXPECT_EQ(one.Length(), 1);

  ptoK_Part& orphan = PartOf("Mesh-1");
  int meshSkin = AddMeshSet("_M", 1002, {0}, rgnC_SKIN);
  Manager("Mesh-1").AppendReinforcement(&orphan, meshSkin, "M", true);
  omu_Varray<gml_GeometricComponent*> none, neither;
  Manager("Mesh-1").GetReinforcementComps(&orphan, &none, &neither, ftr_OWNER_ID);
  EXPECT_EQ(none.Length(), 0);
  EXPECT_EQ(neither.Length(), 0);
}

// Files written before the root assembly kept its own entries hold its
// skins and stringers only as sets of either kind, named "_" and the name:
// the assembly lists those, in list order, until its entries change; a
// part lists only its entries.
TEST_F(ManagerTest, TheRootAssemblyOfAnOlderFileListsTheReinforcementSetsItHolds) {
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  ftr_FeatureList& list = assembly.GetFeatureList();
  auto add = [&](ftr_FeatureList& into, char const* name, int flags) {
    EXPECT_TRUE(
        into.RegenerateFeatureAndAppend(std::make_unique<rgnF_MeshSet>(nullptr, name, rgnC_ELEMENTS | flags, 1)));
    return into.GetId(name, ftr_NAMES_SET);
  };
  int as = add(list, "_AS", rgnC_SKIN), at = add(list, "_AT", rgnC_STRINGER);
  add(list, "_Plain", 0);
  int bs = add(list, "_BS", rgnC_SKIN);
  add(PartOf("Part-1").GetFeatureList(), "_PS", rgnC_SKIN);
  ASSERT_EQ(list.GetReinforcements(ftr_OWNER_ID), nullptr);
  rftK_ReinfManager* m = rftK_GetReinfManager(assembly);
  ASSERT_NE(m, nullptr);
  auto listed = [&]() {
    cow_List<cow_String> skinNames, stringerNames;
    cow_List<int> skinIds, stringerIds;
    m->GetReinforcementNamesAndIds(&assembly, skinNames, skinIds, stringerNames, stringerIds, false, ftr_OWNER_ID);
    std::vector<std::string> out;
    for (int i = 0; i < skinNames.Length(); ++i) out.push_back("skin " + skinNames[i].Std() + " " + std::to_string(skinIds[i]));
    for (int i = 0; i < stringerNames.Length(); ++i)
      out.push_back("stringer " + stringerNames[i].Std() + " " + std::to_string(stringerIds[i]));
    return out;
  };
  std::string const AS = "skin AS " + std::to_string(as), BS = "skin BS " + std::to_string(bs),
                    AT = "stringer AT " + std::to_string(at);
  EXPECT_EQ(listed(), (std::vector<std::string>{AS, BS, AT}));
  unsigned skins = 0, stringers = 0;
  m->NumReinforcements(&assembly, skins, stringers, ftr_OWNER_ID);
  EXPECT_EQ(skins, 2u);
  EXPECT_EQ(stringers, 1u);
  // A change keeps them as entries of the assembly's own.
  int cs = add(list, "_CS", rgnC_SKIN);
  m->AppendReinforcement(&assembly, cs, "CS", true);
  ASSERT_NE(list.GetReinforcements(ftr_OWNER_ID), nullptr);
  EXPECT_EQ(listed(), (std::vector<std::string>{AS, BS, "skin CS " + std::to_string(cs), AT}));
  m->RemoveReinforcement(&assembly, "AS", true);
  EXPECT_EQ(listed(), (std::vector<std::string>{BS, "skin CS " + std::to_string(cs), AT}));
  EXPECT_TRUE(Entries().empty());
  unsigned partSkins = 9, partStringers = 9;
  Manager().NumReinforcements(&PartOf("Part-1"), partSkins, partStringers, ftr_OWNER_ID);
  EXPECT_EQ(partSkins + partStringers, 0u);
}

TEST_F(ManagerTest, AnOrphanMeshWithoutDataGetsEmptyDataAndNothingElse) {
  ptoK_Part& part = PartOf("Mesh-1");
  std::unique_ptr<ome_Mesh> mesh = mem_OwnedAs<ome_Mesh>(OrphanMesh().Copy());
  ASSERT_EQ(mesh->GetReinforcements(), nullptr);
  int modifications = mesh->ModificationCount();
  ptoK_BuildOMEReinforcements(part, mesh.get());
  ASSERT_NE(mesh->GetReinforcements(), nullptr);
  EXPECT_EQ(mesh->GetReinforcements()->NumReinforcements(), 0);
  EXPECT_GE(mesh->GetReinforcements()->Room(), 16);
  EXPECT_EQ(mesh->NumElements(), 2);
  EXPECT_EQ(mesh->ModificationCount(), modifications);
  ptoK_BuildOMEReinforcements(part, nullptr);
}

TEST_F(ManagerTest, MeshSkinsAndStringersBuildTheirElementsOnceAndGoWithTheirEntries) {
  ptoK_Part& part = PartOf("Mesh-1");
  ptoK_ReinforcementMgr& m = Manager("Mesh-1");
  // Faces 0 and 2 of element 0 and face 1 of element 1; one edge of element 1.
  int skin = AddMeshSet("_Skin", 1002, {0 * 8 + 0, 0 * 8 + 2, 1 * 8 + 1}, rgnC_SKIN);
  int stringer = AddMeshSet("_Str", 1001, {(1 * 8 + 0) * 4 + 3}, rgnC_STRINGER);
  // An element set that names element 1 keeps naming it.
  int plain = AddMeshSet("Plain", 1003, {1}, 0);
  m.AppendReinforcement(&part, skin, "Skin", true);
  m.AppendReinforcement(&part, stringer, "Str", false);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    m.UpdateMeshForReinforcements(&part);
    ome_Mesh const& mesh = OrphanMesh();
    // Stored where the part's own mesh readers find it.
    EXPECT_EQ(ptoK_ConstGetMesh(part), &mesh);
    ASSERT_EQ(mesh.NumElements(), 2 + 3 + 1);
    gme_ReinforcementData const* data = mesh.GetReinforcements();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->NumReinforcements(), 2);
    EXPECT_EQ(data->SetId(0), skin);
    EXPECT_EQ(data->SetId(1), stringer);
    EXPECT_EQ(std::string(mesh.ConstGetElementData().Topology(2).Name()), "SFM3D4");
    EXPECT_EQ(std::string(mesh.ConstGetElementData().Topology(5).Name()), "T3D2");
    auto const* set = dynamic_cast<rgnF_MeshSet const*>(part.ConstGetFeatureList().ConstGet(plain));
    ASSERT_EQ(set->Records().Length(), 1);
    EXPECT_EQ(set->Records()[0].code, 1);
  }
  m.RemoveReinforcement(&part, "Skin", true);
  m.UpdateMeshForReinforcements(&part);
  EXPECT_EQ(OrphanMesh().NumElements(), 2 + 1);
  m.RemoveReinforcement(&part, "Str", false);
  m.UpdateMeshForReinforcements(&part);
  EXPECT_EQ(OrphanMesh().NumElements(), 2);
  EXPECT_EQ(OrphanMesh().GetReinforcements()->NumReinforcements(), 0);
}

TEST_F(ManagerTest, AGeneratedMeshGoesWhenReinforcementsChange) {
  ptoK_Part& part = PartOf("Part-1");
  ASSERT_NE(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID), nullptr);
  Manager().UpdateMeshForReinforcements(&part);
  EXPECT_EQ(part.ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID), nullptr);
}

TEST_F(ManagerTest, ARegenerationOfThePartBuildsTheElementsAgain) {
  ptoK_Part& part = PartOf("Mesh-1");
  int skin = AddMeshSet("_Skin", 1002, {0, 8 + 1}, rgnC_SKIN);
  Manager("Mesh-1").AppendReinforcement(&part, skin, "Skin", true);
  Manager("Mesh-1").UpdateMeshForReinforcements(&part);
  ASSERT_EQ(OrphanMesh().NumElements(), 4);
  part.Regenerate(*mdb.GetModel("Model-1"));
  EXPECT_EQ(OrphanMesh().NumElements(), 4);
}

// Every road that replays the orphan part's list without the part (a
// replay from C++, a suppress, a resume, a delete that replays) gives back
// its mesh with the skin's elements, and the set that names them still does.
TEST_F(ManagerTest, AReplayOfTheListAloneKeepsTheMeshAndItsElements) {
  struct Road {
    char const* name;
    void (*run)(ftr_FeatureList& list, int plain);
  };
  Road const roads[] = {
      {"replay", [](ftr_FeatureList& list, int) { list.Regenerate(); }},
      {"replay twice", [](ftr_FeatureList& list, int) { list.Regenerate(), list.Regenerate(); }},
      {"suppress", [](ftr_FeatureList& list, int plain) { list.Suppress(plain); }},
      {"suppress and resume", [](ftr_FeatureList& list, int plain) { list.Suppress(plain), list.Resume(plain); }},
      {"orphan taken for change", [](ftr_FeatureList& list, int) {
         list.Get(list.Ids()[0]);
         list.Regenerate();
       }},
  };
  ptoK_Part& part = PartOf("Mesh-1");
  int skin = AddMeshSet("_Skin", 1002, {0, 8 + 1}, rgnC_SKIN);
  int plain = AddMeshSet("Plain", 1003, {1}, 0);
  Manager("Mesh-1").AppendReinforcement(&part, skin, "Skin", true);
  Manager("Mesh-1").UpdateMeshForReinforcements(&part);
  ASSERT_EQ(OrphanMesh().NumElements(), 4);
  for (Road const& road : roads) {
    SCOPED_TRACE(road.name);
    ftr_FeatureList& list = part.GetFeatureList();
    road.run(list, plain);
    auto const* data = dynamic_cast<ftr_GmeMeshData const*>(list.ConstGetMesh(ftr_OWNER_ID));
    ASSERT_NE(data, nullptr);
    ome_Mesh const& mesh = OrphanMesh();
    EXPECT_EQ(mesh.NumElements(), 4);
    ASSERT_NE(mesh.GetReinforcements(), nullptr);
    EXPECT_EQ(mesh.GetReinforcements()->NumReinforcements(), 1);
    EXPECT_EQ(std::string(mesh.ConstGetElementData().Topology(2).Name()), "SFM3D4");
    auto const* set = dynamic_cast<rgnF_MeshSet const*>(list.ConstGet(plain));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Records().Length(), 1);
    EXPECT_EQ(set->Records()[0].code, 1);
  }
  part.Regenerate(*mdb.GetModel("Model-1"));
  EXPECT_EQ(OrphanMesh().NumElements(), 4);
}
}  // namespace
