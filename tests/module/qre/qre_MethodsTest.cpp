// The query methods through the scripting dispatch where a script cannot
// go: instances placed apart, a cell whose faces point inwards, and an
// object that is gone.
#include <gtest/gtest.h>

#include <memory>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS.hxx>

#include "aso_Fixture.h"
#include "brp_SeqFragment.h"
#include "ftr_PrimaryObjFragment.h"
#include "gdy_Scene.h"
#include "mgt_MeshProximityEvaluator.h"
#include "omi_Singleton.h"
#include "tst_Mesh.h"
#include "qreK_QueryHelpers.h"
#include "qreK_QueryToolset.h"
#include "cmdC_WIP.h"
#include "modC_Step.h"
#include "gdy_CompositeHit.h"
#include "omu_Arguments.h"
#include "omu_PrimTuple.h"
#include "tst_Support.h"

namespace {

bas_Shortcut<ftr_PrimaryObject> PathOf(char const* name) {
  return bas_Shortcut<ftr_PrimaryObject>(omu_Shortcut(omu_SimpleTermShortcutImpl(name)));
}

std::unique_ptr<omu_Primitive> Call(ftr_PrimaryObject& object, char const* path, char const* method,
                                    omu_Arguments& args) {
  bool found = false;
  std::unique_ptr<omu_Primitive> result(ftr_PrimaryObjFragment::Dispatch(&object, PathOf(path), method, args, found));
  EXPECT_TRUE(found) << method;
  return result;
}

double Number(omu_Primitive const* value) { return dynamic_cast<omu_PrimNumber const&>(*value).AsDouble(); }

// The box as part "P" with instances "I1" at the origin and "I2" moved 10
// along x.
class qre_Methods : public aso_Fixture {
protected:
  void PlaceTwoBoxes() {
    bas_Mdb mdb = bas_Basis::Fetch();
    aso_AddPart(mdb, "P", std::make_unique<gml_GeometricModel>(tst_Body(tst_Box)));
    i1_ = aso_Instance(mdb, "I1", "P", false);
    i2_ = aso_Instance(mdb, "I2", "P", false, gsl_Matrix::Translation(gsl_Vector(10, 0, 0)));
    ASSERT_TRUE(i1_ && i2_);
    bas_Basis::Replace(mdb);
  }
  asoF_PartInstance const* i1_ = nullptr;
  asoF_PartInstance const* i2_ = nullptr;
};

TEST_F(qre_Methods, InstancesPlacedApartAreMeasuredInTheAssemblysFrame) {
  PlaceTwoBoxes();
  bas_Mdb current = bas_Basis::Fetch();
  ftr_PrimaryObject& assembly = current.GetModel("Model-1")->GetRootAssembly();
  asoF_PartInstance const* i1 = i1_;
  asoF_PartInstance const* i2 = i2_;
  ftr_FeatureList const& list = assembly.ConstGetFeatureList();
  omu_Shortcut owner(omu_SimpleTermShortcutImpl("a"));
  std::unique_ptr<omu_Primitive> faces1(brp_MakeEntityMember(list, i1->GetId(), "I1", owner, "faces"));
  std::unique_ptr<omu_Primitive> faces2(brp_MakeEntityMember(list, i2->GetId(), "I2", owner, "faces"));
  std::unique_ptr<omu_Primitive> vertices1(brp_MakeEntityMember(list, i1->GetId(), "I1", owner, "vertices"));
  std::unique_ptr<omu_Primitive> vertices2(brp_MakeEntityMember(list, i2->GetId(), "I2", owner, "vertices"));
  ASSERT_TRUE(faces1 && faces2 && vertices1 && vertices2);

  omu_Arguments args;
  auto both = std::make_shared<omu_PrimTuple>(2, '(');
  both->Put(*faces1);
  both->Put(*faces2);
  args.Put(both, "faces");
  std::unique_ptr<omu_Primitive> centroid = Call(assembly, "a", "getCentroid", args);
  auto const& c = dynamic_cast<omu_PrimTuple const&>(*centroid);
  ASSERT_EQ(c.Length(), 3);
  // Equal areas at x = 0.5 and x = 10.5.
  EXPECT_NEAR(Number(c.ItemAt(0)), 5.5, 1e-5);
  EXPECT_NEAR(Number(c.ItemAt(1)), 1.0, 1e-5);
  EXPECT_NEAR(Number(c.ItemAt(2)), 1.5, 1e-5);

  // The same vertex of each instance: 10 apart; every vertex of the second
  // instance lies 10 along x from the first's.
  int const n = static_cast<omu_InterfaceObj&>(*vertices1).SequenceLength();
  ASSERT_EQ(n, 8);
  for (int v = 0; v < n; ++v) {
    omu_Arguments d;
    d.Put(static_cast<omu_InterfaceObj&>(*vertices1).SequenceItem(v), "entity1");
    d.Put(static_cast<omu_InterfaceObj&>(*vertices2).SequenceItem(v), "entity2");
    d.Put(false, "printResults");
    EXPECT_NEAR(Number(Call(assembly, "a", "getDistance", d).get()), 10.0, 1e-12) << v;
    omu_Arguments one, two;
    one.Put(static_cast<omu_InterfaceObj&>(*vertices1).SequenceItem(v), nullptr);
    two.Put(static_cast<omu_InterfaceObj&>(*vertices2).SequenceItem(v), nullptr);
    std::unique_ptr<omu_Primitive> p = Call(assembly, "a", "getCoordinates", one);
    std::unique_ptr<omu_Primitive> q = Call(assembly, "a", "getCoordinates", two);
    auto const& pt = dynamic_cast<omu_PrimTuple const&>(*p);
    auto const& qt = dynamic_cast<omu_PrimTuple const&>(*q);
    EXPECT_NEAR(Number(qt.ItemAt(0)) - Number(pt.ItemAt(0)), 10.0, 1e-12);
    EXPECT_NEAR(Number(qt.ItemAt(1)), Number(pt.ItemAt(1)), 1e-12);
  }
  // The faces of both instances together hold no one perimeter.
  omu_Arguments perimeter;
  perimeter.Put(both, "faces");
  EXPECT_THROW_TEXT(Call(assembly, "a", "getPerimeter", perimeter), nex_TextException,
                    "Specified GeomSequence is empty.");
}

// The area procedure weights each face's centroid in the assembly's frame:
// the faces of an instance placed 10 along x centre 10 along x.
TEST_F(qre_Methods, PickedFacesOfAPlacedInstanceCentreInTheAssemblysFrame) {
  PlaceTwoBoxes();
  bas_Mdb current = bas_Basis::Fetch();
  ftr_PrimaryObject& assembly = current.GetModel("Model-1")->GetRootAssembly();
  asoF_PartInstance const* i1 = i1_;
  asoF_PartInstance const* i2 = i2_;
  gdy_Scene scene;
  scene.SetPrimaryObject(&assembly);
  gcu_SetCurrentScene(&scene);
  struct Case {
    std::vector<int> instances;
    char const* area;
    char const* centroid;
  } const cases[] = {{{i2->GetId()}, "\nArea of selected faces: 22", "Centroid of selected faces: 10.5,1,1.5"},
                     {{i1->GetId(), i2->GetId()}, "\nArea of selected faces: 44", "Centroid of selected faces: 5.5,1,1.5"}};
  for (Case const& c : cases) {
    cmdC_GetWIP()->ClearRecords();
    std::unique_ptr<modC_Procedure> proc(qreK_QueryToolset::Instance()->ModeFactory().MakeProcedure("qreK_SurfaceAreaProc"));
    proc->Install();
    auto* pick = dynamic_cast<modC_PickStep*>(proc->CurrentStep());
    ASSERT_NE(pick, nullptr);
    gdy_CompositeHitSet hits;
    for (int instance : c.instances) {
      auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, instance);
      for (int f = 1; f <= 6; ++f) hit->AddHit(f);
      hits.AddCompositeHit(std::move(hit));
    }
    pick->SetPicks(hits);
    pick->Done();
    std::vector<std::string> lines;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) lines.push_back(t.Std());
    EXPECT_EQ(lines, (std::vector<std::string>{c.area, c.centroid}));
    EXPECT_TRUE(proc->IsEnded());
  }
  gcu_SetCurrentScene(nullptr);
}

