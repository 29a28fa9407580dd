// Order and gasket conversion of the meshes of geometric entities: node
// lists of the discrete topology, mid-side nodes on curves and surfaces,
// the failed pass that leaves everything as it was, mixtures, acoustic
// infinite elements and the withdrawal of spoiling placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "cax_ElemControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gme_ElementEdges.h"
#include "gme_ReinforcementBuilder.h"
#include "gme_RegularGrid2D.h"
#include "gml_GeometricModel.h"
#include "mms_AutoTetFixtures.h"
#include "mms_DiscreteFromPicks.h"
#include "mms_LabelMap.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MREdge.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MeshOrderConvertor.h"
#include "mms_ReinforcedPart.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "tst_Geometry.h"

// Gmsh's HXT does not free its work arrays after a failed run, and
// Netgen's start-up code keeps a few names it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:libgmsh.so\nleak:libngcore.so\nleak:libcsg.so\nleak:libnglib.so\nleak:libmesh.so\n";
}

namespace {

char const kCorrupt[] = "mms_MeshOrderConverter:Error: Failed to convert mesh order.\nYour mesh may be in a corrupted state";

cax_ElemCtrlParams Record(char const* name, int order) {
  cax_ElemCtrlParams r;
  r.SetElemType(name);
  r.SetGeomOrder(order);
  return r;
}

void SetTypes(gml_GeometricComponent const* gc, char const* lqh, char const* tw, char const* tet, int order) {
  gml_SetElementTypeData(gc, 0, cax_ElemControls(Record(lqh, order), Record(tw, order), Record(tet, order)));
}

std::string ThrownText(std::function<void()> const& f) {
  try {
    f();
  } catch (nex_Exception const& e) {
    return e.AsString().Text();
  }
  return "(nothing thrown)";
}

// Seeds every edge of the box with the count of its direction.
void SeedBox(gml_GeometricModel const& model, int nx, int ny, int nz) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI* e = model.GetEdge(i);
    gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
    double x = std::fabs(d.x()), y = std::fabs(d.y()), z = std::fabs(d.z());
    dns_SetDensity(e)->SetNumElements(x >= y && x >= z ? nx : y >= z ? ny : nz);
  }
}

std::unique_ptr<msh_Mesh> HexBlock(gml_GeometricModel const& model) {
  SeedBox(model, 3, 2, 2);
  mms_MRTopHex hex(model.GetCell(1), false);
  EXPECT_TRUE(hex.IsValid());
  return std::unique_ptr<msh_Mesh>(hex.GenerateMesh());
}

gml_FaceGI* FaceOfKind(gml_GeometricModel const& m, int kind) {
  for (int i = 1; i <= m.NumberOfFaces(); ++i)
    if (m.GetFace(i)->SurfaceKind() == kind) return m.GetFace(i);
  return nullptr;
}

// The side of a cylinder of radius 1 meshed with quadrilaterals.
std::unique_ptr<msh_Mesh> CylinderSide(gml_GeometricModel const& model, gml_FaceGI*& side) {
  side = FaceOfKind(model, gml_CylinderSurface);
  for (gml_EdgeGI* e : side->Edges()) dns_SetDensity(e)->SetNumElements(e->IsClosed() ? 8 : 3);
  mms_MRTopRect r(side, true, true, true, 60, 36, false, false, true, true, false, false);
  EXPECT_TRUE(r.IsValid());
  return std::unique_ptr<msh_Mesh>(r.GenerateMesh());
}

gsl_Point At(msh_Mesh const& m, int n) {
  double const* c = m.ConstGetNodeData().Coords(n);
  return gsl_Point(c[0], c[1], c[2]);
}

// Every element edge has one mid node shared by the elements on it; the
// number of distinct edges.
int ExpectSharedMidNodes(msh_Mesh const& m) {
  std::map<std::pair<int, int>, int> mids;
  bme_ElementData const& d = m.ConstGetElementData();
  for (int e = 0; e < d.NumElements(); ++e) {
    shp_Topology const& t = d.Topology(e);
    EXPECT_TRUE(t.IsSecondOrder()) << t.Name();
    int const* c = d.Connectivity(e);
    for (int k = 0; k < t.NumEdges() && t.IsSecondOrder(); ++k) {
      unsigned char const* l = t.EdgeNodes(k);
      auto it = mids.emplace(std::make_pair(std::min(c[l[0]], c[l[1]]), std::max(c[l[0]], c[l[1]])), c[l[2]]);
      EXPECT_EQ(it.first->second, c[l[2]]) << "element " << e;
    }
  }
  return int(mids.size());
}

// Each ordered discrete coedge lists its corners, then one mid node per
// element: the mid node of that element's edge between its corners.
void ExpectCoedgeMidNodes(msh_Mesh const& m, msh_DCoedge const& dc, bool closedByCount) {
  int const n = int(dc.Elements().size());
  int const corners = closedByCount ? n : n + 1;
  ASSERT_EQ(int(dc.Nodes().size()), corners + n);
  bme_ElementData const& d = m.ConstGetElementData();
  for (int i = 0; i < n; ++i) {
    int const a = dc.Nodes()[std::size_t(i)];
    int const b = dc.Nodes()[std::size_t(closedByCount && i + 1 == n ? 0 : i + 1)];
    int const mid = dc.Nodes()[std::size_t(corners + i)];
    int face = 0, edge = 0, found = -1;
    int const e = dc.Elements()[std::size_t(i)];
    ASSERT_TRUE(gme_FindElemEdgeFromEndNodes(m, e, a, b, face, edge)) << i;
    int cls = 0, index = 0;
    d.GetClassAndElemIndex(e, cls, index);
    ASSERT_TRUE(gme_GetMidNodeOnEdge(d.Class(cls), index, face, edge, found));
    EXPECT_EQ(found, mid) << i;
  }
}

// The same elements (types and connectivity) on the same node positions.
void ExpectSameElementsAndNodes(msh_Mesh const& m, msh_Mesh const& original) {
  ASSERT_EQ(m.NumNodes(), original.NumNodes());
  ASSERT_EQ(m.NumElements(), original.NumElements());
  for (int n = 0; n < m.NumNodes(); ++n) EXPECT_LT(At(m, n).Distance(At(original, n)), 1e-12) << "node " << n;
  bme_ElementData const& a = m.ConstGetElementData();
  bme_ElementData const& b = original.ConstGetElementData();
  for (int e = 0; e < m.NumElements(); ++e) {
    ASSERT_STREQ(a.Topology(e).Name(), b.Topology(e).Name()) << "element " << e;
    EXPECT_TRUE(std::equal(a.Connectivity(e), a.Connectivity(e) + a.Topology(e).NumNodes(), b.Connectivity(e)))
        << "element " << e;
  }
}

