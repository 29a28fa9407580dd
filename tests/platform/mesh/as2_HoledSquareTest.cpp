// The automatic partition of a square with two and three round holes: no
// piece may wrap part of a hole, since the straight cuts from the middle of
// a three- or five-sided piece would then cross the hole. Every piece has
// one loop and three to five corners, the pieces cover the face, and the
// cuts from the mean of a piece's side midpoints to each of them stay in
// the piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "as2_AutoSubdivider2D.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"

namespace {
struct Hole {
  double x, y, r;
};

// The square 0..4 x 0..4 less the holes.
TopoDS_Face HoledSquare(std::vector<Hole> const& holes) {
  BRepBuilderAPI_MakeFace make(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.0, 4.0, 0.0, 4.0);
  for (Hole const& h : holes) {
    TopoDS_Edge e = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(h.x, h.y, 0), gp_Dir(0, 0, 1)), h.r)).Edge();
    TopoDS_Wire w = BRepBuilderAPI_MakeWire(e).Wire();
    w.Reverse();
    make.Add(w);
  }
  return make.Face();
}

struct Case {
  char const* name;
  std::vector<Hole> holes;
};

// Whether the segment from a to b stays in the piece (sampled).
bool SegmentInside(gml_FaceGI const* piece, gsl_Point a, gsl_Point b) {
  for (int k = 1; k < 40; ++k) {
    double t = k / 40.0;
    gsl_Point p(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), 0.0);
    if (!piece->Contains(p, 1e-7)) return false;
  }
  return true;
}

// The piece's sides: runs of its coedges between corners (where the
// boundary turns by more than 30 degrees), in loop order.
std::vector<std::vector<gml_CoedgeGI*>> Sides(gml_FaceGI const* piece) {
  std::vector<gml_CoedgeGI*> const& loop = piece->Loops()[0]->Coedges();
  std::size_t const n = loop.size();
  auto tangent = [](gml_CoedgeGI const* c, bool atEnd) {
    gml_EdgeGI const* e = c->Edge();
    bool const last = atEnd == c->Sense();
    gsl_Vector t = e->TangentAt(e->ParamAtLength(last ? e->Length() : 0.0));
    return c->Sense() ? t : gsl_Vector(-t.x(), -t.y(), -t.z());
  };
  std::vector<bool> corner(n);  // at the start of coedge k
  for (std::size_t k = 0; k < n; ++k) {
    gsl_Vector a = tangent(loop[(k + n - 1) % n], true), b = tangent(loop[k], false);
    corner[k] = a.x() * b.x() + a.y() * b.y() < std::cos(M_PI / 6.0);
  }
  std::vector<std::vector<gml_CoedgeGI*>> sides;
  std::size_t first = 0;
  while (first < n && !corner[first]) ++first;
  if (first == n) return sides;
  for (std::size_t k = first, done = 0; done < n;) {
    sides.emplace_back();
    do {
      sides.back().push_back(loop[k]);
      k = (k + 1) % n;
      ++done;
    } while (!corner[k]);
  }
  return sides;
}

double Length(std::vector<gml_CoedgeGI*> const& side) {
  double length = 0.0;
  for (gml_CoedgeGI const* c : side) length += c->Edge()->Length();
  return length;
}

// The midpoints of the piece's sides.
std::vector<gsl_Point> SideMidpoints(gml_FaceGI const* piece) {
  std::vector<gsl_Point> mids;
  for (std::vector<gml_CoedgeGI*> const& side : Sides(piece)) {
    double const length = Length(side);
    double run = 0.0;
    for (gml_CoedgeGI* c : side) {
      double const l = c->Edge()->Length();
      if (run + l >= 0.5 * length) {
        double const s = 0.5 * length - run;
        mids.push_back(c->Edge()->PointAt(c->Edge()->ParamAtLength(c->Sense() ? s : l - s)));
        break;
      }
      run += l;
    }
  }
  return mids;
}

class HoledSquarePartition : public ::testing::TestWithParam<bool> {};

TEST_P(HoledSquarePartition, NoPieceWrapsAHole) {
  bool const pentagons = GetParam();
  for (Case const& c : {Case{"two holes", {{1.0, 2.0, 0.5}, {3.0, 2.0, 0.5}}},
                        Case{"two holes on a diagonal", {{1.0, 1.0, 0.4}, {3.0, 3.0, 0.6}}},
                        Case{"three holes", {{1.0, 1.0, 0.4}, {3.0, 1.0, 0.4}, {2.0, 3.0, 0.5}}},
                        Case{"three holes in a row", {{0.8, 2.0, 0.3}, {2.0, 2.0, 0.3}, {3.2, 2.0, 0.3}}}}) {
    SCOPED_TRACE(std::string(c.name) + (pentagons ? ", pentagons" : ", no pentagons"));
    gml_GeometricModel model(HoledSquare(c.holes));
    gml_FaceGI* face = model.GetFace(1);
    ASSERT_EQ(face->Loops().size(), c.holes.size() + 1);
    double const area = face->Area();
    int const id = face->PersistentId();
    as2_AutoSubdivider2D subdivider;
    subdivider.SetAllowPentagons(pentagons);
    ASSERT_NO_THROW(subdivider.ApplyAutoPartition(&face, 1, 0));
    EXPECT_TRUE(model.CheckModel());
    double total = 0.0;
    int count = 0;
    for (gml_GeometricComponent* gc : gml_GetSplitGCs(&model, gml_FaceKind, id)) {
      auto* piece = static_cast<gml_FaceGI*>(gc);
      SCOPED_TRACE("piece " + std::to_string(count++));
      total += piece->Area();
      EXPECT_EQ(piece->Loops().size(), 1u);
      int const corners = subdivider.CountCorners(piece);
      EXPECT_GE(corners, 3);
      EXPECT_LE(corners, pentagons ? 5 : 4);
      // Pieces of three and five corners are cut from their middle.
      if (corners == 4) continue;
      std::vector<gsl_Point> mids = SideMidpoints(piece);
      ASSERT_EQ(int(mids.size()), corners);
      gsl_Point centre(0, 0, 0);
      for (gsl_Point const& m : mids)
        centre = gsl_Point(centre.x() + m.x() / corners, centre.y() + m.y() / corners, 0.0);
      for (gsl_Point const& m : mids)
        EXPECT_TRUE(SegmentInside(piece, centre, m))
            << "a cut from the middle of the piece of " << corners << " corners leaves it, to (" << m.x() << ", "
            << m.y() << ")";
    }
    EXPECT_GT(count, int(c.holes.size()));
    EXPECT_NEAR(total, area, 1e-7 * area);
  }
}

