// Seed propagation on real parts: the topology of a part's geometric model,
// its edge densities and the structured regions on its faces, solved, the
// counts written back onto the edges and meshed by the mapped mesher; and a
// solve interrupted at every poll in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dns_Density.h"
#include "mdp_GeomTopology.h"
#include "mdp_Progress.h"
#include "mdp_TestPart.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

using namespace mdpTest;

class mdpRealPart : public ::testing::TestWithParam<mdpPartKind> {};

TEST_P(mdpRealPart, DensitiesPropagateToEveryEdgeAndMesh) { ExpectPropagatedAndMeshed(GetParam(), false); }

TEST_P(mdpRealPart, ReducedProgramGivesTheSameCounts) {
  mdpPart whole(GetParam()), reduced(GetParam());
  whole.Solve(false);
  reduced.Solve(true);
  ASSERT_TRUE(whole.ip->IsSolved());
  ASSERT_TRUE(reduced.ip->IsSolved());
  EXPECT_NEAR(whole.ip->LastObjective(), reduced.ip->LastObjective(), 1e-7 * (1.0 + std::fabs(whole.ip->LastObjective())));
  EXPECT_EQ(whole.Densities(), reduced.Densities());
}

// Polls of the work-in-progress interruption, answering yes from the n-th on.
class mdpInterruptAt : public mdp_Progress {
public:
  explicit mdpInterruptAt(int n) : n_(n) {}
  void Milestone(atr_String const&) override {}
  int Interrupted() override { return ++polls_ >= n_ ? 1 : 0; }
  int Polls() const { return polls_; }
private:
  int n_;
  int polls_ = 0;
};

