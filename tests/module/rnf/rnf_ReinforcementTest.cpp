// The reinforcement record: values, copies, lookup by region, persistence
// of records and of their map, the reader of version 800, and registration.
#include <gtest/gtest.h>

#include "cls_ClassMetadata.h"
#include "cls_Format.h"
#include "rnfF_Module.h"
#include "rnfF_Reinforcement.h"
#include "tst_Support.h"
#include "typ_ArchCompTable.h"

namespace {

class ReinforcementTest : public tst_LibraryFixture {};

// A record holding a map of reinforcements twice, as two members.
class Holder {
public:
  static unsigned TypeId() { return unsigned(typ_ArchCompTable::TypeId(951, 1)); }
  Holder() = default;
  explicit Holder(cls_ReadVisitor const& r)
      : first(cls_ReadVisitor(r, cls_FieldHandle("first", 0))), second(cls_ReadVisitor(r, cls_FieldHandle("second", 1))) {}
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(TypeId(), uid)) return;
    first.DBWrite(cls_WriteVisitor(w, cls_FieldHandle("first", 0)));
    first.DBWrite(cls_WriteVisitor(w, cls_FieldHandle("second", 1)));
  }
  rnfF_ReinforcementMap first, second;
  cls_Uid uid;
};

template <class T>
std::vector<uint8_t> Write(T const& object) {
  cls_Writer w;
  object.DBWrite(w.Root());
  return w.Bytes();
}

// A record as files held it before records kept regions: the region as an
// (owner, name, internal) string map.
struct EarlierRecord {
  static unsigned TypeId() { return rnfF_Reinforcement::TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(TypeId(), uid)) return;
    cls_WriteVisitor region(w, cls_FieldHandle("region", 0));
    region.StartWrite(cls_StringMapTypeId, cls_Uid());
    region.CheckCollectionType(cls_CollStringMap);
    cls_ListWriter lw = region.GetListWriter();
    lw.WriteKeyedString("internal", internal ? "1" : "0");
    lw.WriteKeyedString("name", name);
    lw.WriteKeyedString("owner", "Plate");
    w.WriteDouble(cls_FieldHandle("offset", 1), 0.5);
    w.WriteString(cls_FieldHandle("sectionName", 2), "Section");
  }
  char const* name;
  bool internal;
  cls_Uid uid;
};

rnfF_Reinforcement Skin(char const* set, double offset) {
  return rnfF_Reinforcement(rgnC_Region(set, "Plate", 0, rgnC_GEOMETRY, false), offset, "Section", "MatOri", "RebarOri");
}

TEST_F(ReinforcementTest, ModuleRegistersItsComponentAndClass) {
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(771);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Entries().size(), 2u);
  EXPECT_STREQ(entry->Entries()[1].name, "rnfF_Reinforcement");
  EXPECT_EQ(entry->Entries()[1].flags, 7);
  EXPECT_EQ(entry->Entries()[1].baseTypeId, 1);
  EXPECT_EQ(rnfF_Reinforcement::TypeId(), 50528257u);
  cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(50528257u);
  ASSERT_NE(md, nullptr);
  EXPECT_EQ(md->Version(), 1032);
  ASSERT_EQ(md->Attributes().size(), 5u);
  EXPECT_EQ(md->Attributes()[4].key, "rebarOriName");
  int count = 0;
  rnfF_initialize(count);
  EXPECT_EQ(count, 0);
  rnfF_finalize(count);
  EXPECT_EQ(count, 0);
}

TEST_F(ReinforcementTest, DefaultRecordRoundTripsAndCopiesKeepTheIdentity) {
  rnfF_Reinforcement record;
  EXPECT_TRUE(record.ConstGetRegion().GetName().IsEmpty());
  EXPECT_EQ(record.GetOffset(), 0.0);
  EXPECT_TRUE(record.Describe("a", "b").IsEmpty());
  cls_Reader reader(Write(record));
  std::unique_ptr<rnfF_Reinforcement> back(reader.ReadRoot<rnfF_Reinforcement>(rnfF_Reinforcement::TypeId()));
  EXPECT_TRUE(*back == record);
  EXPECT_EQ(back->Uid(), record.Uid());

  rnfF_Reinforcement skin = Skin("_Skin-1", 0.25);
  rnfF_Reinforcement copy = skin;
  std::unique_ptr<rnfF_Reinforcement> heap(skin.Copy());
  EXPECT_EQ(copy.Uid(), skin.Uid());
  EXPECT_EQ(heap->Uid(), skin.Uid());
  EXPECT_TRUE(*heap == skin);
}

