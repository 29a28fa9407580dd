// The mesh stack orientation query, headless on mesh-only deformable parts:
// the colouring and its prompt, the ignore question for elements that do
// not stack, the refusals, the flips highlighted, the arrows' toggle kept
// between runs, and the viewport's colours put back at the end.
#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bme_FEMList.h"
#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "ftr_EvaluatedModels.h"
#include "gme_Mesh.h"
#include "shp_Topology.h"

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "modC_Driver.h"
#include "ome_Mesh.h"
#include "qreK_LabelMap.h"
#include "qreK_MeshOrientQueryProc.h"
#include "qre_ProcFixture.h"

namespace {

std::shared_ptr<gme_Mesh const> Shared(std::unique_ptr<ome_Mesh> m) { return std::shared_ptr<gme_Mesh const>(std::move(m)); }

// A 3 x 1 x 2 block with its first hexahedron upside down.
std::shared_ptr<gme_Mesh const> TurnedBlock() {
  std::unique_ptr<ome_Mesh> m = tst_HexBlock(3, 1, 2);
  bme_ElementData& ed = m->GetElementData();
  int* row = ed.MutableClass(0).MutableConnectivity(0);
  std::vector<int> const old(row, row + 8);
  int const order[8] = {4, 7, 6, 5, 0, 3, 2, 1};
  for (int k = 0; k < 8; ++k) row[k] = old[std::size_t(order[k])];
  m->InvalidateMeshData();
  return Shared(std::move(m));
}

// Two quadrilaterals and a triangle beside them.
std::shared_ptr<gme_Mesh const> QuadsAndTriangle() {
  auto nd = std::make_unique<bme_NodeData>();
  double const xy[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 0}};
  for (auto const& p : xy) nd->Append(p[0], p[1], 0);
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(2, "S4R", std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4}));
  ed->AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{2, 6, 5}));
  return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

class StackOrientation : public qre_Proc {
protected:
  void SetUp() override {
    qre_Proc::SetUp();
    qreK_MeshOrientQueryProc::SetShowsArrows(true);
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_Theory rigid;
    rigid.type = ftr_Theory::ANALYTIC_RIGID;
    struct Part {
      char const* name;
      std::shared_ptr<gme_Mesh const> mesh;
    } const parts[] = {{"Hexes", Shared(tst_HexBlock(3, 1, 2))}, {"Turned", TurnedBlock()},
                       {"Mixed", QuadsAndTriangle()},            {"Tets", Shared(tst_TetBlock(1, 1, 1))},
                       {"Rigid", Shared(tst_HexBlock(1, 1, 1))}};
    for (Part const& p : parts) {
      ftr_PrimaryObject& part = tst_AddPart(mdb, p.name, ftr_ORPHAN_MESH_PART_KIND);
      ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
          std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), p.mesh)));
      if (std::string(p.name) == "Rigid") part.GetFeatureList().SetTheory(int(ftr_OWNER_ID), rigid);
    }
    bas_Basis::Replace(mdb);
  }
  gdy_GeomEditor& Mesh() { return *scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor"); }
  bmg_ElemColorTable const* Colours() { return Mesh().GetPDO(int(ftr_OWNER_ID))->ElemColorTable(); }
  std::size_t Arrows() { return scene_.GetGdyEditor()->GetTransientEditor()->Arrows().size(); }
  void Start(modC_Driver& d, char const* part) {
    Show(&PartNamed(part));
    d.Start(Make("qreK_MeshOrientQueryProc"));
  }
  static std::vector<std::string> Controls(modC_Driver& d) {
    std::vector<std::string> out;
    if (auto* s = d.StepAs<modC_BasicStep>())
      for (cow_String const& n : s->ControlNames()) out.push_back(n.Std());
    return out;
  }
};

