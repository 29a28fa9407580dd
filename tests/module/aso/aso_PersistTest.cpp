// Stored forms: an assembly's instances, collectors, displacements and
// plain features are written and read back with every field; the stored
// classes of the assembly: type identifiers (component 671 and the class's
// row), versions, the cut's field order, every kind of constraint and the
// merge and cut written and read back, the instance of version 800, an
// unknown enumeration text, and the module's start-up.
#include <algorithm>

#include "aso_Fixture.h"

#include "asoF_Feature.h"
#include "asoF_Transform.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "asoF_Boolean.h"
#include "asoF_Constraints.h"
#include "asoF_Module.h"
#include "cls_ClassMetadata.h"
#include "cls_Format.h"
#include "cls_xpLists.h"
#include "geu_Persist.h"
#include "gmu_AxisLine.h"
#include "gml_GeometricModel.h"
#include "prtF_OrphanMesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

template <class T>
std::vector<uint8_t> Write(T const& object) {
  cls_Writer w;
  object.DBWrite(w.Root());
  return w.Bytes();
}

template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> const& bytes) {
  cls_Reader reader(bytes);
  return std::unique_ptr<T>(reader.ReadRoot<T>(T::TypeId()));
}

class aso_PersistTest : public aso_Fixture {};

TEST_F(aso_PersistTest, AnAssemblyListKeepsItsInstancesAndCollectors) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  gsl_Matrix placed = asoF_Concatenate(gsl_Matrix::Rotation(gsl_Point(1, 0, 0), gsl_Vector(0, 0, 1), 0.5),
                                       gsl_Matrix::Translation(gsl_Vector(1, 2, 3)));
  int a = aso_Instance(mdb, "A", "P", true, placed)->GetId();
  int b = aso_Instance(mdb, "B", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(a));
  instance->AddExternalAttribute("owner", "test");
  auto* collector = dynamic_cast<asoF_Collector*>(list.Get(asoF_Instance::CollectorIdOf(b)));
  collector->AddConstraint(31);
  collector->AppendTransform(asoF_TransformData(gsl_Point(1, 1, 0), gsl_Vector(0, 1, 0), 0.25, gsl_Vector(4, 0, 0)));
  collector->AllowTranslationAlong(gsl_Vector(0, 0, 1), gsl_Point(2, 2, 2));
  collector->AllowRotationAbout(gsl_Vector(0, 0, 1));
  collector->SetRegenConstraintsTogether(false);

  std::unique_ptr<ftr_FeatureList> back = Read<ftr_FeatureList>(Write(list));
  ASSERT_NE(back, nullptr);
  auto const* readInstance = dynamic_cast<asoF_PartInstance const*>(back->ConstGet(a));
  ASSERT_NE(readInstance, nullptr);
  EXPECT_EQ(readInstance->GetName(), cow_String("A"));
  EXPECT_EQ(readInstance->GetPartName(), cow_String("P"));
  EXPECT_EQ(readInstance->GetPartId(), instance->GetPartId());
  EXPECT_TRUE(readInstance->IsOk());
  EXPECT_EQ(readInstance->GetExternalAttribute("owner"), cow_String("test"));
  for (int k = 0; k < ftr_TS_COUNT; ++k) EXPECT_EQ(readInstance->GetPartTimeStamp(k), instance->GetPartTimeStamp(k));
  EXPECT_TRUE(readInstance->IsLightweight());
  EXPECT_EQ(readInstance->PartDatabaseLocked(), instance->PartDatabaseLocked());

  auto const* readCollector = dynamic_cast<asoF_Collector const*>(back->ConstGet(asoF_Instance::CollectorIdOf(b)));
  ASSERT_NE(readCollector, nullptr);
  EXPECT_EQ(readCollector->GetInstanceId(), b);
  EXPECT_EQ(readCollector->GetTranslationalState(), 1);
  EXPECT_EQ(readCollector->GetRotationalState(), 1);
  EXPECT_EQ(readCollector->TransPoint().z(), 2.0);
  EXPECT_EQ(readCollector->TransAxis().z(), 1.0);
  EXPECT_EQ(readCollector->RotAxis().z(), 1.0);
  EXPECT_FALSE(readCollector->GetRegenConstraintsTogether());
  EXPECT_EQ(readCollector->GetConstraintIds(), cow_List<int>({31}));
  ASSERT_EQ(readCollector->GetDisplacements().Length(), 1);
  ASSERT_EQ(readCollector->GetDisplacements()[0].Length(), 1);
  EXPECT_TRUE(readCollector->GetDisplacements()[0].Items()[0] == collector->GetDisplacements()[0].Items()[0]);

  auto const* firstCollector = dynamic_cast<asoF_Collector const*>(back->ConstGet(asoF_Instance::CollectorIdOf(a)));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(firstCollector->GetPreTransform()(r, c), placed(r, c));

  // Read back, the assembly regenerates as it was.
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(back->Regenerate());
  gsl_Matrix again = asoF_GetTransform(back->ConstEvaluatedRep(), a);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(again(r, c), placed(r, c), 1e-15);
  EXPECT_EQ(brp_ConstGetGM(back->ConstEvaluatedRep(), a), ptoK_ConstGetGM(aso_PartOf(mdb, "P")));
}

