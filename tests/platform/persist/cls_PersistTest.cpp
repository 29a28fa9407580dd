// Round trips through the stored format: every member kind, shared objects
// written once, older versions through their converter, registration.
#include <gtest/gtest.h>

#include <memory>

#include "cls_Format.h"
#include "dbc_OldClassVersion.h"
#include "omu_CommandException.h"
#include "tst_PersistClasses.h"
#include "tst_Support.h"

namespace {

class PersistTest : public ::testing::Test {
protected:
  void SetUp() override { tst_RegisterPersistClasses(reg); }
  std::vector<uint8_t> Write(tst_Everything const& e) {
    cls_Writer w(&reg);
    e.DBWrite(w.Root());
    return w.Bytes();
  }
  cls_ClassRegistrar reg;
};

// Every member kind reads back as written, and the uids are kept.
TEST_F(PersistTest, RoundTripKeepsEveryFieldKind) {
  tst_Everything e = tst_MakeEverything();
  cls_Reader reader(Write(e), &reg);
  std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  EXPECT_EQ(back->i, -42);
  EXPECT_EQ(back->u, 4000000000u);
  EXPECT_EQ(back->d, 0.1);
  EXPECT_EQ(back->s, e.s);
  EXPECT_TRUE(back->b);
  EXPECT_EQ(back->colour, tst_Blue);
  EXPECT_EQ(back->point, e.point);
  EXPECT_EQ(back->point.uid, e.point.uid);
  ASSERT_FALSE(back->shape1.IsNull());
  EXPECT_EQ(back->shape1.ConstGet()->Size(), 3.0);
  EXPECT_EQ(back->shape1.ConstGet()->name, "disc");
  EXPECT_TRUE(back->noShape.IsNull());
  EXPECT_EQ(back->reals, e.reals);
  EXPECT_EQ(back->ints, e.ints);
  EXPECT_EQ(back->texts, e.texts);
  EXPECT_EQ(back->attributes, e.attributes);
  ASSERT_EQ(back->points.Length(), 2);
  EXPECT_EQ(back->points.Items()[1], tst_Point(3, 4));
  EXPECT_EQ(back->blob, e.blob);
  EXPECT_EQ(back->uid, e.uid);
}

// An object shared by two handles is stored once and read back as one node.
TEST_F(PersistTest, SharedObjectIsWrittenOnceAndStaysShared) {
  tst_Everything e = tst_MakeEverything();
  cls_Writer w(&reg);
  e.DBWrite(w.Root());
  // Root, point, circle (once), 3 value lists, the string map, the points list and its 2 points.
  EXPECT_EQ(w.RecordCount(), 10u);
  cls_Reader reader(w.Bytes(), &reg);
  std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  EXPECT_TRUE(back->shape1.SharesWith(back->shape2));
}

// A second StartWrite of the same object answers 0 and writes nothing more.
TEST_F(PersistTest, SecondStartWriteOfAnObjectAnswersZero) {
  tst_Point p(1, 2);
  cls_Writer w(&reg);
  tst_Everything holder;
  cls_WriteVisitor root = w.Root();
  ASSERT_EQ(root.StartWrite(tst_Everything::TypeId(), holder.uid), 1);
  EXPECT_EQ(cls_WriteVisitor(root, cls_FieldHandle("a", 0)).StartWrite(tst_Point::TypeId(), p.uid), 1);
  EXPECT_EQ(cls_WriteVisitor(root, cls_FieldHandle("b", 1)).StartWrite(tst_Point::TypeId(), p.uid), 0);
  EXPECT_EQ(w.RecordCount(), 2u);
}

// Absent members read with the defaults of their kind; an absent enumeration
// text is refused with the enumeration's message.
TEST_F(PersistTest, AbsentMembersReadAsDefaults) {
  tst_Point p(7, 8);
  cls_Writer w(&reg);
  cls_WriteVisitor root = w.Root();
  root.StartWrite(tst_Everything::TypeId(), cls_Uid());
  root.WriteString(cls_FieldHandle("colour", 5), "GREEN");
  cls_Reader reader(w.Bytes(), &reg);
  std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  EXPECT_EQ(back->i, 0);
  EXPECT_EQ(back->s, "");
  EXPECT_FALSE(back->b);
  EXPECT_EQ(back->colour, tst_Green);
  EXPECT_TRUE(back->shape1.IsNull());
  EXPECT_EQ(back->points.Length(), 0);
  EXPECT_EQ(back->point, tst_Point());

  cls_Writer w2(&reg);
  w2.Root().StartWrite(tst_Everything::TypeId(), cls_Uid());
  cls_Reader reader2(w2.Bytes(), &reg);
  EXPECT_THROW_TEXT((void)reader2.ReadRoot<tst_Everything>(tst_Everything::TypeId()), omu_ValueErrorException,
                    "omu_PrimEnum(const cow_String&) - str not allowed: 0  Permissible: RED, GREEN, BLUE");
}

// A stored object of another class than the one expected is refused, as is
// an abstract class or one that is not registered.
TEST_F(PersistTest, ObjectReadsCheckTheClass) {
  tst_Point p(1, 2);
  cls_Writer w(&reg);
  p.DBWrite(w.Root());
  cls_Reader reader(w.Bytes(), &reg);
  EXPECT_THROW_TEXT(reader.ReadRoot<tst_Shape>(tst_Shape::TypeId()), cls_FileException,
                    "The database holds an object of class tst_Point where class tst_Shape is expected");
  cls_ClassRegistrar bare;
  EXPECT_THROW(cls_Reader(w.Bytes(), &bare).ReadRoot<tst_Point>(tst_Point::TypeId()), cls_FileException);
  cls_Writer unregistered(&bare);
  EXPECT_THROW(p.DBWrite(unregistered.Root()), nex_TextException);
}

// Version 800 is brought to 801 by its reader's conversion function.
TEST_F(PersistTest, OlderVersionIsReadThroughItsConverter) {
  tst_RegisterVersionedReader();
  cls_ClassRegistrar old;
  tst_RegisterPersistClasses(old, 800);
  tst_Versioned v;
  v.value = 21;
  v.newLayout = false;
  cls_Writer w(&old);
  v.DBWrite(w.Root());
  std::vector<uint8_t> bytes = w.Bytes();

  cls_Reader reader(bytes, &reg);
  EXPECT_EQ(reader.Root().Version(), 801);
  std::unique_ptr<tst_Versioned> back(reader.ReadRoot<tst_Versioned>(tst_Versioned::TypeId()));
  EXPECT_EQ(back->value, 21);
  EXPECT_EQ(back->twice, 42);
  EXPECT_NE(reg.FindOld(tst_Versioned::TypeId(), 800), nullptr);
}

// A version without a reader, or newer than the library's, is refused.
TEST_F(PersistTest, UnknownVersionIsRefused) {
  cls_ClassRegistrar newer;
  tst_RegisterPersistClasses(newer, 802);
  tst_Versioned v;
  cls_Writer w(&newer);
  v.DBWrite(w.Root());
  EXPECT_THROW_TEXT(cls_Reader(w.Bytes(), &reg), cls_FileException,
                    "The database holds version 802 of class tst_Versioned, which this library cannot read "
                    "(current version 801)");
}

// Registering a class again replaces its metadata; another class may not
// take its type id.
TEST_F(PersistTest, RegistrationIsIdempotentAndGuardsTypeIds) {
  int before = reg.Count();
  tst_RegisterPersistClasses(reg);
  EXPECT_EQ(reg.Count(), before);
  EXPECT_FALSE(reg.Find(tst_Shape::TypeId())->IsCreatable());
  EXPECT_TRUE(reg.IsA(tst_Circle::TypeId(), tst_Shape::TypeId()));
  EXPECT_FALSE(reg.IsA(tst_Shape::TypeId(), tst_Circle::TypeId()));
  EXPECT_EQ(reg.Find(tst_Point::TypeId())->Version(), cls_ClassMetadata::DefaultVersion);
  EXPECT_THROW(reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_Point>>("other", 800, cls_NoParent)), nex_TextException);
}

