// The entity-removal and entity-addition repair features on parts built in
// code: their family table, the geometry they leave (checked by the
// kernel's own properties and counts), the lookups of their entities after
// earlier changes, the messages, copies and the wire-edge parents.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <TopoDS_Vertex.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <gp_Pln.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFill.hxx>
#include <TopExp_Explorer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <ShapeBuild_Edge.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_RepairFeatures.h"
#include "prt_BlockFixture.h"
#include "prt_TestFeatures.h"
#include "tst_Geometry.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"

namespace {
double VolumeOf(TopoDS_Shape const& s) {
  GProp_GProps p;
  BRepGProp::VolumeProperties(s, p);
  return p.Mass();
}
// The volume of the solids alone (a closed shell has an enclosed volume too).
double SolidVolume(TopoDS_Shape const& s) {
  double v = 0;
  for (TopExp_Explorer e(s, TopAbs_SOLID); e.More(); e.Next()) v += VolumeOf(e.Current());
  return v;
}
double AreaOf(TopoDS_Shape const& s) {
  GProp_GProps p;
  BRepGProp::SurfaceProperties(s, p);
  return p.Mass();
}

// Adds a shape to the part's model beside what is there, without a Boolean.
class ShapeFeature : public prtF_Feature {
public:
  ShapeFeature(ftr_FeatureList* list, TopoDS_Shape const& shape) : prtF_Feature(ftr_OWNER_ID, list), shape_(shape) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<ShapeFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList&) override {
    GetOrAddEvaluatedGeom();
    std::unique_ptr<cax_Body> body(cax_Body_CreateBody(shape_));
    ok_ = CombineBody(body.get());
    return ok_;
  }

private:
  TopoDS_Shape shape_;
  bool ok_ = false;
};

TopoDS_Shape Wire(gp_Pnt a, gp_Pnt b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

// The faces of a 10-cube but its top, sewn into one open shell.
TopoDS_Shape OpenBox() {
  BRepBuilderAPI_Sewing sew(1e-6);
  for (TopExp_Explorer e(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), TopAbs_FACE); e.More(); e.Next()) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(e.Current(), p);
    if (p.CentreOfMass().Z() < 10 - 1e-9) sew.Add(e.Current());
  }
  sew.Perform();
  return sew.SewedShape();
}

// A ruled sheet between two skew lines: its boundary loop lies in no plane.
TopoDS_Shape TwistedSheet() {
  TopoDS_Edge a = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Edge();
  TopoDS_Edge b = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 10, 0), gp_Pnt(10, 10, 5)).Edge();
  return BRepFill::Face(a, b);
}

// A box of 10 x 10 x 10 from the origin with its edge along z at
// x = y = 10 rounded to radius 2.
TopoDS_Shape FilletedBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps p;
    BRepGProp::LinearProperties(edges(i), p);
    gp_Pnt c = p.CentreOfMass();
    if (std::abs(c.X() - 10) < 1e-9 && std::abs(c.Y() - 10) < 1e-9) fillet.Add(2.0, TopoDS::Edge(edges(i)));
  }
  return fillet.Shape();
}

class RepairTest : public prt_PartFixture {
public:
  void SetUp() override {
    prt_PartFixture::SetUp();
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override { typ_DebugFlags::SetDebugFlags(607, 0); }
  void AddBody(TopoDS_Shape const& s) { ASSERT_TRUE(Add(new tst_ToolFeature(&list, s))); }
  TopoDS_Shape Body() const { return Model()->Body(); }
  gml_FaceGI* FaceAt(double x, double y, double z) const {
    return gml_Cast<gml_FaceGI>(Model()->FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  gml_EdgeGI* EdgeAt(double x, double y, double z) const {
    return gml_Cast<gml_EdgeGI>(Model()->FindAt(gml_EdgeKind, gsl_Point(x, y, z)));
  }
  prtF_Descriptors<geu_FaceDescriptor> Faces(std::vector<gml_FaceGI*> const& faces) const {
    return prtF_Describe<geu_FaceDescriptor>(faces);
  }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  // A box of 10 x 10 x 10 from the origin.
  void AddBox() { AddBody(BRepPrimAPI_MakeBox(10, 10, 10).Shape()); }
  // The same with its edge along z at x = y = 10 rounded to radius 2.
  void AddFilletedBox() { AddBody(FilletedBox()); }
  // Removes the filleted box's round (picked at its middle) with stitching
  // and checks that a sound sharp box is left.
  void RemoveTheRoundToASoundBox() {
    double const r = 2.0;
    gml_FaceGI* round = FaceAt(10 - r + r * std::cos(M_PI / 4), 10 - r + r * std::sin(M_PI / 4), 5);
    ASSERT_NE(round, nullptr);
    ASSERT_TRUE(Add(new prtF_DeleteFacesAndStitch(&list, Faces({round})))) << cax_GetErrorString();
    EXPECT_TRUE(BRepCheck_Analyzer(Body()).IsValid());
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 6);
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 8);
    EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-2);
  }
  // Two 10-cubes side by side as two cells sharing the face at x = 10.
  void AddTwoCellBlock() {
    BRepAlgoAPI_BuilderAlgo split;
    TopTools_ListOfShape args;
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape());
    args.Append(BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 10, 10, 10).Shape());
    split.SetArguments(args);
    split.Build();
    ASSERT_TRUE(split.IsDone());
    ASSERT_TRUE(Add(new ShapeFeature(&list, split.Shape())));
  }
  gml_CellGI* RightCell() const {
    for (int i = 1; i <= Model()->NumberOfCells(); ++i) {
      GProp_GProps p;
      BRepGProp::VolumeProperties(Model()->GetCell(i)->Shape(), p);
      if (p.CentreOfMass().X() > 10) return Model()->GetCell(i);
    }
    return nullptr;
  }
  // Two boxes side by side fused: the faces they share a plane on stay
  // split by an edge at x = 10.
  void AddSplitBlock() {
    BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape(),
                          BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 10, 10, 10).Shape());
    AddBody(fuse.Shape());
  }
};

// ---- the family

struct FamilyRow {
  char const* name;
  unsigned typeId;
  int featureType;
  char const* description;
  std::function<ftr_Feature*(ftr_FeatureList*)> make;
};

