// The orient-mesh procedure driven headless: refused on parts that are not
// deformable, then on a deformable mesh-only part (a row of three
// hexahedra, and a quadrilateral apart, built from Python and made
// deformable through the feature list): the stack display while it runs,
// the selection checks, the reference on the selection's boundary, the
// confirmation, the command and the oriented mesh, and the arrows' toggle
// kept between runs.
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_NodeData.h"
#include "edtK_OrientMeshProc.h"
#include "edt_ScriptFixture.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "gme_Mesh.h"
#include "modC_Driver.h"
#include "mes_EvaluatedMesh.h"
#include "modC_Step.h"
#include "ome_Mesh.h"
#include "rgnK_SelectRegionStep.h"
#include "tst_Model.h"

namespace {

char const* const builder =
    "from meshEdit import HEX8\n"
    "def _block(withQuad):\n"
    "    if 'W' in mdb.models.keys():\n"
    "        del mdb.models['W']\n"
    "    m = mdb.Model(name='W')\n"
    "    m.Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n"
    "    P = lambda: mdb.models['W'].parts['R']\n"
    "    for k in range(2):\n"
    "        for j in range(2):\n"
    "            for i in range(4):\n"
    "                P().Node(coordinates=(i, j, k))\n"
    "    for i in range(3):\n"
    "        c = (i, i + 1, i + 5, i + 4, i + 8, i + 9, i + 13, i + 12)\n"
    "        P().Element(nodes=[P().nodes[n] for n in c], elemShape=HEX8)\n"
    "    if withQuad:\n"
    "        for x, y in ((0, 0), (1, 0), (1, 1), (0, 1)):\n"
    "            P().Node(coordinates=(x, y, 5))\n"
    "        P().Element(nodes=[P().nodes[n] for n in (16, 17, 18, 19)], elemShape=QUAD4)\n"
    "from meshEdit import WEDGE6\n"
    "def _hexAndWedge():\n"
    "    if 'W' in mdb.models.keys():\n"
    "        del mdb.models['W']\n"
    "    m = mdb.Model(name='W')\n"
    "    m.Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n"
    "    P = lambda: mdb.models['W'].parts['R']\n"
    "    for xyz in ((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1),\n"
    "                (2, 0, 0), (2, 1, 0)):\n"
    "        P().Node(coordinates=xyz)\n"
    "    P().Element(nodes=[P().nodes[n] for n in range(8)], elemShape=HEX8)\n"
    "    P().Element(nodes=[P().nodes[n] for n in (1, 5, 8, 2, 6, 9)], elemShape=WEDGE6)\n";

class OrientMesh : public edt_ScriptFixture {
protected:
  void SetUp() override {
    edt_ScriptFixture::SetUp();
    edtK_OrientMeshProc::SetShowsArrows(true);
    ASSERT_TRUE(Run(builder));
  }
  void TearDown() override {
    driver_.reset();
    edt_ScriptFixture::TearDown();
  }
  // The row of hexahedra (and the quadrilateral), made deformable.
  void Block(bool withQuad) {
    ASSERT_TRUE(Run(std::string("_block(") + (withQuad ? "True" : "False") + ")\n"));
    bas_Mdb mdb = bas_Basis::Fetch();
    tst_MakeDeformable(*mdb.GetModel("W")->GetPart("R"));
    bas_Basis::Replace(mdb);
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  }
  modC_Driver& Drive() {
    driver_ = std::make_unique<modC_Driver>();
    EXPECT_TRUE(driver_->StartMode("edt", "edtK_OrientMesh"));
    return *driver_;
  }
  edtK_OrientMeshProc& Proc() { return dynamic_cast<edtK_OrientMeshProc&>(*driver_->Procedure()); }
  std::string Error(int& id) const {
    auto* e = driver_->StepAs<modC_ErrorStep>();
    if (!e) return "(no error step)";
    id = e->StepId();
    return e->Message().Std();
  }
  static int TopId(modC_Driver const& d) {
    modC_Step const* s = d.Procedure() ? d.Procedure()->CurrentStep() : nullptr;
    return s ? s->StepId() : -1;
  }
  gdy_GeomEditor& Mesh() { return *scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  static gme_Mesh const& PartMesh() { return *ftr_ConstGetGmeMesh(CurrentPart()->ConstGetFeatureList(), ftr_OWNER_ID); }
  std::unique_ptr<modC_Driver> driver_;
};

TEST_F(OrientMesh, OnlyDeformableMeshesAreWorkedOn) {
  Build(0);
  modC_Driver& d = Drive();
  int id = 0;
  EXPECT_EQ(Error(id),
            "The mesh stack orientation tool is only applicable\nto deformable meshes that are intended for use "
            "in\na continuum shell or gasket type analysis.");
  EXPECT_EQ(id, edtK_OrientMeshProc::END_ERROR);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_FALSE(Mesh().ShowsMeshStackOrientation());
}

TEST_F(OrientMesh, SelectionsOfTwoDimensionsAreRefused) {
  Block(true);
  modC_Driver& d = Drive();
  EXPECT_EQ(TopId(d), edtK_OrientMeshProc::SELECT);
  EXPECT_EQ(d.Prompt().Std(), "Select the elements to orient (Brown=top, Purple=bottom)");
  EXPECT_TRUE(Mesh().ShowsMeshStackOrientation());
  ASSERT_NE(Mesh().GetPDO(ftr_OWNER_ID)->ElemColorTable(), nullptr);
  EXPECT_EQ(Mesh().GetPDO(ftr_OWNER_ID)->ElemColorTable()->NumStacked(), 4);
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 3}));
  int id = 0;
  EXPECT_EQ(Error(id), "Only elements of the same dimension can be oriented.");
  EXPECT_EQ(id, edtK_OrientMeshProc::END_ERROR);
  d.Done();
  EXPECT_TRUE(d.IsEnded());
  EXPECT_TRUE(Sent().empty());
  driver_.reset();
  EXPECT_FALSE(Mesh().ShowsMeshStackOrientation());
  EXPECT_EQ(Mesh().GetPDO(ftr_OWNER_ID)->ElemColorTable(), nullptr);
}

