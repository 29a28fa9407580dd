// Geometric values, datums, coordinate containers and attribute chains.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>

#include "att_Attach.h"
#include "att_Attrib.h"
#include "dtu_Datum.h"
#include "g3d_Values.h"
#include "gml_GeometricModel.h"
#include "gml_LabelMap.h"
#include "gsl_Geometry.h"
#include "gsl_Util.h"
#include "uti_Coord3D.h"

namespace {
TEST(GeometricValues, VectorCarriesItsLengthAndPointsCopyTheirId) {
  gsl_Vector v(3, 4, 0);
  EXPECT_DOUBLE_EQ(v[3], 5.0);
  v.Set(0, 0, 2);
  EXPECT_DOUBLE_EQ(v.Length(), 2.0);
  EXPECT_NEAR(gsl_Vector(1, 0, 0).Angle(gsl_Vector(0, 1, 0)), M_PI / 2, 1e-15);
  EXPECT_TRUE(gsl_Vector(1, 0, 0).IsParallel(gsl_Vector(-2, 0, 0)));
  EXPECT_TRUE(gsl_Vector().Normalized().IsZero());

  gsl_Point a(1, 2, 3), b;
  b = a;
  EXPECT_EQ(b.Uid(), a.Uid());
  EXPECT_DOUBLE_EQ(b.z(), 3.0);
  gsl_Point c(1, 2, 3);
  EXPECT_NE(c.Uid(), a.Uid());
  EXPECT_TRUE(gsl_RealEqual(1.0, 1.0 + 1e-7));
  EXPECT_FALSE(gsl_RealEqual(1.0, 1.0 + 1e-5));
}

TEST(GeometricValues, MatricesBoxesAndLines) {
  gsl_Matrix r = gsl_Matrix::Rotation(gsl_Point(1, 0, 0), gsl_Vector(0, 0, 1), M_PI / 2);
  EXPECT_TRUE(r.Apply(gsl_Point(2, 0, 5)).IsEqual(gsl_Point(1, 1, 5), 1e-12));
  EXPECT_TRUE((r * gsl_Matrix()).Apply(gsl_Vector(1, 0, 0)).IsParallel(gsl_Vector(0, 1, 0)));
  gsl_Matrix m = gsl_Matrix::Mirror(gsl_Point(0, 0, 1), gsl_Vector(0, 0, 2));
  EXPECT_TRUE(m.Apply(gsl_Point(0, 0, 3)).IsEqual(gsl_Point(0, 0, -1), 1e-12));
  EXPECT_TRUE((m * m).IsIdentity());

  gsl_BBox box;
  EXPECT_TRUE(box.IsEmpty());
  box.Add(gsl_Point(0, 0, 0));
  box.Add(gsl_Point(1, 2, 3));
  EXPECT_TRUE(box.Contains(gsl_Point(1, 1, 1)));
  EXPECT_FALSE(box.Contains(gsl_Point(1.1, 1, 1)));
  EXPECT_TRUE(box.Contains(gsl_Point(1.1, 1, 1), 0.2));
  EXPECT_TRUE(box.Center().IsEqual(gsl_Point(0.5, 1, 1.5)));

  EXPECT_DOUBLE_EQ(gsl_Segment(gsl_Point(0, 0, 0), gsl_Point(2, 0, 0)).DistanceTo(gsl_Point(3, 1, 0)), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(gsl_StLine(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0)).DistanceTo(gsl_Point(3, 1, 0)), 1.0);
}

TEST(SceneValues, SelfAssignmentLeavesValuesAlone) {
  g3d_Vector v(1, 2, 3);
  g3d_Vector& same = v;
  v = same;
  EXPECT_EQ(v, g3d_Vector(1, 2, 3));
  g3d_Color c(0.1f, 0.2f, 0.3f, 0.4f);
  g3d_Color d;
  d = c;
  EXPECT_EQ(d, c);
  EXPECT_FLOAT_EQ(d.Alpha(), 0.4f);
}

TEST(Coordinates, ContainerDefaults) {
  uti_Coord3D c;
  EXPECT_EQ(c[0], 0.f);
  uti_Coord3D d(1, 2, 3);
  c = d;
  EXPECT_EQ(c.Uid(), d.Uid());
  uti_CoordCont3D cont;
  EXPECT_EQ(cont.Limit(), 2147483647);
  EXPECT_EQ(cont.Count(), 0);
  uti_CoordCont3D sized(100);
  EXPECT_EQ(sized.Capacity(), 100);
  sized.Append(d);
  EXPECT_EQ(sized.Get(0), d);
}

TEST(Datums, CoordinateSystemAndReference) {
  dtu_DatumCsys csys(gsl_Point(1, 1, 1), gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
  EXPECT_TRUE(csys.Axis(2).IsParallel(gsl_Vector(0, 0, 1)));
  gsl_Point g = csys.ToGlobal(gsl_Point(2, 0, 0));
  EXPECT_TRUE(g.IsEqual(gsl_Point(1, 3, 1)));
  EXPECT_TRUE(csys.ToLocal(g).IsEqual(gsl_Point(2, 0, 0)));
  std::unique_ptr<dtu_Datum> copy(csys.Copy());
  EXPECT_EQ(copy->Type(), dtu_CsysDatum);
  EXPECT_TRUE(dtmC_DatumRef().IsNullRef());
  EXPECT_FALSE(dtmC_DatumRef(cow_List<cow_String>{cow_String("Datum csys-1")}).IsNullRef());
}

// Every kind of datum copies as itself through its base, keeping its type.
TEST(Datums, EveryKindCopiesAsItselfThroughItsBase) {
  dtu_Datum none;
  dtu_DatumCsys csys(gsl_Point(1, 2, 3), gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
  dtu_DatumPoint point(4, 1000, gsl_Point(1, 0, 0));
  dtu_DatumAxis axis(5, 1000, gsl_Point(0, 1, 0), gsl_Vector(0, 0, 1));
  dtu_DatumPlane plane(6, 1000, gsl_Point(0, 0, 1), gsl_Vector(1, 0, 0));
  struct Case {
    dtu_Datum const* datum;
    int type;
  } const cases[] = {{&none, dtu_NoDatum}, {&csys, dtu_CsysDatum}, {&point, dtu_PointDatum},
                     {&axis, dtu_AxisDatum}, {&plane, dtu_PlaneDatum}};
  for (Case const& c : cases) {
    std::unique_ptr<dtu_Datum> copy = c.datum->Copy();
    EXPECT_EQ(typeid(*copy), typeid(*c.datum)) << c.type;
    EXPECT_EQ(copy->Type(), c.type);
  }
  std::unique_ptr<dtu_Datum> moved = csys.Copy();
  EXPECT_TRUE(static_cast<dtu_DatumCsys&>(*moved).ToGlobal(gsl_Point(2, 0, 0)).IsEqual(gsl_Point(1, 4, 3)));
}

class Tag : public att_Attrib {
public:
  explicit Tag(int type, bool travels = false) : type_(type), travels_(travels) {}
  int AttribType() const override { return type_; }
  att_Attrib* CopyForOwnerCopy() const override { return travels_ ? new Tag(*this) : nullptr; }

private:
  int type_;
  bool travels_;
};

TEST(Attributes, ChainsOnModelsAndComponents) {
  gml_GeometricModel m;
  att_Attach(m, std::make_unique<Tag>(1), att_ChainPlace::Head);
  att_Attach(m, std::make_unique<Tag>(2, true), att_ChainPlace::Head);
  EXPECT_EQ(m.NumAttribs(), 2);
  ASSERT_NE(m.FindAttrib(1), nullptr);
  EXPECT_EQ(m.FindAttrib(1)->Owner(), &m);
  EXPECT_EQ(m.GetAttrib()->AttribType(), 2);
  std::unique_ptr<gml_GeometricModel> copy(m.Copy(false));
  EXPECT_EQ(copy->NumAttribs(), 1);
  EXPECT_NE(copy->FindAttrib(2), nullptr);
  EXPECT_TRUE(m.RemoveAttrib(m.FindAttrib(1)));
  EXPECT_FALSE(m.RemoveAttrib(copy->FindAttrib(2)));
  EXPECT_EQ(m.NumAttribs(), 1);
}

class AlwaysVirtual : public gml_VirtualCompIntegrator {
public:
  bool HasVirtualComps() const override { return true; }
};

TEST(VirtualComponents, ModelAsksItsIntegrator) {
  gml_GeometricModel m;
  EXPECT_FALSE(m.HasVirtualComps());
  m.SetVirtualCompIntegrator(std::make_unique<gml_VirtualCompIntegrator>());
  EXPECT_FALSE(m.HasVirtualComps());
  m.SetVirtualCompIntegrator(std::make_unique<AlwaysVirtual>());
  EXPECT_TRUE(m.HasVirtualComps());
  EXPECT_FALSE(gml_LabelMap::Instance().LabelString("gml_UnsupportedVirtualTopology").IsEmpty());
  EXPECT_EQ(gml_LabelMap::Instance().LabelString("gml_VT_FaceRepairSliver").Std(),
            "Sliver removal is not possible on a virtual face.");
}
}  // namespace
