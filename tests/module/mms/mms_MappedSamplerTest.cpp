// The face sampler's searches started at the face's nearest corner: over a
// grid of each face's parameters, points a little off the surface on either
// side along its normal find their feet where they were made, as a search
// of the whole surface does, on the numeric faces of mms_SplinePatches.h
// (the placed patch's corners read through its location, the revolved
// spline's corners all on its seam). The test of many parameters at once
// answers as the tests one by one, on any number of threads.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gml_GeometricModel.h"
#include "mms_FaceSampler.h"
#include "mms_SplinePatches.h"
#include "utl_Threads.h"

namespace {

using namespace mms_splines;

struct SamplerFace {
  char const* name;
  std::function<TopoDS_Shape()> make;
};

void PrintTo(SamplerFace const& f, std::ostream* os) { *os << f.name; }

class SamplerFromCorner : public ::testing::TestWithParam<SamplerFace> {};

TEST_P(SamplerFromCorner, FindsEveryFootOfAGrid) {
  TopoDS_Shape const shape = GetParam().make();
  ASSERT_FALSE(shape.IsNull());
  gml_GeometricModel model(shape);
  ASSERT_EQ(model.NumberOfFaces(), 1);
  gml_FaceGI const* face = model.GetFace(1);
  mms_FaceSampler grid(face);
  int const n = 8;
  double const offset = 0.02;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      double const u = grid.FaceU().low + (grid.FaceU().high - grid.FaceU().low) * i / n;
      double const v = grid.FaceV().low + (grid.FaceV().high - grid.FaceV().low) * j / n;
      gsl_Point const on = grid.PointAt(u, v);
      gsl_Vector const normal = grid.NormalAt(u, v);
      for (double side : {-1.0, 1.0}) {
        gsl_Point const p = on + normal * (side * offset);
        std::string const at = std::to_string(i) + "," + std::to_string(j) + (side > 0 ? " above" : " below");
        mms_FaceSampler fromCorner(face), whole(face);
        fromCorner.StartNear(p);
        double cu = 0.0, cv = 0.0, wu = 0.0, wv = 0.0;
        gsl_Point const foot = fromCorner.Project(p, cu, cv);
        gsl_Point const wholeFoot = whole.Project(p, wu, wv);
        EXPECT_LT(foot.Distance(on), 1e-6) << at;
        EXPECT_LT(foot.Distance(wholeFoot), 1e-6) << at;
        EXPECT_LT(fromCorner.PointAt(cu, cv).Distance(foot), 1e-9) << at;
        EXPECT_TRUE(fromCorner.Inside(cu, cv)) << at;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(NumericFaces, SamplerFromCorner,
                         ::testing::Values(SamplerFace{"RuledPatch", RuledPatch}, SamplerFace{"BentPatch", BentPatch},
                                           SamplerFace{"PlacedBentPatch", PlacedBentPatch},
                                           SamplerFace{"RevolvedSpline", RevolvedSpline}),
                         [](auto const& info) { return std::string(info.param.name); });

// A cylinder's side with a hole bored across it: its parameter box holds
// points inside the face and points in the holes.
TEST(SamplerAllInside, AnswersAsEachTestOnAnyThreads) {
  TopoDS_Shape const body = BRepPrimAPI_MakeCylinder(1.0, 4.0).Shape();
  TopoDS_Shape const bore =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-2.0, 0.0, 2.0), gp_Dir(1, 0, 0)), 0.5, 4.0).Shape();
  gml_GeometricModel model(BRepAlgoAPI_Cut(body, bore).Shape());
  gml_FaceGI const* face = nullptr;
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (model.GetFace(i)->Loops().size() > 1) face = model.GetFace(i);
  ASSERT_NE(face, nullptr);
  mms_FaceSampler sampler(face);
  std::vector<std::array<double, 2>> in, out;
  int const n = 40;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      double const u = sampler.FaceU().low + (sampler.FaceU().high - sampler.FaceU().low) * (i + 0.5) / (n + 1);
      double const v = sampler.FaceV().low + (sampler.FaceV().high - sampler.FaceV().low) * (j + 0.5) / (n + 1);
      (sampler.Inside(u, v) ? in : out).push_back({u, v});
    }
  // Several runs of tests, and points in both holes.
  ASSERT_GT(in.size(), 1000u);
  ASSERT_GT(out.size(), 20u);
  for (int threads : {1, 2, 3, 8}) {
    utl_SetThreads(threads);
    // A new sampler each time: its classifier is made by the call.
    EXPECT_TRUE(mms_FaceSampler(face).AllInside(in)) << threads << " threads";
    EXPECT_TRUE(mms_FaceSampler(face).AllInside({})) << threads << " threads";
    // One point of a hole at every place of the list (the first, in each
    // run, the last) and on its own.
    std::vector<std::array<double, 2>> list(in.begin(), in.begin() + 300);
    for (std::size_t at = 0; at <= list.size(); ++at) {
      std::vector<std::array<double, 2>> one(list);
      one.insert(one.begin() + std::ptrdiff_t(at), out[at % out.size()]);
      EXPECT_FALSE(mms_FaceSampler(face).AllInside(one)) << threads << " threads, hole point at " << at;
    }
    EXPECT_FALSE(mms_FaceSampler(face).AllInside({out.front()})) << threads << " threads";
  }
  utl_SetThreads(0);
}

}  // namespace
