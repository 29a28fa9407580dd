// Repair operations and the evaluated geometry that holds a part's model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Builder.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Vec2d.hxx>
#include <TopoDS_Compound.hxx>
#include <TopTools_ListOfShape.hxx>

#include "brp_EvaluatedGeom.h"
#include "cax_Body.h"
#include "geu_GeomDescriptor.h"
#include "gml_Construct.h"
#include "gml_GapCover.h"
#include "gml_Repair.h"
#include "tst_BossRow.h"
#include "tst_Geometry.h"

namespace {
// The box's faces as six separate sheets, each with edges of its own.
TopoDS_Shape LooseBoxFaces() {
  auto box = tst_Model(tst_Box);
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 1; i <= box->NumberOfFaces(); ++i) b.Add(c, BRepBuilderAPI_Copy(box->GetFace(i)->Shape()).Shape());
  return c;
}

TEST(GeometryRepair, StitchThenCloseIntoACell) {
  gml_GeometricModel m(LooseBoxFaces());
  EXPECT_EQ(m.NumberOfEdges(), 24);
  EXPECT_EQ(m.GetFreeEdgeEntityList().size(), 24u);
  auto face = std::unique_ptr<geu_GeomDescriptor>(geu_MakeDescriptor(*m.GetFace(2)));
  ASSERT_TRUE(gml_Repair::Repair(&m, gml_RepairStitch));
  EXPECT_EQ(m.NumberOfEdges(), 12);
  EXPECT_EQ(m.NumberOfVertices(), 8);
  EXPECT_TRUE(m.GetFreeEdgeEntityList().empty());
  EXPECT_EQ(m.NumberOfCells(), 0);
  EXPECT_NE(face->FindFaceUnique(&m), nullptr);

  ASSERT_TRUE(gml_Repair::AddCells(&m, {}));
  EXPECT_EQ(m.NumberOfCells(), 1);
  EXPECT_NEAR(m.Volume(), 6.0, 1e-9);
  EXPECT_NE(face->FindFaceUnique(&m), nullptr);
  // A well-formed cell has nothing to flip.
  EXPECT_FALSE(gml_Repair::RepairFaceNormals(&m));
}

TEST(GeometryRepair, FailuresLeaveTheModelAsItWas) {
  auto m = tst_Model(tst_LBracket);
  int faces = m->NumberOfFaces();
  EXPECT_FALSE(gml_Repair::RemoveFaces(m.get(), {}));
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  // Plane faces only: nothing to make analytical.
  EXPECT_FALSE(gml_Repair::Repair(m.get(), gml_RepairAnalytical));
  EXPECT_EQ(cax_GetErrorNumber(), cax_KernelError);
  EXPECT_FALSE(gml_Repair::Repair(m.get(), 9));
  EXPECT_FALSE(gml_Repair::ReplaceGeomFaces(m.get(), {}, false, 1500));
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  auto other = tst_Model(tst_Box);
  EXPECT_FALSE(gml_Repair::RemoveFaces(m.get(), {other->GetFace(1)}));
  EXPECT_FALSE(gml_Repair::RemoveEdges(nullptr, {}));
  EXPECT_EQ(m->NumberOfFaces(), faces);
  EXPECT_NEAR(m->Volume(), 10.0, 1e-9);
}

// The further faces of a boss picked in part are found, and removing them
// with the picked ones on the whole body is sound: the boss's top for its
// four sides, one side for its top. Every row of 2 to 12 bosses, the
// middle one picked (the search tries a piece of the body round it, the
// far bosses and bores taken off).
TEST(GeometryRepair, ExtensionFacesOfAPartlyPickedBossAreFound) {
  for (int k = 2; k <= 12; ++k)
    for (bool sides : {true, false}) {
      SCOPED_TRACE("bosses " + std::to_string(k) + (sides ? ", sides" : ", top"));
      gml_GeometricModel m(tst_BossRow(k));
      ASSERT_EQ(m.NumberOfFaces(), 6 + 6 * k);
      double const x = 3 * (k / 2) + 1.5;
      auto face = [&](double px, double py, double pz) {
        return gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(px, py, pz)));
      };
      std::vector<gml_FaceGI*> const side = {face(x - 0.5, 1.5, 2), face(x + 0.5, 1.5, 2), face(x, 1, 2),
                                             face(x, 2, 2)};
      std::vector<gml_FaceGI*> const top = {face(x, 1.5, 3)};
      for (gml_FaceGI* f : side) ASSERT_NE(f, nullptr);
      ASSERT_NE(top[0], nullptr);
      std::vector<gml_FaceGI*> patch = sides ? side : top, extra;
      ASSERT_TRUE(gml_Repair::FindExtensionFaces(&m, patch, extra));
      // The top with one side is enough: the kernel takes the boss away.
      ASSERT_EQ(extra.size(), 1u);
      EXPECT_EQ(sides ? extra[0] == top[0] : std::count(side.begin(), side.end(), extra[0]), 1);
      EXPECT_EQ(m.NumberOfFaces(), 6 + 6 * k);  // the search changes nothing
      patch.insert(patch.end(), extra.begin(), extra.end());
      ASSERT_TRUE(gml_Repair::RemoveFacesAndStitch(&m, patch));
      EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
      EXPECT_EQ(m.NumberOfFaces(), 6 + 6 * k - 5);
      GProp_GProps props;
      BRepGProp::VolumeProperties(m.Body(), props);
      EXPECT_NEAR(props.Mass(), 9.0 * k + 2.0 * (k - 1) - k * M_PI * tst_BoreRadius * tst_BoreRadius, 1e-6);
    }
}