TEST_F(StackOrientation, HexahedraAreColouredAtOnceAndPutBackAtTheEnd) {
  {
    modC_Driver d;
    Start(d, "Hexes");
    EXPECT_EQ(d.StepId(), qreK_MeshOrientQueryProc::CLOSING_STEP);
    EXPECT_EQ(d.Prompt().Std(), "Hex (or wedge) faces are colored by orientation: Brown=top, Purple=bottom");
    EXPECT_EQ(LastDisplay(), "All elements in the mesh are oriented consistently.");
    EXPECT_TRUE(Texts(wip_Record::WARNING).empty());
    // No quadrilateral, no arrow and no toggle.
    EXPECT_EQ(Controls(d), std::vector<std::string>{"yesNoStep"});
    EXPECT_EQ(Arrows(), 0u);
    EXPECT_TRUE(Mesh().ShowsMeshStackOrientation());
    ASSERT_NE(Colours(), nullptr);
    EXPECT_EQ(Colours()->NumStacked(), 6);
    EXPECT_EQ(scene_.GetDisplayOptions().RenderStyle(), 2);
    EXPECT_EQ(MeshHighlights(), 0);
    d.Step()->Done();
    EXPECT_TRUE(d.IsEnded());
    d.Start(nullptr);
  }
  EXPECT_FALSE(Mesh().ShowsMeshStackOrientation());
  EXPECT_EQ(Colours(), nullptr);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(StackOrientation, AnUpsideDownHexahedronHighlightsItsBoundaries) {
  modC_Driver d;
  Start(d, "Turned");
  auto* p = dynamic_cast<qreK_MeshOrientQueryProc*>(d.Procedure());
  ASSERT_TRUE(p && p->FlipsPresent());
  EXPECT_EQ(ErrorText(*p, qreK_MeshOrientQueryProc::FLIPS_STEP),
            "The boundaries between elements with inconsistent\norientations are highlighted in red.");
  // The face above it (four edges) and the top edge shared with the one
  // beside it.
  EXPECT_EQ(MeshHighlights(), 5);
  d.Step()->Done();
  EXPECT_EQ(d.StepId(), qreK_MeshOrientQueryProc::CLOSING_STEP);
  d.Step()->Done();
  d.Start(nullptr);
  EXPECT_EQ(MeshHighlights(), 0);
}

TEST_F(StackOrientation, TrianglesAmongQuadrilateralsAreIgnoredOnlyWhenTheUserSays) {
  {
    modC_Driver d;
    Start(d, "Mixed");
    EXPECT_EQ(d.StepId(), qreK_MeshOrientQueryProc::IGNORE_STEP);
    EXPECT_EQ(d.Prompt().Std(), "Select an option from the dialog");
    auto* warning = d.StepAs<modC_WarningStep>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->Message().Std(), qreK_LabelMap::LabelString("qreK_NonOrientableWarning").Std());
    d.Press(1);
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Colours(), nullptr);
    EXPECT_EQ(Arrows(), 0u);
  }
  // Yes: the quadrilaterals' two arrows and the toggle; switched off, they
  // go, and stay off in the next run.
  {
    modC_Driver d;
    Start(d, "Mixed");
    d.Press(0);
    EXPECT_EQ(d.Prompt().Std(), "Mesh stack orientations are shown in the current viewport");
    EXPECT_EQ(Controls(d), (std::vector<std::string>{"yesNoStep", "showArrows"}));
    EXPECT_EQ(Arrows(), 2u);
    EXPECT_EQ(Colours()->NumStacked(), 2);
    d.StepAs<modC_BasicStep>()->SetToggle("showArrows", false);
    EXPECT_EQ(Arrows(), 0u);
    d.Step()->Done();
  }
  EXPECT_FALSE(qreK_MeshOrientQueryProc::ShowsArrows());
  modC_Driver d;
  Start(d, "Mixed");
  d.Press(0);
  EXPECT_FALSE(d.StepAs<modC_BasicStep>()->Toggle("showArrows"));
  EXPECT_EQ(Arrows(), 0u);
  d.StepAs<modC_BasicStep>()->SetToggle("showArrows", true);
  EXPECT_EQ(Arrows(), 2u);
}

TEST_F(StackOrientation, MeshesThatCannotStackAreRefused) {
  struct Case {
    char const* part;
    char const* key;
  } const cases[] = {{"Tets", "qreK_NoOrientableElems"}, {"Rigid", "qreK_NoDeformableMesh"}, {"Bare", "qreK_NoMeshToQuery"}};
  for (Case const& c : cases) {
    modC_Driver d;
    Start(d, c.part);
    EXPECT_EQ(ErrorText(*d.Procedure(), qreK_MeshOrientQueryProc::START_ERROR_STEP),
              qreK_LabelMap::LabelString(c.key).Std())
        << c.part;
    d.Step()->Done();
    EXPECT_TRUE(d.IsEnded()) << c.part;
    EXPECT_EQ(Colours(), nullptr) << c.part;
  }
  EXPECT_EQ(qreK_LabelMap::LabelString("qreK_NoOrientableElems").Std(),
            "Tet, tri, and line element types cannot be stacked\nto form a gasket or continuum shell mesh.");
}

