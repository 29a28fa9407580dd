// Sides of a face's loops as runs of coedges on one curve, the comparison
// of coedges' curves beneath them, the quasi-planar face test, and the
// generator types a sweep gives its faces through copies and splits.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Circ.hxx>

#include "gml_Construct.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "mut_FaceSides.h"
#include "tst_Geometry.h"

namespace {

std::vector<int> RunLengths(std::vector<gml_CoedgeList> const& sides) {
  std::vector<int> out;
  for (gml_CoedgeList const& s : sides) out.push_back(s.Length());
  return out;
}

TopoDS_Face Square() {
  return BRepBuilderAPI_MakeFace(
             BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire(),
             true)
      .Face();
}

}  // namespace

TEST(mut_FaceSides, RunsOfCoedgesOnOneCurve) {
  struct Case {
    char const* name;
    std::vector<std::array<double, 2>> polygon;
    std::vector<int> runs;
  } const cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1}},
      {"square with a point on its top", {{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}}, {1, 1, 2, 1}},
      // The loop starts half-way along its first side: the last coedge
      // joins that side, ahead of it.
      {"start inside a side", {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {2, 1, 1, 1}},
      {"pentagon", {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, {1, 1, 1, 1, 1}},
      {"triangle with split sides", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 1}}, {2, 2, 2}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<gml_GeometricModel> model = tst_PolygonFace(c.polygon);
    gml_FaceGI const* face = model->GetFace(1);
    std::vector<gml_CoedgeList> sides = mut_GetFaceSidesSameCurve(face);
    EXPECT_EQ(RunLengths(sides), c.runs);
    // Each run is consecutive along the loop, and runs of one side lie on
    // one curve.
    for (gml_CoedgeList const& s : sides)
      for (int k = 1; k < s.Length(); ++k) {
        EXPECT_EQ(s.GetCoedge(k - 1)->Next(), s.GetCoedge(k));
        EXPECT_TRUE(gml_OnSameCurve(s.GetCoedge(k - 1), s.GetCoedge(k)));
      }
    EXPECT_TRUE(mut_GetFaceSidesSameCurveTwoLoops(face).empty());
  }
  // The split vertical edges of a prism run as one side each.
  gml_GeometricModel prism(tst_SplitEdgePrism());
  for (gml_FaceGI const* f : prism.GetCell(1)->Faces())
    if (f->Loops()[0]->Coedges().size() == 6) EXPECT_EQ(RunLengths(mut_GetFaceSidesSameCurve(f)), (std::vector<int>{1, 2, 1, 2}));
}

TEST(mut_FaceSides, LoopsOfRingsAndCircles) {
  // The box with a hole: its top has two loops, its hole's wall a seam.
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_BoxWithHole);
  gml_FaceGI const* top = tst_FaceNear(*model, gsl_Point(2, 2, 1));
  ASSERT_EQ(top->Loops().size(), 2u);
  std::vector<gml_CoedgeList> loops = mut_GetFaceSidesSameCurveTwoLoops(top);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[0].Length(), int(top->Loops()[0]->Coedges().size()));
  EXPECT_EQ(loops[1].GetCoedge(0), top->Loops()[1]->Coedges()[0]);
  for (gml_FaceGI const* f : model->GetCell(1)->Faces()) {
    if (f->SurfaceKind() != gml_CylinderSurface) continue;
    // Circle, seam, circle, seam.
    EXPECT_EQ(RunLengths(mut_GetFaceSidesSameCurve(f)), (std::vector<int>{1, 1, 1, 1}));
  }
  EXPECT_TRUE(mut_GetFaceSidesSameCurve(nullptr).empty());

  // Edges on one circle or one line, made apart.
  gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  TopoDS_Edge a = BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI).Edge();
  TopoDS_Edge b = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0), M_PI, 2 * M_PI).Edge();
  TopoDS_Face disk = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(a, b).Wire(), true).Face();
  gml_GeometricModel halves(disk);
  gml_FaceGI const* d = halves.GetFace(1);
  ASSERT_EQ(d->Loops()[0]->Coedges().size(), 2u);
  EXPECT_TRUE(gml_OnSameCurve(d->Loops()[0]->Coedges()[0], d->Loops()[0]->Coedges()[1]));
  EXPECT_FALSE(gml_OnSameCurve(nullptr, d->Loops()[0]->Coedges()[0]));
  EXPECT_FALSE(gml_OnSameCurve(d->Loops()[0]->Coedges()[0], nullptr));
  EXPECT_EQ(RunLengths(mut_GetFaceSidesSameCurve(d)), (std::vector<int>{2}));
}

