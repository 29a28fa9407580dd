// Drawing regions: symbol spacing, the step of mesh symbols, the points and
// vectors of display regions, display groups, sided highlighting, pick
// translucency, beam tangents and the two operations on pick hit sets.
#include <gtest/gtest.h>

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>

#include "dgbK_DisplayGroupInstance.h"
#include "ftr_OwnerId.h"
#include "gdy_DisplayRep.h"
#include "gml_GeometricComponent.h"
#include "omi_Singleton.h"
#include "rgnK_DisplayRegion.h"
#include "rgn_SideFixture.h"
#include "sesC_PickOptions.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Region.h"
#include "tst_Support.h"

namespace {

gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int instance = 1000, int side = gdy_NO_SIDE) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, side, instance);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

std::vector<int> Range(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i * 8);
  return out;
}

class DisplayTest : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    rgn_AddPart("Quads-1", ftr_ORPHAN_MESH_PART_KIND, ftr_Theory::THREE_D, [](ftr_FeatureList& l) {
      return rgn_MeshFeature(l, tst_QuadBlock(10, 10));
    });
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&Part()));
    gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    tst_RegionFixture::TearDown();
  }
  int Coedge(int edge) { return BoxModel().EdgeToCoedge(BoxModel().GetEdge(edge))->GetGCIndex(); }
  // A geometric set of the box part.
  int AddGeomSet(cow_String const& name, int kind, std::vector<int> const& indices, int flags = rgnC_GEOMETRY) {
    auto* s = new rgnF_GeomSet(nullptr, name, flags, 0);
    for (int i : indices) {
      rgnF_GeomEntry e;
      e.kind = kind;
      e.index = kind == gml_CoedgeKind ? Coedge(i) : i;
      e.sideCode = flags & rgnC_SURFACE ? gdy_SIDE1 : gdy_NO_SIDE;
      s->AddEntity(1000, e);
    }
    return AddSet("Part-1", s);
  }
  rgnK_DisplayRegion OnPart(cow_String const& name, int flags = rgnC_GEOMETRY,
                            dgbK_DisplayGroupInstance const* group = nullptr) {
    return rgnK_DisplayRegion(Part(), "Model-1", rgnC_Region(name, "Part-1", 0, flags, false), group);
  }
  gdy_Scene scene_;
};

struct SpacingCase {
  double edgeDensity, faceDensity;
  int flags;  // 0: the scene form
  double spacing;
};

class SpacingTest : public DisplayTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(SpacingTest, SpacingFollowsTheDensityOfTheRegionKind) {
  SpacingCase c = GetParam();
  scene_.SetExtent(g3d_Sphere{{0, 0, 0}, 10.f});
  sesC_DisplayOptions o = scene_.GetDisplayOptions();
  o.edgeSymbolDensity = c.edgeDensity;
  o.faceSymbolDensity = c.faceDensity;
  scene_.SetDisplayOptions(o);
  if (c.flags == 0) {
    EXPECT_DOUBLE_EQ(getSymbolSpacing(scene_), c.spacing);
    return;
  }
  AddGeomSet("S", gml_FaceKind, {1}, c.flags);
  rgnK_Region region = OnPart("S", c.flags);
  EXPECT_DOUBLE_EQ(getSymbolSpacing(scene_, region), c.spacing);
}

INSTANTIATE_TEST_SUITE_P(
    Densities, SpacingTest,
    ::testing::Values(SpacingCase{0.0, 0.0, 0, 2.5}, SpacingCase{0.5, 0.0, 0, 20.0}, SpacingCase{-1.0, 0.0, 0, 2.5},
                      SpacingCase{0.5, 2.0, rgnC_GEOMETRY | rgnC_SURFACE, 5.0},
                      SpacingCase{0.5, 2.0, rgnC_GEOMETRY, 20.0},
                      SpacingCase{0.0, 2.0, rgnC_GEOMETRY, 2.5}),
    [](auto const& i) { return tst_RowName("edge", i.param.edgeDensity, "face", i.param.faceDensity, "flags", i.param.flags); });

