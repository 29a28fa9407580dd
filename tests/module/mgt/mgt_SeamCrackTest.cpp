// Seam cracks on a shell part meshed by the structured face regions: the
// validity of selections, creating and deleting the property through the
// part's feature list, and the unzipped mesh, checked by the test's own
// walk over the elements.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "gml_SeamCrack.h"
#include "mgr_GeneratorFixtures.h"
#include "mgt_QualityFixture.h"
#include "mgt_SeamCrackMgr.h"
#include "mgt_Utils.h"
#include "mms_AutoTetFixtures.h"
#include "mms_MRAutoTet.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "ptoK_utils.h"
#include "rgnF_SeamCrackProp.h"
#include "tst_Geometry.h"

namespace {

// The nodes the elements of each group use, and how many nodes two groups
// share.
std::set<int> NodesOf(bme_Mesh const& mesh, std::vector<int> const& elements) {
  std::set<int> out;
  bme_ElementData const& el = mesh.ConstGetElementData();
  for (int e : elements)
    for (int i = 0; i < el.GetClass(e)->NumNodesPerElement(); ++i) out.insert(el.Connectivity(e)[i]);
  return out;
}

// Pieces of the mesh: elements joined through shared nodes.
int Pieces(bme_Mesh const& mesh) {
  bme_ElementData const& el = mesh.ConstGetElementData();
  std::vector<int> parent(std::size_t(el.NumElements()));
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
  std::function<int(int)> root = [&](int i) { return parent[std::size_t(i)] == i ? i : parent[std::size_t(i)] = root(parent[std::size_t(i)]); };
  std::map<int, int> byNode;
  for (int e = 0; e < el.NumElements(); ++e)
    for (int i = 0; i < el.GetClass(e)->NumNodesPerElement(); ++i) {
      auto [it, fresh] = byNode.emplace(el.Connectivity(e)[i], e);
      if (!fresh) parent[std::size_t(root(e))] = root(it->second);
    }
  std::set<int> roots;
  for (int e = 0; e < el.NumElements(); ++e) roots.insert(root(e));
  return int(roots.size());
}

class mgt_SeamCrackTest : public mgt_QualityFixture {
protected:
  void SetUp() override {
    mgt_QualityFixture::SetUp();
    mut_GetMeshOutcome()->Reset();
    model = std::make_shared<gml_GeometricModel>(tst_PatternedPlate(3, 3));
  }
  void TearDown() override {
    mut_GetMeshOutcome()->Reset();
    mgt_QualityFixture::TearDown();
  }
  // Meshes the listed faces of the 3 x 3 plate (all of them for none), two
  // quadrilaterals an edge, and makes it the part "Shell" with that mesh.
  void MeshShell(std::vector<gml_FaceGI*> faces = {}) {
    if (faces.empty())
      for (int i = 1; i <= model->NumberOfFaces(); ++i) faces.push_back(model->GetFace(i));
    mgr_SeedAll(*model, 2);
    for (gml_FaceGI* f : faces)
      att_MakeOnChain<mms_MRTopRect>(f, true, true, true, 60, 36, false, true, true, true, false, false);
    mgr_MeshGenerator generator(mgt_MeshPart(), nullptr, 0, false);
    std::vector<gml_GeometricComponent const*> const targets(faces.begin(), faces.end());
    std::unique_ptr<msh_Mesh> mesh = mgr_MeshGeneratorAccess::MeshComponents(generator, targets);
    ASSERT_NE(mesh, nullptr);
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& po = tst_AddPart(mdb, "Shell");
    ASSERT_TRUE(po.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&po.GetFeatureList(), std::shared_ptr<gml_GeometricModel const>(model))));
    ASSERT_TRUE(po.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&po.GetFeatureList(), std::shared_ptr<gme_Mesh const>(std::move(mesh)))));
    bas_Basis::Replace(mdb);
  }
  // Creates or deletes on a working copy of the part, as a command does,
  // and makes it current.
  static bool Run(mgt_SeamCrackMgr& mgr, bool create, gdy_CompositeHitSet const& picks) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& po = ptoK_GetPartRepos(mdb, "Model-1").Get("Shell");
    bool const ok = create ? mgr.CreateSeamCrack(&po, &picks) : mgr.DeleteSeamCrack(&po, &picks);
    bas_Basis::Replace(mdb);
    return ok;
  }
  msh_Mesh const* ShellMesh() const { return mgt_MeshPart(&PartNamed("Shell"), ftr_OWNER_ID).ConstGetNativeMesh(); }
  // The edge from (x0, y0) to (x1, y1) of the plate.
  gml_EdgeGI* Edge(double x0, double y0, double x1, double y1) const {
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model->GetEdge(i);
      gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
      auto is = [](gsl_Point const& p, double x, double y) { return std::abs(p.x() - x) + std::abs(p.y() - y) < 1e-9; };
      if ((is(a, x0, y0) && is(b, x1, y1)) || (is(a, x1, y1) && is(b, x0, y0))) return e;
    }
    return nullptr;
  }
  gml_FaceGI* FaceAt(double x, double y) const { return tst_FaceNear(*model, gsl_Point(x, y, 0)); }
  static gdy_CompositeHitSet EdgePicks(std::vector<gml_EdgeGI*> const& edges) {
    std::vector<std::pair<int, int>> picks;
    for (gml_EdgeGI* e : edges) picks.emplace_back(gdy_EDGE_HIT, e->GetGCIndex());
    return Picks(picks);
  }
  static mgt_GCList Coedges(std::vector<gml_EdgeGI*> const& edges) {
    mgt_GCList l;
    for (gml_EdgeGI* e : edges) l.Append(gml_InstanceGC(ftr_OWNER_ID, e->Coedges().front()));
    return l;
  }
  int PropertyFeatures() const {
    int n = 0;
    ftr_FeatureList const& list = PartNamed("Shell").ConstGetFeatureList();
    for (int id : list.Ids())
      if (dynamic_cast<rgnF_SeamCrackProp const*>(list.ConstGet(id))) ++n;
    return n;
  }
  // The elements of the faces left of and right of x.
  std::vector<int> ElementsOfFaces(bool left, double x) const {
    std::vector<int> out;
    msh_Mesh const* mesh = ShellMesh();
    for (int i = 1; i <= model->NumberOfFaces(); ++i) {
      gml_FaceGI* f = model->GetFace(i);
      if ((f->Centroid().x() < x) != left) continue;
      if (msh_DFace const* d = mesh->FindDFace(f)) out.insert(out.end(), d->Elements().begin(), d->Elements().end());
    }
    return out;
  }

  std::shared_ptr<gml_GeometricModel> model;
};