struct Lists {
  std::vector<int> vertices;
  std::vector<std::vector<int>> coedges, faces, cells;
  bool operator==(Lists const& o) const {
    return vertices == o.vertices && coedges == o.coedges && faces == o.faces && cells == o.cells;
  }
};

Lists ListsOf(msh_Mesh const& m) {
  Lists l;
  for (int i = 0; m.Dvl() && i < m.Dvl()->NumDEntities(); ++i) l.vertices.push_back(m.Dvl()->Get(i).NodeIndex());
  for (int i = 0; m.Dcel() && i < m.Dcel()->NumDEntities(); ++i) l.coedges.push_back(m.Dcel()->Get(i).Nodes());
  for (int i = 0; m.Dfl() && i < m.Dfl()->NumDEntities(); ++i) l.faces.push_back(m.Dfl()->Get(i).Nodes());
  for (int i = 0; m.Dcl() && i < m.Dcl()->NumDEntities(); ++i) l.cells.push_back(m.Dcl()->Get(i).Nodes());
  return l;
}

class OrderConversion : public ::testing::Test {
protected:
  void SetUp() override {
    cmdC_GetWIP()->ClearRecords();
    unsetenv("ZENTRO_MESHORDERCONVERT_TESTNODEPROJECT");
  }
  void TearDown() override { unsetenv("ZENTRO_MESHORDERCONVERT_TESTNODEPROJECT"); }
};

}  // namespace

// A hexahedral block to second order and back: the controls' types, mid
// nodes shared between bricks, the coedges' corners then mid nodes, faces
// and the cell listing every node, one count per pass; the way back gives
// the first mesh and its lists again.
TEST_F(OrderConversion, HexBlockToSecondOrderAndBack) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
  std::unique_ptr<msh_Mesh> mesh = HexBlock(model);
  ASSERT_TRUE(mesh);
  gml_CellGI const* cell = model.GetCell(1);
  msh_Mesh const original(*mesh);
  Lists const lists = ListsOf(*mesh);
  int const nodes = mesh->NumNodes();

  SetTypes(cell, "C3D20R", "C3D15", "C3D10", 2);
  gml_ScopedGCBitVect set;
  set.Add(cell, 0);
  mms_MeshOrderConvertor c(mesh.get(), set);
  ASSERT_EQ(c.Entities().Count(), 1);
  int counter = mesh->ModificationCount();
  c.ConvertToSecondOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter + 1);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "C3D20R");
  for (int e = 0; e < mesh->NumElements(); ++e) EXPECT_FALSE(gme_ElementIsInverted(*mesh, e)) << e;
  int const edges = ExpectSharedMidNodes(*mesh);
  EXPECT_EQ(mesh->NumNodes(), nodes + edges);
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    SCOPED_TRACE(i);
    ExpectCoedgeMidNodes(*mesh, mesh->Dcel()->Get(i), false);
    for (int n : mesh->Dcel()->Get(i).Nodes()) EXPECT_GE(mesh->ConstGetNodeData().Kind(n), 2);
  }
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) {
    msh_DFace const& f = mesh->Dfl()->Get(i);
    std::set<int> want;
    for (std::size_t k = 0; k < f.Elements().size(); ++k) {
      std::vector<int> onFace;
      bme_ElementClass const* cls = mesh->ConstGetElementData().GetClass(f.Elements()[k]);
      ASSERT_TRUE(gme_GetNodesOnElemFace(cls->Topology(), mesh->ConstGetElementData().Connectivity(f.Elements()[k]),
                                         f.FaceCodes()[k] - 1, onFace));
      want.insert(onFace.begin(), onFace.end());
    }
    EXPECT_EQ(std::set<int>(f.Nodes().begin(), f.Nodes().end()), want) << "face " << i;
    EXPECT_EQ(want.size(), f.Nodes().size());
    for (int n : f.Nodes()) EXPECT_GE(mesh->ConstGetNodeData().Kind(n), 1);
  }
  EXPECT_EQ(int(mesh->Dcl()->Get(0).Nodes().size()), mesh->NumNodes());

  // Nothing is of first order any more: nothing to do.
  counter = mesh->ModificationCount();
  c.ConvertToSecondOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter);

  SetTypes(cell, "C3D8R", "C3D6", "C3D4", 1);
  c.ConvertToFirstOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter + 1);
  EXPECT_TRUE(mesh->SameContent(original));
  // The same node sets (faces list theirs in element order now).
  Lists back = ListsOf(*mesh);
  EXPECT_EQ(back.vertices, lists.vertices);
  EXPECT_EQ(back.coedges, lists.coedges);
  ASSERT_EQ(back.faces.size(), lists.faces.size());
  for (std::size_t i = 0; i < back.faces.size(); ++i)
    EXPECT_EQ(std::set<int>(back.faces[i].begin(), back.faces[i].end()),
              std::set<int>(lists.faces[i].begin(), lists.faces[i].end()));
  EXPECT_EQ(int(mesh->Dcl()->Get(0).Nodes().size()), nodes);
}