// The faces of a row of k bosses: the four sides of each boss, with its
// bore beside it when asked, every top, and the plate's bottom.
struct RowFaces {
  std::vector<gml_FaceGI*> sides, tops;
  gml_FaceGI* bottom = nullptr;
  bool Complete() const {
    auto none = [](std::vector<gml_FaceGI*> const& faces) { return std::count(faces.begin(), faces.end(), nullptr) == 0; };
    return bottom && none(sides) && none(tops);
  }
};

RowFaces FacesOfRow(gml_GeometricModel const& m, int k, bool bores) {
  auto face = [&](double px, double py, double pz) {
    return gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(px, py, pz)));
  };
  RowFaces row;
  for (int i = 0; i < k; ++i) {
    double const x = 3 * i + 1.5;
    for (gml_FaceGI* f : {face(x - 0.5, 1.5, 2), face(x + 0.5, 1.5, 2), face(x, 1, 2), face(x, 2, 2)})
      row.sides.push_back(f);
    if (bores) row.sides.push_back(face(x + 1.1 + tst_BoreRadius, 1.5, 0.5));
    row.tops.push_back(face(x, 1.5, 3));
  }
  row.bottom = face(1.5, 2.5, 0);
  return row;
}

// Patches apart from each other are searched apart: the sides of every
// boss of a row find every top, and all of it removed on the whole body
// leaves the bored plate; with the plate's bottom picked too (its
// neighbours cannot meet) nothing is found. Every row of 2 to 12 bosses.
TEST(GeometryRepair, ExtensionFacesOfPatchesApartAreFoundForEach) {
  for (int k = 2; k <= 12; ++k) {
    SCOPED_TRACE("bosses " + std::to_string(k));
    gml_GeometricModel m(tst_BossRow(k));
    RowFaces const row = FacesOfRow(m, k, false);
    ASSERT_TRUE(row.Complete());
    std::vector<gml_FaceGI*> sides = row.sides, tops = row.tops;
    std::vector<gml_FaceGI*> extra;
    std::vector<gml_FaceGI*> withBottom = sides;
    withBottom.push_back(row.bottom);
    EXPECT_FALSE(gml_Repair::FindExtensionFaces(&m, withBottom, extra));
    EXPECT_TRUE(extra.empty());
    ASSERT_TRUE(gml_Repair::FindExtensionFaces(&m, sides, extra));
    std::sort(extra.begin(), extra.end());
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(extra, tops);
    sides.insert(sides.end(), extra.begin(), extra.end());
    ASSERT_TRUE(gml_Repair::RemoveFacesAndStitch(&m, sides));
    EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
    EXPECT_EQ(m.NumberOfFaces(), 6 + k);
    GProp_GProps props;
    BRepGProp::VolumeProperties(m.Body(), props);
    EXPECT_NEAR(props.Mass(), 9.0 * k - k * M_PI * tst_BoreRadius * tst_BoreRadius, 1e-6);
  }
}

