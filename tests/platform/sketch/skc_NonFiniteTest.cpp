// Values that are not finite numbers, or out of range, are refused where they
// enter the constrained sketch, and a refused value changes nothing: the
// sketch solves afterwards with every dimension holding its old value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "skc_Factories.h"
#include "skm_SolverLink.h"
#include "tst_Support.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

// A dimensioned rectangle and a circle with a radius dimension driven by a
// parameter, solved.
struct Fixture {
  skc_Sketch s;
  int width = -1, height = -1, radius = -1, line = -1, circle = -1;
  Fixture() {
    skc_GeomFactory gf(&s);
    skc_DimFactory df(&s);
    gf.CreateRectangle(P(0, 0), P(4, 2));
    cow_List<int> ids = s.GetGeomIds();
    line = ids[0];
    auto const* l0 = s.ConstGetGeom(ids[0]);
    auto const* l1 = s.ConstGetGeom(ids[1]);
    for (int i = 0; i < 4; ++i)
      df.CreateConstraint(s.ConstGetGeom(ids[i]), i % 2 ? s.Y_AXIS() : s.X_AXIS(), i % 2 ? 8 : 7, false);
    df.CreateConstraint(s.ConstGetVertex(int(l0->Vertex(0))), 5, false);
    width = df.CreateHorizontalDimension(s.ConstGetVertex(int(l0->Vertex(0))), s.ConstGetVertex(int(l0->Vertex(1))),
                                         P(2, -1), false);
    height = df.CreateVerticalDimension(s.ConstGetVertex(int(l1->Vertex(0))), s.ConstGetVertex(int(l1->Vertex(1))),
                                        P(5, 1), false);
    circle = gf.CreateCircle(P(10, 0), P(11, 0));
    radius = df.CreateRadialDimension(s.ConstGetGeom(circle), P(12, 1), 0, false);
    atr_String message;
    df.AddParameter("r", "", cow_String(std::to_string(radius).c_str()), "1.5", message);
    EXPECT_TRUE(s.Evaluate(0));
  }
  omi_BlkBitVect CircleOnly() const {
    omi_BlkBitVect set;
    set.SetBit(uint32_t(circle));
    return set;
  }
  // Everything a refusal must leave as it was.
  std::string State() const {
    std::ostringstream o;
    o.precision(17);
    for (auto const& v : s.Vertices()) o << v->GetID() << ":" << v->Point().X() << "," << v->Point().Y() << " ";
    for (auto const& d : s.Dims()) o << "d" << d->GetID() << "=" << d->GetValue() << (d->IsReference() ? "r " : " ");
    for (auto const& p : s.Parameters()) o << p.name.Std() << "=" << p.expression.Std() << "/" << p.value << " ";
    o << s.NmrGeoms() << "/" << s.NmrConstraints() << "/" << s.NmrParameters();
    return o.str();
  }
};

struct Entry {
  char const* name;
  std::function<void(Fixture&)> act;  // each refuses, by exception or answer
};

class skc_NonFinite : public ::testing::TestWithParam<Entry> {};

TEST_P(skc_NonFinite, IsRefusedAndTheSketchUnchanged) {
  Fixture f;
  std::string before = f.State();
  GetParam().act(f);
  EXPECT_EQ(f.State(), before);
  // What the sketch held still holds.
  EXPECT_TRUE(f.s.Evaluate(1));
  EXPECT_EQ(f.State(), before);
  EXPECT_NEAR(f.s.Measure(*f.s.ConstGetDimension(f.width)), 4.0, 1e-9);
  EXPECT_NEAR(f.s.Measure(*f.s.ConstGetDimension(f.radius)), 1.5, 1e-9);
  EXPECT_EQ(f.s.ConstGetDimension(f.width)->SolveStatus() == 1, false);
}

// A dimension value that cannot be set throws the value error with its text.
std::function<void(Fixture&)> SetValue(int Fixture::*dim, double v, char const* text) {
  return [=](Fixture& f) {
    EXPECT_THROW_TEXT(f.s.GetDimension(f.*dim)->SetValue(v), omu_ValueErrorException, text);
  };
}

std::function<void(Fixture&)> Parameter(char const* expression, bool drives) {
  return [=](Fixture& f) {
    skc_DimFactory df(&f.s);
    atr_String message;
    cow_String path = drives ? cow_String(std::to_string(f.width).c_str()) : cow_String();
    EXPECT_EQ(df.AddParameter("p", "", path, expression, message), nullptr);
    EXPECT_FALSE(message.IsEmpty());
  };
}

