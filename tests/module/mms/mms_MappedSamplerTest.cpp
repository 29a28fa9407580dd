// The face sampler's searches started at the face's nearest corner: over a
// grid of each face's parameters, points a little off the surface on either
// side along its normal find their feet where they were made, as a search
// of the whole surface does, on the numeric faces of mms_SplinePatches.h
// (the placed patch's corners read through its location, the revolved
// spline's corners all on its seam).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gml_GeometricModel.h"
#include "mms_FaceSampler.h"
#include "mms_SplinePatches.h"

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

}  // namespace
