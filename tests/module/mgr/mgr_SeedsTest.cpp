// The mesh generator's seeds on real parts: seeds fixed by an existing mesh
// of a neighbouring cell, their restoration, adaptive seeding, and seed
// resolution with conflicts tolerated, accepted on free meshes or failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <gp_Circ.hxx>

#include "bas_Mdb.h"
#include "bgm_AdaptiveSize.h"
#include "bme_ElementData.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mdp_IntPro.h"
#include "mdp_TableTopology.h"
#include "mgr_Choices.h"
#include "mgr_GeneratorLines.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MeshGenerator.h"
#include "mgr_Stacks.h"
#include "mms_FaceTests.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "msh_Mesh1D.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "tst_Region.h"
#include "uti_InterruptedException.h"

// The generator's seed steps, reached by the tests.
struct mgr_MeshGeneratorAccess {
  using G = mgr_MeshGenerator;
  static void FixSeedsFromMesh(G& g, G::CoedgeList const& l) { g.FixSeedsFromMesh(l); }
  static void FixInterfaceSeeds(G& g) { g.FixInterfaceSeeds(); }
  static void FixAllSeedsFromMesh(G& g) { g.FixAllSeedsFromMesh(); }
  static void FixPreviewSeeds(G& g) { g.FixPreviewSeeds(); }
  static G::CoedgeList InterfaceCoedges(G const& g) {
    G::CoedgeList l;
    g.GetInterfaceCoedges(l);
    return l;
  }
  static void ReinitIntProSeeds(G& g) { g.ReinitIntProSeeds(); }
  static void RestoreSeeds(G& g) { g.RestoreSeeds(); }
  static bool SeedFromAdaptiveSize(G& g, G::GCList const& c) { return g.SeedFromAdaptiveSize(c.data(), int(c.size())); }
  static bool ResolveSeeds(G& g, G::GCList const& c, bool tolerate) {
    return g.ResolveSeeds(c.data(), int(c.size()), {}, tolerate);
  }
  static void ReportSeedConflicts(G& g, bool tolerate) { g.ReportSeedConflicts(tolerate); }
  static bool AcceptFreeMeshConflicts(G& g) { return g.AcceptFreeMeshConflicts(); }
  static G::FaceList IntProInterfaceFaces(G const& g, mgr_MGController* c, bool user, G::CellList const& cells) {
    G::FaceList out;
    g.GetIntProInterfaceFaces(c, user, cells.data(), int(cells.size()), out);
    return out;
  }
  static bool FaceAcceptsFreeSeeds(G const& g, gml_FaceGI const* f) { return g.FaceAcceptsFreeSeeds(f); }
  static mdp_IntPro* IntPro(G& g) { return g.intPro.get(); }
  static bool SeedConflict(G const& g) { return g.seedConflict; }
  static void SetRegenerateAll(G& g, bool on) { g.regenerateAll = on; }
  static void SetIntPro(G& g, std::unique_ptr<mdp_IntPro> ip) { g.intPro = std::move(ip); }
};

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

using Access = mgr_MeshGeneratorAccess;

gml_EdgeGI* EdgeAlong(gml_GeometricModel const& m, int axis, gsl_Point const& near) {
  gml_EdgeGI* best = nullptr;
  double bestD = 1e300;
  for (int i = 1; i <= m.NumberOfEdges(); ++i) {
    gml_EdgeGI* e = m.GetEdge(i);
    gsl_Vector d = e->EndVertex()->Point() - e->StartVertex()->Point();
    double const c[3] = {std::abs(d.x()), std::abs(d.y()), std::abs(d.z())};
    if (c[axis] < 0.5 * e->Length()) continue;
    double const dist = e->Midpoint().Distance(near);
    if (dist < bestD) bestD = dist, best = e;
  }
  return best;
}

// The face of the block between its two cells.
gml_FaceGI* SharedFace(gml_GeometricModel const& m) {
  for (int f = 1; f <= m.NumberOfFaces(); ++f)
    if (m.GetFace(f)->PtrFrontCell() && m.GetFace(f)->PtrBackCell()) return m.GetFace(f);
  return nullptr;
}

bool OnFace(gml_EdgeGI const* e, gml_FaceGI const* f) {
  for (gml_EdgeGI const* x : f->Edges())
    if (x == e) return true;
  return false;
}

// A size field of `a + b x`, defined for x <= limit; counts its queries.
class LinearSize : public bgm_AdaptiveSize {
public:
  LinearSize(double a, double b, double limit = 1e9, int debug = 0) : a_(a), b_(b), limit_(limit), debug_(debug) {}
  bool TargetSizeAtCoord(btr_Vec const& p, double& size) const override {
    ++queries;
    size = a_ + b_ * p[0];
    return p[0] <= limit_;
  }
  int DebugFlag() const override { return debug_; }
  mutable int queries = 0;

private:
  double a_, b_, limit_;
  int debug_;
};

