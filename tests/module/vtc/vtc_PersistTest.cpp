// The virtual-topology features written and read back: class metadata, what
// comes back, features read back rebuilding their virtual faces on a fresh
// part, and records of the automatic feature's older layout.
#include <gtest/gtest.h>

#include "cls_ClassMetadata.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cls_xpLists.h"
#include "dbc_OldClassVersion.h"
#include "prtF_Blank.h"
#include "prt_TestFeatures.h"
#include "typ_ArchCompTable.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_Module.h"
#include "vtcF_RestoreSftGeomFtr.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtc_Fixtures.h"
#include "vtp_SoftTopology.h"

using namespace vtc;

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

// The library starts the module; a start of its own changes nothing then.
void StartModule() {
  int count = 0;
  vtcF_initialize(count);
}

template <class T>
std::unique_ptr<T> ReadBack(std::vector<uint8_t> const& bytes) {
  cls_Reader r(bytes);
  return std::unique_ptr<T>(r.ReadRoot<T>(T::TypeId()));
}

template <class T>
std::vector<uint8_t> Written(T const& f, cls_ClassRegistrar* reg = nullptr) {
  cls_Writer w(reg);
  f.DBWrite(w.Root());
  return w.Bytes();
}

cow_List<gml_InstanceGC> ListOf(std::vector<gml_InstanceGC> const& v) {
  cow_List<gml_InstanceGC> out;
  for (auto const& e : v) out.Append(e);
  return out;
}

int VirtualFaceCount(gml_GeometricModel const* m) {
  vtp_SoftTopology const* s = vtp_SoftTopologyOf(m);
  return s ? int(s->VirtualFaces().size()) : 0;
}

class PersistTest : public PartFixture {
protected:
  void SetUp() override {
    PartFixture::SetUp();
    StartModule();
  }
  // The feature of the list under its id.
  template <class T>
  T const& Feature(int id) {
    auto const* f = dynamic_cast<T const*>(List().ConstGet(id));
    EXPECT_NE(f, nullptr);
    return *f;
  }
  // A second part showing the same shape, for read-back features to run on.
  ftr_FeatureList& FreshPart(TopoDS_Shape const& shape) {
    ftr_PrimaryObject& other = tst_AddPart(mdb, "Part-2");
    auto model = std::make_shared<gml_GeometricModel>(shape);
    model->GenerateFacets(2);
    ftr_FeatureList& list = other.GetFeatureList();
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<PlaceModel>(&list, ftr_OWNER_ID, model)));
    return list;
  }
};

