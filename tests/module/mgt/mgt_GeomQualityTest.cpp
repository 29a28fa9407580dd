// The geometry quality queries and the picked-face measures, on parts built
// in code: a box, a box with a small chamfer, a plate with a short edge, a
// block with fillets (and virtual faces combined from them), a disc and a
// plate of two coplanar faces.
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>

#include "cax_Body.h"
#include "gdy_CompositeHit.h"
#include "gml_QualityMeasures.h"
#include "mgt_QualityFixture.h"
#include "tst_Support.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_GeomQuality.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"

namespace {

constexpr double kPi = 3.141592653589793;


// A box with the vertical edges at (0, 0), (L, 0) and (L, L) filleted with
// the radii given (0 leaves an edge sharp).
TopoDS_Shape FilletedBlock(double size, std::array<double, 3> radii) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(size, size, 2.0).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  std::array<gp_Pnt, 3> const at = {gp_Pnt(0, 0, 1), gp_Pnt(size, 0, 1), gp_Pnt(size, size, 1)};
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    TopoDS_Edge e = TopoDS::Edge(edges(i));
    gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(e)), b = BRep_Tool::Pnt(TopExp::LastVertex(e));
    gp_Pnt mid((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2, (a.Z() + b.Z()) / 2);
    for (std::size_t k = 0; k < 3; ++k)
      if (radii[k] > 0 && mid.Distance(at[k]) < 1e-9) fillet.Add(radii[k], e);
  }
  return fillet.Shape();
}

// A box 4 x 4 x 2 with the vertical edge at the origin chamfered.
TopoDS_Shape ChamferedBox(double distance) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(4.0, 4.0, 2.0).Shape();
  BRepFilletAPI_MakeChamfer chamfer(box);
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    TopoDS_Edge e = TopoDS::Edge(edges(i));
    gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(e)), b = BRep_Tool::Pnt(TopExp::LastVertex(e));
    if (a.X() < 1e-9 && a.Y() < 1e-9 && b.X() < 1e-9 && b.Y() < 1e-9) chamfer.Add(distance, e);
  }
  return chamfer.Shape();
}

// A planar disc of radius 1: one face, one closed edge, one vertex.
TopoDS_Shape Disc() {
  gp_Circ c(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c)).Wire()).Face();
}


using mgt_GeomQualityTest = mgt_QualityFixture;

TEST_F(mgt_GeomQualityTest, ShortEdgesAreStrictAndEachEdgeOnce) {
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  struct Case {
    double t;
    int hits;
  };
  // Four edges each of lengths 1, 2 and 3; an edge as long as the threshold
  // is not short.
  for (Case c : {Case{1.0, 0}, Case{1.0 + 1e-9, 4}, Case{2.0, 4}, Case{2.5, 8}, Case{3.0 + 1e-9, 12}}) {
    SCOPED_TRACE(c.t);
    mgt_GCList out;
    mgt_GetShortEdges(box, c.t, out);
    ASSERT_EQ(out.Length(), c.hits);
    std::set<gml_EdgeGI const*> edges;
    for (gml_InstanceGC const& g : out) {
      auto const* co = gml_Cast<gml_CoedgeGI>(g.GC());
      ASSERT_NE(co, nullptr);
      EXPECT_EQ(g.Owner(), ftr_OWNER_ID);
      EXPECT_LT(co->Edge()->Length(), c.t);
      edges.insert(co->Edge());
    }
    EXPECT_EQ(int(edges.size()), c.hits);
  }
  // Twice on one list: the hits twice; the array form visits each entry.
  mgt_GCList out;
  mgt_GetShortEdges(box, 1.5, out);
  mgt_GetShortEdges(box, 1.5, out);
  EXPECT_EQ(out.Length(), 8);
  // The array form: each entry's hits with its instance id.
  mgt_MeshPartArray parts = Instances({"Box123", "Bare"});
  ASSERT_EQ(parts.Count(), 2);
  mgt_GCList fromArray;
  mgt_GetShortEdges(parts, 1.5, fromArray);
  ASSERT_EQ(fromArray.Length(), 8);  // the bare part is a box of the same sides
  EXPECT_EQ(fromArray[0].Owner(), int(parts.ConstGet(0).GetID()));
  EXPECT_EQ(fromArray[7].Owner(), int(parts.ConstGet(1).GetID()));
}

