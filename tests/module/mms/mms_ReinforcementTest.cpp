// Reinforcements of finished meshes: the side a skin is built on, preview
// hosts and partner coedges, orientation against the geometry, discrete
// entities from picks with the rebuilding of the reinforcements on them,
// the removal of elements with the nodes only they used, and the mesh
// adapter.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>

#include "bme_StructuredBlock.h"
#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "ftr_ReinfManager.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshQuality.h"
#include "mms_DiscreteFromPicks.h"
#include "mms_MRTopRect.h"
#include "mms_MeshAdapter.h"
#include "mms_ReinforcedPart.h"
#include "mms_ReinforcementBuilder.h"
#include "mms_TestRegion.h"
#include "mms_TiedHexBlock.h"
#include "gml_ElemGeomSense.h"
#include "msh_LabelMap.h"
#include "nex_Exception.h"
#include "omu_Varray.h"
#include "tst_Geometry.h"

namespace {

constexpr unsigned kScope = 11;

cax_ElemCtrlParams Record(char const* name, int order = 1) {
  cax_ElemCtrlParams r;
  r.SetElemType(name);
  r.SetGeomOrder(order);
  return r;
}

void MakeGasketCell(gml_CellGI* cell, gml_FaceGI const* sweptAlong) {
  gml_SetElementTypeData(cell, 0, cax_ElemControls(Record("GK3D8"), Record("GK3D6"), Record("C3D4")));
  auto* region = new mms_TestRegion(cell, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
  if (sweptAlong) region->sideFaces.push_back(sweptAlong);
}

// The nodes of a host element face, in the element's order.
std::vector<int> HostFaceNodes(bme_Mesh const& mesh, int element, int faceCode) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  shp_Topology const& t = ed.Topology(element);
  std::vector<int> out;
  for (int k = 0; k < t.NumFaceNodes(faceCode - 1); ++k) out.push_back(ed.Connectivity(element)[t.FaceNodes(faceCode - 1)[k]]);
  return out;
}

std::vector<int> Row(bme_Mesh const& mesh, int element) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int const* c = ed.Connectivity(element);
  return std::vector<int>(c, c + ed.Topology(element).NumNodes());
}

std::vector<int> Reversed(bme_Mesh const& mesh, int element) {
  std::vector<int> row = Row(mesh, element);
  mesh.ConstGetElementData().Topology(element).ReverseElemConnectivity(row.data());
  return row;
}

// Expects the reinforcement's elements to lie, in order, on the discrete
// face's element faces (reversed when `inverted`).
void ExpectSkinOn(msh_Mesh const& mesh, msh_Reinforcement const* r, msh_DFace const* host, bool inverted) {
  ASSERT_TRUE(r);
  ASSERT_TRUE(host);
  ASSERT_EQ(r->NumElements(), int(host->Elements().size()));
  for (int i = 0; i < r->NumElements(); ++i) {
    int e = r->Elements()[std::size_t(i)];
    std::vector<int> expect = HostFaceNodes(mesh, host->Elements()[std::size_t(i)], host->FaceCodes()[std::size_t(i)]);
    EXPECT_EQ(inverted ? Reversed(mesh, e) : Row(mesh, e), expect) << "skin element " << i;
    EXPECT_STREQ(mesh.ConstGetElementData().Topology(e).Name(), "SFM3D4");
  }
}

// Two cells side by side (x < 1 and x > 1) meshed with 4 x 2 x 2 bricks.
struct TwoCells {
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_TwoCellBlock);
  std::unique_ptr<msh_Mesh3D> mesh = mms_TiedHexBlock(*model, 4, 2, 2, 2.0, 1.0, 1.0);
  gml_FaceGI* shared = tst_FaceNear(*model, gsl_Point(1, 0.5, 0.5));
  gml_FaceGI* left = tst_FaceNear(*model, gsl_Point(0, 0.5, 0.5));
  gml_FaceGI* right = tst_FaceNear(*model, gsl_Point(2, 0.5, 0.5));
  gml_CellGI* leftCell = nullptr;
  gml_CellGI* rightCell = nullptr;
  TwoCells() {
    for (int c = 1; c <= model->NumberOfCells(); ++c)
      (model->GetCell(c)->Contains(gsl_Point(0.5, 0.5, 0.5), 1e-9) ? leftCell : rightCell) = model->GetCell(c);
  }
};

struct ReinforcedPart : mms_ReinforcedPart {
  ReinforcedPart() : mms_ReinforcedPart(kScope) {}
};

void AddFacePicks(gdy_CompositeHitSet& hits, std::vector<int> const& elementFaces) {
  gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, 0, 1000);
  for (int n : elementFaces) hits.AddHit(ctx, n);
}

// Expects every element to name nodes of the mesh, every node to be used,
// and every record to name elements of the mesh.
void ExpectDense(msh_Mesh const& mesh) {
  std::vector<char> used(std::size_t(mesh.NumNodes()), 0);
  for (int e = 0; e < mesh.NumElements(); ++e)
    for (int n : Row(mesh, e)) {
      ASSERT_GE(n, 0);
      ASSERT_LT(n, mesh.NumNodes());
      used[std::size_t(n)] = 1;
    }
  EXPECT_EQ(std::count(used.begin(), used.end(), 0), 0) << "nodes left without elements";
  gme_ReinforcementData const* data = mesh.GetReinforcements();
  for (int i = 0; data && i < data->NumReinforcementRecords(); ++i)
    for (int e : data->GetReinforcement(i).Elements()) {
      EXPECT_GE(e, 0);
      EXPECT_LT(e, mesh.NumElements());
    }
}

}  // namespace

// ---- the skin's side