INSTANTIATE_TEST_SUITE_P(Pentagons, HoledSquarePartition, ::testing::Bool());

// The lengths of the piece's sides, in loop order.
std::vector<double> SideLengths(gml_FaceGI const* piece) {
  std::vector<double> lengths;
  for (std::vector<gml_CoedgeGI*> const& side : Sides(piece)) lengths.push_back(Length(side));
  return lengths;
}

// Whether some edge of the piece is an arc of the hole.
bool OnTheHole(gml_FaceGI const* piece) {
  for (gml_CoedgeGI const* c : piece->Loops()[0]->Coedges())
    if (c->Edge()->CurveKind() == gml_CircleCurve) return true;
  return false;
}

// A square with one round hole, cut with a ring round it: where the ring
// fits (the hole's nearest side farther than one and a half radii), four
// ring pieces and eight of the frame, every piece four-cornered, the
// frame's opposite sides of one length, and each hole arc facing a side
// nearer its length than a straight cut's whole side of the square would
// be; otherwise the plain plan. Holes of every radius 0.3 to 1.3 at the middle
// and off it.
TEST(HoledSquareRing, FramesAHoleWithPiecesOfLikeOppositeSides) {
  for (double r = 0.3; r < 1.35; r += 0.2)
    for (auto const& [x, y] : {std::pair{2.0, 2.0}, std::pair{1.6, 2.3}}) {
      SCOPED_TRACE("hole at (" + std::to_string(x) + ", " + std::to_string(y) + ") radius " + std::to_string(r));
      gml_GeometricModel model(HoledSquare({{x, y, r}}));
      gml_FaceGI* face = model.GetFace(1);
      double const area = face->Area();
      int const id = face->PersistentId();
      as2_AutoSubdivider2D subdivider;
      subdivider.SetAllowPentagons(false);
      subdivider.SetRingRoundHole(true);
      ASSERT_NO_THROW(subdivider.ApplyAutoPartition(&face, 1, 0));
      EXPECT_TRUE(model.CheckModel());
      std::vector<gml_GeometricComponent*> pieces = gml_GetSplitGCs(&model, gml_FaceKind, id);
      double const room = std::min({x, y, 4.0 - x, 4.0 - y});
      bool const ring = room > 1.5 * r;
      if (ring) {
        EXPECT_EQ(pieces.size(), 12u);
      } else {
        EXPECT_NE(pieces.size(), 12u);
      }
      double total = 0.0;
      int onHole = 0;
      for (gml_GeometricComponent* gc : pieces) {
        auto* piece = static_cast<gml_FaceGI*>(gc);
        total += piece->Area();
        EXPECT_EQ(piece->Loops().size(), 1u);
        if (!ring) {
          EXPECT_GE(subdivider.CountCorners(piece), 3);
          EXPECT_LE(subdivider.CountCorners(piece), 4);
          continue;
        }
        EXPECT_EQ(subdivider.CountCorners(piece), 4);
        std::vector<double> const sides = SideLengths(piece);
        ASSERT_EQ(sides.size(), 4u);
        if (!OnTheHole(piece)) {
          EXPECT_NEAR(sides[0], sides[2], 1e-6);
          EXPECT_NEAR(sides[1], sides[3], 1e-6);
          continue;
        }
        ++onHole;
        // Opposite sides closer in length than a quarter arc and the
        // side of the square the hole's room leaves.
        for (std::size_t k = 0; k < 2; ++k)
          EXPECT_LT(std::max(sides[k], sides[k + 2]) / std::min(sides[k], sides[k + 2]), 4.0 * room / (M_PI * r));
      }
      if (ring) EXPECT_EQ(onHole, 4);
      EXPECT_NEAR(total, area, 1e-7 * area);
    }
}

// Off, the same square keeps the plain plan.
TEST(HoledSquareRing, IsOffByDefault) {
  gml_GeometricModel model(HoledSquare({{2.0, 2.0, 1.0}}));
  gml_FaceGI* face = model.GetFace(1);
  int const id = face->PersistentId();
  as2_AutoSubdivider2D subdivider;
  subdivider.SetAllowPentagons(false);
  ASSERT_NO_THROW(subdivider.ApplyAutoPartition(&face, 1, 0));
  EXPECT_NE(gml_GetSplitGCs(&model, gml_FaceKind, id).size(), 12u);
}
}  // namespace