TEST_F(mgt_SeamCrackTest, NoBranchingAtAVertexWhereMoreThanTwoEdgesMeet) {
  // Four edges meet at (1, 1).
  gml_EdgeGI* down = Edge(1, 0, 1, 1);
  gml_EdgeGI* up = Edge(1, 1, 1, 2);
  gml_EdgeGI* right = Edge(1, 1, 2, 1);
  ASSERT_TRUE(down && up && right);
  mgt_SeamCrackMgr mgr;
  mgt_GCList chain = Coedges({down, up});
  mgt_GCList branch = Coedges({down, up, right});
  EXPECT_TRUE(mgr.ValidSeamCrackTopology(chain));
  EXPECT_FALSE(mgr.ValidSeamCrackTopology(branch));
  // An edge that is a seam crack already counts.
  gml_SetGCSeamCrack(right, true);
  EXPECT_FALSE(mgr.ValidSeamCrackTopology(chain));
  EXPECT_TRUE(mgr.HasSeamCrack(branch));
  EXPECT_FALSE(mgr.HasSeamCrack(chain));
  gml_SetGCSeamCrack(right, false);
  // Inner edges of shell faces: neither boundary nor of a solid.
  EXPECT_FALSE(mgr.HasBndrEdgesFaces(chain));
  EXPECT_FALSE(mgr.Has3DEdges2DFaces(chain));
  mgt_GCList rim = Coedges({Edge(0, 0, 1, 0)});
  EXPECT_TRUE(mgr.HasBndrEdgesFaces(rim));
  mgt_GCList face = Listed({FaceAt(0.5, 0.5)});
  EXPECT_TRUE(mgr.Has3DEdges2DFaces(face));
  EXPECT_TRUE(mgr.HasBndrEdgesFaces(face));
  mgt_GCList vertex = Listed({model->GetVertex(1)});
  EXPECT_FALSE(mgr.ValidSeamCrackTopology(vertex));
}