TEST_F(mgt_GeomQualityTest, AnEdgeOfTwoListedFacesIsTestedOnceThroughTheFirst) {
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  gml_GeometricModel const& gm = GM(box);
  gml_FaceGI* bottom = FaceWithNormal(gm, gsl_Vector(0, 0, -1));
  gml_FaceGI* front = FaceWithNormal(gm, gsl_Vector(0, -1, 0));
  ASSERT_TRUE(bottom && front);
  gml_EdgeGI* shared = gml_FaceList::GetCommonEdge(bottom, front);
  ASSERT_NE(shared, nullptr);
  mgt_GCList listed;
  listed.Append(gml_InstanceGC(7, bottom));
  listed.Append(gml_InstanceGC(9, front));
  mgt_GCList out;
  mgt_GetShortEdges(listed, 10.0, out);
  ASSERT_EQ(out.Length(), 7);
  int sharedHits = 0;
  for (gml_InstanceGC const& g : out) {
    auto const* co = gml_Cast<gml_CoedgeGI>(g.GC());
    EXPECT_EQ(g.Owner(), co->Face() == bottom ? 7 : 9);
    if (co->Edge() == shared) {
      ++sharedHits;
      EXPECT_EQ(co->Face(), bottom);
      EXPECT_EQ(g.Owner(), 7);
    }
  }
  EXPECT_EQ(sharedHits, 1);
  // Faces with a short edge: each face once, the listed one first.
  mgt_GCList faces;
  mgt_GetFacesWithShortEdge(listed, 1.5, faces);
  std::set<gml_GeometricComponent*> distinct;
  for (gml_InstanceGC const& g : faces) distinct.insert(g.GC());
  EXPECT_EQ(int(distinct.size()), faces.Length());
  ASSERT_GE(faces.Length(), 1);
  EXPECT_EQ(faces[0].GC(), bottom);
  // On the part: the four faces that bound an edge of length 1.
  mgt_GCList onPart;
  mgt_GetFacesWithShortEdge(box, 1.5, onPart);
  EXPECT_EQ(onPart.Length(), 4);
  for (gml_InstanceGC const& g : onPart) {
    bool shortEdge = false;
    for (gml_EdgeGI const* e : gml_Cast<gml_FaceGI>(g.GC())->Edges()) shortEdge = shortEdge || e->Length() < 1.5;
    EXPECT_TRUE(shortEdge);
  }
}

TEST_F(mgt_GeomQualityTest, SmallFacesAndTheListBound) {
  mgt_MeshPart part = AddPart("Chamfered", ChamferedBox(0.05));
  gml_GeometricModel const& gm = GM(part);
  mgt_GCList out;
  mgt_GetSmallFaces(part, 0.5, out);
  ASSERT_EQ(out.Length(), 1);
  auto const* chamfer = gml_Cast<gml_FaceGI>(out[0].GC());
  GProp_GProps props;
  BRepGProp::SurfaceProperties(chamfer->Shape(), props);
  EXPECT_NEAR(props.Mass(), 0.05 * std::sqrt(2.0) * 2.0, 1e-9);
  // The list form: a face whose area equals the threshold less the length
  // resolution is small; a hair less threshold and it is not.
  double const area = chamfer->Area();
  double t = area + 1e-6;
  while (t - 1e-6 > area) t = std::nextafter(t, 0.0);
  while (t - 1e-6 < area) t = std::nextafter(t, 1.0);
  ASSERT_EQ(t - 1e-6, area);
  std::vector<gml_GeometricComponent*> all;
  for (int i = 1; i <= gm.NumberOfFaces(); ++i) all.push_back(gm.GetFace(i));
  mgt_GCList hit;
  mgt_GetSmallFaces(Listed(all), t, hit);
  ASSERT_EQ(hit.Length(), 1);
  EXPECT_EQ(hit[0].GC(), chamfer);
  double below = t;
  while (below - 1e-6 >= area) below = std::nextafter(below, 0.0);
  mgt_GCList none;
  mgt_GetSmallFaces(Listed(all), below, none);
  EXPECT_EQ(none.Length(), 0);
}