// Queries of one adaptive seeding of an edge.
constexpr int kQueriesPerEdge = 65;

// A two-cell block (0..2 x 0..1 x 0..1 split at x = 1) in a part "Block"
// whose native mesh is a structured hexahedral mesh of its first cell; the
// edges across x are biased there (3 elements, ratio 2), those along x
// have 2, and the shared face's edges carry other user seeds (5 elements)
// when the tests start.
class mgr_Seeds : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mut_GetMeshOutcome()->Reset();
    mut_GetMeshOutcome()->SetReuseSeeds(false);
    model.reset(tst_Model(tst_TwoCellBlock).release());
    shared = SharedFace(*model);
    ASSERT_NE(shared, nullptr);
    // Opposite edges of a structured cell's faces agree: every edge across
    // x is biased as the shared face's edges are.
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      gsl_Vector const d = e->EndVertex()->Point() - e->StartVertex()->Point();
      if (std::abs(d.x()) > 0.5)
        dns_SetDensity(e)->SetNumElements(2);
      else
        dns_SetDensity(e)->SetBiased(3, 2.0);
    }
    mms_MRTopHex hex(model->GetCell(1), false);
    ASSERT_TRUE(hex.IsValid());
    std::unique_ptr<msh_Mesh> mesh(hex.GenerateMesh());
    ASSERT_TRUE(mesh && mesh->Dcel());
    for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
      msh_DCoedge const& dc = mesh->Dcel()->Get(i);
      if (OnFace(dc.GCoedge()->Edge(), shared)) meshNodes[dc.GCoedge()->Edge()] = NodePositions(*mesh, dc);
    }
    ASSERT_EQ(meshNodes.size(), 4u);
    for (int i = 1; i <= model->NumberOfEdges(); ++i)
      if (OnFace(model->GetEdge(i), shared)) dns_GetDensity(model->GetEdge(i))->SetNumElements(5);
    AddPart(std::shared_ptr<gme_Mesh const>(mesh.release()));
  }

  void AddPart(std::shared_ptr<gme_Mesh const> mesh) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Block");
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), model)));
    if (mesh) {
      ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
          std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh)));
    }
    bas_Basis::Replace(mdb);
    meshPart = mgt_MeshPart(&part, ftr_OWNER_ID);
    ASSERT_EQ(meshPart.ConstGetGM(), model.get());
  }

  static std::vector<gsl_Point> NodePositions(msh_Mesh const& m, msh_DCoedge const& dc) {
    std::vector<gsl_Point> out;
    for (int n : dc.Nodes()) {
      double const* p = m.ConstGetNodeData().Coords(n);
      out.emplace_back(p[0], p[1], p[2]);
    }
    return out;
  }

  // The density's seeds match the mesh's nodes (in either order).
  static void ExpectSeedsAt(dns_EdgeDensity const& d, std::vector<gsl_Point> nodes) {
    std::vector<gsl_Point> seeds = d.GetIntproSeedPosns();
    ASSERT_EQ(seeds.size(), nodes.size());
    if (seeds.front().Distance(nodes.front()) > 1e-6) std::reverse(nodes.begin(), nodes.end());
    for (std::size_t i = 0; i < seeds.size(); ++i) EXPECT_LT(seeds[i].Distance(nodes[i]), 1e-6) << "seed " << i;
  }

  mgr_MeshGenerator SecondCell(bool bottomUp = false) {
    gml_GeometricComponent const* cell = model->GetCell(2);
    return mgr_MeshGenerator(meshPart, &cell, 1, bottomUp);
  }

  std::shared_ptr<gml_GeometricModel> model;
  gml_FaceGI* shared = nullptr;
  std::map<gml_EdgeGI const*, std::vector<gsl_Point>> meshNodes;
  mgt_MeshPart meshPart;
};

}  // namespace