TEST_F(PersistTest, ClassesAreRegisteredUnderComponent519AtTheirVersions) {
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(519);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Entries().size(), 4u);
  char const* names[] = {nullptr, "vtcF_SoftenGeomFtr", "vtcF_AutoVirtualTopoFtr", "vtcF_RestoreSftGeomFtr"};
  for (int i = 1; i < 4; ++i) {
    EXPECT_STREQ(entry->Entries()[i].name, names[i]);
    EXPECT_EQ(entry->Entries()[i].flags, 7);
    EXPECT_EQ(unsigned(entry->Entries()[i].baseTypeId), 0x02570003u);
  }
  struct Case {
    unsigned type;
    char const* name;
    int version;
    std::size_t fields;
  } const cases[] = {{0x02070001u, "vtcF_SoftenGeomFtr", 800, 0},
                     {0x02070002u, "vtcF_AutoVirtualTopoFtr", 1115, 15},
                     {0x02070003u, "vtcF_RestoreSftGeomFtr", 1135, 0}};
  for (Case const& c : cases) {
    cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(c.type);
    ASSERT_NE(md, nullptr) << c.name;
    EXPECT_EQ(md->Name(), cow_String(c.name));
    EXPECT_EQ(md->Version(), c.version);
    EXPECT_EQ(md->ParentTypeId(), rgnF_Property::TypeId());
    EXPECT_EQ(md->Attributes().size(), c.fields) << c.name;
  }
  // The automatic feature's fields in write order, with their numbers and kinds.
  struct Field {
    char const* key;
    int index;
    int type;
    unsigned arg;
    int collection;
  } const fields[] = {{"partBased", 0, 13, 1, 0},
                      {"removeShortEdges", 2, 13, 1, 0},
                      {"removeSmallFaces", 3, 13, 1, 0},
                      {"removeSliverFaces", 4, 13, 1, 0},
                      {"removeSmallAngleFaces", 5, 13, 1, 0},
                      {"removeRedundantEnts", 6, 13, 1, 0},
                      {"applyBlendControls", 7, 13, 1, 0},
                      {"shortEdgeThreshold", 8, 10, 1, 0},
                      {"smallFaceThreshold", 9, 10, 1, 0},
                      {"sliverFaceThreshold", 10, 10, 1, 0},
                      {"smallFaceAngleThreshold", 11, 10, 1, 0},
                      {"cornerAngleTol", 12, 10, 1, 0},
                      {"blendAngleTol", 13, 10, 1, 0},
                      {"blendRadiusTol", 14, 10, 1, 0},
                      {"pids", 1, 15, 0x230001u, 57}};
  auto const& attrs = cls_ClassRegistrar::Global().Find(0x02070002u)->Attributes();
  ASSERT_EQ(attrs.size(), 15u);
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(attrs[i].key, cow_String(fields[i].key)) << i;
    EXPECT_EQ(attrs[i].index, fields[i].index) << fields[i].key;
    EXPECT_EQ(attrs[i].type, fields[i].type) << fields[i].key;
    EXPECT_EQ(attrs[i].typeArg, fields[i].arg) << fields[i].key;
    EXPECT_EQ(attrs[i].collection, fields[i].collection) << fields[i].key;
  }
}

TEST_F(PersistTest, ASecondStartRegistersNothingAndLeavesTheCountAlone) {
  int before = dbc_OldClassRegistrar::Instance().Count();
  std::size_t classes = cls_ClassRegistrar::Global().Order().size();
  int count = 5;
  vtcF_initialize(count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(dbc_OldClassRegistrar::Instance().Count(), before);
  EXPECT_EQ(cls_ClassRegistrar::Global().Order().size(), classes);
  vtcF_finalize(count);  // back to the first start's use: not the last
  EXPECT_EQ(count, 5);
}

// Soften and restore keep their property base: the entity records, migration
// types, kind and value; the read-back soften feature rebuilds the virtual
// face on a part showing the same box, and the restore feature undoes it.
TEST_F(PersistTest, SoftenAndRestoreComeBackAndRebuildTheirVirtualFace) {
  Place(SplitTopBox());
  gml_InstanceGC edge = EdgeAt(gsl_Point(1, 0.5, 1));
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(
      std::make_unique<vtcF_SoftenGeomFtr>(&List(), ListOf({edge}), cax_MT_Keep, cax_MT_Split, 11, 7)));
  auto const& soften = Feature<vtcF_SoftenGeomFtr>(List().LastActiveId());
  std::unique_ptr<vtcF_SoftenGeomFtr> back = ReadBack<vtcF_SoftenGeomFtr>(Written(soften));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), soften.GetName());
  EXPECT_EQ(back->GetFeatureType(), 86);
  EXPECT_EQ(back->GetId(), soften.GetId());
  EXPECT_EQ(back->GetParentIDs(), soften.GetParentIDs());
  EXPECT_TRUE(back->IsGeometricFeature());
  EXPECT_FALSE(back->CreationFlag());
  EXPECT_EQ(back->FirstMigration(), cax_MT_Keep);
  EXPECT_EQ(back->SecondMigration(), cax_MT_Split);
  EXPECT_EQ(back->PropertyKind(), 11);
  EXPECT_EQ(back->Value(), 7u);
  EXPECT_TRUE(back->HasEdgeRecords());
  EXPECT_FALSE(back->HasVertexRecords());

  ftr_FeatureList& fresh = FreshPart(SplitTopBox());
  ASSERT_EQ(VirtualFaceCount(brp_ConstGetGM(fresh.ConstEvaluatedRep(), ftr_OWNER_ID)), 0);
  ASSERT_TRUE(fresh.RegenerateFeatureAndAppend(std::move(back)));
  gml_GeometricModel const* m = brp_ConstGetGM(fresh.ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_EQ(VirtualFaceCount(m), 1);
  EXPECT_EQ(gml_Cast<vtp_Face>(vtp_SoftTopologyOf(m)->VirtualFaces().front())->Children().size(), 2u);

  // The restore of the same edge, written from the first part, undoes it on the fresh one.
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<vtcF_RestoreSftGeomFtr>(
      &List(), ListOf({EdgeAt(gsl_Point(1, 0.5, 1))}), cax_MT_Keep, cax_MT_None, 3, 2)));
  auto const& restore = Feature<vtcF_RestoreSftGeomFtr>(List().LastActiveId());
  std::unique_ptr<vtcF_RestoreSftGeomFtr> restored = ReadBack<vtcF_RestoreSftGeomFtr>(Written(restore));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetName(), restore.GetName());
  EXPECT_EQ(restored->GetFeatureType(), 98);
  EXPECT_TRUE(restored->IsGeometricFeature());
  EXPECT_EQ(restored->SecondMigration(), cax_MT_None);
  EXPECT_EQ(restored->PropertyKind(), 3);
  EXPECT_EQ(restored->Value(), 2u);
  ASSERT_TRUE(fresh.RegenerateFeatureAndAppend(std::move(restored)));
  EXPECT_EQ(VirtualFaceCount(brp_ConstGetGM(fresh.ConstEvaluatedRep(), ftr_OWNER_ID)), 0);
}

