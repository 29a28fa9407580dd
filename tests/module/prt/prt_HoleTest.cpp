// The hole: blind and through-all cylinders placed by two edge offsets on a
// plane of a 100 x 100 x 20 block, its parameters and failures, its status
// lines and its stored form.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
#include "mem_OwnedAs.h"
#include "prtF_Hole.h"
#include "prt_BlockFixture.h"
#include "tst_Support.h"

namespace {
std::string ErrorText() { return cax_GetErrorString() ? cax_GetErrorString() : ""; }

double const Block = prt_BlockFixture::Block;

class HoleTest : public prt_BlockFixture {
public:
  gml_CoedgeGI const& EdgeAt(double x, double y, double z) const {
    auto* e = gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
    EXPECT_NE(e, nullptr);
    return *Model()->EdgeToCoedge(e);
  }
  gmu_Plane Top() const {
    return gmu_Plane(*gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(50, 50, 20))), blockId);
  }
  // Offsets from the top's front edge (y = 0) and left edge (x = 0).
  prtF_Hole* Blind(double diameter, double d1, double d2, double depth) {
    return new prtF_Hole(ftr_OWNER_ID, &list, Top(), false, diameter, EdgeAt(50, 0, 20), d1, EdgeAt(0, 50, 20), d2,
                         depth);
  }
  prtF_Hole* Through(gsl_Plane const& plane, double diameter, double d1, double d2) {
    return new prtF_Hole(ftr_OWNER_ID, &list, plane, false, diameter, EdgeAt(50, 0, 20), d1, EdgeAt(0, 50, 20), d2);
  }
  // Whether the hole's wall passes through the point.
  bool WallAt(double x, double y, double z) const {
    auto* f = gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z), 1e-6));
    return f && f->SurfaceKind() == gml_CylinderSurface;
  }
};

TEST_F(HoleTest, BlindAndThroughHolesRemoveTheirCylinders) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Blind(6, 20, 30, 8)))) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 72 * M_PI, 1e-6 * Block);
  EXPECT_TRUE(WallAt(33, 20, 19));  // centre (30, 20), radius 3, 8 deep
  EXPECT_FALSE(WallAt(33, 20, 11));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Through(Top(), 6, 60, 70)))) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 72 * M_PI - 9 * M_PI * 20, 1e-6 * Block);
  EXPECT_TRUE(WallAt(73, 60, 1));
}

// Changing "distFromE1" moves the hole; it stays on the sides of the edges
// fixed at its first regeneration.
TEST_F(HoleTest, OffsetsMoveTheHoleOnItsSides) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Blind(6, 20, 30, 8)))) << ErrorText();
  int id = list.LastActiveId();
  auto const* hole = static_cast<prtF_Hole const*>(list.ConstGet(id));
  EXPECT_NEAR(hole->GetPosition().GetPosition().y(), 20, 1e-9);
  ASSERT_TRUE(list.Get(id)->SetParamValue("distFromE1", 40));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  hole = static_cast<prtF_Hole const*>(list.ConstGet(id));
  EXPECT_NEAR(hole->GetPosition().GetPosition().x(), 30, 1e-9);
  EXPECT_NEAR(hole->GetPosition().GetPosition().y(), 40, 1e-9);
  EXPECT_TRUE(WallAt(33, 40, 19));
  EXPECT_FALSE(WallAt(33, 20, 19));
  EXPECT_NEAR(Volume(), Block - 72 * M_PI, 1e-6 * Block);
  ASSERT_TRUE(list.Get(id)->SetParamValue("diameter", 10));
  ASSERT_TRUE(list.Get(id)->SetParamValue("depth", 4));
  ASSERT_TRUE(list.Regenerate()) << ErrorText();
  EXPECT_NEAR(Volume(), Block - 25 * M_PI * 4, 1e-6 * Block);
}

TEST_F(HoleTest, FailuresLeaveThePartAsItWas) {
  struct Row {
    char const* name;
    std::function<prtF_Hole*(HoleTest&)> make;
    char const* message;
  };
  double const tol = gsl_Util::DistanceResolution();
  Row const rows[] = {
      {"diameter below the tolerance", [&](HoleTest& t) { return t.Blind(tol / 2, 20, 30, 8); }, ""},
      {"depth below the tolerance", [&](HoleTest& t) { return t.Blind(6, 20, 30, tol / 2); }, ""},
      {"parallel edges", [](HoleTest& t) {
         return new prtF_Hole(ftr_OWNER_ID, &t.list, t.Top(), false, 6, t.EdgeAt(50, 0, 20), 20, t.EdgeAt(50, 100, 20),
                              30, 8);
       }, ""},
      {"through all from a far plane", [](HoleTest& t) {
         return t.Through(gsl_Plane(gsl_Point(50, 50, 2e6), gsl_Vector(0, 0, 1)), 6, 20, 30);
       }, "Extrude distance is too big, try choosing a plane that lies closer to the geometry"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    int faces = Model()->NumberOfFaces();
    cax_ClearError();
    std::unique_ptr<prtF_Hole> hole(row.make(*this));
    EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::move(hole)));
    EXPECT_EQ(ErrorText(), row.message);
    EXPECT_NEAR(Volume(), Block, 1e-9);
    EXPECT_EQ(Model()->NumberOfFaces(), faces);
  }
}

