// The skin and stringer repositories and the reinforcement Fragment as
// exported classes, on the region fixture's box part: set names of keys,
// the change and command histories of renames and deletions, and the
// command paths of the commands and of the repositories.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_SeqFragment.h"
#include "cmdC_WIP.h"
#include "omu_Arguments.h"
#include "omu_History.h"
#include "rftK_ReinfFragment.h"
#include "rftK_ReinfProc.h"
#include "rftK_ReinfToolset.h"
#include "rftK_SkinDictIntObj.h"
#include "rftK_SkinIntObj.h"
#include "tst_Region.h"

namespace {

omu_Shortcut Mem(omu_Shortcut const& parent, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(parent, cow_String(name)));
}
omu_Shortcut Key(omu_Shortcut const& parent, char const* key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(parent, cow_String(key)));
}
omu_Shortcut ModelPath() { return Key(Mem(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"), "Model-1"); }
bas_Shortcut<ftr_PrimaryObject> PartPath() {
  return bas_Shortcut<ftr_PrimaryObject>(Key(Mem(ModelPath(), "parts"), "Part-1"));
}
bas_Shortcut<ftr_PrimaryObject> AssemblyPath() {
  return bas_Shortcut<ftr_PrimaryObject>(Mem(ModelPath(), "rootAssembly"));
}

std::vector<std::string> Changes() {
  std::vector<std::string> out;
  for (omu_PrimTuple const& t : omu_ChangeHistory::Instance().Changes()) out.push_back(t.AsString(0).Std());
  return out;
}

class RepositoryTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  // Runs a reinforcement command on the box part in a working copy.
  void Call(char const* method, char const* name, char const* member, std::vector<int> const& indices) {
    omu_Arguments args;
    args.Put(cow_String(name), "name");
    std::unique_ptr<omu_Primitive> all(brp_MakeEntityMember(Part().ConstGetFeatureList(), 1000, cow_String(),
                                                            PartPath(), cow_String(member)));
    auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(all.get());
    std::vector<brp_EntitySeqIntObj::Item> items;
    for (int i : indices) items.push_back(seq->Items()[std::size_t(i)]);
    args.Put(std::make_shared<brp_GeomSeqIntObj>(seq->Kind(), items), member);
    bas_Mdb mdb = bas_Basis::Fetch();
    rftK_ReinfFragment& fragment = *omi_Singleton<rftK_ReinfToolset>::Instance()->Fragment();
    fragment.SetPrimaryObject(mdb.GetModel("Model-1")->GetPart("Part-1"), PartPath());
    std::unique_ptr<omu_Primitive> result(fragment.Call(method, args));
    bas_Basis::Replace(mdb);
  }
  rftK_SkinDictIntObj Skins() { return rftK_SkinDictIntObj(Mem(PartPath(), "skins"), PartPath()); }
  rftK_StringerDictIntObj Stringers() { return rftK_StringerDictIntObj(Mem(PartPath(), "stringers"), PartPath()); }
};

TEST(ReinforcementSetName, KeysAndInstanceKeys) {
  EXPECT_EQ(rftK_ReinfDictIntObj::ReinforcementSetName("S").Std(), "_S");
  EXPECT_EQ(rftK_ReinfDictIntObj::ReinforcementSetName("I.S").Std(), "I._S");
  EXPECT_EQ(rftK_ReinfDictIntObj::ReinforcementSetName("I.S.T").Std(), "I._S.T");
}

TEST_F(RepositoryTest, ARenameOntoASkinRecordsTheRemovalThenTheRename) {
  Call("Skin", "S1", "faces", {0});
  Call("Skin", "S2", "faces", {1, 2});
  omu_ChangeHistory::Instance().Clear();
  std::unique_ptr<omu_Primitive> one(Skins().ChangeKey("S1", "S2"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->AsString(0).Std(), "1");
  EXPECT_EQ(Changes(), (std::vector<std::string>{"('Remove', 'S2')", "('Rename', 'S1', 'S2', -99)"}));
  EXPECT_EQ(Skins().Keys(), cow_List<cow_String>::Of("S2"));
  // Onto itself: 1 and no record.
  omu_ChangeHistory::Instance().Clear();
  std::unique_ptr<omu_Primitive> same(Skins().ChangeKey("S2", "S2"));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(Changes().empty());
}

// An ordinary set "_X" is no skin: not found, not removed, not renamed over
// or renamed, each refusal reported and the part unchanged.
TEST_F(RepositoryTest, AnOrdinarySetOfAReinforcementNameIsNoReinforcement) {
  Call("Skin", "S1", "faces", {0});
  auto* plain = new rgnF_GeomSet(nullptr, "_X", rgnC_GEOMETRY, 0);
  AddSet("Part-1", plain);
  int count = Part().ConstGetFeatureList().Count();
  EXPECT_FALSE(Skins().HasKey("X"));
  EXPECT_EQ(std::unique_ptr<omu_Primitive>(Skins().Subscript("X")), nullptr);
  EXPECT_FALSE(Stringers().HasKey("S1"));
  EXPECT_EQ(std::unique_ptr<omu_Primitive>(Stringers().Subscript("S1")), nullptr);
  struct Row {
    char const* name;
    std::function<bool()> call;
    char const* error;
  };
  std::vector<Row> rows = {
      {"remove X", [&] { return Skins().Remove("X") == 0; }, "No skin with the specified name found."},
      {"remove Y", [&] { return Skins().Remove("Y") == 0; }, nullptr},
      {"rename onto X", [&] { return std::unique_ptr<omu_Primitive>(Skins().ChangeKey("S1", "X")) == nullptr; },
       "A set with the specified name exists.\nA skin and a set cannot have the same name."},
      {"rename X", [&] { return std::unique_ptr<omu_Primitive>(Skins().ChangeKey("X", "S5")) == nullptr; },
       "No skin with the specified name found."},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cmdC_GetWIP()->ClearRecords();
    omu_ChangeHistory::Instance().Clear();
    EXPECT_TRUE(row.call());
    std::vector<cow_String> errors = cmdC_GetWIP()->Texts(wip_Record::ERROR);
    if (row.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].Std(), row.error);
    } else {
      EXPECT_TRUE(errors.empty());
    }
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(Part().ConstGetFeatureList().Count(), count);
    EXPECT_NE(rgnF_Utils::GetSet(Part().ConstGetFeatureList(), "_X"), nullptr);
    EXPECT_EQ(Skins().Keys(), cow_List<cow_String>::Of("S1"));
  }
}

TEST_F(RepositoryTest, ADeletionNamesTheRepositoriesItTouches) {
  Call("Stringer", "T1", "edges", {0, 1});
  omu_CmdHistory::Instance().Clear();
  EXPECT_EQ(Stringers().Remove("T1"), 1);
  std::vector<std::string> paths;
  for (cow_String const& p : omu_CmdHistory::Instance().Entries()) paths.push_back(p.Std());
  EXPECT_EQ(paths, (std::vector<std::string>{"mdb.models['Model-1'].parts['Part-1'].allSets",
                                             "mdb.models['Model-1'].rootAssembly.allSets",
                                             "mdb.models['Model-1'].parts['Part-1'].stringers",
                                             "mdb.models['Model-1'].rootAssembly.stringers"}));
  EXPECT_EQ(Stringers().Length(), 0);
  EXPECT_EQ(Stringers().Remove("T1"), 0);
}

TEST_F(RepositoryTest, TheAssemblyFindsAPartSetThroughItsInstance) {
  Call("Skin", "S1", "faces", {0, 1});
  rftK_SkinDictIntObj skins(Mem(AssemblyPath(), "skins"), AssemblyPath());
  EXPECT_TRUE(skins.HasKey("Part-1-1.S1"));
  EXPECT_FALSE(skins.HasKey("S1"));
  int instance = 0;
  rgnF_Set const* set = skins.FindReinforcementSet(bas_Basis::Current(), Assembly(), "Part-1-2._S1", instance);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetName().Std(), "_S1");
  EXPECT_EQ(instance, instance2);
  std::unique_ptr<omu_Primitive> item(skins.Subscript("Part-1-1.S1"));
  auto* skin = dynamic_cast<rftK_SkinIntObj*>(item.get());
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->InstanceId(), instance1);
  EXPECT_EQ(skin->GetSet(), rgnF_Utils::GetSet(Part().ConstGetFeatureList(), "_S1"));
}

