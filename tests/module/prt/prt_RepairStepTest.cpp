// The entity-removal and entity-addition repair features on bodies written
// to STEP and read back, as imported parts come: the reader's compounds,
// tolerances and shells in place of the ones built in code. Volumes and
// areas by the kernel's properties.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "prtF_RepairFeatures.h"
#include "prt_BlockFixture.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {
double SolidVolume(TopoDS_Shape const& s) {
  double v = 0;
  for (TopExp_Explorer e(s, TopAbs_SOLID); e.More(); e.Next()) {
    GProp_GProps p;
    BRepGProp::VolumeProperties(e.Current(), p);
    v += p.Mass();
  }
  return v;
}
double FaceArea(TopoDS_Shape const& s) {
  GProp_GProps p;
  BRepGProp::SurfaceProperties(s, p);
  return p.Mass();
}
TopoDS_Shape Cube() { return BRepPrimAPI_MakeBox(10, 10, 10).Shape(); }
TopoDS_Shape FilletedCube() {
  TopoDS_Shape box = Cube();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    GProp_GProps p;
    BRepGProp::LinearProperties(e.Current(), p);
    if (std::abs(p.CentreOfMass().X() - 10) < 1e-9 && std::abs(p.CentreOfMass().Y() - 10) < 1e-9)
      fillet.Add(2.0, TopoDS::Edge(e.Current()));
  }
  return fillet.Shape();
}
// The cube's faces sewn into one shell, all six or all but the top.
TopoDS_Shape CubeShell(bool withTop) {
  BRepBuilderAPI_Sewing sew(1e-6);
  for (TopExp_Explorer e(Cube(), TopAbs_FACE); e.More(); e.Next()) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(e.Current(), p);
    if (withTop || p.CentreOfMass().Z() < 10 - 1e-9) sew.Add(e.Current());
  }
  sew.Perform();
  return sew.SewedShape();
}

class RepairStepTest : public prt_PartFixture {
public:
  void SetUp() override {
    prt_PartFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  // The shape through a STEP file into the part.
  void Import(TopoDS_Shape const& shape) {
    std::string path = dir.File("body.step");
    ASSERT_TRUE(cax_WriteStepFile(shape, path));
    TopoDS_Shape read = cax_ReadBodyFile(path);
    ASSERT_FALSE(read.IsNull());
    ASSERT_TRUE(Add(new tst_ToolFeature(&list, read)));
  }
  TopoDS_Shape Body() const { return Model()->Body(); }
  gml_FaceGI* FaceAt(double x, double y, double z) const {
    return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  gml_EdgeGI* EdgeAt(double x, double y, double z) const {
    return gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
  }
  prtF_Descriptors<geu_FaceDescriptor> FacesAt(std::vector<gsl_Point> const& points) const {
    prtF_Descriptors<geu_FaceDescriptor> d;
    for (gsl_Point const& p : points)
      if (gml_FaceGI* f = FaceAt(p.x(), p.y(), p.z())) d.push_back(std::make_unique<geu_FaceDescriptor>(*f));
    return d;
  }
  tst_TempDir dir;
};

struct StepCase {
  char const* name;
  std::function<TopoDS_Shape()> body;
  std::function<ftr_Feature*(RepairStepTest&)> repair;
  int faces;        // after the repair
  int solids;       // after the repair
  double volume;    // of the solids (an opened solid's, not checked, < 0)
  double area;      // of all faces
  int wireEdges;    // after the repair
};
void PrintTo(StepCase const& c, std::ostream* os) { *os << c.name; }

class RepairStepCaseTest : public RepairStepTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RepairStepCaseTest, RepairsTheImportedBody) {
  StepCase const& c = GetParam();
  Import(c.body());
  ftr_Feature* f = c.repair(*this);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Add(f));
  EXPECT_EQ(Model()->NumberOfFaces(), c.faces);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), c.solids);
  if (c.volume >= 0) EXPECT_NEAR(SolidVolume(Body()), c.volume, 1e-6);
  EXPECT_NEAR(FaceArea(Body()), c.area, 1e-6);
  EXPECT_EQ(int(Model()->GetWireEdges().size()), c.wireEdges);
}

double const r = 2.0;
double const filletArea = 600.0 - 2 * r * r * (1 - M_PI / 4) - 2 * 10 * r + 10 * M_PI * r / 2;