// A native mesh must be shown: the fixture's meshed box part with the
// mesh display off, then on.
TEST_F(StackOrientation, ANativeMeshMustBeDisplayed) {
  ShowMeshes(false);
  {
    modC_Driver d;
    Show(&Part());
    d.Start(Make("qreK_MeshOrientQueryProc"));
    EXPECT_EQ(ErrorText(*d.Procedure(), 4), "This function requires the mesh\nto be displayed in the viewport.");
  }
  ShowMeshes(true);
  modC_Driver d;
  Show(&Part());
  d.Start(Make("qreK_MeshOrientQueryProc"));
  EXPECT_NE(d.StepId(), qreK_MeshOrientQueryProc::START_ERROR_STEP);
}

}  // namespace

namespace {

bool IsStackedSolid(shp_Topology const& t) {
  return t.Shape() == shp_Hex8 || t.Shape() == shp_Hex20 || t.Shape() == shp_Wedge6 || t.Shape() == shp_Wedge15;
}

// The flips between stacked solids by a pairwise check of the test's own
// over the faces they share (found by their sorted corners).
int PairwiseFlips(bme_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::map<std::vector<int>, std::vector<std::pair<int, int>>> faces;
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (!IsStackedSolid(t)) continue;
    for (int f = 0; f < t.NumFaces(); ++f) {
      std::vector<int> c;
      for (int k = 0; k < t.NumFaceCorners(f); ++k) c.push_back(ed.Connectivity(e)[t.FaceNodes(f)[k]]);
      std::sort(c.begin(), c.end());
      faces[c].push_back({e, f});
    }
  }
  auto top = [&](int e) {
    shp_Topology const& t = ed.Topology(e);
    std::set<int> s;
    for (int k = 0; k < t.NumFaceCorners(1); ++k) s.insert(ed.Connectivity(e)[t.FaceNodes(1)[k]]);
    return s;
  };
  int flips = 0;
  for (auto const& [corners, uses] : faces) {
    if (uses.size() != 2) continue;
    auto const [a, fa] = uses[0];
    auto const [b, fb] = uses[1];
    bool agree = false;
    if (fa < 2 || fb < 2) {
      agree = (fa == 1 && fb == 0) || (fa == 0 && fb == 1);
    } else {
      std::set<int> ta, tb;
      for (int v : corners) {
        if (top(a).count(v)) ta.insert(v);
        if (top(b).count(v)) tb.insert(v);
      }
      agree = ta == tb;
    }
    flips += agree ? 0 : 1;
  }
  return flips;
}

// The two searches' flips, which the shared sweep must find too.
int PlatformFlips(bme_Mesh const& mesh) {
  bme_FEMFaceList faces(&mesh);
  bme_FEMEdgeList edges(&mesh);
  int const found = gme_GetTopFacesWhereOrientationFlips(mesh, faces) + gme_GetTopEdgesWhereOrientationFlips(mesh, edges);
  bme_FEMFaceList sharedFaces(&mesh);
  bme_FEMEdgeList sharedEdges(&mesh);
  gme_OrientationFlips const both = gme_GetTopFacesAndEdgesWhereOrientationFlips(mesh, sharedFaces, sharedEdges);
  EXPECT_EQ(both.faces + both.edges, found);
  EXPECT_TRUE(sharedFaces.Bits() == faces.Bits());
  EXPECT_TRUE(sharedEdges.Bits() == edges.Bits());
  return found;
}

// Real parts, imported and meshed from Python, queried: where the
// generated mesh holds hexahedra or wedges every one is coloured and the
// flips are those of the pairwise check; then, on a copy with every
// seventh hexahedron turned upside down, the platform's flips are the
// pairwise check's again. A mesh of elements that cannot stack is refused
// with the query's text.
struct RealPart {
  char const* file;
  bool tetrahedra;  // meshed with free tetrahedra (the part cannot be swept)
};
void PrintTo(RealPart const& p, std::ostream* os) { *os << p.file; }
class StackOrientationReal : public StackOrientation, public ::testing::WithParamInterface<RealPart> {};