TEST_F(RepairTest, FamilyTableOfTypeIdsFeatureTypesAndDescriptions) {
  std::vector<FamilyRow> rows = {
      {"DeleteFaces", 39780369, 28, "Remove faces", [](ftr_FeatureList* l) { return new prtF_DeleteFaces(l, {}, false); }},
      {"DeleteEdges", 39780372, 64, "Remove edges", [](ftr_FeatureList* l) { return new prtF_DeleteEdges(l, {}); }},
      {"DeleteVertices", 39780373, 64, "Remove vertices",
       [](ftr_FeatureList* l) { return new prtF_DeleteVertices(l, {}); }},
      {"DeleteCells", 39780374, 64, "Remove cells", [](ftr_FeatureList* l) { return new prtF_DeleteCells(l, {}); }},
      {"AddFaces", 39780375, 64, "Add faces", [](ftr_FeatureList* l) { return new prtF_AddFaces(l, {}, true, 0); }},
      {"AddCells", 39780377, 28, "Add cells",
       [](ftr_FeatureList* l) { return new prtF_AddCells(l, {}, std::vector<int>{}); }},
      {"DeleteFacesAndStitch", 39780378, 28, "Replace faces with extend",
       [](ftr_FeatureList* l) { return new prtF_DeleteFacesAndStitch(l, {}); }},
      {"Stitch", 39780379, 94, "Stitch", [](ftr_FeatureList* l) { return new prtF_Stitch(l, 0.1); }},
      {"RepairFaceNormals", 39780392, 0, "Repair face normals",
       [](ftr_FeatureList* l) { return new prtF_RepairFaceNormals(l); }},
      {"RepairInvalidEdges", 39780393, 0, "Repair invalid edges",
       [](ftr_FeatureList* l) { return new prtF_RepairInvalidEdges(l, {}); }},
      {"RemoveSmallFaces", 39780394, 83, "Repair small faces",
       [](ftr_FeatureList* l) { return new prtF_RemoveSmallFaces(l, {}); }},
      {"RemoveSmallEdges", 39780395, 84, "Repair small edges",
       [](ftr_FeatureList* l) { return new prtF_RemoveSmallEdges(l, {}); }},
      {"MergeEdges", 39780396, 85, "Merge edges", [](ftr_FeatureList* l) { return new prtF_MergeEdges(l, {}, false); }},
      {"RemoveSliverFaces", 39780397, 82, "Repair sliver",
       [](ftr_FeatureList* l) { return new prtF_RemoveSliverFaces(l, {}); }},
      {"RemoveRedundantEntities", 39780398, 92, "Remove redundant entities",
       [](ftr_FeatureList* l) { return new prtF_RemoveRedundantEntities(l, {}, {}, false); }},
      {"ConvertToPrecise", 39780399, 91, "Convert to precise",
       [](ftr_FeatureList* l) { return new prtF_ConvertToPrecise(l); }},
      {"ConvertToAnalytical", 39780400, 90, "Convert to analytical",
       [](ftr_FeatureList* l) { return new prtF_ConvertToAnalytical(l); }},
      {"ReplaceFaces", 39780401, 93, "Replace faces",
       [](ftr_FeatureList* l) { return new prtF_ReplaceFaces(l, {}, false, 0); }},
      {"DeleteWireEdges", 39780402, 87, "Remove Wire Edges",
       [](ftr_FeatureList* l) { return new prtF_DeleteWireEdges(l, {}); }},
  };
  ASSERT_EQ(rows.size(), 19u);
  for (FamilyRow const& row : rows) {
    std::unique_ptr<ftr_Feature> f(row.make(&list));
    EXPECT_EQ(f->DynTypeId(), row.typeId) << row.name;
    EXPECT_EQ(f->GetFeatureType(), row.featureType) << row.name;
    EXPECT_EQ(std::string(f->GetDescription().Text()), row.description) << row.name;
    EXPECT_EQ(std::string(f->GetSpecDescription().Text()), row.description) << row.name;
    EXPECT_EQ(std::string(f->GetName().Text()).rfind(row.description, 0), 0u) << row.name;
    // Edge removal keeps the framework's answer; the others run on invalid
    // geometry (wire edges outside the assembly).
    EXPECT_EQ(f->AllowOnInvalidGeometry(), row.typeId != 39780372u) << row.name;
    std::unique_ptr<ftr_Feature> copy(f->Copy());
    EXPECT_EQ(copy->DynTypeId(), row.typeId) << row.name;
    EXPECT_EQ(std::string(copy->GetDescription().Text()), row.description) << row.name;
  }
}

// ---- removal of faces

TEST_F(RepairTest, RemovingOneFaceOfABoxLeavesAnOpenShellOfFive) {
  for (bool deleteCells : {false, true}) {
    list = ftr_FeatureList();
    AddBox();
    ASSERT_EQ(Model()->NumberOfCells(), 1);
    ASSERT_TRUE(Add(new prtF_DeleteFaces(&list, Faces({FaceAt(5, 5, 10)}), deleteCells))) << deleteCells;
    EXPECT_EQ(Model()->NumberOfFaces(), 5) << deleteCells;
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 5) << deleteCells;
    EXPECT_NEAR(AreaOf(Body()), 500.0, 1e-6) << deleteCells;
    EXPECT_EQ(FaceAt(5, 5, 10), nullptr);
    if (deleteCells) {
      EXPECT_EQ(Model()->NumberOfCells(), 0);
      EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 0);
    }
  }
}

TEST_F(RepairTest, FaceRemovalSkipsFacesGoneSinceAndFailsWhenAllAreGone) {
  AddBox();
  std::vector<gml_FaceGI*> both = {FaceAt(5, 5, 10), FaceAt(5, 5, 0)};
  auto bothLater = Faces(both);
  std::unique_ptr<prtF_DeleteFacesAndStitch> stitch(new prtF_DeleteFacesAndStitch(&list, Faces(both)));
  ASSERT_TRUE(Add(new prtF_DeleteFaces(&list, Faces({FaceAt(5, 5, 10)}), false)));
  ASSERT_EQ(Model()->NumberOfFaces(), 5);
  // The top face is gone: the bottom one still goes.
  auto* later = new prtF_DeleteFaces(&list, std::move(bothLater), false);
  std::unique_ptr<ftr_Feature> twin(later->Copy());
  ASSERT_TRUE(Add(later));
  EXPECT_EQ(Model()->NumberOfFaces(), 4);
  EXPECT_NEAR(AreaOf(Body()), 400.0, 1e-6);
  // Neither is there any more: both classes refuse and leave the part.
  State before = PartState();
  EXPECT_FALSE(stitch->Regenerate(list));
  EXPECT_FALSE(stitch->IsOk());
  ExpectUnchanged(before);
  EXPECT_FALSE(twin->Regenerate(list));
  EXPECT_FALSE(twin->IsOk());
  ExpectUnchanged(before);
}

TEST_F(RepairTest, RemovingTheFilletFaceLeavesASharpBoxItsDescriptorsStillFind) {
  AddFilletedBox();
  ASSERT_EQ(Model()->NumberOfFaces(), 7);
  double r = 2.0;
  EXPECT_NEAR(VolumeOf(Body()), 1000.0 - 10.0 * r * r * (1 - M_PI / 4), 1e-6);
  geu_FaceDescriptor top(*FaceAt(5, 5, 10)), side(*FaceAt(10, 5, 5));
  gml_FaceGI* round = FaceAt(10 - r + r * std::cos(M_PI / 4), 10 - r + r * std::sin(M_PI / 4), 5);
  ASSERT_NE(round, nullptr);
  ASSERT_TRUE(Add(new prtF_DeleteFacesAndStitch(&list, Faces({round}))));
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  EXPECT_NEAR(VolumeOf(Body()), 1000.0, 1e-6);
  gml_FaceGI* t = top.FindFaceUnique(Model());
  gml_FaceGI* s = side.FindFaceUnique(Model());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(AreaOf(t->Shape()), 100.0, 1e-6);
  EXPECT_NEAR(AreaOf(s->Shape()), 100.0, 1e-6);
  // A clean stitch warns nothing.
  EXPECT_TRUE(Warnings().empty());
}