TEST(mms_ReinforcementBuilder, SkinSideByTheGasketRules) {
  enum Side { Left, Right, Unsided };
  struct Case {
    char const* name;
    bool gasketFace;
    int leftGasket;  // 0 regular, 1 gasket, 2 gasket swept along the face
    int rightGasket;
    Side expect;
  } const cases[] = {
      {"gasket face, swept gasket left", true, 2, 0, Left},
      {"gasket face, swept gasket right", true, 0, 2, Right},
      {"gasket face, the swept one before the front one", true, 1, 2, Right},
      {"gasket face, gasket cells not swept along it", true, 1, 0, Left},
      {"regular face, gasket left", false, 1, 0, Right},
      {"regular face, gasket right", false, 0, 1, Left},
      {"regular face between gaskets", false, 1, 1, Unsided},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCells b;
    if (c.leftGasket) MakeGasketCell(b.leftCell, c.leftGasket == 2 ? b.shared : nullptr);
    if (c.rightGasket) MakeGasketCell(b.rightCell, c.rightGasket == 2 ? b.shared : nullptr);
    gml_SetElementTypeData(b.shared, kScope,
                           cax_ElemControls(Record(c.gasketFace ? "GK3D8" : "SFM3D4"), Record("SFM3D3"), Record("")));
    int const before = b.mesh->NumElements();
    ASSERT_TRUE(mms_ReinforcementBuilder(b.mesh.get()).BuildReinforcements(b.shared, kScope, true));
    msh_DFace const* host = c.expect == Left    ? b.mesh->FindDFace(b.shared, b.leftCell)
                            : c.expect == Right ? b.mesh->FindDFace(b.shared, b.rightCell)
                                                : b.mesh->FindDFace(b.shared);
    ExpectSkinOn(*b.mesh, b.mesh->FindReinforcement(b.shared, kScope), host, false);
    EXPECT_EQ(b.mesh->NumElements(), before + 4);
    EXPECT_EQ(b.mesh->FindReinforcement(b.shared, kScope)->Elements().front(), before);
  }
}

// A preview host gets nothing; a stringer whose own discrete coedge is
// missing or on a preview face takes a partner's and stays on its coedge.
TEST(mms_ReinforcementBuilder, PreviewHostsAndPartnerCoedges) {
  TwoCells b;
  for (int i = 0; i < b.mesh->Dfl()->NumDEntities(); ++i)
    if (b.mesh->Dfl()->Get(i).GFace() == b.left) b.mesh->Dfl()->Get(i).SetPreview(true);
  int const before = b.mesh->NumElements();
  {
    mms_ReinforcementBuilder builder(b.mesh.get());
    EXPECT_FALSE(builder.BuildReinforcements(b.left, kScope, true));
    EXPECT_EQ(b.mesh->NumElements(), before);
    EXPECT_TRUE(builder.BuildReinforcements(b.right, kScope, true));
  }
  for (int i = 0; i < b.mesh->Dfl()->NumDEntities(); ++i) b.mesh->Dfl()->Get(i).SetPreview(false);

  // An edge along x on the face y = 0 of the left cell: two elements long.
  gml_EdgeGI const* edge = nullptr;
  for (int g = 1; g <= b.model->NumberOfEdges() && !edge; ++g) {
    gsl_Point m = b.model->GetEdge(g)->Midpoint();
    if (std::fabs(m.x() - 0.5) < 1e-9 && std::fabs(m.y()) < 1e-9 && std::fabs(m.z()) < 1e-9) edge = b.model->GetEdge(g);
  }
  ASSERT_TRUE(edge);
  ASSERT_EQ(edge->Coedges().size(), 2u);
  gml_CoedgeGI const* own = edge->Coedges()[0];
  gml_CoedgeGI const* partner = edge->Coedges()[1];
  msh_DCoedge const* partnerHost = b.mesh->GetDiscreteCoedge(partner);
  ASSERT_TRUE(partnerHost);
  ASSERT_EQ(partnerHost->Elements().size(), 2u);
  // The own coedge's first element lies on a preview face; the partner's
  // first one does not.
  msh_DCoedge const* ownHost = b.mesh->GetDiscreteCoedge(own);
  ASSERT_NE(ownHost->Elements().front(), partnerHost->Elements().front());
  auto* preview = b.mesh->Dfl()->Append(std::make_unique<msh_DFace>(b.left));
  preview->Append(ownHost->Elements().front(), 1);
  preview->SetPreview(true);
  int const stringerStart = b.mesh->NumElements();
  ASSERT_TRUE(mms_ReinforcementBuilder(b.mesh.get()).BuildReinforcements(edge, kScope, true));
  msh_Reinforcement const* r = b.mesh->FindReinforcement(own, kScope);
  ASSERT_TRUE(r);
  EXPECT_FALSE(b.mesh->FindReinforcement(partner, kScope));
  ASSERT_EQ(r->NumElements(), 2);
  EXPECT_EQ(r->Elements().front(), stringerStart);
  // The stringer runs along the partner's nodes.
  for (int k = 0; k < 2; ++k) {
    std::vector<int> row = Row(*b.mesh, r->Elements()[std::size_t(k)]);
    std::sort(row.begin(), row.end());
    std::vector<int> span{partnerHost->Nodes()[std::size_t(k)], partnerHost->Nodes()[std::size_t(k) + 1]};
    std::sort(span.begin(), span.end());
    EXPECT_EQ(row, span);
  }
  // No usable partner at all: false.
  auto* both = b.mesh->Dfl()->Append(std::make_unique<msh_DFace>(b.left));
  both->Append(partnerHost->Elements().front(), 1);
  both->SetPreview(true);
  EXPECT_FALSE(mms_ReinforcementBuilder(b.mesh.get()).BuildReinforcements(own, kScope, true));
}