// A saved orphan-mesh part keeps its mesh through its feature list, and an
// assembly whose node sets name the nodes of two instances of it opens
// with the sets as saved: the meshes the instances show again on open are
// the ones the sets name.
TEST_F(aso_PersistTest, MeshSetsOfInstancesOpenAsSaved) {
  tst_TempDir dir;
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& part = tst_AddPart(mdb, "M", ftr_ORPHAN_MESH_PART_KIND).GetFeatureList();
  ASSERT_TRUE(part.RegenerateFeatureAndAppend(
      std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &part, ftr_OWNER_ID, tst_HexBlock(1, 2, 3))));
  ftr_FeatureList& list = aso_Assembly(mdb);
  asoF_PartInstance const* made[] = {aso_Instance(mdb, "D", "M", true), aso_Instance(mdb, "E", "M", true)};
  ASSERT_NE(made[0], nullptr);
  ASSERT_NE(made[1], nullptr);
  int const ids[] = {made[0]->GetId(), made[1]->GetId()};
  for (int id : ids) {
    auto setOwned = std::make_unique<rgnF_MeshSet>(&list, id == ids[0] ? "OnD" : "OnE", rgnC_NODES);
    rgnF_MeshSet* set = setOwned.get();
    for (int node = 0; node < 3; ++node) set->AddRecord(rgnF_MeshRecord{1000, id, node, 116});
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(setOwned)));
  }
  bas_Basis::Replace(mdb);
  ASSERT_TRUE(tst_SaveAndOpenMdb(dir.File("asm.trv")));
  ftr_FeatureList const& opened = aso_CurrentAssembly();
  EXPECT_FALSE(opened.RestoringState());
  gme_Mesh const* partMesh =
      ptoK_ConstGetMesh(ptoK_ConstGetPartRepos(bas_Basis::Current(), "Model-1").ConstGet("M"));
  ASSERT_NE(partMesh, nullptr);
  EXPECT_TRUE(partMesh->SameContent(*tst_HexBlock(1, 2, 3)));
  for (int id : ids) EXPECT_EQ(ftr_ConstGetGmeMesh(opened, id), partMesh);
  for (char const* name : {"OnD", "OnE"}) {
    SCOPED_TRACE(name);
    auto const* set = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(opened, name));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetNumEntities(), 3);
  }
}

TEST_F(aso_PersistTest, APlainFeatureKeepsItsPageAndType) {
  asoF_Feature f(nullptr, 7, asoF_Feature::DISP_ROTATION_AXIS);
  std::unique_ptr<asoF_Feature> back = Read<asoF_Feature>(Write(f));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PageNumber(), 7u);
  EXPECT_EQ(back->GetType(), asoF_Feature::DISP_ROTATION_AXIS);
}

