// The solid sweep region base: validity, source technique, copies and
// clearing, the face-group queries, the sweep-path and end-curve queries,
// seed propagation along and across the sweep and the path density, on a
// box, a cylinder and a prism whose vertical edges are split in two.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_SweepNeighbours.h"
#include "mms_SweepProbe.h"
#include "mms_TestRegion.h"
#include "mms_VirtualFace.h"
#include "msh_Mesh.h"
#include "mms_ThrownText.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"

namespace {

constexpr char const* kCritical = "mms_MRBasicSweep2D:Error: Critical failure detected in mesh sweeping";

// A cell with its faces on z = zLow and z = zHigh as source and target.
struct Swept {
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell = nullptr;
  gml_FaceGI* bottom = nullptr;
  gml_FaceGI* top = nullptr;
};

Swept Make(TopoDS_Shape const& body, gsl_Point const& below, gsl_Point const& above) {
  Swept s;
  s.model = std::make_unique<gml_GeometricModel>(body);
  s.cell = s.model->GetCell(1);
  s.bottom = tst_FaceNear(*s.model, below);
  s.top = tst_FaceNear(*s.model, above);
  return s;
}
Swept Box() { return Make(tst_Body(tst_Box), {0.5, 1, 0}, {0.5, 1, 3}); }
Swept Cylinder() { return Make(tst_Body(tst_Cylinder), {0, 0, 0}, {0, 0, 2}); }
Swept Prism() { return Make(tst_SplitEdgePrism(), {0.6, 0.6, 0}, {0.6, 0.6, 2}); }

// The first coedge of the face that lies on an edge of the other face, and
// the first that lies on no edge of either of two faces.
gml_CoedgeGI* CoedgeOnEdgeOf(gml_FaceGI const* face, gml_FaceGI const* other) {
  for (gml_CoedgeGI* c : face->Coedges())
    for (gml_CoedgeGI* o : c->Edge()->Coedges())
      if (o->Face() == other) return c;
  return nullptr;
}
gml_CoedgeGI* CoedgeOffBoth(gml_FaceGI const* face, gml_FaceGI const* a, gml_FaceGI const* b) {
  for (gml_CoedgeGI* c : face->Coedges()) {
    bool on = false;
    for (gml_CoedgeGI* o : c->Edge()->Coedges()) on = on || o->Face() == a || o->Face() == b;
    if (!on) return c;
  }
  return nullptr;
}

std::unique_ptr<msh_PolyCurve> Chain(std::vector<gml_CoedgeGI const*> coedges) {
  auto chain = std::make_unique<msh_PolyCurve>();
  for (auto const* c : coedges) chain->Append(c, true);
  return chain;
}

}  // namespace

// The class and its instances answer the family's type identifier; the
// region type stays undefined until a subclass sets it.
TEST(mms_MRBasicSweep2D, TypeIdentifiers) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell, false, mms_MRT_Undefined);
  mms_MeshRegion const& region = probe;
  EXPECT_EQ(mms_MRBasicSweep2D::TypeId(), 52690962u);
  EXPECT_EQ(region.DynTypeId(), 52690962u);
  EXPECT_EQ(region.RegionType(), mms_MRT_Undefined);
  EXPECT_TRUE(region.IsActive());
  EXPECT_TRUE(region.OnFrontSide());
  EXPECT_EQ(probe.NodePlacement(), 4);
  EXPECT_EQ(probe.PathDensity(), 0);
  EXPECT_FALSE(probe.HasSweepPath());
}

// IsValid runs the classification once and keeps its answer; failures of
// any kind but running out of memory make the region invalid.
TEST(mms_MRBasicSweep2D, ValidityIsComputedOnceAndOutOfMemoryPassesOn) {
  struct Case {
    char const* name;
    std::function<bool()> check;
    bool valid;
  } const cases[] = {
      {"classified", [] { return true; }, true},
      {"not classified", [] { return false; }, false},
      {"meshing exception",
       []() -> bool { NEX_THROW(mut_MesException(atr_String("mms_MRSweep2D:Error: no path"), false)); }, false},
      {"other platform exception", []() -> bool { NEX_THROW(nex_TextException(atr_String("bad"))); }, false},
      {"standard exception", []() -> bool { throw std::runtime_error("bad"); }, false},
  };
  Swept box = Box();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepProbe probe(box.cell);
    probe.validity = c.check;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe.IsValid(), c.valid);
    EXPECT_EQ(probe.validityCalls, 1);
  }

  mms_SweepProbe oom(box.cell);
  oom.validity = []() -> bool { NEX_THROW(nex_OutOfMemoryException()); };
  EXPECT_THROW(oom.IsValid(), nex_OutOfMemoryException);
  mms_SweepProbe badAlloc(box.cell);
  badAlloc.validity = []() -> bool { throw std::bad_alloc(); };
  EXPECT_THROW(badAlloc.IsValid(), std::bad_alloc);

  // The base's own classification finds nothing.
  struct Base : mms_SweepProbe {
    using mms_SweepProbe::mms_SweepProbe;
    bool CheckValidity() override { return mms_MRBasicSweep2D::CheckValidity(); }
  } base(box.cell);
  EXPECT_FALSE(base.IsValid());
}

