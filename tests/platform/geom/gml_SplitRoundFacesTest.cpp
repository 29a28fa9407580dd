// Face splits along paths given in a face's parameters, on round faces:
// cuts that end on a full circle (at its vertex or anywhere on it), a closed
// loop of cuts inside a disc, radial cuts of annuli, and paths on a
// cylinder's side along and across its seam. The pieces cover the face and
// share the cuts as edges; a cut that parts nothing is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include "gml_Construct.h"
#include "gml_GeometricModel.h"

namespace {
double const pi = M_PI;

TopoDS_Wire Circle(double x, double y, double r) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), r)).Edge())
      .Wire();
}

TopoDS_Face Annulus(double r, double h) {
  TopoDS_Wire hole = Circle(0, 0, h);
  hole.Reverse();
  BRepBuilderAPI_MakeFace make(BRepBuilderAPI_MakeFace(Circle(0, 0, r), true).Face());
  make.Add(hole);
  return make.Face();
}

// The face's parameters at points of space, four values per segment.
std::vector<double> Params(gml_FaceGI const* face, std::vector<gp_Pnt> const& ends) {
  ShapeAnalysis_Surface sas(BRep_Tool::Surface(TopoDS::Face(face->Shape())));
  std::vector<double> out;
  for (gp_Pnt const& p : ends) {
    gp_Pnt2d uv = sas.ValueOfUV(p, 1e-9);
    out.push_back(uv.X());
    out.push_back(uv.Y());
  }
  return out;
}

gp_Pnt Polar(double r, double degrees, double z = 0.0) {
  return gp_Pnt(r * std::cos(degrees * pi / 180.0), r * std::sin(degrees * pi / 180.0), z);
}

// Splits the model's face along the segments; the outcome and the pieces.
bool Split(gml_FaceGI* face, std::vector<double> const& params) {
  std::unique_ptr<gml_ToolGeometry> tool(gml_Construct::PathsInParams(face, gsl_Matrix(), params));
  if (!tool) return false;
  return gml_Split::Face({tool.get()}, gsl_Matrix(), &face, 1, gsl_Matrix());
}

// The pieces of the face with the given id: one loop each, areas adding up,
// and `shared` edges bounding two of them.
void ExpectPieces(gml_GeometricModel& model, int id, std::size_t count, double area, int shared) {
  EXPECT_TRUE(model.CheckModel());
  std::vector<gml_GeometricComponent*> pieces = gml_GetSplitGCs(&model, gml_FaceKind, id);
  EXPECT_EQ(pieces.size(), count);
  double total = 0.0;
  for (gml_GeometricComponent* gc : pieces) {
    auto* f = static_cast<gml_FaceGI*>(gc);
    total += f->Area();
    EXPECT_EQ(f->Loops().size(), 1u);
  }
  EXPECT_NEAR(total, area, 1e-7 * area);
  int twice = 0;
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    int on = 0;
    for (gml_FaceGI* f : model.GetEdge(i)->Faces())
      for (gml_GeometricComponent* p : pieces) on += p == f ? 1 : 0;
    twice += on == 2 ? 1 : 0;
  }
  EXPECT_EQ(twice, shared);
}

// Cuts of a disc of radius 2: a diameter from the circle's vertex, one at an
// angle that is no vertex, and a square inside joined to the circle by four
// radial cuts.
TEST(RoundFaceSplit, DiscCutsEndOnItsCircle) {
  struct Case {
    char const* name;
    std::vector<gp_Pnt> ends;
    std::size_t pieces;
    int shared;
  };
  std::vector<gp_Pnt> grid;
  for (int k = 0; k < 4; ++k) grid.insert(grid.end(), {Polar(1, 90 * k), Polar(1, 90 * (k + 1))});
  for (int k = 0; k < 4; ++k) grid.insert(grid.end(), {Polar(1, 90 * k), Polar(2, 90 * k)});
  Case const cases[] = {
      {"diameter through the vertex", {Polar(2, 0), Polar(2, 180)}, 2, 1},
      {"diameter at 37 degrees", {Polar(2, 37), Polar(2, 217)}, 2, 1},
      {"chord", {Polar(2, 10), Polar(2, 100)}, 2, 1},
      {"square and radial cuts", grid, 5, 8},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel model(BRepBuilderAPI_MakeFace(Circle(0, 0, 2), true).Face());
    gml_FaceGI* face = model.GetFace(1);
    int const id = face->PersistentId();
    ASSERT_TRUE(Split(face, Params(face, c.ends)));
    ExpectPieces(model, id, c.pieces, 4.0 * pi, c.shared);
  }
}