TEST_F(aso_PersistTest, ADisplacementIsTheIdentityByDefaultAndKeepsItsValues) {
  asoF_TransformData identity;
  EXPECT_FALSE(identity.HasRotation());
  EXPECT_FALSE(identity.HasTranslation());
  EXPECT_TRUE(identity.Matrix().IsIdentity());
  asoF_TransformData t(gsl_Point(1, 2, 3), gsl_Vector(0, 0, 1), 1.5, gsl_Vector(0, 1e-11, 0));
  EXPECT_TRUE(t.HasRotation());
  EXPECT_FALSE(t.HasTranslation());
  std::unique_ptr<asoF_TransformData> back = Read<asoF_TransformData>(Write(t));
  EXPECT_TRUE(*back == t);
}

}  // namespace


namespace {
class aso_StoredFormTest : public aso_Fixture {};

}  // namespace

TEST_F(aso_StoredFormTest, EachClassIsTheRowOfComponent671WithItsVersion) {
  struct Row {
    char const* name;
    unsigned typeId;
    int row, version;
  } const rows[] = {
      {"asoF_Instance", asoF_Instance::TypeId(), 1, 806},       {"asoF_Feature", asoF_Feature::TypeId(), 2, 800},
      {"asoF_PartInstance", asoF_PartInstance::TypeId(), 3, 800}, {"asoF_Position", asoF_Position::TypeId(), 4, 800},
      {"asoF_EdgeEdge", asoF_EdgeEdge::TypeId(), 5, 800},       {"asoF_FaceFace", asoF_FaceFace::TypeId(), 6, 800},
      {"asoF_ContactGeom", asoF_ContactGeom::TypeId(), 7, 800}, {"asoF_Collector", asoF_Collector::TypeId(), 8, 800},
      {"asoF_ParallelCsys", asoF_ParallelCsys::TypeId(), 9, 800},
      {"asoF_CoincidentPoint", asoF_CoincidentPoint::TypeId(), 10, 800},
      {"asoF_TransformData", asoF_TransformData::TypeId(), 11, 800}, {"asoF_Boolean", asoF_Boolean::TypeId(), 14, 1013},
      {"asoF_Merge", asoF_Merge::TypeId(), 15, 1013},           {"asoF_Cut", asoF_Cut::TypeId(), 16, 1013},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.typeId, 671u * 65536u + unsigned(r.row));
    cls_ClassMetadata const* md = cls_ClassRegistrar::Global().Find(r.typeId);
    ASSERT_NE(md, nullptr);
    EXPECT_EQ(md->Name(), cow_String(r.name));
    EXPECT_EQ(md->Version(), r.version);
  }
  EXPECT_EQ(asoF_Cut::TypeId(), 43974672u);
  // The cut's fields in their order, with their indices.
  std::vector<std::pair<std::string, int>> fields;
  for (cls_AttributeMD const& a : cls_ClassRegistrar::Global().Find(asoF_Cut::TypeId())->Attributes())
    fields.emplace_back(a.key.Std(), a.index);
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, int>>{
                        {"m_vName", 0}, {"m_vXForm", 2}, {"m_scBaseName", 1}, {"m_zBaseXForm", 3}}));
  // A second start-up only counts.
  int count = 0;
  asoF_initialize(count);
  int classes = cls_ClassRegistrar::Global().Count();
  asoF_initialize(count);
  EXPECT_EQ(cls_ClassRegistrar::Global().Count(), classes);
  asoF_finalize(count);
  asoF_finalize(count);
}