// A face whose neighbours cannot meet, alone or with any of them: none is
// found, the body untouched (the end of a cube, tried on the whole body,
// and of a long bar, tried on a piece of it).
TEST(GeometryRepair, NoExtensionFacesWhereTheNeighboursCannotMeet) {
  for (double length : {2.0, 60.0}) {
    SCOPED_TRACE(length);
    gml_GeometricModel m(BRepPrimAPI_MakeBox(length, 2, 2).Shape());
    TopoDS_Shape const before = m.Body();
    auto* end = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(length, 1, 1)));
    ASSERT_NE(end, nullptr);
    std::vector<gml_FaceGI*> extra;
    EXPECT_FALSE(gml_Repair::FindExtensionFaces(&m, {end}, extra));
    EXPECT_TRUE(extra.empty());
    EXPECT_TRUE(m.Body().IsSame(before));
    EXPECT_EQ(m.NumberOfFaces(), 6);
  }
}

// Where no solid is proven to remain once the faces go, the kernel's
// removal fails too; the proof holds back where it cannot be sure (a
// boss's sides, which the kernel cannot take either; a bore, whose
// neighbours grow over its holes; a boss taken whole), and there the
// volume changes by what the removed faces bounded. Row of three bosses
// (27 + 6 - 3 pi r^2) and the cube of side 2.
TEST(GeometryRepair, RemovalsProvenToLeaveNoSolidFailInTheKernelToo) {
  double const bore = M_PI * tst_BoreRadius * tst_BoreRadius;
  struct Case {
    char const* name;
    bool row;
    std::vector<gsl_Point> faces;
    bool proven;          // no solid can remain
    bool removed;         // by the kernel
    double volumeChange;  // when removed
  };
  gsl_Point const boreAt(5.6 + tst_BoreRadius, 1.5, 0.5);
  Case const cases[] = {
      {"the plate's bottom", true, {{0.5, 2.5, 0}}, true, false, 0},
      {"the bottom and a bore", true, {{0.5, 2.5, 0}, boreAt}, true, false, 0},
      {"the bottom and a side", true, {{0.5, 2.5, 0}, {0.5, 0, 0.5}}, true, false, 0},
      {"a cube's end", false, {{2, 1, 1}}, true, false, 0},
      {"a cube's end and a side", false, {{2, 1, 1}, {1, 0, 1}}, true, false, 0},
      {"a cube's four sides", false, {{0, 1, 1}, {2, 1, 1}, {1, 0, 1}, {1, 2, 1}}, true, false, 0},
      {"a boss's sides", true, {{4, 1.5, 2}, {5, 1.5, 2}, {4.5, 1, 2}, {4.5, 2, 2}}, false, false, 0},
      {"a bore", true, {boreAt}, false, true, bore},
      {"a boss's sides and top", true, {{4, 1.5, 2}, {5, 1.5, 2}, {4.5, 1, 2}, {4.5, 2, 2}, {4.5, 1.5, 3}}, false, true,
       -2},
      {"a boss's top and a side", true, {{4.5, 1.5, 3}, {5, 1.5, 2}}, false, true, -2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gml_GeometricModel m(c.row ? tst_BossRow(3) : BRepPrimAPI_MakeBox(2, 2, 2).Shape());
    std::vector<gml_FaceGI*> faces;
    std::vector<TopoDS_Shape> shapes;
    for (gsl_Point const& p : c.faces) {
      faces.push_back(gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, p)));
      ASSERT_NE(faces.back(), nullptr);
      shapes.push_back(faces.back()->Shape());
    }
    bool const proven = gml_GapCover(m.Body()).CannotCover(shapes);
    EXPECT_EQ(proven, c.proven);
    GProp_GProps before;
    BRepGProp::VolumeProperties(m.Body(), before);
    int const count = m.NumberOfFaces();
    bool const removed = gml_Repair::RemoveFacesAndStitch(&m, faces);
    EXPECT_EQ(removed, c.removed);
    EXPECT_FALSE(proven && removed);
    GProp_GProps after;
    BRepGProp::VolumeProperties(m.Body(), after);
    if (!removed) {
      EXPECT_STREQ(cax_GetErrorString(), "The faces could not be removed");
      EXPECT_EQ(m.NumberOfFaces(), count);
      EXPECT_NEAR(after.Mass(), before.Mass(), 1e-9);
      continue;
    }
    EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
    EXPECT_NEAR(after.Mass() - before.Mass(), c.volumeChange, 1e-6);
  }
}