TEST_F(mgt_SeamCrackTest, AtMostTwoCrackFacesAtAnEdge) {
  std::unique_ptr<gml_GeometricModel> block = tst_Model(tst_TwoCellBlock);
  gml_FaceGI* shared = nullptr;
  for (int f = 1; f <= block->NumberOfFaces(); ++f)
    if (block->GetFace(f)->PtrFrontCell() && block->GetFace(f)->PtrBackCell()) shared = block->GetFace(f);
  ASSERT_NE(shared, nullptr);
  // The top edge of the shared face has the top faces of both cells too.
  gml_EdgeGI* top = nullptr;
  for (gml_EdgeGI* e : shared->Edges())
    if (e->Midpoint().z() > 0.999 && e->Faces().size() == 3) top = e;
  ASSERT_NE(top, nullptr);
  std::vector<gml_FaceGI*> others;
  for (gml_FaceGI* f : top->Faces())
    if (f != shared) others.push_back(f);
  ASSERT_EQ(others.size(), 2u);
  mgt_SeamCrackMgr mgr;
  mgt_GCList two = Listed({shared, others[0]});
  EXPECT_TRUE(mgr.ValidSeamCrackTopology(two));
  gml_SetGCSeamCrack(others[1], true);
  EXPECT_FALSE(mgr.ValidSeamCrackTopology(two));
  mgt_GCList once = Listed({shared, shared});
  EXPECT_TRUE(mgr.ValidSeamCrackTopology(once));
  gml_SetGCSeamCrack(others[1], false);
  mgt_GCList inside = Listed({shared});
  EXPECT_FALSE(mgr.HasBndrEdgesFaces(inside));
  EXPECT_FALSE(mgr.Has3DEdges2DFaces(inside));
  gml_SetGCSeamCrack(shared, true);
  mgt_GCList cell = Listed({block->GetCell(1)});
  EXPECT_TRUE(mgr.ContainSeamCrack(cell));
  EXPECT_TRUE(mgr.ContainSeamCrack(block.get()));
  gml_SetGCSeamCrack(shared, false);
  EXPECT_FALSE(mgr.ContainSeamCrack(block.get()));
}

TEST_F(mgt_SeamCrackTest, AChainThroughTheShellOpensTheMeshAlongIt) {
  MeshShell();
  int const before = ShellMesh()->NumNodes();
  EXPECT_EQ(Pieces(*ShellMesh()), 1);
  mgt_SeamCrackMgr mgr;
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 2, 1, 3), Edge(1, 0, 1, 1), Edge(1, 1, 1, 2)});
  EXPECT_TRUE(Run(mgr, true, picks));
  EXPECT_EQ(PropertyFeatures(), 1);
  EXPECT_TRUE(gml_GCIsSeamCrack(Edge(1, 1, 1, 2)));
  // Both ends on the free boundary: all seven nodes along x = 1 are
  // doubled and the shell falls in two.
  msh_Mesh const* mesh = ShellMesh();
  EXPECT_EQ(mesh->NumNodes(), before + 7);
  EXPECT_EQ(Pieces(*mesh), 2);
  std::set<int> const left = NodesOf(*mesh, ElementsOfFaces(true, 1.0));
  for (int n : NodesOf(*mesh, ElementsOfFaces(false, 1.0))) EXPECT_EQ(left.count(n), 0u) << n;
  // The discrete coedges of the two sides hold their own nodes.
  gml_EdgeGI* mid = Edge(1, 1, 1, 2);
  std::set<int> seen;
  for (gml_CoedgeGI* c : mid->Coedges())
    for (int n : mesh->GetDiscreteCoedge(c)->Nodes()) EXPECT_TRUE(seen.insert(n).second);
  // Picking the same edges again unzips nothing more.
  mgt_SeamCrackMgr again;
  EXPECT_TRUE(Run(again, true, picks));
  EXPECT_EQ(ShellMesh()->NumNodes(), before + 7);
  EXPECT_EQ(PropertyFeatures(), 2);
}