// Lists keep null elements in place; an empty list reads as empty.
TEST_F(PersistTest, ObjectListKeepsNullsAndEmptyLists) {
  cls_Writer w(&reg);
  tst_Everything holder;
  cls_WriteVisitor root = w.Root();
  root.StartWrite(tst_Everything::TypeId(), holder.uid);
  {
    cls_WriteVisitor list(root, cls_FieldHandle("list", 0));
    list.StartWrite(cls_ListTypeId, cls_Uid());
    list.CheckCollectionType(cls_CollObjectList);
    cls_ListWriter lw = list.GetListWriter();
    tst_Point a(1, 1);
    a.DBWrite(cls_WriteVisitor(cls_WriteRequestListObj(lw)));
    lw.WriteNull(tst_Point::TypeId());
  }
  cls_xo1DArrayList<tst_Point>().DBWrite(cls_WriteVisitor(root, cls_FieldHandle("empty", 1)));
  cls_Reader reader(w.Bytes(), &reg);
  cls_ListReader lr = cls_ReadVisitor(reader.Root(), cls_FieldHandle("list", 0)).GetListReader();
  ASSERT_EQ(lr.Count(), 2);
  lr.Next();
  std::unique_ptr<tst_Point> first(lr.Object<tst_Point>(tst_Point::TypeId()));
  EXPECT_EQ(*first, tst_Point(1, 1));
  lr.Next();
  EXPECT_TRUE(lr.IsNull());
  EXPECT_EQ(lr.Object<tst_Point>(tst_Point::TypeId()), nullptr);
  cls_xo1DArrayList<tst_Point> empty(cls_ReadVisitor(reader.Root(), cls_FieldHandle("empty", 1)));
  EXPECT_EQ(empty.Length(), 0);
}