// A quadrilateral shell face of a cylinder: mid nodes of the closed circle
// edges at their parameter midpoints, every mid node on the surface, each
// coedge its corners then its mid nodes.
TEST_F(OrderConversion, CylinderFaceMidNodesOnTheGeometry) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = nullptr;
  std::unique_ptr<msh_Mesh> mesh = CylinderSide(model, side);
  ASSERT_TRUE(mesh);
  int const nodes = mesh->NumNodes();
  msh_Mesh const original(*mesh);
  SetTypes(side, "S8R", "STRI65", "C3D10", 2);
  gml_ScopedGCBitVect set;
  set.Add(side, 0);
  mms_MeshOrderConvertor c(mesh.get(), set);
  int const counter = mesh->ModificationCount();
  c.ConvertToSecondOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter + 1);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "S8R");
  for (int e = 0; e < mesh->NumElements(); ++e) EXPECT_FALSE(gme_ElementIsInverted(*mesh, e)) << e;
  EXPECT_EQ(mesh->NumNodes(), nodes + ExpectSharedMidNodes(*mesh));
  for (int n = 0; n < mesh->NumNodes(); ++n) {
    gsl_Point const p = At(*mesh, n);
    EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-6) << "node " << n;
  }
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = mesh->Dcel()->Get(i);
    SCOPED_TRACE(i);
    ExpectCoedgeMidNodes(*mesh, dc, false);
    gml_EdgeGI const* edge = dc.GCoedge()->Edge();
    if (!edge->IsClosed()) continue;
    int const n = int(dc.Elements().size());
    for (int k = 0; k < n; ++k) {
      double ta = 0, tb = 0, tm = 0;
      edge->ClosestPoint(At(*mesh, dc.Nodes()[std::size_t(k)]), &ta);
      edge->ClosestPoint(At(*mesh, dc.Nodes()[std::size_t(k + 1)]), &tb);
      edge->ClosestPoint(At(*mesh, dc.Nodes()[std::size_t(n + 1 + k)]), &tm);
      double const period = edge->ParamRange().Length();
      if (std::fabs(tb - ta) > period / 2) (tb < ta ? tb : ta) += period;
      double want = (ta + tb) / 2;
      double diff = std::remainder(tm - want, period);
      EXPECT_NEAR(diff, 0.0, 1e-6) << "segment " << k;
      EXPECT_LT(edge->DistanceTo(At(*mesh, dc.Nodes()[std::size_t(n + 1 + k)])), 1e-6);
    }
  }

  // Back to first order: the first quadrilaterals on the first nodes.
  SetTypes(side, original.GetElementClass(0).GetElemType(), "S3", "C3D4", 1);
  c.ConvertToFirstOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter + 2);
  ExpectSameElementsAndNodes(*mesh, original);
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i)
    EXPECT_EQ(mesh->Dcel()->Get(i).Nodes(), original.Dcel()->Get(i).Nodes()) << "coedge " << i;
}

// A closed edge of n line elements: every count from 2 to 12, its coedge
// given as n corners (the first closing it) or with the first corner
// repeated; n mid nodes, the last between corner n - 1 and corner 0, all
// on the circle.
TEST_F(OrderConversion, ClosedEdgeGainsOneMidNodePerElement) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_CoedgeGI* coedge = nullptr;
  for (int i = 1; i <= model.NumberOfCoedges() && !coedge; ++i) {
    auto* c = static_cast<gml_CoedgeGI*>(model.GetComponent(gml_CoedgeKind, i));
    if (c->Edge()->IsClosed() && !c->Edge()->IsDegenerate()) coedge = c;
  }
  ASSERT_NE(coedge, nullptr);
  gml_EdgeGI* edge = coedge->Edge();
  for (bool byCount : {true, false})
    for (int n = 2; n <= 12; ++n) {
      SCOPED_TRACE(std::to_string(n) + (byCount ? " corners" : " corners and the first again"));
      dns_SetDensity(edge)->SetNumElements(n);
      mms_MREdge region(coedge);
      std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
      ASSERT_TRUE(mesh);
      msh_DCoedge& dc = mesh->Dcel()->Get(0);
      if (byCount && int(dc.Nodes().size()) == n + 1) dc.Nodes().pop_back();
      msh_Mesh const original(*mesh);
      std::vector<int> const corners0 = dc.Nodes();
      SetTypes(edge, "B22", "", "", 2);
      gml_ScopedGCBitVect set;
      set.Add(edge, 0);
      mms_MeshOrderConvertor c(mesh.get(), set);
      int const counter = mesh->ModificationCount();
      c.ConvertToSecondOrder();
      EXPECT_EQ(mesh->ModificationCount(), counter + 1);
      EXPECT_EQ(mesh->NumNodes(), 2 * n);
      EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "B22");
      ExpectCoedgeMidNodes(*mesh, dc, byCount);
      int const corners = byCount ? n : n + 1;
      for (int k = 0; k < n; ++k) {
        int const mid = dc.Nodes()[std::size_t(corners + k)];
        EXPECT_LT(edge->DistanceTo(At(*mesh, mid)), 1e-6);
        EXPECT_EQ(mesh->ConstGetNodeData().Kind(mid), 2);
        // Halfway round between its corners.
        gsl_Point const a = At(*mesh, dc.Nodes()[std::size_t(k)]);
        gsl_Point const b = At(*mesh, dc.Nodes()[std::size_t(k + 1 == n && byCount ? 0 : k + 1)]);
        EXPECT_NEAR(At(*mesh, mid).Distance(a), At(*mesh, mid).Distance(b), 1e-6);
      }
      // And back: the corners alone again, one count for each pass.
      SetTypes(edge, original.GetElementClass(0).GetElemType(), "", "", 1);
      c.ConvertToFirstOrder();
      EXPECT_EQ(mesh->ModificationCount(), counter + 2);
      ExpectSameElementsAndNodes(*mesh, original);
      EXPECT_EQ(dc.Nodes(), corners0);
    }
}

// On an ellipse, whose parameter runs unevenly, a mid node goes half the
// chord along the curve from the end of the smaller parameter; on a circle
// it goes to the parameter midpoint; a node placed once is not moved again.
TEST_F(OrderConversion, MidNodePlacementByCurveKind) {
  struct Case {
    char const* name;
    Handle(Geom_TrimmedCurve) arc;
    bool halfChord;
  } const cases[] = {
      {"ellipse", GC_MakeArcOfEllipse(gp_Elips(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 20.0, 1.0), 0.0, 1.2, true).Value(),
       true},
      {"circle", GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0), 0.0, 1.2, true).Value(),
       false}};
  for (Case const& k : cases) {
    SCOPED_TRACE(k.name);
    TopoDS_Edge const arc = BRepBuilderAPI_MakeEdge(k.arc).Edge();
    TopoDS_Edge const chord = BRepBuilderAPI_MakeEdge(k.arc->EndPoint(), k.arc->StartPoint()).Edge();
    gml_GeometricModel model(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(arc, chord).Wire()).Shape());
    gml_CoedgeGI const* coedge = nullptr;
    for (int i = 1; i <= model.NumberOfCoedges(); ++i) {
      auto* c = static_cast<gml_CoedgeGI*>(model.GetComponent(gml_CoedgeKind, i));
      if (c->Edge()->CurveKind() != gml_LineCurve) coedge = c;
    }
    ASSERT_NE(coedge, nullptr);
    gml_EdgeGI const* edge = coedge->Edge();
    ASSERT_EQ(edge->CurveKind(), k.halfChord ? gml_EllipseCurve : gml_CircleCurve);
    auto nodes = std::make_unique<msh_NodeData>();
    nodes->Append(0, 0, 0, 0);
    msh_Mesh2D mesh(1, std::move(nodes), std::make_unique<bme_ElementData>());
    mms_MeshOrderConvertor c(&mesh, gml_ScopedGCBitVect());
    gml_Range const r = edge->ParamRange();
    double const t0 = r.low, t1 = r.high;
    c.PlaceMidNodeOnCurve(0, coedge, t1, t0);
    gsl_Point const p = At(mesh, 0);
    EXPECT_LT(edge->DistanceTo(p), 1e-6);
    EXPECT_EQ(mesh.ConstGetNodeData().Kind(0), 2);
    if (k.halfChord) {
      double const half = edge->PointAt(t0).Distance(edge->PointAt(t1)) / 2;
      double tp = 0;
      edge->ClosestPoint(p, &tp);
      EXPECT_NEAR(edge->ArcLength(t0, tp), half, 1e-4);
      EXPECT_GT(edge->PointAt((t0 + t1) / 2).Distance(p), 1e-2) << "not the parameter midpoint";
    } else {
      EXPECT_LT(edge->PointAt((t0 + t1) / 2).Distance(p), 1e-9);
    }
    mesh.GetNodeData().SetCoords(0, 9, 9, 9);
    c.PlaceMidNodeOnCurve(0, coedge, t0, t1);
    EXPECT_LT(At(mesh, 0).Distance(gsl_Point(9, 9, 9)), 1e-12) << "placed once only";
  }
}

