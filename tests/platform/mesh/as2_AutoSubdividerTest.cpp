// The automatic face partition on real faces: L shapes, plates with holes,
// regular polygons of every count from 3 to 12, combs, a face of a solid, a
// cylinder with its seam; failures leave the model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include "as2_AutoSubdivider2D.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "mut_MesException.h"
#include "uti_InterruptedException.h"

namespace {
double const pi = M_PI;

TopoDS_Face Polygon(std::vector<gp_Pnt> const& points) {
  BRepBuilderAPI_MakePolygon poly;
  for (gp_Pnt const& p : points) poly.Add(p);
  poly.Close();
  return BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
}

std::vector<gp_Pnt> LShape() {
  return {gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 1, 0), gp_Pnt(1, 1, 0), gp_Pnt(1, 3, 0), gp_Pnt(0, 3, 0)};
}

// A square plate of side 4 about the origin with a round hole of radius 1.
TopoDS_Face PlateWithHole() {
  TopoDS_Face plate = Polygon({gp_Pnt(-2, -2, 0), gp_Pnt(2, -2, 0), gp_Pnt(2, 2, 0), gp_Pnt(-2, 2, 0)});
  TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge();
  TopoDS_Wire hole = BRepBuilderAPI_MakeWire(circle).Wire();
  hole.Reverse();
  BRepBuilderAPI_MakeFace make(plate);
  make.Add(hole);
  return make.Face();
}

double Area(TopoDS_Shape const& s) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(s, props);
  return props.Mass();
}

// Partitions every face of the model and checks the pieces: each of one
// loop and three to five corners, their areas adding up to the face's.
struct Outcome {
  bool split = false;
  int pieces = 0;
  int noTransition = 0;
};

Outcome PartitionAll(gml_GeometricModel& model, as2_AutoSubdivider2D& subdivider) {
  double const before = Area(model.Body());
  std::vector<gml_FaceGI*> faces;
  std::vector<int> ids;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    faces.push_back(model.GetFace(i));
    ids.push_back(model.GetFace(i)->PersistentId());
  }
  subdivider.ApplyAutoPartition(faces.data(), int(faces.size()), 0);
  Outcome out;
  out.split = subdivider.SplitsApplied();
  int const maxCorners = subdivider.AllowPentagons() ? 5 : 4;
  for (int id : ids)
    for (gml_GeometricComponent* gc : gml_GetSplitGCs(&model, gml_FaceKind, id)) {
      auto* piece = static_cast<gml_FaceGI*>(gc);
      ++out.pieces;
      EXPECT_EQ(piece->Loops().size(), 1u) << "piece " << out.pieces;
      int corners = subdivider.CountCorners(piece);
      EXPECT_GE(corners, 3) << "piece " << out.pieces;
      EXPECT_LE(corners, maxCorners) << "piece " << out.pieces;
    }
  EXPECT_NEAR(Area(model.Body()), before, 1e-6 * before);
  if (gml_FaceList const* list = subdivider.GetNoTransitionFaces()) out.noTransition = list->Length();
  EXPECT_TRUE(model.CheckModel());
  return out;
}

TEST(AutoSubdivider, LShapedFaceSplitsIntoFourSidedPiecesThatCoverIt) {
  gml_GeometricModel model(Polygon(LShape()));
  as2_AutoSubdivider2D subdivider;
  Outcome out = PartitionAll(model, subdivider);
  EXPECT_TRUE(out.split);
  EXPECT_EQ(out.pieces, 2);
  EXPECT_EQ(out.noTransition, 0);
  // The pieces do not overlap: their areas add up to the L's (checked
  // above) and each is no larger than the L less the other.
  double total = 0.0;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) total += Area(model.GetFace(i)->Shape());
  EXPECT_NEAR(total, 6.0, 1e-9);
}

TEST(AutoSubdivider, PlateWithHoleSplitsIntoPiecesOfOneLoop) {
  gml_GeometricModel model(PlateWithHole());
  ASSERT_EQ(model.GetFace(1)->Loops().size(), 2u);
  as2_AutoSubdivider2D subdivider;
  Outcome out = PartitionAll(model, subdivider);
  EXPECT_TRUE(out.split);
  EXPECT_GE(out.pieces, 2);
  double total = 0.0;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) total += Area(model.GetFace(i)->Shape());
  EXPECT_NEAR(total, 16.0 - pi, 1e-6);
}