INSTANTIATE_TEST_SUITE_P(
    Imported, RepairStepCaseTest,
    ::testing::Values(
        StepCase{"FaceOfACube", Cube,
                 [](RepairStepTest& t) -> ftr_Feature* {
                   return new prtF_DeleteFaces(&t.list, t.FacesAt({gsl_Point(5, 5, 10)}), false);
                 },
                 5, 1, -1.0, 500.0, 0},
        StepCase{"FaceOfACubeWithItsCell", Cube,
                 [](RepairStepTest& t) -> ftr_Feature* {
                   return new prtF_DeleteFaces(&t.list, t.FacesAt({gsl_Point(5, 5, 10)}), true);
                 },
                 5, 0, 0.0, 500.0, 0},
        StepCase{"FilletStitched", FilletedCube,
                 [](RepairStepTest& t) -> ftr_Feature* {
                   return new prtF_DeleteFacesAndStitch(
                       &t.list, t.FacesAt({gsl_Point(10 - r + r * std::cos(M_PI / 4), 10 - r + r * std::sin(M_PI / 4), 5)}));
                 },
                 6, 1, 1000.0, 600.0, 0},
        StepCase{"CellOfTwo",
                 [] { return tst_Compound({Cube(), BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 10, 10, 10).Shape()}); },
                 [](RepairStepTest& t) -> ftr_Feature* {
                   for (int i = 1; i <= t.Model()->NumberOfCells(); ++i) {
                     GProp_GProps p;
                     BRepGProp::VolumeProperties(t.Model()->GetCell(i)->Shape(), p);
                     if (p.CentreOfMass().X() > 10)
                       return new prtF_DeleteCells(&t.list, prtF_Own(geu_CellDescriptor(*t.Model()->GetCell(i))));
                   }
                   return nullptr;
                 },
                 12, 1, 1000.0, 1200.0, 0},
        StepCase{"ClosedShellMadeACell", [] { return CubeShell(true); },
                 [](RepairStepTest& t) -> ftr_Feature* {
                   return new prtF_AddCells(&t.list, t.FacesAt({gsl_Point(5, 5, 10)}), false);
                 },
                 6, 1, 1000.0, 600.0, 0},
        StepCase{"OpenBoxClosed", [] { return CubeShell(false); },
                 [](RepairStepTest& t) -> ftr_Feature* {
                   prtF_Descriptors<geu_EdgeDescriptor> loop;
                   for (gsl_Point p : {gsl_Point(5, 0, 10), gsl_Point(10, 5, 10), gsl_Point(5, 10, 10), gsl_Point(0, 5, 10)})
                     if (gml_EdgeGI* e = t.EdgeAt(p.x(), p.y(), p.z())) loop.push_back(std::make_unique<geu_EdgeDescriptor>(*e));
                   return new prtF_AddFaces(&t.list, std::move(loop), true, 0);
                 },
                 6, 0, 0.0, 600.0, 0},
        StepCase{"WireEdgeRemoved",
                 [] { return tst_Compound({Cube(), BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)).Edge()}); },
                 [](RepairStepTest& t) -> ftr_Feature* {
                   gml_EdgeGI* e = t.EdgeAt(25, 0, 0);
                   return e ? new prtF_DeleteWireEdges(&t.list, prtF_Own(geu_EdgeDescriptor(*e))) : nullptr;
                 },
                 6, 1, 1000.0, 600.0, 0}),
    [](::testing::TestParamInfo<StepCase> const& i) { return std::string(i.param.name); });

// The fillet's neighbours are found again by the descriptors taken before
// the stitch, and a wire edge beside the imported body goes with a warning.
TEST_F(RepairStepTest, StitchOnAnImportedBodyKeepsItsFacesAndWarnsOfTheWire) {
  Import(tst_Compound({FilletedCube(), BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)).Edge()}));
  ASSERT_EQ(Model()->NumberOfFaces(), 7);
  ASSERT_EQ(Model()->GetWireEdges().size(), 1u);
  EXPECT_NEAR(FaceArea(Body()), filletArea, 1e-6);
  geu_FaceDescriptor top(*FaceAt(5, 5, 10)), side(*FaceAt(10, 5, 5));
  ASSERT_TRUE(Add(new prtF_DeleteFacesAndStitch(
      &list, FacesAt({gsl_Point(10 - r + r * std::cos(M_PI / 4), 10 - r + r * std::sin(M_PI / 4), 5)}))));
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  for (geu_FaceDescriptor const* d : {&top, &side}) {
    gml_FaceGI* f = d->FindFaceUnique(Model());
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(FaceArea(f->Shape()), 100.0, 1e-6);
  }
  EXPECT_TRUE(Model()->GetWireEdges().empty());
  std::vector<cow_String> warnings = cmdC_GetWIP()->Texts(wip_Record::WARNING);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(std::string(warnings[0].Text()),
            "Inspect the part. Stitching may have deleted wire edges, redundant vertices and redundant edges from it");
}