// On a face of reversed element sense only the new skin is inverted, even
// when it continues the class of an earlier skin.
TEST(mms_ReinforcementBuilder, ReversedSenseInvertsOnlyTheNewSkin) {
  TwoCells b;
  gml_SetElemGeomSense(b.right, false);
  mms_ReinforcementBuilder builder(b.mesh.get());
  ASSERT_TRUE(builder.BuildReinforcements(b.left, kScope, true));
  int const classes = b.mesh->NumElementClasses();
  ASSERT_TRUE(builder.BuildReinforcements(b.right, kScope, true));
  EXPECT_EQ(b.mesh->NumElementClasses(), classes) << "the second skin continues the first one's class";
  msh_Reinforcement const* first = b.mesh->FindReinforcement(b.left, kScope);
  msh_Reinforcement const* second = b.mesh->FindReinforcement(b.right, kScope);
  ExpectSkinOn(*b.mesh, first, b.mesh->FindDFace(b.left), false);
  ExpectSkinOn(*b.mesh, second, b.mesh->FindDFace(b.right), true);
  EXPECT_TRUE(first->Sense());
  EXPECT_FALSE(second->Sense());
}

// A stringer along ordered line elements follows them when the element
// sense agrees with the coedge's direction and runs against them when it
// does not; its sense flag is the element sense.
TEST(mms_ReinforcementBuilder, OrderedStringerFollowsTheElementSense) {
  for (bool sense : {true, false}) {
    SCOPED_TRACE(sense ? "element sense along" : "element sense against");
    auto model = tst_Model(tst_Cylinder);
    gml_EdgeGI* circle = nullptr;
    for (int g = 1; g <= model->NumberOfEdges(); ++g)
      if (model->GetEdge(g)->IsClosed() && model->GetEdge(g)->Midpoint().z() < 1e-9) circle = model->GetEdge(g);
    ASSERT_TRUE(circle);
    gml_CoedgeGI* coedge = circle->Coedges().front();
    int const n = 8;
    auto nodes = std::make_unique<msh_NodeData>();
    std::vector<int> rows;
    for (int i = 0; i < n; ++i) {
      gsl_Point p = circle->PointAt(circle->ParamRange().low + circle->ParamRange().Length() * i / n);
      nodes->Append(p.x(), p.y(), p.z(), 2);
      rows.push_back(i);
      rows.push_back((i + 1) % n);
    }
    msh_Mesh2D mesh(1, std::move(nodes), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n, "T3D2",
                                                                                                             rows)));
    // The coedge's nodes in its own direction, element k from node k to k + 1.
    std::vector<int> order(static_cast<std::size_t>(n)), elements(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      order[std::size_t(k)] = coedge->Sense() ? k : (n - k) % n;
      elements[std::size_t(k)] = coedge->Sense() ? k : (2 * n - k - 1) % n;
    }
    auto coedges = std::make_unique<msh_DCoedgeArray>();
    coedges->Append(std::make_unique<msh_DCoedge>(coedge))->SetDataMembers(coedge, n, n, order.data(), elements.data(),
                                                                           nullptr);
    mesh.SetDcel(std::move(coedges));
    ASSERT_TRUE(mesh.GetDiscreteCoedge(coedge)->IsOrdered(mesh));
    gml_SetElemGeomSense(coedge, sense);
    ASSERT_TRUE(mms_ReinforcementBuilder(&mesh).BuildReinforcements(coedge, kScope, true));
    msh_Reinforcement const* r = mesh.FindReinforcement(coedge, kScope);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->NumElements(), n);
    EXPECT_EQ(r->Sense(), sense);
    bool const along = sense == coedge->Sense();
    for (int k = 0; k < n; ++k) {
      std::vector<int> expect{order[std::size_t(k)], order[std::size_t((k + 1) % n)]};
      if (!along) std::swap(expect[0], expect[1]);
      EXPECT_EQ(Row(mesh, r->Elements()[std::size_t(k)]), expect) << "stringer element " << k;
    }
  }
}