TEST_F(mgr_Seeds, ACellBesideAMeshedCellTakesItsNodesOnTheSharedEdges) {
  mgr_MeshGenerator g = SecondCell();
  mgr_MeshGenerator::CoedgeList const interface = Access::InterfaceCoedges(g);
  std::set<gml_EdgeGI const*> edges;
  for (gml_CoedgeGI const* c : interface) edges.insert(c->Edge());
  EXPECT_EQ(edges.size(), 4u);
  for (gml_EdgeGI const* e : edges) EXPECT_TRUE(OnFace(e, shared));
  EXPECT_TRUE(std::is_sorted(interface.begin(), interface.end(), [](auto a, auto b) {
    return a->GetGCIndex() < b->GetGCIndex();
  }));

  std::vector<std::vector<double>> before;
  for (int i = 1; i <= model->NumberOfEdges(); ++i) before.push_back(dns_GetDensity(model->GetEdge(i))->GetIntproSeedParams());
  Access::FixInterfaceSeeds(g);
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model->GetEdge(i);
    dns_EdgeDensity const* d = dns_GetDensity(e);
    if (!OnFace(e, shared)) {
      EXPECT_FALSE(d->IsMeshFixed()) << "edge " << i;
      EXPECT_EQ(d->GetIntproSeedParams(), before[std::size_t(i) - 1]) << "edge " << i;
      continue;
    }
    EXPECT_TRUE(d->IsMeshFixed()) << "edge " << i;
    EXPECT_EQ(d->NumElem(), 3);
    EXPECT_EQ(d->EDStatus(), cax_SS_Exact);
    ExpectSeedsAt(*d, meshNodes.at(e));
  }
  // The propagated seeds of the fixed edges survive reinitialisation.
  Access::ReinitIntProSeeds(g);
  for (auto const& [e, nodes] : meshNodes) ExpectSeedsAt(*dns_GetDensity(e), nodes);
}

TEST_F(mgr_Seeds, ShortAndLongListsFindTheSameDiscreteCoedges) {
  // Twenty coedges are searched without the lookup table, twenty-one with
  // it: the same fixed seeds either way.
  std::vector<gml_CoedgeGI const*> coedges;
  for (gml_FaceGI const* f : model->GetCell(1)->Faces())
    for (gml_CoedgeGI const* c : f->Coedges()) coedges.push_back(c);
  ASSERT_GE(coedges.size(), 21u);
  auto fixedState = [&](std::size_t n) {
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      dns_EdgeDensity* d = dns_GetDensity(model->GetEdge(i));
      d->ResetUserDataFromCache();
      d->ClearIntProSeeds();
    }
    mgr_MeshGenerator g = SecondCell();
    std::vector<gml_CoedgeGI const*> list(coedges.begin(), coedges.begin() + 20);
    if (n == 21) list.push_back(coedges[20]);
    Access::FixSeedsFromMesh(g, list);
    std::map<int, std::vector<double>> out;
    for (std::size_t k = 0; k < 20; ++k) {
      dns_EdgeDensity const* d = dns_GetDensity(coedges[k]);
      if (d->IsMeshFixed()) out[coedges[k]->Edge()->GetGCIndex()] = d->GetIntproSeedParams();
    }
    return out;
  };
  auto const shortList = fixedState(20);
  auto const longList = fixedState(21);
  EXPECT_FALSE(shortList.empty());
  EXPECT_EQ(shortList, longList);
}

TEST_F(mgr_Seeds, ExactUserSeedsStayBesideTheMesh) {
  gml_EdgeGI* e = meshNodes.begin()->first == nullptr ? nullptr : const_cast<gml_EdgeGI*>(meshNodes.begin()->first);
  dns_EdgeDensity* d = dns_GetDensity(e);
  d->SetNumElements(7);
  d->SetEDStatus(cax_SS_Exact);
  mgr_MeshGenerator g = SecondCell();
  Access::FixInterfaceSeeds(g);
  EXPECT_FALSE(d->IsMeshFixed());
  EXPECT_EQ(d->NumElem(), 7);
  EXPECT_EQ(d->IntproNumElem(), 7);
}

TEST_F(mgr_Seeds, RestoringSeedsKeepsSystemDensitiesOnlyAfterASeedConflictFailure) {
  for (bool conflict : {false, true}) {
    SCOPED_TRACE(conflict ? "after a seed conflict" : "after any other run");
    mut_GetMeshOutcome()->Reset();
    // One shared edge without seeds gets the mesher's density from the mesh.
    gml_EdgeGI* bare = const_cast<gml_EdgeGI*>(meshNodes.begin()->first);
    gml_EdgeGI* user = const_cast<gml_EdgeGI*>(std::next(meshNodes.begin())->first);
    if (dns_EdgeDensity* d = dns_GetDensity(bare)) bare->RemoveAttrib(d);
    dns_GetDensity(user)->SetNumElements(5);
    mgr_MeshGenerator g = SecondCell();
    Access::FixInterfaceSeeds(g);
    ASSERT_NE(dns_GetDensity(bare), nullptr);
    EXPECT_EQ(dns_GetDensity(bare)->SeedCreator(), dns_SC_System);
    EXPECT_TRUE(dns_GetDensity(user)->IsMeshFixed());
    if (conflict) mut_GetMeshOutcome()->SetConflictFailure();
    Access::RestoreSeeds(g);
    EXPECT_EQ(dns_GetDensity(bare) != nullptr, conflict);
    dns_EdgeDensity const* d = dns_GetDensity(user);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsMeshFixed());
    EXPECT_EQ(d->NumElem(), 5);
    EXPECT_EQ(d->IntproNumElem(), 5);
    EXPECT_EQ(d->EDStatus(), cax_SS_Free);
  }
}