TEST_F(DisplayTest, SceneExtentComesFromThePrimaryObject) {
  // The box is 1 x 2 x 3: its sphere is about the centre, half the diagonal.
  g3d_Sphere s = scene_.ComputeExtent();
  EXPECT_NEAR(s.radius, std::sqrt(14.0) / 2, 1e-3);
  EXPECT_NEAR(s.center.z, 1.5, 1e-3);
  scene_.SetPrimaryObject(nullptr);
  EXPECT_EQ(scene_.ComputeExtent().radius, 0.f);
}

struct StepCase {
  double density;
  int total, step;
};

class SymbolStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SymbolStepTest, AtLeastFiveSymbols) {
  EXPECT_EQ(rgnK_MeshSymbolStep(GetParam().density, GetParam().total), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Steps, SymbolStepTest,
                         ::testing::Values(StepCase{0.25, 8, 1}, StepCase{0.25, 100, 4}, StepCase{0.25, 4, 1},
                                           StepCase{0.0, 100, 1}, StepCase{0.1, 30, 6}, StepCase{2.0, 50, 1},
                                           StepCase{0.25, 0, 1}),
    [](auto const& i) { return tst_RowName("density", i.param.density, "total", i.param.total); });

TEST_F(DisplayTest, MeshSymbolsOfEightAndOfAHundredFaces) {
  ftr_FeatureList const& list = rgn_Part("Quads-1").ConstGetFeatureList();
  gdy_DisplayRep rep(0.25);
  for (auto c : {std::make_pair(8, 8), std::make_pair(100, 25)}) {
    cow_List<g3d_Point> points;
    cls_xo1DArrayList<g3d_Vector> vectors;
    rgnK_GetDisplayPointsAndVectors(Hits(gdy_ELEMFACE_HIT, Range(c.first)), list, {}, nullptr, rep, 1.0, 0, points,
                                    vectors, rgnK_Region::NORMALS, rgnK_Region::ALL_ENTITIES);
    EXPECT_EQ(points.Length(), c.second) << c.first;
    ASSERT_EQ(vectors.Length(), c.second);
    // Shell quadrilaterals in z = 0: unit normals along z, at the centres.
    EXPECT_NEAR(std::fabs(vectors.Items()[0].z()), 1.0, 1e-6);
    EXPECT_NEAR(points[0].x, 0.5, 1e-6);
  }
  // The element filter leaves element faces out; points only come without
  // vectors.
  cow_List<g3d_Point> points;
  cls_xo1DArrayList<g3d_Vector> vectors;
  rgnK_GetDisplayPointsAndVectors(Hits(gdy_ELEMFACE_HIT, Range(8)), list, {}, nullptr, rep, 1.0, 0, points, vectors,
                                  rgnK_Region::NO_VECTORS, rgnK_Region::ELEMENTS_ONLY);
  EXPECT_EQ(points.Length(), 0);
  rgnK_GetDisplayPointsAndVectors(Hits(gdy_ELEMFACE_HIT, Range(8)), list, {}, nullptr, rep, 1.0, 0, points, vectors,
                                  rgnK_Region::NO_VECTORS, rgnK_Region::NODES_ONLY);
  EXPECT_EQ(points.Length(), 0);
  rgnK_GetDisplayPointsAndVectors(Hits(gdy_ELEMENT_HIT, {0, 1}), list, {}, nullptr, rep, 1.0, 0, points, vectors,
                                  rgnK_Region::NO_VECTORS, rgnK_Region::ELEMENTS_ONLY);
  EXPECT_EQ(points.Length(), 2);
  EXPECT_EQ(vectors.Length(), 0);
}

TEST_F(DisplayTest, NormalsAndTangentsGiveTheSamePoints) {
  AddGeomSet("Faces", gml_FaceKind, {1, 2, tst_BoxTopFace}, rgnC_GEOMETRY | rgnC_SURFACE);
  AddGeomSet("Edges", gml_CoedgeKind, {1, 5});
  gdy_DisplayRep rep;
  for (char const* name : {"Faces", "Edges"}) {
    rgnK_DisplayRegion region = OnPart(name, name[0] == 'F' ? rgnC_GEOMETRY | rgnC_SURFACE : rgnC_GEOMETRY);
    ASSERT_TRUE(region.IsValid());
    cow_List<g3d_Point> normalsAt, tangentsAt, bare;
    cls_xo1DArrayList<g3d_Vector> normals, tangents;
    region.GetDisplayPointsAndNormals(rep, 0.5, 0, normalsAt, normals, rgnK_Region::ALL_ENTITIES);
    region.GetDisplayPointsAndTangents(rep, 0.5, 0, tangentsAt, tangents, rgnK_Region::ALL_ENTITIES);
    region.GetDisplayPoints(rep, 0.5, 0, rgnK_Region::ALL_ENTITIES, bare);
    EXPECT_GE(normalsAt.Length(), 2) << name;
    EXPECT_EQ(normalsAt, tangentsAt) << name;
    EXPECT_EQ(normalsAt, bare) << name;
    EXPECT_EQ(normals.Length(), normalsAt.Length());
    EXPECT_EQ(tangents.Length(), tangentsAt.Length());
  }
  // The top face's normal points up.
  AddGeomSet("Top", gml_FaceKind, {tst_BoxTopFace}, rgnC_GEOMETRY | rgnC_SURFACE);
  cow_List<g3d_Point> at;
  cls_xo1DArrayList<g3d_Vector> normals;
  OnPart("Top", rgnC_GEOMETRY | rgnC_SURFACE).GetDisplayPointsAndNormals(rep, 0.5, 0, at, normals,
                                                                        rgnK_Region::ALL_ENTITIES);
  ASSERT_EQ(at.Length(), 1);
  EXPECT_NEAR(at[0].z, 3.0, 1e-6);
  EXPECT_NEAR(normals.Items()[0].z(), 1.0, 1e-6);
}

TEST_F(DisplayTest, EdgeSymbolsAreSpacedAlongTheEdgeUpToTheCount) {
  gdy_DisplayRep rep;
  ftr_FeatureList const& list = Part().ConstGetFeatureList();
  // The longest edge of the box (length 3) with spacing 1: three symbols.
  int longest = 1;
  for (int e = 1; e <= BoxModel().NumberOfEdges(); ++e)
    if (BoxModel().GetEdge(e)->Length() > 2.5) longest = e;
  for (auto c : {std::make_pair(0, 3), std::make_pair(2, 2)}) {
    cow_List<g3d_Point> points;
    cls_xo1DArrayList<g3d_Vector> vectors;
    rgnK_GetDisplayPointsAndVectors(Hits(gdy_EDGE_HIT, {longest}), list, {}, nullptr, rep, 1.0, c.first, points,
                                    vectors, rgnK_Region::TANGENTS, rgnK_Region::ALL_ENTITIES);
    EXPECT_EQ(points.Length(), c.second);
  }
}

TEST_F(DisplayTest, HiddenInstancesAndDisplayGroupsLimitThePoints) {
  ftr_FeatureList const& list = Assembly().ConstGetFeatureList();
  gdy_CompositeHitSet hits = Hits(gdy_FACE_HIT, {1, 2}, instance1);
  hits.AddCompositeHitSet(Hits(gdy_FACE_HIT, {1}, instance2));
  gdy_DisplayRep rep;
  cow_List<g3d_Point> points;
  cls_xo1DArrayList<g3d_Vector> vectors;
  rgnK_GetDisplayPointsAndVectors(hits, list, {}, nullptr, rep, 1.0, 0, points, vectors, rgnK_Region::NORMALS,
                                  rgnK_Region::ALL_ENTITIES);
  EXPECT_EQ(points.Length(), 3);
  points.Clear();
  rgnK_GetDisplayPointsAndVectors(hits, list, {instance2}, nullptr, rep, 1.0, 0, points, vectors,
                                  rgnK_Region::NORMALS, rgnK_Region::ALL_ENTITIES);
  EXPECT_EQ(points.Length(), 2);
  points.Clear();
  dgbK_DisplayGroupInstance group(Hits(gdy_FACE_HIT, {2, 3}, instance1));
  rgnK_GetDisplayPointsAndVectors(hits, list, {}, &group, rep, 1.0, 0, points, vectors, rgnK_Region::NORMALS,
                                  rgnK_Region::ALL_ENTITIES);
  EXPECT_EQ(points.Length(), 1);
  // A group that holds no hits limits nothing.
  points.Clear();
  dgbK_DisplayGroupInstance plain;
  rgnK_GetDisplayPointsAndVectors(hits, list, {}, &plain, rep, 1.0, 0, points, vectors, rgnK_Region::NORMALS,
                                  rgnK_Region::ALL_ENTITIES);
  EXPECT_EQ(points.Length(), 3);
}

TEST_F(DisplayTest, VisibleHitsOfADisplayRegion) {
  AddGeomSet("Faces", gml_FaceKind, {1, 2, 3}, rgnC_GEOMETRY | rgnC_SURFACE);
  gdy_CompositeHitSet all;
  OnPart("Faces", rgnC_GEOMETRY | rgnC_SURFACE).GetVisibleHits(all);
  EXPECT_EQ(all.HitCount(), 3);
  // A group showing faces 2 to 4 (with the region's own contexts).
  gdy_CompositeHitSet groupHits;
  for (int i = 0; i < all.NumCompositeHits(); ++i)
    for (int n : {2, 3, 4}) groupHits.AddHit(all.GetCompositeHit(i)->Context(), n);
  dgbK_DisplayGroupInstance group(groupHits);
  gdy_CompositeHitSet shown;
  rgnK_DisplayRegion limited = OnPart("Faces", rgnC_GEOMETRY | rgnC_SURFACE, &group);
  EXPECT_EQ(limited.DisplayGroup(), &group);
  limited.GetVisibleHits(shown);
  EXPECT_EQ(shown.HitCount(), 2);
  EXPECT_FALSE(shown.Contains(gdy_FACE_HIT, 1000, 1));
  // A region on a description that finds no set gives nothing.
  rgnK_DisplayRegion none = OnPart("NoSuchSet");
  EXPECT_FALSE(none.IsValid());
  cow_List<g3d_Point> points;
  cls_xo1DArrayList<g3d_Vector> vectors;
  none.GetDisplayPointsAndNormals(gdy_DisplayRep(), 1.0, 0, points, vectors, rgnK_Region::ALL_ENTITIES);
  EXPECT_EQ(points.Length(), 0);
  gdy_CompositeHitSet nothing;
  none.GetVisibleHits(nothing);
  EXPECT_EQ(nothing.NumCompositeHits(), 0);
}

TEST_F(DisplayTest, BeamTangentIsTheAverageOfTheEdgeSymbols) {
  int longest = 1;
  for (int e = 1; e <= BoxModel().NumberOfEdges(); ++e)
    if (BoxModel().GetEdge(e)->Length() > 2.5) longest = e;
  AddGeomSet("Beam", gml_CoedgeKind, {longest});
  gsl_Point point;
  gsl_Vector tangent;
  ASSERT_TRUE(rgnK_GetTangentToBeamSurface(OnPart("Beam"), Part().ConstGetFeatureList(), point, tangent));
  gsl_Point mid = BoxModel().GetEdge(longest)->Midpoint();
  EXPECT_NEAR(point.Distance(mid), 0.0, 1e-6);
  EXPECT_NEAR(std::fabs(tangent.z()), 1.0, 1e-6);
  EXPECT_FALSE(rgnK_GetTangentToBeamSurface(OnPart("NoSuchSet"), Part().ConstGetFeatureList(), point, tangent));
}

TEST_F(DisplayTest, IntersectingHitSets) {
  gdy_CompositeHitSet hits = Hits(gdy_FACE_HIT, {1, 2, 3});
  hits.AddCompositeHitSet(Hits(gdy_EDGE_HIT, {4}));
  hits.AddCompositeHitSet(Hits(gdy_FACE_HIT, {5}, 1000, gdy_SIDE2));
  gdy_CompositeHitSet limit = Hits(gdy_FACE_HIT, {2, 3, 9});
  limit.AddCompositeHitSet(Hits(gdy_FACE_HIT, {6}, 1000, gdy_SIDE2));
  rgnK_IntersectHitSets(hits, limit);
  ASSERT_EQ(hits.NumCompositeHits(), 1);
  EXPECT_EQ(hits.GetCompositeHit(0)->Numbers(), (std::vector<int>{2, 3}));
}

TEST_F(DisplayTest, SidedHighlightOfTwoSurfaces) {
  gdy_GeomEditor* geom = scene_.GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor");
  gdy_CompositeHitSet first = Hits(gdy_FACE_HIT, {1}, 1000, gdy_SIDE2);
  gdy_CompositeHitSet second = Hits(gdy_FACE_HIT, {2}, 1000, gdy_BOTHSIDES);
  rgnK_HighlightSurfaceEntities(first, false, true, false);
  rgnK_HighlightSurfaceEntities(second, false, true, false);
  gdy_DisplayObject const* pdo = geom->FindPDO(1000);
  ASSERT_NE(pdo, nullptr);
  EXPECT_TRUE(pdo->IsSided(1));
  EXPECT_TRUE(pdo->IsFlipped(1));
  EXPECT_TRUE(pdo->IsDoubleSided(2));
  EXPECT_FALSE(pdo->IsFlipped(2));
  sesC_DisplayOptions const& o = scene_.GetDisplayOptions();
  EXPECT_TRUE(o.DistinguishBackFace());
  EXPECT_EQ(o.frontColor, rgnK_HighlightFrontColor());
  EXPECT_EQ(o.backColor, geom->BodyColor());
  // Off for one: the other still shows sides.
  rgnK_HighlightSurfaceEntities(first, false, false, false);
  EXPECT_FALSE(pdo->IsSided(1));
  EXPECT_TRUE(scene_.GetDisplayOptions().DistinguishBackFace());
  // Off for the last: back faces are no longer told apart.
  rgnK_HighlightSurfaceEntities(second, false, false, false);
  EXPECT_FALSE(geom->HasSidedFaceData());
  EXPECT_FALSE(scene_.GetDisplayOptions().DistinguishBackFace());
  // Kept colours: the back stays white; nothing at all for no hits.
  rgnK_HighlightSurfaceEntities(first, false, true, true);
  EXPECT_EQ(scene_.GetDisplayOptions().backColor, g3d_Color(1, 1, 1, 1));
  std::size_t before = scene_.DisplayOptionsHistory().size();
  rgnK_HighlightSurfaceEntities(gdy_CompositeHitSet(), false, false, false);
  EXPECT_EQ(scene_.DisplayOptionsHistory().size(), before);
}

TEST_F(DisplayTest, SidedHighlightOfMeshFaces) {
  scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(&rgn_Part("Quads-1")));
  gdy_GeomEditor* mesh = scene_.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor");
  rgnK_HighlightSurfaceEntities(Hits(gdy_ELEMFACE_HIT, {0, 8}, 1000, gdy_SIDE2), false, true, false);
  EXPECT_TRUE(mesh->FindPDO(1000)->IsFlipped(8));
  EXPECT_EQ(scene_.GetDisplayOptions().backColor, mesh->DraftColor(0));
  // Kept colours leave the flips alone.
  mesh->ClearSidedFaceData();
  rgnK_HighlightSurfaceEntities(Hits(gdy_ELEMFACE_HIT, {0}, 1000, gdy_SIDE2), false, true, true);
  EXPECT_TRUE(mesh->FindPDO(1000)->IsSided(0));
  EXPECT_FALSE(mesh->FindPDO(1000)->IsFlipped(0));
}