// Bores that go alone beside bosses that need their tops: the search
// finds every top and nothing for the bores (a bore's neighbours each
// grow over its hole, which no proof may refuse); with the plate's bottom
// picked too nothing is found. Every row of 2 to 5.
TEST(GeometryRepair, BoresGoAloneBesideBossesThatNeedTheirTops) {
  for (int k = 2; k <= 5; ++k) {
    SCOPED_TRACE("bosses " + std::to_string(k));
    gml_GeometricModel m(tst_BossRow(k));
    RowFaces const row = FacesOfRow(m, k, true);
    ASSERT_TRUE(row.Complete());
    std::vector<gml_FaceGI*> patch = row.sides, tops = row.tops, extra;
    ASSERT_TRUE(gml_Repair::FindExtensionFaces(&m, patch, extra));
    std::sort(extra.begin(), extra.end());
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(extra, tops);
    patch.push_back(row.bottom);
    EXPECT_FALSE(gml_Repair::FindExtensionFaces(&m, patch, extra));
    EXPECT_TRUE(extra.empty());
    EXPECT_EQ(m.NumberOfFaces(), 6 + 6 * k);
  }
}

TEST(GeometryRepair, RemoveFacesAndStitchHealsTheHole) {
  auto m = tst_Model(tst_BoxWithHole);
  auto* bore = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(1, 2, 0.5)));
  ASSERT_NE(bore, nullptr);
  ASSERT_TRUE(gml_Repair::RemoveFacesAndStitch(m.get(), {bore}));
  EXPECT_EQ(m->NumberOfFaces(), 6);
  EXPECT_NEAR(m->Volume(), 16.0, 1e-6);
}

TEST(GeometryRepair, RepairInvalidEdgesKeepsIdentity) {
  auto m = tst_Model(tst_Cylinder);
  int id = m->GetEdge(1)->PersistentId();
  ASSERT_TRUE(gml_Repair::RepairInvalidEdges(m.get(), {}));
  EXPECT_EQ(m->GetEdge(1)->PersistentId(), id);
  ASSERT_TRUE(gml_Repair::Repair(m.get(), gml_RepairPrecise));
  EXPECT_EQ(m->NumberOfFaces(), 3);
}

// A box whose edge's curve on one face is moved 0.05 off the edge.
TEST(GeometryRepair, InvalidEdgesAloneAreRepairedWhenNoneAreGiven) {
  TopoDS_Shape box = BRepBuilderAPI_Copy(BRepPrimAPI_MakeBox(10, 10, 10).Shape()).Shape();
  TopoDS_Edge bad;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More() && bad.IsNull(); f.Next()) {
    TopoDS_Face face = TopoDS::Face(f.Current());
    TopoDS_Edge edge = TopoDS::Edge(TopExp_Explorer(face, TopAbs_EDGE).Current());
    double a, b;
    Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(edge, face, a, b);
    if (c.IsNull() || BRep_Tool::IsClosed(edge, face)) continue;
    Handle(Geom2d_Curve) moved = Handle(Geom2d_Curve)::DownCast(c->Translated(gp_Vec2d(0.05, 0.05)));
    BRep_Builder().UpdateEdge(edge, moved, face, BRep_Tool::Tolerance(edge));
    bad = edge;
  }
  ASSERT_FALSE(bad.IsNull());
  gml_GeometricModel m(box);
  ASSERT_FALSE(BRepCheck_Analyzer(m.Body()).IsValid());
  int edges = m.NumberOfEdges();
  ASSERT_TRUE(gml_Repair::RepairInvalidEdges(&m, {}));
  EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
  EXPECT_EQ(m.NumberOfEdges(), edges);
  // The other edges kept their tolerance.
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(m.Body(), TopAbs_EDGE, all);
  int raised = 0;
  for (int i = 1; i <= all.Extent(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Edge(all(i))) > 1e-6) ++raised;
  EXPECT_LE(raised, 1);
  // A sound body: nothing to repair, and nothing changes.
  auto sound = tst_Model(tst_Box);
  TopoDS_Shape before = sound->Body();
  EXPECT_TRUE(gml_Repair::RepairInvalidEdges(sound.get(), {}));
  EXPECT_TRUE(sound->Body().IsSame(before));
}

// The edge fixes change shapes in place; on a model that shares its body
// with another (a shallow copy) they must leave the other's shapes alone.
TEST(GeometryRepair, RepairInvalidEdgesLeavesSharedShapesAlone) {
  auto m = tst_Model(tst_Cylinder);
  std::unique_ptr<gml_GeometricModel> copy(m->Copy(false));
  ASSERT_TRUE(copy->GetEdge(1)->Shape().IsSame(m->GetEdge(1)->Shape()));
  ASSERT_TRUE(gml_Repair::RepairInvalidEdges(copy.get(), {copy->GetEdge(1)}));
  ASSERT_EQ(copy->NumberOfEdges(), m->NumberOfEdges());
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    EXPECT_FALSE(copy->GetEdge(i)->Shape().IsSame(m->GetEdge(i)->Shape())) << "edge " << i;
    EXPECT_EQ(copy->GetEdge(i)->PersistentId(), m->GetEdge(i)->PersistentId()) << "edge " << i;
  }
  EXPECT_EQ(copy->NumberOfFaces(), 3);
  EXPECT_EQ(copy->GetFace(1)->PersistentId(), m->GetFace(1)->PersistentId());
}