// A pass that meets a broken list throws the corrupted-mesh text and
// leaves the mesh, its lists and its counter as they were: a discrete
// vertex beyond the renumbering on the way back, a face code that names no
// element face, a cell listing an element the mesh does not have (met
// after the coedges and faces were rebuilt).
TEST_F(OrderConversion, FailedPassLeavesTheMeshAsItWas) {
  enum Breakage { VertexBeyond, FaceCode, CellElement };
  for (Breakage breakage : {VertexBeyond, FaceCode, CellElement}) {
    SCOPED_TRACE(int(breakage));
    gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
    std::unique_ptr<msh_Mesh> mesh = HexBlock(model);
    gml_CellGI const* cell = model.GetCell(1);
    gml_ScopedGCBitVect set;
    set.Add(cell, 0);
    mms_MeshOrderConvertor c(mesh.get(), set);
    if (breakage == VertexBeyond) {
      c.ConvertToSecondOrder();
      mesh->Dvl()->Get(7).SetNodeIndex(mesh->NumNodes() + 3);
    } else if (breakage == FaceCode) {
      mesh->Dfl()->Get(5).FaceCodes().back() = 9;
    } else {
      mesh->Dcl()->Get(0).Elements().push_back(mesh->NumElements() + 2);
    }
    msh_Mesh const before(*mesh);
    Lists const lists = ListsOf(*mesh);
    int const counter = mesh->ModificationCount();
    std::string const text = ThrownText([&] {
      if (breakage == VertexBeyond)
        c.ConvertToFirstOrder();
      else
        c.ConvertToSecondOrder();
    });
    EXPECT_EQ(text, kCorrupt);
    EXPECT_TRUE(mesh->SameContent(before));
    EXPECT_TRUE(ListsOf(*mesh) == lists);
    EXPECT_EQ(mesh->ModificationCount(), counter);
    EXPECT_TRUE(c.PlacedNodes().IsEmpty());
  }
}

// Gasket and regular entities together: each order conversion throws its
// own text before anything changes; a face with both kinds of elements is a
// gasket entity.
TEST_F(OrderConversion, MixturesOfGasketsAndRegularElementsThrow) {
  for (bool toFirst : {false, true}) {
    SCOPED_TRACE(toFirst ? "to first order" : "to second order");
    gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
    std::unique_ptr<msh_Mesh> mesh = HexBlock(model);
    gml_CellGI const* cell = model.GetCell(1);
    // The top face's own mesh: quadrilaterals on the bricks' faces there,
    // in a regular and a gasket class.
    gml_FaceGI const* top = nullptr;
    msh_DFace const* onTop = nullptr;
    for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) {
      msh_DFace const& f = mesh->Dfl()->Get(i);
      if (f.GFace()->Centroid().z() > 1.9) top = f.GFace(), onTop = &f;
    }
    ASSERT_TRUE(top && onTop);
    std::vector<int> regular, gasket;
    for (std::size_t k = 0; k < onTop->Elements().size(); ++k) {
      std::vector<int> quad;
      gme_GetNodesOnElemFace(mesh->ConstGetElementData().Topology(onTop->Elements()[k]),
                             mesh->ConstGetElementData().Connectivity(onTop->Elements()[k]), onTop->FaceCodes()[k] - 1,
                             quad);
      (k % 2 ? gasket : regular).insert((k % 2 ? gasket : regular).end(), quad.begin(), quad.begin() + 4);
    }
    int const first = mesh->NumElements();
    mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(int(regular.size() / 4), "CPS4", regular));
    mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(int(gasket.size() / 4), "GK2D4", gasket));
    auto* own = mesh->Dfl()->Append(std::make_unique<msh_DFace>(top));
    for (int e = first; e < mesh->NumElements(); ++e) own->Append(e);
    if (toFirst) {
      gme_MeshOrderConvertor base(mesh.get());
      base.SetClassesToConvert({0, 1, 2});
      base.ConvertToSecondOrder();
    }
    gml_ScopedGCBitVect set;
    set.Add(cell, 0);
    set.Add(top, 0);
    mms_MeshOrderConvertor c(mesh.get(), set);
    EXPECT_TRUE(c.HasGasketClass(top, 0));
    EXPECT_FALSE(c.HasGasketClass(cell, 0));
    msh_Mesh const before(*mesh);
    int const counter = mesh->ModificationCount();
    std::string const text = ThrownText([&] {
      if (toFirst)
        c.ConvertToFirstOrder();
      else
        c.ConvertToSecondOrder();
    });
    EXPECT_EQ(text, toFirst ? "mms_MeshOrderConverter:ERROR*** Cannot convert the order of a mixture\n"
                              "of gasket and regular elements"
                            : "mms_MeshOrderConverter:ERROR*** Cannot convert the order of a\n"
                              "mixture of gasket and regular elements");
    EXPECT_TRUE(mesh->SameContent(before));
    EXPECT_EQ(mesh->ModificationCount(), counter);
  }
}

