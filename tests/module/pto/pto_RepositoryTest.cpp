// The parts repository: numbering, change records, renaming, lookups both
// ways, persistence through a model, and stored repositories that are
// ill-formed or lack their last identifier.
#include <gtest/gtest.h>

#include "bas_Mdb.h"
#include "mem_AllocationOperators.h"
#include "omu_CommandException.h"
#include "pto_Support.h"
#include "ptoK_utils.h"
#include "tst_Model.h"

namespace {

class RepositoryTest : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    omu_ChangeHistory::Instance().Clear();
  }
};

cls_Section* Section(cls_Record& root, unsigned typeId) {
  for (cls_Section& s : root.sections)
    if (s.typeId == typeId) return &s;
  return nullptr;
}

TEST_F(RepositoryTest, ReinsertingANameGivesANewIdAndRecordsInOrder) {
  ptoK_PartRepository repo;
  EXPECT_TRUE(repo.Insert("A", pto_MakePart("A")));
  EXPECT_TRUE(repo.Insert("B", pto_MakePart("B")));
  EXPECT_TRUE(repo.Insert("A", pto_MakePart("A", ftr_Theory::TWO_D_PLANAR)));
  EXPECT_EQ(repo.GetID("A"), 3u);
  EXPECT_EQ(repo.GetID("B"), 2u);
  EXPECT_FALSE(repo.IsMember(1u));
  EXPECT_EQ(repo.ConstGet("A").GetSpace(), 2001);
  EXPECT_EQ(pto_TakeChanges(), (std::vector<std::string>{"('Insert', 'A', -99)", "('Insert', 'B', -99)",
                                                         "('Remove', 'A')", "('Insert', 'A', -99)"}));
  EXPECT_TRUE(repo.Insert("C", pto_MakePart("C")));
  EXPECT_EQ(repo.GetID("C"), 4u);
  EXPECT_EQ(repo.Size(), 3);
}

TEST_F(RepositoryTest, AFailedReinsertKeepsTheOldPartUnderItsName) {
  ptoK_PartRepository repo;
  ptoK_Part original = pto_MakePart("A");
  ASSERT_TRUE(original.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_ToyFeature>(&original.GetFeatureList(), 1)));
  ASSERT_TRUE(repo.Insert("A", original));
  pto_TakeChanges();

  ptoK_Part replacement = pto_MakePart("A", ftr_Theory::AXISYMMETRIC);
  ASSERT_TRUE(replacement.GetFeatureList().RegenerateFeatureAndAppend(
      std::make_unique<tst_ToyFeature>(&replacement.GetFeatureList(), 1)));
  mem_SetFailAfter(0);
  EXPECT_THROW(repo.Insert("A", replacement), nex_OutOfMemoryException);
  mem_SetFailAfter(-1);
  EXPECT_EQ(repo.GetID("A"), 1u);
  EXPECT_EQ(repo.ConstGet("A").GetSpace(), 2000);
  EXPECT_EQ(repo.Size(), 1);
  EXPECT_EQ(repo.GetKey(1), "A");
  EXPECT_TRUE(pto_TakeChanges().empty());
}

TEST_F(RepositoryTest, RemoveAndRename) {
  ptoK_PartRepository repo;
  repo.Insert("A", pto_MakePart("A"));
  repo.Insert("B", pto_MakePart("B"));
  pto_TakeChanges();

  EXPECT_FALSE(repo.Remove("Z"));
  EXPECT_EQ(pto_TakeChanges(), (std::vector<std::string>{"('Remove', 'Z')"}));

  EXPECT_FALSE(repo.Rename("Z", "Y"));
  EXPECT_TRUE(pto_TakeChanges().empty());
  EXPECT_EQ(repo.Keys(), (cow_List<cow_String>{"A", "B"}));

  // Onto an existing name: the old B goes, A keeps its id under B.
  EXPECT_TRUE(repo.Rename("A", "B"));
  EXPECT_EQ(pto_TakeChanges(), (std::vector<std::string>{"('Remove', 'B')", "('Rename', 'A', 'B', -99)"}));
  EXPECT_EQ(repo.GetID("B"), 1u);
  EXPECT_FALSE(repo.IsMember(2u));
  EXPECT_EQ(repo.ConstGet("B").GetName(), "A");  // the part's own name is not touched
  EXPECT_EQ(repo.GetKey(1), "B");

  // Onto itself: nothing is removed.
  EXPECT_TRUE(repo.Rename("B", "B"));
  EXPECT_TRUE(repo.IsMember("B"));
  EXPECT_TRUE(repo.IsMember(1u));
  EXPECT_TRUE(pto_TakeChanges().empty());
}

TEST_F(RepositoryTest, LookupsByNameAndById) {
  ptoK_PartRepository repo;
  for (char const* name : {"c", "A", "b"}) repo.Insert(name, pto_MakePart(name));
  pto_TakeChanges();
  EXPECT_EQ(repo.Keys(), (cow_List<cow_String>{"A", "b", "c"}));
  EXPECT_EQ(repo.IDs(), (cow_List<unsigned>{2, 3, 1}));
  EXPECT_EQ(repo.Size(), repo.Keys().Length());

  repo.Get("b");
  EXPECT_EQ(pto_TakeChanges(), (std::vector<std::string>{"('Modify', 'b')"}));
  repo.Get(3u);
  repo.ConstGet("b");
  EXPECT_TRUE(pto_TakeChanges().empty());
  EXPECT_THROW_TEXT(repo.Get("zz"), omu_KeyErrorException, "zz");
  EXPECT_THROW_TEXT(repo.ConstGet("zz"), omu_KeyErrorException, "zz");
  EXPECT_EQ(repo.ConstGet(99u).GetSpace(), 2003);  // the default part
  EXPECT_EQ(repo.GetID("zz"), 0u);

  repo.Remove("A");
  EXPECT_THROW(repo.GetKey(2), omu_RangeErrorException);
  EXPECT_EQ(repo.GetKey(1), "c");
}

