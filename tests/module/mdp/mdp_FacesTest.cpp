// Face sides and face classification of the seed problem on table
// topologies: structured, midpoint and geometric sides, mapped faces beside
// hexahedral, swept and midpoint cells, medial-axis junctions and chains of
// mapped faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdp_IntPro.h"
#include "tst_SeedShapes.h"
#include "mdp_TableTopology.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Support.h"

namespace {

// One face of three, two or one edge(s) round one loop, as a shell face.
struct mdpPolygon {
  explicit mdpPolygon(int edges) {
    for (int e = 0; e < edges; ++e) m.AddEdge(1, 3, {1});
    std::vector<int> order;
    for (int e = 0; e < edges; ++e) order.push_back(e);
    loop = m.AddLoop(1, order);
  }
  mdp_TableFaceRegion* Rect(int sides) {
    mdp_TableFaceRegion* r = m.Face(1)->SetRegion(mdp_FRT_TopRect);
    for (int s = 0; s < sides; ++s) r->sides.push_back({loop[std::size_t(s % loop.size())]});
    return r;
  }
  mdp_TableModel m;
  mdp_CoedgeList loop;
};

TEST(mdpFaceSides, ThreeSidedStructuredFaceRepeatsSideOne) {
  mdpPolygon tri(3);
  tri.Rect(3);
  std::vector<mdp_CoedgeList> sides;
  EXPECT_EQ(mdp_IntPro::FaceSides(tri.m.Face(1), sides), 3);
  ASSERT_EQ(sides.size(), 4u);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(sides[std::size_t(s)], mdp_CoedgeList{tri.loop[std::size_t(s)]}) << s;
  EXPECT_EQ(sides[3], sides[1]);
  // A four-sided one gives its ordered sides, checked for their order.
  mdpPolygon quad(4);
  quad.Rect(4);
  EXPECT_EQ(mdp_IntPro::FaceSides(quad.m.Face(1), sides), 4);
  EXPECT_EQ(sides[2], mdp_CoedgeList{quad.loop[2]});
  quad.m.Face(1)->SetRegion(mdp_FRT_TopRect)->sides = {{quad.loop[0]}, {quad.loop[2]}, {quad.loop[1]}, {quad.loop[3]}};
  EXPECT_THROW_TEXT(mdp_IntPro::FaceSides(quad.m.Face(1), sides), mut_MesException, "ERROR*** Prev Next Mismatch A");
  // A mapped quad-morph face gives its inner rectangle's sides.
  mdpPolygon morph(4);
  mdp_TableFaceRegion inner(mdp_FRT_TopRect);
  for (mdp_Coedge const* c : morph.loop) inner.sides.push_back({c});
  mdp_TableFaceRegion* r = morph.m.Face(1)->SetRegion(mdp_FRT_QuadMorph);
  r->topRect = false;
  r->embedded = &inner;
  EXPECT_EQ(mdp_IntPro::FaceSides(morph.m.Face(1), sides), 0) << "no pattern: the inner rectangle is not used";
  r->mappedPattern = true;
  EXPECT_EQ(mdp_IntPro::FaceSides(morph.m.Face(1), sides), 4);
}

TEST(mdpFaceSides, TwoSidedRectangleFallsThrough) {
  // A face of four edges whose own rectangle has two sides, as a shell face,
  // beside a structured hexahedron, beside a combined one and a plain one.
  struct Row {
    char const* name;
    int front, back;  // 0 none, 1 hexahedron, 2 combined-face hexahedron, 3 other cell
    int expected;     // 4 geometric sides, 2 the hexahedron's, 1 the combined one's
  };
  for (Row const& row : {Row{"shell face", 0, 0, 4}, Row{"beside a hexahedron", 3, 1, 2},
                         Row{"beside a combined hexahedron", 1, 2, 1}, Row{"beside other cells", 3, 3, 4}}) {
    mdpPolygon quad(4);
    quad.Rect(2);
    mdp_TableFace* f = quad.m.Face(1);
    f->geometricSides = {{quad.loop[0]}, {quad.loop[1]}, {quad.loop[2]}, {quad.loop[3]}};
    int kinds[2] = {row.front, row.back};
    for (int k = 0; k < 2; ++k) {
      mdp_TableCell* cell = quad.m.AddCell();
      if (kinds[k] == 0) continue;
      mdp_TableCellRegion* r = cell->SetRegion(kinds[k] == 3 ? mdp_CRK_Other : mdp_CRK_TopHex);
      r->combineFaces = kinds[k] == 2;
      if (kinds[k] == 1) r->regionSides = {{f, {{quad.loop[0], quad.loop[1]}, {quad.loop[2], quad.loop[3]}}}};
      if (kinds[k] == 2) r->regionSides = {{f, {{quad.loop[0], quad.loop[1], quad.loop[2], quad.loop[3]}}}};
    }
    f->SetCells(row.front ? quad.m.Cell(1) : nullptr, row.back ? quad.m.Cell(2) : nullptr);
    std::vector<mdp_CoedgeList> sides;
    int n = mdp_IntPro::FaceSides(f, sides);
    int expected = row.expected == 4 ? 4 : row.expected == 2 ? 2 : 1;
    EXPECT_EQ(n, expected) << row.name;
    EXPECT_EQ(sides.size(), std::size_t(expected)) << row.name;
  }
  // A face meshed by midpoint subdivision gives that region's sides.
  mdpPolygon five(5);
  mdp_TableFaceRegion* mid = five.m.Face(1)->SetRegion(mdp_FRT_MidPtSub2D);
  mid->topRect = false;
  for (mdp_Coedge const* c : five.loop) mid->sides.push_back({c});
  std::vector<mdp_CoedgeList> sides;
  EXPECT_EQ(mdp_IntPro::FaceSides(five.m.Face(1), sides), 5);
}

// A face between two cells whose kinds the rows choose.
struct mdpTwoCells {
  mdpTwoCells(int front, int back) {
    for (int e = 0; e < 4; ++e) m.AddEdge(1, 3, {1});
    loop = m.AddLoop(1, {0, 1, 2, 3});
    for (int kind : {front, back}) {
      mdp_TableCell* c = m.AddCell();
      if (kind != mdp_CRK_Other) regions.push_back(c->SetRegion(kind));
      else regions.push_back(nullptr);
    }
    m.SetFaceCells(1, 1, 2);
  }
  mdp_TableModel m;
  mdp_CoedgeList loop;
  std::vector<mdp_TableCellRegion*> regions;
};

TEST(mdpFaceClasses, MappedFaces) {
  // A shell face is mapped when its own rectangle has four sides.
  for (int sides : {2, 3, 4}) {
    mdpPolygon quad(4);
    quad.Rect(sides);
    mdp_IntPro ip(false);
    EXPECT_EQ(ip.IsMappedFace(quad.m.Face(1)), sides == 4) << sides << " sides";
  }
  // Beside a structured hexahedron a face is mapped whatever its own region.
  for (int type : {-1, int(mdp_FRT_AutoQuadMA), int(mdp_FRT_QuadMorph), int(mdp_FRT_AutoTri)}) {
    mdpTwoCells two(mdp_CRK_TopHex, mdp_CRK_Other);
    if (type >= 0) two.m.Face(1)->SetRegion(type)->topRect = false;
    mdp_IntPro ip(false);
    EXPECT_TRUE(ip.IsMappedFace(two.m.Face(1))) << "region type " << type;
  }
  // The other cell kinds.
  struct Row {
    char const* name;
    int kind;
    bool listed;  // the face is a side face of the sweep, or has midpoint sides
    bool mapped;
  };
  for (Row const& row : {Row{"side face of a sweep", mdp_CRK_Sweep2D, true, true},
                         Row{"end face of a sweep", mdp_CRK_Sweep2D, false, false},
                         Row{"side face of a revolve", mdp_CRK_Revolve2D, true, true},
                         Row{"side face of a general sweep", mdp_CRK_GenSweep2D, true, true},
                         Row{"midpoint cell with sides", mdp_CRK_MidPtSub3D, true, true},
                         Row{"midpoint cell without", mdp_CRK_MidPtSub3D, false, false},
                         Row{"free tetrahedra", mdp_CRK_AutoTet, false, false}}) {
    mdpTwoCells two(mdp_CRK_Other, row.kind);
    mdp_TableCellRegion* r = two.regions[1];
    if (row.listed) {
      r->sideFaces = {two.m.Face(1)};
      r->regionSides = {{two.m.Face(1), {{two.loop[0]}, {two.loop[1]}, {two.loop[2]}, {two.loop[3]}}}};
    }
    mdp_IntPro ip(false);
    EXPECT_EQ(ip.IsMappedFace(two.m.Face(1)), row.mapped) << row.name;
  }
  // A face of a solid with its own four-sided rectangle is mapped, and a
  // midpoint-subdivided face never is.
  mdpTwoCells own(mdp_CRK_Other, mdp_CRK_AutoTet);
  mdp_TableFaceRegion* rect = own.m.Face(1)->SetRegion(mdp_FRT_TopRect);
  for (mdp_Coedge const* c : own.loop) rect->sides.push_back({c});
  mdp_IntPro ip(false);
  EXPECT_TRUE(ip.IsMappedFace(own.m.Face(1)));
  mdpTwoCells mid(mdp_CRK_TopHex, mdp_CRK_Other);
  mid.m.Face(1)->SetRegion(mdp_FRT_MidPtSub2D)->topRect = false;
  EXPECT_FALSE(ip.IsMappedFace(mid.m.Face(1)));
}

TEST(mdpFaceClasses, ModelFlagJudgesFacesByTheirOwnRegions) {
  for (bool flag : {false, true}) {
    mdpTwoCells two(mdp_CRK_TopHex, mdp_CRK_Other);
    two.m.mapsFacesByOwnRegions = flag;
    mdp_IntPro ip(false);
    EXPECT_EQ(ip.IsMappedFace(two.m.Face(1)), !flag) << "flag " << flag;
  }
}

TEST(mdpFaceClasses, SweepWithoutSideListThrows) {
  mdpTwoCells two(mdp_CRK_Sweep2D, mdp_CRK_Other);
  two.regions[0]->hasFaceLists = false;
  mdp_IntPro ip(false);
  EXPECT_THROW_TEXT(ip.IsMappedFace(two.m.Face(1)), mut_MesException, "ERROR*** prtF_Sweep data not set");
}

TEST(mdpFaceClasses, InterfaceAnnularAndSourceFaces) {
  struct Row {
    char const* name;
    int front, back;
    bool combined;
    bool plain, annular;
  };
  for (Row const& row : {Row{"two other cells", mdp_CRK_Other, mdp_CRK_Other, false, true, false},
                         Row{"a sweep", mdp_CRK_Sweep2D, mdp_CRK_Other, false, false, true},
                         Row{"a revolve behind", mdp_CRK_Other, mdp_CRK_Revolve2D, false, false, true},
                         Row{"a hexahedron", mdp_CRK_TopHex, mdp_CRK_Other, false, true, false},
                         Row{"a combined hexahedron", mdp_CRK_TopHex, mdp_CRK_Other, true, false, false}}) {
    mdpTwoCells two(row.front, row.back);
    if (row.combined) two.regions[0]->combineFaces = true;
    mdp_Face const* f = two.m.Face(1);
    EXPECT_EQ(mdp_IntPro::IsPlainInterfaceFace(f), row.plain) << row.name;
    EXPECT_FALSE(mdp_IntPro::IsSweptAnnularFace(f)) << row.name << ": one loop";
    two.m.AddEdge(1, 3, {1});
    two.m.AddLoop(1, {4});
    EXPECT_EQ(mdp_IntPro::IsSweptAnnularFace(f), row.annular) << row.name;
  }
  // The source face of a mapped advancing-front sweep, only in the problem.
  mdpTwoCells two(mdp_CRK_Other, mdp_CRK_Sweep2D);
  two.regions[1]->srcAFMapFaces = {two.m.Face(1)};
  for (bool inProblem : {false, true}) {
    mdp_IntPro ip(false);
    ip.SetModel(&two.m);
    ip.CollectComponents(inProblem ? mdp_CellList{two.m.Cell(2)} : mdp_CellList{two.m.Cell(1)}, {});
    EXPECT_EQ(ip.IsSourceMappedFace(two.m.Face(1)), inProblem) << "in the problem " << inProblem;
  }
}

TEST(mdpFaceClasses, TransitionFaces) {
  for (int t : {1, 2, 3}) {
    mdpPolygon quad(4);
    quad.Rect(4);
    mdp_TableFace* f = quad.m.Face(1);
    f->transitionType = t;
    f->AddMeshability()->preventsUniform = true;
    // Type 1 and 2 with uniform prevented: a uniform candidate; type 3: a
    // transition candidate.
    EXPECT_TRUE(mdp_IntPro::IsTransitionFace(f)) << "transition type " << t;
  }
  mdpTwoCells combined(mdp_CRK_TopHex, mdp_CRK_Other);
  combined.regions[0]->combineFaces = true;
  mdp_TableFaceRegion* rect = combined.m.Face(1)->SetRegion(mdp_FRT_TopRect);
  for (mdp_Coedge const* c : combined.loop) rect->sides.push_back({c});
  combined.m.Face(1)->transitionType = 3;
  EXPECT_FALSE(mdp_IntPro::IsTransitionFace(combined.m.Face(1)));
}

TEST(mdpFaceSides, OppositeSides) {
  tst_SeedPlate plate(2, 1);
  mdp_CoedgeList const loop = plate.Face(0, 0)->Loops().front().List();
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(mdp_IntPro::OppositeSideOf(loop[std::size_t(s)]), mdp_CoedgeList{loop[std::size_t((s + 2) % 4)]}) << s;
  mdpPolygon tri(3);
  tri.Rect(3);
  EXPECT_THROW_TEXT(mdp_IntPro::OppositeSideOf(tri.loop[0]), mut_MesException, "Error - coding error detected");
  // A coedge on no side of its four-sided face.
  mdpPolygon quad(4);
  quad.Rect(4)->sides[3] = {quad.loop[3]};
  quad.m.AddEdge(1, 3, {1});
  mdp_CoedgeList hole = quad.m.AddLoop(1, {4});
  EXPECT_THROW_TEXT(mdp_IntPro::OppositeSideOf(hole[0]), mut_MesException, "Error - coding error detected");
}

TEST(mdpFaceSides, MultiCoedgeSides) {
  // Face 1 has a side of two coedges (edges 0 and 1); face 2 shares edge 1
  // as a side of its own.
  mdp_TableModel m;
  m.AddEdge(1, 3, {1});
  m.AddEdge(1, 3, {1, 2});
  for (int e = 0; e < 3; ++e) m.AddEdge(1, 3, {1});
  for (int e = 0; e < 3; ++e) m.AddEdge(1, 3, {2});
  mdp_CoedgeList a = m.AddLoop(1, {0, 1, 2, 3, 4});
  mdp_CoedgeList b = m.AddLoop(2, {1, 5, 6, 7});
  m.Face(1)->geometricSides = {{a[0], a[1]}, {a[2]}, {a[3]}, {a[4]}};
  m.Face(2)->geometricSides = {{b[0]}, {b[1]}, {b[2]}, {b[3]}};
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  ip.CreateArrays(10);
  EXPECT_TRUE(ip.OnMultiCoedgeSide(b[0], {}));
  EXPECT_TRUE(ip.OnMultiCoedgeSide(a[1], {}));
  EXPECT_FALSE(ip.OnMultiCoedgeSide(b[0], mdp_FaceFlags({m.Face(2)}))) << "face 1 is not among the faces";
  EXPECT_TRUE(ip.OnMultiCoedgeSide(a[1], mdp_FaceFlags({m.Face(2)}))) << "its own face is always looked at";
  EXPECT_FALSE(ip.InEdgeArrayOrOnMultiSide(b[1], {}));
  ip.AddEdge(b[1]);
  EXPECT_TRUE(ip.InEdgeArrayOrOnMultiSide(b[1], {}));
}

TEST(mdpFaceClasses, MedialAxisJunctions) {
  struct Row {
    char const* name;
    int other;  // the second face's region type
    bool pattern;
    bool junction;
  };
  for (Row const& row : {Row{"two medial-axis faces", mdp_FRT_AutoQuadMA, false, false},
                         Row{"a structured face", mdp_FRT_TopRect, false, true},
                         Row{"a face sweep", mdp_FRT_Sweep1D, false, true},
                         Row{"a face revolve", mdp_FRT_Revolve1D, false, true},
                         Row{"a midpoint face", mdp_FRT_MidPtSub2D, false, true},
                         Row{"a mapped quad-morph face", mdp_FRT_QuadMorph, true, true},
                         Row{"a quad-morph face", mdp_FRT_QuadMorph, false, true},
                         Row{"a triangle face", mdp_FRT_AutoTri, false, false},
                         Row{"no region", -1, false, false}}) {
    mdp_TableModel m;
    m.AddEdge(1, 3, {1, 2});
    m.AddLoop(1, {0});
    m.AddLoop(2, {0});
    m.Face(1)->SetRegion(mdp_FRT_AutoQuadMA)->topRect = false;
    mdp_TableFaceRegion inner(mdp_FRT_TopRect);
    if (row.other >= 0) {
      mdp_TableFaceRegion* r = m.Face(2)->SetRegion(row.other);
      r->topRect = row.other == mdp_FRT_TopRect;
      r->mappedPattern = row.pattern;
      if (row.pattern) r->embedded = &inner;
    }
    mdp_IntPro ip(false);
    ip.SetModel(&m);
    EXPECT_EQ(ip.IsMedialAxisJunction(m.EdgeCoedge(0)), row.junction) << row.name;
  }
  // Faces of one cell count only as faces of the problem.
  mdp_TableModel m;
  m.AddEdge(1, 3, {1, 2});
  m.AddLoop(1, {0});
  m.AddLoop(2, {0});
  m.AddCell();
  m.SetFaceCells(1, 1, 0);
  m.SetFaceCells(2, 1, 0);
  m.Face(1)->SetRegion(mdp_FRT_AutoQuadMA)->topRect = false;
  m.Face(2)->SetRegion(mdp_FRT_TopRect);
  for (bool given : {false, true}) {
    mdp_IntPro ip(false);
    ip.SetModel(&m);
    ip.CollectComponents({}, given ? mdp_FaceList{m.Face(1), m.Face(2)} : mdp_FaceList{});
    EXPECT_EQ(ip.IsMedialAxisJunction(m.EdgeCoedge(0)), given) << "given faces " << given;
  }
}

TEST(mdpFaceClasses, UnbalancedSides) {
  tst_SeedPlate plate(3, 1);
  mdp_FaceList all = plate.AllFaces();
  EXPECT_FALSE(mdp_IntPro::HasUnbalancedSides(plate.Face(1, 0), all));
  mdpPolygon tri(3);
  tri.Rect(3);
  EXPECT_TRUE(mdp_IntPro::HasUnbalancedSides(tri.m.Face(1), {}));
  mdpPolygon none(4);
  EXPECT_TRUE(mdp_IntPro::HasUnbalancedSides(none.m.Face(1), {}));
  // Side 0 of a face of two coedges meets two faces below, side 2 one.
  mdp_TableModel m;
  m.AddEdge(1, 3, {1, 2});
  m.AddEdge(1, 3, {1, 3});
  for (int e = 0; e < 4; ++e) m.AddEdge(1, 3, {1});
  mdp_CoedgeList loop = m.AddLoop(1, {0, 1, 2, 3, 4, 5});
  m.AddLoop(2, {0});
  m.AddLoop(3, {1});
  m.Face(1)->geometricSides = {{loop[0], loop[1]}, {loop[2]}, {loop[3], loop[4]}, {loop[5]}};
  EXPECT_TRUE(mdp_IntPro::HasUnbalancedSides(m.Face(1), {m.Face(1), m.Face(2), m.Face(3)}));
}

TEST(mdpFaceChains, RingOfMappedFacesIsVisitedOnce) {
  for (int n = 2; n <= 12; ++n) {
    tst_SeedPlate ring(n, 1, true);
    mdp_IntPro ip(false);
    ip.SetModel(&ring.m);
    mdp_FaceFlags flagged(ring.AllFaces());
    mdp_FaceFlags chain;
    // From the left side of face 0: every face of the band, each once.
    ip.CollectFaceChain(ring.Face(0, 0)->Loops().front()[3], chain, flagged);
    EXPECT_EQ(int(chain.List().size()), n) << n << " faces";
    // Faces that are not flagged stop the chain: from the right side of
    // face 0 with faces 0 and 1 flagged, face 1 is reached, and face 0 again
    // only round a band of two.
    mdp_FaceFlags some({ring.m.Face(1), ring.m.Face(2)});
    mdp_FaceFlags part;
    ip.CollectFaceChain(ring.Face(0, 0)->Loops().front()[1], part, some);
    EXPECT_EQ(int(part.List().size()), n == 2 ? 2 : 1) << n << " faces, two flagged";
  }
}

TEST(mdpFaceChains, DeepChainsUseNoStack) {
  // A strip of 20000 faces: each face's right side leads to the next; the
  // chain starts beyond the first face's right side.
  tst_SeedPlate strip(20000, 1);
  mdp_IntPro ip(false);
  ip.SetModel(&strip.m);
  mdp_FaceFlags flagged(strip.AllFaces());
  mdp_FaceFlags chain;
  ip.CollectFaceChain(strip.Face(0, 0)->Loops().front()[1], chain, flagged);
  EXPECT_EQ(chain.List().size(), 19999u);
}

TEST(mdpFaceChains, CombinedLineGroups) {
  // Two faces in a column: the lower face's top side has two coedges over
  // a bivalent joint and so has the upper face's; the group runs to the
  // upper face's top.
  mdp_TableModel m;
  m.AddEdge(1, 2, {1});      // 0 bottom of face 1
  m.AddEdge(1, 2, {1});      // 1 right of face 1
  m.AddEdge(1, 2, {1, 2});   // 2 middle a
  m.AddEdge(1, 2, {1, 2});   // 3 middle b
  m.AddEdge(1, 2, {1});      // 4 left of face 1
  m.AddEdge(1, 2, {2});      // 5 right of face 2
  m.AddEdge(1, 2, {2});      // 6 top a
  m.AddEdge(1, 2, {2});      // 7 top b
  m.AddEdge(1, 2, {2});      // 8 left of face 2
  mdp_CoedgeList lower = m.AddLoop(1, {0, 1, 2, 3, 4});
  mdp_CoedgeList upper = m.AddLoop(2, {3, 2, 5, 6, 7, 8});
  m.Face(1)->SetRegion(mdp_FRT_TopRect)->sides = {{lower[0]}, {lower[1]}, {lower[2], lower[3]}, {lower[4]}};
  m.Face(2)->SetRegion(mdp_FRT_TopRect)->sides = {{upper[0], upper[1]}, {upper[2]}, {upper[3], upper[4]}, {upper[5]}};
  m.Face(1)->transitionType = m.Face(2)->transitionType = 2;
  EXPECT_TRUE(mdp_BiValentCombinedLine({lower[2], lower[3]}));
  EXPECT_FALSE(mdp_BiValentCombinedLine({lower[0]}));
  mdp_IntPro ip(false);
  ip.SetModel(&m);
  std::vector<mdp_CoedgeList> group;
  ip.ExtendCombinedLineGroup({lower[2], lower[3]}, mdp_FaceFlags({m.Face(1), m.Face(2)}), group);
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group[0], (mdp_CoedgeList{upper[3], upper[4]}));
  // Visited sides are not taken again.
  group.clear();
  ip.ExtendCombinedLineGroup({lower[2], lower[3]}, mdp_FaceFlags({m.Face(1), m.Face(2)}), group);
  EXPECT_TRUE(group.empty());
}

}  // namespace