TEST(mms_ReinforcementBuilder, RefusalsAnswerFalse) {
  TwoCells b;
  msh_Mesh3D bare(2, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
  struct Case {
    char const* name;
    msh_Mesh* mesh;
    gml_GeometricComponent const* gc;
  } const cases[] = {
      {"no mesh", nullptr, b.left},
      {"a vertex", b.mesh.get(), b.model->GetVertex(1)},
      {"a cell", b.mesh.get(), b.leftCell},
      {"a face of a mesh without discrete faces", &bare, b.left},
      {"an edge of a mesh without discrete coedges", &bare, b.model->GetEdge(1)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    int const before = c.mesh ? c.mesh->NumElements() : 0;
    EXPECT_FALSE(mms_ReinforcementBuilder(c.mesh).BuildReinforcements(c.gc, kScope, true));
    if (c.mesh) {
      EXPECT_EQ(c.mesh->NumElements(), before);
    }
  }
  // The list form builds each in turn.
  mms_ReinforcementBuilder(b.mesh.get()).BuildReinforcements({b.left, b.model->GetVertex(1), b.right}, kScope, true);
  EXPECT_TRUE(b.mesh->FindReinforcement(b.left, kScope));
  EXPECT_TRUE(b.mesh->FindReinforcement(b.right, kScope));
}

// ---- discrete entities from picks

TEST(mms_DiscreteFromPicks, FaceTiedToTheSmallerMeshedSweepCell) {
  struct Case {
    char const* name;
    int leftTechnique, rightTechnique;
    bool leftMeshed, rightMeshed;
    int expect;  // 0 none, 1 left, 2 right, 3 the one of smaller index
  } const cases[] = {
      {"both of technique 6", 6, 6, true, true, 3},
      {"left not meshed", 6, 6, false, true, 2},
      {"right of another technique", 6, 1, true, true, 1},
      {"neither counts", 1, 6, true, false, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TwoCells b;
    gml_SetMeshControlData(b.leftCell, cax_MeshControls(7, c.leftTechnique, 1, 1, 0));
    gml_SetMeshControlData(b.rightCell, cax_MeshControls(7, c.rightTechnique, 1, 1, 0));
    if (!c.leftMeshed) b.mesh->FindDCell(b.leftCell)->Elements().clear();
    if (!c.rightMeshed) b.mesh->FindDCell(b.rightCell)->Elements().clear();
    msh_DFace const* leftSide = b.mesh->FindDFace(b.shared, b.leftCell);
    gdy_CompositeHitSet hits;
    AddFacePicks(hits, {int(leftSide->Elements()[0]) * 8 + leftSide->FaceCodes()[0] - 1});
    ftr_PrimaryObject part(cow_String("Part-1"), 129);
    mms_BuildDiscreteFace(&part, 0, b.shared, b.mesh.get(), hits);
    gml_CellGI const* smaller = b.leftCell->GetGCIndex() < b.rightCell->GetGCIndex() ? b.leftCell : b.rightCell;
    gml_CellGI const* cell = c.expect == 1 ? b.leftCell : c.expect == 2 ? b.rightCell : c.expect == 3 ? smaller : nullptr;
    msh_DFace const* d = b.mesh->FindDFace(b.shared, cell);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Elements(), (std::vector<int>{leftSide->Elements()[0]}));
  }
}

// A changed face that carried a skin gets a new one; the old skin goes and
// the ids are dense again; a part without reinforcements, or a build that
// makes nothing, leaves the mesh's counters alone.
TEST(mms_DiscreteFromPicks, RebuildsTheSkinOfAChangedFace) {
  TwoCells b;
  gml_SetMeshControlData(b.leftCell, cax_MeshControls(7, 6, 1, 1, 0));
  ReinforcedPart part;
  part.provider.components = {b.left};
  mms_RebuildReinforcements(&part, 0, b.mesh.get(), {b.left});
  ASSERT_TRUE(b.mesh->FindReinforcement(b.left, kScope));
  EXPECT_EQ(b.mesh->FindReinforcement(b.left, kScope)->NumElements(), 4);
  EXPECT_EQ(b.mesh->ModificationCount(), 1);
  int const hosts = 16;
  ASSERT_EQ(b.mesh->NumElements(), hosts + 4);

  msh_DFace const* side = b.mesh->FindDFace(b.left, b.leftCell);
  std::vector<int> picked{side->Elements()[0] * 8 + side->FaceCodes()[0] - 1,
                          side->Elements()[1] * 8 + side->FaceCodes()[1] - 1};
  gdy_CompositeHitSet hits;
  AddFacePicks(hits, picked);
  mms_BuildDiscreteFace(&part, 0, b.left, b.mesh.get(), hits);
  EXPECT_EQ(b.mesh->ModificationCount(), 2);
  ASSERT_EQ(b.mesh->NumElements(), hosts + 2);
  gme_ReinforcementData const* data = b.mesh->GetReinforcements();
  ASSERT_EQ(data->NumReinforcementRecords(), 1);
  ExpectSkinOn(*b.mesh, b.mesh->FindReinforcement(b.left, kScope), b.mesh->FindDFace(b.left, b.leftCell), false);
  EXPECT_EQ(b.mesh->FindReinforcement(b.left, kScope)->Elements(), (std::vector<int>{hosts, hosts + 1}));
  ExpectDense(*b.mesh);

  // Nothing to build and nothing old: the mesh is not touched.
  part.provider.components = {b.left, b.right};
  b.mesh->SetDfl(std::make_unique<msh_DFaceArray>());
  int const modifications = b.mesh->ModificationCount();
  mms_RebuildReinforcements(&part, 0, b.mesh.get(), {b.right});
  EXPECT_EQ(b.mesh->ModificationCount(), 2);
  EXPECT_EQ(b.mesh->ModificationCount(), modifications);
  // The old skin goes even when no new one can be built; the counter stays.
  mms_RebuildReinforcements(&part, 0, b.mesh.get(), {b.left});
  EXPECT_EQ(b.mesh->ModificationCount(), 2);
  EXPECT_EQ(b.mesh->NumElements(), hosts);
  EXPECT_FALSE(b.mesh->FindReinforcement(b.left, kScope));
  // Without reinforced components nothing happens.
  ftr_PrimaryObject plain(cow_String("Part-2"), 129);
  int const elements = b.mesh->NumElements();
  mms_RebuildReinforcements(&plain, 0, b.mesh.get(), {b.left});
  EXPECT_EQ(b.mesh->NumElements(), elements);
}

// Picked element edges that give a coedge the entity it has change
// nothing; a stringer's edge picked anew gets its stringer rebuilt.
TEST(mms_DiscreteFromPicks, CoedgePicksRebuildOnlyOnChange) {
  TwoCells b;
  gml_EdgeGI* edge = nullptr;
  for (int g = 1; g <= b.model->NumberOfEdges() && !edge; ++g) {
    gsl_Point m = b.model->GetEdge(g)->Midpoint();
    if (std::fabs(m.x() - 0.5) < 1e-9 && std::fabs(m.y()) < 1e-9 && std::fabs(m.z()) < 1e-9) edge = b.model->GetEdge(g);
  }
  ASSERT_TRUE(edge);
  gml_CoedgeGI const* coedge = edge->Coedges()[0];
  ReinforcedPart part;
  part.provider.components = {edge};
  mms_RebuildReinforcements(&part, 0, b.mesh.get(), {coedge});
  ASSERT_TRUE(b.mesh->FindReinforcement(coedge, kScope));
  ASSERT_EQ(b.mesh->ModificationCount(), 1);
  int const elements = b.mesh->NumElements();

  // The element edges of the coedge as picks: (element * 8 + face) * 4 + edge.
  msh_DCoedge const* d = b.mesh->GetDiscreteCoedge(coedge);
  auto picksOf = [&](std::size_t count) {
    gdy_CompositeHitSet hits;
    gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, 0, 1000);
    for (std::size_t k = 0; k < count; ++k) {
      int e = d->Elements()[k], code = std::abs(int(d->EdgeCodes()[k])) - 1, face = 0, faceEdge = 0;
      b.mesh->ConstGetElementData().Topology(e).CanonicalFaceEdge(code, face, faceEdge);
      hits.AddHit(ctx, (e * 8 + face) * 4 + faceEdge);
    }
    return hits;
  };
  mms_BuildDiscreteCoedge(&part, 0, coedge, b.mesh.get(), picksOf(d->Elements().size()));
  EXPECT_EQ(b.mesh->ModificationCount(), 1);
  EXPECT_EQ(b.mesh->NumElements(), elements);

  // Half the edge picked: a one-element stringer replaces the old one.
  mms_BuildDiscreteCoedge(&part, 0, coedge, b.mesh.get(), picksOf(1));
  EXPECT_EQ(b.mesh->ModificationCount(), 2);
  EXPECT_EQ(b.mesh->NumElements(), elements - 1);
  ASSERT_TRUE(b.mesh->FindReinforcement(coedge, kScope));
  EXPECT_EQ(b.mesh->FindReinforcement(coedge, kScope)->NumElements(), 1);
  ExpectDense(*b.mesh);
}

// A second-order skin of a shell face gets mid nodes of its own; rebuilt,
// the old skin's mid nodes go with it and the new skin is second order
// again, the shell elements untouched.
TEST(mms_DiscreteFromPicks, SecondOrderSkinRebuiltWithoutStrayNodes) {
  gml_GeometricModel plate(tst_PatternedPlate(1, 1));
  gml_FaceGI* face = plate.GetFace(1);
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(2, 2, 0).Spacing(0.5, 0.5, 1).BuildQuad("S4R", nodes, elements);
  msh_Mesh2D mesh(1, std::move(nodes), std::move(elements));
  auto faces = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = faces->Append(std::make_unique<msh_DFace>(face));
  for (int e = 0; e < 4; ++e) d->Append(e, 0);
  for (int n = 0; n < 9; ++n) d->Nodes().push_back(n);
  mesh.SetDfl(std::move(faces));
  gml_SetElementTypeData(face, kScope, cax_ElemControls(Record("SFM3D8", 2), Record("SFM3D6", 2), Record("NOT_APPLICABLE", 2)));
  ReinforcedPart part;
  part.provider.components = {face};
  mms_RebuildReinforcements(&part, 0, &mesh, {face});
  msh_Reinforcement const* r = mesh.FindReinforcement(face, kScope);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->NumElements(), 4);
  EXPECT_STREQ(mesh.ConstGetElementData().Topology(r->Elements()[0]).Name(), "SFM3D8");
  EXPECT_EQ(mesh.NumNodes(), 9 + 12) << "the mid nodes of a 2 x 2 patch";

  gdy_CompositeHitSet hits;
  AddFacePicks(hits, {3 * 8});
  mms_BuildDiscreteFace(&part, 0, face, &mesh, hits);
  r = mesh.FindReinforcement(face, kScope);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->NumElements(), 1);
  EXPECT_STREQ(mesh.ConstGetElementData().Topology(r->Elements()[0]).Name(), "SFM3D8");
  EXPECT_EQ(mesh.NumNodes(), 9 + 4);
  EXPECT_STREQ(mesh.ConstGetElementData().Topology(0).Name(), "S4R");
  EXPECT_EQ(mesh.NumElements(), 4 + 1);
}