// Entities without a mesh run no pass; a class of a shape of no family (a
// pyramid, a point) is given the tetrahedron name.
TEST_F(OrderConversion, EntitiesWithoutMeshesAndShapesOfNoFamily) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
  gml_GeometricModel other(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  std::unique_ptr<msh_Mesh> mesh = HexBlock(model);
  gml_ScopedGCBitVect none;
  none.Add(other.GetCell(1), 0);
  none.Add(model.GetFace(1), 0);  // the face holds brick faces only
  mms_MeshOrderConvertor idle(mesh.get(), none);
  EXPECT_TRUE(idle.Entities().IsEmpty());
  msh_Mesh const before(*mesh);
  idle.ConvertToSecondOrder();
  idle.ConvertRegularToGasket(true);
  EXPECT_TRUE(mesh->SameContent(before));
  EXPECT_EQ(mesh->ModificationCount(), before.ModificationCount());

  std::vector<int> pyramid = {0, 1, 5, 4, 20}, point = {3};
  int const first = mesh->NumElements();
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(1, "C3D5", pyramid));
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(1, "MASS", point));
  msh_DCell& dcell = mesh->Dcl()->Get(0);
  dcell.Elements().push_back(first);
  dcell.Elements().push_back(first + 1);
  SetTypes(model.GetCell(1), "C3D20R", "C3D15", "C3D10M", 2);
  gml_ScopedGCBitVect set;
  set.Add(model.GetCell(1), 0);
  mms_MeshOrderConvertor c(mesh.get(), set);
  c.ConvertToSecondOrder();
  ASSERT_EQ(c.ClassesToConvert(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::string(c.ElementTypeList()[0].Text()), "C3D20R");
  EXPECT_EQ(std::string(c.ElementTypeList()[1].Text()), "C3D10M");
  EXPECT_EQ(std::string(c.ElementTypeList()[2].Text()), "C3D10M");
  EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), "C3D5");
}

// Second-order lines of an edge are flipped when they change between an
// acoustic infinite element and another element, and only then.
TEST_F(OrderConversion, AcousticInfiniteElementsAreFlippedWhenTheyChange) {
  struct Case {
    char const* held;
    char const* wanted;
    bool flipped;
  } const cases[] = {{"ACIN2D3", "ACIN2D3", false},
                     {"T3D3", "ACIN2D3", true},
                     {"ACINAX3", "T3D3", true},
                     {"ACINAX3", "ACIN2D3", false},
                     {"T3D3", "B22", false}};
  gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
  gml_CoedgeGI* coedge = static_cast<gml_CoedgeGI*>(model.GetComponent(gml_CoedgeKind, 1));
  gml_EdgeGI* edge = coedge->Edge();
  dns_SetDensity(edge)->SetNumElements(4);
  for (Case const& k : cases) {
    SCOPED_TRACE(std::string(k.held) + " asked " + k.wanted);
    mms_MREdge region(coedge);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    gme_MeshOrderConvertor base(mesh.get());
    base.SetClassesToConvert({0});
    base.ConvertToSecondOrder();
    mesh->GetElementData().MutableClass(0).SetElemType(k.held);
    auto rowsOf = [&] {
      mem_NoFillVector<int> const& held = mesh->GetElementClass(0).Rows();
      return std::vector<int>(held.begin(), held.end());
    };
    std::vector<int> const rows = rowsOf();
    SetTypes(edge, k.wanted, "", "", 2);
    gml_ScopedGCBitVect set;
    set.Add(edge, 0);
    mms_MeshOrderConvertor c(mesh.get(), set);
    int const counter = mesh->ModificationCount();
    c.CheckInfAcousticOrientations();
    std::vector<int> flipped = rows;
    for (std::size_t e = 0; e + 2 < flipped.size(); e += 3) std::swap(flipped[e], flipped[e + 1]);
    EXPECT_EQ(rowsOf(), k.flipped ? flipped : rows);
    EXPECT_EQ(mesh->ModificationCount(), counter + (k.flipped ? 1 : 0));
  }
}

// First-order gaskets beside first-order regular elements, asked for
// second-order gaskets: both become second order, then the regular ones
// gaskets.
TEST_F(OrderConversion, RegularToSecondOrderGaskets) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(3, 2, 2).Shape());
  std::unique_ptr<msh_Mesh> mesh = HexBlock(model);
  gml_CellGI const* cell = model.GetCell(1);
  gml_FaceGI const* top = nullptr;
  msh_DFace const* onTop = nullptr;
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i)
    if (mesh->Dfl()->Get(i).GFace()->Centroid().z() > 1.9) top = mesh->Dfl()->Get(i).GFace(), onTop = &mesh->Dfl()->Get(i);
  ASSERT_TRUE(top);
  std::vector<int> rows;
  for (std::size_t k = 0; k < onTop->Elements().size(); ++k) {
    std::vector<int> quad;
    gme_GetNodesOnElemFace(mesh->ConstGetElementData().Topology(onTop->Elements()[k]),
                           mesh->ConstGetElementData().Connectivity(onTop->Elements()[k]), onTop->FaceCodes()[k] - 1, quad);
    rows.insert(rows.end(), quad.begin(), quad.begin() + 4);
  }
  int const first = mesh->NumElements();
  mesh->GetElementData().AddClass(bme_ElementClass::ConstructObject(int(rows.size() / 4), "CPS4", rows));
  auto* own = mesh->Dfl()->Append(std::make_unique<msh_DFace>(top));
  for (int e = first; e < mesh->NumElements(); ++e) own->Append(e);
  mesh->GetElementData().MutableClass(0).SetElemType("GK3D8");
  SetTypes(cell, "GK3D8", "GK3D6", "C3D4", 1);
  SetTypes(top, "GK2D4", "", "", 1);
  gml_ScopedGCBitVect set;
  set.Add(cell, 0);
  set.Add(top, 0);
  mms_MeshOrderConvertor c(mesh.get(), set);
  int const counter = mesh->ModificationCount();
  c.ConvertRegularToGasket(true);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "GK3D20");
  EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), "GK2D8");
  ExpectSharedMidNodes(*mesh);
  EXPECT_EQ(mesh->ModificationCount(), counter + 3) << "two order passes and the gasket pass";
  EXPECT_EQ(own->Nodes().size(), onTop->Nodes().size());
}

