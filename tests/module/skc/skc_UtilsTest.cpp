// The constrained sketch's orientation against model geometry on real CAD
// parts: a profile running across a face answers whether its left normal
// agrees with the face's outward normal, which OpenCASCADE gives here
// independently (BRepGProp_Face, which follows the face's orientation).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"
#include "skcK_Utils.h"
#include "skc_Factories.h"
#include "tst_Support.h"

namespace {
// A point well inside the face and its outward normal there; false when
// no sample of the face's parameters lies inside it, clear of every other
// face by `clearance`.
bool InsidePoint(TopoDS_Shape const& shape, TopoDS_Face const& face, double clearance, gp_Pnt& at, gp_Vec& normal) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepGProp_Face props(face);
  for (double su : {0.5, 0.3, 0.7})
    for (double sv : {0.5, 0.3, 0.7}) {
      gp_Pnt2d const uv(u0 + su * (u1 - u0), v0 + sv * (v1 - v0));
      BRepClass_FaceClassifier inside(face, uv, BRep_Tool::Tolerance(face));
      if (inside.State() != TopAbs_IN) continue;
      props.Normal(uv.X(), uv.Y(), at, normal);
      if (normal.Magnitude() < 1e-12) continue;
      TopoDS_Vertex const v = BRepBuilderAPI_MakeVertex(at);
      bool clear = true;
      for (TopExp_Explorer f(shape, TopAbs_FACE); clear && f.More(); f.Next()) {
        if (f.Current().IsSame(face)) continue;
        BRepExtrema_DistShapeShape d(v, f.Current());
        clear = !d.IsDone() || d.Value() > clearance;
      }
      if (!clear) continue;
      normal.Normalize();
      return true;
    }
  return false;
}

// Every face of each real part in turn: the part is moved so that the
// face's inside point is the origin and its outward normal +x, and the
// sketch plane z = 0 cuts the face there. A line running along -y at the
// origin has +x on its left: aligned; the line reversed is not.
TEST(skc_UtilsTest, ProfilesAcrossTheFacesOfRealParts) {
  for (char const* name : {"screw.step", "linkrods.step", "mal_tige.brep"}) {
    SCOPED_TRACE(name);
    std::string const path = tst_RealDataPath(name);
    if (path.empty()) GTEST_SKIP() << "the real part " << name << " is not in " << tst_RealDataDir();
    TopoDS_Shape const shape = cax_ReadBodyFile(path);
    ASSERT_FALSE(shape.IsNull());
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    double const diagonal = std::sqrt(box.SquareExtent());
    int faces = 0, checked = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
      ++faces;
      gp_Pnt at;
      gp_Vec normal;
      if (!InsidePoint(shape, TopoDS::Face(f.Current()), 1e-3 * diagonal, at, normal)) continue;
      SCOPED_TRACE(faces);
      ++checked;
      gp_Dir const x(normal);
      gp_Dir const z = x.IsParallel(gp::DZ(), 0.1) ? x.Crossed(gp::DX()) : x.Crossed(gp::DZ());
      gp_Trsf toLocal;
      toLocal.SetTransformation(gp_Ax3(at, z, x));
      gml_GeometricModel model(BRepBuilderAPI_Transform(shape, toLocal, true).Shape());

      bool aligned = false;
      ASSERT_TRUE(skcK_Utils::NormalsAligned(gsl_Point(0, 0, 0), gsl_Vector(0, -1, 0), &model, aligned));
      EXPECT_TRUE(aligned);
      ASSERT_TRUE(skcK_Utils::NormalsAligned(gsl_Point(0, 0, 0), gsl_Vector(0, 1, 0), &model, aligned));
      EXPECT_FALSE(aligned);
      // The line's point at three quarters is the origin.
      double const l = 1e-3 * diagonal;
      skc_Sketch down, up;
      ASSERT_GE(skc_GeomFactory(&down).CreateLine(gsl_Point(0, 0.75 * l, 0), gsl_Point(0, -0.25 * l, 0)), 0);
      ASSERT_GE(skc_GeomFactory(&up).CreateLine(gsl_Point(0, -0.75 * l, 0), gsl_Point(0, 0.25 * l, 0)), 0);
      EXPECT_TRUE(skcK_Utils::NormalsAligned(&down, &model));
      EXPECT_FALSE(skcK_Utils::NormalsAligned(&up, &model));
      EXPECT_EQ(down.NmrGeoms(false), 1) << "the sketch is not changed";
    }
    EXPECT_GE(checked, faces / 2) << "most faces have a point well inside";
    // Off the part nothing matches: aligned is left alone, the profile
    // answers true.
    gml_GeometricModel model(shape);
    gsl_Point const far(box.CornerMax().X() + diagonal, 0, 0);
    bool aligned = false;
    EXPECT_FALSE(skcK_Utils::NormalsAligned(far, gsl_Vector(0, 1, 0), &model, aligned));
    EXPECT_FALSE(aligned);
    skc_Sketch off;
    skc_GeomFactory(&off).CreateLine(far, far + gsl_Vector(0, 1, 0));
    EXPECT_TRUE(skcK_Utils::NormalsAligned(&off, &model));
  }
}
}  // namespace
