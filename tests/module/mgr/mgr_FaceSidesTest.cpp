// Faces between two meshed cells read side by side through whole meshing
// runs: the path density a swept cell takes from its meshed neighbours'
// mesh, and skins laid on one cell's side of a shared face.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cax_ElemControls.h"
#include "ftr_FeatureList.h"
#include "mgr_Choices.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_PartRunFixture.h"
#include "mgr_Stacks.h"
#include "mms_ElemTypeAttribs.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ReinforcementBuilder.h"
#include "ptoK_utils.h"
#include "tst_Region.h"

namespace {

// n unit cubes in a row along x, each a cell; with `banded` the row is two
// units tall and a ring of edges at z = 1 splits every side face of every
// cell in two, so that each path up a cell runs over two edges.
std::unique_ptr<gml_GeometricModel> Row(int n, bool banded) {
  if (!banded) return mgr_BoxBlock(n, 1, 1);
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(double(n), 1.0, 2.0).Shape());
  for (int i = 1; i < n; ++i)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -1e3, 1e3, -1e3, 1e3).Shape());
  BRepBuilderAPI_MakePolygon ring(gp_Pnt(0, 0, 1), gp_Pnt(n, 0, 1), gp_Pnt(n, 1, 1), gp_Pnt(0, 1, 1), true);
  tools.Append(ring.Wire());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

// A part "Row" of n cells in a row along x, each swept up from its bottom
// face by wedges; `layers` elements up every z edge, 2 along the others.
// Each run's mesh becomes the part's mesh.
class SideBySideSweeps : public mgr_PartRunFixture {
protected:
  void Build(int n, int layers, bool banded = false) {
    AddPart("Row");
    std::shared_ptr<gml_GeometricModel> m(Row(n, banded));
    ASSERT_TRUE(part->GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part->GetFeatureList(), m)));
    handle = mgt_MeshPart(part);
    model = handle.ConstGetGM();
    mgr_SetAllControls(*model, 6);
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      bool const up = std::fabs((e->EndVertex()->Point() - e->StartVertex()->Point()).z()) > 0.5;
      dns_SetDensity(e)->SetNumElements(up ? layers : 2);
    }
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.BuildMeshabilityGraph(nullptr);
    cells.clear();
    for (int i = 0; i < n; ++i) {
      cells.push_back(mgr_CellAt(*model, i + 0.5, 0.5, 0.5));
      ASSERT_NE(cells.back(), nullptr);
      mgr_SweepFrom(*controller.SystemGraph(), cells.back(), mgr_FaceAt(*model, i + 0.5, 0.5, 0));
    }
  }
  // Every cell's sweep takes its path density from the mesh: `layers`.
  void ExpectPathDensitiesFromMesh(msh_Mesh const& mesh, int layers) const {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      mms_MRBasicSweep2D* sweep = mgr_SweptRegion(mms_GetMeshRegion(cells[i]));
      ASSERT_NE(sweep, nullptr);
      sweep->SetPathDensityFromMesh(&mesh);
      EXPECT_EQ(sweep->PathDensity(), layers) << "cell " << i;
    }
  }
  std::vector<gml_CellGI const*> cells;
};

// n rings about the z axis, radii 1 to n + 1, one unit tall, each a cell.
std::unique_ptr<gml_GeometricModel> Rings(int n) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(double(n + 1), 1.0).Shape(),
                              BRepPrimAPI_MakeCylinder(1.0, 1.0).Shape())
                  .Shape());
  for (int i = 2; i <= n; ++i) {
    TopExp_Explorer faces(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), double(i), 3.0).Shape(),
                          TopAbs_FACE);
    for (; faces.More(); faces.Next())
      if (BRepAdaptor_Surface(TopoDS::Face(faces.Current())).GetType() == GeomAbs_Cylinder) tools.Append(faces.Current());
  }
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

class ConcentricSweeps : public SideBySideSweeps {
protected:
  void BuildRings(int n, int layers, int around) {
    AddPart("Rings");
    std::shared_ptr<gml_GeometricModel> m(Rings(n));
    ASSERT_TRUE(part->GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part->GetFeatureList(), m)));
    handle = mgt_MeshPart(part);
    model = handle.ConstGetGM();
    ASSERT_EQ(model->NumberOfCells(), n);
    mgr_SetAllControls(*model, 6, 3);
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      dns_SetDensity(e)->SetNumElements(e->IsClosed() ? around : layers);
    }
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.BuildMeshabilityGraph(nullptr);
    cells.clear();
    for (int i = 0; i < n; ++i) {
      cells.push_back(mgr_CellAt(*model, i + 1.5, 0.0, 0.5));
      ASSERT_NE(cells.back(), nullptr);
      mgr_SweepFrom(*controller.SystemGraph(), cells.back(), mgr_FaceAt(*model, i + 1.5, 0.0, 0));
    }
  }
};

// The path density a swept cell takes from the merged mesh of the whole
// part is its own layer count, also for cells whose path runs along a face
// they share with a meshed neighbour (the inner rings): 2 to 5 rings.
TEST_F(ConcentricSweeps, PathDensityFromTheMergedMeshIsTheLayerCount) {
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE(testing::Message() << n << " rings");
    BuildRings(n, 3, 12);
    std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    ExpectPathDensitiesFromMesh(*mesh, 3);
    scope.reset();
  }
}