// A list made for writing keeps its identity in its owner's uid.
TEST_F(PersistTest, ListIdentityIsKeptInTheOwner) {
  cls_Uid owner;
  cls_Uid first(0);
  {
    cls_xp1DArrayListUint list(&owner, 3);
    first = list.Uid();
  }
  EXPECT_EQ(owner, first);
  cls_xp1DArrayListUint again(&owner);
  EXPECT_EQ(again.Uid(), first);
}

// Files round-trip through the disk.
TEST_F(PersistTest, FileRoundTrip) {
  tst_Everything e = tst_MakeEverything();
  cls_Writer w(&reg);
  e.DBWrite(w.Root());
  std::string path = tst_TempPath("persist_roundtrip.trv");
  w.WriteFile(path);
  std::unique_ptr<cls_Reader> reader = cls_Reader::FromFile(path, &reg);
  std::unique_ptr<tst_Everything> back(reader->ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  EXPECT_EQ(back->texts, e.texts);
  std::remove(path.c_str());
  EXPECT_THROW(cls_Reader::FromFile(path, &reg), cls_FileException);
}

// Objects of a class that an old-version reader deletes are dropped when a
// file is read: a list loses them, a member reads as the empty object.
namespace {
unsigned const goneTypeId = (999u << 16) + 7u;
class tst_Gone_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar&) override {}
  void ClassesToDelete(dbc_DatabaseConverter& c) override { c.DeleteClass(goneTypeId); }
};

cls_Value GoneObject(uint64_t uid) {
  cls_Value v;
  v.kind = cls_Value::Record;
  v.rec = std::make_unique<cls_Record>();
  v.rec->typeId = goneTypeId;
  v.rec->uid = uid;
  v.rec->sections.emplace_back();
  v.rec->sections.back().typeId = goneTypeId;
  v.rec->sections.back().version = 800;
  v.rec->sections.back().uid = uid;
  return v;
}
}  // namespace

TEST_F(PersistTest, ObjectsOfDeletedClassesAreDropped) {
  dbc_OldClassRegistrar::Instance().Register(cow_COW<dbc_OldClassVersion>(std::make_unique<tst_Gone_800>()), 1);
  std::vector<uint8_t> bytes = Write(tst_MakeEverything());
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  classes.push_back(cls_StoredClass{goneTypeId, 800, cls_NoParent, "tst_Gone"});
  // One deleted object in the list of points, one as the first shape.
  cls_Section& top = root->sections[0];
  cls_Field* points = top.Find("points", 14);
  ASSERT_NE(points, nullptr);
  ASSERT_TRUE(points->value.rec);
  cls_Field* items = points->value.rec->sections[0].Find("items", 0);
  ASSERT_NE(items, nullptr);
  ASSERT_TRUE(items->value.items);
  std::vector<cls_Item>& list = items->value.items->items;
  list.insert(list.begin() + 1, cls_Item());
  list[1].value = GoneObject(cls_Uid().Value());
  // The shared shape moves to the second member (the first held it, the
  // second referred to it).
  cls_Field* shape1 = top.Find("shape1", -1);
  cls_Field* shape2 = top.Find("shape2", -1);
  ASSERT_TRUE(shape1 && shape2);
  shape2->value = std::move(shape1->value);
  shape1->value = GoneObject(cls_Uid().Value());
  std::vector<uint8_t> changed = cls_Format::Encode(*root, classes);

  cls_Reader reader(changed, &reg);
  std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  ASSERT_EQ(back->points.Items().Length(), 2);
  EXPECT_EQ(back->points.Items()[1].x, 3.0);
  EXPECT_TRUE(back->shape1.IsNull());
  EXPECT_FALSE(back->shape2.IsNull());
}

// Records stored without a uid are never taken for one shared object.
TEST_F(PersistTest, SharedRecordsWithoutUidStayApart) {
  std::vector<uint8_t> bytes = Write(tst_MakeEverything());
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  auto circle = [](double radius) {
    cls_Value v;
    v.kind = cls_Value::Record;
    v.rec = std::make_unique<cls_Record>();
    v.rec->typeId = tst_Circle::TypeId();
    v.rec->sections.emplace_back();
    cls_Section& s = v.rec->sections.back();
    s.typeId = tst_Circle::TypeId();
    s.version = 800;
    s.fields.emplace_back();
    s.fields.back().key = "radius";
    s.fields.back().value.kind = cls_Value::Double;
    s.fields.back().value.d = radius;
    // The part of its base class, which every stored circle has.
    v.rec->sections.emplace_back();
    v.rec->sections.back().typeId = tst_Shape::TypeId();
    v.rec->sections.back().version = 800;
    return v;
  };
  root->sections[0].Find("shape1", -1)->value = circle(3.0);
  root->sections[0].Find("shape2", -1)->value = circle(5.0);
  std::vector<uint8_t> changed = cls_Format::Encode(*root, classes);
  cls_Reader reader(changed, &reg);
  std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
  ASSERT_FALSE(back->shape1.IsNull());
  ASSERT_FALSE(back->shape2.IsNull());
  EXPECT_EQ(back->shape1.ConstGet()->Size(), 3.0);
  EXPECT_EQ(back->shape2.ConstGet()->Size(), 5.0);
}

}  // namespace