// Removing elements takes the nodes only they used; the discrete topology
// and the reinforcement records follow the new numbers.
TEST(mms_DiscreteFromPicks, DeletingElementsAndTheirNodes) {
  TwoCells b;
  {
    mms_ReinforcementBuilder builder(b.mesh.get());
    ASSERT_TRUE(builder.BuildReinforcements(b.left, kScope, true));
    ASSERT_TRUE(builder.BuildReinforcements(b.right, kScope, true));
  }
  // The left skin and the corner brick at the origin.
  omi_BlkBitVect gone;
  for (int e : b.mesh->FindReinforcement(b.left, kScope)->Elements()) gone.SetBit(uint32_t(e));
  gone.SetBit(0);
  std::vector<std::vector<int>> rightHosts;
  msh_DFace const* right = b.mesh->FindDFace(b.right);
  for (std::size_t i = 0; i < right->Elements().size(); ++i) {
    rightHosts.push_back(HostFaceNodes(*b.mesh, right->Elements()[i], right->FaceCodes()[i]));
    for (int& n : rightHosts.back()) n -= 1;  // the origin's node goes
  }
  int const nodes = b.mesh->NumNodes(), elements = b.mesh->NumElements();
  mms_DeleteElementsAndFreeNodes(b.mesh.get(), gone);
  EXPECT_EQ(b.mesh->NumNodes(), nodes - 1);
  EXPECT_EQ(b.mesh->NumElements(), elements - 5);
  ExpectDense(*b.mesh);
  EXPECT_FALSE(b.mesh->FindReinforcement(b.left, kScope)) << "a record of removed elements";
  msh_Reinforcement const* kept = b.mesh->FindReinforcement(b.right, kScope);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->NumElements(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Row(*b.mesh, kept->Elements()[std::size_t(i)]), rightHosts[std::size_t(i)]);
  EXPECT_EQ(b.mesh->FindDCell(b.leftCell)->Elements().size(), 7u);
  EXPECT_EQ(b.mesh->Dvl()->NumDEntities(), b.model->NumberOfVertices() - 1);

  std::vector<int> map(6, 99);
  omi_BlkBitVect set;
  set.SetBit(1).SetBit(4);
  mms_NumberKeptIds(set, 6, map);
  EXPECT_EQ(map, (std::vector<int>{0, 99, 1, 2, 99, 3}));
}

