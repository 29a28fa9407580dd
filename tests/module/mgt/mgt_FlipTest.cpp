// Flipping element orientation: the sense properties appended to a part
// with shell faces, and the elements of orphan meshes flipped through the
// mesh editor with their undo record and shortfall messages.
#include <memory>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>
#include <string>
#include <vector>

#include "ftr_FeatureList.h"
#include "gme_MeshUndo.h"
#include "brp_HitRecord.h"
#include "gdy_HitRecordList.h"
#include "gml_ElemGeomSense.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_Fixture.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "omi_Singleton.h"
#include "rgnF_ElemGeomSenseProp.h"
#include "tst_Geometry.h"

namespace {

gdy_CompositeHitSet Hits(int record, int kind, std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(record, kind, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}
gdy_CompositeHitSet Faces(std::vector<int> const& faces) { return Hits(gdy_GEOM_HITREC, gdy_FACE_HIT, faces); }
gdy_CompositeHitSet Elements(std::vector<int> const& elements) {
  return Hits(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, elements);
}

// Three quadrilaterals: the first two share an edge, the third stands
// apart; or three hexahedra in a row; or a chain of three beams.
std::shared_ptr<gme_Mesh const> Mesh(char const* type, int nodesPerElement) {
  if (nodesPerElement == 8) return std::shared_ptr<gme_Mesh const>(tst_HexBlock(3, 1, 1));
  auto nd = std::make_unique<bme_NodeData>();
  std::vector<int> rows;
  if (nodesPerElement == 4) {
    double const xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                             {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    for (auto const& p : xyz) nd->Append(p[0], p[1], p[2]);
    rows = {0, 1, 4, 3, 1, 2, 5, 4, 6, 7, 8, 9};
  } else {
    for (int i = 0; i < 4; ++i) nd->Append(i, 0, 0);
    rows = {0, 1, 1, 2, 2, 3};
  }
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(3, type, rows));
  return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

std::vector<int> Row(gme_Mesh const& m, int e) {
  bme_ElementData const& ed = m.ConstGetElementData();
  return std::vector<int>(ed.Connectivity(e), ed.Connectivity(e) + ed.Topology(e).NumNodes());
}

class Flip : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    UndoStack().Reset();
    UndoStack().EnableCache(true);
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& plate = tst_AddPart(mdb, "Plate");
    ASSERT_TRUE(plate.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &plate.GetFeatureList(), std::make_shared<gml_GeometricModel const>(tst_PatternedPlate(2, 1)))));
    AddMeshPart(mdb, "Quads", Mesh("S4R", 4));
    AddMeshPart(mdb, "Hexes", Mesh("C3D8R", 8));
    AddMeshPart(mdb, "Beams", Mesh("B31", 2));
    // A wire edge along y and, in a planar and an axisymmetric model, the
    // plate and the wire.
    TopoDS_Shape const edge = BRepBuilderAPI_MakeEdge(gp_Pnt(1, 0, 0), gp_Pnt(1, 4, 0)).Edge();
    for (char const* name : {"Wire", "AxiWire"}) {
      ftr_PrimaryObject& wire = tst_AddPart(mdb, name);
      ASSERT_TRUE(wire.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
          &wire.GetFeatureList(), std::make_shared<gml_GeometricModel const>(edge))));
    }
    ftr_PrimaryObject& planar = tst_AddPart(mdb, "PlanarPlate");
    ASSERT_TRUE(planar.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &planar.GetFeatureList(), std::make_shared<gml_GeometricModel const>(tst_PatternedPlate(2, 1)))));
    SetSpace(mdb, "AxiWire", ftr_Theory::AXISYMMETRIC);
    SetSpace(mdb, "PlanarPlate", ftr_Theory::TWO_D_PLANAR);
    bas_Basis::Replace(mdb);
  }
  void TearDown() override {
    UndoStack().Reset();
    mgt_Fixture::TearDown();
  }
  static void SetSpace(bas_Mdb& mdb, char const* part, int space) {
    ftr_Theory theory;
    theory.space = space;
    mdb.GetModel("Model-1")->GetPart(part)->GetFeatureList().SetTheory(1000, theory);
  }
  static gme_MeshUndoStack& UndoStack() { return *omi_Singleton<gme_MeshUndoStack>::Instance(); }
  static void AddMeshPart(bas_Mdb& mdb, char const* name, std::shared_ptr<gme_Mesh const> mesh) {
    ftr_PrimaryObject& p = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(
        p.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&p.GetFeatureList(), mesh)));
  }
  // Runs the flip on a working copy of the part and makes it current;
  // answers the message thrown, empty when none.
  static std::string Run(char const* part, gdy_CompositeHitSet const& selection, gdy_CompositeHitSet const* reference,
                         gme_FlipType type) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject* p = mdb.GetModel("Model-1")->GetPart(part);
    std::string message;
    try {
      gdy_CompositeHit const* ref = reference ? reference->GetCompositeHit(0) : nullptr;
      if (type == gme_FLIP_NORMALS)
        mgt_FlipNormal(p, selection, ref);
      else
        mgt_FlipTangent(p, selection, ref);
    } catch (nex_Exception const& e) {
      message = e.AsString().Std();
      EXPECT_EQ(e.File().Std(), "module/mgt/impl/mgt_ElementOrientationUtils");
    }
    bas_Basis::Replace(mdb);
    return message;
  }
  ftr_FeatureList const& List(char const* part) const { return PartNamed(part).ConstGetFeatureList(); }
  // The sense properties of the part, in list order: their senses.
  std::vector<bool> Properties(char const* part) const {
    std::vector<bool> out;
    ftr_FeatureList const& list = List(part);
    for (int id : list.Ids())
      if (auto const* p = dynamic_cast<rgnF_ElemGeomSenseProp const*>(list.ConstGet(id))) out.push_back(p->Sense());
    return out;
  }
  bool Sense(int face) const {
    gml_GeometricModel const* gm = brp_ConstGetGM(List("Plate").ConstEvaluatedRep(), 1000);
    return gml_GetElemGeomSense(gm->GetFace(face));
  }
  std::shared_ptr<gme_Mesh const> MeshOf(char const* part) const {
    return std::shared_ptr<gme_Mesh const>(mes_GetMesh(List(part), 1000));
  }
};

