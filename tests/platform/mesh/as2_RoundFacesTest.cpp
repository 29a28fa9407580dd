// The automatic partition of round faces: discs of several radii, annuli,
// discs with a hole off the centre, the end faces of cylinders and rings
// (cut in place in their solids), ellipses and half discs. Every piece has
// one loop and three or four corners, the pieces cover the face, and each
// cut is an edge that two pieces share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "as2_AutoSubdivider2D.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "mut_MesException.h"

namespace {
double const pi = M_PI;

TopoDS_Wire Circle(double x, double y, double r) {
  TopoDS_Edge e = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), r)).Edge();
  return BRepBuilderAPI_MakeWire(e).Wire();
}

TopoDS_Face Disc(double r) { return BRepBuilderAPI_MakeFace(Circle(0, 0, r), true).Face(); }

// A disc of radius r with a round hole of radius h centred at (x, 0).
TopoDS_Face HoledDisc(double r, double x, double h) {
  TopoDS_Wire hole = Circle(x, 0, h);
  hole.Reverse();
  BRepBuilderAPI_MakeFace make(Disc(r));
  make.Add(hole);
  return make.Face();
}

struct Pieces {
  int count = 0;
  int shared = 0;  // edges between two pieces
  int threeSided = 0;  // pieces listed without transition
  std::vector<int> corners;
};

// Partitions the face and checks its pieces.
Pieces Partition(gml_GeometricModel& model, gml_FaceGI* face, as2_AutoSubdivider2D& subdivider) {
  double const area = face->Area();
  int const id = face->PersistentId();
  subdivider.ApplyAutoPartition(&face, 1, 0);
  EXPECT_TRUE(subdivider.SplitsApplied());
  EXPECT_TRUE(model.CheckModel());
  Pieces out;
  std::set<gml_FaceGI*> pieces;
  double total = 0.0;
  for (gml_GeometricComponent* gc : gml_GetSplitGCs(&model, gml_FaceKind, id)) {
    auto* piece = static_cast<gml_FaceGI*>(gc);
    pieces.insert(piece);
    total += piece->Area();
    EXPECT_EQ(piece->Loops().size(), 1u) << "piece " << out.count;
    out.corners.push_back(subdivider.CountCorners(piece));
    EXPECT_GE(out.corners.back(), 3) << "piece " << out.count;
    EXPECT_LE(out.corners.back(), 4) << "piece " << out.count;
    ++out.count;
  }
  EXPECT_NEAR(total, area, 1e-7 * area);
  // Each edge inside the face bounds two pieces, each once: the pieces are
  // joined along the cuts, not laid side by side.
  for (gml_FaceGI* piece : pieces)
    for (gml_EdgeGI* e : piece->Edges()) {
      int inside = 0;
      for (gml_FaceGI* f : e->Faces()) inside += pieces.count(f) ? 1 : 0;
      int uses = 0;
      for (gml_CoedgeGI* c : piece->Coedges()) uses += c->Edge() == e ? 1 : 0;
      EXPECT_EQ(uses, 1) << "an edge runs twice round a piece";
      if (inside == 2) ++out.shared;
    }
  out.shared /= 2;
  if (gml_FaceList const* listed = subdivider.GetNoTransitionFaces()) out.threeSided = listed->Length();
  EXPECT_EQ(out.threeSided, int(std::count(out.corners.begin(), out.corners.end(), 3)));
  return out;
}

// Discs from a millimetre to a kilometre: a four-sided piece in the middle
// and four round it, joined along eight cuts.
TEST(RoundFacePartition, DiscsOfSeveralRadiiGetAMiddlePieceAndFourRoundIt) {
  for (double r : {1e-3, 0.5, 1.0, 3.0, 250.0, 1e6}) {
    SCOPED_TRACE("radius " + std::to_string(r));
    gml_GeometricModel model(Disc(r));
    as2_AutoSubdivider2D subdivider;
    EXPECT_EQ(subdivider.CountCorners(model.GetFace(1)), 0);
    Pieces p = Partition(model, model.GetFace(1), subdivider);
    EXPECT_EQ(p.count, 5);
    EXPECT_EQ(p.shared, 8);
    EXPECT_EQ(p.threeSided, 0);
    EXPECT_NEAR(model.Area(), pi * r * r, 1e-7 * r * r);
  }
}

// Annuli thin and thick, and discs whose hole is off the centre: four cuts
// from the hole outwards, four four-sided pieces.
TEST(RoundFacePartition, AnnuliAndOffCentreHolesGetFourRadialCuts) {
  struct Case {
    double r, x, h;
  };
  for (Case c : {Case{2, 0, 1}, Case{1.05, 0, 1}, Case{10, 0, 0.1}, Case{2, 0.8, 0.5}, Case{2, -1.2, 0.3},
                 Case{1e4, 3e3, 2e3}}) {
    SCOPED_TRACE("r " + std::to_string(c.r) + " hole at " + std::to_string(c.x) + " radius " + std::to_string(c.h));
    gml_GeometricModel model(HoledDisc(c.r, c.x, c.h));
    ASSERT_EQ(model.GetFace(1)->Loops().size(), 2u);
    as2_AutoSubdivider2D subdivider;
    Pieces p = Partition(model, model.GetFace(1), subdivider);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.shared, 4);
    EXPECT_EQ(p.threeSided, 0);
  }
}