TEST_F(mgt_GeomQualityTest, SliversAndPickedAspectRatio) {
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  gml_GeometricModel const& gm = GM(box);
  mgt_GCList out;
  mgt_GetSliverFaces(box, 2.5, out);
  ASSERT_EQ(out.Length(), 2);  // the two 1 x 3 faces
  for (gml_InstanceGC const& g : out) EXPECT_NEAR(gml_Cast<gml_FaceGI>(g.GC())->Area(), 3.0, 1e-9);
  gml_FaceGI* side = FaceWithNormal(gm, gsl_Vector(0, -1, 0));  // 1 x 3
  ASSERT_NE(side, nullptr);
  ftr_PrimaryObject const* po = &PartNamed("Box123");
  double ratio = 0;
  gdy_CompositeHitSet hits = Picks({{gdy_EDGE_HIT, 1}, {gdy_FACE_HIT, side->GetGCIndex()}});
  ASSERT_TRUE(mgt_GetFaceAspectRatio(po, &hits, ratio));
  EXPECT_NEAR(ratio, 3.0, 1e-9);
  gdy_CompositeHitSet edgeOnly = Picks({{gdy_EDGE_HIT, 1}});
  EXPECT_FALSE(mgt_GetFaceAspectRatio(po, &edgeOnly, ratio));
}

TEST_F(mgt_GeomQualityTest, SmallAnglesOnEitherSide) {
  mgt_MeshPart sharp = AddPart("Sharp", tst_PolygonFace({{0, 0}, {10, 0}, {10, 1}})->Body());
  mgt_MeshPart ell = AddPart("Ell", tst_PolygonFace({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}})->Body());
  struct Case {
    mgt_MeshPart const* part;
    double degrees;
    int hits;
  };
  // The sharp corner is atan(0.1) = 5.71 degrees; the L has corners of 90
  // and 270 degrees, each 90 from a full turn.
  for (Case c : {Case{&sharp, 5.0, 0}, Case{&sharp, 6.0, 1}, Case{&ell, 89.0, 0}, Case{&ell, 91.0, 1}}) {
    SCOPED_TRACE(c.degrees);
    mgt_GCList out;
    mgt_GetFacesWithSmallAngles(*c.part, c.degrees, out);
    EXPECT_EQ(out.Length(), c.hits);
  }
  // The material angles themselves: convex corners a quarter turn, the
  // reflex one three quarters.
  gml_FaceGI const* f = GM(ell).GetFace(1);
  std::vector<double> angles;
  for (gml_CoedgeGI const* c : f->Coedges()) angles.push_back(gml_GetMaterialAngle(c->StartVertex(), c, f));
  std::sort(angles.begin(), angles.end());
  ASSERT_EQ(angles.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(angles[std::size_t(i)], kPi / 2, 1e-9);
  EXPECT_NEAR(angles[5], 3 * kPi / 2, 1e-9);
}