// A mid node placed within 5 percent of its edge's length from an end node
// spoils its element: it goes back halfway between the ends, and the
// warning is given once, shown with "Warning: " or, with the environment
// variable set, on the warning channel as it is.
TEST_F(OrderConversion, SpoilingPlacementsAreWithdrawnWithOneWarning) {
  for (bool channel : {false, true}) {
    SCOPED_TRACE(channel ? "warning channel" : "display");
    cmdC_GetWIP()->ClearRecords();
    if (channel) setenv("ZENTRO_MESHORDERCONVERT_TESTNODEPROJECT", "", 1);
    gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
    gml_FaceGI* side = nullptr;
    std::unique_ptr<msh_Mesh> mesh = CylinderSide(model, side);
    SetTypes(side, "S8R", "STRI65", "C3D10", 2);
    gml_ScopedGCBitVect set;
    set.Add(side, 0);
    mms_MeshOrderConvertor c(mesh.get(), set);
    c.ConvertToSecondOrder();
    EXPECT_TRUE(cmdC_GetWIP()->Texts(wip_Record::WARNING).empty());
    ASSERT_FALSE(c.PlacedNodes().IsEmpty());
    // Two placed mid nodes of different elements pushed onto an end node.
    bme_ElementClass const& cls = mesh->GetElementClass(0);
    shp_Topology const& t = cls.Topology();
    int moved = 0;
    std::set<int> movedNodes;
    for (int e = 0; e < cls.NumElements() && moved < 2; e += 5) {
      int const* row = cls.Connectivity(e);
      for (int k = 0; k < t.NumEdges(); ++k) {
        unsigned char const* l = t.EdgeNodes(k);
        if (!c.PlacedNodes().Test(uint32_t(row[l[2]])) || movedNodes.count(row[l[2]])) continue;
        gsl_Point const a = At(*mesh, row[l[0]]), b = At(*mesh, row[l[1]]);
        gsl_Point const p = a + (b - a) * 0.03;
        mesh->GetNodeData().SetCoords(row[l[2]], p.x(), p.y(), p.z());
        movedNodes.insert(row[l[2]]);
        ++moved;
        break;
      }
    }
    ASSERT_EQ(moved, 2);
    for (int m : movedNodes) {
      bme_FEMConnect const& connect = mesh->CreateInverseConnectivity();
      EXPECT_FALSE(c.ElementAcceptsPlacement(connect.ElementsOfNode(m)[0]));
    }
    int const counter = mesh->ModificationCount();
    EXPECT_GE(c.CheckProjectedElements(), 2);
    EXPECT_EQ(mesh->ModificationCount(), counter + 1);
    for (int e = 0; e < mesh->NumElements(); ++e) EXPECT_TRUE(c.ElementAcceptsPlacement(e)) << e;
    std::string const text = mms_LabelMap::LabelString("mms_OrderConv_FailProject").Text();
    std::vector<cow_String> const warned = cmdC_GetWIP()->Texts(wip_Record::WARNING);
    std::vector<cow_String> const shown = cmdC_GetWIP()->Texts(wip_Record::DISPLAY);
    if (channel) {
      ASSERT_EQ(warned.size(), 1u);
      EXPECT_EQ(std::string(warned[0].Text()), text);
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(std::string(shown[0].Text()), "Warning: " + text);
      EXPECT_TRUE(warned.empty());
    }
    unsetenv("ZENTRO_MESHORDERCONVERT_TESTNODEPROJECT");
  }
}

// A tetrahedral cylinder to second order and back: shared mid nodes, those
// of the side face on its surface and those of the circles on them, and
// the first mesh again on the way back.
TEST_F(OrderConversion, TetCylinderToSecondOrderAndBack) {
  autotet::CommandWords words({"trevlin"});
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Cylinder);
  gml_CellGI* cell = model->GetCell(1);
  autotet::SeedCell(cell, 0.4);
  mms_MRAutoTet region(cell);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_TRUE(mesh) << region.Outcome().TetFailureMessage().Text();
  msh_Mesh const original(*mesh);
  SetTypes(cell, "C3D20R", "C3D15", "C3D10M", 2);
  gml_ScopedGCBitVect set;
  set.Add(cell, 0);
  mms_MeshOrderConvertor c(mesh.get(), set);
  int const counter = mesh->ModificationCount();
  c.ConvertToSecondOrder();
  EXPECT_EQ(mesh->ModificationCount(), counter + 1);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "C3D10M");
  EXPECT_EQ(mesh->NumNodes(), original.NumNodes() + ExpectSharedMidNodes(*mesh));
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i) {
    msh_DFace const& f = mesh->Dfl()->Get(i);
    if (f.GFace()->SurfaceKind() != gml_CylinderSurface) continue;
    for (int n : f.Nodes()) EXPECT_NEAR(std::hypot(At(*mesh, n).x(), At(*mesh, n).y()), 1.0, 1e-6) << n;
  }
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = mesh->Dcel()->Get(i);
    ExpectCoedgeMidNodes(*mesh, dc, false);
    for (int n : dc.Nodes()) EXPECT_LT(dc.GCoedge()->Edge()->DistanceTo(At(*mesh, n)), 1e-6);
  }
  for (int e = 0; e < mesh->NumElements(); ++e) EXPECT_FALSE(gme_ElementIsInverted(*mesh, e)) << e;
  SetTypes(cell, "C3D8R", "C3D6", "C3D4", 1);
  c.ConvertToFirstOrder();
  EXPECT_TRUE(mesh->SameContent(original));
}