TEST(EvaluatedGeom, ReplaceInstallsTheRepairedModel) {
  brp_EvaluatedGeom eg(tst_Model(tst_Box));
  ASSERT_NE(eg.ConstGetGM(), nullptr);
  EXPECT_EQ(eg.ConstGetGM()->NumberOfFaces(), 6);
  int v = eg.Version();
  gml_GeometricModel* live = eg.GetGM(1);
  EXPECT_EQ(eg.Version(), v + 1);
  std::unique_ptr<gml_GeometricModel> repaired(live->Copy(false));
  ASSERT_TRUE(gml_Repair::RemoveFaces(repaired.get(), {repaired->GetFace(1)}));
  eg.ReplaceGM(std::move(repaired), {});
  EXPECT_EQ(eg.ConstGetGM()->NumberOfFaces(), 5);
  // Without ownership the evaluated geometry keeps a copy of its own.
  auto outside = tst_Model(tst_Cylinder);
  eg.ReplaceGMWithCopy(*outside, {1, 2});
  EXPECT_NE(eg.ConstGetGM(), outside.get());
  EXPECT_EQ(eg.ConstGetGM()->NumberOfFaces(), 3);
  EXPECT_EQ(eg.ReplacedInstances().size(), 2u);
  // A copy of the model it holds replaces it whole.
  eg.ReplaceGMWithCopy(*eg.ConstGetGM(), {});
  ASSERT_NE(eg.ConstGetGM(), nullptr);
  EXPECT_EQ(eg.ConstGetGM()->NumberOfFaces(), 3);
  EXPECT_TRUE(eg.ReplacedInstances().empty());
}
}  // namespace

namespace {
// Each face of a 10-box split through its middle, then its seam removed:
// the box again, whichever sense the face has in the shell (the faces
// round the seam are unified apart from the body and put back).
TEST(GeometryRepair, RemovedSeamsLeaveTheBoxAndOnlyThem) {
  gsl_Point const centres[] = {{5, 5, 0}, {5, 5, 10}, {0, 5, 5}, {10, 5, 5}, {5, 0, 5}, {5, 10, 5}};
  for (gsl_Point const& c : centres) {
    SCOPED_TRACE(std::to_string(c.x()) + " " + std::to_string(c.y()) + " " + std::to_string(c.z()));
    gml_GeometricModel m(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    auto* face = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, c));
    ASSERT_NE(face, nullptr);
    // A cut across the face, normal to one of its own directions.
    gsl_Vector const across = c.z() == 5 ? gsl_Vector(0, 0, 1) : gsl_Vector(1, 0, 0);
    ASSERT_TRUE(gml_Split::Face(&m, {face}, gml_MakePlaneTool(c, across, 20)));
    ASSERT_EQ(m.NumberOfFaces(), 7);
    int const edges = m.NumberOfEdges();
    auto* seam = gml_Cast<gml_EdgeGI>(m.FindAt(gml_EdgeKind, c));
    ASSERT_NE(seam, nullptr);
    ASSERT_TRUE(gml_Repair::RemoveEdges(&m, {seam}));
    EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
    EXPECT_EQ(m.NumberOfFaces(), 6);
    // The seam and the two halves of each edge it ended on became one.
    EXPECT_EQ(m.NumberOfEdges(), edges - 3);
    GProp_GProps props;
    BRepGProp::VolumeProperties(m.Body(), props);
    EXPECT_NEAR(props.Mass(), 1000.0, 1e-6);
  }
}
}  // namespace

namespace {
double Area(TopoDS_Shape const& s) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(s, props);
  return props.Mass();
}