TEST_F(mgt_GeomQualityTest, RedundantAndIsolatedVertices) {
  // The vertex at (0.5, 1) splits the top edge in two on one line.
  mgt_MeshPart plate = AddPart("Plate", tst_PolygonFace({{0, 0}, {4, 0}, {4, 1}, {0.5, 1}, {0, 1}})->Body());
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  mgt_MeshPart disc = AddPart("Disc", Disc());
  mgt_GCList out;
  mgt_GetRedundantVertices(plate, out);
  ASSERT_EQ(out.Length(), 1);
  gsl_Point p = gml_Cast<gml_VertexGI>(out[0].GC())->Point();
  EXPECT_NEAR(p.x(), 0.5, 1e-12);
  EXPECT_NEAR(p.y(), 1.0, 1e-12);
  // Three edges at every corner of a box; a closed edge meeting itself.
  mgt_GCList none;
  mgt_GetRedundantVertices(box, none);
  mgt_GetRedundantVertices(disc, none);
  EXPECT_EQ(none.Length(), 0);
  ASSERT_EQ(GM(disc).NumberOfVertices(), 1);
  EXPECT_FALSE(mgt_IsRedundantVertex(GM(disc).GetVertex(1)));
  mgt_GCList isolated;
  mgt_GetIsolatedVertices(plate, isolated);
  EXPECT_EQ(isolated.Length(), 0);
  // The list form through the face: the same vertex, with the list's owner.
  mgt_GCList listed;
  mgt_GetRedundantVertices(Listed({GM(plate).GetFace(1)}, 5), listed);
  ASSERT_EQ(listed.Length(), 1);
  EXPECT_EQ(listed[0].GC(), out[0].GC());
  EXPECT_EQ(listed[0].Owner(), 5);
}

TEST_F(mgt_GeomQualityTest, RedundantEdgesAndEntities) {
  mgt_MeshPart plate = AddPart("TwoSquares", tst_PatternedPlate(2, 1));
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  mgt_GCList out;
  mgt_GetRedundantEdges(plate, out);
  ASSERT_EQ(out.Length(), 1);
  gml_EdgeGI const* middle = gml_Cast<gml_CoedgeGI>(out[0].GC())->Edge();
  EXPECT_NEAR(middle->Midpoint().x(), 1.0, 1e-12);
  mgt_GCList entities;
  mgt_GetRedundantEntities(plate, entities);
  ASSERT_EQ(entities.Length(), 1);  // its ends meet three edges each
  EXPECT_EQ(gml_Cast<gml_CoedgeGI>(entities[0].GC())->Edge(), middle);
  mgt_GCList none;
  mgt_GetRedundantEdges(box, none);
  mgt_GetRedundantEntities(box, none);
  mgt_GetScratchEdges(box, none);
  mgt_GetScratchEdges(plate, none);
  EXPECT_EQ(none.Length(), 0);
  // The seam of a cylinder lies between the face and itself, and stays.
  mgt_MeshPart cylinder = AddPart("Cyl", tst_Body(tst_Cylinder));
  mgt_GCList seams;
  mgt_GetRedundantEntities(cylinder, seams);
  EXPECT_EQ(seams.Length(), 0);
}