// The source technique follows the cell's controls: wedge topology first,
// then algorithm 2, then virtual topology.
TEST(mms_MRBasicSweep2D, SourceTechniqueFromTheCellsControls) {
  struct Case {
    char const* name;
    int topology;
    int algorithm;
    bool virtualFace;
    int technique;
  } const cases[] = {
      {"wedges with algorithm 2", 6, 2, false, mms_ST_Triangles},
      {"wedges", 6, 0, false, mms_ST_Triangles},
      {"wedges on virtual topology", 6, 0, true, mms_ST_Triangles},
      {"algorithm 2", 7, 2, false, mms_ST_AdvancingFront},
      {"virtual face", 7, 0, true, mms_ST_AdvancingFront},
      {"hexahedra", 7, 0, false, mms_ST_MedialAxis},
      {"no controls", 0, 0, false, mms_ST_MedialAxis},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Swept box = Box();
    cax_MeshControls controls;
    controls.SetTopology(c.topology);
    controls.SetAlgorithm(c.algorithm);
    gml_SetMeshControlData(box.cell, controls);
    if (c.virtualFace) box.model->SetVirtualCompIntegrator(std::make_unique<mms_OneVirtualFace>(box.top));
    EXPECT_EQ(mms_CellHasVirtualTopology(box.cell), c.virtualFace);
    mms_SweepProbe probe(box.cell);
    EXPECT_EQ(probe.SourceTechnique(), c.technique);
    EXPECT_EQ(probe.MeshSourceWithMedialAxis(), c.technique == mms_ST_MedialAxis);
    EXPECT_EQ(probe.MeshSourceWithTri(), c.technique == mms_ST_Triangles);
    // Asked again after the controls change, it follows them.
    gml_SetMeshControlData(box.cell, cax_MeshControls());
    box.model->SetVirtualCompIntegrator(nullptr);
    probe.SetSourceTechnique();
    EXPECT_EQ(probe.SourceTechnique(), mms_ST_MedialAxis);
  }
}

// A copy holds its own copies of the face groups, path chains and end
// curves (null stays null) and none of the path density or seeds.
TEST(mms_MRBasicSweep2D, CopyTakesTheClassificationOnly) {
  Swept prism = Prism();
  mms_SweepProbe probe(prism.cell);
  probe.Classify(prism.bottom, prism.top);
  ASSERT_EQ(probe.GetNumOppositePairs(), 3u);
  ASSERT_EQ(probe.NumPathChains(), 6u);
  std::vector<std::unique_ptr<msh_PolyCurve>> chains;
  for (unsigned i = 0; i < probe.NumPathChains(); ++i)
    chains.push_back(i == 1 ? nullptr : std::make_unique<msh_PolyCurve>(*probe.PathChain(i)));
  probe.SetPathChains(std::move(chains), {true, false, true, false, true, false});
  probe.SetPathDensityForTest(7);
  probe.SetPathDensityFromMeshFlag(true);
  probe.SetPathSeedsForTest({0, 0, 0, 0, 0, 2});
  probe.AddDerivedFace(prism.bottom);
  ASSERT_TRUE(probe.IsValid());

  mms_SweepProbe copy(probe);
  EXPECT_EQ(copy.GetNumOppositePairs(), 3u);
  ASSERT_EQ(copy.NumEndCurves(), 6u);
  for (unsigned i = 0; i < 6; ++i) {
    ASSERT_NE(copy.EndCurve(i), nullptr);
    EXPECT_NE(copy.EndCurve(i), probe.EndCurve(i));
    EXPECT_TRUE(*copy.EndCurve(i) == *probe.EndCurve(i));
  }
  ASSERT_EQ(copy.NumPathChains(), 6u);
  EXPECT_EQ(copy.PathChain(1), nullptr);
  for (unsigned i : {0u, 2u, 3u, 4u, 5u}) {
    ASSERT_NE(copy.PathChain(i), nullptr);
    EXPECT_NE(copy.PathChain(i), probe.PathChain(i));
    EXPECT_EQ(copy.PathChain(i)->NumCoedges(), 2);
    EXPECT_EQ(copy.PathChainSense(i), probe.PathChainSense(i));
  }
  EXPECT_NE(copy.SourceFaces(), probe.SourceFaces());
  EXPECT_TRUE(copy.IsFaceSource(prism.bottom));
  EXPECT_TRUE(copy.IsFaceTarget(prism.top));
  EXPECT_EQ(copy.SideFaces()->NumFaces(), 3);
  EXPECT_FALSE(copy.PathDensityFromMesh());
  EXPECT_EQ(copy.PathDensity(), 0);
  EXPECT_TRUE(copy.PathSeedPositions().empty());
  EXPECT_TRUE(copy.HasSweepPath());
  EXPECT_TRUE(copy.ValidityComputed());
  ASSERT_NE(copy.DerivedFaces(), nullptr);
  EXPECT_TRUE(copy.DerivedFaces()->Member(prism.bottom));
  EXPECT_FALSE(copy.IsAttached());

  // The copy lives on when the original goes.
  {
    mms_SweepProbe gone(copy);
    gone.ClearSweepData();
  }
  EXPECT_EQ(copy.EndCurve(5)->NumCoedges(), 1);
}

// Clearing an unclassified region does nothing; clearing a classified one
// frees all of it and keeps the technique, the density and the validity.
TEST(mms_MRBasicSweep2D, ClearSweepData) {
  Swept box = Box();
  {
    mms_SweepProbe fresh(box.cell, true);
    fresh.ClearSweepData();
    fresh.ClearSweepData();
    EXPECT_EQ(fresh.SourceFaces(), nullptr);
    EXPECT_EQ(fresh.NumPathChains(), 0u);
  }
  EXPECT_EQ(box.cell->GetAttrib(), nullptr);  // the destructor unhooked it

  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  probe.SetPathDensityForTest(5);
  probe.SetTechniqueForTest(mms_ST_AdvancingFront);
  ASSERT_TRUE(probe.IsValid());
  probe.AddDerivedFace(box.bottom);
  probe.ClearSweepData();
  EXPECT_EQ(probe.SourceFaces(), nullptr);
  EXPECT_EQ(probe.TargetFaces(), nullptr);
  EXPECT_EQ(probe.SideFaces(), nullptr);
  EXPECT_EQ(probe.NumPathChains(), 0u);
  EXPECT_EQ(probe.NumEndCurves(), 0u);
  EXPECT_EQ(probe.GetNumOppositePairs(), 0u);
  EXPECT_EQ(probe.DerivedFaces(), nullptr);
  EXPECT_FALSE(probe.HasSweepPath());
  EXPECT_EQ(probe.PathDensity(), 5);
  EXPECT_EQ(probe.SourceTechnique(), mms_ST_AdvancingFront);
  EXPECT_TRUE(probe.IsValid());

  // The partial clears.
  probe.Classify(box.bottom, box.top);
  probe.ClearSideFaces();
  EXPECT_EQ(probe.SideFaces()->NumFaces(), 0);
  EXPECT_EQ(probe.NumEndCurves(), 0u);
  EXPECT_EQ(probe.NumPathChains(), 8u);
  probe.ClearPathChains();
  EXPECT_EQ(probe.NumPathChains(), 0u);
  probe.ClearDerivedFaces();  // no list: nothing
  probe.AddDerivedFace(box.top);
  probe.ClearDerivedFaces();
  EXPECT_EQ(probe.DerivedFaces()->Length(), 0);
}

