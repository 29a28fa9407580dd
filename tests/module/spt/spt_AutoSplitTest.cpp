// The automatic face partition on real geometry: an L-shaped face is cut
// into two four-sided faces marked mappable by the system, a face the
// subdivider leaves alone keeps the model and still has its no-transition
// mark, virtual topology is refused unless the environment allows it, an
// interruption of the subdivider leaves the part as it was and
// reaches no caller; the feature is stored with its own keys, and the
// command "PartitionFaceByAuto" reports a face it could not partition.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include <cstdlib>

#include "as2_AutoSubdivider2D.h"
#include "brp_GeomSeqIntObj.h"
#include "brp_SeqFragment.h"
#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "mms_MeshabilityAttribs.h"
#include "omu_Arguments.h"
#include "omu_Shortcut.h"
#include "sptF_AutoSplitFaces.h"
#include "sptK_PartitionFragment.h"
#include "spt_Fixture.h"

namespace {
// A prism of height 1 on the polygon of the points at z = 0.
TopoDS_Shape Prism(std::vector<std::pair<double, double>> const& corners) {
  BRepBuilderAPI_MakePolygon p;
  for (auto const& c : corners) p.Add(gp_Pnt(c.first, c.second, 0));
  p.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(p.Wire(), true).Face(), gp_Vec(0, 0, 1)).Shape();
}

std::vector<std::pair<double, double>> const lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
std::vector<std::pair<double, double>> const triangle = {{0, 0}, {2, 0}, {0, 2}};

class EnvironmentVariable {
public:
  EnvironmentVariable(char const* name, char const* value) : name_(name) {
    if (char const* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvironmentVariable() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

private:
  std::string name_, old_;
  bool had_ = false;
};

class sptAutoSplit : public spt_Fixture {
public:
  TopoDS_Shape Body() const override { return Prism(lShape); }
  gml_FaceGI* LTop() const { return FaceAt(0.5, 0.5, 1); }
  gml_BaseIGC<gml_FaceGI> Top() const { return Pick(LTop()); }
  int Faces() const { return Model()->NumberOfFaces(); }
  // The top faces (at z = 1) and their corner counts.
  std::vector<gml_FaceGI const*> TopFaces() const {
    std::vector<gml_FaceGI const*> top;
    for (int i = 1; i <= Model()->NumberOfFaces(); ++i)
      if (std::fabs(Model()->GetFace(i)->Centroid().Z() - 1.0) < 1e-9) top.push_back(Model()->GetFace(i));
    return top;
  }
  void ShowWithIntegrator(TopoDS_Shape const& body, std::map<int, std::vector<int>> members) {
    auto m = std::make_shared<gml_GeometricModel>(body);
    m->SetVirtualCompIntegrator(spt_VirtualMembers(*m, std::move(members), gml_FaceKind));
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, m);
  }
};

TEST_F(sptAutoSplit, AnLShapedFaceBecomesTwoFourSidedFacesMarkedMappable) {
  gml_BaseIGC<gml_FaceGI> top = Top();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_AutoSplitFaces>(&list, &top, 1)));
  auto const* f = dynamic_cast<sptF_AutoSplitFaces const*>(list.ConstGet(LastId()));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->SplitApplied());
  EXPECT_TRUE(f->IsOk());
  EXPECT_EQ(f->GetFeatureType(), 54);
  EXPECT_EQ(f->GetDescription(), cow_String("Partition face"));
  EXPECT_EQ(f->GetSpecDescription(), cow_String("Partition face: Auto partition"));
  EXPECT_EQ(Faces(), 9);
  std::vector<gml_FaceGI const*> pieces = TopFaces();
  ASSERT_EQ(pieces.size(), 2u);
  as2_AutoSubdivider2D corners;
  for (gml_FaceGI const* p : pieces) {
    EXPECT_EQ(corners.CountCorners(p), 4);
    mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(p);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->SystemMappable());
  }
  EXPECT_NEAR(pieces[0]->Area() + pieces[1]->Area(), 5.0, 1e-9);
  // Replayed it cuts the face again.
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(TopFaces().size(), 2u);
}