// A boss's side alone leaves a gap that no extension of its neighbours
// closes: the kernel keeps it and says so, and the feature fails with the
// part as it was. With its top the boss goes.
TEST_F(RepairTest, StitchRefusesAFaceItCannotTakeOutAndRemovesAWholeBoss) {
  AddBody(BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, 10), gp::DZ()), 2, 3).Shape())
              .Shape());
  ASSERT_EQ(Model()->NumberOfFaces(), 8);
  gml_FaceGI* side = FaceAt(7, 5, 11.5);
  gml_FaceGI* top = FaceAt(5, 5, 13);
  ASSERT_NE(side, nullptr);
  ASSERT_NE(top, nullptr);
  auto both = Faces({side, top});
  State before = PartState();
  std::unique_ptr<prtF_DeleteFacesAndStitch> alone(new prtF_DeleteFacesAndStitch(&list, Faces({side})));
  EXPECT_FALSE(alone->Regenerate(list));
  EXPECT_FALSE(alone->IsOk());
  ExpectUnchanged(before);
  ASSERT_TRUE(Add(new prtF_DeleteFacesAndStitch(&list, std::move(both))));
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
  EXPECT_TRUE(Warnings().empty());
}

// Stitching closes gaps in cells only: beside the filleted box, a wire edge
// and a free vertex do not survive it, and the part says so once the
// stitched model is the part's; a sheet beside is kept whole. A sheet's own
// face is refused.
TEST_F(RepairTest, StitchThatDropsWiresWarnsOnceInstalledAndKeepsSheets) {
  AddFilletedBox();
  ASSERT_TRUE(Add(new ShapeFeature(&list, Wire(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)))));
  ASSERT_TRUE(Add(new ShapeFeature(&list, BRepBuilderAPI_MakeVertex(gp_Pnt(20, 5, 0)).Vertex())));
  ASSERT_TRUE(Add(new ShapeFeature(&list, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 20), gp::DZ()), 0, 10, 0, 10).Face())));
  ASSERT_EQ(Model()->GetWireEdges().size(), 1u);
  ASSERT_EQ(Model()->NumberOfFaces(), 8);
  gml_FaceGI* sheet = FaceAt(5, 5, 20);
  ASSERT_NE(sheet, nullptr);
  geu_FaceDescriptor sheetLater(*sheet);

  State before = PartState();
  std::unique_ptr<prtF_DeleteFacesAndStitch> onSheet(new prtF_DeleteFacesAndStitch(&list, Faces({sheet})));
  EXPECT_FALSE(onSheet->Regenerate(list));
  ExpectUnchanged(before);
  EXPECT_TRUE(Warnings().empty());

  double r = 2.0;
  gml_FaceGI* round = FaceAt(10 - r + r * std::cos(M_PI / 4), 10 - r + r * std::sin(M_PI / 4), 5);
  ASSERT_NE(round, nullptr);
  ASSERT_TRUE(Add(new prtF_DeleteFacesAndStitch(&list, Faces({round}))));
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
  EXPECT_EQ(Model()->NumberOfFaces(), 7);
  EXPECT_EQ(Model()->GetWireEdges().size(), 0u);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 8 + 4);
  gml_FaceGI* kept = sheetLater.FindFaceUnique(Model());
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(AreaOf(kept->Shape()), 100.0, 1e-9);
  std::vector<cow_String> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(std::string(warnings[0].Text()),
            "Inspect the part. Stitching may have deleted wire edges, redundant vertices and redundant edges from it");
}

// The filleted box damaged as imported bodies come: its corner vertex at
// the origin stands 2e-4 off its three edges with a tolerance of 1e-7, so
// the checker refuses the body.
TopoDS_Shape CornerOffItsEdges() {
  TopoDS_Shape body = FilletedBox();
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(body, TopAbs_VERTEX, vertices);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    TopoDS_Vertex v = TopoDS::Vertex(vertices(i));
    if (BRep_Tool::Pnt(v).Distance(gp_Pnt(0, 0, 0)) < 1e-9) BRep_Builder().UpdateVertex(v, gp_Pnt(2e-4, 0, 0), 1e-7);
  }
  return body;
}

// Removing the fillet of the damaged body leaves a sound sharp box, and
// nothing else of the part went, so nothing is said.
TEST_F(RepairTest, StitchOnADamagedBodyLeavesASoundSharpBox) {
  TopoDS_Shape damaged = CornerOffItsEdges();
  ASSERT_FALSE(BRepCheck_Analyzer(damaged).IsValid());
  AddBody(damaged);
  cmdC_GetWIP()->ClearRecords();
  ASSERT_FALSE(BRepCheck_Analyzer(Body()).IsValid());
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 10);
  geu_FaceDescriptor bottom(*FaceAt(5, 5, 0));
  RemoveTheRoundToASoundBox();
  gml_FaceGI* b = bottom.FindFaceUnique(Model());
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(AreaOf(b->Shape()), 100.0, 1e-2);
  EXPECT_TRUE(Warnings().empty());
}

// The filleted box with a gap in its topology: of the three edges at the
// corner at the origin, the one along x ends at a vertex of its own 5e-4
// away (tolerance 1e-3), so the faces' wires do not close there.
TopoDS_Shape EdgeWithAVertexOfItsOwn() {
  TopoDS_Shape body = FilletedBox();
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(body, TopAbs_EDGE, edges);
  TopoDS_Edge alongX;
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps p;
    BRepGProp::LinearProperties(edges(i), p);
    if (std::abs(p.CentreOfMass().Y()) < 1e-9 && std::abs(p.CentreOfMass().Z()) < 1e-9)
      alongX = TopoDS::Edge(edges(i));
  }
  TopoDS_Vertex own = BRepBuilderAPI_MakeVertex(gp_Pnt(-5e-4, 0, 2.5e-4)).Vertex();
  BRep_Builder().UpdateVertex(own, 1e-3);
  TopoDS_Vertex first, last;
  TopExp::Vertices(alongX, first, last);
  bool const firstAtOrigin = BRep_Tool::Pnt(first).Distance(gp_Pnt(0, 0, 0)) < 1e-9;
  Handle(ShapeBuild_ReShape) reshape = new ShapeBuild_ReShape();
  reshape->Replace(alongX, firstAtOrigin ? ShapeBuild_Edge().CopyReplaceVertices(alongX, own, TopoDS_Vertex())
                                         : ShapeBuild_Edge().CopyReplaceVertices(alongX, TopoDS_Vertex(), own));
  return reshape->Apply(body);
}

// Closing the part there takes the extra vertex out, and the part says so.
TEST_F(RepairTest, StitchThatClosesAGapInTheTopologyWarns) {
  TopoDS_Shape damaged = EdgeWithAVertexOfItsOwn();
  ASSERT_FALSE(BRepCheck_Analyzer(damaged).IsValid());
  AddBody(damaged);
  cmdC_GetWIP()->ClearRecords();
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 11);
  RemoveTheRoundToASoundBox();
  std::vector<cow_String> warnings = Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(std::string(warnings[0].Text()),
            "Inspect the part. Stitching may have deleted wire edges, redundant vertices and redundant edges from it");
}

// ---- parents