// The face-group queries on a box swept bottom to top and on the block of
// two cells.
TEST(mms_MRBasicSweep2D, FaceGroupQueries) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  EXPECT_FALSE(probe.HasSingleSourceFace());
  EXPECT_FALSE(probe.SourceSmallerThanTarget());
  EXPECT_FALSE(probe.IsSourceOrTargetFace(box.bottom));
  EXPECT_FALSE(probe.IsTargetBoundedBySides());
  probe.Classify(box.bottom, box.top);
  EXPECT_TRUE(probe.HasSingleSourceFace());
  EXPECT_FALSE(probe.SourceSmallerThanTarget());  // four vertices each
  EXPECT_FALSE(probe.HasVTOnSource());
  EXPECT_TRUE(probe.IsFaceSource(box.bottom));
  EXPECT_FALSE(probe.IsFaceSource(box.top));
  EXPECT_TRUE(probe.IsFaceTarget(box.top));
  EXPECT_TRUE(probe.IsSourceOrTargetFace(box.top));
  EXPECT_FALSE(probe.IsSourceOrTargetFace(probe.SideFaces()->Face(0)));
  EXPECT_TRUE(probe.IsTargetBoundedBySides());
  EXPECT_FALSE(probe.HasInteriorFace(probe.SideFaces()));
  // A vertical path chain touches both ends; a bottom edge's end curve is on
  // the source's boundary.
  EXPECT_TRUE(probe.TouchesSourceOrTarget(probe.EndCurve(0)));
  bool vertical = false;
  EXPECT_NE(probe.GetCoedgeOnSweepPath(vertical), nullptr);
  msh_PolyCurve up(probe.GetCoedgeOnSweepPath(vertical));
  EXPECT_FALSE(probe.TouchesSourceOrTarget(&up));

  probe.SwapSourceAndTarget();
  EXPECT_TRUE(probe.IsFaceSource(box.top));
  EXPECT_TRUE(probe.IsFaceTarget(box.bottom));
  EXPECT_FALSE(probe.PathChainSense(0));
  EXPECT_TRUE(probe.PathChainSense(1));
  probe.SwapSourceAndTarget();

  // A source of fewer faces, or of fewer vertices, is smaller.
  Swept cyl = Cylinder();
  mms_SweepProbe sides(box.cell);
  auto group = [](std::vector<gml_FaceGI const*> faces) {
    auto g = std::make_unique<msh_PolyFace>();
    for (auto const* f : faces) g->Append(f);
    return g;
  };
  sides.SetGroups(group({box.bottom}), group({box.top, box.model->GetFace(1)}), group({}));
  EXPECT_TRUE(sides.SourceSmallerThanTarget());
  sides.SetGroups(group({cyl.bottom}), group({box.top}), group({}));
  EXPECT_TRUE(sides.SourceSmallerThanTarget());  // one vertex against four
  sides.SetGroups(group({box.top}), group({cyl.bottom}), group({}));
  EXPECT_FALSE(sides.SourceSmallerThanTarget());

  // End faces shared between regions of one model only.
  mms_SweepProbe other(box.cell);
  other.Classify(box.top, box.bottom);
  EXPECT_TRUE(probe.IsEndFaceShared(&other));
  mms_SweepProbe foreign(cyl.cell);
  foreign.Classify(cyl.bottom, cyl.top);
  EXPECT_FALSE(probe.IsEndFaceShared(&foreign));

  auto block = tst_Model(tst_TwoCellBlock);
  msh_PolyFace all;
  for (int i = 1; i <= block->NumberOfFaces(); ++i) all.Append(block->GetFace(i));
  EXPECT_TRUE(probe.HasInteriorFace(&all));
}

// Only a medial-axis source with a face that is not derived needs its
// faces partitioned: a listed face counts as derived only beside a cell
// with a region.
TEST(mms_MRBasicSweep2D, NeedsFacePartition) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  mms_MeshRegion& region = probe;
  EXPECT_FALSE(region.NeedsAuxSubdivision());  // not classified
  probe.Classify(block.shared, block.sweptEnd);
  EXPECT_TRUE(region.NeedsAuxSubdivision());
  probe.AddDerivedFace(block.shared);
  EXPECT_TRUE(region.NeedsAuxSubdivision());  // nothing beside it yet
  new mms_TestRegion(block.neighbour, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);  // the cell's chain owns it
  EXPECT_FALSE(region.NeedsAuxSubdivision());
  probe.ClearDerivedFaces();
  EXPECT_TRUE(region.NeedsAuxSubdivision());
  probe.SetTechniqueForTest(mms_ST_AdvancingFront);
  EXPECT_FALSE(region.NeedsAuxSubdivision());
}