TEST_F(mgr_Seeds, AClosedCoedgeKeepsItsNodeOrderAndAnOpenOneRunsAlongItsEdge) {
  // A cylinder's circle and seam, each meshed through its coedge that runs
  // against the edge.
  auto cyl = std::shared_ptr<gml_GeometricModel>(tst_Model(tst_Cylinder).release());
  model = cyl;
  gml_EdgeGI const* circle = nullptr;
  gml_EdgeGI const* seam = nullptr;
  for (int i = 1; i <= cyl->NumberOfEdges(); ++i)
    (cyl->GetEdge(i)->CurveKind() == gml_CircleCurve ? circle : seam) = cyl->GetEdge(i);
  auto reversed = [](gml_EdgeGI const* e) -> gml_CoedgeGI const* {
    for (gml_CoedgeGI const* c : e->Coedges())
      if (!c->Sense()) return c;
    return nullptr;
  };
  ASSERT_TRUE(circle && seam && reversed(circle) && reversed(seam));
  auto nodes = std::make_unique<msh_NodeData>();
  std::vector<int> rows;
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  int element = 0;
  for (gml_EdgeGI const* e : {circle, seam}) {
    msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(reversed(e)));
    gml_Range const r = e->ParamRange();
    for (double f : {1.0, 0.8, 0.5, 0.0}) {  // along the coedge
      gsl_Point p = e->PointAt(r.low + f * r.Length());
      dc->Nodes().push_back(nodes->Append(p.x(), p.y(), p.z(), 2));
    }
    for (std::size_t k = 0; k + 1 < dc->Nodes().size(); ++k) {
      rows.insert(rows.end(), {dc->Nodes()[k], dc->Nodes()[k + 1]});
      dc->Elements().push_back(element++);
    }
  }
  auto* mesh = new msh_Mesh1D(0, std::move(nodes),
                              std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(element, "T3D2",
                                                                                                  rows)));
  mesh->SetDcel(std::move(dcel));
  AddPart(std::shared_ptr<gme_Mesh const>(mesh));
  gml_GeometricComponent const* all = cyl->GetCell(1);
  mgr_MeshGenerator g(meshPart, &all, 1, true);
  Access::FixAllSeedsFromMesh(g);
  for (gml_EdgeGI const* e : {circle, seam}) {
    dns_EdgeDensity const* d = dns_GetDensity(e);
    ASSERT_TRUE(d && d->IsMeshFixed());
    std::vector<double> const& p = d->GetIntproSeedParams();
    ASSERT_EQ(p.size(), 4u);
    gml_Range const r = e->ParamRange();
    if (e == circle) {
      // Closed: the nodes' order, against the edge.
      EXPECT_NEAR(p.front(), r.high, 1e-9);
      EXPECT_NEAR(p[1], r.low + 0.8 * r.Length(), 1e-7);
      EXPECT_NEAR(p.back(), r.low, 1e-9);
    } else {
      // Open: reversed to run along the edge.
      EXPECT_NEAR(p.front(), r.low, 1e-7);
      EXPECT_NEAR(p[1], r.low + 0.5 * r.Length(), 1e-7);
      EXPECT_NEAR(p.back(), r.high, 1e-7);
      EXPECT_EQ(d->FirstElemVertex(), e->StartVertex());
    }
  }
}

TEST_F(mgr_Seeds, AdaptiveSeedingSeedsEachEdgeOnceAndLeavesMeshFixedEdges) {
  // The second cell is remeshed beside the first: the shared face's four
  // edges are fixed by the mesh. Both cells are seeded.
  gml_GeometricComponent const* both[] = {model->GetCell(1), model->GetCell(2)};
  mgr_MeshGenerator g = SecondCell();
  Access::FixInterfaceSeeds(g);
  LinearSize field(0.25, 0.0, 1e9, 1);
  g.SetAdaptiveSize(&field);
  pnt_DebugCapture capture;
  ASSERT_TRUE(Access::SeedFromAdaptiveSize(g, {both[0], both[1]}));
  // Partner coedges share their edge's density: one seeding per edge.
  EXPECT_EQ(field.queries, kQueriesPerEdge * (model->NumberOfEdges() - 4));
  EXPECT_EQ(capture.Text(), "Seeding edges using adaptive size information...\nFinished adaptive seeding.\n");
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model->GetEdge(i);
    dns_EdgeDensity const* d = dns_GetDensity(e);
    if (OnFace(e, shared)) {
      EXPECT_EQ(d->NumElem(), 3);
      ExpectSeedsAt(*d, meshNodes.at(e));
    } else {
      EXPECT_EQ(d->NumElem(), 4) << "edge " << i;
    }
  }
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
}