TEST_F(Flip, SenseOfShellFacesAppendsOnePropertyASense) {
  ASSERT_TRUE(Sense(1) && Sense(2));
  EXPECT_EQ(Run("Plate", Faces({1}), nullptr, gme_FLIP_NORMALS), "");
  EXPECT_EQ(Properties("Plate"), (std::vector<bool>{false}));
  EXPECT_FALSE(Sense(1));
  EXPECT_TRUE(Sense(2));
  // A mixed list: the reversed face becomes true first, then the other false.
  EXPECT_EQ(Run("Plate", Faces({1, 2}), nullptr, gme_FLIP_NORMALS), "");
  EXPECT_EQ(Properties("Plate"), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(Sense(1));
  EXPECT_FALSE(Sense(2));
  // Twice on the same face gives back its first sense.
  EXPECT_EQ(Run("Plate", Faces({2}), nullptr, gme_FLIP_NORMALS), "");
  EXPECT_TRUE(Sense(2));
  // The senses are set again by a replay of the list.
  bas_Mdb mdb = bas_Basis::Fetch();
  ASSERT_TRUE(mdb.GetModel("Model-1")->GetPart("Plate")->GetFeatureList().Regenerate());
  bas_Basis::Replace(mdb);
  EXPECT_TRUE(Sense(1));
  EXPECT_TRUE(Sense(2));
  // Nothing for an empty selection or no object.
  EXPECT_EQ(Run("Plate", gdy_CompositeHitSet(), nullptr, gme_FLIP_NORMALS), "");
  mgt_FlipNormal(nullptr, Faces({1}), nullptr);
  EXPECT_EQ(Properties("Plate").size(), 4u);
}

TEST_F(Flip, OrphanElementsFlipWithTheirUndoAndSayWhatFellShort) {
  std::shared_ptr<gme_Mesh const> before = MeshOf("Quads");
  EXPECT_EQ(Run("Quads", Elements({0, 2}), nullptr, gme_FLIP_NORMALS), "");
  std::shared_ptr<gme_Mesh const> flipped = MeshOf("Quads");
  EXPECT_EQ(Row(*flipped, 0), (std::vector<int>{0, 3, 4, 1}));
  EXPECT_EQ(Row(*flipped, 1), Row(*before, 1));
  EXPECT_EQ(gme_GetEdgesWhereNormalsFlip(*flipped), (std::vector<std::pair<int, int>>{{1, 4}}));

  // With element 1 as reference the other two are to follow it: only its
  // neighbour is reached; that flip stays.
  gdy_CompositeHitSet const reference = Elements({1});
  EXPECT_EQ(Run("Quads", Elements({0, 1, 2}), &reference, gme_FLIP_NORMALS),
            "Not all of the selected elements could be reached \nfrom the reference element via the topology.");
  std::shared_ptr<gme_Mesh const> partial = MeshOf("Quads");
  EXPECT_EQ(Row(*partial, 0), Row(*before, 0));
  EXPECT_TRUE(gme_GetEdgesWhereNormalsFlip(*partial).empty());
  // Hexahedra carry no normal.
  EXPECT_EQ(Run("Hexes", Elements({0, 1, 2}), nullptr, gme_FLIP_NORMALS),
            "None of the selected elements could be flipped.");
}

TEST_F(Flip, TangentsOfBeamsAreUndoneUnderFlipNormals) {
  EXPECT_EQ(Run("Beams", Elements({1}), nullptr, gme_FLIP_TANGENTS), "");
  EXPECT_EQ(Row(*MeshOf("Beams"), 1), (std::vector<int>{2, 1}));
  atr_String label;
  ASSERT_TRUE(UndoStack().HasUndo(List("Beams"), cow_List<int>() << 1000, &label));
  EXPECT_EQ(label.Std(), "Flip normals");
  // Beams carry no normal outside an axisymmetric part.
  EXPECT_EQ(Run("Beams", Elements({0, 1}), nullptr, gme_FLIP_NORMALS),
            "None of the selected elements could be flipped.");
  EXPECT_FALSE(mgt_HasShellOrientationRegions(&PartNamed("Beams"), false));
  EXPECT_TRUE(mgt_HasBeamOrientationRegions(&PartNamed("Beams")));
  EXPECT_TRUE(mgt_HasShellOrientationRegions(&PartNamed("Quads"), false));
  EXPECT_FALSE(mgt_HasBeamOrientationRegions(&PartNamed("Quads")));
  EXPECT_TRUE(mgt_HasShellOrientationRegions(&PartNamed("Plate"), false));
  EXPECT_FALSE(mgt_HasShellOrientationRegions(&PartNamed("Part-1"), false));
}

// The part's first edge or face picked, as a region step's selection.
gdy_HitRecordList Picked(brp_HitRecord::brp_CType type) {
  gdy_HitRecordList picks;
  picks.Emplace<brp_HitRecord>(type, 1000, 1);
  return picks;
}

TEST_F(Flip, AxisymmetricWiresCarryNormalsAndNoTangents) {
  ftr_PrimaryObject const* axi = &PartNamed("AxiWire");
  ftr_PrimaryObject const* wire = &PartNamed("Wire");
  EXPECT_TRUE(mgt_IsAxisymmetric(axi));
  EXPECT_FALSE(mgt_IsAxisymmetric(wire));
  gdy_HitRecordList const edge = Picked(brp_HitRecord::brp_EDGE);
  // The normal flip takes the wire edge in both; the tangent tests reject
  // everything in an axisymmetric part.
  EXPECT_TRUE(mgt_AllSelectionsShellFlippable(axi, edge, nullptr));
  EXPECT_TRUE(mgt_AllSelectionsShellFlippable(wire, edge, nullptr));
  EXPECT_FALSE(mgt_IsTangentFlippable(axi, nullptr, edge[0]));
  EXPECT_TRUE(mgt_IsTangentFlippable(wire, nullptr, edge[0]));
  EXPECT_TRUE(mgt_HasShellOrientationRegions(axi, false));
  EXPECT_FALSE(mgt_HasBeamOrientationRegions(axi));
  EXPECT_TRUE(mgt_HasBeamOrientationRegions(wire));
  // A plate's face is no wire edge.
  EXPECT_FALSE(mgt_IsTangentFlippable(&PartNamed("Plate"), nullptr, Picked(brp_HitRecord::brp_FACE)[0]));
}

TEST_F(Flip, PlanarFacesAlreadyAlongZCannotBeFlipped) {
  gdy_HitRecordList const face = Picked(brp_HitRecord::brp_FACE);
  // The plate lies in z = 0 with its normal along +Z: only a planar or
  // axisymmetric part counts that as already right.
  EXPECT_TRUE(mgt_AnySelectionNormalAlongZ(&PartNamed("PlanarPlate"), face, nullptr));
  EXPECT_FALSE(mgt_AnySelectionNormalAlongZ(&PartNamed("Plate"), face, nullptr));
  EXPECT_TRUE(mgt_AllSelectionsShellFlippable(&PartNamed("Plate"), face, nullptr));
  // Faces by sense: both shell faces forward, nothing else.
  std::vector<int> reversed, forward, other;
  mgt_ClassifyFacesBySense(&PartNamed("Plate"), reversed, forward, other);
  EXPECT_TRUE(reversed.empty());
  EXPECT_EQ(forward, (std::vector<int>{1, 2}));
  EXPECT_TRUE(other.empty());
  // An orphan mesh part adds nothing.
  mgt_ClassifyFacesBySense(&PartNamed("Quads"), reversed, forward, other);
  EXPECT_EQ(forward.size(), 2u);
}

}  // namespace