TEST_F(mgt_SeamCrackTest, AChainWithOneInnerEndKeepsItsTipJoined) {
  MeshShell();
  int const before = ShellMesh()->NumNodes();
  mgt_SeamCrackMgr mgr;
  // From the rim at (1, 0) to the inner vertex (1, 2), picked tip first.
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 1, 1, 2), Edge(1, 0, 1, 1)});
  EXPECT_TRUE(Run(mgr, true, picks));
  msh_Mesh const* mesh = ShellMesh();
  EXPECT_EQ(mesh->NumNodes(), before + 4);  // five nodes along it, the tip kept
  EXPECT_EQ(Pieces(*mesh), 1);
  // The sides below the tip share only the tip's node.
  std::vector<int> leftBelow, rightBelow;
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_FaceGI* f = model->GetFace(i);
    gsl_Point const c = f->Centroid();
    if (c.y() > 2 || std::abs(c.x() - 1) > 0.6) continue;
    std::vector<int>& side = c.x() < 1 ? leftBelow : rightBelow;
    side.insert(side.end(), mesh->FindDFace(f)->Elements().begin(), mesh->FindDFace(f)->Elements().end());
  }
  std::set<int> const left = NodesOf(*mesh, leftBelow);
  std::vector<int> shared;
  for (int n : NodesOf(*mesh, rightBelow))
    if (left.count(n)) shared.push_back(n);
  ASSERT_EQ(shared.size(), 1u);
  double const* tip = mesh->ConstGetNodeData().Coords(shared[0]);
  EXPECT_NEAR(tip[0], 1.0, 1e-12);
  EXPECT_NEAR(tip[1], 2.0, 1e-12);
}

// Both ends inside the shell: the start is fixed and the far end closed,
// so only the node between them is doubled.
TEST_F(mgt_SeamCrackTest, AChainWithBothEndsInsideOpensBetweenThem) {
  MeshShell();
  int const before = ShellMesh()->NumNodes();
  mgt_SeamCrackMgr mgr;
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 1, 1, 2)});
  EXPECT_TRUE(Run(mgr, true, picks));
  msh_Mesh const* mesh = ShellMesh();
  EXPECT_EQ(mesh->NumNodes(), before + 1);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-9), 1);
  std::set<int> const left = NodesOf(*mesh, mesh->FindDFace(FaceAt(0.5, 1.5))->Elements());
  std::vector<double> sharedY;
  for (int n : NodesOf(*mesh, mesh->FindDFace(FaceAt(1.5, 1.5))->Elements()))
    if (left.count(n)) sharedY.push_back(mesh->ConstGetNodeData().Coords(n)[1]);
  std::sort(sharedY.begin(), sharedY.end());
  ASSERT_EQ(sharedY.size(), 2u);
  EXPECT_NEAR(sharedY[0], 1.0, 1e-12);
  EXPECT_NEAR(sharedY[1], 2.0, 1e-12);
}

TEST_F(mgt_SeamCrackTest, TwoChainsWhateverThePickOrder) {
  for (bool interleaved : {false, true}) {
    SCOPED_TRACE(interleaved);
    model = std::make_shared<gml_GeometricModel>(tst_PatternedPlate(3, 3));
    MeshShell();
    int const before = ShellMesh()->NumNodes();
    std::vector<gml_EdgeGI*> a = {Edge(1, 0, 1, 1), Edge(1, 2, 1, 3), Edge(1, 1, 1, 2)};
    std::vector<gml_EdgeGI*> b = {Edge(2, 0, 2, 1), Edge(2, 2, 2, 3), Edge(2, 1, 2, 2)};
    std::vector<gml_EdgeGI*> picked;
    if (interleaved)
      for (std::size_t i = 0; i < 3; ++i) picked.insert(picked.end(), {a[i], b[i]});
    else
      picked = {a[0], a[1], a[2], b[0], b[1], b[2]};
    gdy_CompositeHitSet picks = EdgePicks(picked);
    mgt_SeamCrackMgr mgr;
    EXPECT_TRUE(Run(mgr, true, picks));
    EXPECT_EQ(ShellMesh()->NumNodes(), before + 14);
    EXPECT_EQ(Pieces(*ShellMesh()), 3);
    bas_Mdb mdb = bas_Basis::Fetch();
    ptoK_GetPartRepos(mdb, "Model-1").Remove("Shell");
    bas_Basis::Replace(mdb);
  }
}

TEST_F(mgt_SeamCrackTest, AMeshOnOneSideOfThePickIsDeletedAndDeletionDeletesTheMesh) {
  // Only the faces left of x = 1 are meshed: the picked edge is meshed on
  // one side.
  MeshShell({FaceAt(0.5, 0.5), FaceAt(0.5, 1.5), FaceAt(0.5, 2.5)});
  ASSERT_NE(ShellMesh(), nullptr);
  mgt_SeamCrackMgr mgr;
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 1, 1, 2)});
  EXPECT_TRUE(Run(mgr, true, picks));
  EXPECT_EQ(ShellMesh(), nullptr);
  EXPECT_TRUE(gml_GCIsSeamCrack(Edge(1, 1, 1, 2)));
  EXPECT_EQ(PropertyFeatures(), 1);
}