// Reinforcements to second order: the skin of a cylinder face and the
// stringer of a circle get mid nodes on the surface and on the curve, the
// host elements and the discrete node lists stay as they are.
TEST_F(OrderConversion, ReinforcementMidNodesFollowTheGeometry) {
  for (bool skin : {true, false}) {
    SCOPED_TRACE(skin ? "skin" : "stringer");
    gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
    std::unique_ptr<msh_Mesh> mesh;
    gml_GeometricComponent const* host = nullptr;
    gml_EdgeGI* circle = nullptr;
    if (skin) {
      gml_FaceGI* side = nullptr;
      mesh = CylinderSide(model, side);
      host = side;
    } else {
      for (int i = 1; i <= model.NumberOfCoedges() && !circle; ++i) {
        auto* c = static_cast<gml_CoedgeGI*>(model.GetComponent(gml_CoedgeKind, i));
        if (c->Edge()->IsClosed() && !c->Edge()->IsDegenerate()) circle = c->Edge();
      }
      dns_SetDensity(circle)->SetNumElements(6);
      mesh = mms_MREdge(circle->Coedges().front()).GenerateMesh();
      host = circle;
    }
    ASSERT_TRUE(mesh);
    int const hosts = mesh->NumElements();
    std::vector<int> codes;
    for (int e = 0; e < hosts; ++e) codes.push_back(e);
    gme_ReinforcementData data;
    ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(*mesh, codes, gme_ReinforcementBuilder::Elements, 7, data));
    mesh->SetReinforcements(std::make_shared<gme_ReinforcementData const>(data));
    gml_SetElementTypeData(host, 7, cax_ElemControls(Record(skin ? "SFM3D8" : "T3D3", 2), Record("SFM3D6", 2),
                                                     Record("", 2)));
    Lists const lists = ListsOf(*mesh);
    std::string const hostType = mesh->GetElementClass(0).GetElemType();
    gml_ScopedGCBitVect set;
    set.Add(host, 7);
    mms_MeshOrderConvertor c(mesh.get(), set);
    ASSERT_EQ(c.Entities().Count(), 1);
    int const counter = mesh->ModificationCount();
    c.ConvertRnfToSecondOrder();
    EXPECT_EQ(mesh->ModificationCount(), counter + 1);
    EXPECT_EQ(mesh->GetElementClass(0).GetElemType(), hostType);
    ASSERT_EQ(mesh->NumElementClasses(), 2);
    EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), skin ? "SFM3D8" : "T3D3");
    EXPECT_TRUE(ListsOf(*mesh) == lists);
    bme_ElementData const& d = mesh->ConstGetElementData();
    int mids = 0;
    for (int e = hosts; e < mesh->NumElements(); ++e) {
      shp_Topology const& t = d.Topology(e);
      for (int k = t.NumCorners(); k < t.NumNodes(); ++k) {
        gsl_Point const p = At(*mesh, d.Connectivity(e)[k]);
        ++mids;
        if (skin)
          EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-6) << "element " << e;
        else
          EXPECT_LT(circle->DistanceTo(p), 1e-6) << "element " << e;
      }
    }
    EXPECT_GT(mids, 0);
  }
}

// A face inside its cell (the same cell in front and behind) has two
// discrete faces, one a side: both are rebuilt with the mid nodes.
TEST_F(OrderConversion, FaceInsideItsCellHasBothSidesRebuilt) {
  gml_GeometricModel model(tst_BoxWithInsideFace());
  gml_CellGI* cell = model.GetCell(1);
  gml_FaceGI* face = tst_InsideFace(cell);
  ASSERT_NE(face, nullptr);

  // Two triangles on the face, a tetrahedron above and one below each.
  auto nodes = std::make_unique<msh_NodeData>();
  double const p[6][3] = {{0.2, 0.5, 1.5}, {0.8, 0.5, 1.5}, {0.8, 1.5, 1.5},
                          {0.2, 1.5, 1.5}, {0.5, 1.0, 2.0}, {0.5, 1.0, 1.0}};
  for (auto const& q : p) nodes->Append(q[0], q[1], q[2], 0);
  msh_Mesh3D mesh(0, std::move(nodes),
                  std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(
                      4, "C3D4", {0, 1, 2, 4, 0, 2, 3, 4, 0, 2, 1, 5, 0, 3, 2, 5})));
  auto codeOf = [&](int e, std::set<int> const& corners) {
    std::vector<int> onFace;
    for (int f = 0; f < 4; ++f) {
      gme_GetNodesOnElemFace(mesh.ConstGetElementData().Topology(e), mesh.ConstGetElementData().Connectivity(e), f,
                             onFace);
      if (std::set<int>(onFace.begin(), onFace.end()) == corners) return f + 1;
    }
    return 0;
  };
  auto dfl = std::make_unique<msh_DFaceArray>();
  for (int side = 0; side < 2; ++side) {
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
    d->SetGCell(cell);
    d->Append(side * 2, codeOf(side * 2, {0, 1, 2}));
    d->Append(side * 2 + 1, codeOf(side * 2 + 1, {0, 2, 3}));
    d->Nodes() = {0, 1, 2, 3};
    ASSERT_NE(d->FaceCodes()[0], 0);
    ASSERT_NE(d->FaceCodes()[1], 0);
  }
  mesh.SetDfl(std::move(dfl));
  auto dcl = std::make_unique<msh_DCellArray>();
  dcl->Append(std::make_unique<msh_DCell>(cell))->SetFromMesh3D(mesh);
  mesh.SetDcl(std::move(dcl));

  SetTypes(cell, "C3D20R", "C3D15", "C3D10", 2);
  gml_ScopedGCBitVect set;
  set.Add(cell, 0);
  mms_MeshOrderConvertor c(&mesh, set);
  c.ConvertToSecondOrder();
  EXPECT_STREQ(mesh.GetElementClass(0).GetElemType(), "C3D10");
  for (int side = 0; side < 2; ++side) {
    msh_DFace const& d = mesh.Dfl()->Get(side);
    EXPECT_EQ(d.Nodes().size(), 9u) << "side " << side << ": 4 corners and 5 mid nodes";
    for (int n : d.Nodes()) EXPECT_NEAR(At(mesh, n).z(), 1.5, 1e-9) << "side " << side;
  }
  EXPECT_EQ(std::set<int>(mesh.Dfl()->Get(0).Nodes().begin(), mesh.Dfl()->Get(0).Nodes().end()),
            std::set<int>(mesh.Dfl()->Get(1).Nodes().begin(), mesh.Dfl()->Get(1).Nodes().end()));
}