TEST_F(DisplayTest, PickTranslucencySetsBothFlagsAndSwitchesThePickDisplay) {
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  int exposures = scene_.Exposures();
  rgnK_ApplyPickTranslucency(true);
  EXPECT_TRUE(gc->Translucency());
  EXPECT_TRUE(gc->HighlightTranslucency());
  rgnK_ApplyPickTranslucency(false);
  EXPECT_FALSE(gc->Translucency());
  EXPECT_FALSE(gc->HighlightTranslucency());
  EXPECT_EQ(scene_.PickDisplayHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(scene_.Exposures(), exposures + 2);
  EXPECT_EQ(scene_.Refreshes(), 2);
}

TEST_F(DisplayTest, AligningPickedFaces) {
  // The faces of a closed box are aligned already: sides are kept.
  gdy_CompositeHitSet hits = Hits(gdy_FACE_HIT, {1, 2, 3}, 1000, gdy_SIDE1);
  ASSERT_TRUE(rgnK_AlignPickedFaceSides(hits, Part()));
  EXPECT_EQ(hits.HitCount(), 3);
  ASSERT_EQ(hits.NumCompositeHits(), 1);
  EXPECT_EQ(hits.GetCompositeHit(0)->SurfType(), gdy_SIDE1);
  // One face keeps its side; any entity that is not a face refuses.
  gdy_CompositeHitSet one = Hits(gdy_FACE_HIT, {4}, 1000, gdy_SIDE2);
  ASSERT_TRUE(rgnK_AlignPickedFaceSides(one, Part()));
  EXPECT_EQ(one.GetCompositeHit(0)->SurfType(), gdy_SIDE2);
  gdy_CompositeHitSet mixed = Hits(gdy_FACE_HIT, {1});
  mixed.AddCompositeHitSet(Hits(gdy_EDGE_HIT, {1}));
  EXPECT_FALSE(rgnK_AlignPickedFaceSides(mixed, Part()));
  EXPECT_EQ(mixed.NumCompositeHits(), 2);
  gdy_CompositeHitSet missing = Hits(gdy_FACE_HIT, {99});
  EXPECT_FALSE(rgnK_AlignPickedFaceSides(missing, Part()));
}

TEST_F(DisplayTest, AligningFacesOfOppositeSense) {
  // Two faces of a sheet, the second turned over: it takes the other side.
  TopoDS_Shape plate = tst_PatternedPlate(2, 1);
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  int k = 0;
  for (TopExp_Explorer x(plate, TopAbs_FACE); x.More(); x.Next(), ++k)
    builder.Add(shell, k == 1 ? x.Current().Reversed() : x.Current());
  rgn_AddPart("Plate-1", ftr_PART_KIND, ftr_Theory::THREE_D,
              [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, shell); });
  gml_GeometricModel const* model =
      brp_ConstGetGM(rgn_Part("Plate-1").ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_EQ(model->NumberOfFaces(), 2);
  gsl_Vector n1 = model->GetFace(1)->NormalAtPoint(model->GetFace(1)->InteriorPoint());
  gsl_Vector n2 = model->GetFace(2)->NormalAtPoint(model->GetFace(2)->InteriorPoint());
  ASSERT_LT(n1.Dot(n2), 0.0);
  gdy_CompositeHitSet hits = Hits(gdy_FACE_HIT, {1, 2}, 1000, gdy_SIDE1);
  ASSERT_TRUE(rgnK_AlignPickedFaceSides(hits, rgn_Part("Plate-1")));
  EXPECT_EQ(hits.HitCount(), 2);
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    EXPECT_EQ(h->SurfType(), h->Contains(1) ? gdy_SIDE1 : gdy_SIDE2);
  }
  // The same faces of the untouched sheet face one way already.
  rgn_AddPart("Plate-2", ftr_PART_KIND, ftr_Theory::THREE_D,
              [&](ftr_FeatureList& l) { return rgn_BodyFeature(l, plate); });
  gdy_CompositeHitSet same = Hits(gdy_FACE_HIT, {1, 2}, 1000, gdy_SIDE1);
  ASSERT_TRUE(rgnK_AlignPickedFaceSides(same, rgn_Part("Plate-2")));
  ASSERT_EQ(same.NumCompositeHits(), 1);
  EXPECT_EQ(same.GetCompositeHit(0)->SurfType(), gdy_SIDE1);
}

}  // namespace