// The part itself saved and opened: its base feature, then a soften feature;
// the opened part regenerates the same virtual face.
TEST_F(PersistTest, APartSavedAndOpenedRegeneratesItsVirtualFace) {
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(
      std::make_unique<prtF_Blank>(&List(), cax_Body_CreateBody(SplitTopBox()), ftr_OWNER_ID, 1.0, cax_GM_SOLID)));
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<vtcF_SoftenGeomFtr>(
      &List(), ListOf({EdgeAt(gsl_Point(1, 0.5, 1))}), cax_MT_Keep, cax_MT_Split, 11, 1)));
  ASSERT_EQ(VirtualFaceCount(Model()), 1);
  cls_Writer w;
  part->DBWrite(w.Root());
  cls_Reader reader(w.Bytes());
  std::unique_ptr<ftr_PrimaryObject> back(reader.ReadRoot<ftr_PrimaryObject>(ftr_PrimaryObject::TypeId()));
  ASSERT_NE(back, nullptr);
  ftr_FeatureList& list = back->GetFeatureList();
  EXPECT_EQ(list.Ids(), List().Ids());
  ASSERT_NE(dynamic_cast<vtcF_SoftenGeomFtr const*>(list.ConstGet(List().LastActiveId())), nullptr);
  ASSERT_TRUE(list.Regenerate());
  gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(VirtualFaceCount(m), 1);
  EXPECT_EQ(gml_Cast<vtp_Face>(vtp_SoftTopologyOf(m)->VirtualFaces().front())->Children().size(), 2u);
}

vtp_AutoVirtualTopoOptions EveryValue() {
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.removeSmallFaces = false;
  o.removeSliverFaces = true;
  o.removeSmallAngleFaces = false;
  o.removeRedundantEnts = true;
  o.applyBlendControls = false;
  o.shortEdgeThreshold = 0.1;
  o.smallFaceThreshold = 0.05;
  o.sliverFaceThreshold = 12.5;
  o.smallFaceAngleThreshold = 7.5;
  o.cornerAngleTol = 2.25;
  o.blendAngleTol = 33.0;
  o.blendRadiusTol = 0.75;
  return o;
}