// ---- the mesh adapter

namespace {
struct AdaptedBox {
  std::shared_ptr<gml_GeometricModel> before = tst_Model(tst_Box);
  std::unique_ptr<msh_Mesh3D> mesh = mms_TiedHexBlock(*before, 2, 2, 2, 1.0, 2.0, 3.0);
  ftr_FeatureList features;
  void Show(std::shared_ptr<gml_GeometricModel const> model) { brp_SetGM(features.EvaluatedRep(), 1000, model); }
};

std::string AdaptText(msh_Mesh const* mesh, ftr_FeatureList* features, unsigned id) {
  try {
    mms_MeshAdapter().AdaptMesh(mesh, features, id);
  } catch (nex_TextException const& e) {
    return e.AsString().Std();
  }
  return "<nothing thrown>";
}
}  // namespace

TEST(mms_MeshAdapter, UnchangedGeometryGivesAnEqualCopy) {
  AdaptedBox a;
  a.Show(a.before);
  std::unique_ptr<msh_Mesh> copy = mms_MeshAdapter().AdaptMesh(a.mesh.get(), &a.features, 1000);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->SameContent(*a.mesh));
  EXPECT_EQ(copy->Dcel()->NumDEntities(), a.mesh->Dcel()->NumDEntities());
  EXPECT_EQ(mms_MeshAdapter().AdaptMesh(nullptr, &a.features, 1000), nullptr);
}

// The box grows from 1 to 1.5 along x: the vertex nodes at x = 1 follow
// their vertices, the interior nodes of the edges along x keep their
// relative parameters, and the given mesh stays as it was.
TEST(mms_MeshAdapter, MovedVerticesAndReshapedEdges) {
  AdaptedBox a;
  auto after = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.5, 2.0, 3.0).Shape());
  a.Show(after);
  bme_NodeData const original = a.mesh->ConstGetNodeData();
  std::unique_ptr<msh_Mesh> copy = mms_MeshAdapter().AdaptMesh(a.mesh.get(), &a.features, 1000);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(a.mesh->ConstGetNodeData() == original);
  bme_NodeData const& nd = copy->ConstGetNodeData();
  for (int i = 0; i < copy->Dvl()->NumDEntities(); ++i) {
    msh_DVertex const& v = copy->Dvl()->Get(i);
    EXPECT_EQ(v.GVertex()->Model(), after.get());
    gsl_Point p = v.GVertex()->Point();
    EXPECT_NEAR(nd.Coords(v.NodeIndex())[0], p.x(), 1e-12);
  }
  // Node (1, 0, 0) of the 3 x 3 x 3 grid: the middle of the edge y = z = 0.
  EXPECT_NEAR(nd.Coords(1)[0], 0.75, 1e-9);
  EXPECT_NEAR(nd.Coords(1)[1], 0.0, 1e-12);
  // Every face and the cell are smoothed; a boundary face is not.
  std::vector<gml_GeometricComponent const*> smoothed = mms_AdaptedSmoothComponents(*copy);
  EXPECT_EQ(smoothed.size(), std::size_t(after->NumberOfFaces() + 1));
  copy->Dfl()->Get(0).SetBoundary(true);
  EXPECT_EQ(mms_AdaptedSmoothComponents(*copy).size(), std::size_t(after->NumberOfFaces()));
}