// A repair's parents are the features that made the entities it records:
// beside the box, a second box added by a later feature; a face of each,
// then both; then a face the first repair made (the top, whose edge it
// merged away), and a feature that records none.
TEST_F(RepairTest, ParentsAreTheFeaturesThatMadeThePickedEntities) {
  AddSplitBlock();
  int const block = list.LastActiveId();
  ASSERT_TRUE(Add(new ShapeFeature(&list, BRepPrimAPI_MakeBox(gp_Pnt(50, 0, 0), 10, 10, 10).Shape())));
  int const beside = list.LastActiveId();
  ASSERT_NE(block, beside);
  auto parents = [](ftr_Feature const& f) {
    std::vector<int> out;
    for (int id : f.GetParentIDs()) out.push_back(id);
    return out;
  };
  gml_FaceGI* blockTop = FaceAt(5, 5, 10);
  gml_FaceGI* besideTop = FaceAt(55, 5, 10);
  ASSERT_NE(blockTop, nullptr);
  ASSERT_NE(besideTop, nullptr);
  EXPECT_EQ(parents(prtF_DeleteFaces(&list, Faces({blockTop}), false)), std::vector<int>{block});
  EXPECT_EQ(parents(prtF_DeleteFaces(&list, Faces({besideTop}), false)), std::vector<int>{beside});
  EXPECT_EQ(parents(prtF_ReplaceFaces(&list, Faces({besideTop, blockTop}), false, 0)),
            (std::vector<int>{beside, block}));
  gml_EdgeGI* seam = EdgeAt(10, 5, 10);
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(parents(prtF_DeleteEdges(&list, prtF_Own(geu_EdgeDescriptor(*seam)))), std::vector<int>{block});
  ASSERT_TRUE(Add(new prtF_DeleteEdges(&list, prtF_Own(geu_EdgeDescriptor(*seam)))));
  int const merged = list.LastActiveId();
  gml_FaceGI* top = FaceAt(15, 5, 10);
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(AreaOf(top->Shape()), 200.0, 1e-6);
  EXPECT_EQ(parents(prtF_RemoveSliverFaces(&list, Faces({top}))), std::vector<int>{merged});
  EXPECT_EQ(parents(prtF_RemoveRedundantEntities(&list, prtF_Own(geu_EdgeDescriptor(*EdgeAt(55, 0, 10))),
                                                 prtF_Own(geu_VtxDescriptor(*gml_Cast<gml_VertexGI>(
                                                     Model()->FindAt(gml_VertexKind, gsl_Point(0, 0, 0))))),
                                                 true)),
            (std::vector<int>{beside, block}));
  EXPECT_TRUE(parents(prtF_Stitch(&list, 0.1)).empty());
}

// ---- removal of edges, vertices, cells

TEST_F(RepairTest, EdgeRemovalMergesTheFacesAndNeedsEveryEdge) {
  AddSplitBlock();
  ASSERT_EQ(Model()->NumberOfFaces(), 10);
  gml_EdgeGI* topSeam = EdgeAt(10, 5, 10);
  gml_EdgeGI* bottomSeam = EdgeAt(10, 5, 0);
  ASSERT_NE(topSeam, nullptr);
  ASSERT_NE(bottomSeam, nullptr);
  geu_EdgeDescriptor bottom(*bottomSeam), topDescriptor(*topSeam);
  ASSERT_TRUE(Add(new prtF_DeleteEdges(&list, prtF_Own(geu_EdgeDescriptor(*topSeam)))));
  EXPECT_EQ(Model()->NumberOfFaces(), 9);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 9);
  EXPECT_NEAR(VolumeOf(Body()), 2000.0, 1e-6);
  EXPECT_NEAR(AreaOf(FaceAt(5, 5, 10)->Shape()), 200.0, 1e-6);
  // One of the two edges is gone now: nothing is removed.
  State before = PartState();
  ASSERT_NE(bottom.FindEdgeUnique(Model()), nullptr);
  prtF_DeleteEdges gone(&list, prtF_Own(geu_EdgeDescriptor(bottom), geu_EdgeDescriptor(topDescriptor)));
  EXPECT_FALSE(gone.Regenerate(list));
  EXPECT_FALSE(gone.IsOk());
  ExpectUnchanged(before);
}

TEST_F(RepairTest, RedundantEntityRemovalSucceedsWhenEitherStepDoes) {
  AddSplitBlock();
  ASSERT_EQ(Model()->NumberOfFaces(), 10);
  gml_EdgeGI* topSeam = EdgeAt(10, 5, 10);
  ASSERT_NE(topSeam, nullptr);
  // A box corner is not redundant: the vertex step fails, the edge step
  // merges the top faces.
  gml_VertexGI* corner = nullptr;
  for (int i = 1; i <= Model()->NumberOfVertices(); ++i)
    if (Model()->GetVertex(i)->Point().Distance(gsl_Point(0, 0, 0)) < 1e-9) corner = Model()->GetVertex(i);
  ASSERT_NE(corner, nullptr);
  geu_EdgeDescriptor seam(*topSeam);
  ASSERT_TRUE(Add(new prtF_RemoveRedundantEntities(&list, prtF_Own(geu_EdgeDescriptor(*topSeam)),
                                                   prtF_Own(geu_VtxDescriptor(*corner)), true)));
  EXPECT_TRUE(list.ConstGet(list.LastActiveId())->IsOk());
  EXPECT_EQ(Model()->NumberOfFaces(), 9);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 12);
  EXPECT_NEAR(VolumeOf(Body()), 2000.0, 1e-6);
  EXPECT_NEAR(AreaOf(FaceAt(5, 5, 10)->Shape()), 200.0, 1e-6);
  // Neither step can do anything now: false, the part as it was.
  State before = PartState();
  prtF_RemoveRedundantEntities again(&list, prtF_Own(geu_EdgeDescriptor(seam)), prtF_Own(geu_VtxDescriptor(*corner)), true);
  EXPECT_FALSE(again.Regenerate(list));
  EXPECT_FALSE(again.IsOk());
  ExpectUnchanged(before);
}

// A 10-square sheet whose top side is two edges of one line, split at
// x = 5.
TopoDS_Shape SplitTopSheet() {
  BRepBuilderAPI_MakePolygon loop;
  for (auto xy : {std::make_pair(0, 0), {10, 0}, {10, 10}, {5, 10}, {0, 10}}) loop.Add(gp_Pnt(xy.first, xy.second, 0));
  loop.Close();
  return BRepBuilderAPI_MakeFace(loop.Wire()).Face();
}