void ExpectSameOptions(vtp_AutoVirtualTopoOptions const& a, vtp_AutoVirtualTopoOptions const& b) {
  EXPECT_EQ(a.removeShortEdges, b.removeShortEdges);
  EXPECT_EQ(a.removeSmallFaces, b.removeSmallFaces);
  EXPECT_EQ(a.removeSliverFaces, b.removeSliverFaces);
  EXPECT_EQ(a.removeSmallAngleFaces, b.removeSmallAngleFaces);
  EXPECT_EQ(a.removeRedundantEnts, b.removeRedundantEnts);
  EXPECT_EQ(a.applyBlendControls, b.applyBlendControls);
  EXPECT_EQ(a.shortEdgeThreshold, b.shortEdgeThreshold);
  EXPECT_EQ(a.smallFaceThreshold, b.smallFaceThreshold);
  EXPECT_EQ(a.sliverFaceThreshold, b.sliverFaceThreshold);
  EXPECT_EQ(a.smallFaceAngleThreshold, b.smallFaceAngleThreshold);
  EXPECT_EQ(a.cornerAngleTol, b.cornerAngleTol);
  EXPECT_EQ(a.blendAngleTol, b.blendAngleTol);
  EXPECT_EQ(a.blendRadiusTol, b.blendRadiusTol);
}

// The part-based automatic feature keeps its switches, values and ids, and
// the read-back one finds the same virtual face on a fresh plate.
TEST_F(PersistTest, AutomaticFeatureComesBackAndFindsTheSameVirtualTopology) {
  Place(NotchedPlate());
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.removeSmallFaces = true;
  o.shortEdgeThreshold = 0.1;
  o.smallFaceThreshold = 0.05;
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<vtcF_AutoVirtualTopoFtr>(
      &List(), std::vector<int>{ftr_OWNER_ID}, o, cax_MT_Keep, cax_MT_Split, 11, 1)));
  int found = VirtualFaceCount(Model());
  ASSERT_GT(found, 0);
  auto const& f = Feature<vtcF_AutoVirtualTopoFtr>(List().LastActiveId());
  std::vector<uint8_t> bytes = Written(f);
  std::unique_ptr<vtcF_AutoVirtualTopoFtr> back = ReadBack<vtcF_AutoVirtualTopoFtr>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->PartBased());
  EXPECT_EQ(back->Pids(), std::vector<int>{ftr_OWNER_ID});
  EXPECT_TRUE(back->CreationFlag());
  EXPECT_TRUE(back->IsGeometricFeature());
  EXPECT_EQ(back->GetFeatureType(), 95);
  EXPECT_EQ(back->GetParentIDs(), f.GetParentIDs());
  ExpectSameOptions(back->Options(), o);
  // Written and read again, it is still the same feature.
  std::unique_ptr<vtcF_AutoVirtualTopoFtr> twice = ReadBack<vtcF_AutoVirtualTopoFtr>(Written(*back));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->Pids(), back->Pids());
  ExpectSameOptions(twice->Options(), o);

  ftr_FeatureList& fresh = FreshPart(NotchedPlate());
  ASSERT_TRUE(fresh.RegenerateFeatureAndAppend(std::move(back)));
  EXPECT_EQ(VirtualFaceCount(brp_ConstGetGM(fresh.ConstEvaluatedRep(), ftr_OWNER_ID)), found);
}

TEST_F(PersistTest, EveryThresholdAndAnEmptyIdListComeBack) {
  Place(NotchedPlate());
  // Picked faces of no instance: no ids.
  vtcF_AutoVirtualTopoFtr f(&List(), cow_List<gml_InstanceGC>(), EveryValue(), cax_MT_Keep, cax_MT_Split, 11, 1);
  ASSERT_TRUE(f.Pids().empty());
  std::vector<uint8_t> bytes = Written(f);
  cls_Reader reader(bytes);
  cls_ReadVisitor pids(reader.Root(), cls_FieldHandle("pids", 1));
  EXPECT_FALSE(pids.IsEmpty());
  EXPECT_EQ(pids.GetListReader().Count(), 0);
  std::unique_ptr<vtcF_AutoVirtualTopoFtr> back(reader.ReadRoot<vtcF_AutoVirtualTopoFtr>(0x02070002u));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->PartBased());
  EXPECT_TRUE(back->Pids().empty());
  ExpectSameOptions(back->Options(), EveryValue());
}