// Each cell of a banded row runs its paths over two edges of 3 layers
// each, along faces it shares with its neighbours: 6 layers from the
// merged mesh, for rows of 2 to 5 cells.
TEST_F(SideBySideSweeps, PathDensityAlongSharedFacesFromTheMergedMesh) {
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE(testing::Message() << n << " cells");
    Build(n, 3, true);
    std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
    ExpectPathDensitiesFromMesh(*mesh, 6);
    scope.reset();
  }
}

// ---- skins on one side of the face between two swept cells

cax_ElemCtrlParams ElementType(char const* name) {
  cax_ElemCtrlParams r;
  r.SetElemType(name);
  r.SetGeomOrder(1);
  return r;
}

// The rows of a cell's element faces on the face (every node on it), in
// each element's own order.
std::vector<std::vector<int>> ElementFacesOn(msh_Mesh const& mesh, gml_CellGI const* cell, gml_FaceGI const* face) {
  std::vector<std::vector<int>> rows;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  for (int e : mesh.FindDCell(cell)->Elements()) {
    shp_Topology const& t = ed.Topology(e);
    for (int f = 0; f < t.NumFaces(); ++f) {
      std::vector<int> row;
      bool on = true;
      for (int k = 0; k < t.NumFaceNodes(f) && on; ++k) {
        int const node = ed.Connectivity(e)[t.FaceNodes(f)[k]];
        double const* p = nd.Coords(node);
        on = face->Contains(gsl_Point(p[0], p[1], p[2]), 1e-9);
        row.push_back(node);
      }
      if (on) rows.push_back(row);
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The rows of a skin's elements, turned back when the skin was inverted.
std::vector<std::vector<int>> SkinRows(msh_Mesh const& mesh, msh_Reinforcement const& skin) {
  std::vector<std::vector<int>> rows;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int e : skin.Elements()) {
    int const* c = ed.Connectivity(e);
    std::vector<int> row(c, c + ed.Topology(e).NumNodes());
    if (!skin.Sense()) ed.Topology(e).ReverseElemConnectivity(row.data());
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Two cubes side by side swept up and meshed in one run: a skin on their
// shared face lies on the element faces of the side the gasket rules pick,
// whichever of the two cells the merge met first.
TEST_F(SideBySideSweeps, ASkinOnASharedFaceLiesOnItsCellsSideOnly) {
  constexpr unsigned kScope = 7;
  enum Pick { Front, Back, Either };
  struct Case {
    char const* name;
    bool gasketFace, frontGasket, backGasket;
    Pick side;
  } const cases[] = {
      {"regular face, regular cells", false, false, false, Front},
      {"regular face, gasket front cell", false, true, false, Back},
      {"regular face, gasket back cell", false, false, true, Front},
      {"gasket face, gasket front cell", true, true, false, Front},
      {"gasket face, gasket back cell", true, false, true, Back},
      {"regular face between gaskets", false, true, true, Either},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Build(2, 3);
    std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->NumElements(), 2 * 14 * 3);
    gml_FaceGI const* shared = mgr_SharedFace(cells[0], cells[1]);
    ASSERT_NE(shared, nullptr);
    gml_CellGI const* front = shared->PtrFrontCell();
    gml_CellGI const* back = shared->PtrBackCell();
    ASSERT_TRUE(front && back);
    cax_ElemControls const gasket(ElementType("GK3D8"), ElementType("GK3D6"), ElementType("C3D4"));
    if (c.frontGasket) gml_SetElementTypeData(front, 0, gasket);
    if (c.backGasket) gml_SetElementTypeData(back, 0, gasket);
    gml_SetElementTypeData(shared, kScope,
                           cax_ElemControls(ElementType(c.gasketFace ? "GK3D8" : "SFM3D4"), ElementType("SFM3D3"),
                                            ElementType("")));
    EXPECT_EQ(mms_CellIsGasket(front), c.frontGasket);
    EXPECT_EQ(mms_CellIsGasket(back), c.backGasket);
    std::vector<std::vector<int>> const onFront = ElementFacesOn(*mesh, front, shared);
    std::vector<std::vector<int>> const onBack = ElementFacesOn(*mesh, back, shared);
    ASSERT_EQ(onFront.size(), 2u * 3u);
    ASSERT_EQ(onBack.size(), 2u * 3u);
    int const before = mesh->NumElements();
    ASSERT_TRUE(mms_ReinforcementBuilder(mesh.get()).BuildReinforcements(shared, kScope, true));
    msh_Reinforcement const* skin = mesh->FindReinforcement(shared, kScope);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(mesh->NumElements(), before + 2 * 3);
    std::vector<std::vector<int>> const rows = SkinRows(*mesh, *skin);
    if (c.side == Either)
      EXPECT_TRUE(rows == onFront || rows == onBack) << "one side, whole";
    else
      EXPECT_EQ(rows, c.side == Front ? onFront : onBack);
    scope.reset();
  }
}

}  // namespace