TEST_F(mgr_Seeds, AdaptiveSeedingIsSilentWithoutAFieldOrBottomUpAndFailsOnAMissingSize) {
  pnt_DebugCapture capture;
  gml_GeometricComponent const* cell = model->GetCell(2);
  {
    mgr_MeshGenerator g = SecondCell();
    EXPECT_TRUE(Access::SeedFromAdaptiveSize(g, {cell}));
  }
  {
    mgr_MeshGenerator g = SecondCell(true);
    LinearSize field(0.1, 0.0, -1.0, 1);
    g.SetAdaptiveSize(&field);
    EXPECT_TRUE(Access::SeedFromAdaptiveSize(g, {cell}));
    EXPECT_EQ(field.queries, 0);
  }
  EXPECT_EQ(capture.Text(), "");
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  {
    // The field stops at x = 1.5: some edges of the second cell lie beyond.
    mgr_MeshGenerator g = SecondCell();
    LinearSize field(0.1, 0.0, 1.5, 1);
    g.SetAdaptiveSize(&field);
    EXPECT_FALSE(Access::SeedFromAdaptiveSize(g, {cell}));
    EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::SeedProp));
    EXPECT_EQ(capture.Text(),
              "Seeding edges using adaptive size information...\nFailed to propagate adaptive seeds\n");
  }
}

namespace {

// A box whose six faces carry structured regions; the face y = 0 has exact
// counts all round: a and b on its sides along z, 1 on the two others.
struct StructuredBox {
  StructuredBox(int a, int b) : model(tst_Model(tst_Box)) {
    for (int f = 1; f <= model->NumberOfFaces(); ++f) {
      double aspect = 0, ratio = 0;
      if (mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(model->GetFace(f), aspect, ratio))) {
        r->SetActive(true);
      }
      faces.push_back(model->GetFace(f));
    }
    // Two parallel edges along z (x = 0, y = 0 and x = 1, y = 0) bound the
    // face y = 0: opposite sides of it.
    first = EdgeAlong(*model, 2, gsl_Point(0, 0, 1.5));
    second = EdgeAlong(*model, 2, gsl_Point(1, 0, 1.5));
    bottom = EdgeAlong(*model, 0, gsl_Point(0.5, 0, 0));
    top = EdgeAlong(*model, 0, gsl_Point(0.5, 0, 3));
    for (auto [e, n] : {std::pair{first, a}, std::pair{second, b}, std::pair{bottom, 1}, std::pair{top, 1}}) {
      dns_EdgeDensity* d = dns_SetDensity(e);
      d->SetNumElements(n);
      d->SetEDStatus(cax_SS_Exact);
    }
  }
  std::unique_ptr<gml_GeometricModel> model;
  mgr_MeshGenerator::GCList faces;
  gml_EdgeGI* first = nullptr;
  gml_EdgeGI* second = nullptr;
  gml_EdgeGI* bottom = nullptr;
  gml_EdgeGI* top = nullptr;
};

}  // namespace

TEST_F(mgr_Seeds, SeedResolutionOnStructuredFaces) {
  struct Case {
    int a, b;
    bool tolerate, ok, conflict;
  } const cases[] = {
      {4, 4, false, true, false},  // agreeing exact counts
      {3, 5, false, true, false},  // unequal sides, an even total: a transition
      {3, 4, true, true, true},    // an odd total, tolerated: meshing goes on
      {3, 4, false, false, true},  // a structured face takes no free seeds
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " against " << c.b << (c.tolerate ? ", tolerated" : ""));
    mut_GetMeshOutcome()->Reset();
    StructuredBox box(c.a, c.b);
    mgr_MeshGenerator g(meshPart, box.faces.data(), int(box.faces.size()), false);
    EXPECT_EQ(Access::ResolveSeeds(g, box.faces, c.tolerate), c.ok);
    ASSERT_NE(Access::IntPro(g), nullptr);
    EXPECT_TRUE(Access::IntPro(g)->IsSolved());
    EXPECT_EQ(Access::IntPro(g)->HasSeedConflicts(), c.conflict);
    EXPECT_EQ(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Conflict), c.conflict && !c.tolerate);
    Access::ReportSeedConflicts(g, c.tolerate);
    bool marked = false;
    for (gml_EdgeGI const* e : {box.first, box.second}) {
      dns_EdgeDensity const* d = dns_GetDensity(e);
      marked = marked || d->InConflict();
      if (c.tolerate) {
        EXPECT_EQ(d->InConflict(), d->ConflictMarker() == 1);
      }
    }
    EXPECT_EQ(marked, c.conflict);
    EXPECT_EQ(Access::SeedConflict(g), c.conflict && !c.tolerate);
    if (c.conflict && !c.tolerate) {
      EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::InternalSeedConflict));
    }
    // Every edge of the box has a count, default seeds where none was set.
    for (int i = 1; i <= box.model->NumberOfEdges(); ++i) EXPECT_NE(dns_GetDensity(box.model->GetEdge(i)), nullptr);
  }
}