// An assembly whose instances are placed by every kind of constraint is
// written, read back and regenerated to the same placements.
TEST_F(aso_StoredFormTest, ConstrainedInstancesRegenerateAlikeAfterAWriteAndARead) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  aso_AddPart(mdb, "Cyl", tst_Model(tst_Cylinder));
  gsl_Matrix away = asoF_Concatenate(asoF_AxisRotation(gsl_Point(), gsl_Vector(1, 0, 0), 0.7),
                                     gsl_Matrix::Translation(gsl_Vector(5, 3, 1)));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true, away)->GetId();
  int i3 = aso_Instance(mdb, "I3", "P", true, away)->GetId();
  int c1 = aso_Instance(mdb, "C1", "Cyl", true)->GetId();
  int c2 = aso_Instance(mdb, "C2", "Cyl", true, away)->GetId();
  int i4 = aso_Instance(mdb, "I4", "P", true, away)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  gml_GeometricModel const& box = *brp_ConstGetGM(list.ConstEvaluatedRep(), i1);
  gml_GeometricModel const& cyl = *brp_ConstGetGM(list.ConstEvaluatedRep(), c1);
  gml_FaceGI const* side = nullptr;
  for (int f = 1; f <= cyl.NumberOfFaces(); ++f)
    if (!cyl.GetFace(f)->IsPlanar()) side = cyl.GetFace(f);
  ASSERT_NE(side, nullptr);
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  std::vector<std::unique_ptr<asoF_Position>> constraints;
  constraints.push_back(std::make_unique<asoF_FaceFace>(
      i2, list, std::make_shared<gmu_Plane>(*tst_FaceNear(box, gsl_Point(0.5, 1, 0)), i2),
      std::make_shared<gmu_Plane>(*tst_FaceNear(box, gsl_Point(0.5, 1, 3)), i1), true, 2.0));
  constraints.push_back(std::make_unique<asoF_EdgeEdge>(
      i3, list, aso_EdgeLine(box, gsl_Point(0, 0, 0), gsl_Point(0, 0, 3), i3),
      std::make_shared<gsl_StLine>(gsl_Point(7, 7, 0), gsl_Vector(0, 0, 1)), true, true, 0.0));
  constraints.push_back(std::make_unique<asoF_EdgeEdge>(c2, list, std::make_shared<gmu_AxisLine>(*side, c2),
                                                        std::make_shared<gmu_AxisLine>(*side, c1), false, true, 0.0));
  constraints.push_back(std::make_unique<asoF_CoincidentPoint>(i4, assembly,
                                                               std::make_shared<gmu_Dot>(*box.GetVertex(1), i4, i4),
                                                               std::make_shared<gsl_Dot>(gsl_Point(1, 1, 1), i1)));
  {
    bas_WorkingScope working(mdb);
    for (auto& c : constraints) ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::move(c)));
  }
  std::unique_ptr<ftr_FeatureList> back = Read<ftr_FeatureList>(Write(list));
  ASSERT_NE(back, nullptr);
  for (int id : list.Ids()) {
    auto const* c = dynamic_cast<asoF_Position const*>(list.ConstGet(id));
    if (!c) continue;
    SCOPED_TRACE(c->GetName().Std());
    auto const* r = dynamic_cast<asoF_Position const*>(back->ConstGet(id));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->DynTypeId(), c->DynTypeId());
    EXPECT_EQ(r->GetMovableInstance(), c->GetMovableInstance());
    EXPECT_EQ(r->GetFixedInstances(), c->GetFixedInstances());
    EXPECT_EQ(r->GetSpecDescription(), c->GetSpecDescription());
  }
  bas_WorkingScope working(mdb);
  ASSERT_TRUE(back->Regenerate());
  for (int i : {i2, i3, c2, i4}) {
    gsl_Matrix a = asoF_GetTransform(list.ConstEvaluatedRep(), i), b = asoF_GetTransform(back->ConstEvaluatedRep(), i);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-9) << i;
  }
}