// The swept region of a cell whose source holds the face: the first of the
// type in the chain, active or not.
TEST(mms_MRBasicSweep2D, GetSweptRegion) {
  Swept box = Box();
  auto* first = new mms_SweepProbe(box.cell, true);
  first->Classify(box.bottom, box.top);
  first->SetActive(false);
  auto* second = new mms_SweepProbe(box.cell, true);
  second->Classify(box.bottom, box.top);
  auto* revolved = new mms_SweepProbe(box.cell, true, mms_MRT_Revolve);
  revolved->Classify(box.top, box.bottom);
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.bottom, mms_MRT_Sweep), first);
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.top, mms_MRT_Sweep), nullptr);
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.top, mms_MRT_Revolve), revolved);
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.bottom, mms_MRT_Revolve), nullptr);
  EXPECT_EQ(mms_GetSweptRegion(box.cell, first->SideFaces()->Face(0), mms_MRT_Sweep), nullptr);
  delete first;
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.bottom, mms_MRT_Sweep), second);
  delete second;
  delete revolved;
  EXPECT_EQ(mms_GetSweptRegion(box.cell, box.bottom, mms_MRT_Sweep), nullptr);
}

// The path test by topology: edges of the ends are not on the path, edges
// between two side faces are, and an edge with no other coedge is.
TEST(mms_MRBasicSweep2D, IsEdgeInSweepPath) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  gml_FaceGI const* side = nullptr;
  probe.Classify(box.bottom, box.top);
  side = probe.SideFaces()->Face(0);
  gml_CoedgeGI const* onSource = CoedgeOnEdgeOf(box.bottom, side);
  gml_CoedgeGI const* sideOnSource = CoedgeOnEdgeOf(side, box.bottom);
  gml_CoedgeGI const* upright = CoedgeOffBoth(side, box.bottom, box.top);
  ASSERT_TRUE(onSource && sideOnSource && upright);
  EXPECT_FALSE(probe.IsEdgeInSweepPath(onSource));
  EXPECT_FALSE(probe.IsEdgeInSweepPath(sideOnSource));
  EXPECT_FALSE(probe.IsEdgeInSweepPath(CoedgeOnEdgeOf(side, box.top)));
  EXPECT_TRUE(probe.IsEdgeInSweepPath(upright));
  EXPECT_TRUE(probe.IsEdgeInSweepPath(upright->Partner()));

  // A face's free edge: no other coedge, on a face neither source nor target.
  auto sheet = tst_PolygonFace({{0, 0}, {1, 0}, {1, 1}});
  gml_CoedgeGI const* free = sheet->GetFace(1)->Coedges().front();
  ASSERT_EQ(free->Partner(), nullptr);
  EXPECT_TRUE(probe.IsEdgeInSweepPath(free));
  // An edge of another cell's faces touches no face of this cell.
  Swept other = Box();
  EXPECT_FALSE(probe.IsEdgeInSweepPath(CoedgeOffBoth(tst_FaceNear(*other.model, {0, 1, 1.5}), other.bottom, other.top)));

  // Without path chains nothing is on the path.
  probe.ClearPathChains();
  EXPECT_FALSE(probe.IsEdgeInSweepPath(upright));
}

// The path test by the chains: this very coedge, with its sense.
TEST(mms_MRBasicSweep2D, IsCoedgeInSweepPathAndTheCoedgeOnThePath) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  bool same = false;
  EXPECT_EQ(probe.GetCoedgeOnSweepPath(same), nullptr);
  EXPECT_EQ(probe.FindSweepPathChain(), nullptr);
  probe.Classify(box.bottom, box.top);
  gml_CoedgeGI const* up = probe.GetCoedgeOnSweepPath(same);
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(same);
  EXPECT_TRUE(probe.IsSourceVertex(up->StartVertex()));
  EXPECT_TRUE(probe.IsTargetVertex(up->EndVertex()));
  EXPECT_EQ(probe.FindSweepPathChain(), probe.PathChain(0));

  for (unsigned i = 0; i < probe.NumPathChains(); ++i) {
    gml_CoedgeGI const* c = probe.PathChain(i)->GetCoedge(0);
    bool sense = false;
    ASSERT_TRUE(probe.IsCoedgeInSweepPath(c, true, sense));
    EXPECT_EQ(sense, probe.IsSourceVertex(c->StartVertex())) << "chain " << i;
    ASSERT_TRUE(probe.IsCoedgeInSweepPath(c, false, sense));
    EXPECT_EQ(sense, !probe.IsSourceVertex(c->StartVertex())) << "chain " << i;
  }
  // The partner of a path coedge is on the path only through its own chain.
  gml_CoedgeGI const* partner = up->Partner();
  EXPECT_TRUE(probe.IsCoedgeInSweepPath(partner));
  std::vector<std::unique_ptr<msh_PolyCurve>> one;
  one.push_back(Chain({up}));
  probe.SetPathChains(std::move(one), {true});
  EXPECT_TRUE(probe.IsCoedgeInSweepPath(up));
  EXPECT_FALSE(probe.IsCoedgeInSweepPath(partner));
  EXPECT_FALSE(probe.IsCoedgeInSweepPath(CoedgeOnEdgeOf(box.bottom, up->Face())));

  // With the path not found yet, no coedge is given.
  probe.SetHasSweepPath(false);
  EXPECT_EQ(probe.GetCoedgeOnSweepPath(same), nullptr);
  EXPECT_EQ(probe.FindSweepPathChain(), nullptr);

  // The prism's chains hold two coedges: the first chain is the one.
  Swept prism = Prism();
  mms_SweepProbe split(prism.cell);
  split.Classify(prism.bottom, prism.top);
  EXPECT_EQ(split.FindSweepPathChain(), split.PathChain(0));
  EXPECT_EQ(split.PathChain(0)->NumCoedges(), 2);
}