// A square whose top edge becomes an arc through the same corners: the
// corner nodes stay, the top edge's interior nodes move onto the arc at
// their relative parameters.
TEST(mms_MeshAdapter, EdgeReshapedBetweenFixedVertices) {
  auto square = [](bool arc) {
    gp_Pnt const a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
    if (arc) wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(c, gp_Pnt(0.5, 1.25, 0), d).Value()).Edge());
    else wire.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
    return std::make_shared<gml_GeometricModel>(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
  };
  std::shared_ptr<gml_GeometricModel> before = square(false), after = square(true);
  auto topOf = [](gml_GeometricModel const& m) {
    for (int g = 1; g <= m.NumberOfEdges(); ++g)
      if (m.GetEdge(g)->Midpoint().y() > 0.9) return m.GetEdge(g)->Coedges().front();
    return static_cast<gml_CoedgeGI*>(nullptr);
  };
  gml_CoedgeGI const* top = topOf(*before);
  ASSERT_TRUE(top);
  ASSERT_TRUE(topOf(*after));
  ASSERT_EQ(topOf(*after)->GetGCIndex(), top->GetGCIndex());
  ASSERT_EQ(topOf(*after)->Sense(), top->Sense());
  // Five nodes along the top coedge, in its direction.
  gml_Range const r = top->Edge()->ParamRange();
  auto nodes = std::make_unique<msh_NodeData>();
  std::vector<int> ids;
  std::vector<double> relative;
  for (int i = 0; i < 5; ++i) {
    double u = top->Sense() ? i / 4.0 : 1.0 - i / 4.0;
    gsl_Point p = top->Edge()->PointAt(r.low + u * r.Length());
    ids.push_back(nodes->Append(p.x(), p.y(), p.z(), i == 0 || i == 4 ? 3 : 2));
    relative.push_back(u);
  }
  msh_Mesh3D mesh(1, std::move(nodes), std::make_unique<bme_ElementData>());
  auto coedges = std::make_unique<msh_DCoedgeArray>();
  coedges->Append(std::make_unique<msh_DCoedge>(top))->SetDataMembers(top, 5, 0, ids.data(), nullptr, nullptr);
  mesh.SetDcel(std::move(coedges));
  auto vertices = std::make_unique<msh_DVertexArray>();
  for (int i : {0, 4}) {
    double const* p = mesh.ConstGetNodeData().Coords(ids[std::size_t(i)]);
    for (gml_VertexGI* v : {top->StartVertex(), top->EndVertex()})
      if (std::hypot(v->Point().x() - p[0],
                     v->Point().y() - p[1]) < 1e-9) vertices->Append(std::make_unique<msh_DVertex>(ids[std::size_t(i)],
                                                                                                   v));
  }
  ASSERT_EQ(vertices->NumDEntities(), 2);
  mesh.SetDvl(std::move(vertices));
  ftr_FeatureList features;
  brp_SetGM(features.EvaluatedRep(), 1000, after);
  std::unique_ptr<msh_Mesh> copy = mms_MeshAdapter().AdaptMesh(&mesh, &features, 1000);
  ASSERT_TRUE(copy);
  gml_EdgeGI const* arc = topOf(*after)->Edge();
  gml_Range const r2 = arc->ParamRange();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    double const* q = copy->ConstGetNodeData().Coords(ids[std::size_t(i)]);
    gsl_Point expect = arc->PointAt(r2.low + relative[std::size_t(i)] * r2.Length());
    EXPECT_NEAR(q[0], expect.x(), 1e-9);
    EXPECT_NEAR(q[1], expect.y(), 1e-9);
  }
  EXPECT_NEAR(copy->ConstGetNodeData().Coords(ids[2])[1], 1.25, 1e-9) << "the middle node at the arc's top";
}

TEST(mms_MeshAdapter, AssociationFailuresThrowTheKernelText) {
  std::string const text = msh_LabelMap::LabelString("msh_MeshAssociation").Std();
  ASSERT_FALSE(text.empty());
  AdaptedBox a;
  bme_NodeData const original = a.mesh->ConstGetNodeData();
  // Nothing shown under the identifier.
  EXPECT_EQ(AdaptText(a.mesh.get(), &a.features, 1000), text);
  // Geometry of other counts: discrete coedges are lost.
  a.Show(tst_Model(tst_Cylinder));
  EXPECT_EQ(AdaptText(a.mesh.get(), &a.features, 1000), text);
  EXPECT_TRUE(a.mesh->ConstGetNodeData() == original);

  // Nodes on a degenerate edge (the pole of a sphere) have no parameter
  // range to map from.
  std::shared_ptr<gml_GeometricModel> sphere = std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeSphere(1.0).Shape());
  gml_CoedgeGI const* pole = nullptr;
  for (int g = 1; g <= sphere->NumberOfEdges() && !pole; ++g)
    if (sphere->GetEdge(g)->IsDegenerate() && !sphere->GetEdge(g)->Coedges().empty())
      pole = sphere->GetEdge(g)->Coedges().front();
  ASSERT_TRUE(pole);
  auto nodes = std::make_unique<msh_NodeData>();
  for (int i = 0; i < 3; ++i) nodes->Append(0, 0, 1, 2);
  msh_Mesh3D onPole(1, std::move(nodes), std::make_unique<bme_ElementData>());
  auto coedges = std::make_unique<msh_DCoedgeArray>();
  int const ids[3] = {0, 1, 2};
  coedges->Append(std::make_unique<msh_DCoedge>(pole))->SetDataMembers(pole, 3, 0, ids, nullptr, nullptr);
  onPole.SetDcel(std::move(coedges));
  ftr_FeatureList list;
  brp_SetGM(list.EvaluatedRep(), 1000, sphere);
  EXPECT_EQ(AdaptText(&onPole, &list, 1000), text);
}

namespace {
// The unit square with its corner (1, 1) at (x, y).
std::shared_ptr<gml_GeometricModel> Square(double x, double y) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(x, y, 0), gp_Pnt(0, 1, 0), true);
  return std::make_shared<gml_GeometricModel>(BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
}

// A face of four sides meshed with n x n quadrilaterals.
std::unique_ptr<msh_Mesh> Quadrilaterals(gml_FaceGI const* face, int n) {
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(n);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  EXPECT_TRUE(r.IsValid());
  return std::unique_ptr<msh_Mesh>(r.GenerateMesh());
}
}  // namespace