// Coordinate systems, contacts, and an edge constraint without its
// reference line (the empty object), each written alone.
TEST_F(aso_StoredFormTest, ConstraintsKeepTheirReferencesAndEmptyHandles) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int i1 = aso_Instance(mdb, "I1", "P", true)->GetId();
  int i2 = aso_Instance(mdb, "I2", "P", true)->GetId();
  ftr_FeatureList& list = aso_Assembly(mdb);
  ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  asoF_ParallelCsys csys(i2, assembly, dtmC_DatumRef(cow_List<cow_String>() << "I2" << "Datum csys-1"),
                         dtmC_DatumRef(cow_List<cow_String>() << "I1" << "Datum csys-1"));
  std::unique_ptr<asoF_ParallelCsys> readCsys = Read<asoF_ParallelCsys>(Write(csys));
  ASSERT_NE(readCsys, nullptr);
  readCsys->SetFeatureList(&list);
  EXPECT_EQ(readCsys->GetDescription(), cow_String("Coincident Csys"));
  EXPECT_EQ(readCsys->GetMovableInstance(), i2);

  asoF_ContactGeom contact(i2, list, 41, 42, gsl_Vector(0, 0, -2), 0.5, false, true);
  std::unique_ptr<asoF_ContactGeom> readContact = Read<asoF_ContactGeom>(Write(contact));
  ASSERT_NE(readContact, nullptr);
  EXPECT_EQ(readContact->GetParentIDs(), contact.GetParentIDs());
  EXPECT_EQ(readContact->GetParamByName("clearance")->value, 0.5);

  gml_GeometricModel const& box = *brp_ConstGetGM(list.ConstEvaluatedRep(), i1);
  asoF_EdgeEdge lonely(i2, list, aso_EdgeLine(box, gsl_Point(0, 0, 0), gsl_Point(0, 0, 3), i2), nullptr, false, false, 0.0);
  std::unique_ptr<asoF_EdgeEdge> readLonely = Read<asoF_EdgeEdge>(Write(lonely));
  ASSERT_NE(readLonely, nullptr);
  readLonely->SetFeatureList(&list);
  gdy_HitRecordList movable, fixed;
  readLonely->GetFeatureEntities(movable, fixed);
  EXPECT_EQ(movable.Length(), 1);
  EXPECT_EQ(fixed.Length(), 0);
  EXPECT_FALSE(readLonely->IsSatisfied(list));
  EXPECT_EQ(readLonely->GetDescription(), cow_String("Parallel Edge"));
}

TEST_F(aso_StoredFormTest, AMergeAndACutKeepTheirPartsAndTransforms) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "A", tst_Model(tst_Box));
  aso_AddPart(mdb, "B", tst_Model(tst_Box));
  gsl_Matrix placed = gsl_Matrix::Translation(gsl_Vector(0.5, 0.25, 0));
  aso_Instance(mdb, "A-1", "A", true);
  aso_Instance(mdb, "B-1", "B", true, placed);
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = aso_Assembly(mdb);
  asoF_Cut cut(&list, "A-1", {"B-1", "A-1"}, "R", "R-1", true);
  std::unique_ptr<asoF_Cut> c = Read<asoF_Cut>(Write(cut));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetBasePartName(), cow_String("A"));
  EXPECT_EQ(c->GetToolPartNames(), (cow_List<cow_String>{"B", "A"}));
  ASSERT_EQ(c->GetToolTransforms().Length(), 2);
  EXPECT_EQ(c->GetToolTransforms()[0](0, 3), 0.5);
  EXPECT_TRUE(c->GetBaseTransform().IsIdentity());
  EXPECT_TRUE(c->GetKeepIntersections());
  EXPECT_EQ(c->GetResultantPartName(), cow_String("R"));
  EXPECT_EQ(c->GetResultantInstanceName(), cow_String("R-1"));
  EXPECT_EQ(c->GetResultantInstanceId(), -1);
  EXPECT_EQ(c->GetFeatureType(), 89);

  asoF_Merge merge(&list, {"A-1", "B-1", "B-1"}, "R", "R-1", false);
  merge.UpdateStoredTimeStamps({{"A", {1, 2, 3, 4, 5, 6}}});
  std::unique_ptr<asoF_Merge> m = Read<asoF_Merge>(Write(merge));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetPartNames(), (cow_List<cow_String>{"A", "B", "B"}));
  EXPECT_EQ(m->GetTransforms()[2](1, 3), 0.25);
  EXPECT_FALSE(m->GetKeepIntersections());
  EXPECT_EQ(m->StoredTimeStamps(), merge.StoredTimeStamps());
  EXPECT_EQ(m->GetName(), merge.GetName());
  // A merge made now unifies its seams; one stored before the flag existed
  // (the field's name unknown to the reader) keeps the plain fuse.
  EXPECT_TRUE(merge.GetUnifySeams());
  EXPECT_TRUE(m->GetUnifySeams());
  std::vector<uint8_t> bytes = Write(merge);
  std::vector<cls_StoredClass> classes;
  std::unique_ptr<cls_Record> record = cls_Format::Decode(bytes.data(), bytes.size(), classes);
  int dropped = 0;
  for (cls_Section& section : record->sections) {
    auto& fields = section.fields;
    auto from = std::remove_if(fields.begin(), fields.end(),
                               [](cls_Field const& f) { return f.key == "m_qUnifySeams"; });
    dropped += int(fields.end() - from);
    fields.erase(from, fields.end());
  }
  ASSERT_EQ(dropped, 1);
  bytes = cls_Format::Encode(*record, classes);
  std::unique_ptr<asoF_Merge> old = Read<asoF_Merge>(bytes);
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->GetUnifySeams());
  EXPECT_EQ(old->GetPartNames(), m->GetPartNames());
}

