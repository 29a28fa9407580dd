// The free triangle region on faces with virtual topology: facet nodes of
// the children of a virtual coedge and of a soft vertex inside it join the
// combined coedge's row at its own parameter, nodes of soft edges and of
// soft vertices elsewhere become face nodes, and a whole mesh keeps one
// discrete coedge per real coedge.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bme_ElementData.h"
#include "dns_Density.h"
#include "mms_AutoTriFixtures.h"
#include "mms_MRAutoTri.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "tst_VirtualTopology.h"
#include "vtp_VirtualTopology.h"

// The region's private steps, for tests.
class mms_MRAutoTriTester {
public:
  explicit mms_MRAutoTriTester(mms_MRAutoTri& r) : r_(r) { r_.debug_ = typ_DebugFlags::GetDebugFlags(824); }
  void Facet(int attempt = 1) {
    bool fan;
    int apex;
    r_.FacetFace(attempt, fan, apex);
  }
  bool Reclassify() { return r_.ClassifyFacetNodes(); }
  void Match() { r_.MatchSeeds(false); }
  bool Compatible() { return r_.CheckBoundaryCompatibility(); }
  bool Interior(int i) const { return r_.interior_[std::size_t(i)]; }
  void SetDebug(int level) { r_.debug_ = level; }
  tri_MeshRefiner& Refiner() { return *r_.refiner_; }
  std::vector<int> const& Row(int coedge) const { return (*r_.coedgeNodes_)[std::size_t(coedge)]; }
  int NumCoedges() const { return r_.coedgeCount_; }
  int NumVertices() const { return r_.vertexCount_; }
  gml_VertexGI const* Vertex(int i) const { return r_.vertices_[std::size_t(i)]; }
  vtp_Coedge const* Virtual(int i) const { return r_.virtual_[std::size_t(i)]; }
  int VirtualSlot() const {
    for (int i = 0; i < r_.coedgeCount_; ++i)
      if (r_.virtual_[std::size_t(i)]) return i;
    return -1;
  }
  // The region forgets coedge i, as if the face had no such coedge.
  void DropCoedge(int i) {
    auto at = [i](auto& v) { v.erase(v.begin() + i); };
    at(r_.coedges_);
    at(r_.virtual_);
    at(r_.interior_);
    at(r_.startVertex_);
    at(r_.endVertex_);
    --r_.coedgeCount_;
  }

private:
  mms_MRAutoTri& r_;
};