TEST_F(RepairTest, MergeWithAnEdgeGoneMergesNothing) {
  AddBody(SplitTopSheet());
  ASSERT_TRUE(Add(new ShapeFeature(&list, Wire(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)))));
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 6);
  gml_EdgeGI* t1 = EdgeAt(2.5, 10, 0);
  gml_EdgeGI* t2 = EdgeAt(7.5, 10, 0);
  gml_EdgeGI* wire = EdgeAt(25, 0, 0);
  for (gml_EdgeGI* e : {t1, t2, wire}) ASSERT_NE(e, nullptr);
  ASSERT_NE(t1, t2);
  auto merge = [&](std::vector<gml_EdgeGI*> const& edges) {
    return new prtF_MergeEdges(&list, prtF_Describe<geu_EdgeDescriptor>(edges), true);
  };
  std::unique_ptr<ftr_Feature> withWire(merge({t1, t2, wire}));
  std::unique_ptr<ftr_Feature> pair(merge({t1, t2}));
  ASSERT_TRUE(Add(new prtF_DeleteWireEdges(&list, prtF_Own(geu_EdgeDescriptor(*wire)))));
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 5);
  // The wire is gone: the top's two edges stay apart.
  State before = PartState();
  EXPECT_FALSE(withWire->Regenerate(list));
  EXPECT_FALSE(withWire->IsOk());
  ExpectUnchanged(before);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 5);
  EXPECT_NE(EdgeAt(2.5, 10, 0), EdgeAt(7.5, 10, 0));
  // The two alone merge into one.
  EXPECT_TRUE(pair->Regenerate(list));
  EXPECT_TRUE(pair->IsOk());
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 4);
  EXPECT_EQ(EdgeAt(2.5, 10, 0), EdgeAt(7.5, 10, 0));
  EXPECT_NEAR(AreaOf(Body()), 100.0, 1e-9);
}

TEST_F(RepairTest, StitchRefusesWiresWhateverTheGapAndAClosedPartWithoutAGap) {
  struct Case {
    bool wire;
    double gap;
    char const* reason;  // null: the stitch runs
  };
  Case const cases[] = {{true, -1.0, "Cannot stitch a part that contains wires"},
                        {true, 0.0, "Cannot stitch a part that contains wires"},
                        {true, 0.5, "Cannot stitch a part that contains wires"},
                        {false, -1.0, "Part does not have any free edges to stitch"},
                        {false, 0.0, nullptr}};
  AddBox();
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.wire) + " " + std::to_string(c.gap));
    if (c.wire && Model()->GetWireEdges().empty())
      ASSERT_TRUE(Add(new ShapeFeature(&list, Wire(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)))));
    if (!c.wire && !Model()->GetWireEdges().empty())
      ASSERT_TRUE(Add(new prtF_DeleteWireEdges(&list, prtF_Own(geu_EdgeDescriptor(*EdgeAt(25, 0, 0))))));
    prtF_Stitch stitch(&list, c.gap);
    State before = PartState();
    bool done = stitch.Regenerate(list);
    EXPECT_EQ(done, c.reason == nullptr);
    EXPECT_EQ(stitch.IsOk(), done);
    if (c.reason) {
      EXPECT_STREQ(cax_GetErrorString(), c.reason);
      ExpectUnchanged(before);
    }
    EXPECT_NEAR(VolumeOf(Body()), 1000.0, 1e-6);
  }
}

TEST_F(RepairTest, DebugFlagTwoPrintsTheHitListTextsAndBelowNothing) {
  AddBox();
  struct Case {
    std::function<ftr_Feature*()> make;
    char const* text;
  };
  std::vector<Case> cases = {
      {[&] { return new prtF_DeleteEdges(&list, {}); }, "Info - prtF_DeleteEdges::Regenerate - no edges on hit list"},
      {[&] { return new prtF_DeleteVertices(&list, {}); },
       "Info - prtF_DeleteVertices::Regenerate - no vrets on hit list"},
  };
  for (Case const& c : cases)
    for (int level : {0, 1, 2, 3}) {
      typ_DebugFlags::SetDebugFlags(607, level);
      std::unique_ptr<ftr_Feature> f(c.make());
      State before = PartState();
      testing::internal::CaptureStderr();
      bool ok = f->Regenerate(list);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_FALSE(ok);
      ExpectUnchanged(before);
      EXPECT_EQ(err.find(c.text) != std::string::npos, level >= 2) << c.text << " " << level << ": " << err;
      if (level < 2) EXPECT_EQ(err, "");
    }
}

TEST_F(RepairTest, CellRemovalLeavesTheBoundaryShell) {
  AddBox();
  ASSERT_TRUE(Add(new prtF_DeleteCells(&list, prtF_Own(geu_CellDescriptor(*Model()->GetCell(1))))));
  EXPECT_EQ(Model()->NumberOfCells(), 0);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 0);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SHELL), 1);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_NEAR(AreaOf(Body()), 600.0, 1e-6);
  EXPECT_EQ(SolidVolume(Body()), 0.0);
  // No cell left to remove.
  State before = PartState();
  prtF_DeleteCells none(&list, {});
  EXPECT_FALSE(none.Regenerate(list));
  ExpectUnchanged(before);
}

TEST_F(RepairTest, RemovingOneCellOfATwoCellBlockLeavesTheOtherAndAShell) {
  AddTwoCellBlock();
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  ASSERT_EQ(Model()->NumberOfFaces(), 11);
  gml_CellGI* right = RightCell();
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(Add(new prtF_DeleteCells(&list, prtF_Own(geu_CellDescriptor(*right)))));
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_SOLID), 1);
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
  EXPECT_EQ(Model()->NumberOfFaces(), 11);
}

// ---- the refacet rule: faces + vertices - edges, counted before a face
// removal with its cells and after a cell removal or addition; a body of
// one closed shell (2) keeps its facets as they were.

struct RefacetCase {
  char const* name;
  bool twoCells;  // the two-cell block, else the 10-cube
  std::function<void(RepairTest&)> before;  // steps before the one watched
  std::function<ftr_Feature*(RepairTest&)> step;
  bool faceted;
};

void PrintTo(RefacetCase const& c, std::ostream* os) { *os << c.name; }

class RefacetTest : public RepairTest, public ::testing::WithParamInterface<RefacetCase> {
public:
  bool AnyFaceFaceted() const {
    for (TopExp_Explorer e(Body(), TopAbs_FACE); e.More(); e.Next()) {
      TopLoc_Location at;
      if (!BRep_Tool::Triangulation(TopoDS::Face(e.Current()), at).IsNull()) return true;
    }
    return false;
  }
};

TEST_P(RefacetTest, RefacetsOnlyWhenTheCountIsNotTwo) {
  RefacetCase const& c = GetParam();
  if (c.twoCells) AddTwoCellBlock();
  else AddBox();
  if (c.before) c.before(*this);
  BRepTools::Clean(Body());
  ASSERT_FALSE(AnyFaceFaceted());
  ASSERT_TRUE(Add(c.step(*this)));
  EXPECT_EQ(AnyFaceFaceted(), c.faceted);
}

