// Sets and surfaces survive a write and read of their part; a damaged set
// record is refused with a clear message, and a feature whose class cannot
// be read back is refused at save time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "ftr_PrimaryObject.h"
#include "omu_CommandException.h"
#include "rgnF_Set.h"
#include "tst_Support.h"

namespace {

rgnF_GeomEntry Entry(int kind, int index, int side = 0, int kept = 1, cow_List<cow_String> names = {}) {
  rgnF_GeomEntry e;
  e.kind = kind;
  e.index = index;
  e.sideCode = side;
  e.keptMark = kept;
  e.sideNames = names;
  return e;
}

struct SetCase {
  char const* label;
  std::function<std::unique_ptr<rgnF_Set>(ftr_FeatureList*)> make;
};

void PrintTo(SetCase const& c, std::ostream* os) { *os << c.label; }

SetCase const setCases[] = {
    {"GeometrySetOverTwoInstances",
     [](ftr_FeatureList* l) {
       auto s = std::make_unique<rgnF_GeomSet>(l, "Flange", rgnC_GEOMETRY | rgnC_SKIN, 3);
       s->SetTypeCode(7);
       s->AddEntity(1000, Entry(2, 1, 0, 1, {"SPOS", "SNEG"}));
       s->AddEntity(1000, Entry(2, 4));
       s->AddEntity(3, Entry(5, 12, 0, 0, {"E1"}));
       s->AddEntity(3, Entry(4, 2));
       s->AddRefPoint({9, 1000});
       s->AddRefPoint({11, 3});
       s->SetReinforcement(true);
       s->SetNonMeshableWires(false, true);
       return s;
     }},
    {"GeometricSurfaceWithSides",
     [](ftr_FeatureList* l) {
       auto s = std::make_unique<rgnF_GeomSet>(l, "Load", rgnC_GEOMETRY | rgnC_SURFACE);
       s->AddEntity(1000, Entry(2, 3, 116));
       s->AddEntity(1000, Entry(2, 5, 117));
       s->AddEntity(1000, Entry(5, 8, 118));
       return s;
     }},
    {"ReferencePointsOnly",
     [](ftr_FeatureList* l) {
       auto s = std::make_unique<rgnF_GeomSet>(l, "RP", rgnC_GEOMETRY, 255);
       s->AddRefPoint({4, 1000});
       s->SetNonMeshableWires(true, false);
       return s;
     }},
    {"EmptyGeometrySet", [](ftr_FeatureList* l) { return std::make_unique<rgnF_GeomSet>(l, "Nothing"); }},
    {"NodeSet",
     [](ftr_FeatureList* l) {
       auto s = std::make_unique<rgnF_MeshSet>(l, "Nodes", rgnC_NODES, 1);
       s->SetTypeCode(2);
       s->AddRecord({1000, 1000, 0, 0});
       s->AddRecord({1000, 1000, 41, 0});
       s->AddRecord({1000, 6, 7, 0});
       return s;
     }},
    {"ElementFaceSurface",
     [](ftr_FeatureList* l) {
       auto s = std::make_unique<rgnF_MeshSet>(l, "Skin", rgnC_ELEMENTS | rgnC_SURFACE);
       s->AddRecord({1002, 1000, 5 * 8 + 3, 116});
       s->AddRecord({1001, 1000, (5 * 8 + 3) * 4 + 2, 117});
       s->AddRecord({1003, 1000, 9, 116});
       return s;
     }},
    {"EmptyMeshSet", [](ftr_FeatureList* l) { return std::make_unique<rgnF_MeshSet>(l, "NoElements", rgnC_ELEMENTS); }},
};

// The library up: its start-up registers the set classes.
class SetPersist : public tst_LibraryFixture {};

class SetPersistTest : public tst_LibraryFixture, public ::testing::WithParamInterface<SetCase> {
protected:
  // The part written and read back through the library's own registrar.
  static std::unique_ptr<ftr_PrimaryObject> RoundTrip(ftr_PrimaryObject const& part) {
    cls_Writer w;
    part.DBWrite(w.Root());
    cls_Reader reader(w.Bytes());
    return std::unique_ptr<ftr_PrimaryObject>(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
  }
};

void ExpectSameSet(rgnF_Set const& a, rgnF_Set const& b) {
  EXPECT_EQ(a.DynTypeId(), b.DynTypeId());
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.GetId(), b.GetId());
  EXPECT_EQ(a.GetFlags(), b.GetFlags());
  EXPECT_EQ(a.GetTypeCode(), b.GetTypeCode());
  EXPECT_EQ(a.GetInternalMark(), b.GetInternalMark());
  EXPECT_EQ(a.IsOk(), b.IsOk());
  EXPECT_EQ(a.InstanceIds(), b.InstanceIds());
  if (auto const* g = dynamic_cast<rgnF_GeomSet const*>(&a)) {
    auto const* h = dynamic_cast<rgnF_GeomSet const*>(&b);
    ASSERT_NE(h, nullptr);
    for (int instance : g->InstanceIds()) EXPECT_EQ(g->RecoverInput(instance), h->RecoverInput(instance)) << instance;
    EXPECT_EQ(g->GetRefPoints(), h->GetRefPoints());
    EXPECT_EQ(g->IsReinforcement(), h->IsReinforcement());
    EXPECT_EQ(g->IsNonMeshableWires(), h->IsNonMeshableWires());
    EXPECT_EQ(g->IsNonMeshableWiresOrAttachmentLines(), h->IsNonMeshableWiresOrAttachmentLines());
  } else {
    auto const* m = dynamic_cast<rgnF_MeshSet const*>(&a);
    auto const* n = dynamic_cast<rgnF_MeshSet const*>(&b);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(m->Records(), n->Records());
  }
}

// Every field of each kind of set comes back: name, flags, type code,
// internal mark, instances with their entries, side codes and side names,
// reference points, marks and mesh records; the set stays a set feature.
TEST_P(SetPersistTest, RoundTripKeepsEveryField) {
  ftr_PrimaryObject part("Part-1", ftr_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  std::unique_ptr<rgnF_Set> madeOwned = GetParam().make(&list);
  rgnF_Set* made = madeOwned.get();
  cow_String name = made->GetName();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(madeOwned)));