namespace {

using autotri::SeedAll;

gsl_Point const kJoint(1, 0, 0);

gsl_Point At(btr_Vec const& p) { return gsl_Point(p[0], p[1], p[2]); }

struct VirtualFace {
  gml_GeometricModel model;
  gml_FaceGI* face;
  std::unique_ptr<mms_MRAutoTri> region;
  std::unique_ptr<mms_MRAutoTriTester> t;
  VirtualFace(TopoDS_Face const& f, std::unique_ptr<tst_SoftPoints> vt, double size)
      : model(f), face(model.GetFace(1)) {
    if (vt) model.SetVirtualCompIntegrator(std::move(vt));
    SeedAll(face, size);
    region = std::make_unique<mms_MRAutoTri>(face, true);
    t = std::make_unique<mms_MRAutoTriTester>(*region);
  }
};

TEST(AutoTriVirtual, ChildNodesAndTheSoftVertexJoinTheCombinedCoedge) {
  for (bool arc : {false, true}) {
    SCOPED_TRACE(arc ? "line and arc" : "two lines");
    VirtualFace f(tst_SplitSidePlate(arc), tst_SoftAt({kJoint}, {}), 0.1);
    f.t->Facet();
    ASSERT_EQ(f.t->NumCoedges(), 4);
    ASSERT_EQ(f.t->NumVertices(), 4);
    for (int v = 0; v < 4; ++v) EXPECT_GT(f.t->Vertex(v)->Point().Distance(kJoint), 1e-6);
    int slot = f.t->VirtualSlot();
    ASSERT_GE(slot, 0);
    vtp_Coedge const* combined = f.t->Virtual(slot);
    tri_MeshRefiner& r = f.t->Refiner();
    std::vector<int> const& row = f.t->Row(slot);
    ASSERT_FALSE(row.empty());
    if (arc) {
      EXPECT_GT(row.size(), 3u);
    }
    double joint = -1;
    ASSERT_TRUE(combined->EvaluateParameter(combined->Joints()[0], joint));
    int atJoint = 0;
    double previous = 0.0;
    for (int n : row) {
      btr_NativeNode const& node = r.Node(n);
      EXPECT_EQ(node.ParentType(), btr_PT_Edge);
      EXPECT_EQ(node.Parent(), combined);
      double u = node.CurveParam();
      EXPECT_GT(u, previous) << "node " << n;  // ordered along the combined coedge
      EXPECT_LT(u, 1.0);
      previous = u;
      EXPECT_LT(combined->PointAt(u).Distance(At(r.Coord(n))), 1e-6) << "node " << n;
      if (std::fabs(u - joint) < 1e-9) {
        ++atJoint;
        EXPECT_LT(At(r.Coord(n)).Distance(kJoint), 1e-9);
      }
    }
    EXPECT_EQ(atJoint, 1);  // the soft vertex's node
    EXPECT_TRUE(f.t->Compatible());
  }
}

TEST(AutoTriVirtual, NodesOfSoftEdgesAndLoneSoftVerticesAreFaceNodes) {
  gsl_Point const centre(0.5, 0.5, 0);
  auto onInnerEdge = [&](gsl_Point const& p) { return std::fabs(p.Distance(centre) - 0.2) < 1e-9 && p.y() > 0.5 - 1e-9; };
  // Without virtual topology the inner edge is an interior coedge.
  VirtualFace plain(tst_SquareWithInnerEdge(), nullptr, 0.1);
  plain.t->Facet();
  ASSERT_EQ(plain.t->NumCoedges(), 5);
  EXPECT_EQ(plain.t->NumVertices(), 6);
  int interior = 0;
  for (int i = 0; i < 5; ++i) interior += plain.t->Interior(i);
  EXPECT_EQ(interior, 1);
  EXPECT_TRUE(plain.t->Compatible());
  VirtualFace plainWhole(tst_SquareWithInnerEdge(), nullptr, 0.1);
  std::unique_ptr<msh_Mesh> plainMesh(plainWhole.region->GenerateMesh());
  ASSERT_NE(plainMesh, nullptr);
  EXPECT_EQ(plainMesh->Dcel()->NumDEntities(), 5);
  // Soft, with its ends: every node on it is a face node.
  VirtualFace f(tst_SquareWithInnerEdge(),
                tst_SoftAt({gsl_Point(0.3, 0.5, 0), gsl_Point(0.7, 0.5, 0)}, {gsl_Point(0.5, 0.7, 0)}), 0.1);
  f.t->Facet();
  EXPECT_EQ(f.t->NumCoedges(), 4);
  EXPECT_EQ(f.t->NumVertices(), 4);
  tri_MeshRefiner& r = f.t->Refiner();
  int on = 0;
  for (int n = 0; n < r.NodeArrayLength(); ++n) {
    if (!r.NodeLive(n) || !onInnerEdge(At(r.Coord(n)))) continue;
    ++on;
    EXPECT_EQ(r.Node(n).ParentType(), btr_PT_Face) << "node " << n;
    EXPECT_EQ(r.Node(n).Parent(), f.face);
  }
  EXPECT_GE(on, 4);  // both ends and the inner edge's own nodes
  EXPECT_TRUE(f.t->Compatible());
  // The mesh runs across the soft edge.
  VirtualFace whole(tst_SquareWithInnerEdge(),
                    tst_SoftAt({gsl_Point(0.3, 0.5, 0), gsl_Point(0.7, 0.5, 0)}, {gsl_Point(0.5, 0.7, 0)}), 0.1);
  std::unique_ptr<msh_Mesh> mesh(whole.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), 4);
}