// A parameter whose expression is changed to a bad one: the solve fails and
// applies nothing; the expression is put back before the sketch is compared.
std::function<void(Fixture&)> Expression(char const* expression) {
  return [=](Fixture& f) {
    skc_Parameter* p = f.s.GetParameter("r");
    cow_String kept = p->expression;
    p->expression = expression;
    atr_String message;
    EXPECT_FALSE(f.s.UpdateParameters(&message));
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_FALSE(f.s.Evaluate(1));
    p->expression = kept;
  };
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, skc_NonFinite,
    ::testing::Values(
        Entry{"SetValueNaN", SetValue(&Fixture::width, kNaN, "A dimension value must be finite.")},
        Entry{"SetValueInfinity", SetValue(&Fixture::width, kInf, "A dimension value must be finite.")},
        Entry{"SetValueMinusInfinity", SetValue(&Fixture::height, -kInf, "A dimension value must be finite.")},
        Entry{"SetValueNegative", SetValue(&Fixture::width, -2.0, "A dimension value cannot be negative.")},
        Entry{"SetValueZeroRadius", SetValue(&Fixture::radius, 0.0, "Zero radius is not allowed.")},
        Entry{"SetValueRadiusNaN", SetValue(&Fixture::radius, kNaN, "A dimension value must be finite.")},
        Entry{"AddDimensionNaN",
              [](Fixture& f) {
                unsigned next = f.s.NextItemId();
                auto const* l0 = f.s.ConstGetGeom(f.line);
                EXPECT_THROW(f.s.AddDim(skm_DimKind::Oblique, {l0->Vertex(0), l0->Vertex(1)}, kNaN, gp_Pnt2d(), false),
                             omu_ValueErrorException);
                EXPECT_EQ(f.s.NextItemId(), next);
              }},
        Entry{"ParameterOverflows", Parameter("1e999", false)},
        Entry{"ParameterOverflowsByPower", Parameter("10^400", false)},
        Entry{"ParameterDividesByZero", Parameter("1/0", false)},
        Entry{"ParameterRootOfNegative", Parameter("sqrt(-1)", false)},
        Entry{"ParameterNamesNaN", Parameter("nan", false)},
        Entry{"ParameterNamesInf", Parameter("inf", false)},
        Entry{"ParameterNegativeForADimension", Parameter("-3", true)},
        Entry{"ExpressionOverflows", Expression("1e308*10")},
        Entry{"ExpressionNegativeRadius", Expression("-1.5")},
        Entry{"ExpressionZeroRadius", Expression("0")},
        Entry{"DragNaN", [](Fixture& f) { EXPECT_FALSE(f.s.DynamicEvaluate(f.circle, kNaN, 0.0)); }},
        Entry{"DragInfinity", [](Fixture& f) { EXPECT_FALSE(f.s.DynamicEvaluate(f.circle, 0.0, kInf)); }},
        Entry{"TranslateNaN",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                f.s.Translate(all, gsl_Vector(kNaN, 0, 0));
              }},
        Entry{"RotateNaN",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                f.s.Rotate(all, P(0, 0), kNaN);
              }},
        Entry{"RotateAboutInfinity",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                f.s.Rotate(all, P(kInf, 0), 90.0);
              }},
        Entry{"ScaleNaN",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                f.s.Scale(all, P(0, 0), kNaN);
              }},
        Entry{"MirrorThroughNaN",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                f.s.Mirror(all, P(0, 0), P(kNaN, 1));
              }},
        Entry{"CopyTransformNaN",
              [](Fixture& f) {
                omi_BlkBitVect all = f.CircleOnly();
                gp_Trsf2d t;
                t.SetTranslation(gp_Vec2d(kNaN, 1.0));
                EXPECT_EQ(f.s.CopyTransform(all, t, 1).Length(), 0);
                EXPECT_EQ(f.s.CopyTransform(all, t, 0).Length(), 0);
              }},
        Entry{"CreateLineNaN",
              [](Fixture& f) { EXPECT_EQ(skc_GeomFactory(&f.s).CreateLine(P(kNaN, 0), P(1, 1)), -1); }},
        Entry{"CreateCircleInfinity",
              [](Fixture& f) { EXPECT_EQ(skc_GeomFactory(&f.s).CreateCircle(P(0, 0), P(kInf, 1)), -1); }},
        Entry{"CreateRectangleAngleNaN",
              [](Fixture& f) { EXPECT_FALSE(skc_GeomFactory(&f.s).CreateRectangle(P(20, 0), P(22, 1), kNaN)); }},
        Entry{"OffsetNaN",
              [](Fixture& f) {
                omi_BlkBitVect all;
                all.SetBit(uint32_t(f.line));
                EXPECT_FALSE(skc_GeomFactory(&f.s).CreateOffset(all, kNaN, true, false, 0));
              }},
        Entry{"FilletNaN",
              [](Fixture& f) {
                cow_List<int> ids = f.s.GetGeomIds();
                atr_String message;
                EXPECT_EQ(skc_GeomFactory(&f.s).CreateFillet(ids[0], ids[1], P(3, 0), P(4, 1), kNaN, message), -1);
              }},
        Entry{"DimensionTextNaN",
              [](Fixture& f) {
                auto const* l = f.s.ConstGetGeom(f.line);
                EXPECT_EQ(skc_DimFactory(&f.s).CreateObliqueDimension(f.s.ConstGetVertex(int(l->Vertex(0))),
                                                                      f.s.ConstGetVertex(int(l->Vertex(1))),
                                                                      P(kNaN, 0), false),
                          -1);
              }}),
    [](::testing::TestParamInfo<Entry> const& info) { return std::string(info.param.name); });

// The fault that started it: a value the solver could not take was dropped
// and the solve answered true with the dimension not holding.
TEST(skc_NonFinite, SolveNeverClaimsAValueItDidNotApply) {
  Fixture f;
  EXPECT_THROW(f.s.GetDimension(f.width)->SetValue(kNaN), omu_ValueErrorException);
  f.s.GetDimension(f.width)->SetValue(6.0);
  ASSERT_TRUE(f.s.Evaluate(1));
  EXPECT_NEAR(f.s.Measure(*f.s.ConstGetDimension(f.width)), 6.0, 1e-9);
  EXPECT_EQ(f.s.ConstGetDimension(f.width)->GetValue(), 6.0);
}
}  // namespace