  std::unique_ptr<ftr_PrimaryObject> back = RoundTrip(part);
  ftr_FeatureList const& again = back->ConstGetFeatureList();
  bool surface = made->IsSurfaceRegion();
  rgnF_Set const* set = surface ? rgnF_Utils::GetSurface(again, name) : rgnF_Utils::GetSet(again, name);
  ASSERT_NE(set, nullptr);
  ExpectSameSet(*rgnF_Utils::GetSetById(list, made->GetId()), *set);
  EXPECT_TRUE(set->IsA(rgnF_Set::TypeId()));
  EXPECT_TRUE(set->IsA(ftr_Feature::TypeId()));
  EXPECT_EQ(set->GetFeatureList(), &again);

  // Written again, the read set gives the same set.
  std::unique_ptr<ftr_PrimaryObject> twice = RoundTrip(*back);
  rgnF_Set const* set2 = rgnF_Utils::GetSetById(twice->ConstGetFeatureList(), set->GetId());
  ASSERT_NE(set2, nullptr);
  ExpectSameSet(*set, *set2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetPersistTest, ::testing::ValuesIn(setCases),
                         [](::testing::TestParamInfo<SetCase> const& i) { return std::string(i.param.label); });

// A set and a surface of one part come back side by side, each with its own
// kind, after the features around them.
TEST_F(SetPersist, SetsAndSurfacesOfOnePartKeepTheirOrder) {
  ftr_PrimaryObject part("Part-1", ftr_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  for (SetCase const& c : setCases) ASSERT_TRUE(list.RegenerateFeatureAndAppend(c.make(&list)));
  cls_Writer w;
  part.DBWrite(w.Root());
  cls_Reader reader(w.Bytes());
  std::unique_ptr<ftr_PrimaryObject> back(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
  ftr_FeatureList const& again = back->ConstGetFeatureList();
  EXPECT_EQ(again.Ids(), list.Ids());
  EXPECT_EQ(rgnF_Utils::GetSetNames(again, false, true), rgnF_Utils::GetSetNames(list, false, true));
  EXPECT_EQ(rgnF_Utils::GetSetNames(again, true, true), rgnF_Utils::GetSetNames(list, true, true));
  EXPECT_EQ(rgnF_Utils::GetSetNames(again, false, false), (cow_List<cow_String>{"Nothing", "NoElements"}));
}

// A damaged set record: its fields written by hand, one of them wrong.
struct Damage {
  char const* label;
  std::function<void(cls_WriteVisitor const&)> write;  // the geometric set's own fields
  char const* message;
  bool mesh = false;
};

void PrintTo(Damage const& d, std::ostream* os) { *os << d.label; }

void Ints(cls_WriteVisitor const& w, char const* key, int index, cow_List<int> const& v) {
  w.WriteIntList(cls_FieldHandle(key, index), v);
}

Damage const damages[] = {
    {"FewerCountsThanInstances",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {1000, 3});
       Ints(w, "_entryCounts", 1, {1});
       Ints(w, "_entries", 2, {2, 1, 0, 1, 0});
     },
     "Corrupt database file: set S stores 2 instances but 1 entry counts"},
    {"EntriesShortOfTheirCounts",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {1000});
       Ints(w, "_entryCounts", 1, {2});
       Ints(w, "_entries", 2, {2, 1, 0, 1, 0});
     },
     "Corrupt database file: set S stores 5 entry integers where its counts need 10"},
    {"NegativeCount",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {1000});
       Ints(w, "_entryCounts", 1, {-1});
     },
     "Corrupt database file: set S stores a negative entry count for instance 1000"},
    {"InstanceTwice",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {4, 4});
       Ints(w, "_entryCounts", 1, {0, 0});
     },
     "Corrupt database file: set S stores instance 4 twice"},
    {"SideNamesMissing",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {1000});
       Ints(w, "_entryCounts", 1, {1});
       Ints(w, "_entries", 2, {2, 1, 0, 1, 2});
       w.WriteStringList(cls_FieldHandle("_sideNames", 3), {"SPOS"});
     },
     "Corrupt database file: set S stores 1 side names where its entries need 2"},
    {"NegativeSideNameCount",
     [](cls_WriteVisitor const& w) {
       Ints(w, "_instances", 0, {1000});
       Ints(w, "_entryCounts", 1, {1});
       Ints(w, "_entries", 2, {2, 1, 0, 1, -1});
     },
     "Corrupt database file: set S stores a negative number of side names"},
    {"HalfAReferencePoint", [](cls_WriteVisitor const& w) { Ints(w, "_refPoints", 4, {9, 1000, 10}); },
     "Corrupt database file: set S stores 3 reference-point integers, not whole (feature, instance) pairs"},
    {"EntriesNotAList",
     [](cls_WriteVisitor const& w) { w.WriteInt(cls_FieldHandle("_entries", 2), 5); },
     "Corrupt database file: set S: The database field _entries of class rgnF_GeomSet holds an integer, not an "
     "object"},
    {"BrokenMeshRecord", [](cls_WriteVisitor const& w) { Ints(w, "_records", 0, {1000, 1000, 1, 0, 1000}); },
     "Corrupt database file: set S stores 5 record integers, not whole records of four", true},
};