TEST_F(mgt_GeomQualityTest, SmallCornersShareOneRadianThreshold) {
  mgt_MeshPart plate = AddPart("Plate", tst_PolygonFace({{0, 0}, {4, 0}, {4, 1}, {0.5, 1}, {0, 1}})->Body());
  mgt_MeshPart box = AddPart("Box123", BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
  // The plate's four corners turn by 90 degrees, its split vertex by none;
  // the box's edges fold by 90 and its corners meet three edges.
  struct Case {
    double degrees;
    int vertices, edges;
  };
  for (Case c : {Case{89.0, 4, 12}, Case{91.0, 0, 0}}) {
    SCOPED_TRACE(c.degrees);
    mgt_GCList out;
    mgt_GetSmallCornerEntities(Listed({GM(plate).GetFace(1), GM(box).GetCell(1)}), c.degrees, out);
    int v = 0, e = 0;
    for (gml_InstanceGC const& g : out) (gml_Cast<gml_VertexGI>(g.GC()) ? v : e) += 1;
    EXPECT_EQ(v, c.vertices);
    EXPECT_EQ(e, c.edges);
  }
}

TEST_F(mgt_GeomQualityTest, BlendsAndCombinedBlendFaces) {
  auto owned = std::make_unique<FakeIntegrator>();
  FakeIntegrator* integrator = owned.get();
  mgt_MeshPart block = AddPart("Filleted", FilletedBlock(6.0, {1.0, 1.3, 1.5}), std::move(owned));
  gml_GeometricModel const& gm = GM(block);
  gml_FaceGI* r10 = CylinderOf(gm, 1.0);
  gml_FaceGI* r13 = CylinderOf(gm, 1.3);
  gml_FaceGI* r15 = CylinderOf(gm, 1.5);
  gml_FaceGI* top = FaceWithNormal(gm, gsl_Vector(0, 0, 1));
  gml_FaceGI* bottom = FaceWithNormal(gm, gsl_Vector(0, 0, -1));
  ASSERT_TRUE(r10 && r13 && r15 && top && bottom);
  // Plain blends: radius strictly below the threshold less the resolution.
  mgt_GCList small;
  mgt_GetSmallRadiusBlends(block, 1.2, small);
  ASSERT_EQ(small.Length(), 1);
  EXPECT_EQ(small[0].GC(), r10);
  mgt_GCList atRadius;
  mgt_GetSmallRadiusBlends(block, 1.0 + 1e-6, atRadius);
  EXPECT_EQ(atRadius.Length(), 0);
  // Each fillet turns through a quarter.
  mgt_GCList large;
  mgt_GetLargeSubtendAngBlends(block, 89.0, large);
  EXPECT_EQ(large.Length(), 3);
  mgt_GCList none;
  mgt_GetLargeSubtendAngBlends(block, 90.0, none);
  EXPECT_EQ(none.Length(), 0);
  // Combined faces: 1.0 with 1.3 is one blend of their mean radius, 1.0
  // with 1.5 none.
  integrator->members_[top] = {r10, r13};
  integrator->members_[bottom] = {r10, r15};
  double r = 0;
  ASSERT_TRUE(mgt_GetBlendFaceRadius(top, r));
  EXPECT_NEAR(r, 1.15, 1e-12);
  EXPECT_FALSE(mgt_GetBlendFaceRadius(bottom, r));
  double angle = 0;
  EXPECT_TRUE(mgt_GetBlendFaceSubtendAngle(top, angle));
  EXPECT_NEAR(angle, kPi / 2, 1e-9);
  EXPECT_FALSE(mgt_GetBlendFaceSubtendAngle(bottom, angle));
  mgt_GCList withVirtual;
  mgt_GetSmallRadiusBlends(block, 1.2, withVirtual);
  ASSERT_EQ(withVirtual.Length(), 2);
  // Picks: the first face decides.
  ftr_PrimaryObject const* po = &PartNamed("Filleted");
  gdy_CompositeHitSet edgeThenCombined = Picks({{gdy_EDGE_HIT, 1}, {gdy_FACE_HIT, top->GetGCIndex()}});
  gdy_CompositeHitSet plainThenCombined =
      Picks({{gdy_FACE_HIT, r13->GetGCIndex()}, {gdy_FACE_HIT, top->GetGCIndex()}});
  EXPECT_TRUE(mgt_CombinedVTFace(po, &edgeThenCombined));
  EXPECT_FALSE(mgt_CombinedVTFace(po, &plainThenCombined));
  ASSERT_TRUE(mgt_GetBlendRadius(po, &edgeThenCombined, r));
  EXPECT_NEAR(r, 1.15, 1e-12);
  ASSERT_TRUE(mgt_GetBlendRadius(po, &plainThenCombined, r));
  EXPECT_NEAR(r, 1.3, 1e-12);
  ASSERT_TRUE(mgt_GetBlendSubtendAngle(po, &plainThenCombined, angle));
  EXPECT_NEAR(angle, kPi / 2, 1e-9);
  gdy_CompositeHitSet planar = Picks({{gdy_FACE_HIT, FaceWithNormal(gm, gsl_Vector(-1, 0, 0))->GetGCIndex()}});
  EXPECT_FALSE(mgt_GetBlendRadius(po, &planar, r));
}

}  // namespace