// The end faces of a solid cylinder and of a ring are cut in place: the
// solid stays one valid cell of its volume, and the sides keep their seams.
TEST(RoundFacePartition, EndFacesOfCylinderAndRingAreCutInTheirSolids) {
  TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
  TopoDS_Shape ring = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(2.0, 1.0).Shape(),
                                      BRepPrimAPI_MakeCylinder(1.0, 1.0).Shape())
                          .Shape();
  struct Case {
    char const* name;
    TopoDS_Shape body;
    double volume;
    int pieces;
  };
  for (Case const& c : {Case{"cylinder", cylinder, 2.0 * pi, 5}, Case{"ring", ring, 3.0 * pi, 4}}) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel model(c.body);
    int const faces = model.NumberOfFaces();
    for (int end : {0, 1}) {
      gml_FaceGI* face = nullptr;
      for (int i = 1; i <= model.NumberOfFaces() && !face; ++i) {
        gml_FaceGI* f = model.GetFace(i);
        if (f->IsPlanar() && gml_GetSplitGCs(&model, gml_FaceKind, f->PersistentId()).size() == 1 &&
            as2_AutoSubdivider2D().CountCorners(f) == 0)
          face = f;
      }
      ASSERT_NE(face, nullptr) << "end " << end;
      as2_AutoSubdivider2D subdivider;
      Pieces p = Partition(model, face, subdivider);
      EXPECT_EQ(p.count, c.pieces);
      EXPECT_EQ(model.NumberOfCells(), 1);
      EXPECT_NEAR(model.Volume(), c.volume, 1e-7);
    }
    EXPECT_EQ(model.NumberOfFaces(), faces + 2 * (c.pieces - 1));
  }
}

// Round faces that are not circles: ellipses (a near-round one like a
// disc, long ones cut across into pieces of three and four corners; the
// ellipse's vertex at the end of its long axis is no corner), and half
// discs (two corners), which are halved into pieces of three corners.
TEST(RoundFacePartition, EllipsesAndHalfDiscs) {
  for (double ratio : {1.5, 3.0, 8.0}) {
    SCOPED_TRACE("ellipse " + std::to_string(ratio));
    gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), ratio, 1.0);
    TopoDS_Wire w = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(ellipse).Edge()).Wire();
    gml_GeometricModel model(BRepBuilderAPI_MakeFace(w, true).Face());
    as2_AutoSubdivider2D subdivider;
    EXPECT_EQ(subdivider.CountCorners(model.GetFace(1)), 0);
    Pieces p = Partition(model, model.GetFace(1), subdivider);
    EXPECT_GE(p.count, 4);
    if (ratio < 2.0) {
      EXPECT_EQ(p.count, 5);
    }
  }
  Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(-1, 0, 0)).Value();
  TopoDS_Wire half = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc).Edge(),
                                             BRepBuilderAPI_MakeEdge(gp_Pnt(-1, 0, 0), gp_Pnt(1, 0, 0)).Edge())
                         .Wire();
  gml_GeometricModel model(BRepBuilderAPI_MakeFace(half, true).Face());
  as2_AutoSubdivider2D subdivider;
  EXPECT_EQ(subdivider.CountCorners(model.GetFace(1)), 2);
  int const id = model.GetFace(1)->PersistentId();
  gml_FaceGI* face = model.GetFace(1);
  subdivider.ApplyAutoPartition(&face, 1, 0);
  auto pieces = gml_GetSplitGCs(&model, gml_FaceKind, id);
  EXPECT_EQ(pieces.size(), 2u);
  for (gml_GeometricComponent* gc : pieces) EXPECT_EQ(subdivider.CountCorners(static_cast<gml_FaceGI*>(gc)), 3);
  EXPECT_NEAR(model.Area(), 0.5 * pi, 1e-7);
  ASSERT_NE(subdivider.GetNoTransitionFaces(), nullptr);
  EXPECT_EQ(subdivider.GetNoTransitionFaces()->Length(), 2);
}

// Without pentagons the same pieces come out: none of them has five corners.
TEST(RoundFacePartition, PentagonSettingDoesNotChangeRoundPieces) {
  for (bool pentagons : {true, false}) {
    gml_GeometricModel disc(Disc(1.0)), ring(HoledDisc(2.0, 0.0, 1.0));
    as2_AutoSubdivider2D subdivider;
    subdivider.SetAllowPentagons(pentagons);
    EXPECT_EQ(Partition(disc, disc.GetFace(1), subdivider).count, 5);
    EXPECT_EQ(Partition(ring, ring.GetFace(1), subdivider).count, 4);
  }
}
}  // namespace