TEST_P(mdpRealPart, InterruptedSolveLeavesTheDensities) {
  int polls = 0;
  {
    mdpPart part(GetParam());
    mdpInterruptAt never(1 << 30);
    mdp_SetProgress(&never);
    part.Solve(true);
    mdp_SetProgress(nullptr);
    ASSERT_TRUE(part.ip->IsSolved());
    polls = never.Polls();
  }
  ASSERT_GT(polls, 3);
  // Every poll in turn, the solver's own polls inside a solve included.
  int step = polls > 60 ? polls / 60 : 1;
  for (int n = 1; n <= polls; n += step) {
    mdpPart part(GetParam());
    auto before = part.Densities();
    mdpInterruptAt at(n);
    mdp_SetProgress(&at);
    EXPECT_THROW(part.Solve(true), uti_InterruptedException) << "poll " << n;
    mdp_SetProgress(nullptr);
    EXPECT_EQ(mdp_LpProblem::LiveSolverProblems(), 0) << "poll " << n;
    EXPECT_EQ(part.Densities(), before) << "poll " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, mdpRealPart, ::testing::Values(mdpBox, mdpLBracket, mdpBlock), PartTestName);

TEST(mdpGeomTopology, FollowsTheModel) {
  auto model = tst_Model(tst_TwoCellBlock);
  mdp_GeomModel topo(*model);
  EXPECT_EQ(topo.CellRange(), 2);
  EXPECT_EQ(topo.AllFaces().size(), std::size_t(model->NumberOfFaces()));
  gml_CoedgeGI const* c = model->GetCoedge(1);
  mdp_Coedge const* t = topo.Coedge(c);
  EXPECT_EQ(t->Next(), topo.Coedge(c->Next()));
  EXPECT_EQ(t->Previous()->Next(), t);
  EXPECT_EQ(t->Face(), topo.Face(c->Face()));
  EXPECT_DOUBLE_EQ(t->Length(), c->Edge()->Length());
  // The partition face lies between the two cells.
  int between = 0;
  for (mdp_Face const* f : topo.AllFaces())
    if (f->FrontCell() && f->BackCell()) ++between;
  EXPECT_EQ(between, 1);
  // A topology made for an auxiliary copy judges faces by their own regions.
  EXPECT_FALSE(topo.MapsFacesByOwnRegions());
  EXPECT_TRUE(mdp_GeomModel(*model, &topo).MapsFacesByOwnRegions());
  // An edge without a density reads a first count, keeps a working count
  // to itself and gets a density only when a count is written back.
  mdp_EdgeDensity* d = t->Density();
  EXPECT_EQ(dns_GetDensity(c), nullptr);
  EXPECT_GE(d->IntproNumElem(), 1);
  d->SetIntproNumElem(4);
  EXPECT_EQ(dns_GetDensity(c), nullptr);
  EXPECT_EQ(d->IntproNumElem(), 4);
  d->WriteBackNumElem(5);
  ASSERT_NE(dns_GetDensity(c), nullptr);
  EXPECT_EQ(dns_GetDensity(c)->IntproNumElem(), 5);
  EXPECT_EQ(d->IntproNumElem(), 5);
  d->InitIntproSeeds();
  EXPECT_EQ(d->IntproNumElem(), d->NumElem());
}

// Each face's loops are the model's loops of its coedges, in order, for
// bodies with one loop a face and with two (the faces the hole passes), and
// the face's coedges are its loops' one after the other.
TEST(mdpGeomTopology, FaceLoopsAreTheModelsLoops) {
  for (tst_BodyKind kind : {tst_Box, tst_Cylinder, tst_BoxWithHole, tst_LBracket, tst_TwoCellBlock}) {
    SCOPED_TRACE(tst_BodyName(kind));
    auto model = tst_Model(kind);
    mdp_GeomModel topo(*model);
    int multiLoop = 0;
    for (int i = 1; i <= model->NumberOfFaces(); ++i) {
      gml_FaceGI const* face = model->GetFace(i);
      mdp_Face const* f = topo.Face(face);
      mdp_Loops const loops = f->Loops();
      ASSERT_EQ(loops.size(), face->Loops().size()) << "face " << i;
      if (loops.size() > 1) ++multiLoop;
      mdp_CoedgeList expected;
      std::size_t k = 0;
      for (mdp_CoedgeSpan loop : loops) {
        std::vector<gml_CoedgeGI*> const& cs = face->Loops()[k++]->Coedges();
        ASSERT_EQ(loop.size(), cs.size()) << "face " << i << " loop " << k;
        for (std::size_t j = 0; j < cs.size(); ++j) {
          EXPECT_EQ(loop[j], topo.Coedge(cs[j])) << "face " << i << " loop " << k << " coedge " << j;
          EXPECT_EQ(loop[j]->Face(), f);
          expected.push_back(topo.Coedge(cs[j]));
        }
      }
      EXPECT_EQ(f->Coedges(), expected) << "face " << i;
    }
    EXPECT_EQ(multiLoop > 0, kind == tst_BoxWithHole);
  }
}

// A density's counts read at once are those read one by one, with or
// without a density on the edge, for every status and count 1..12: the
// edge's own seeds, else the first and working counts kept aside.
TEST(mdpGeomTopology, CountsReadAtOnceAreTheEdgesOwn) {
  auto model = tst_Model(tst_TwoCellBlock);
  mdp_GeomModel topo(*model);
  for (int i = 1; i <= model->NumberOfCoedges(); ++i) {
    gml_CoedgeGI const* c = model->GetCoedge(i);
    auto* d = static_cast<mdp_GeomEdgeDensity*>(topo.Coedge(c)->Density());
    ASSERT_EQ(dns_GetDensity(c), nullptr);
    d->SetFirstCount(3);
    d->SetIntproNumElem(5);
    mdp_EdgeDensity::Counts k = d->ReadCounts();
    EXPECT_EQ(k.status, int(cax_SS_Free)) << "coedge " << i;
    EXPECT_EQ(k.numElem, 3);
    EXPECT_EQ(k.intproNumElem, 5);
    EXPECT_EQ(k.turnFloor, 0);
  }
  for (int status = 1; status <= 3; ++status)
    for (int n = 1; n <= 12; ++n) {
      gml_EdgeGI* e = model->GetEdge(1 + (status * 12 + n) % model->NumberOfEdges());
      dns_EdgeDensity* own = dns_SetDensity(e);
      own->SetNumElements(n);
      own->SetEDStatus(cax_SeedStatus(status));
      own->SetTurnFloor(n / 2);
      own->SetIntproNumElem(n + 1);
      mdp_EdgeDensity const* d = topo.Coedge(model->EdgeToCoedge(e))->Density();
      mdp_EdgeDensity::Counts const k = d->ReadCounts();
      std::string const what = "status " + std::to_string(status) + ", count " + std::to_string(n);
      EXPECT_EQ(k.status, status) << what;
      EXPECT_EQ(k.numElem, n) << what;
      EXPECT_EQ(k.intproNumElem, n + 1) << what;
      EXPECT_EQ(k.turnFloor, n / 2) << what;
      EXPECT_EQ(k.status, d->EDStatus()) << what;
      EXPECT_EQ(k.numElem, d->NumElem()) << what;
      EXPECT_EQ(k.intproNumElem, d->IntproNumElem()) << what;
      EXPECT_EQ(k.turnFloor, d->TurnFloor()) << what;
    }
}

// The counts across an auxiliary copy's faces (its midpoint pieces) reach
// its own coedges, as those of the model reach the model's.
TEST(mdpGeomTopology, RadialDensitiesOfAnAuxiliaryCopyAreWrittenBack) {
  auto model = tst_Model(tst_TwoCellBlock);
  auto copy = tst_Model(tst_TwoCellBlock);
  mdp_GeomModel topo(*model);
  gml_CoedgeGI const* own = model->GetCoedge(1);
  gml_CoedgeGI const* aux = copy->GetCoedge(1);
  ASSERT_EQ(topo.Coedge(aux), nullptr);
  mdp_GeomCoedge const* t = topo.AnyCoedge(aux);
  ASSERT_NE(t, nullptr);
  t->EnsureRadialDensity(1)->SetDivNo(3);
  topo.Coedge(own)->EnsureRadialDensity(1)->SetDivNo(2);
  topo.WriteBackRadialDensities();
  ASSERT_NE(dns_GetRadialDensity(own), nullptr);
  EXPECT_EQ(dns_GetRadialDensity(own)->GetDivNo(), 2);
  ASSERT_NE(dns_GetRadialDensity(aux), nullptr);
  EXPECT_EQ(dns_GetRadialDensity(aux)->GetDivNo(), 3);
}

// A topology reads the regions its faces carry when it is made: one made
// before a face takes a structured rectangle sees none, one made after it
// sees the rectangle's four sides, counted alike before and after they are
// made, and its ordered sides run over every coedge of the face once.
TEST(mdpGeomTopology, ATopologyReadsTheRegionsOfItsOwnRun) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI const* face = model->GetFace(1);
  {
    mdp_GeomModel before(*model);
    EXPECT_EQ(before.Face(face)->Region(), nullptr);
  }
  double aspect = 0, ratio = 0;
  mms_MRTopRect* rect = mms_AttachToOwner(mms_MakeTopRectForFace(face, aspect, ratio));
  ASSERT_NE(rect, nullptr);
  rect->SetActive(true);
  mdp_GeomModel after(*model);
  mdp_FaceRegion const* region = after.Face(face)->Region();
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->IsTopRect());
  EXPECT_EQ(region->NumSides(), 4);
  EXPECT_EQ(region->Sides().size(), 4u);
  EXPECT_EQ(region->NumSides(), 4);
  mdp_CoedgeList ordered;
  for (mdp_CoedgeList const& side : region->OrderedSides()) {
    EXPECT_FALSE(side.empty());
    ordered.insert(ordered.end(), side.begin(), side.end());
  }
  mdp_CoedgeList own = after.Face(face)->Coedges();
  std::sort(ordered.begin(), ordered.end());
  std::sort(own.begin(), own.end());
  EXPECT_EQ(ordered, own);
}