// Path curves run between a source vertex and a target vertex.
TEST(mms_MRBasicSweep2D, ClassifyPathCurve) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  msh_PolyCurve up(*probe.PathChain(0));
  msh_PolyCurve down(up);
  down.Reverse();
  msh_PolyCurve bottomEdge(*probe.EndCurve(0));
  bool fromSource = false;
  EXPECT_TRUE(probe.ClassifyPathCurve(&up, fromSource));
  EXPECT_TRUE(fromSource);
  EXPECT_TRUE(probe.ClassifyPathCurve(&down, fromSource));
  EXPECT_FALSE(fromSource);
  EXPECT_FALSE(probe.ClassifyPathCurve(&bottomEdge, fromSource));  // source to source
  msh_PolyCurve empty;
  EXPECT_FALSE(probe.ClassifyPathCurve(&empty, fromSource));
  EXPECT_FALSE(probe.ClassifyPathCurve(nullptr, fromSource));

  // From a vertex that is both source and target to one that is neither.
  gml_VertexGI const* both = up.StartVertex();
  gml_VertexGI const* neither = up.EndVertex();
  probe.targetVertices.insert(both);
  probe.targetVertices.erase(neither);
  EXPECT_FALSE(probe.ClassifyPathCurve(&up, fromSource));
}

// The end curves: a coedge on the edge of an end curve names its pair.
TEST(mms_MRBasicSweep2D, IsCoedgeOnSweptEnt) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  for (unsigned i = 0; i < probe.NumEndCurves(); ++i) {
    gml_CoedgeGI const* c = probe.EndCurve(i)->GetCoedge(0);
    unsigned pair = 99;
    ASSERT_TRUE(probe.IsCoedgeOnSweptEnt(c->Partner(), pair)) << i;
    EXPECT_EQ(pair, i & ~1u);
    pair = 99;
    EXPECT_TRUE(probe.IsEdgeOnSweptEnt(c, pair));
    EXPECT_EQ(pair, i & ~1u);
  }
  unsigned pair = 99;
  EXPECT_FALSE(probe.IsCoedgeOnSweptEnt(probe.PathChain(0)->GetCoedge(0), pair));
  EXPECT_EQ(pair, 99u);
}

// Seeds carried round the path: every other single-coedge chain once per
// edge, with the sense that keeps the seeds' source end together.
TEST(mms_MRBasicSweep2D, PropagateSeedsAroundPath) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  for (unsigned p = 0; p < probe.NumPathChains(); ++p)
    for (unsigned sense : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "chain " << p << " sense " << sense);
      gml_CoedgeGI const* given = probe.PathChain(p)->GetCoedge(0);
      // Sense 1 counts the seeds from the coedge's start vertex.
      bool countsFromSource = probe.IsSourceVertex(given->StartVertex()) == (sense == 1);
      std::vector<gml_GeometricComponent const*> coedges;
      std::vector<int> senses;
      probe.PropagateSeedsAroundPath(given, sense, coedges, senses);
      ASSERT_EQ(coedges.size(), 3u);  // the box's other three vertical edges
      ASSERT_EQ(senses.size(), 3u);
      std::set<gml_EdgeGI const*> edges;
      for (std::size_t k = 0; k < coedges.size(); ++k) {
        auto const* c = static_cast<gml_CoedgeGI const*>(coedges[k]);
        EXPECT_NE(c->Edge(), given->Edge());
        edges.insert(c->Edge());
        EXPECT_EQ(probe.IsSourceVertex(c->StartVertex()) == (senses[k] == 1), countsFromSource);
      }
      EXPECT_EQ(edges.size(), 3u);
    }

  // Two chains that are not neighbours on one edge: the edge once. The
  // caller's arrays keep what they held.
  gml_CoedgeGI const* a = probe.PathChain(0)->GetCoedge(0);
  gml_CoedgeGI const* b = probe.PathChain(1)->GetCoedge(0);
  gml_CoedgeGI const* c = nullptr;
  for (unsigned i = 0; i < probe.NumPathChains() && !c; ++i) {
    gml_CoedgeGI const* o = probe.PathChain(i)->GetCoedge(0);
    if (o->Edge() != a->Edge() && o->Edge() != b->Edge()) c = o;
  }
  ASSERT_NE(c, nullptr);
  std::vector<std::unique_ptr<msh_PolyCurve>> chains;
  chains.push_back(Chain({a}));
  chains.push_back(Chain({b}));
  chains.push_back(Chain({c}));
  chains.push_back(Chain({b->Partner()}));
  chains.push_back(nullptr);
  probe.SetPathChains(std::move(chains), {true, false, true, true, true});
  std::vector<gml_GeometricComponent const*> coedges{box.bottom};
  std::vector<int> senses{7};
  probe.PropagateSeedsAroundPath(a, 1, 0, coedges, senses);
  ASSERT_EQ(coedges.size(), 3u);
  EXPECT_EQ(coedges[0], box.bottom);
  EXPECT_EQ(coedges[1], b);
  EXPECT_EQ(coedges[2], c);
  EXPECT_EQ(senses, (std::vector<int>{7, 0, 1}));

  // A coedge on no chain adds nothing.
  std::vector<gml_GeometricComponent const*> none;
  std::vector<int> noSenses;
  probe.PropagateSeedsAroundPath(CoedgeOnEdgeOf(box.bottom, a->Face()), 1, none, noSenses);
  EXPECT_TRUE(none.empty());
}

// An anchor chain of more than one coedge is a critical failure, raised
// before anything is added; the short form leaves such chains alone.
TEST(mms_MRBasicSweep2D, PropagationFromALongChainFails) {
  Swept prism = Prism();
  mms_SweepProbe probe(prism.cell);
  probe.Classify(prism.bottom, prism.top);
  std::vector<std::unique_ptr<msh_PolyCurve>> chains;
  chains.push_back(std::make_unique<msh_PolyCurve>(*probe.PathChain(0)));
  chains.push_back(std::make_unique<msh_PolyCurve>(*probe.EndCurve(0)));
  probe.SetPathChains(std::move(chains), {true, true});
  gml_CoedgeGI const* lower = probe.PathChain(0)->GetCoedge(0);
  std::vector<gml_GeometricComponent const*> coedges;
  std::vector<int> senses;
  EXPECT_EQ(mms_ThrownText([&] { probe.PropagateSeedsAroundPath(lower, 1, 0, coedges, senses); }), kCritical);
  EXPECT_EQ(mms_ThrownText([&] { probe.PropagateSeedsAroundPath(lower, 1, 5, coedges, senses); }), kCritical);
  EXPECT_TRUE(coedges.empty());
  EXPECT_TRUE(senses.empty());
  probe.PropagateSeedsAroundPath(lower, 1, coedges, senses);
  EXPECT_TRUE(coedges.empty());
}