// A corner moved by less than the tolerance moves its node only; moved by
// more, the mesh is smoothed: a disturbed inner node of the plate goes back
// towards its neighbours.
TEST(mms_MeshAdapter, TheToleranceDecidesWhetherToSmooth) {
  for (double move : {5e-9, 2e-8}) {
    SCOPED_TRACE(move);
    std::shared_ptr<gml_GeometricModel> before = Square(1, 1);
    std::unique_ptr<msh_Mesh> mesh = Quadrilaterals(before->GetFace(1), 4);
    ASSERT_TRUE(mesh);
    // The inner node nearest (0.5, 0.5), pushed off the grid.
    int inner = -1;
    for (int n = 0; n < mesh->NumNodes(); ++n) {
      double const* p = mesh->ConstGetNodeData().Coords(n);
      if (std::hypot(p[0] - 0.5, p[1] - 0.5) < 1e-9) inner = n;
    }
    ASSERT_GE(inner, 0);
    mesh->GetNodeData().SetCoords(inner, 0.6, 0.45, 0.0);
    ftr_FeatureList features;
    brp_SetGM(features.EvaluatedRep(), 1000, Square(1 + move, 1));
    std::unique_ptr<msh_Mesh> copy = mms_MeshAdapter().AdaptMesh(mesh.get(), &features, 1000);
    ASSERT_TRUE(copy);
    double const* p = copy->ConstGetNodeData().Coords(inner);
    if (move < 1e-8) {
      EXPECT_EQ(p[0], 0.6);
      EXPECT_EQ(p[1], 0.45);
    } else {
      EXPECT_LT(std::hypot(p[0] - 0.5, p[1] - 0.5), 1e-3);
    }
    int moved = 0;
    for (int i = 0; i < copy->Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = copy->Dvl()->Get(i);
      double const* q = copy->ConstGetNodeData().Coords(v.NodeIndex());
      EXPECT_EQ(q[0], v.GVertex()->Point().x());
      moved += q[0] != mesh->ConstGetNodeData().Coords(v.NodeIndex())[0] ? 1 : 0;
    }
    EXPECT_EQ(moved, 1) << "the corner's node follows it";
  }
}

// After vertices move the copy is smoothed on the new geometry: a square
// plate with one corner moved, a box whose top edge comes in (a wedge) and
// the quadrilateral side of a cylinder made taller. Inner nodes move, the
// worst element is no worse than before smoothing, and every node of a
// vertex, edge or face stays on it.
TEST(mms_MeshAdapter, AVertexMoveSmoothsTheMeshOnTheNewGeometry) {
  struct Case {
    char const* name;
    std::shared_ptr<gml_GeometricModel> before, after;
  };
  std::vector<Case> const cases = {
      {"plate", Square(1, 1), Square(1.4, 1.3)},
      {"box to wedge", tst_Model(tst_Box), std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeWedge(1.0, 2.0, 3.0, 0.6).Shape())},
      {"taller cylinder", tst_Model(tst_Cylinder), std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeCylinder(1.0, 2.5).Shape())},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<msh_Mesh> mesh;
    if (std::string(c.name) == "box to wedge") mesh = mms_TiedHexBlock(*c.before, 3, 3, 3, 1.0, 2.0, 3.0);
    else if (std::string(c.name) == "plate") mesh = Quadrilaterals(c.before->GetFace(1), 6);
    else
      for (int f = 1; f <= c.before->NumberOfFaces(); ++f)
        if (c.before->GetFace(f)->SurfaceKind() == gml_CylinderSurface) mesh = Quadrilaterals(c.before->GetFace(f), 6);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(c.after->NumberOfVertices(), c.before->NumberOfVertices());
    ftr_FeatureList features;
    brp_SetGM(features.EvaluatedRep(), 1000, c.after);
    std::unique_ptr<msh_Mesh> copy = mms_MeshAdapter().AdaptMesh(mesh.get(), &features, 1000);
    ASSERT_TRUE(copy);

    // The nodes of no vertex and no coedge, as they were before smoothing.
    std::vector<char> onEdges(std::size_t(copy->NumNodes()), 0);
    for (int i = 0; i < copy->Dvl()->NumDEntities(); ++i) onEdges[std::size_t(copy->Dvl()->Get(i).NodeIndex())] = 1;
    for (int i = 0; i < copy->Dcel()->NumDEntities(); ++i)
      for (int n : copy->Dcel()->Get(i).Nodes()) onEdges[std::size_t(n)] = 1;
    msh_Mesh unsmoothed(*copy);
    int moved = 0;
    for (int n = 0; n < copy->NumNodes(); ++n) {
      if (onEdges[std::size_t(n)]) continue;
      double const* was = mesh->ConstGetNodeData().Coords(n);
      double const* now = copy->ConstGetNodeData().Coords(n);
      moved += std::hypot(now[0] - was[0], now[1] - was[1], now[2] - was[2]) > 1e-6 ? 1 : 0;
      unsmoothed.GetNodeData().SetCoords(n, was[0], was[1], was[2]);
    }
    EXPECT_GT(moved, 0);
    auto worst = [](msh_Mesh const& m) {
      double w = 1e300;
      bme_ElementData const& el = m.ConstGetElementData();
      for (int e = 0; e < el.NumElements(); ++e) {
        double const* xyz[8];
        for (int k = 0; k < el.Topology(e).NumNodes(); ++k) xyz[k] = m.ConstGetNodeData().Coords(el.Connectivity(e)[k]);
        w = std::min(w, gme_ElementQuality(el.Topology(e), xyz, gme_MQM_Distortion));
      }
      return w;
    };
    EXPECT_GE(worst(*copy), worst(unsmoothed));
    EXPECT_GT(worst(*copy), 0.0);

    auto at = [&](int n) {
      double const* p = copy->ConstGetNodeData().Coords(n);
      return gsl_Point(p[0], p[1], p[2]);
    };
    for (int i = 0; i < copy->Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = copy->Dvl()->Get(i);
      EXPECT_LT(at(v.NodeIndex()).Distance(v.GVertex()->Point()), 1e-9);
    }
    for (int i = 0; i < copy->Dcel()->NumDEntities(); ++i)
      for (int n : copy->Dcel()->Get(i).Nodes()) EXPECT_LT(copy->Dcel()->Get(i).GCoedge()->Edge()->DistanceTo(at(n)), 1e-7);
    for (int i = 0; i < copy->Dfl()->NumDEntities(); ++i)
      for (int n : copy->Dfl()->Get(i).Nodes()) EXPECT_LT(copy->Dfl()->Get(i).GFace()->DistanceTo(at(n)), 1e-6) << n;
  }
}