TEST_F(ReinforcementTest, FindReinforcementTakesTheFirstInKeyOrder) {
  rnfF_ReinforcementMap map;
  EXPECT_EQ(rnfF_FindReinforcement(map, rgnC_Region("_A", "Plate", 0, rgnC_GEOMETRY, false)), nullptr);
  map.Set("b", Skin("_Same", 2.0));
  map.Set("a", Skin("_Same", 1.0));
  map.Set("c", Skin("_Other", 3.0));
  rnfF_Reinforcement const* found = rnfF_FindReinforcement(map, rgnC_Region("_Same", "Plate", 0, rgnC_GEOMETRY, false));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetOffset(), 1.0);
  EXPECT_EQ(rnfF_FindReinforcement(map, rgnC_Region("_Same", "Other part", 0, rgnC_GEOMETRY, false)), nullptr);
}

TEST_F(ReinforcementTest, AMapWrittenTwiceInOnePassIsStoredOnceAndReadTwice) {
  cls_ClassRegistrar::Global().AddClassMD(std::make_unique<cls_TypeAdapter<Holder>>("rnfTest_Holder", 800, cls_NoParent));
  Holder holder;
  holder.first.Set("Skin-1", Skin("_Skin-1", 0.5));
  holder.first.Set("Stringer-1", Skin("_Stringer-1", 0.0));
  std::vector<uint8_t> bytes;
  ASSERT_NO_THROW(bytes = Write(holder));
  cls_Reader reader(bytes);
  std::unique_ptr<Holder> back(reader.ReadRoot<Holder>(Holder::TypeId()));
  EXPECT_TRUE(back->first == holder.first);
  EXPECT_TRUE(back->second == holder.first);
  EXPECT_EQ(back->first.Uid(), holder.first.Uid());
}

TEST_F(ReinforcementTest, Version800ReadsFieldForField) {
  rnfF_Reinforcement skin = Skin("_Skin-1", 0.75);
  std::vector<uint8_t> bytes = Write(skin);
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  root->sections[0].version = 800;
  for (cls_StoredClass& c : classes)
    if (c.typeId == rnfF_Reinforcement::TypeId()) c.version = 800;
  cls_Reader reader(cls_Format::Encode(*root, classes));
  std::unique_ptr<rnfF_Reinforcement> back(reader.ReadRoot<rnfF_Reinforcement>(rnfF_Reinforcement::TypeId()));
  EXPECT_TRUE(*back == skin);
  EXPECT_EQ(back->GetSectionName(), "Section");
  EXPECT_EQ(back->ConstGetRegion(), rgnC_Region("_Skin-1", "Plate", 0, rgnC_GEOMETRY, false));
}

// Files of the earlier form read their (owner, name) reference as the
// region of that set of the owner.
TEST_F(ReinforcementTest, RecordsOfTheEarlierFormReadTheirReferenceAsARegion) {
  for (bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal set" : "named set");
    cls_Reader reader(Write(EarlierRecord{"_Skin-1", internal}));
    std::unique_ptr<rnfF_Reinforcement> back(reader.ReadRoot<rnfF_Reinforcement>(rnfF_Reinforcement::TypeId()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ConstGetRegion().GetName(), "_Skin-1");
    EXPECT_EQ(back->ConstGetRegion().GetPath(), cow_List<cow_String>::Of("Plate"));
    EXPECT_EQ(back->ConstGetRegion().IsInternal(), internal);
    EXPECT_EQ(back->GetOffset(), 0.5);
    EXPECT_EQ(back->GetSectionName(), "Section");
    // Written again, it is stored in the current form.
    cls_Reader again(Write(*back));
    std::unique_ptr<rnfF_Reinforcement> current(again.ReadRoot<rnfF_Reinforcement>(rnfF_Reinforcement::TypeId()));
    EXPECT_TRUE(*current == *back);
  }
}

}  // namespace