namespace {


class mgt_GeomQualityRealTest : public mgt_QualityFixture, public ::testing::WithParamInterface<char const*> {};

// On CAD-made parts every hit is checked against the kernel's own
// measures, and so is every edge left out.
TEST_P(mgt_GeomQualityRealTest, ScansAgreeWithTheKernelsMeasures) {
  TST_REAL_PART_OR_SKIP(path, GetParam());
  TopoDS_Shape const shape = cax_ReadBodyFile(path);
  ASSERT_FALSE(shape.IsNull());
  mgt_MeshPart part = AddPart("Real", shape);
  gml_GeometricModel const& gm = GM(part);
  double const seed = mgt_GetDefaultPartSeedSize(part);
  Bnd_Box box;
  BRepBndLib::Add(shape, box, false);
  ASSERT_GT(seed, 0.0);
  EXPECT_LE(seed, 0.1 * std::sqrt(box.SquareExtent()) * 1.01);
  auto length = [](gml_EdgeGI const* e) {
    GProp_GProps p;
    BRepGProp::LinearProperties(e->Shape(), p);
    return p.Mass();
  };
  mgt_GCList shortEdges;
  mgt_GetShortEdges(part, seed, shortEdges);
  std::set<gml_EdgeGI const*> hit;
  for (gml_InstanceGC const& g : shortEdges) {
    gml_EdgeGI const* e = gml_Cast<gml_CoedgeGI>(g.GC())->Edge();
    EXPECT_TRUE(hit.insert(e).second);
    EXPECT_LT(length(e), seed * (1 + 1e-6));
  }
  for (int i = 1; i <= gm.NumberOfEdges(); ++i) {
    if (!hit.count(gm.GetEdge(i)) && !gm.GetEdge(i)->Coedges().empty()) {
      EXPECT_GE(length(gm.GetEdge(i)), seed * (1 - 1e-6));
    }
  }
  double const area = seed * seed;
  mgt_GCList small;
  mgt_GetSmallFaces(part, area, small);
  for (gml_InstanceGC const& g : small) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(g.GC()->Shape(), p);
    EXPECT_LE(p.Mass(), area * (1 + 1e-6));
  }
  mgt_GCList blends;
  mgt_GetSmallRadiusBlends(part, seed, blends);
  for (gml_InstanceGC const& g : blends) {
    BRepAdaptor_Surface s(TopoDS::Face(g.GC()->Shape()));
    double const r = s.GetType() == GeomAbs_Cylinder ? s.Cylinder().Radius() : s.Torus().MinorRadius();
    EXPECT_LT(r, seed);
  }
  // The other scans run through and report each entity once.
  mgt_GCList others;
  mgt_GetRedundantEntities(part, others);
  mgt_GetSmallCornerEntities(part, 30.0, others);
  mgt_GetFacesWithSmallAngles(part, 5.0, others);
  mgt_GetSliverFaces(part, 20.0, others);
  mgt_GetLargeSubtendAngBlends(part, 170.0, others);
  mgt_GetFacesWithShortEdge(part, seed, others);
  std::set<gml_FaceGI const*> withShort;
  for (gml_InstanceGC const& g : shortEdges)
    for (gml_FaceGI const* f : gml_Cast<gml_CoedgeGI>(g.GC())->Edge()->Faces()) withShort.insert(f);
  mgt_GCList faces;
  mgt_GetFacesWithShortEdge(part, seed, faces);
  EXPECT_EQ(std::size_t(faces.Length()), withShort.size());
}

INSTANTIATE_TEST_SUITE_P(RealParts, mgt_GeomQualityRealTest,
                         ::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"));

}  // namespace