TEST_F(RepositoryTest, EveryNewModelHasAnEmptyPartsRepository) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel& model = mdb.AddModel("Second");
  auto* repo = dynamic_cast<ptoK_PartRepository*>(&model.GetPartCmd());
  ASSERT_NE(repo, nullptr);
  EXPECT_EQ(repo->Size(), 0);
  EXPECT_EQ(repo->LastID(), 0u);
}

TEST_F(RepositoryTest, RoundTripsWithItsModelAndCopiesStayApart) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("A", pto_MakePart("A"));
  repo.Insert("B", pto_MakePart("B", ftr_Theory::AXISYMMETRIC));
  repo.Remove("A");
  repo.Insert("C", pto_MakePart("C"));

  bas_Mdb copy = mdb;
  ptoK_GetPartRepos(copy, "Model-1").Remove("C");
  EXPECT_TRUE(ptoK_ConstGetPartRepos(mdb, "Model-1").IsMember("C"));

  bas_Mdb back = bas_Mdb::FromBytes(mdb.ToBytes());
  ptoK_PartRepository const& read = ptoK_ConstGetPartRepos(back, "Model-1");
  EXPECT_EQ(read.Keys(), (cow_List<cow_String>{"B", "C"}));
  EXPECT_EQ(read.GetID("B"), 2u);
  EXPECT_EQ(read.GetID("C"), 3u);
  EXPECT_EQ(read.LastID(), 3u);
  EXPECT_EQ(read.ConstGet("B").GetSpace(), 2002);
  EXPECT_EQ(read.Uid(), repo.Uid());
}

TEST_F(RepositoryTest, AStoredRepositoryWithoutLastIdNumbersAfterItsLargestId) {
  ptoK_PartRepository repo;
  repo.Insert("A", pto_MakePart("A"));
  repo.Insert("B", pto_MakePart("B"));
  std::vector<uint8_t> bytes = pto_Patch(pto_Write(repo), [](cls_Record& root, std::vector<cls_StoredClass>&) {
    cls_Section* s = Section(root, ptoK_PartRepository::TypeId());
    for (auto it = s->fields.begin(); it != s->fields.end(); ++it)
      if (it->key == "lastID") {
        s->fields.erase(it);
        break;
      }
  });
  std::unique_ptr<ptoK_PartRepository> back(pto_Read<ptoK_PartRepository>(bytes));
  EXPECT_EQ(back->LastID(), 2u);
  back->Insert("C", pto_MakePart("C"));
  EXPECT_EQ(back->GetID("C"), 3u);
  EXPECT_EQ(back->GetID("A"), 1u);
  EXPECT_EQ(back->ConstGet("A").GetName(), "A");
}

// Ill-formed stored repositories, by what is wrong with them.
struct BadRepository {
  char const* what;
  void (*edit)(cls_Section& names, cls_Section& objects);
  char const* message;
};

cls_Section& Items(cls_Section& s, char const* key) {
  cls_Field* f = s.Find(key, -1);
  return f->value.rec->sections[0];
}

class IllFormedRepositoryTest : public RepositoryTest, public ::testing::WithParamInterface<BadRepository> {};

TEST_P(IllFormedRepositoryTest, GivesAClearError) {
  ptoK_PartRepository repo;
  repo.Insert("A", pto_MakePart("A"));
  repo.Insert("B", pto_MakePart("B"));
  std::vector<uint8_t> bytes = pto_Patch(pto_Write(repo), [](cls_Record& root, std::vector<cls_StoredClass>&) {
    cls_Section* s = Section(root, ptoK_PartRepository::TypeId());
    GetParam().edit(Items(*s, "nameToID"), Items(*s, "IDToObj"));
  });
  EXPECT_THROW_TEXT(pto_Read<ptoK_PartRepository>(bytes), cls_FileException, GetParam().message);
}

std::vector<cls_Item>& ItemList(cls_Section& s) { return s.Find("items", 0)->value.items->items; }

INSTANTIATE_TEST_SUITE_P(
    Cases, IllFormedRepositoryTest,
    ::testing::Values(
        BadRepository{"name of a missing part", [](cls_Section& names, cls_Section&) { ItemList(names)[0].value.i = 7; },
                      "Corrupt database file: a repository maps a name to an object it does not hold"},
        BadRepository{"two names on one part", [](cls_Section& names, cls_Section&) { ItemList(names)[1].value.i = 1; },
                      "Corrupt database file: a repository maps two names to one object"},
        BadRepository{"part without a name",
                      [](cls_Section& names, cls_Section&) { ItemList(names).pop_back(); },
                      "Corrupt database file: a repository holds an object without a name"},
        BadRepository{"identifier 0", [](cls_Section&, cls_Section& objects) { ItemList(objects)[0].intKey = 0; },
                      "Corrupt database file: a repository holds an object under a bad identifier"}),
    [](::testing::TestParamInfo<BadRepository> const& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