TEST_F(HoleTest, DescriptionsAndStatusLines) {
  std::unique_ptr<prtF_Hole> blind(Blind(6, 20, 30, 8));
  std::unique_ptr<prtF_Hole> thru(Through(Top(), 6, 20, 30));
  EXPECT_EQ(std::string(blind->GetSpecDescription().Text()), "Cut circular hole, blind");
  EXPECT_EQ(std::string(thru->GetSpecDescription().Text()), "Cut circular hole, through-all");
  EXPECT_EQ(std::string(blind->GetDescription().Text()), "Cut circular hole");
  std::ostringstream b, t;
  blind->Print(b);
  thru->Print(t);
  std::string id = std::to_string(blind->GetId());
  EXPECT_EQ(b.str(), "Blind hole feature, id:\t" + id +
                         "\n\tDiameter:\t6\n\t1st offset:\t20\n\t2nd offset:\t30\n\tDepth:\t8\n\tStatus\tOK\n");
  EXPECT_EQ(t.str(), "Thru' hole feature, id:\t" + std::to_string(thru->GetId()) +
                         "\n\tDiameter:\t6\n\t1st offset:\t20\n\t2nd offset:\t30\n\tStatus\tOK\n");
  EXPECT_EQ(blind->GetParamByName("depth")->value, 8.0);
  EXPECT_EQ(thru->GetParamByName("depth"), nullptr);
  EXPECT_EQ(blind->GetRadius(), 3.0);
  blind->SetRadius(4);
  EXPECT_EQ(blind->GetDiameter(), 8.0);
}

TEST_F(HoleTest, CopiesAndStoredForms) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Blind(6, 20, 30, 8)))) << ErrorText();
  auto const& hole = static_cast<prtF_Hole const&>(*list.ConstGet(list.LastActiveId()));
  std::unique_ptr<prtF_Hole> copy = mem_OwnedAs<prtF_Hole>(hole.Copy());
  EXPECT_TRUE(copy->TargetPlane().SharesWith(hole.TargetPlane()));
  EXPECT_NE(copy->GetPosition().FirstDescriptor(), hole.GetPosition().FirstDescriptor());
  std::unique_ptr<prtF_Hole> back(tst_RoundTrip(hole));
  EXPECT_TRUE(back->IsOk());
  EXPECT_EQ(back->GetFeatureType(), 26);
  EXPECT_EQ(back->GetDiameter(), 6.0);
  EXPECT_EQ(back->GetDepth(), 8.0);
  EXPECT_FALSE(back->GetPosition().IsFirstRegeneration());
  EXPECT_NEAR(back->GetPosition().GetPosition().y(), 20, 1e-9);
  auto const* plane = dynamic_cast<gmu_Plane const*>(back->TargetPlane().ConstGet());
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->OwnerFeatureId(), blockId);
  EXPECT_EQ(back->GetParentIDs().Length(), hole.GetParentIDs().Length());
}
}  // namespace

// A hole through a part that also holds free wire edges (one above the
// block, one crossing it away from the hole) cuts the solid and leaves the
// wires as they were; so does a solid united onto it.
TEST_F(HoleTest, AHoleCutsAPartThatHoldsFreeWireEdges) {
  TopoDS_Shape above = BRepBuilderAPI_MakeEdge(gp_Pnt(10, 10, 30), gp_Pnt(90, 10, 30)).Edge();
  TopoDS_Shape across = BRepBuilderAPI_MakeEdge(gp_Pnt(10, 90, -5), gp_Pnt(10, 90, 25)).Edge();
  for (TopoDS_Shape const& wire : {above, across}) ASSERT_TRUE(Add(new tst_ToolFeature(&list, wire))) << ErrorText();
  std::size_t wires = Model()->GetWireEdges().size();
  ASSERT_GE(wires, 2u);
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::unique_ptr<ftr_Feature>(Through(Top(), 6, 60, 70)))) << ErrorText();
  GProp_GProps props;
  BRepGProp::VolumeProperties(Model()->Body(), props);
  EXPECT_NEAR(props.Mass(), Block - 9 * M_PI * 20, 1e-6 * Block);
  EXPECT_TRUE(WallAt(73, 60, 1));
  EXPECT_EQ(Model()->GetWireEdges().size(), wires);
  // A solid united onto it, beside the crossing wire.
  ASSERT_TRUE(Add(new tst_ToolFeature(&list, BRepPrimAPI_MakeBox(gp_Pnt(40, 40, 20), 10, 10, 5).Shape())))
      << ErrorText();
  BRepGProp::VolumeProperties(Model()->Body(), props);
  EXPECT_NEAR(props.Mass(), Block - 9 * M_PI * 20 + 500, 1e-6 * Block);
  EXPECT_EQ(Model()->GetWireEdges().size(), wires);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->GetWireEdges().size(), wires);
}