// Seeds carried across a side face to the opposite end curve line up with
// the given ones.
TEST(mms_MRBasicSweep2D, PropagateSeedsToOppositeCoedges) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  for (unsigned k = 0; k < probe.NumEndCurves(); k += 2)
    for (unsigned from : {k, k + 1})
      for (unsigned sense : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "curve " << from << " sense " << sense);
        gml_CoedgeGI const* given = probe.EndCurve(from)->GetCoedge(0);
        gml_CoedgeGI const* opposite = probe.EndCurve(from == k ? k + 1 : k)->GetCoedge(0);
        std::vector<gml_GeometricComponent const*> coedges;
        std::vector<int> senses;
        probe.PropagateSeedsToOppCoedges(given, sense, k, coedges, senses);
        ASSERT_EQ(coedges.size(), 1u);
        EXPECT_EQ(coedges[0], opposite);
        // The seeds start at the vertex straight across the side face.
        gsl_Point start = (sense ? given->StartVertex() : given->EndVertex())->Point();
        gsl_Point across = (senses[0] ? opposite->StartVertex() : opposite->EndVertex())->Point();
        EXPECT_NEAR(start.X(), across.X(), 1e-9);
        EXPECT_NEAR(start.Y(), across.Y(), 1e-9);
        EXPECT_NEAR(std::fabs(start.Z() - across.Z()), 3.0, 1e-9);
        // Its edge is there already: nothing more.
        probe.PropagateSeedsToOppCoedges(given, sense, k, coedges, senses);
        EXPECT_EQ(coedges.size(), 1u);
      }
}

// Two circles, closed and each alone in its loop: the opposite one runs the
// other way round, so it takes the opposite sense; a circle that shares its
// loop keeps the sense.
TEST(mms_MRBasicSweep2D, PropagateSeedsBetweenCircles) {
  Swept cyl = Cylinder();
  mms_SweepProbe probe(cyl.cell);
  probe.Classify(cyl.bottom, cyl.top);
  ASSERT_EQ(probe.NumEndCurves(), 2u);
  gml_CoedgeGI const* lowOnSide = probe.EndCurve(0)->GetCoedge(0);
  gml_CoedgeGI const* low = cyl.bottom->Coedges().front();
  gml_CoedgeGI const* high = cyl.top->Coedges().front();
  ASSERT_EQ(low->Next(), low);
  ASSERT_NE(lowOnSide->Next(), lowOnSide);
  std::vector<std::unique_ptr<msh_PolyCurve>> ends;
  ends.push_back(Chain({low}));
  ends.push_back(Chain({high}));
  probe.SetEndCurves(std::move(ends));
  struct Case {
    char const* name;
    gml_CoedgeGI const* given;
    unsigned sense;
    int expected;
  } const cases[] = {
      {"alone, sense 1", low, 1, 0},
      {"alone, sense 0", low, 0, 1},
      {"from the target, sense 1", high, 1, 0},
      {"sharing its loop, sense 1", lowOnSide, 1, 1},
      {"sharing its loop, sense 0", lowOnSide, 0, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<gml_GeometricComponent const*> coedges;
    std::vector<int> senses;
    probe.PropagateSeedsToOppCoedges(c.given, c.sense, 0, coedges, senses);
    ASSERT_EQ(coedges.size(), 1u);
    EXPECT_EQ(coedges[0], c.given == high ? low : high);
    EXPECT_EQ(senses[0], c.expected);
  }
  // An end curve of two coedges, or a missing one, carries nothing.
  std::vector<std::unique_ptr<msh_PolyCurve>> uneven;
  uneven.push_back(Chain({low}));
  uneven.push_back(Chain({high, lowOnSide}));
  probe.SetEndCurves(std::move(uneven));
  std::vector<gml_GeometricComponent const*> coedges;
  std::vector<int> senses;
  probe.PropagateSeedsToOppCoedges(low, 1, 0, coedges, senses);
  probe.PropagateSeedsToOppCoedges(low, 1, 4, coedges, senses);
  std::vector<std::unique_ptr<msh_PolyCurve>> half;
  half.push_back(Chain({low}));
  probe.SetEndCurves(std::move(half));
  probe.PropagateSeedsToOppCoedges(low, 1, 0, coedges, senses);
  EXPECT_TRUE(coedges.empty());
}

namespace {
// A mesh holding only discrete topology: a discrete cell, the discrete
// face of `face` with `elements` elements and discrete coedges of the
// given coedges with the given segment counts.
std::unique_ptr<msh_Mesh3D> TopologyMesh(gml_CellGI const* cell, gml_FaceGI const* face, int elements,
                                         std::vector<std::pair<gml_CoedgeGI const*, int>> const& segments) {
  auto mesh = std::make_unique<msh_Mesh3D>(1, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
  if (cell) {
    auto dcl = std::make_unique<msh_DCellArray>();
    dcl->Append(std::make_unique<msh_DCell>(cell));
    mesh->SetDcl(std::move(dcl));
  }
  if (face) {
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
    d->SetGCell(cell);
    for (int i = 0; i < elements; ++i) d->Append(i, 1);
    mesh->SetDfl(std::move(dfl));
  }
  if (!segments.empty()) {
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    int next = 0;
    for (auto const& [c, n] : segments) {
      msh_DCoedge* d = dcel->Append(std::make_unique<msh_DCoedge>(c));
      for (int i = 0; i < n; ++i) d->Elements().push_back(next++);
    }
    mesh->SetDcel(std::move(dcel));
  }
  return mesh;
}
}  // namespace

// The path density of a meshed cell: the segments along a path chain, or
// the layers of a side face's elements.
TEST(mms_MRBasicSweep2D, SetPathDensityFromMesh) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  probe.Classify(box.bottom, box.top);
  gml_FaceGI const* side = probe.SideFaces()->Face(0);
  std::vector<std::pair<gml_CoedgeGI const*, int>> sideSegments;
  int k = 0;
  for (gml_CoedgeGI const* c : side->Coedges()) sideSegments.push_back({c, k++ % 2 ? 4 : 3});  // 14 in all
  gml_CoedgeGI const* up = probe.FindSweepPathChain()->GetCoedge(0);

  struct Case {
    char const* name;
    bool chains;
    std::unique_ptr<msh_Mesh3D> mesh;
    int density;
  };
  std::vector<Case> cases;
  cases.push_back({"no mesh", true, nullptr, 9});
  cases.push_back({"no discrete cell of the cell", true, TopologyMesh(nullptr, side, 12, sideSegments), 9});
  cases.push_back({"path chain of 6 segments", true, TopologyMesh(box.cell, nullptr, 0, {{up, 6}}), 6});
  cases.push_back({"path chain by its edge", true, TopologyMesh(box.cell, nullptr, 0, {{up->Partner(), 5}}), 5});
  cases.push_back({"path chain without discrete coedges", true, TopologyMesh(box.cell, side, 12, {}), 0});
  cases.push_back({"side face of 12 over 14 segments", false, TopologyMesh(box.cell, side, 12, sideSegments), 1});
  cases.push_back({"side face of 48 over 14 segments", false, TopologyMesh(box.cell, side, 48, sideSegments), 6});
  cases.push_back({"side face of one segment", false, TopologyMesh(box.cell, side, 12, {{up, 1}}), 0});
  cases.push_back({"no discrete side face", false, TopologyMesh(box.cell, nullptr, 0, sideSegments), 0});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepProbe region(box.cell);
    region.Classify(box.bottom, box.top);
    if (!c.chains) region.ClearPathChains();
    region.SetPathDensityForTest(9);
    region.SetPathDensityFromMesh(c.mesh.get());
    EXPECT_EQ(region.PathDensity(), c.density);
    EXPECT_EQ(region.GetApproxPathDensity(), c.density);
  }
  probe.SetIntProPathDensity(11);
  EXPECT_EQ(probe.GetApproxPathDensity(), 11);
}