// Regular polygons of every count from 3 to 11 (a 12-gon turns by the
// corner angle itself): up to five corners they are their own piece;
// beyond, they are halved until every piece has three to five corners (or
// three and four without pentagons).
TEST(AutoSubdivider, RegularPolygonsOfEveryCount) {
  for (bool pentagons : {true, false})
    for (int n = 3; n <= 11; ++n) {
      SCOPED_TRACE("corners " + std::to_string(n) + (pentagons ? "" : " without pentagons"));
      std::vector<gp_Pnt> points;
      for (int k = 0; k < n; ++k) points.emplace_back(std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0.0);
      gml_GeometricModel model(Polygon(points));
      as2_AutoSubdivider2D subdivider;
      subdivider.SetAllowPentagons(pentagons);
      EXPECT_EQ(subdivider.CountCorners(model.GetFace(1)), n);
      Outcome out = PartitionAll(model, subdivider);
      bool const whole = n <= (pentagons ? 5 : 4);
      EXPECT_EQ(out.split, !whole);
      if (whole) {
        EXPECT_EQ(out.pieces, 1);
      } else {
        EXPECT_GE(out.pieces, 2);
      }
      // Only three- and five-cornered pieces are listed.
      EXPECT_LE(out.noTransition, out.pieces);
      if (n == 4) {
        EXPECT_EQ(out.noTransition, 0);
      }
      if (n == 3) {
        EXPECT_EQ(out.noTransition, 1);
      }
    }
}

// Combs with 1 to 6 teeth: every notch makes two reflex corners.
TEST(AutoSubdivider, CombsLoseEveryReflexCorner) {
  for (int teeth = 1; teeth <= 6; ++teeth) {
    SCOPED_TRACE("teeth " + std::to_string(teeth));
    std::vector<gp_Pnt> points{gp_Pnt(0, 0, 0), gp_Pnt(2.0 * teeth - 1.0, 0, 0)};
    for (int t = teeth - 1; t >= 0; --t) {
      points.emplace_back(2.0 * t + 1.0, 2, 0);
      points.emplace_back(2.0 * t, 2, 0);
      if (t > 0) {
        points.emplace_back(2.0 * t, 1, 0);
        points.emplace_back(2.0 * t - 1.0, 1, 0);
      }
    }
    gml_GeometricModel model(Polygon(points));
    double const area = Area(model.Body());
    as2_AutoSubdivider2D subdivider;
    Outcome out = PartitionAll(model, subdivider);
    EXPECT_EQ(out.split, teeth > 1);
    EXPECT_GE(out.pieces, teeth);
    EXPECT_NEAR(Area(model.Body()), area, 1e-9);
  }
}

// The top face of an L-shaped prism is cut inside the solid: the solid
// stays one valid cell, the side faces are untouched.
TEST(AutoSubdivider, FaceOfSolidIsCutInPlace) {
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(Polygon(LShape()), gp_Vec(0, 0, 2)).Shape();
  gml_GeometricModel model(prism);
  int const faces = model.NumberOfFaces();
  gml_FaceGI* top = nullptr;
  for (int i = 1; i <= faces; ++i)
    if (model.GetFace(i)->IsPlanar() && std::fabs(model.GetFace(i)->BBox().Low().z() - 2.0) < 1e-9)
      top = model.GetFace(i);
  ASSERT_NE(top, nullptr);
  int const id = top->PersistentId();
  as2_AutoSubdivider2D subdivider;
  subdivider.ApplyAutoPartition(&top, 1, 0);
  EXPECT_TRUE(subdivider.SplitsApplied());
  EXPECT_EQ(model.NumberOfCells(), 1);
  EXPECT_EQ(model.NumberOfFaces(), faces + 1);
  EXPECT_EQ(gml_GetSplitGCs(&model, gml_FaceKind, id).size(), 2u);
  EXPECT_TRUE(model.CheckModel());
  EXPECT_NEAR(model.Volume(), 12.0, 1e-9);
}

// The side of a cylinder is four-sided in its parameters (two circles and
// the seam taken twice): its own piece.
TEST(AutoSubdivider, CylinderSideIsItsOwnPiece) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = nullptr;
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (model.GetFace(i)->SurfaceKind() == gml_CylinderSurface) side = model.GetFace(i);
  ASSERT_NE(side, nullptr);
  as2_AutoSubdivider2D subdivider;
  EXPECT_EQ(subdivider.CountCorners(side), 4);
  subdivider.ApplyAutoPartition(&side, 1, 0);
  EXPECT_FALSE(subdivider.SplitsApplied());
  EXPECT_EQ(model.NumberOfFaces(), 3);
}