TEST_F(qre_Methods, ACellWithInwardFacesRefusesItsVolume) {
  bas_Mdb mdb = bas_Basis::Fetch();
  TopoDS_Shape inward = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Solid().Reversed();
  ptoK_Part& part = aso_AddPart(mdb, "Inward", std::make_unique<gml_GeometricModel>(inward));
  omu_Arguments args;
  EXPECT_THROW_TEXT(Call(part, "p", "getVolume", args), nex_TextException,
                    "A cell's volume is negative. This could be due to invalid face normals");
  ptoK_Part& box = aso_AddPart(mdb, "Box", std::make_unique<gml_GeometricModel>(tst_Body(tst_Box)));
  omu_Arguments again;
  EXPECT_NEAR(Number(Call(box, "p", "getVolume", again).get()), 6.0, 1e-9);
}

TEST_F(qre_Methods, AnObjectWithoutItsPathGivesTheClientDataError) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = aso_AddPart(mdb, "Box", std::make_unique<gml_GeometricModel>(tst_Body(tst_Box)));
  for (char const* method : {"getPosition", "queryProperties", "getArea", "getVolume"}) {
    omu_Arguments args;
    bool found = false;
    EXPECT_THROW_TEXT(
        ftr_PrimaryObjFragment::Dispatch(&part, bas_Shortcut<ftr_PrimaryObject>(), method, args, found),
        nex_TextException, "Error getting client data");
  }
  // The hidden rerun reads no object and does nothing.
  omu_Arguments args;
  bool found = false;
  EXPECT_EQ(std::unique_ptr<omu_Primitive>(
                ftr_PrimaryObjFragment::Dispatch(&part, bas_Shortcut<ftr_PrimaryObject>(), "_queryMeshProximity",
                                                 args, found)),
            nullptr);
  EXPECT_TRUE(found);
}