// A face between two selected hexahedra is refused and the reference asked
// again with the selection kept; No sends nothing; Yes with the first
// hexahedron's bottom turns every hexahedron over.
TEST_F(OrientMesh, TheReferenceMustBoundTheSelectionAndIsConfirmed) {
  Block(false);
  modC_Driver& d = Drive();
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1, 2}));
  ASSERT_EQ(TopId(d), edtK_OrientMeshProc::REFERENCE);
  EXPECT_EQ(d.Prompt().Std(), "Select a top face as a reference orientation");
  EXPECT_FALSE(Proc().ReferenceIsEdge());
  // Hexahedron 0's face towards hexahedron 1.
  gme_Mesh const& mesh = PartMesh();
  int inner = -1;
  for (int f = 0; f < 6; ++f) {
    int n = 0, nf = 0;
    if (mesh.GetFaceKeys().Neighbour(0, f, n, nf) && n == 1) inner = f;
  }
  ASSERT_GE(inner, 2);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {inner}));
  int id = 0;
  EXPECT_EQ(Error(id), "Choose a reference top face/edge that is on\nthe boundary of the highlighted selection.");
  EXPECT_EQ(id, edtK_OrientMeshProc::REFERENCE_ERROR);
  d.Done();
  EXPECT_EQ(TopId(d), edtK_OrientMeshProc::REFERENCE);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0}));  // element 0, face 0: its bottom
  ASSERT_EQ(TopId(d), edtK_OrientMeshProc::CONFIRM);
  EXPECT_EQ(d.Prompt().Std(), "OK to orient elements?");
  EXPECT_EQ(Proc().EncodedReference(), 0u);
  d.Press(1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(TopId(d), edtK_OrientMeshProc::SELECT);

  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1, 2}));
  d.Pick(Hits(gdy_ELEMFACE_HIT, {0}));
  d.Press(0);
  std::vector<std::string> const sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "p.orientElements(pickedElements=elements, referenceRegion=p.elements[0].elementFaces[0])");
  EXPECT_EQ(TopId(d), edtK_OrientMeshProc::SELECT);
  // Every hexahedron's top (corners 4 to 7) now lies at z = 0.
  gme_Mesh const& after = PartMesh();
  ASSERT_EQ(after.NumElements(), 3);
  for (int e = 0; e < 3; ++e)
    for (int k = 4; k < 8; ++k)
      EXPECT_EQ(after.ConstGetNodeData().Coords(after.ConstGetElementData().Connectivity(e)[k])[2], 0.0) << e;
}