namespace {
// A planar face whose right side, from (1, 0) to (1, 10), is split at
// (1, y) (and at (1, y2)) into edges; the chain of those edges.
struct SplitSide {
  std::unique_ptr<gml_GeometricModel> model;
  msh_PolyCurve chain;
};
SplitSide Split(double y, double y2 = -1) {
  std::vector<std::array<double, 2>> corners{{0, 0}, {1, 0}, {1, y}};
  if (y2 > 0) corners.push_back({1, y2});
  corners.insert(corners.end(), {{1, 10}, {0, 10}});
  SplitSide s{tst_PolygonFace(corners), {}};
  for (gml_CoedgeGI const* c : s.model->GetFace(1)->Coedges()) {
    gsl_Point a = c->StartVertex()->Point(), b = c->EndVertex()->Point();
    if (std::fabs(a.X() - 1) < 1e-9 && std::fabs(b.X() - 1) < 1e-9) s.chain.Append(c, true);
  }
  return s;
}
std::vector<int> Counts(msh_PolyCurve const& chain) {
  std::vector<int> out;
  for (gml_CoedgeGI const* c : chain.Coedges()) out.push_back(dns_GetDensity(c) ? dns_GetDensity(c)->NumUserElems() : 0);
  return out;
}
}  // namespace

// Fitting a chain to a count: rounded shares first, then one element at a
// time where the size is furthest off.
TEST(mms_MRBasicSweep2D, FitChainToDensity) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  struct Case {
    char const* name;
    double split;
    int target;
    std::vector<int> counts;
  } const cases[] = {
      {"3 and 7 fit at once", 3.0, 10, {3, 7}},
      {"2.5 and 7.5 round up, then lose one", 2.5, 10, {2, 8}},
      {"a short edge keeps one element", 0.2, 4, {1, 3}},
      {"one element in all", 5.0, 1, {1, 1}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SplitSide s = Split(c.split);
    ASSERT_EQ(s.chain.NumCoedges(), 2);
    probe.FitChainToDensity(c.target, &s.chain);
    EXPECT_EQ(Counts(s.chain), c.counts);
    for (gml_CoedgeGI const* e : s.chain.Coedges()) EXPECT_EQ(dns_GetDensity(e)->SeedCreator(), dns_SC_Mesher);
  }

  // Every count from 2 to 12 is reached, each edge within one element of
  // its share.
  for (int n = 2; n <= 12; ++n)
    for (double split : {3.0, 2.5, 1.4}) {
      SCOPED_TRACE(testing::Message() << n << " elements, split at " << split);
      SplitSide s = Split(split);
      probe.FitChainToDensity(n, &s.chain);
      std::vector<int> counts = Counts(s.chain);
      EXPECT_EQ(counts[0] + counts[1], n);
      EXPECT_LE(std::fabs(counts[0] - split * n / 10.0), 1.0);
      EXPECT_GE(counts[0], 1);
    }

  // A user's seeds stay: only the mesher's own are changed.
  SplitSide s = Split(2.5);
  dns_EdgeDensity* user = dns_SetDensity(s.chain.GetCoedge(0)->Edge());
  user->SetNumUserElems(5);
  probe.FitChainToDensity(10, &s.chain);
  // 5 + 8 is too many; one less on the mesher's edge brings its elements
  // closest to the size, and the next step would take them past it.
  EXPECT_EQ(Counts(s.chain), (std::vector<int>{5, 7}));
  EXPECT_EQ(user->SeedCreator(), dns_SC_User);
  SplitSide stuck = Split(2.5);
  dns_SetDensity(stuck.chain.GetCoedge(0)->Edge())->SetNumUserElems(9);
  probe.FitChainToDensity(4, &stuck.chain);  // its own 3 already fit the size
  EXPECT_EQ(Counts(stuck.chain), (std::vector<int>{9, 3}));

  // Three edges of 1.4, 1.4 and 7.2 round to 9: the first gains one.
  SplitSide three = Split(1.4, 2.8);
  ASSERT_EQ(three.chain.NumCoedges(), 3);
  probe.FitChainToDensity(10, &three.chain);
  EXPECT_EQ(Counts(three.chain), (std::vector<int>{2, 1, 7}));
}