TEST_P(StackOrientationReal, AGeneratedMeshIsColouredAndItsFlipsFoundOrItIsRefused) {
  TST_REAL_PART_OR_SKIP(file, GetParam().file);
  auto run = [](std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str(), false); };
  ASSERT_TRUE(run("import trevlin\n"
                  "if 'T' in mdb.models.keys():\n"
                  "    del mdb.models['T']\n"
                  "_t = mdb.Model(name='T').Part(name='Real')\n"
                  "_t.ImportGeometry(fileName=" + std::string(pybind11::repr(pybind11::str(file))) + ")\n"));
  auto current = [] {
    return const_cast<ftr_PrimaryObject*>(
        static_cast<ftr_PrimaryObject const*>(bas_Basis::Current().ConstGetModel("T")->ConstGetPart("Real")));
  };
  if (GetParam().tetrahedra) {
    gml_GeometricModel const* gm = brp_ConstGetGM(current()->ConstGetFeatureList().ConstEvaluatedRep(), int(ftr_OWNER_ID));
    ASSERT_NE(gm, nullptr);
    for (int i = 1; i <= gm->NumberOfCells(); ++i) gml_SetMeshControlData(gm->GetCell(i), cax_MeshControls(5, 1, 0, 0, 0.0));
  }
  ASSERT_TRUE(run("mdb.models['T'].parts['Real'].generateMesh()\n"));
  ftr_PrimaryObject* part = current();
  ASSERT_NE(part, nullptr);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(part->ConstGetFeatureList(), int(ftr_OWNER_ID));
  ASSERT_NE(mesh, nullptr);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ASSERT_GT(ed.NumElements(), 0);
  int solids = 0, others = 0;
  for (int e = 0; e < ed.NumElements(); ++e) IsStackedSolid(ed.Topology(e)) ? ++solids : ++others;

  ShowMeshes(true);
  command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl("obj")));
  command_->SetPrimaryObjectSource(current);
  scene_.SetCommandObject(command_.get());
  scene_.SetPrimaryObjectSource(current);
  modC_Driver d;
  d.Start(Make("qreK_MeshOrientQueryProc"));
  if (solids == 0) {
    // Tetrahedra only: nothing to colour.
    EXPECT_TRUE(GetParam().tetrahedra);
    EXPECT_EQ(d.StepId(), qreK_MeshOrientQueryProc::START_ERROR_STEP);
    EXPECT_EQ(ErrorText(*d.Procedure(), qreK_MeshOrientQueryProc::START_ERROR_STEP),
              "Tet, tri, and line element types cannot be stacked\nto form a gasket or continuum shell mesh.");
    EXPECT_EQ(Colours(), nullptr);
    EXPECT_EQ(PlatformFlips(*mesh), 0);
    return;
  }
  int const flips = PairwiseFlips(*mesh);
  auto* p = dynamic_cast<qreK_MeshOrientQueryProc*>(d.Procedure());
  ASSERT_NE(p, nullptr);
  if (others > 0) {
    EXPECT_EQ(d.StepId(), qreK_MeshOrientQueryProc::IGNORE_STEP);
    d.Press(0);
  }
  ASSERT_NE(Colours(), nullptr);
  EXPECT_EQ(Colours()->NumStacked(), solids);
  EXPECT_EQ(p->FlipsPresent(), flips > 0);
  EXPECT_EQ(PlatformFlips(*mesh), flips);

  std::unique_ptr<gme_Mesh> turned(mesh->Copy());
  bme_ElementData& td = turned->GetElementData();
  int const order[8] = {4, 7, 6, 5, 0, 3, 2, 1};
  int count = 0;
  for (int e = 0; e < td.NumElements(); e += 7) {
    if (td.Topology(e).Shape() != shp_Hex8) continue;
    int cls = 0, index = 0;
    td.GetClassAndElemIndex(e, cls, index);
    int* row = td.MutableClass(cls).MutableConnectivity(index);
    int const old[8] = {row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]};
    for (int k = 0; k < 8; ++k) row[k] = old[order[k]];
    ++count;
  }
  turned->InvalidateMeshData();
  ASSERT_GT(count, 0);
  int const turnedFlips = PairwiseFlips(*turned);
  EXPECT_GT(turnedFlips, count);
  EXPECT_EQ(PlatformFlips(*turned), turnedFlips);
}

INSTANTIATE_TEST_SUITE_P(RealParts, StackOrientationReal,
                         ::testing::Values(RealPart{"mal_tige.brep", false}, RealPart{"linkrods.step", true},
                                           RealPart{"screw.step", true}));

}  // namespace