// A wedge beside a hexahedron, its triangles upright: orienting from the
// hexahedron's top would make one of the wedge's quadrilateral faces its
// top, which is refused before anything is sent.
TEST_F(OrientMesh, AWedgeThatWouldNeedAQuadrilateralTopIsRefused) {
  ASSERT_TRUE(Run("_hexAndWedge()\n"));
  bas_Mdb mdb = bas_Basis::Fetch();
  tst_MakeDeformable(*mdb.GetModel("W")->GetPart("R"));
  bas_Basis::Replace(mdb);
  before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  modC_Driver& d = Drive();
  d.Pick(Hits(gdy_ELEMENT_HIT, {0, 1}));
  ASSERT_EQ(TopId(d), edtK_OrientMeshProc::REFERENCE);
  d.Pick(Hits(gdy_ELEMFACE_HIT, {1}));  // the hexahedron's top
  int id = 0;
  EXPECT_EQ(Error(id),
            "Some wedge elements cannot be oriented because\nthe quad faces of these elements cannot be specified\nas "
            "top or bottom faces.");
  EXPECT_EQ(id, edtK_OrientMeshProc::END_ERROR);
  EXPECT_TRUE(Sent().empty());
  // The mesh is untouched: the trial ran on a copy.
  EXPECT_EQ(PartMesh().ConstGetElementData().Connectivity(1)[2], 8);
}

// Gaskets: a first-order one is taken (the reference is asked for), a
// second-order one refused with its text. The part's mesh is replaced
// through the C++ road, as no script makes gasket elements.
TEST_F(OrientMesh, SecondOrderGasketsAreRefused) {
  for (auto const& [type, nodes] : {std::pair<char const*, int>{"GK3D8", 8}, {"GK3D20", 20}}) {
    SCOPED_TRACE(type);
    Block(false);
    auto nd = std::make_unique<bme_NodeData>();
    for (int i = 0; i < nodes; ++i) nd->Append(i % 2, i / 2 % 2, i / 4);
    std::vector<int> row;
    for (int i = 0; i < nodes; ++i) row.push_back(i);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(1, type, std::move(row)));
    bas_Mdb mdb = bas_Basis::Fetch();
    mes_SetMesh(mdb.GetModel("W")->GetPart("R")->GetFeatureList(), ftr_OWNER_ID,
                std::make_shared<ome_Mesh>(ftr_OWNER_ID, std::move(nd), std::move(ed)));
    bas_Basis::Replace(mdb);
    modC_Driver& d = Drive();
    d.Pick(Hits(gdy_ELEMENT_HIT, {0}));
    if (nodes == 8) {
      EXPECT_EQ(TopId(d), edtK_OrientMeshProc::REFERENCE);
    } else {
      int id = 0;
      EXPECT_EQ(Error(id),
                "Second-order gasket elements cannot be oriented directly.\n\nConvert the gaskets to conventional "
                "elements by assigning\nan appropriate element type, orient the elements and then \nconvert back to "
                "gaskets.");
      EXPECT_EQ(id, edtK_OrientMeshProc::END_ERROR);
    }
    EXPECT_TRUE(Sent().empty());
    driver_.reset();
  }
}

// A lone quadrilateral: a top edge is asked for; arrows are on offer and,
// switched off, stay off in the next run.
TEST_F(OrientMesh, QuadrilateralsAskForAnEdgeAndTheArrowsChoiceIsKept) {
  Block(true);
  {
    modC_Driver& d = Drive();
    auto* select = dynamic_cast<rgnK_BasicSelectRgnStep*>(d.Procedure()->CurrentStep());
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->OptionsStep().Toggle("showArrows"));
    EXPECT_EQ(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().size(), 1u);
    select->OptionsStep().SetToggle("showArrows", false);
    EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().empty());
    d.Pick(Hits(gdy_ELEMENT_HIT, {3}));
    EXPECT_EQ(d.Prompt().Std(), "Select a top edge as a reference orientation");
    EXPECT_TRUE(Proc().ReferenceIsEdge());
    d.Cancel();
  }
  EXPECT_FALSE(edtK_OrientMeshProc::ShowsArrows());
  modC_Driver& d = Drive();
  auto* select = dynamic_cast<rgnK_BasicSelectRgnStep*>(d.Procedure()->CurrentStep());
  ASSERT_NE(select, nullptr);
  EXPECT_FALSE(select->OptionsStep().Toggle("showArrows"));
  EXPECT_TRUE(scene_.GetGdyEditor()->GetTransientEditor()->Arrows().empty());
}

}  // namespace