class SetDamageTest : public tst_LibraryFixture, public ::testing::WithParamInterface<Damage> {};

// Counts that do not match what the file holds are refused with a message
// that names the set and the mismatch; nothing half-read is handed out.
TEST_P(SetDamageTest, ReadingRefusesTheRecord) {
  Damage const& d = GetParam();
  unsigned type = d.mesh ? rgnF_MeshSet::TypeId() : rgnF_GeomSet::TypeId();
  cls_Uid uid;
  cls_Writer w;
  cls_WriteVisitor root = w.Root();
  ASSERT_TRUE(root.StartWrite(type, uid));
  cls_WriteVisitor setPart(root, rgnF_Set::TypeId());
  ASSERT_TRUE(setPart.StartWrite(rgnF_Set::TypeId(), uid));
  setPart.WriteInt(cls_FieldHandle("_flags", 0), rgnC_GEOMETRY);
  cls_WriteVisitor featurePart(setPart, ftr_Feature::TypeId());
  ASSERT_TRUE(featurePart.StartWrite(ftr_Feature::TypeId(), uid));
  featurePart.WriteInt(cls_FieldHandle("_id", 0), 1);
  featurePart.WriteString(cls_FieldHandle("_name", 1), "S");
  d.write(root);
  cls_Reader reader(w.Bytes());
  EXPECT_THROW_TEXT(reader.ReadRoot<ftr_Feature>(ftr_Feature::TypeId()), cls_FileException, d.message);
}

INSTANTIATE_TEST_SUITE_P(Records, SetDamageTest, ::testing::ValuesIn(damages),
                         [](::testing::TestParamInfo<Damage> const& i) { return std::string(i.param.label); });

// A set record without its set part, or with an internal mark that is not
// a byte, is refused too.
TEST_F(SetPersist, SetPartMustBeThereAndHoldAByte) {
  struct Case {
    bool setPart;
    int internal;
    char const* message;
  } const cases[] = {{false, 0,
                      "Corrupt database file: set S: an object of class rgnF_MeshSet lacks the part of its base "
                      "class rgnF_Set"},
                     {true, -1, "Corrupt database file: set S has internal mark -1, outside 0 to 255"},
                     {true, 256, "Corrupt database file: set S has internal mark 256, outside 0 to 255"}};
  for (Case const& c : cases) {
    cls_Uid uid;
    cls_Writer w;
    cls_WriteVisitor root = w.Root();
    ASSERT_TRUE(root.StartWrite(rgnF_MeshSet::TypeId(), uid));
    cls_WriteVisitor featurePart(root, ftr_Feature::TypeId());
    ASSERT_TRUE(featurePart.StartWrite(ftr_Feature::TypeId(), uid));
    featurePart.WriteString(cls_FieldHandle("_name", 1), "S");
    if (c.setPart) {
      cls_WriteVisitor setPart(root, rgnF_Set::TypeId());
      ASSERT_TRUE(setPart.StartWrite(rgnF_Set::TypeId(), uid));
      setPart.WriteInt(cls_FieldHandle("_flags", 0), rgnC_NODES);
      setPart.WriteInt(cls_FieldHandle("_internal", 2), c.internal);
    }
    cls_Reader reader(w.Bytes());
    EXPECT_THROW_TEXT(reader.ReadRoot<ftr_Feature>(ftr_Feature::TypeId()), cls_FileException, c.message);
  }
}