// Version 800 of the instance had no external attributes: the upgrade
// gives an empty map.
TEST_F(aso_StoredFormTest, AnInstanceOfVersion800ReadsWithEmptyExternalAttributes) {
  bas_Mdb mdb = bas_Basis::Fetch();
  aso_AddPart(mdb, "P", tst_Model(tst_Box));
  int a = aso_Instance(mdb, "A", "P", true)->GetId();
  auto* instance = dynamic_cast<asoF_PartInstance*>(aso_Assembly(mdb).Get(a));
  instance->AddExternalAttribute("owner", "test");
  cls_ClassRegistrar old;
  cls_RegisterContainers(old);
  ftr_RegisterClasses(old);
  geu_RegisterClasses(old);
  asoF_PartInstanceMD(old);
  old.AddClassMD(std::make_unique<cls_AbsTypeAdapter<asoF_Instance>>("asoF_Instance", 800, ftr_Feature::TypeId()));
  cls_Writer w(&old);
  instance->DBWrite(w.Root());
  cls_Reader reader(w.Bytes());
  std::unique_ptr<asoF_PartInstance> back(reader.ReadRoot<asoF_PartInstance>(asoF_PartInstance::TypeId()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPartName(), cow_String("P"));
  EXPECT_EQ(back->GetExternalAttribute("owner"), cow_String());
  // Written as it is now, the attribute stays.
  std::unique_ptr<asoF_PartInstance> now = Read<asoF_PartInstance>(Write(*instance));
  EXPECT_EQ(now->GetExternalAttribute("owner"), cow_String("test"));
}

TEST_F(aso_StoredFormTest, AFeatureOfAnUnknownTypeTextIsNotRead) {
  // A plain feature stored with a type text the enumeration does not know.
  asoF_Feature f(nullptr, 3, asoF_Feature::CONS_COINCIDENT);
  cls_Writer w;
  cls_WriteVisitor root = w.Root();
  ASSERT_EQ(root.StartWrite(asoF_Feature::TypeId(), cls_Uid()), 1);
  f.ftr_Feature::DBWrite(cls_WriteVisitor(root, ftr_Feature::TypeId()));
  root.WriteUInt(cls_FieldHandle("pagenum_", 0), 3);
  root.WriteString(cls_FieldHandle("type_", 1), "CONS_SOMETHING");
  std::vector<uint8_t> bytes = w.Bytes();
  try {
    cls_Reader reader(bytes);
    std::unique_ptr<asoF_Feature> back(reader.ReadRoot<asoF_Feature>(asoF_Feature::TypeId()));
    ADD_FAILURE() << "read";
  } catch (nex_Exception const& e) {
    EXPECT_NE(cow_String(e.AsString()).Std().find("omu_PrimEnum(const cow_String&) - str not allowed: CONS_SOMETHING  "
                                                  "Permissible: "),
              std::string::npos)
        << cow_String(e.AsString()).Std();
  }
}