namespace {
void RemoveRightCell(RepairTest& t) {
  ASSERT_TRUE(t.Add(new prtF_DeleteCells(&t.list, prtF_Own(geu_CellDescriptor(*t.RightCell())))));
}
void RemoveTheCell(RepairTest& t) {
  ASSERT_TRUE(t.Add(new prtF_DeleteCells(&t.list, prtF_Own(geu_CellDescriptor(*t.Model()->GetCell(1))))));
}
ftr_Feature* RightEndWithCells(RepairTest& t) { return new prtF_DeleteFaces(&t.list, t.Faces({t.FaceAt(20, 5, 5)}), true); }
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Rule, RefacetTest,
    ::testing::Values(
        RefacetCase{"CellOfTheCube", false, nullptr,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_DeleteCells(&t.list, prtF_Own(geu_CellDescriptor(*t.Model()->GetCell(1))));
                    },
                    false},
        RefacetCase{"CellOfTheBlock", true, nullptr,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_DeleteCells(&t.list, prtF_Own(geu_CellDescriptor(*t.RightCell())));
                    },
                    true},
        RefacetCase{"FaceOfTheCubeWithItsCell", false, nullptr,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_DeleteFaces(&t.list, t.Faces({t.FaceAt(5, 5, 10)}), true);
                    },
                    false},
        RefacetCase{"FaceOfTheBlockWithItsCell", true, nullptr, RightEndWithCells, true},
        RefacetCase{"FaceOfTheBlockAlone", true, nullptr,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_DeleteFaces(&t.list, t.Faces({t.FaceAt(20, 5, 5)}), false);
                    },
                    false},
        RefacetCase{"FaceOfTheBlockWithoutCellsLeft", true,
                    [](RepairTest& t) {
                      RemoveRightCell(t);
                      RemoveTheCell(t);
                    },
                    RightEndWithCells, false},
        RefacetCase{"CellIntoTheCubesShell", false, RemoveTheCell,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_AddCells(&t.list, t.Faces({t.FaceAt(5, 5, 10)}), false);
                    },
                    false},
        RefacetCase{"CellIntoTheBlocksShell", true, RemoveRightCell,
                    [](RepairTest& t) -> ftr_Feature* {
                      return new prtF_AddCells(&t.list, t.Faces({t.FaceAt(20, 5, 5)}), false);
                    },
                    true}),
    [](::testing::TestParamInfo<RefacetCase> const& i) { return std::string(i.param.name); });

// ---- small edges

// A 10-square sheet with two corners cut by edges of 0.014: the picked one
// goes, merged into its neighbours, the other stays; a removal one of whose
// edges is gone removes nothing.
TEST_F(RepairTest, SmallEdgeRemovalTakesOnlyThePickedEdges) {
  BRepBuilderAPI_MakePolygon polygon;
  for (gp_Pnt p : {gp_Pnt(0.01, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 9.99, 0), gp_Pnt(9.99, 10, 0), gp_Pnt(0, 10, 0),
                   gp_Pnt(0, 0.01, 0)})
    polygon.Add(p);
  polygon.Close();
  AddBody(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Shape());
  ASSERT_EQ(Model()->NumberOfEdges(), 6);
  gml_EdgeGI* low = EdgeAt(0.005, 0.005, 0);
  gml_EdgeGI* high = EdgeAt(9.995, 9.995, 0);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  ASSERT_NE(low, high);
  geu_EdgeDescriptor highLater(*high);
  auto both = new prtF_RemoveSmallEdges(&list, prtF_Own(geu_EdgeDescriptor(*low), geu_EdgeDescriptor(*high)));
  std::unique_ptr<ftr_Feature> twin(both->Copy());
  delete both;
  ASSERT_TRUE(Add(new prtF_RemoveSmallEdges(&list, prtF_Own(geu_EdgeDescriptor(*low)))));
  EXPECT_EQ(Model()->NumberOfEdges(), 5);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 5);
  EXPECT_NEAR(AreaOf(Body()), 100.0, 1e-3);
  gml_EdgeGI* kept = highLater.FindEdgeUnique(Model());
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(kept->Length(), 0.01 * std::sqrt(2.0), 1e-9);
  // The low corner's edge is gone: the removal of both does nothing.
  State before = PartState();
  EXPECT_FALSE(twin->Regenerate(list));
  EXPECT_FALSE(twin->IsOk());
  ExpectUnchanged(before);
  EXPECT_EQ(Model()->NumberOfEdges(), 5);
}

bool Valid(TopoDS_Shape const& s) { return BRepCheck_Analyzer(s).IsValid(); }

int SharedEdges(TopoDS_Shape const& a, TopoDS_Shape const& b) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(a, TopAbs_EDGE, edges);
  int n = 0;
  TopTools_IndexedMapOfShape others;
  TopExp::MapShapes(b, TopAbs_EDGE, others);
  for (int i = 1; i <= others.Extent(); ++i) n += edges.Contains(others(i)) ? 1 : 0;
  return n;
}

double MaxEdgeTolerance(TopoDS_Shape const& s) {
  double t = 0.0;
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  return t;
}

TEST_F(RepairTest, SmallFaceRemovalTakesOnlyThePickedStrips) {
  AddBody(tst_ChamferedBox());
  ASSERT_EQ(Model()->NumberOfFaces(), 8);
  gml_FaceGI* front = FaceAt(5, 0.01, 9.99);
  gml_FaceGI* back = FaceAt(5, 9.99, 0.01);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, back);
  geu_FaceDescriptor backLater(*back);
  std::unique_ptr<ftr_Feature> both(new prtF_RemoveSmallFaces(&list, Faces({front, back})));
  std::unique_ptr<ftr_Feature> top(new prtF_RemoveSmallFaces(&list, Faces({FaceAt(5, 5, 10)})));

  // A face ten times as wide as the strips is not small: nothing changes.
  State before = PartState();
  EXPECT_FALSE(top->Regenerate(list));
  EXPECT_FALSE(top->IsOk());
  ExpectUnchanged(before);

  // The strip's long edges became one, shared by its neighbours and
  // bridging the gap within the strip's width.
  auto expectMerged = [&](int faces, int edges, gsl_Point a, gsl_Point b) {
    EXPECT_EQ(Model()->NumberOfFaces(), faces);
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), faces);
    EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), edges);
    EXPECT_TRUE(Valid(Body()));
    gml_FaceGI* fa = FaceAt(a.x(), a.y(), a.z());
    gml_FaceGI* fb = FaceAt(b.x(), b.y(), b.z());
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(SharedEdges(fa->Shape(), fb->Shape()), 1);
    EXPECT_LE(MaxEdgeTolerance(Body()), 0.03);
    EXPECT_NEAR(SolidVolume(Body()), 1000.0, 5.0);
  };
  ASSERT_TRUE(Add(new prtF_RemoveSmallFaces(&list, Faces({front}))));
  expectMerged(7, 15, gsl_Point(5, 5, 10), gsl_Point(5, 0, 5));
  gml_FaceGI* kept = backLater.FindFaceUnique(Model());
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(AreaOf(kept->Shape()), 0.2 * std::sqrt(2.0), 1e-6);

  // The front strip is gone: the removal of both takes the back one alone.
  ASSERT_TRUE(both->Regenerate(list));
  EXPECT_TRUE(both->IsOk());
  expectMerged(6, 12, gsl_Point(5, 5, 0), gsl_Point(5, 10, 5));
}

// The 10-cube with its corner at (10, 10, 10) cut off by a plane d from it
// along each edge, its vertices' tolerance raised to 0.001: the corner's
// triangle lies within ten tolerances.
TopoDS_Shape CornerSpotBox(double d) {
  gp_Pln plane(gp_Pnt(10, 10, 10 - d), gp_Dir(1, 1, 1));
  TopoDS_Shape half = BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(plane).Face(), gp_Pnt(20, 20, 20)).Solid();
  TopoDS_Shape cut = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), half).Shape();
  ShapeFix_ShapeTolerance().SetTolerance(cut, 1e-3, TopAbs_VERTEX);
  return cut;
}