TEST(AutoTriVirtual, MissingParentsEndTheAttemptWithTheirTexts) {
  struct Case {
    char const* text;
    bool softVertex;  // the soft vertex's node is made a vertex node again
  } cases[] = {
      {"Mesh Error: parent coedge of facet node not found in face", false},
      {"Mesh Error: parent coedge of soft vertex node is not found", true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    VirtualFace f(tst_SplitSidePlate(true), tst_SoftAt({kJoint}, {}), 0.1);
    f.t->Facet();
    int slot = f.t->VirtualSlot();
    ASSERT_GE(slot, 0);
    vtp_Coedge const* combined = f.t->Virtual(slot);
    tri_MeshRefiner& r = f.t->Refiner();
    if (c.softVertex) {
      // Only the soft vertex's node still names a parent the region lacks.
      for (int n : f.t->Row(slot)) {
        if (At(r.Coord(n)).Distance(kJoint) < 1e-9)
          r.Node(n).SetParent(btr_PT_Vertex, combined->Joints()[0]);
        else
          r.Node(n).SetParent(btr_PT_Face, f.face);
      }
    }
    f.t->DropCoedge(slot);
    f.t->SetDebug(1);
    pnt_DebugCapture capture;
    EXPECT_THROW(f.t->Reclassify(), mut_MesException);
    EXPECT_NE(capture.Text().find(c.text), std::string::npos) << capture.Text();
    EXPECT_NE(capture.Text().find("Mesh Error: Unexpected error.\n"), std::string::npos);
  }
}

// A whole mesh: the nodes on the combined side sit at the children's seeds,
// one of them at the soft vertex, and each child has its discrete coedge.
TEST(AutoTriVirtual, WholeMeshKeepsOneDiscreteCoedgePerChild) {
  VirtualFace f(tst_SplitSidePlate(true), tst_SoftAt({kJoint}, {}), 0.1);
  std::unique_ptr<msh_Mesh> mesh(f.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  bme_NodeData const& nodes = mesh->ConstGetNodeData();
  auto at = [&](int n) {
    double const* p = nodes.Coords(n);
    return gsl_Point(p[0], p[1], p[2]);
  };
  ASSERT_NE(mesh->Dcel(), nullptr);
  ASSERT_EQ(mesh->Dcel()->NumDEntities(), 5);
  ASSERT_NE(mesh->Dvl(), nullptr);
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 4);  // the soft vertex is no discrete vertex
  std::map<gml_EdgeGI const*, int> perEdge;
  for (int k = 0; k < mesh->Dcel()->NumDEntities(); ++k) {
    msh_DCoedge const& d = mesh->Dcel()->Get(k);
    ASSERT_NE(d.GCoedge(), nullptr);
    ++perEdge[d.GCoedge()->Edge()];
    std::vector<gsl_Point> seeds = dns_GetDensity(d.GCoedge())->GetIntproSeedPosns();
    std::vector<int> const& chain = d.Nodes();
    ASSERT_EQ(chain.size(), seeds.size()) << "coedge " << k;
    // The chain runs as the coedge does, from its start vertex.
    EXPECT_LT(at(chain.front()).Distance(d.GCoedge()->StartVertex()->Point()), 1e-6) << "coedge " << k;
    EXPECT_LT(at(chain.back()).Distance(d.GCoedge()->EndVertex()->Point()), 1e-6) << "coedge " << k;
    for (int n : chain) {
      double nearest = 1e300;
      for (gsl_Point const& s : seeds) nearest = std::min(nearest, at(n).Distance(s));
      EXPECT_LT(nearest, 1e-5) << "coedge " << k << " node " << n;
    }
  }
  EXPECT_EQ(perEdge.size(), 5u);
  int joint = 0;
  for (int n = 0; n < nodes.NumNodes(); ++n) joint += at(n).Distance(kJoint) < 1e-6;
  EXPECT_EQ(joint, 1);
}

}  // namespace

namespace {

// A disk bounded by two half circles, both its vertices soft: one closed
// combined coedge whose chain is written as its two children.
TEST(AutoTriVirtual, ClosedCombinedLoopMeshesThroughItsChildren) {
  VirtualFace f(tst_TwoArcDisk(), tst_SoftAt({gsl_Point(1, 0, 0), gsl_Point(-1, 0, 0)}, {}), 0.1);
  f.t->Facet();
  ASSERT_EQ(f.t->NumCoedges(), 1);
  ASSERT_NE(f.t->Virtual(0), nullptr);
  EXPECT_TRUE(f.t->Virtual(0)->IsClosed());
  ASSERT_EQ(f.t->NumVertices(), 1);  // the loop's start keeps its vertex node
  EXPECT_TRUE(f.t->Compatible());
  VirtualFace whole(tst_TwoArcDisk(), tst_SoftAt({gsl_Point(1, 0, 0), gsl_Point(-1, 0, 0)}, {}), 0.1);
  std::unique_ptr<msh_Mesh> mesh(whole.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->Dcel()->NumDEntities(), 2);
  int nodes = 0;
  for (int k = 0; k < 2; ++k) nodes += int(mesh->Dcel()->Get(k).Nodes().size());
  int seeds = 0;
  for (gml_EdgeGI* e : whole.face->Edges()) seeds += int(dns_GetDensity(e)->GetIntproSeedParams().size());
  EXPECT_EQ(nodes, seeds);
}

}  // namespace

namespace {

// Two edges inside the face joined at a soft vertex: one interior combined
// coedge, meshed on both sides, its children kept as discrete coedges.
TEST(AutoTriVirtual, InteriorCombinedCoedgeKeepsTheFaceOnBothSides) {
  VirtualFace f(tst_SquareWithInnerEdge(true), tst_SoftAt({gsl_Point(0.5, 0.7, 0)}, {}), 0.1);
  f.t->Facet();
  ASSERT_EQ(f.t->NumCoedges(), 5);
  int slot = f.t->VirtualSlot();
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(f.t->Interior(slot));
  EXPECT_EQ(f.t->NumVertices(), 6);
  EXPECT_TRUE(f.t->Compatible());
  VirtualFace whole(tst_SquareWithInnerEdge(true), tst_SoftAt({gsl_Point(0.5, 0.7, 0)}, {}), 0.1);
  std::unique_ptr<msh_Mesh> mesh(whole.region->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), 6);
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 6);
}

}  // namespace