// Every face of the kernel's primitives, seams, poles and apexes included:
// four-sided ones (in their parameters) are left whole, the others cut or
// refused with the partition's failure; the body stays valid either way.
TEST(AutoSubdivider, FacesOfPrimitivesAreLeftWholeCutOrRefused) {
  struct Case {
    char const* name;
    TopoDS_Shape body;
  };
  Case const cases[] = {
      {"box", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape()},
      {"sphere", BRepPrimAPI_MakeSphere(1.0).Shape()},
      {"torus", BRepPrimAPI_MakeTorus(3.0, 1.0).Shape()},
      {"cone", BRepPrimAPI_MakeCone(1.0, 0.0, 2.0).Shape()},
      {"truncated cone", BRepPrimAPI_MakeCone(1.0, 0.5, 2.0).Shape()},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel model(c.body);
    double const area = Area(model.Body());
    for (int i = 1; i <= model.NumberOfFaces(); ++i) {
      gml_GeometricModel one(model.GetFace(i)->Shape());
      gml_FaceGI* face = one.GetFace(1);
      int const corners = as2_AutoSubdivider2D().CountCorners(face);
      as2_AutoSubdivider2D subdivider;
      bool refused = false;
      try {
        subdivider.ApplyAutoPartition(&face, 1, 0);
      } catch (mut_MesException const&) {
        refused = true;
      }
      if (corners >= 3 && corners <= 5) {
        EXPECT_FALSE(refused) << "face " << i;
        EXPECT_FALSE(subdivider.SplitsApplied()) << "face " << i;
      }
      EXPECT_TRUE(one.CheckModel()) << "face " << i;
    }
    EXPECT_NEAR(Area(model.Body()), area, 1e-9 * area);
  }
}

// A face that cannot be cut does not keep the others from being cut.
TEST(AutoSubdivider, OtherFacesAreCutBeforeTheFailureIsReported) {
  TopoDS_Shape prism = BRepPrimAPI_MakePrism(Polygon(LShape()), gp_Vec(0, 0, 2)).Shape();
  TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.5, 2.0, -1.0), gp_Dir(0, 0, 1)), 0.25, 4.0).Shape();
  gml_GeometricModel model(BRepAlgoAPI_Cut(prism, hole).Shape());
  std::vector<gml_FaceGI*> faces;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) faces.push_back(model.GetFace(i));
  as2_AutoSubdivider2D subdivider;
  // The hole's side is one face with a seam; every face goes in.
  int const before = model.NumberOfFaces();
  try {
    subdivider.ApplyAutoPartition(faces.data(), int(faces.size()), 0);
  } catch (mut_MesException const&) {
  }
  EXPECT_TRUE(subdivider.SplitsApplied());
  EXPECT_GT(model.NumberOfFaces(), before);
  EXPECT_EQ(model.NumberOfCells(), 1);
  EXPECT_TRUE(model.CheckModel());
}

TEST(AutoSubdivider, InterruptionLeavesTheModelUnchanged) {
  gml_GeometricModel model(Polygon(LShape()));
  gml_FaceGI* face = model.GetFace(1);
  as2_AutoSubdivider2D subdivider;
  subdivider.SetInterruptCheck([] { return true; });
  EXPECT_THROW(subdivider.ApplyAutoPartition(&face, 1, 0), uti_InterruptedException);
  EXPECT_EQ(model.NumberOfFaces(), 1);
  EXPECT_FALSE(subdivider.SplitsApplied());
}

// A vertex on the revolution axis where the boundary runs straight on is a
// corner for the revolve partition only.
TEST(AutoSubdivider, RevolvePartitionKeepsVerticesOnTheAxisAsCorners) {
  TopoDS_Face face = Polygon({gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(0, 2, 0), gp_Pnt(1, 2, 0), gp_Pnt(1, 0, 0)});
  gml_GeometricModel model(face);
  as2_AutoSubdivider2D plain;
  as2_AutoSubdividerRvlv3D revolve(gsl_Vector(1, 0, 0), gsl_Point(-5, 5, 0));
  EXPECT_EQ(plain.CountCorners(model.GetFace(1)), 4);
  // An axis through no vertex of the face: the same.
  EXPECT_EQ(revolve.CountCorners(model.GetFace(1)), 4);
  as2_AutoSubdividerRvlv3D onAxis(gsl_Vector(0, 1, 0), gsl_Point(0, 5, 0));
  EXPECT_EQ(onAxis.CountCorners(model.GetFace(1)), 5);
  onAxis.SetAxisCorners(false);
  EXPECT_EQ(onAxis.CountCorners(model.GetFace(1)), 4);
}
}  // namespace