TEST_F(sptAutoSplit, AFaceLeftAloneAnswersFalseYetOkAndKeepsItsNoTransitionMark) {
  ShowInstead(Prism(triangle));
  ASSERT_TRUE(list.Regenerate());
  gml_BaseIGC<gml_FaceGI> top = Pick(FaceAt(0.5, 0.5, 1));
  sptF_AutoSplitFaces f(&list, &top, 1);
  EXPECT_FALSE(f.Regenerate(list));
  EXPECT_TRUE(f.IsOk());
  EXPECT_FALSE(f.SplitApplied());
  EXPECT_TRUE(f.RanWithoutChange());
  EXPECT_EQ(Faces(), 5);
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(FaceAt(0.5, 0.5, 1));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->SystemPreventsTrans());
  // Appended, it is not kept: nothing was partitioned.
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(f.Copy()));
}

TEST_F(sptAutoSplit, AReplayThatFindsNothingToSplitKeepsTheFeature) {
  // Replayed on a face that is partitioned already (four corners), the
  // feature ran as it should: the feature list must not take it as failed.
  ShowInstead(Prism({{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
  ASSERT_TRUE(list.Regenerate());
  gml_BaseIGC<gml_FaceGI> top = Pick(FaceAt(0.5, 0.5, 1));
  sptF_AutoSplitFaces f(&list, &top, 1);
  f.SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(f.Regenerate(list));
  EXPECT_TRUE(f.IsOk());
  EXPECT_FALSE(f.SplitApplied());
  EXPECT_EQ(Faces(), 6);
}

TEST_F(sptAutoSplit, VirtualTopologyIsRefusedUnlessTheEnvironmentAllowsIt) {
  // The side face at y = 0 is virtual (made of itself).
  int side = FaceAt(1.5, 0, 0.5)->GetGCIndex();
  struct Row {
    char const* name;
    char const* value;  // null: unset
    bool ok;
    bool split;
  } const rows[] = {{"unset", nullptr, false, false}, {"empty", "", true, true}, {"set", "1", true, true}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EnvironmentVariable env("ZENTRO_VIRTUAL_TOPOLOGY", r.value);
    ShowWithIntegrator(Prism(lShape), {{side, {side}}});
    gml_BaseIGC<gml_FaceGI> picks[2] = {Top(), Pick(FaceAt(1.5, 0, 0.5))};
    sptF_AutoSplitFaces f(&list, picks, 2);
    EXPECT_EQ(f.Regenerate(list), r.split);
    EXPECT_EQ(f.IsOk(), r.ok);
    // The virtual face is left out: only the top is cut.
    EXPECT_EQ(Faces(), r.split ? 9 : 8);
    EXPECT_EQ(TopFaces().size(), r.split ? 2u : 1u);
  }
  // Only virtual faces picked: nothing to run on.
  EnvironmentVariable env("ZENTRO_VIRTUAL_TOPOLOGY", "");
  ShowWithIntegrator(Prism(lShape), {{side, {side}}});
  gml_BaseIGC<gml_FaceGI> only = Pick(FaceAt(1.5, 0, 0.5));
  sptF_AutoSplitFaces f(&list, &only, 1);
  EXPECT_FALSE(f.Regenerate(list));
  EXPECT_FALSE(f.IsOk());
}

TEST_F(sptAutoSplit, AnInterruptionReachesNoCallerAndLeavesTheModel) {
  gml_BaseIGC<gml_FaceGI> top = Top();
  gml_GeometricModel const* before = Model();
  cmdC_GetWIP()->ScheduleInterrupt(1);
  bool made = true;
  EXPECT_NO_THROW(made = list.RegenerateFeatureAndAppend(std::make_unique<sptF_AutoSplitFaces>(&list, &top, 1)));
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_FALSE(made);
  EXPECT_EQ(Model(), before);
  EXPECT_EQ(Faces(), 8);
  // Called directly: no exception, OK (the subdivider ran), nothing split.
  sptF_AutoSplitFaces f(&list, &top, 1);
  cmdC_GetWIP()->ScheduleInterrupt(1);
  bool split = true;
  EXPECT_NO_THROW(split = f.Regenerate(list));
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_FALSE(split);
  EXPECT_TRUE(f.IsOk());
  EXPECT_FALSE(f.SplitApplied());
  EXPECT_EQ(Model(), before);
}

TEST_F(sptAutoSplit, WithoutFacesItIsNotOkAndHasNoTypeOrName) {
  for (int count : {0, -1}) {
    SCOPED_TRACE(count);
    sptF_AutoSplitFaces f(&list, nullptr, count);
    EXPECT_FALSE(f.IsOk());
    EXPECT_EQ(f.GetFeatureType(), 0);
    EXPECT_TRUE(f.GetName().IsEmpty());
    EXPECT_EQ(f.NumFaces(), 0);
  }
}

TEST_F(sptAutoSplit, ItIsStoredWithItsOwnKeysAndReadsBack) {
  gml_BaseIGC<gml_FaceGI> top = Top();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_AutoSplitFaces>(&list, &top, 1)));
  std::vector<uint8_t> bytes = spt_Write(*list.ConstGet(LastId()));
  cls_Reader raw(bytes);
  EXPECT_TRUE(raw.Root().ReadBool(cls_FieldHandle("oK", 0)));
  EXPECT_FALSE(raw.Root().Has(cls_FieldHandle("_ok", 0)));
  EXPECT_EQ(raw.Root().ReadInt(cls_FieldHandle("numFaces", 1)), 1);
  cls_Reader r(bytes);
  std::unique_ptr<sptF_AutoSplitFaces> read(r.ReadRoot<sptF_AutoSplitFaces>(sptF_AutoSplitFaces::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->IsOk());
  EXPECT_EQ(read->NumFaces(), 1);
  EXPECT_EQ(read->GetFeatureType(), 54);
  EXPECT_FALSE(read->SplitApplied());
  EXPECT_EQ(read->Descriptor(0).PersistentId(), dynamic_cast<sptF_AutoSplitFaces const*>(list.ConstGet(LastId()))
                                                    ->Descriptor(0)
                                                    .PersistentId());
  // Read back it finds its face again and cuts it.
  list.Delete(LastId());
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(TopFaces().size(), 2u);
}

// ---------------------------------------------------------------- command

omu_Shortcut PartPath() { return omu_Shortcut(omu_SimpleTermShortcutImpl("p")); }

class sptAutoCommand : public sptAutoSplit {
public:
  std::shared_ptr<omu_Primitive> OneFace(gml_FaceGI const* face) const {
    std::unique_ptr<omu_Primitive> full(brp_MakeEntityMember(list, ftr_OWNER_ID, cow_String(), PartPath(), "faces"));
    auto const& item = dynamic_cast<brp_EntitySeqIntObj*>(full.get())->Items()[std::size_t(face->GetGCIndex() - 1)];
    return std::shared_ptr<omu_Primitive>(item.source->MakeEntity(item.index));
  }
  bool Call(gml_FaceGI const* face) {
    omu_Arguments args;
    args.Put(OneFace(face), "face");
    sptK_PartitionFragment fragment;
    fragment.SetPrimaryObject(&part, bas_Shortcut<ftr_PrimaryObject>(PartPath()));
    std::unique_ptr<omu_Primitive> made(fragment.Call("PartitionFaceByAuto", args));
    auto const* b = dynamic_cast<omu_PrimBoolean const*>(made.get());
    return b && b->Value();
  }
};

TEST_F(sptAutoCommand, PartitionsAFaceOrSaysItWasLeftUnchanged) {
  cmdC_GetWIP()->ClearRecords();
  EXPECT_TRUE(Call(LTop()));
  EXPECT_EQ(TopFaces().size(), 2u);
  EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());
  int count = list.Count();
  // A piece of four corners is left as it is.
  EXPECT_FALSE(Call(TopFaces()[0]));
  EXPECT_EQ(list.Count(), count);
  std::vector<cow_String> said = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], cow_String("The selected face was not partitioned."));
}

}  // namespace

namespace {
class sptRegistration : public tst_LibraryFixture {};

TEST_F(sptRegistration, EveryOneOfTheTwentyTwoClassesIsRegistered) {
  for (int n = 1; n <= 22; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(cls_ClassRegistrar::Global().Find(sptF_TypeId(n)), nullptr);
  }
  EXPECT_EQ(cls_ClassRegistrar::Global().Find(sptF_TypeId(23)), nullptr);
}
}  // namespace