TEST_F(mgr_Seeds, ReportingWithoutAProblemRecordsNothing) {
  // Resolution returns before any problem exists (nothing to resolve).
  mgr_MeshGenerator g = SecondCell(true);
  EXPECT_TRUE(Access::ResolveSeeds(g, {model->GetCell(2)}, false));
  EXPECT_EQ(Access::IntPro(g), nullptr);
  Access::ReportSeedConflicts(g, false);
  Access::ReportSeedConflicts(g, true);
  EXPECT_FALSE(Access::SeedConflict(g));
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  EXPECT_FALSE(Access::AcceptFreeMeshConflicts(g));
}

TEST_F(mgr_Seeds, FreeMeshesAcceptConflictsOnEdgesWithEnoughElements) {
  // A cylinder meshed with tetrahedra: its caps are bounded by one circle
  // each, its side by four coedges.
  auto cyl = std::shared_ptr<gml_GeometricModel>(tst_Model(tst_Cylinder).release());
  att_MakeOnChain<mms_MRAutoTet>(cyl->GetCell(1));  // the cell owns it
  gml_EdgeGI* circle = nullptr;
  for (int i = 1; i <= cyl->NumberOfEdges() && !circle; ++i)
    if (cyl->GetEdge(i)->CurveKind() == gml_CircleCurve) circle = cyl->GetEdge(i);
  gml_FaceGI const* cap = nullptr;
  gml_FaceGI const* side = nullptr;
  for (gml_FaceGI const* f : cyl->GetCell(1)->Faces()) {
    if (f->Coedges().size() != 1)
      side = f;
    else if (f->Coedges().front()->Edge() == circle)
      cap = f;
  }
  ASSERT_TRUE(circle && cap && side);
  for (int i = 1; i <= cyl->NumberOfEdges(); ++i) dns_SetDensity(cyl->GetEdge(i))->SetNumElements(4);
  mgr_MeshGenerator g(meshPart, nullptr, 0, false);
  struct Case {
    int count;
    bool capAccepts;
  } const cases[] = {{1, false}, {2, false}, {3, false}, {4, true}, {5, true}, {12, true}};
  for (Case const& c : cases) {
    dns_GetDensity(circle)->SetNumElements(c.count);
    EXPECT_EQ(Access::FaceAcceptsFreeSeeds(g, cap), c.capAccepts) << c.count;
    EXPECT_TRUE(Access::FaceAcceptsFreeSeeds(g, side)) << c.count;
  }
  // A face of a cell that is not meshed with tetrahedra never takes free
  // seeds.
  auto box = tst_Model(tst_Box);
  EXPECT_FALSE(Access::FaceAcceptsFreeSeeds(g, box->GetFace(1)));
  EXPECT_TRUE(Access::FaceAcceptsFreeSeeds(g, nullptr));
}

TEST_F(mgr_Seeds, AHardLayerConflictWithoutConflictingEdgesIsNeverAccepted) {
  // A solved problem whose hard radial target the divisions miss: it
  // reports a seed conflict and an interface conflict, but no edge.
  mdp_TableModel table;
  auto ip = std::make_unique<mdp_IntPro>(false);
  ip->SetModel(&table);
  ip->CreateArrays(20);
  table.AddEdge(1, 2, {1});
  ip->AddEdge(table.EdgeCoedge(0));
  ip->AddEdgeTargets();
  ip->SolveAndReport();
  ASSERT_TRUE(ip->IsSolved());
  mdp_RadialDensity* a = table.AddRadialDensity(1);
  mdp_RadialDensity* b = table.AddRadialDensity(1);
  ip->RDs().Add(a, ip->GlobalVars());
  ip->RDs().Add(b, ip->GlobalVars());
  ip->CompVars().Add(std::make_unique<mdp_CompVarCons>(a, b, 5, true), ip->GlobalVars());
  a->SetDivNo(2);
  b->SetDivNo(2);
  ip->CollectSeedConflicts();
  ASSERT_TRUE(ip->HasSeedConflicts());
  ASSERT_TRUE(ip->HasInterfaceSeedConflict());

  mgr_MeshGenerator g = SecondCell();
  Access::SetIntPro(g, std::move(ip));
  EXPECT_FALSE(Access::AcceptFreeMeshConflicts(g));
  Access::ReportSeedConflicts(g, false);
  EXPECT_TRUE(Access::SeedConflict(g));
  EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::InterfaceSeedConflict));
  EXPECT_TRUE(mut_GetMeshOutcome()->SeedConflictFailure());
  Access::SetIntPro(g, nullptr);
}

