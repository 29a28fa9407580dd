// The orientation arrows of a viewport (beam tangents, axisymmetric
// normals), their cache against the display time stamps, the showing from
// procedures, and the flip commands the mesh tools' writer sends.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>

#include "cmdK_CommandDeliveryRole.h"
#include "ftr_Feature.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_DisplayRep.h"
#include "gdy_Scene.h"
#include "gml_ElemGeomSense.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_Fixture.h"
#include "mgt_Procedure.h"
#include "mgt_QueryPropertyEditor.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "omi_Singleton.h"

namespace {

// Two three-node beams along x from the origin, the second one reversed.
std::shared_ptr<gme_Mesh const> Beams() {
  auto nd = std::make_unique<bme_NodeData>();
  for (double x : {0.0, 2.0, 1.0, 4.0, 3.0}) nd->Append(x, 0, 0);
  auto ed = std::make_unique<bme_ElementData>();
  // B32: end, end, middle.
  ed->AddClass(bme_ElementClass::ConstructObject(2, "B32", std::vector<int>{0, 1, 2, 3, 1, 4}));
  return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

// A straight wire edge from (0, 0, 0) to (0, 6, 0).
std::shared_ptr<gml_GeometricModel const> Wire() {
  TopoDS_Shape const edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 6, 0)).Edge();
  return std::make_shared<gml_GeometricModel const>(edge);
}

class OrientationDisplay : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& beams = tst_AddPart(mdb, "Beams", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(beams.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&beams.GetFeatureList(), Beams())));
    ftr_PrimaryObject& wire = tst_AddPart(mdb, "Wire");
    ASSERT_TRUE(wire.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&wire.GetFeatureList(), Wire())));
    bas_Basis::Replace(mdb);
    gcu_SetCurrentScene(&scene_);
    scene_.SetDisplayRepresentation(&rep_);
    scene_.SetExtent(g3d_Sphere{g3d_Point{0.f, 0.f, 0.f}, 40.f});
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    mgt_Fixture::TearDown();
  }
  void Show(char const* part) {
    scene_.SetPrimaryObject(const_cast<ptoK_Part*>(&PartNamed(part)));
  }
  mgt_QueryPropertyEditor* Editor() {
    return dynamic_cast<mgt_QueryPropertyEditor*>(
        scene_.GetGdyEditor()->GetGeomEditorByType(mgt_QueryPropertyEditor::TypeName()));
  }
  // The base's showing, as a procedure does it.
  struct Proc : mgt_Procedure {
    void Start(omu_Primitive const*) override {}
    void StepDoneHook(modC_Step*) override {}
  };

  gdy_Scene scene_;
  gdy_DisplayRep rep_;
};

void ExpectArrow(mgt_QueryPropertyEditor::Arrow const& a, std::vector<double> const& start,
                 std::vector<double> const& direction) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.start[k], start[std::size_t(k)], 1e-6) << k;
    EXPECT_NEAR(a.direction[k], direction[std::size_t(k)], 1e-6) << k;
  }
  EXPECT_EQ(a.color, (g3d_Color{0.f, 1.f, 1.f, 1.f}));
}

TEST_F(OrientationDisplay, BeamsGetOneArrowEachFromTheirFirstNodeTowardsTheSecond) {
  Show("Beams");
  Proc proc;
  EXPECT_EQ(Editor(), nullptr);
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, true);
  ASSERT_NE(Editor(), nullptr);
  std::vector<mgt_QueryPropertyEditor::Arrow> const arrows = Editor()->Draw(scene_);
  ASSERT_EQ(arrows.size(), 2u);
  // A twentieth of the extent radius long.
  ExpectArrow(arrows[0], {1, 0, 0}, {2, 0, 0});
  ExpectArrow(arrows[1], {3, 0, 0}, {-2, 0, 0});
  // Kept while nothing changes; built again when the scene's stamp rises.
  Editor()->Draw(scene_);
  EXPECT_EQ(Editor()->Builds(), 1);
  scene_.UpdateTimestamp();
  Editor()->Draw(scene_);
  EXPECT_EQ(Editor()->Builds(), 2);
  rep_.SetTimeStamp(ftr_NextTimeStamp());
  Editor()->Draw(scene_);
  EXPECT_EQ(Editor()->Builds(), 3);
  // Elements outside the display group get none.
  auto group = std::make_shared<gdy_DisplayGroup>();
  omi_BlkBitVect second;
  second.SetBit(1);
  group->SetElements(1000, second);
  scene_.GetGdyEditor()->SetDisplayGroup(group);
  std::vector<mgt_QueryPropertyEditor::Arrow> const shown = Editor()->Draw(scene_);
  ASSERT_EQ(shown.size(), 1u);
  ExpectArrow(shown[0], {3, 0, 0}, {-2, 0, 0});
  // Axisymmetric normals: (0, 0, 1) x the tangent.
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::AXISYMMETRIC_NORMALS, false);
  scene_.UpdateTimestamp();
  ExpectArrow(Editor()->Draw(scene_)[0], {3, 0, 0}, {0, -2, 0});
  // Mode 0 draws nothing and empties the cache; hiding makes no editor.
  mgt_HideQueryProperty(true);
  EXPECT_EQ(Editor()->GetMode(), mgt_QueryPropertyEditor::NONE);
  EXPECT_TRUE(Editor()->Draw(scene_).empty());
  // Another scene than the current one draws nothing.
  gdy_Scene other;
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, false);
  EXPECT_TRUE(Editor()->Draw(other).empty());
}