// Two blocks of one mesh, 0.05 apart, as the gaps query leaves them cached.
std::shared_ptr<gme_Mesh> TwoBlocks() {
  std::shared_ptr<gme_Mesh> mesh(tst_HexBlock(2, 2, 2).release());
  mesh->AppendMesh(*tst_HexBlock(2, 2, 2, 2.05, 0, 0));
  return mesh;
}

TEST_F(qre_Methods, TheHiddenRerunSearchesTheCachedEvaluatorOnlyWhileItIsCurrent) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = aso_AddPart(mdb, "Box", std::make_unique<gml_GeometricModel>(tst_Body(tst_Box)));
  auto rerun = [&] {
    omu_Arguments args;
    EXPECT_EQ(Call(part, "p", "_queryMeshProximity", args), nullptr);
  };
  mgt_MeshProximityCache& cache = *omi_Singleton<mgt_MeshProximityCache>::Instance();
  cache.ClearEvaluator();
  rerun();  // no evaluator: nothing happens

  std::shared_ptr<gme_Mesh> mesh = TwoBlocks();
  cache.SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(mesh, 1000, 0.1));
  EXPECT_TRUE(cache.GetEvaluator()->GetEdgesAtProximity(0)->IsEmpty());
  rerun();
  // The facing sides of the two blocks are within the tolerance.
  EXPECT_FALSE(cache.GetEvaluator()->GetEdgesAtProximity(0)->IsEmpty());

  // Changed since the evaluator was made: the rerun searches nothing.
  std::shared_ptr<gme_Mesh> other = TwoBlocks();
  cache.SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(other, 1000, 0.1));
  other->InvalidateMeshData();
  ASSERT_TRUE(cache.GetEvaluator()->IsStale());
  rerun();
  EXPECT_TRUE(cache.GetEvaluator()->GetEdgesAtProximity(0)->IsEmpty());
  omi_Singleton<mgt_MeshProximityCache>::Finalize();
}

TEST(qre_Highlight, MarksComponentsInTheCurrentViewportAndClearsThem) {
  gml_GeometricModel model(tst_Body(tst_Box));
  qreK_Components components{model.GetFace(1), model.GetFace(2), model.GetEdge(3), model.GetVertex(4),
                             model.GetCell(1)};
  gdy_Scene* before = gcu_SetCurrentScene(nullptr);
  EXPECT_FALSE(qreK_Highlight(components, 1000));
  qreK_ClearHighlightedGeometry();  // nothing to clear, nothing happens
  gdy_Scene scene;
  gcu_SetCurrentScene(&scene);
  int const refreshes = scene.Refreshes();
  EXPECT_TRUE(qreK_Highlight(components, 1000));
  EXPECT_EQ(scene.Refreshes(), refreshes + 1);
  gdy_CompositeHitSet shown = scene.GetGdyEditor()->Highlighted();
  EXPECT_EQ(shown.HitCount(), 5);
  g3d_Point p{0.0f, 0.0f, 0.0f};
  scene.GetGdyEditor()->GetTransientEditor()->AddPoint(p);
  qreK_ClearHighlightedGeometry();
  EXPECT_EQ(scene.GetGdyEditor()->Highlighted().HitCount(), 0);
  EXPECT_TRUE(scene.GetGdyEditor()->GetTransientEditor()->Points().empty());
  EXPECT_EQ(scene.Refreshes(), refreshes + 2);
  gcu_SetCurrentScene(before);
  // The invalid-entity list is only kept.
  qreK_SetInvalidEntsList(&components);
  EXPECT_EQ(qreK_GetInvalidEntsList(), &components);
  qreK_SetInvalidEntsList(nullptr);
}

}  // namespace