TEST_F(RepairTest, SmallFaceRemovalMergesASpotIntoOneVertex) {
  AddBody(CornerSpotBox(0.004));
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 7);
  ASSERT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 10);
  gml_FaceGI* spot = FaceAt(10 - 0.004 / 3, 10 - 0.004 / 3, 10 - 0.004 / 3);
  ASSERT_NE(spot, nullptr);
  ASSERT_NE(spot, FaceAt(5, 5, 10));
  ASSERT_TRUE(Add(new prtF_RemoveSmallFaces(&list, Faces({spot}))));
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_VERTEX), 8);
  EXPECT_TRUE(Valid(Body()));
  // The merged vertex is tolerant over the old triangle, and the volume
  // drifts with it as for strips (0.2 here).
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 0.5);
  // The three faces about the corner meet pairwise at one edge again, and
  // one vertex stands where the triangle was.
  gml_FaceGI* around[3] = {FaceAt(5, 5, 10), FaceAt(10, 5, 5), FaceAt(5, 10, 5)};
  for (gml_FaceGI* f : around) ASSERT_NE(f, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SharedEdges(around[i]->Shape(), around[(i + 1) % 3]->Shape()), 1) << i;
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(Body(), TopAbs_VERTEX, vertices);
  int near = 0;
  for (int i = 1; i <= vertices.Extent(); ++i)
    near += BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(gp_Pnt(10, 10, 10)) < 0.01 ? 1 : 0;
  EXPECT_EQ(near, 1);
}

// A prism of height 10 over a U: the square [0, 10]^2 less the notch
// [3, 7] x [3, 10].
TopoDS_Shape UPrism() {
  BRepBuilderAPI_MakePolygon u;
  for (auto xy : {std::make_pair(0, 0), {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}})
    u.Add(gp_Pnt(xy.first, xy.second, 0));
  u.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(u.Wire()).Face(), gp_Vec(0, 0, 10)).Shape();
}

cow_COW<gsl_Dot> DotAt(double x, double y, double z) {
  return cow_COW<gsl_Dot>(std::make_unique<gsl_Dot>(gsl_Point(x, y, z)));
}

// A cut of a face between two points: on the 10-cube's top face or on the
// U prism's top face; without points when `points` is false.
struct SliverCut {
  char const* name;
  bool uShape;
  gsl_Point a, b;
  bool points;
  char const* reason;  // the kernel's error text of a refusal
};

void PrintTo(SliverCut const& c, std::ostream* os) { *os << c.name; }

class SliverTest : public RepairTest, public ::testing::WithParamInterface<SliverCut> {
public:
  ftr_Feature* Feature(SliverCut const& c) {
    if (c.uShape) AddBody(UPrism());
    else AddBox();
    gml_FaceGI* face = c.uShape ? FaceAt(1, 1, 10) : FaceAt(5, 5, 10);
    if (!face) return nullptr;
    if (!c.points) return new prtF_RemoveSliverFaces(&list, Faces({face}));
    return new prtF_RemoveSliverFaces(&list, Faces({face}), DotAt(c.a.x(), c.a.y(), c.a.z()),
                                      DotAt(c.b.x(), c.b.y(), c.b.z()));
  }
};

class SliverRemovedTest : public SliverTest {};

TEST_P(SliverRemovedTest, ThinPieceAlongTheFrontEdgeGoes) {
  ftr_Feature* f = Feature(GetParam());
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Add(f));
  EXPECT_TRUE(list.ConstGet(list.LastActiveId())->IsOk());
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  EXPECT_TRUE(Valid(Body()));
  gml_FaceGI* top = FaceAt(5, 5, 10);
  gml_FaceGI* front = FaceAt(5, 0, 5);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(SharedEdges(top->Shape(), front->Shape()), 1);
  EXPECT_LE(MaxEdgeTolerance(Body()), 0.05);
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 5.0);
  // The faces away from the cut keep their areas.
  EXPECT_NEAR(AreaOf(FaceAt(5, 10, 5)->Shape()), 100.0, 1e-6);
  EXPECT_NEAR(AreaOf(FaceAt(5, 5, 0)->Shape()), 100.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SliverRemovedTest,
    ::testing::Values(SliverCut{"strip", false, gsl_Point(0, 0.02, 10), gsl_Point(10, 0.02, 10), true, nullptr},
                      SliverCut{"wedge", false, gsl_Point(0, 0, 10), gsl_Point(10, 0.04, 10), true, nullptr}),
    [](::testing::TestParamInfo<SliverCut> const& i) { return std::string(i.param.name); });

class SliverRefusedTest : public SliverTest {};

TEST_P(SliverRefusedTest, FailsWithTheModelAsItWas) {
  std::unique_ptr<ftr_Feature> f(Feature(GetParam()));
  ASSERT_NE(f, nullptr);
  State before = PartState();
  double volume = SolidVolume(Body());
  int edges = tst_CountShapes(Body(), TopAbs_EDGE);
  EXPECT_FALSE(f->Regenerate(list));
  EXPECT_FALSE(f->IsOk());
  EXPECT_STREQ(cax_GetErrorString(), GetParam().reason);
  ExpectUnchanged(before);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), edges);
  EXPECT_NEAR(SolidVolume(Body()), volume, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SliverRefusedTest,
    ::testing::Values(
        // Across both arms of the U: three pieces.
        SliverCut{"three_pieces", true, gsl_Point(0, 5, 10), gsl_Point(10, 5, 10), true,
                  "The cut must divide the face into two pieces."},
        // Inside the face: nothing cut off.
        SliverCut{"one_piece", false, gsl_Point(3, 3, 10), gsl_Point(7, 7, 10), true,
                  "The tool does not cross the faces"},
        // Two halves: neither is a sliver.
        SliverCut{"no_sliver", false, gsl_Point(0, 5, 10), gsl_Point(10, 5, 10), true, "The face is not small"},
        // Made without points: nothing to cut between.
        SliverCut{"no_points", false, gsl_Point(), gsl_Point(), false, "The sliver's cut needs two points."}),
    [](::testing::TestParamInfo<SliverCut> const& i) { return std::string(i.param.name); });

// ---- wire edges and their parents