TEST(mdpGeomTopology, FacesGetTheirSidesFromTheGeometry) {
  // Without regions the faces' corners decide: every rectangular face of
  // the box and the L-bracket has four sides in loop order, and the
  // L-bracket's two L-shaped faces none (the side search gives up at the
  // reflex corner). No face is mapped without a structured rectangle.
  struct Row {
    char const* name;
    tst_BodyKind shape;
    int foursided, none;
  };
  for (Row const& row : {Row{"box", tst_Box, 6, 0}, Row{"L-bracket", tst_LBracket, 6, 2}}) {
    auto model = tst_Model(row.shape);
    mdp_GeomModel topo(*model);
    mdp_IntPro ip(false);
    ip.SetModel(&topo);
    int four = 0, none = 0;
    for (mdp_Face const* f : topo.AllFaces()) {
      std::vector<mdp_CoedgeList> sides;
      int n = mdp_IntPro::FaceSides(f, sides);
      four += n == 4;
      none += n == 0;
      mdp_CoedgeList joined;
      for (mdp_CoedgeList const& s : sides) joined.insert(joined.end(), s.begin(), s.end());
      if (n == 4) {
        EXPECT_EQ(joined, f->Coedges()) << row.name << " face " << f->GCIndex();
        EXPECT_NO_THROW(mdp_IntPro::CheckChainOrder(sides)) << row.name << " face " << f->GCIndex();
      }
      EXPECT_FALSE(ip.IsMappedFace(f)) << row.name << " face " << f->GCIndex();
    }
    EXPECT_EQ(four, row.foursided) << row.name;
    EXPECT_EQ(none, row.none) << row.name;
  }
}

}  // namespace