TEST_F(OrientationDisplay, AWireEdgeAgainstItsSenseGetsItsArrowReversed) {
  Show("Wire");
  Proc proc;
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, false);
  ASSERT_EQ(Editor()->Draw(scene_).size(), 1u);
  ExpectArrow(Editor()->Draw(scene_)[0], {0, 3, 0}, {0, 2, 0});
  // The flip reverses the edge's sense; a command empties the cache at the
  // next showing though no stamp has changed.
  bas_Mdb mdb = bas_Basis::Fetch();
  gdy_CompositeHitSet edge;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, 1000);
  hit->AddHit(1);
  edge.AddCompositeHit(std::move(hit));
  mgt_FlipTangent(mdb.GetModel("Model-1")->GetPart("Wire"), edge, nullptr);
  bas_Basis::Replace(mdb);
  Show("Wire");
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, false);
  ExpectArrow(Editor()->Draw(scene_)[0], {0, 3, 0}, {0, 2, 0});
  proc.ResetDisplay();
  proc.ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, false);
  ExpectArrow(Editor()->Draw(scene_)[0], {0, 3, 0}, {0, -2, 0});
  EXPECT_TRUE(mgt_HasBeamOrientationRegions(&PartNamed("Wire")));
}

// A recording delivery: the texts handed over, none run.
struct Recording : cmdK_CommandDeliveryRole {
  void ProcessCommand(cow_String const& text) override { texts.push_back(text.Std()); }
  std::vector<std::string> texts;
};

class FlipCommand : public OrientationDisplay {
protected:
  void SetUp() override {
    OrientationDisplay::SetUp();
    previous_ = omi_Singleton<cmdK_CommandDeliveryRole>::Peek();
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(&recording_);
    writer_ = std::make_unique<gcu_GeomCommandObj>(&PartNamed("Beams"),
                                                   omu_Shortcut(omu_SimpleTermShortcutImpl("mdb.models['Model-1'].parts['Beams']")));
    scene_.SetCommandObject(writer_.get());
    Show("Beams");
  }
  void TearDown() override {
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(previous_);
    OrientationDisplay::TearDown();
  }
  Recording recording_;
  cmdK_CommandDeliveryRole* previous_ = nullptr;
  std::unique_ptr<gcu_GeomCommandObj> writer_;
};

TEST_F(FlipCommand, WithoutAReferenceOneCommandAndNoTemporaries) {
  mgt_CommandObj command;
  command.FlipNormal(nullptr);
  ASSERT_EQ(recording_.texts.size(), 1u);
  EXPECT_EQ(recording_.texts[0], "p.flipNormal(regions=regions)");
  EXPECT_EQ(writer_->TemporariesMask(), 0);
  command.FlipTangent();
  EXPECT_EQ(recording_.texts.back(), "p.flipTangent(regions=regions)");
}

TEST_F(FlipCommand, AReferenceElementComesAfterTheObjectAndItsTemporaries) {
  mgt_CommandObj command;
  gdy_BitVecCompHit reference(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  reference.AddHit(1);
  command.FlipNormal(&reference);
  ASSERT_EQ(recording_.texts.size(), 2u);
  EXPECT_EQ(recording_.texts[0], "p = mdb.models['Model-1'].parts['Beams']\n");
  EXPECT_EQ(recording_.texts[1], "p.flipNormal(regions=regions, referenceRegion=p.elements[1])");
  EXPECT_EQ(writer_->TemporariesMask() & 0x40, 0x40);
  // An element the mesh does not have: the object line went, then the error.
  gdy_BitVecCompHit missing(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  missing.AddHit(7);
  recording_.texts.clear();
  try {
    command.FlipNormal(&missing);
    ADD_FAILURE() << "no error";
  } catch (nex_Exception const& e) {
    EXPECT_EQ(e.AsString().Std(), "Unexpected error retrieving reference region.");
    EXPECT_EQ(e.File().Std(), "module/mgt/impl/mgt_CommandObj");
  }
  EXPECT_EQ(recording_.texts.size(), 1u);
}

}  // namespace