// A feature class with no stored form of its own.
class UnstoredFeature : public ftr_Feature {
public:
  explicit UnstoredFeature(ftr_FeatureList* list) : ftr_Feature(list) { SetName("Loose"); }
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<UnstoredFeature>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList&) override { return true; }
};

// Saving a feature that could not be created again from the file is refused
// before anything is written, rather than giving a file that does not open.
TEST_F(SetPersist, FeatureWithoutStoredClassIsNotSaved) {
  ftr_PrimaryObject part("Part-1", ftr_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Kept")));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<UnstoredFeature>(&list)));
  cls_Writer w;
  EXPECT_THROW_TEXT(part.DBWrite(w.Root()), nex_TextException,
                    "The feature Loose cannot be saved: its class is not stored in the database");
}

// Sets and surfaces have a name space each: a set and a surface may share a
// name (and come back from a file that way), two sets may not, and no set
// or surface takes the name of another kind of feature.
TEST_F(SetPersist, ASetAndASurfaceShareANameAndKeepIt) {
  ftr_PrimaryObject part("Part-1", ftr_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<UnstoredFeature>(&list)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Load")));
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Load", rgnC_GEOMETRY | rgnC_SURFACE)));
  rgnF_Set const* set = rgnF_Utils::GetSet(list, "Load");
  rgnF_Set const* surface = rgnF_Utils::GetSurface(list, "Load");
  ASSERT_TRUE(set && surface);
  EXPECT_NE(set->GetId(), surface->GetId());
  EXPECT_EQ(surface->GetName(), "Load");
  // The same kind again, or a set under a plain feature's name, gets a name
  // of the list's choosing.
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Load")));
  EXPECT_NE(list.ConstGet(list.Ids()[list.Count() - 1])->GetName(), "Load");
  EXPECT_TRUE(list.NameInUse("Loose", ftr_NAMES_SET));
  EXPECT_TRUE(list.NameInUse("Load", ftr_NAMES_FEATURE));
  EXPECT_FALSE(list.NameInUse("Load", ftr_NAMES_SURFACE, surface->GetId()));
  // Renames follow the same rule.
  EXPECT_THROW(list.Rename(surface->GetId(), "Loose"), omu_ValueErrorException);
  list.Rename(set->GetId(), "Edge");
  list.Rename(set->GetId(), "Load");
  EXPECT_EQ(rgnF_Utils::GetSet(list, "Load"), set);
  EXPECT_EQ(rgnF_Utils::GetSurface(list, "Load"), surface);
  // Deleting one leaves the other found by its name.
  ftr_FeatureList copy(list);
  copy.Delete(set->GetId());
  EXPECT_EQ(rgnF_Utils::GetSet(copy, "Load"), nullptr);
  ASSERT_TRUE(rgnF_Utils::GetSurface(copy, "Load"));
  EXPECT_EQ(copy.GetId("Load"), surface->GetId());
  EXPECT_EQ(list.GetId("Loose", ftr_NAMES_FEATURE), list.Ids()[0]);
}

TEST_F(SetPersist, ASetAndASurfaceOfOneNameComeBackFromAFile) {
  ftr_PrimaryObject part("Part-1", ftr_PART_KIND);
  ftr_FeatureList& list = part.GetFeatureList();
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Load", rgnC_GEOMETRY | rgnC_SURFACE)));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<rgnF_GeomSet>(&list, "Load")));
  cls_Writer w;
  part.DBWrite(w.Root());
  cls_Reader reader(w.Bytes());
  std::unique_ptr<ftr_PrimaryObject> back(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
  ftr_FeatureList const& again = back->ConstGetFeatureList();
  ASSERT_TRUE(rgnF_Utils::GetSet(again, "Load"));
  ASSERT_TRUE(rgnF_Utils::GetSurface(again, "Load"));
  EXPECT_FALSE(rgnF_Utils::GetSet(again, "Load")->IsSurfaceRegion());
  EXPECT_TRUE(rgnF_Utils::GetSurface(again, "Load")->IsSurfaceRegion());
}

}  // namespace