TEST_F(RepairTest, WireEdgeRemovalTakesThePickedWiresAndMarksParentsOnSuppression) {
  AddBox();
  // Each wire by a feature of its own: the picked one's is the parent.
  ASSERT_TRUE(Add(new ShapeFeature(&list, Wire(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)))));
  int wireOwner = list.LastActiveId();
  ASSERT_TRUE(Add(new ShapeFeature(&list, Wire(gp_Pnt(20, 5, 0), gp_Pnt(30, 5, 0)))));
  int const otherWire = list.LastActiveId();
  ASSERT_EQ(Model()->GetWireEdges().size(), 2u);
  gml_EdgeGI* first = EdgeAt(25, 0, 0);
  ASSERT_NE(first, nullptr);
  auto* f = new prtF_DeleteWireEdges(&list, prtF_Own(geu_EdgeDescriptor(*first)));
  ASSERT_EQ(f->GetParentIDs().Length(), 1);
  EXPECT_EQ(f->GetParentIDs()[0], wireOwner);
  ASSERT_TRUE(Add(f));
  ASSERT_EQ(Model()->GetWireEdges().size(), 1u);
  EXPECT_EQ(EdgeAt(25, 0, 0), nullptr);
  EXPECT_NE(EdgeAt(25, 5, 0), nullptr);
  EXPECT_NEAR(VolumeOf(Body()), 1000.0, 1e-6);
  int id = list.LastActiveId();

  // A copy made and destroyed marks nothing.
  list.Get(wireOwner)->SetOutOfDate(false);
  { std::unique_ptr<ftr_Feature> copy(list.ConstGet(id)->Copy()); }
  EXPECT_FALSE(list.ConstGet(wireOwner)->IsOutOfDate());
  // Suppression marks the parent, and only it.
  list.Get(id)->Suppress();
  EXPECT_TRUE(list.ConstGet(wireOwner)->IsOutOfDate());
  EXPECT_FALSE(list.ConstGet(1)->IsOutOfDate());
  EXPECT_FALSE(list.ConstGet(otherWire)->IsOutOfDate());
  // A removal without parents marks nothing.
  list.Get(wireOwner)->SetOutOfDate(false);
  prtF_DeleteWireEdges orphan(nullptr, {});
  orphan.Suppress();
  EXPECT_FALSE(list.ConstGet(wireOwner)->IsOutOfDate());
  // In a part it runs on invalid geometry; in the assembly it does not.
  EXPECT_TRUE(list.ConstGet(id)->AllowOnInvalidGeometry());
  ftr_Theory assembly;
  assembly.space = ftr_Theory::ASSEMBLY;
  ftr_FeatureList asmList(assembly);
  prtF_DeleteWireEdges inAssembly(&asmList, {});
  EXPECT_FALSE(inAssembly.AllowOnInvalidGeometry());
}

TEST_F(RepairTest, WireEdgeRemovalRefusesAFaceEdgeAndAMissingWire) {
  AddBox();
  State before = PartState();
  prtF_DeleteWireEdges faceEdge(&list, prtF_Own(geu_EdgeDescriptor(*EdgeAt(5, 0, 0))));
  EXPECT_FALSE(faceEdge.Regenerate(list));
  ExpectUnchanged(before);
  prtF_DeleteWireEdges none(&list, {});
  EXPECT_FALSE(none.Regenerate(list));
  ExpectUnchanged(before);
}

// ---- copies and cells

TEST_F(RepairTest, ACopysDescriptorsOutliveItsOriginal) {
  AddBox();
  auto* original = new prtF_DeleteFaces(&list, Faces({FaceAt(5, 5, 10), FaceAt(5, 5, 0)}), false);
  std::unique_ptr<ftr_Feature> copy(original->Copy());
  delete original;
  auto& c = dynamic_cast<prtF_DeleteFaces&>(*copy);
  ASSERT_EQ(c.Faces().Count(), 2);
  ASSERT_TRUE(c.Regenerate(list));
  EXPECT_EQ(Model()->NumberOfFaces(), 4);
}

TEST_F(RepairTest, AddCellsFlagGivesOneSideOnlyForOneFace) {
  AddBox();
  auto two = Faces({FaceAt(5, 5, 10), FaceAt(5, 5, 0)});
  EXPECT_EQ(prtF_AddCells(&list, std::move(two), true).Sides().Length(), 0);
  for (bool flipped : {false, true}) {
    prtF_AddCells one(&list, Faces({FaceAt(5, 5, 10)}), flipped);
    ASSERT_EQ(one.Sides().Length(), 1);
    EXPECT_EQ(one.Sides()[0], flipped ? 1 : 0);
  }
}

TEST_F(RepairTest, AddCellsTurnsTheClosedShellIntoASolid) {
  AddBox();
  ASSERT_TRUE(Add(new prtF_DeleteCells(&list, prtF_Own(geu_CellDescriptor(*Model()->GetCell(1))))));
  ASSERT_EQ(Model()->NumberOfCells(), 0);
  ASSERT_TRUE(Add(new prtF_AddCells(&list, Faces({FaceAt(5, 5, 10)}), false)));
  EXPECT_EQ(Model()->NumberOfCells(), 1);
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
}
// ---- faces added on free loops

TEST_F(RepairTest, AddFacesClosesTheFreeLoopOfAnOpenBox) {
  ASSERT_TRUE(Add(new ShapeFeature(&list, OpenBox())));
  ASSERT_EQ(Model()->NumberOfFaces(), 5);
  prtF_Descriptors<geu_EdgeDescriptor> loop;
  for (gsl_Point p : {gsl_Point(5, 0, 10), gsl_Point(10, 5, 10), gsl_Point(5, 10, 10), gsl_Point(0, 5, 10)}) {
    gml_EdgeGI* e = EdgeAt(p.x(), p.y(), p.z());
    ASSERT_NE(e, nullptr);
    loop.push_back(std::make_unique<geu_EdgeDescriptor>(*e));
  }
  ASSERT_TRUE(Add(new prtF_AddFaces(&list, std::move(loop), true, 0)));
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(tst_CountShapes(Body(), TopAbs_EDGE), 12);
  EXPECT_NEAR(AreaOf(Body()), 600.0, 1e-6);
  // The shell is closed now: a cell can be made from it.
  ASSERT_TRUE(Add(new prtF_AddCells(&list, Faces({FaceAt(5, 5, 10)}), false)));
  EXPECT_NEAR(SolidVolume(Body()), 1000.0, 1e-6);
}

TEST_F(RepairTest, AddFacesFillsANonPlanarLoopOnlyInThreeDimensions) {
  for (int space : {ftr_Theory::THREE_D, ftr_Theory::TWO_D_PLANAR, ftr_Theory::AXISYMMETRIC}) {
    ftr_Theory theory;
    theory.space = space;
    list = ftr_FeatureList(theory);
    ASSERT_TRUE(Add(new ShapeFeature(&list, TwistedSheet())));
    ASSERT_EQ(Model()->NumberOfFaces(), 1);
    prtF_Descriptors<geu_EdgeDescriptor> loop;
    for (int i = 1; i <= Model()->NumberOfEdges(); ++i) loop.push_back(std::make_unique<geu_EdgeDescriptor>(*Model()->GetEdge(i)));
    ASSERT_EQ(loop.size(), 4u);
    State before = PartState();
    bool added = Add(new prtF_AddFaces(&list, std::move(loop), true, 3));
    EXPECT_EQ(added, space == ftr_Theory::THREE_D) << space;
    if (added) {
      EXPECT_EQ(Model()->NumberOfFaces(), 2);
      EXPECT_EQ(tst_CountShapes(Body(), TopAbs_FACE), 2);
    } else {
      ExpectUnchanged(before);
    }
  }
}

TEST_F(RepairTest, AddFacesNeedsEveryEdge) {
  ASSERT_TRUE(Add(new ShapeFeature(&list, OpenBox())));
  prtF_Descriptors<geu_EdgeDescriptor> three;
  for (gsl_Point p : {gsl_Point(5, 0, 10), gsl_Point(10, 5, 10), gsl_Point(5, 10, 10)})
    three.push_back(std::make_unique<geu_EdgeDescriptor>(*EdgeAt(p.x(), p.y(), p.z())));
  State before = PartState();
  prtF_AddFaces open(&list, std::move(three), true, 0);
  EXPECT_FALSE(open.Regenerate(list));
  ExpectUnchanged(before);
}
}  // namespace