TEST(mut_FaceSides, QuasiPlanarFaces) {
  gml_GeometricModel plane(Square());
  EXPECT_TRUE(gml_QuasiPlanarFace(plane.GetFace(1), 1e-4));
  std::unique_ptr<gml_GeometricModel> cylinder = tst_Model(tst_Cylinder);
  for (gml_FaceGI const* f : cylinder->GetCell(1)->Faces())
    EXPECT_EQ(gml_QuasiPlanarFace(f, 1e-4), f->SurfaceKind() == gml_PlaneSurface);
  EXPECT_FALSE(gml_QuasiPlanarFace(nullptr, 1e-4));
}

TEST(mut_FaceSides, SweepsGiveTheirFacesGeneratorTypes) {
  TopoDS_Face profile = Square();
  BRepPrimAPI_MakePrism prism(profile, gp_Vec(0, 0, 2), true);
  gml_GeometricModel model(prism.Shape());
  model.RecordSweepGenerators(prism, profile);
  auto typeNear = [](gml_GeometricModel const& m, double x, double y, double z) {
    return tst_FaceNear(m, gsl_Point(x, y, z))->GetGeneratorType();
  };
  EXPECT_EQ(typeNear(model, 0.5, 0.5, 0), cax_GT_SweepStart);
  EXPECT_EQ(typeNear(model, 0.5, 0.5, 2), cax_GT_SweepEnd);
  EXPECT_EQ(typeNear(model, 0.5, 0, 1), cax_GT_SweepSide);
  EXPECT_EQ(model.GetEdge(1)->GetGeneratorType(), cax_GT_None);

  // A copy keeps them; the pieces of a split face keep their face's.
  std::unique_ptr<gml_GeometricModel> copy(model.Copy(false));
  EXPECT_EQ(typeNear(*copy, 0.5, 0.5, 2), cax_GT_SweepEnd);
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(prism.Shape());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0.5, 0, 2), gp_Pnt(0.5, 1, 2)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  gml_GeometricModel after(split.Shape(), model, split.History());
  ASSERT_EQ(after.NumberOfFaces(), 7);
  EXPECT_EQ(typeNear(after, 0.25, 0.5, 2), cax_GT_SweepEnd);
  EXPECT_EQ(typeNear(after, 0.75, 0.5, 2), cax_GT_SweepEnd);
  EXPECT_EQ(typeNear(after, 0.5, 0.5, 0), cax_GT_SweepStart);
  // Set and cleared by hand.
  after.SetGeneratorType(tst_FaceNear(after, gsl_Point(0.5, 0.5, 0)), cax_GT_None);
  EXPECT_EQ(typeNear(after, 0.5, 0.5, 0), cax_GT_None);

  // A half revolution: the profile starts it, its turned copy ends it.
  TopoDS_Face strip = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0),
                                                                         gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true)
                                                  .Wire(),
                                              true)
                          .Face();
  BRepPrimAPI_MakeRevol revol(strip, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI, true);
  gml_GeometricModel turned(revol.Shape());
  turned.RecordSweepGenerators(revol, strip);
  EXPECT_EQ(typeNear(turned, 1.5, 0, 0.5), cax_GT_SweepStart);
  EXPECT_EQ(typeNear(turned, -1.5, 0, 0.5), cax_GT_SweepEnd);
  int sides = 0;
  for (gml_FaceGI const* f : turned.GetCell(1)->Faces()) sides += f->GetGeneratorType() == cax_GT_SweepSide;
  EXPECT_EQ(sides, 4);
}