TEST_F(RepositoryTest, CommandPaths) {
  cow_String part = "mdb.models['M'].parts['P']";
  cow_String assembly = "mdb.models['M'].rootAssembly";
  rftK_ReinfFragment& fragment = *omi_Singleton<rftK_ReinfToolset>::Instance()->Fragment();
  omu_Arguments args;
  struct Row {
    char const* method;
    char const* member;
  };
  for (Row row : {Row{"Skin", "skins"}, Row{"EditSkin", "skins"}, Row{"Stringer", "stringers"},
                  Row{"EditStringer", "stringers"}}) {
    SCOPED_TRACE(row.method);
    std::string m = std::string(".") + row.member;
    EXPECT_EQ(fragment.CommandPath(part, row.method, args).Std(), part.Std() + m + "\n\n" + assembly.Std() + m);
    EXPECT_EQ(fragment.CommandPath(assembly, row.method, args).Std(), assembly.Std() + m + "\n\n" + assembly.Std() + m);
  }
  EXPECT_EQ(fragment.CommandPath(part, "skin", args).Std(), part.Std() + ".\n\n" + assembly.Std() + ".");
  EXPECT_EQ(Skins().CommandPath(part + ".skins", "", args).Std(), part.Std() + ".skins\n" + assembly.Std() + ".skins");
  EXPECT_EQ(Stringers().CommandPath(assembly + ".stringers", "", args).Std(), assembly.Std() + ".stringers");
}

TEST_F(RepositoryTest, TheModeFactoryComparesModeNamesExactly) {
  rftK_ModeFactory& factory = omi_Singleton<rftK_ReinfToolset>::Instance()->ModeFactory();
  auto make = [&factory](char const* mode) { return std::unique_ptr<modC_Procedure>(factory.MakeProcedure(mode)); };
  EXPECT_NE(dynamic_cast<rftK_SkinCreateProc*>(make("rftK_SkinCreateProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<rftK_SkinEditProc*>(make("rftK_SkinEditProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<rftK_StringerCreateProc*>(make("rftK_StringerCreateProc").get()), nullptr);
  EXPECT_NE(dynamic_cast<rftK_StringerEditProc*>(make("rftK_StringerEditProc").get()), nullptr);
  for (char const* mode : {"rftk_skincreateproc", "RFTK_SKINEDITPROC", "rftK_StringerCreateproc",
                           "rftK_stringerEditProc", "rftK_SkinCreateProc ", "rftK_ReinfCreateProc", ""})
    EXPECT_EQ(make(mode), nullptr) << mode;
}
}  // namespace