TEST_F(mgr_Seeds, TheSeedProblemFixesTheIncompatibleInterfacesOfTheTargetCells) {
  // Two structured boxes swept towards each other end on their shared face.
  std::unique_ptr<gml_GeometricModel> stack = mgr_BoxStack(2);
  mgr_SetAllControls(*stack, 7);
  mgr_MGController controller(stack.get());
  controller.BuildMeshabilityGraph(nullptr);
  ASSERT_NE(controller.SystemGraph(), nullptr);
  gml_CellGI const* lower = mgr_CellAt(*stack, 0.5, 0.5, 0.5);
  gml_CellGI const* upper = mgr_CellAt(*stack, 0.5, 0.5, 1.5);
  mgr_SweepFrom(*controller.SystemGraph(), lower, mgr_FaceAt(*stack, 0.5, 0.5, 0));
  mgr_SweepFrom(*controller.SystemGraph(), upper, mgr_FaceAt(*stack, 0.5, 0.5, 2));
  gml_GeometricComponent const* targets[] = {lower, upper};
  mgr_MeshGenerator g(meshPart, targets, 2, false);
  EXPECT_EQ(Access::IntProInterfaceFaces(g, &controller, false, {lower, upper}),
            mgr_MeshGenerator::FaceList{mgr_SharedFace(lower, upper)});
  EXPECT_TRUE(Access::IntProInterfaceFaces(g, nullptr, false, {lower, upper}).empty());
  // Bottom-up seeds need no interface faces.
  mgr_MeshGenerator bottomUp(meshPart, targets, 1, true);
  EXPECT_TRUE(Access::IntProInterfaceFaces(bottomUp, &controller, false, {lower, upper}).empty());
}

TEST_F(mgr_Seeds, AConflictOnlyOnCirclesOfFreeFacesIsAcceptedWithFourElements) {
  // A cylinder meshed with tetrahedra whose side face is structured: its two
  // circles carry exact counts of odd total, which the side cannot take.
  struct Case {
    int lower, upper;
    bool accepted;
  } const cases[] = {{5, 6, true}, {4, 7, true}, {3, 4, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lower << " and " << c.upper);
    mut_GetMeshOutcome()->Reset();
    auto cyl = tst_Model(tst_Cylinder);
    att_MakeOnChain<mms_MRAutoTet>(cyl->GetCell(1));  // the cell owns it
    gml_FaceGI const* side = nullptr;
    for (gml_FaceGI const* f : cyl->GetCell(1)->Faces())
      if (f->Coedges().size() == 4) side = f;
    ASSERT_NE(side, nullptr);
    mms_GetMeshRegion(side)->SetActive(false);  // the free triangles give way
    double aspect = 0, ratio = 0;
    mms_MRTopRect* rect = mms_AttachToOwner(mms_MakeTopRectForFace(side, aspect, ratio));
    ASSERT_NE(rect, nullptr);
    rect->SetActive(true);
    ASSERT_EQ(mms_GetMeshRegion(side), rect);
    std::vector<gml_EdgeGI*> circles;
    for (int i = 1; i <= cyl->NumberOfEdges(); ++i)
      if (cyl->GetEdge(i)->CurveKind() == gml_CircleCurve) circles.push_back(cyl->GetEdge(i));
    ASSERT_EQ(circles.size(), 2u);
    for (auto [e, n] : {std::pair{circles[0], c.lower}, std::pair{circles[1], c.upper}}) {
      dns_EdgeDensity* d = dns_SetDensity(e);
      d->SetNumElements(n);
      d->SetEDStatus(cax_SS_Exact);
    }
    mgr_MeshGenerator::GCList const faces{side};
    mgr_MeshGenerator g(meshPart, faces.data(), 1, false);
    EXPECT_EQ(Access::ResolveSeeds(g, faces, false), c.accepted);
    ASSERT_NE(Access::IntPro(g), nullptr);
    // Accepted conflicts leave the problem; the others stay.
    EXPECT_EQ(Access::IntPro(g)->HasSeedConflicts(), !c.accepted);
    EXPECT_EQ(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::Conflict), !c.accepted);
    if (c.accepted) {
      for (gml_EdgeGI const* e : circles) EXPECT_EQ(dns_GetDensity(e)->IntproNumElem(), dns_GetDensity(e)->NumElem());
    }
  }
}