// Path chains agree when they carry the same element count; equalising
// fits the unseeded chains to the largest seeded one.
TEST(mms_MRBasicSweep2D, PathDensitiesAgreeAndEqualise) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  EXPECT_TRUE(probe.PathDensitiesAgree());
  probe.Classify(box.bottom, box.top);
  gml_CoedgeGI const* first = probe.PathChain(0)->GetCoedge(0);
  dns_SetDensity(first->Edge())->SetNumUserElems(5);
  probe.EqualisePathDensities();
  for (unsigned i = 0; i < probe.NumPathChains(); ++i) {
    dns_EdgeDensity const* d = dns_GetDensity(probe.PathChain(i)->GetCoedge(0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NumUserElems(), 5);
    EXPECT_EQ(d->SeedCreator(), d->Edge() == first->Edge() ? dns_SC_User : dns_SC_Mesher);
  }
  EXPECT_TRUE(probe.PathDensitiesAgree());
  dns_GetDensity(probe.PathChain(3)->GetCoedge(0))->SetIntproNumElem(6);
  EXPECT_FALSE(probe.PathDensitiesAgree());

  // Two coedges a chain: the split prism's chains, seeded on one.
  Swept prism = Prism();
  mms_SweepProbe split(prism.cell);
  split.Classify(prism.bottom, prism.top);
  for (gml_CoedgeGI const* c : split.PathChain(0)->Coedges()) dns_SetDensity(c->Edge())->SetNumUserElems(3);
  split.EqualisePathDensities();
  EXPECT_TRUE(split.PathDensitiesAgree());
  for (unsigned i = 0; i < split.NumPathChains(); ++i)
    EXPECT_EQ(dns_NumUserElemsInSide(split.PathChain(i)->Coedges()), 6) << i;
}

// The edges of the end faces, and nothing else.
TEST(mms_MRBasicSweep2D, AddSourceTargetEdges) {
  Swept box = Box();
  mms_SweepProbe probe(box.cell);
  gml_GCBitVect edges;
  probe.AddSourceTargetEdges(edges);
  EXPECT_EQ(edges.Count(), 0);
  probe.Classify(box.bottom, box.top);
  probe.AddSweepEdges(edges);
  EXPECT_EQ(edges.Count(), 8);
  EXPECT_EQ(edges.Count(gml_EdgeKind), 8);
  for (gml_GeometricComponent const* gc : edges.Components()) {
    auto const* e = gml_Cast<gml_EdgeGI>(gc);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->StartVertex()->Point().Z(), e->EndVertex()->Point().Z(), 1e-9);
  }
  for (int i = 1; i <= box.model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = box.model->GetEdge(i);
    bool flat = std::fabs(e->StartVertex()->Point().Z() - e->EndVertex()->Point().Z()) < 1e-9;
    EXPECT_EQ(edges.Test(e), flat);
  }
}

// Parameters on a periodic face match a vertex's up to one period.
TEST(mms_MRBasicSweep2D, IsSameParamOnPeriodicFace) {
  Swept cyl = Cylinder();
  mms_SweepProbe probe(cyl.cell);
  gml_FaceGI const* side = tst_FaceNear(*cyl.model, {1, 0, 1});
  ASSERT_EQ(side->SurfaceKind(), gml_CylinderSurface);
  gml_VertexGI const* v = side->Vertices().front();
  double u = 0, w = 0;
  side->ClosestPoint(v->Point(), &u, &w);
  double const period = 2 * M_PI;
  struct Case {
    char const* name;
    double du;
    double dv;
    bool same;
  } const cases[] = {
      {"the vertex's own", 0, 0, true},
      {"one period on", period, 0, true},
      {"one period back", -period, 0, true},
      {"within the tolerance", period + 0.00005, 0, true},
      {"off by more", 0.001, 0, false},
      {"two periods on", 2 * period, 0, false},
      {"the height differs", 0, 0.5, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(probe.IsSameParamOnPeriodicFace(side, gsl_Point(u + c.du, w + c.dv, 0), v), c.same);
  }
  // Faces periodic in neither parameter.
  EXPECT_FALSE(probe.IsSameParamOnPeriodicFace(cyl.bottom, gsl_Point(0, 0, 0), cyl.bottom->Vertices().front()));
  TColgp_Array2OfPnt poles(0, 1, 0, 1);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) poles.ChangeValue(i, j) = gp_Pnt(i, j, i * j * 0.2);
  Handle(Geom_BezierSurface) surface = new Geom_BezierSurface(poles);
  gml_GeometricModel bezier(BRepBuilderAPI_MakeFace(surface, 1e-7).Face());
  gml_FaceGI const* kind6 = bezier.GetFace(1);
  ASSERT_EQ(kind6->SurfaceKind(), 6);
  gml_VertexGI const* corner = kind6->Vertices().front();
  double cu = 0, cv = 0;
  kind6->ClosestPoint(corner->Point(), &cu, &cv);
  EXPECT_FALSE(probe.IsSameParamOnPeriodicFace(kind6, gsl_Point(cu, cv, 0), corner));
}