TEST_F(mgt_SeamCrackTest, DeletingASeamCrackDeletesTheMeshOverIt) {
  MeshShell();
  mgt_SeamCrackMgr mgr;
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 1, 1, 2)});
  EXPECT_TRUE(Run(mgr, true, picks));
  ASSERT_NE(ShellMesh(), nullptr);
  mgt_SeamCrackMgr remover;
  EXPECT_TRUE(Run(remover, false, picks));
  EXPECT_EQ(ShellMesh(), nullptr);
  EXPECT_FALSE(gml_GCIsSeamCrack(Edge(1, 1, 1, 2)));
  EXPECT_EQ(PropertyFeatures(), 2);
}

TEST_F(mgt_SeamCrackTest, ARefusedUnzipIsReportedAndARefusedPropertyThrows) {
  MeshShell();
  // A mesh that has lost its discrete coedges cannot be opened along an
  // edge: the unzip is refused and creation says so.
  {
    std::unique_ptr<gme_Mesh> copy(ShellMesh()->Copy());
    static_cast<msh_Mesh*>(copy.get())->SetDcel(nullptr);
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& po = ptoK_GetPartRepos(mdb, "Model-1").Get("Shell");
    ASSERT_TRUE(po.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&po.GetFeatureList(), std::shared_ptr<gme_Mesh const>(std::move(copy)))));
    bas_Basis::Replace(mdb);
  }
  int const before = ShellMesh()->NumNodes();
  mgt_SeamCrackMgr mgr;
  gdy_CompositeHitSet picks = EdgePicks({Edge(1, 1, 1, 2)});
  EXPECT_FALSE(Run(mgr, true, picks));
  EXPECT_EQ(ShellMesh()->NumNodes(), before);
  // A vertex cannot carry the property: the feature list refuses it.
  gdy_CompositeHitSet vertex = Picks({{gdy_VERTEX_HIT, 1}});
  mgt_SeamCrackMgr bad;
  try {
    Run(bad, true, vertex);
    ADD_FAILURE() << "no exception";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(cow_String(e.Message()), cow_String("Failed to assign seam crack property"));
    EXPECT_GT(e.Line(), 0);
    EXPECT_FALSE(e.File().IsEmpty());
  }
  try {
    Run(bad, false, vertex);
    ADD_FAILURE() << "no exception";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(cow_String(e.Message()), cow_String("Failed to delete seam crack property"));
  }
}

TEST_F(mgt_SeamCrackTest, MeshedCrackEdgesAreFoundForTheGenerator) {
  MeshShell();
  gml_SetGCSeamCrack(Edge(1, 1, 1, 2), true);
  msh_Mesh* mesh = const_cast<msh_Mesh*>(ShellMesh());
  std::vector<gml_GeometricComponent const*> faces;
  for (int i = 1; i <= model->NumberOfFaces(); ++i) faces.push_back(model->GetFace(i));
  mgt_SeamCrackMgr mgr;
  EXPECT_TRUE(mgr.ContainSeamCrack(faces.data(), unsigned(faces.size())));
  EXPECT_TRUE(mgr.ContainSeamCrack(model.get()));
  mgt_GCList unzip;
  mgr.GetGCsToUnzip(mesh, 7, faces.data(), unsigned(faces.size()), unzip);
  ASSERT_EQ(unzip.Length(), 1);  // the edge once, though two faces reach it
  EXPECT_EQ(unzip[0].Owner(), 7);
  EXPECT_EQ(gml_Cast<gml_CoedgeGI>(unzip[0].GC())->Edge(), Edge(1, 1, 1, 2));
  omi_BlkBitVect bits;
  mgr.GetSeamEdges(model.get(), bits);
  EXPECT_EQ(bits.Count(), 1u);
  EXPECT_TRUE(bits.Test(uint32_t(Edge(1, 1, 1, 2)->GetGCIndex())));
  gml_SetGCSeamCrack(Edge(1, 1, 1, 2), false);
}