TEST_F(mgr_Seeds, PreviewFacesOfTheMeshFixTheSeedsOfTheirEdgesOnly) {
  msh_Mesh const* mesh = meshPart.ConstGetNativeMesh();
  ASSERT_TRUE(mesh && mesh->Dfl());
  {
    mgr_MeshGenerator g(meshPart);
    Access::FixPreviewSeeds(g);  // no preview face yet
    for (int i = 1; i <= model->NumberOfEdges(); ++i) EXPECT_FALSE(dns_GetDensity(model->GetEdge(i))->IsMeshFixed());
  }
  bool marked = false;
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i)
    if (mesh->Dfl()->Get(i).GFace() == shared) {
      mesh->Dfl()->Get(i).SetPreview(true);
      marked = true;
    }
  ASSERT_TRUE(marked);
  mgr_MeshGenerator g(meshPart);
  Access::FixPreviewSeeds(g);
  for (int i = 1; i <= model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model->GetEdge(i);
    EXPECT_EQ(dns_GetDensity(e)->IsMeshFixed(), OnFace(e, shared)) << "edge " << i;
    if (OnFace(e, shared)) ExpectSeedsAt(*dns_GetDensity(e), meshNodes.at(e));
  }
}

TEST_F(mgr_Seeds, AnInterruptionStopsResolutionOrReachesTheCallerWithItsPosition) {
  // Every poll of one resolution in turn answers yes: the first (minimum
  // densities) only sets the flag, those inside the seed problem and the one
  // after its solve throw with code 2 at their positions.
  std::vector<int> lines;
  cmdC_WIP* wip = cmdC_GetWIP();
  for (int n = 1; n <= 200; ++n) {
    StructuredBox box(4, 4);
    mgr_MeshGenerator g(meshPart, box.faces.data(), int(box.faces.size()), false);
    wip->ClearInterrupt();
    wip->ScheduleInterrupt(n);
    int line = 0;
    try {
      bool const ok = Access::ResolveSeeds(g, box.faces, false);
      EXPECT_TRUE(ok);
      line = g.IsInterrupted() ? -1 : 0;
    } catch (uti_InterruptedException const& e) {
      EXPECT_EQ(e.Code(), 2);
      EXPECT_STREQ(e.File().Text(), "module/mgr/impl/mgr_MeshGenerator");
      line = e.Line();
      EXPECT_EQ(g.IsInterrupted(), line == Line::SeedPropagationInterrupted);
    }
    wip->ClearInterrupt();
    lines.push_back(line);
    if (line == 0) break;
  }
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), -1);
  EXPECT_EQ(lines[lines.size() - 2], Line::SeedsSolvedInterrupted);
  EXPECT_EQ(lines.back(), 0);
  for (std::size_t i = 1; i + 2 < lines.size(); ++i)
    EXPECT_EQ(lines[i], Line::SeedPropagationInterrupted) << "poll " << i + 1;
}

TEST_F(mgr_Seeds, AFieldThatRunsOutOfMemoryStopsAdaptiveSeedingAtItsPosition) {
  // 0: a failed allocation, 1: the meshing library's out-of-memory
  // exception, 2: any other failure.
  class ThrowingSize : public bgm_AdaptiveSize {
  public:
    explicit ThrowingSize(int kind) : kind_(kind) {}
    bool TargetSizeAtCoord(btr_Vec const&, double&) const override {
      if (kind_ == 0) throw std::bad_alloc();
      if (kind_ == 1) nex_OutOfMemoryException(0).Throw("elsewhere", 7);
      throw std::runtime_error("field broken");
    }

  private:
    int kind_;
  };
  gml_GeometricComponent const* cell = model->GetCell(2);
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    mut_GetMeshOutcome()->Reset();
    mgr_MeshGenerator g = SecondCell();
    ThrowingSize field(kind);
    g.SetAdaptiveSize(&field);
    if (kind == 2) {
      EXPECT_FALSE(Access::SeedFromAdaptiveSize(g, {cell}));
      EXPECT_TRUE(mut_GetMeshOutcome()->HasFailure(mut_MeshFailureKind::SeedProp));
      continue;
    }
    try {
      Access::SeedFromAdaptiveSize(g, {cell});
      ADD_FAILURE() << "no exception";
    } catch (nex_OutOfMemoryException const& e) {
      EXPECT_EQ(e.Kind(), 0);
      EXPECT_STREQ(e.File().Text(), kind == 0 ? "module/mgr/impl/mgr_MeshGenerator" : "elsewhere");
      EXPECT_EQ(e.Line(), kind == 0 ? Line::AdaptiveSeedsOutOfMemory : 7);
    }
  }
}