// A strip of an imported body goes alone: its two neighbours, which now
// share one edge, keep their areas, and the other strip stays.
TEST_F(RepairStepTest, SmallFaceRemovalOnAnImportedBodyTakesThePickedStrip) {
  Import(tst_ChamferedBox());
  ASSERT_EQ(Model()->NumberOfFaces(), 8);
  double strip = FaceArea(FaceAt(5, 0.01, 9.99)->Shape());
  EXPECT_NEAR(strip, 0.2 * std::sqrt(2.0), 1e-9);
  ASSERT_TRUE(Add(new prtF_RemoveSmallFaces(&list, FacesAt({gsl_Point(5, 0.01, 9.99)}))));
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
  EXPECT_TRUE(BRepCheck_Analyzer(Body()).IsValid());
  gml_FaceGI* top = FaceAt(5, 5, 10);
  gml_FaceGI* front = FaceAt(5, 0, 5);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_NEAR(FaceArea(top->Shape()), 99.8, 1e-6);
  EXPECT_NEAR(FaceArea(front->Shape()), 99.8, 1e-6);
  TopTools_IndexedMapOfShape topEdges;
  TopExp::MapShapes(top->Shape(), TopAbs_EDGE, topEdges);
  int shared = 0;
  for (TopExp_Explorer e(front->Shape(), TopAbs_EDGE); e.More(); e.Next()) shared += topEdges.Contains(e.Current());
  EXPECT_EQ(shared, 1);
  gml_FaceGI* other = FaceAt(5, 9.99, 0.01);
  ASSERT_NE(other, nullptr);
  EXPECT_NEAR(FaceArea(other->Shape()), strip, 1e-9);
}

// On a real part: a narrow face (0.75 long, 0.05 wide) goes and the solid
// stays valid with nearly its volume; its widest face is refused.
TEST_F(RepairStepTest, SmallFaceRemovalOnARealPart) {
  TST_REAL_PART_OR_SKIP(path, "linkrods.step");
  TopoDS_Shape read = cax_ReadBodyFile(path);
  ASSERT_FALSE(read.IsNull());
  ASSERT_TRUE(Add(new tst_ToolFeature(&list, read)));
  int faces = Model()->NumberOfFaces();
  double volume = SolidVolume(Body());
  gml_FaceGI* narrow = tst_FaceNear(*Model(), gsl_Point(4.2973, 2.6253, 0.9749));
  ASSERT_NE(narrow, nullptr);
  ASSERT_NEAR(FaceArea(narrow->Shape()), 0.03907, 1e-4);
  gml_FaceGI* widest = nullptr;
  for (int i = 1; i <= faces; ++i)
    if (!widest || FaceArea(Model()->GetFace(i)->Shape()) > FaceArea(widest->Shape())) widest = Model()->GetFace(i);
  std::unique_ptr<ftr_Feature> wide(new prtF_RemoveSmallFaces(&list, prtF_Own(geu_FaceDescriptor(*widest))));
  EXPECT_FALSE(wide->Regenerate(list));
  EXPECT_FALSE(wide->IsOk());
  EXPECT_EQ(Model()->NumberOfFaces(), faces);

  ASSERT_TRUE(Add(new prtF_RemoveSmallFaces(&list, prtF_Own(geu_FaceDescriptor(*narrow)))));
  EXPECT_EQ(Model()->NumberOfFaces(), faces - 1);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
  EXPECT_TRUE(BRepCheck_Analyzer(Body()).IsValid());
  EXPECT_NEAR(SolidVolume(Body()), volume, 0.005 * volume);
}
}  // namespace
namespace {
// A curved sliver of an imported filleted cube: the round (radius 2 about
// x = y = 8) cut along its rulings 0.01 rad from its edge at x = 10.
TEST_F(RepairStepTest, SliverRemovalOnAnImportedRound) {
  Import(FilletedCube());
  ASSERT_EQ(Model()->NumberOfFaces(), 7);
  int edges = Model()->NumberOfEdges();
  double volume = SolidVolume(Body());
  double c = 8 + 2 * std::cos(0.01), s = 8 + 2 * std::sin(0.01);
  gsl_Point onRound(8 + 2 * std::cos(M_PI / 4), 8 + 2 * std::sin(M_PI / 4), 5);
  ASSERT_TRUE(Add(new prtF_RemoveSliverFaces(&list, FacesAt({onRound}),
                                             cow_COW<gsl_Dot>(std::make_unique<gsl_Dot>(gsl_Point(c, s, 10))),
                                             cow_COW<gsl_Dot>(std::make_unique<gsl_Dot>(gsl_Point(c, s, 0))))));
  EXPECT_TRUE(list.ConstGet(list.LastActiveId())->IsOk());
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_EQ(Model()->NumberOfEdges(), edges);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
  EXPECT_TRUE(BRepCheck_Analyzer(Body()).IsValid());
  // The body is tolerant over the old sliver: the volume drifts (0.07 %).
  EXPECT_NEAR(SolidVolume(Body()), volume, 0.002 * volume);
  // The round reaches the side face again, over its whole width.
  gml_FaceGI* round = FaceAt(onRound.x(), onRound.y(), onRound.z());
  gml_FaceGI* side = FaceAt(10, 4, 5);
  ASSERT_NE(round, nullptr);
  ASSERT_NE(side, nullptr);
  TopTools_IndexedMapOfShape roundEdges;
  TopExp::MapShapes(round->Shape(), TopAbs_EDGE, roundEdges);
  int shared = 0;
  for (TopExp_Explorer e(side->Shape(), TopAbs_EDGE); e.More(); e.Next()) shared += roundEdges.Contains(e.Current());
  EXPECT_EQ(shared, 1);
  EXPECT_NEAR(FaceArea(round->Shape()), 10 * M_PI, 0.05);
}
}  // namespace