// A face inside a solid whose edges lie inside it too: its boundary is the
// crack front. Unzipping the tetrahedral mesh gives the nodes inside the
// face their copies and keeps the front's nodes joined.
TEST_F(mgt_SeamCrackTest, AFaceInsideASolidOpensUpToItsFront) {
  autotet::CommandWords words({"trevlin"});
  gml_GeometricModel box(tst_BoxWithInsideFace());
  gml_CellGI* cell = box.GetCell(1);
  gml_FaceGI* inside = tst_InsideFace(cell);
  ASSERT_NE(inside, nullptr);
  autotet::SeedCell(cell, 0.25);
  mms_MRAutoTet region(cell);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  gml_SetGCSeamCrack(inside, true);
  mgt_SeamCrackMgr mgr;
  gml_GeometricComponent const* cells[] = {cell};
  EXPECT_TRUE(mgr.ContainSeamCrack(cells, 1));
  mgt_GCList unzip;
  mgr.GetGCsToUnzip(mesh.get(), ftr_OWNER_ID, cells, 1, unzip);
  ASSERT_EQ(unzip.Length(), 1);
  EXPECT_EQ(unzip[0].GC(), inside);
  // The face's nodes, those on its edges (the front) and those inside.
  std::set<int> faceNodes, front;
  std::vector<msh_DFace const*> sides;
  for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i)
    if (mesh->Dfl()->Get(i).GFace() == inside) sides.push_back(&mesh->Dfl()->Get(i));
  ASSERT_EQ(sides.size(), 2u);
  faceNodes.insert(sides[0]->Nodes().begin(), sides[0]->Nodes().end());
  for (gml_CoedgeGI* c : inside->Coedges())
    if (msh_DCoedge const* d = mesh->GetDiscreteCoedge(c)) front.insert(d->Nodes().begin(), d->Nodes().end());
  ASSERT_FALSE(front.empty());
  int const inner = int(faceNodes.size()) - int(front.size());
  ASSERT_GT(inner, 0);
  int const before = mesh->NumNodes();
  EXPECT_TRUE(mgr.UnzipMesh(mesh.get(), unzip));
  EXPECT_EQ(mesh->NumNodes(), before + inner);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-9), inner);
  // The elements on the two sides share the front's nodes only.
  std::set<int> const above = NodesOf(*mesh, sides[0]->Elements());
  std::set<int> shared;
  for (int n : NodesOf(*mesh, sides[1]->Elements()))
    if (above.count(n) && std::abs(mesh->ConstGetNodeData().Coords(n)[2] - 1.5) < 1e-9) shared.insert(n);
  EXPECT_EQ(shared, front);
  gml_SetGCSeamCrack(inside, false);
}

// On the assembly each instance with picks gets one property feature over
// its own picks, and the marks land on the instances' geometry.
TEST_F(mgt_SeamCrackTest, TheAssemblyGetsOnePropertyFeaturePerInstance) {
  gdy_CompositeHitSet picks;
  picks.AddCompositeHit(
      std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance1, 3, 0.0));
  picks.AddCompositeHit(
      std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance2, 5, 0.0));
  picks.AddCompositeHit(
      std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, instance1, 4, 0.0));
  mgt_GCList gcs;
  mgt_GetGCs(&Assembly(), &picks, gcs);
  ASSERT_EQ(gcs.Length(), 3);
  auto features = [this] {
    std::vector<cow_List<gml_InstanceGC>> out;
    ftr_FeatureList const& list = Assembly().ConstGetFeatureList();
    for (int id : list.Ids())
      if (auto const* f = dynamic_cast<rgnF_SeamCrackCreateProp const*>(list.ConstGet(id))) out.push_back(f->Entities());
    return out;
  };
  std::size_t const before = features().size();
  mgt_SeamCrackMgr mgr;
  {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
    EXPECT_TRUE(mgr.CreateSeamCrack(&assembly, &picks));
    bas_Basis::Replace(mdb);
  }
  std::vector<cow_List<gml_InstanceGC>> const made = features();
  ASSERT_EQ(made.size(), before + 2);
  cow_List<gml_InstanceGC> const& first = made[before];
  cow_List<gml_InstanceGC> const& second = made[before + 1];
  ASSERT_EQ(first.Length(), 2);
  ASSERT_EQ(second.Length(), 1);
  EXPECT_EQ(first[0].Owner(), instance1);
  EXPECT_EQ(first[1].Owner(), instance1);
  EXPECT_EQ(second[0].Owner(), instance2);
  for (gml_InstanceGC const& g : gcs) {
    EXPECT_TRUE(gml_GCIsSeamCrack(g.GC()));
    gml_SetGCSeamCrack(g.GC(), false);
  }
}

}  // namespace