// Radial cuts of an annulus: two or four part it; one alone only bridges
// the hole and is refused, the face left whole.
TEST(RoundFaceSplit, AnnulusIsPartedByTwoOrMoreRadialCuts) {
  for (int cuts : {1, 2, 3, 4, 6}) {
    SCOPED_TRACE(std::to_string(cuts) + " cuts");
    gml_GeometricModel model(Annulus(2.0, 1.0));
    gml_FaceGI* face = model.GetFace(1);
    int const id = face->PersistentId();
    std::vector<gp_Pnt> ends;
    for (int k = 0; k < cuts; ++k) ends.insert(ends.end(), {Polar(1, 360.0 * k / cuts), Polar(2, 360.0 * k / cuts)});
    bool const split = Split(face, Params(face, ends));
    EXPECT_EQ(split, cuts > 1);
    if (split) {
      ExpectPieces(model, id, std::size_t(cuts), 3.0 * pi, cuts);
    } else {
      EXPECT_EQ(model.NumberOfFaces(), 1);
      EXPECT_EQ(model.GetFace(1)->Loops().size(), 2u);
    }
  }
}

// The side of a cylinder in its solid: a path along it parts it from its
// seam; a full circle round it (across the seam) cuts it into two bands.
// The solid stays one valid cell.
TEST(RoundFaceSplit, CylinderSideAlongAndAcrossItsSeam) {
  struct Case {
    char const* name;
    std::vector<double> params;  // u, v of the segments' ends
    std::size_t pieces;
  };
  Case const cases[] = {
      {"along the side", {pi, 0.0, pi, 2.0}, 2},
      {"round the side", {0.0, 1.0, 2.0 * pi, 1.0}, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
    gml_FaceGI* side = nullptr;
    for (int i = 1; i <= model.NumberOfFaces(); ++i)
      if (model.GetFace(i)->SurfaceKind() == gml_CylinderSurface) side = model.GetFace(i);
    ASSERT_NE(side, nullptr);
    int const id = side->PersistentId();
    ASSERT_TRUE(Split(side, c.params));
    EXPECT_EQ(gml_GetSplitGCs(&model, gml_FaceKind, id).size(), c.pieces);
    EXPECT_EQ(model.NumberOfCells(), 1);
    EXPECT_TRUE(model.CheckModel());
    EXPECT_NEAR(model.Volume(), 2.0 * pi, 1e-7);
    EXPECT_NEAR(model.Area(), 6.0 * pi, 1e-7);
  }
}

// The end face of a ring cut in place by four radial cuts: the ring stays
// one cell, its volume kept.
TEST(RoundFaceSplit, RingEndFaceIsCutInItsSolid) {
  gml_GeometricModel model(BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(2.0, 1.0).Shape(),
                                           BRepPrimAPI_MakeCylinder(1.0, 1.0).Shape())
                               .Shape());
  gml_FaceGI* bottom = nullptr;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_FaceGI* f = model.GetFace(i);
    if (f->IsPlanar() && std::fabs(f->BBox().High().z()) < 1e-9) bottom = f;
  }
  ASSERT_NE(bottom, nullptr);
  int const id = bottom->PersistentId();
  std::vector<gp_Pnt> ends;
  for (int k = 0; k < 4; ++k) ends.insert(ends.end(), {Polar(1, 90.0 * k), Polar(2, 90.0 * k)});
  ASSERT_TRUE(Split(bottom, Params(bottom, ends)));
  ExpectPieces(model, id, 4, 3.0 * pi, 4);
  EXPECT_EQ(model.NumberOfCells(), 1);
  EXPECT_NEAR(model.Volume(), 3.0 * pi, 1e-7);
}
}  // namespace