// Writes an automatic feature in the stored layout of version 1109.
class OldAutomatic : public vtcF_AutoVirtualTopoFtr {
public:
  using vtcF_AutoVirtualTopoFtr::vtcF_AutoVirtualTopoFtr;
  void DBWrite(cls_WriteVisitor const& w) const override {
    if (!w.StartWrite(TypeId(), uid)) return;
    rgnF_Property::DBWrite(cls_WriteVisitor(w, rgnF_Property::TypeId()));
    w.WriteBool(cls_FieldHandle("partBased", 0), true);
    char const* bools[] = {"removeShortEdges",   "removeSmallFaces",    "removeSliverFaces",
                           "removeSmallAngleFaces", "removeIsolatedVrts", "removeRedundantVrts",
                           "removeScratchEdges", "removeRedundantEdges"};
    for (int i = 0; i < 8; ++i) w.WriteBool(cls_FieldHandle(bools[i], i + 2), oldSwitches);
    char const* doubles[] = {"shortEdgeThreshold", "smallFaceThreshold", "sliverFaceThreshold",
                             "smallFaceAngleThreshold", "cornerAngleTol", "dihedralAngleTol"};
    for (int i = 0; i < 6; ++i) w.WriteDouble(cls_FieldHandle(doubles[i], i + 10), 0.5 + i);
    cls_Uid listUid;
    cls_xp1DArrayListUint ids(&listUid, 2);
    ids.Append(1000u);
    ids.Append(3u);
    ids.DBWrite(cls_WriteVisitor(w, cls_FieldHandle("pids", 1)));
  }
  bool oldSwitches = false;
  cls_Uid uid;
};

TEST_F(PersistTest, Version1109ReadsBackWithTheRedundantAndBlendSwitchesOn) {
  cls_ClassRegistrar layout, old;
  vtcF_AutoVirtualTopoFtr_1109().RegisterOldMetadata(layout);
  for (unsigned id : cls_ClassRegistrar::Global().Order()) {
    cls_ClassMetadata const* md = id == vtcF_AutoVirtualTopoFtr::TypeId() ? layout.FindOld(id, 1109)
                                                                           : cls_ClassRegistrar::Global().Find(id);
    ASSERT_NE(md, nullptr);
    old.AddClassMD(std::make_unique<tst_ForwardMetadata>(*md));
  }
  Place(NotchedPlate());
  // Whatever the old switches and dihedral tolerance held, the same four values come back.
  for (bool switches : {false, true}) {
    OldAutomatic f(&List(), std::vector<int>{ftr_OWNER_ID}, vtp_AutoVirtualTopoOptions(), cax_MT_Keep, cax_MT_Split, 11, 1);
    f.oldSwitches = switches;
    cls_Reader reader(Written(f, &old));
    EXPECT_EQ(reader.Root().Version(), 1115);  // upgraded on reading
    std::unique_ptr<vtcF_AutoVirtualTopoFtr> back(reader.ReadRoot<vtcF_AutoVirtualTopoFtr>(0x02070002u));
    ASSERT_NE(back, nullptr);
    vtp_AutoVirtualTopoOptions const& o = back->Options();
    EXPECT_TRUE(o.removeRedundantEnts);
    EXPECT_TRUE(o.applyBlendControls);
    EXPECT_EQ(o.blendAngleTol, 60.0);
    EXPECT_EQ(o.blendRadiusTol, 1.0);
    EXPECT_TRUE(back->PartBased());
    EXPECT_EQ(back->Pids(), (std::vector<int>{1000, 3}));
    EXPECT_EQ(back->GetName(), f.GetName());
  }
}

}  // namespace