// A bar with `bosses` blocks standing on it apart, each block's top split
// along its diagonal, then every diagonal removed in one call: the tops
// are unified group by group, and the bar is as it was before the splits,
// face for face, edge for edge, with its volume.
TEST(GeometryRepair, DiagonalsOfBossesApartAreRemovedInOneCall) {
  for (int bosses = 2; bosses <= 12; ++bosses) {
    SCOPED_TRACE(bosses);
    TopTools_ListOfShape bar, blocks;
    bar.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(4.0 * bosses, 4, 1)).Shape());
    for (int i = 0; i < bosses; ++i)
      blocks.Append(BRepPrimAPI_MakeBox(gp_Pnt(4.0 * i + 1, 1, 1), gp_Pnt(4.0 * i + 3, 3, 2)).Shape());
    BRepAlgoAPI_Fuse fuse;
    fuse.SetArguments(bar);
    fuse.SetTools(blocks);
    fuse.Build();
    ASSERT_TRUE(fuse.IsDone());
    gml_GeometricModel m(fuse.Shape());
    int const faces = m.NumberOfFaces(), edges = m.NumberOfEdges(), vertices = m.NumberOfVertices();
    GProp_GProps before;
    BRepGProp::VolumeProperties(m.Body(), before);
    for (int i = 0; i < bosses; ++i) {
      gsl_Point const top(4.0 * i + 2, 2, 2);
      auto* face = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, top));
      ASSERT_NE(face, nullptr);
      ASSERT_TRUE(gml_Split::Face(&m, {face}, gml_MakePlaneTool(top, gsl_Vector(1, -1, 0), 20)));
    }
    ASSERT_EQ(m.NumberOfFaces(), faces + bosses);
    // Faces and edges the removal keeps, by a point on each, with their
    // persistent ids; each top is what both its halves became.
    std::vector<std::pair<int, gsl_Point>> kept;
    auto idAt = [&](int kind, gsl_Point const& p) {
      gml_GeometricComponent* c = m.FindAt(kind, p);
      return c ? c->PersistentId() : -1;
    };
    std::vector<std::pair<int, int>> halves;
    for (int i = 0; i < bosses; ++i) {
      double const x = 4.0 * i;
      for (gsl_Point const& p : {gsl_Point(x + 2, 1, 1.5), gsl_Point(x + 2, 3, 1.5), gsl_Point(x + 1, 2, 1.5),
                                 gsl_Point(x + 3, 2, 1.5), gsl_Point(x + 0.5, 0.5, 1)})
        kept.emplace_back(gml_FaceKind, p);
      for (gsl_Point const& p : {gsl_Point(x + 1, 1, 1.5), gsl_Point(x + 3, 3, 1.5), gsl_Point(x + 2, 1, 2)})
        kept.emplace_back(gml_EdgeKind, p);
      halves.emplace_back(idAt(gml_FaceKind, gsl_Point(x + 1.5, 2.5, 2)), idAt(gml_FaceKind, gsl_Point(x + 2.5, 1.5, 2)));
    }
    std::vector<int> keptIds;
    for (auto const& [kind, p] : kept) keptIds.push_back(idAt(kind, p));
    std::vector<gml_EdgeGI*> diagonals;
    for (int i = 0; i < bosses; ++i) {
      auto* d = gml_Cast<gml_EdgeGI>(m.FindAt(gml_EdgeKind, gsl_Point(4.0 * i + 2, 2, 2)));
      ASSERT_NE(d, nullptr);
      diagonals.push_back(d);
    }
    ASSERT_TRUE(gml_Repair::RemoveEdges(&m, diagonals));
    EXPECT_TRUE(BRepCheck_Analyzer(m.Body()).IsValid());
    EXPECT_EQ(m.NumberOfFaces(), faces);
    EXPECT_EQ(m.NumberOfEdges(), edges);
    EXPECT_EQ(m.NumberOfVertices(), vertices);
    GProp_GProps after;
    BRepGProp::VolumeProperties(m.Body(), after);
    EXPECT_NEAR(after.Mass(), before.Mass(), 1e-9 * before.Mass());
    for (int i = 0; i < bosses; ++i) {
      auto* top = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(4.0 * i + 1.5, 2.5, 2)));
      ASSERT_NE(top, nullptr);
      EXPECT_NEAR(Area(top->Shape()), 4.0, 1e-9);
      EXPECT_EQ(top->Edges().size(), 4u);
      for (int half : {halves[i].first, halves[i].second}) {
        std::vector<gml_GeometricComponent*> now = m.FindByPersistentId(gml_FaceKind, half);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0], top);
      }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
      EXPECT_GT(keptIds[k], 0) << k;
      EXPECT_EQ(idAt(kept[k].first, kept[k].second), keptIds[k]) << k;
    }
  }
}
}  // namespace