// Skins on faces of solids, rebuilt on a face of a hexahedral block and on
// the side of a tetrahedral cylinder: built first order on the first-order
// solids, they take the second order their controls ask for, with mid nodes
// on the face; the solids turned second order then share those mid nodes;
// both back to first order give the first node count again.
TEST_F(OrderConversion, SkinsOnFacesOfSolidsTakeTheirOrderAndShareMidNodes) {
  constexpr unsigned kSkin = 11;
  struct Case {
    char const* name;
    bool tets;
  } const cases[] = {{"hexahedral block", false}, {"tetrahedral cylinder", true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    autotet::CommandWords words({"trevlin"});
    gml_GeometricModel model(c.tets ? BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape() : BRepPrimAPI_MakeBox(3, 2, 2).Shape());
    gml_CellGI* cell = model.GetCell(1);
    std::unique_ptr<msh_Mesh> mesh;
    gml_FaceGI* face = nullptr;
    if (c.tets) {
      autotet::SeedCell(cell, 0.4);
      mms_MRAutoTet region(cell);
      mesh = region.GenerateMesh();
      face = FaceOfKind(model, gml_CylinderSurface);
    } else {
      mesh = HexBlock(model);
      face = tst_FaceNear(model, gsl_Point(1.5, 1.0, 2.0));
    }
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(face);
    int const nodes = mesh->NumNodes(), solids = mesh->NumElements();
    char const* skin2 = c.tets ? "SFM3D6" : "SFM3D8";
    char const* skin1 = c.tets ? "SFM3D3" : "SFM3D4";
    SetTypes(cell, "C3D8R", "C3D6", "C3D4", 1);
    gml_SetElementTypeData(face, kSkin, cax_ElemControls(Record("SFM3D8", 2), Record("SFM3D6", 2), Record("", 2)));
    mms_ReinforcedPart part(kSkin);
    part.provider.components = {face};
    mms_RebuildReinforcements(&part, 0, mesh.get(), {face});

    msh_Reinforcement const* r = mesh->FindReinforcement(face, kSkin);
    ASSERT_TRUE(r);
    msh_DFace const* host = mesh->FindDFace(face, cell);
    if (!host) host = mesh->FindDFace(face);
    ASSERT_TRUE(host);
    ASSERT_EQ(r->NumElements(), int(host->Elements().size()));
    bme_ElementData const& d = mesh->ConstGetElementData();
    std::set<int> mids;
    for (int e : r->Elements()) {
      shp_Topology const& t = d.Topology(e);
      ASSERT_STREQ(t.Name(), skin2);
      for (int k = t.NumCorners(); k < t.NumNodes(); ++k) {
        int const m = d.Connectivity(e)[k];
        mids.insert(m);
        EXPECT_LT(face->DistanceTo(At(*mesh, m)), 1e-6) << "mid node " << m;
      }
    }
    EXPECT_EQ(mesh->NumNodes(), nodes + int(mids.size())) << "one mid node per skin element edge";

    // The solids to second order take the skin's mid nodes.
    SetTypes(cell, "C3D20R", "C3D15", "C3D10M", 2);
    gml_ScopedGCBitVect solid;
    solid.Add(cell, 0);
    mms_MeshOrderConvertor(mesh.get(), solid).ConvertToSecondOrder();
    r = mesh->FindReinforcement(face, kSkin);
    ASSERT_TRUE(r);
    host = mesh->FindDFace(face, cell) ? mesh->FindDFace(face, cell) : mesh->FindDFace(face);
    bme_ElementData const& d2 = mesh->ConstGetElementData();
    for (int i = 0; i < r->NumElements(); ++i) {
      int const e = r->Elements()[std::size_t(i)], h = host->Elements()[std::size_t(i)];
      std::vector<int> onFace;
      ASSERT_TRUE(gme_GetNodesOnElemFace(d2.Topology(h), d2.Connectivity(h), host->FaceCodes()[std::size_t(i)] - 1, onFace));
      std::vector<int> skin(d2.Connectivity(e), d2.Connectivity(e) + d2.Topology(e).NumNodes());
      EXPECT_EQ(std::set<int>(skin.begin(), skin.end()), std::set<int>(onFace.begin(), onFace.end())) << "skin " << i;
    }
    int edges = 0;
    {
      std::set<std::pair<int, int>> seen;
      for (int e = 0; e < solids; ++e) {
        shp_Topology const& t = d2.Topology(e);
        for (int k = 0; k < t.NumEdges(); ++k) {
          int a = d2.Connectivity(e)[t.EdgeNodes(k)[0]], b = d2.Connectivity(e)[t.EdgeNodes(k)[1]];
          edges += seen.insert({std::min(a, b), std::max(a, b)}).second ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(mesh->NumNodes(), nodes + edges) << "no mid node of its own left to the skin";

    // Both back to first order.
    SetTypes(cell, "C3D8R", "C3D6", "C3D4", 1);
    gml_SetElementTypeData(face, kSkin, cax_ElemControls(Record("SFM3D4", 1), Record("SFM3D3", 1), Record("", 1)));
    gml_ScopedGCBitVect both;
    both.Add(cell, 0);
    both.Add(face, kSkin);
    mms_MeshOrderConvertor back(mesh.get(), both);
    EXPECT_EQ(back.Entities().Count(), 2);
    back.ConvertToFirstOrder();
    EXPECT_EQ(mesh->NumNodes(), nodes);
    r = mesh->FindReinforcement(face, kSkin);
    ASSERT_TRUE(r);
    for (int e : r->Elements()) EXPECT_STREQ(mesh->ConstGetElementData().Topology(e).Name(), skin1);
    EXPECT_FALSE(mesh->ConstGetElementData().Topology(0).IsSecondOrder());
  }
}

// A half ellipse meshed with triangles: the mid nodes of its elliptic edge
// are placed on the curve before the face's mid nodes are projected onto
// the plane, so they stay on the curve (projected first, they would sit on
// their chords), each between its corners.
TEST_F(OrderConversion, EdgeMidNodesKeepTheirCurvePositionUnderTheFace) {
  Handle(Geom_TrimmedCurve) half =
      GC_MakeArcOfEllipse(gp_Elips(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3.0, 1.0), 0.0, M_PI, true).Value();
  TopoDS_Edge const arc = BRepBuilderAPI_MakeEdge(half).Edge();
  TopoDS_Edge const axis = BRepBuilderAPI_MakeEdge(half->EndPoint(), half->StartPoint()).Edge();
  gml_GeometricModel model(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(arc, axis).Wire()).Shape());
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(6);
  mms_MRAutoTri region(face, true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_TRUE(mesh);
  SetTypes(face, "S8R", "STRI65", "C3D10", 2);
  gml_ScopedGCBitVect set;
  set.Add(face, 0);
  mms_MeshOrderConvertor(mesh.get(), set).ConvertToSecondOrder();
  ASSERT_STREQ(mesh->GetElementClass(0).GetElemType(), "STRI65");
  int checked = 0;
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = mesh->Dcel()->Get(i);
    gml_EdgeGI const* edge = dc.GCoedge()->Edge();
    if (edge->CurveKind() != gml_EllipseCurve) continue;
    int const n = int(dc.Elements().size());
    ASSERT_EQ(int(dc.Nodes().size()), 2 * n + 1);
    for (int k = 0; k < n; ++k) {
      gsl_Point const a = At(*mesh, dc.Nodes()[std::size_t(k)]), b = At(*mesh, dc.Nodes()[std::size_t(k + 1)]);
      gsl_Point const m = At(*mesh, dc.Nodes()[std::size_t(n + 1 + k)]);
      EXPECT_LT(edge->DistanceTo(m), 1e-6) << "segment " << k;
      double ta = 0, tb = 0, tm = 0;
      edge->ClosestPoint(a, &ta);
      edge->ClosestPoint(b, &tb);
      edge->ClosestPoint(m, &tm);
      EXPECT_GT(tm, std::min(ta, tb));
      EXPECT_LT(tm, std::max(ta, tb));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6);
}
