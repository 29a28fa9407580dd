// The virtual-topology features through the feature list of a part: what
// they make soft, the virtual faces and edges built, failures that leave
// the models as they were, and what they report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>

#include "brp_HitRecord.h"
#include "dep_Graph.h"
#include "gdy_HitRecordList.h"
#include "gml_CreatorAttrib.h"
#include "mgr_FailingAllocation.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_RestoreSftGeomFtr.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtc_Fixtures.h"
#include "tst_Geometry.h"
#include "tst_Support.h"
#include "vtp_SoftTopology.h"

using namespace vtc;

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

cow_List<gml_InstanceGC> ListOf(std::vector<gml_InstanceGC> const& v) {
  cow_List<gml_InstanceGC> out;
  for (auto const& e : v) out.Append(e);
  return out;
}

std::unique_ptr<vtcF_SoftenGeomFtr> Soften(ftr_FeatureList& list, std::vector<gml_InstanceGC> const& e) {
  return std::make_unique<vtcF_SoftenGeomFtr>(&list, ListOf(e), cax_MT_Keep, cax_MT_Split, 11, 1);
}
std::unique_ptr<vtcF_RestoreSftGeomFtr> Restore(ftr_FeatureList& list, std::vector<gml_InstanceGC> const& e) {
  return std::make_unique<vtcF_RestoreSftGeomFtr>(&list, ListOf(e), cax_MT_Keep, cax_MT_Split, 11, 1);
}

int VirtualFaceCount(gml_GeometricModel const* m) {
  vtp_SoftTopology const* s = vtp_SoftTopologyOf(m);
  return s ? int(s->VirtualFaces().size()) : 0;
}

class SoftenTest : public PartFixture {};

TEST_F(SoftenTest, SplitTopOfABoxBecomesOneVirtualFaceAndComesBack) {
  Place(SplitTopBox());
  gml_InstanceGC edge = EdgeAt(gsl_Point(1, 0.5, 1));
  ASSERT_EQ(static_cast<gml_CoedgeGI*>(edge.GC())->Edge()->Coedges().size(), 2u);
  auto f = Soften(List(), {edge});
  EXPECT_EQ(f->GetFeatureType(), 86);
  EXPECT_EQ(f->DynTypeId(), 0x02070001u);
  EXPECT_EQ(f->GetName(), cow_String("Combine/ignore geometry-1"));
  EXPECT_EQ(f->GetSpecDescription(), cow_String("Virtual topology: Combine or ignore entities"));
  EXPECT_FALSE(f->IsDetachable());
  EXPECT_FALSE(f->OkToDeletePartMeshOnCreation());
  EXPECT_TRUE(f->IsGeometricFeature());
  EXPECT_FALSE(f->IsInternal());
  EXPECT_FALSE(Model()->RestoredIgnored());
  f->SetCreationFlag(false);
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(f)));
  int id = List().LastActiveId();

  gml_GeometricModel const* m = Model();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(m);
  ASSERT_NE(soft, nullptr);
  EXPECT_TRUE(m->HasVirtualComps());
  ASSERT_EQ(soft->VirtualFaces().size(), 1u);
  auto const* vf = gml_Cast<vtp_Face>(soft->VirtualFaces().front());
  ASSERT_NE(vf, nullptr);
  ASSERT_EQ(vf->Children().size(), 2u);
  int featureId = 0;
  EXPECT_TRUE(gml_IsSoftVirtTopo(vf, featureId));
  EXPECT_EQ(featureId, id);
  // The children are the two halves of the top, by the kernel's measure.
  double area = 0.0;
  for (gml_FaceGI const* c : vf->Children()) {
    EXPECT_NEAR(c->Centroid().z(), 1.0, 1e-9);
    area += AreaOf(c->Shape());
  }
  EXPECT_NEAR(area, 2.0, 1e-9);
  ASSERT_EQ(vf->Loops().size(), 1u);
  EXPECT_EQ(vf->Loops().front().size(), 6u);  // two halves of the front and back, the two ends

  // The faceting of the virtual face: the nodes on the soft edge lie inside.
  std::vector<gsl_Point> nodes;
  std::vector<int> triangles;
  std::vector<char> inside;
  ASSERT_TRUE(vf->Facets(nodes, triangles, inside));
  double facetArea = 0.0;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    gsl_Point const& a = nodes[std::size_t(triangles[t])];
    gsl_Point const& b = nodes[std::size_t(triangles[t + 1])];
    gsl_Point const& c = nodes[std::size_t(triangles[t + 2])];
    double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - a.x(), vy = c.y() - a.y();
    facetArea += 0.5 * std::fabs(ux * vy - uy * vx);
  }
  EXPECT_NEAR(facetArea, 2.0, 1e-9);
  int onSoft = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    gsl_Point const& p = nodes[i];
    bool outer = p.x() < 1e-9 || p.x() > 2 - 1e-9 || p.y() < 1e-9 || p.y() > 1 - 1e-9;
    if (!outer && std::fabs(p.x() - 1.0) < 1e-9) {
      ++onSoft;
      EXPECT_TRUE(inside[i]) << "node on the soft edge at y " << p.y();
    }
    if (outer) EXPECT_FALSE(inside[i]);
  }
  EXPECT_EQ(std::set<int>(triangles.begin(), triangles.end()).size(), nodes.size());  // every node in use
  (void)onSoft;

  gdy_HitRecordList hits, second;
  List().ConstGet(id)->GetFeatureEntities(hits, second);
  ASSERT_EQ(hits.Length(), 1);
  auto const& h = static_cast<brp_HitRecord const&>(hits[0]);
  EXPECT_EQ(h.EntityType(), brp_HitRecord::brp_FACE);
  EXPECT_TRUE(h.Ignored());
  EXPECT_TRUE(second.IsEmpty());

  // Suppressed, the faces are two again and it reports nothing.
  ASSERT_TRUE(List().Suppress(id));
  List().Regenerate();
  EXPECT_EQ(VirtualFaceCount(Model()), 0);
  EXPECT_FALSE(Model()->HasVirtualComps());
  gdy_HitRecordList none, none2;
  List().ConstGet(id)->GetFeatureEntities(none, none2);
  EXPECT_TRUE(none.IsEmpty());
  ASSERT_TRUE(List().Resume(id));
  List().Regenerate();
  EXPECT_EQ(VirtualFaceCount(Model()), 1);

  // A restore of the edge brings the two faces back and reports the edge.
  gml_InstanceGC again = EdgeAt(gsl_Point(1, 0.5, 1));
  auto r = Restore(List(), {again});
  EXPECT_EQ(r->GetFeatureType(), 98);
  EXPECT_EQ(r->DynTypeId(), 0x02070003u);
  EXPECT_EQ(r->GetName(), cow_String("Restore ignored geometry-1"));
  EXPECT_EQ(r->GetSpecDescription(), cow_String("Virtual topology: Restored ignored entities"));
  EXPECT_TRUE(r->IsGeometricFeature());
  EXPECT_FALSE(Model()->RestoredIgnored());
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(r)));
  int rid = List().LastActiveId();
  // The model the restore made is marked as such.
  EXPECT_TRUE(Model()->RestoredIgnored());
  EXPECT_EQ(Milestones(), std::vector<cow_String>{cow_String("Restoring ignored entities...")});
  EXPECT_EQ(VirtualFaceCount(Model()), 0);
  int fid = 0;
  EXPECT_FALSE(gml_IsSoftVirtTopo(Model()->FindAt(gml_EdgeKind, gsl_Point(1, 0.5, 1)), fid));
  gdy_HitRecordList restored, r2;
  List().ConstGet(rid)->GetFeatureEntities(restored, r2);
  ASSERT_EQ(restored.Length(), 1);
  auto const& re = static_cast<brp_HitRecord const&>(restored[0]);
  EXPECT_EQ(re.EntityType(), brp_HitRecord::brp_EDGE);
  int number = 0;
  brp_HitRecord::TypeOfComponent(*Model()->FindAt(gml_EdgeKind, gsl_Point(1, 0.5, 1)), number);
  EXPECT_EQ(re.EntityNumber(), number);
  EXPECT_FALSE(re.Ignored());

  // Once more: nothing is soft there now.
  cmdC_GetWIP()->ClearRecords();
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(Restore(List(), {EdgeAt(gsl_Point(1, 0.5, 1))})));
  EXPECT_EQ(Verbose(), std::vector<cow_String>{cow_String("No entity can be restored by the virtual topology operation.")});
}

TEST_F(SoftenTest, OnlyInvalidEntitiesBuildNothingAndOneValidEdgeIsEnough) {
  Place(ThreeFaceFan());
  gml_InstanceGC spine = EdgeAt(gsl_Point(0, 0, 0.5));
  ASSERT_EQ(static_cast<gml_CoedgeGI*>(spine.GC())->Edge()->Coedges().size(), 3u);
  gml_InstanceGC face(ftr_OWNER_ID, Model()->GetFace(1));
  gml_InstanceGC free = EdgeAt(gsl_Point(1, 0, 0.5));  // one face only
  gml_GeometricModel const* before = Model();
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(Soften(List(), {face, spine, free})));
  EXPECT_EQ(Model(), before);
  EXPECT_FALSE(Model()->HasVirtualComps());

  Place(SplitTopBox());
  gml_InstanceGC valid = EdgeAt(gsl_Point(1, 0.5, 1));
  gml_InstanceGC top(ftr_OWNER_ID, Model()->FindAt(gml_FaceKind, gsl_Point(0.5, 0.5, 1)));
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(Soften(List(), {top, valid})));
  EXPECT_EQ(VirtualFaceCount(Model()), 1);
}

TEST_F(SoftenTest, FacesOfInconsistentNormalsFailEvenBesideValidEdges) {
  Place(FlippedPair());
  gml_InstanceGC shared = EdgeAt(gsl_Point(1, 0.5, 0));
  auto const* c = static_cast<gml_CoedgeGI const*>(shared.GC());
  ASSERT_NE(c->Partner(), nullptr);
  ASSERT_EQ(c->Partner()->Sense(), c->Sense());
  Place(SplitTopBox(), 5);
  gml_InstanceGC good = EdgeAt(gsl_Point(1, 0.5, 1), 5);
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(Soften(List(), {good, shared})));
  EXPECT_TRUE(omi_Singleton<vtp_Outcome>::Instance()->InconsistentNormalFailure());
  EXPECT_EQ(VirtualFaceCount(Model(5)), 0);

  // The same edge on a plate whose faces agree is valid.
  omi_Singleton<vtp_Outcome>::Instance()->ClearOutcomeFlags();
  Place(SplitPlate());
  EXPECT_TRUE(List().RegenerateFeatureAndAppend(Soften(List(), {good, EdgeAt(gsl_Point(1, 0.5, 0))})));
  EXPECT_FALSE(omi_Singleton<vtp_Outcome>::Instance()->InconsistentNormalFailure());
  EXPECT_EQ(VirtualFaceCount(Model()), 1);
  EXPECT_EQ(VirtualFaceCount(Model(5)), 1);
  // A copy of the model carries the virtual topology until it is deleted.
  std::unique_ptr<gml_GeometricModel> copy = vtp_CopyWithSoftTopology(*Model());
  EXPECT_EQ(VirtualFaceCount(copy.get()), 1);
  gml_DeleteVirtualTopology(*copy);
  EXPECT_FALSE(copy->HasVirtualComps());
  int id = 0;
  EXPECT_FALSE(gml_IsSoftVirtTopo(copy->FindAt(gml_EdgeKind, gsl_Point(1, 0.5, 0)), id));
}

TEST_F(SoftenTest, TwoInstancesBuildInCreationOrderAndTheFirstFailureStops) {
  // Instance 5: every edge of a cube soft closes its one virtual face on
  // itself, which no build allows; instance 6 would build.
  Place(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), 5);
  Place(SplitTopBox(), 6);
  std::vector<gml_InstanceGC> all;
  for (int i = 1; i <= Model(5)->NumberOfEdges(); ++i)
    all.emplace_back(5, Model(5)->EdgeToCoedge(Model(5)->GetEdge(i)));
  std::vector<gml_InstanceGC> entities = {EdgeAt(gsl_Point(1, 0.5, 1), 6)};
  std::vector<gml_InstanceGC> failing = all;
  failing.insert(failing.end(), entities.begin(), entities.end());
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(Soften(List(), failing)));
  EXPECT_FALSE(Model(5)->HasVirtualComps());
  EXPECT_FALSE(Model(6)->HasVirtualComps());

  // Both instances valid: each gets its virtual face; edited instances are
  // the two ids; the assembly-free list links the part owner in the graph.
  std::vector<gml_InstanceGC> two = {EdgeAt(gsl_Point(1, 0.5, 1), 6), EdgeAt(gsl_Point(1, 0.5, 0), 6)};
  Place(SplitTopBox(), 5);
  two.push_back(EdgeAt(gsl_Point(1, 0.5, 1), 5));
  auto f = Soften(List(), two);
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_EQ(VirtualFaceCount(Model(6)), 2);
  EXPECT_EQ(VirtualFaceCount(Model(5)), 1);
  ftr_Feature const* made = List().ConstGet(List().LastActiveId());
  omi_BlkBitVect edited;
  made->GetEditedInstances(true, edited);
  EXPECT_EQ(edited.Count(), 2u);
  EXPECT_TRUE(edited.Test(5));
  EXPECT_TRUE(edited.Test(6));
  gdy_HitRecordList hits, second;
  made->GetFeatureEntities(hits, second);
  EXPECT_EQ(hits.Length(), 3);
}

TEST_F(SoftenTest, SoftVerticesJoinEdgesIntoAVirtualEdgeByArcLength) {
  // The plate's outer boundary: the lower side is two edges meeting at
  // (1, 0); softening that vertex joins them.
  Place(SplitPlate());
  gml_InstanceGC v = VertexAt(gsl_Point(1, 0, 0));
  ASSERT_NE(v.GC(), nullptr);
  // With the splitting edge still hard, three edges meet there: invalid.
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(Soften(List(), {v})));
  gml_InstanceGC split = EdgeAt(gsl_Point(1, 0.5, 0));
  auto f = Soften(List(), {split, v, VertexAt(gsl_Point(1, 1, 0))});
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(f)));
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(Model());
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualEdges().size(), 2u);
  for (gml_GeometricComponent const* gc : soft->VirtualEdges()) {
    auto const* e = gml_Cast<vtp_Edge>(gc);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->NumChildren(), 2);
    EXPECT_NEAR(e->Length(), 2.0, 1e-9);
    ASSERT_EQ(e->Joints().size(), 1u);
    // Arc length: the joint sits half way; a point a quarter of the way
    // along the first child is at an eighth.
    gml_EdgeGI const* c0 = e->Child(0);
    gml_Range r = c0->ParamRange();
    double u = -1;
    ASSERT_TRUE(e->EvaluateParameter(c0, r.low + 0.5 * r.Length(), u));
    EXPECT_NEAR(u, 0.25, 1e-9);
    EXPECT_LT(e->PointAt(0.5).Distance(e->Joints()[0]->Point()), 1e-9);
  }
  EXPECT_EQ(VirtualFaceCount(Model()), 1);
}

class AutoTest : public PartFixture {};

vtp_AutoVirtualTopoOptions ShortAndSmall() {
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.removeSmallFaces = true;
  o.shortEdgeThreshold = 0.1;
  o.smallFaceThreshold = 0.05;
  return o;
}

TEST_F(AutoTest, ShortEdgesAndSmallFacesOfAPlateAreLeftOut) {
  gml_GeometricModel const* m = Place(NotchedPlate());
  ASSERT_EQ(m->NumberOfFaces(), 2);
  auto f = std::make_unique<vtcF_AutoVirtualTopoFtr>(&List(), std::vector<int>{ftr_OWNER_ID}, ShortAndSmall(),
                                                     cax_MT_Keep, cax_MT_Split, 11, 1);
  EXPECT_EQ(f->GetFeatureType(), 95);
  EXPECT_EQ(f->DynTypeId(), 0x02070002u);
  EXPECT_TRUE(f->IsGeometricFeature());
  EXPECT_EQ(f->GetName(), cow_String("Auto virtual topology-1"));
  EXPECT_EQ(f->GetSpecDescription(), cow_String("Virtual topology: Auto create"));
  cmdC_GetWIP()->ClearRecords();
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_EQ(Milestones(), std::vector<cow_String>{cow_String("Building new geometric model...")});
  m = Model();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(m);
  ASSERT_NE(soft, nullptr);
  // Independently: every edge that stays, alone or in its virtual edge, is
  // at least 0.1 long; every face, alone or in its virtual face, has at
  // least 0.05 of area by the kernel's measure.
  int id = 0;
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    if (soft->IsSoft(e, id)) continue;
    vtp_Edge const* ve = soft->EdgeOf(e);
    double length = 0.0;
    if (ve)
      for (int k = 0; k < ve->NumChildren(); ++k) length += LengthOf(ve->Child(k));
    else
      length = LengthOf(e);
    EXPECT_GE(length, 0.1 - 1e-9) << "edge " << i;
  }
  for (int i = 1; i <= m->NumberOfFaces(); ++i) {
    gml_FaceGI const* face = m->GetFace(i);
    vtp_Face const* vf = soft->FaceOf(face);
    double area = 0.0;
    if (vf)
      for (gml_FaceGI const* c : vf->Children()) area += AreaOf(c->Shape());
    else
      area = AreaOf(face->Shape());
    EXPECT_GE(area, 0.05) << "face " << i;
  }
  EXPECT_EQ(soft->VirtualFaces().size(), 1u);
  gdy_HitRecordList hits, second;
  ftr_Feature const* made = List().ConstGet(List().LastActiveId());
  made->GetFeatureEntities(hits, second);
  EXPECT_GE(hits.Length(), 2);  // the virtual face and the virtual edge over the short one
  ASSERT_TRUE(List().Suppress(made->GetId()));
  gdy_HitRecordList none, none2;
  made->GetFeatureEntities(none, none2);
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(AutoTest, NothingToIgnoreIsReportedAndClearsTheFoundFlag) {
  Place(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  auto f = std::make_unique<vtcF_AutoVirtualTopoFtr>(&List(), std::vector<int>{ftr_OWNER_ID}, ShortAndSmall(),
                                                     cax_MT_Keep, cax_MT_Split, 11, 1);
  f->SetCreationFlag(false);
  // Regenerated on a copy, so that the flag can be read after the failure.
  std::unique_ptr<ftr_Feature> copy(f->Copy());
  auto* mine = static_cast<vtcF_AutoVirtualTopoFtr*>(copy.get());
  mine->SetFeatureList(&List());
  EXPECT_FALSE(mine->Regenerate(List()));
  EXPECT_FALSE(mine->FoundEntities());
  EXPECT_EQ(Verbose(),
            std::vector<cow_String>{cow_String("No entity can be ignored by the automatic virtual topology operation.")});
  EXPECT_FALSE(List().RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_FALSE(Model()->HasVirtualComps());
}

TEST_F(AutoTest, PartBasedFeatureTakesTheFaceFeaturesOfEveryInstanceAsParents) {
  std::set<int> expected;
  for (int k = 0; k < 3; ++k) {
    auto model = std::make_shared<gml_GeometricModel>(SplitTopBox());
    for (int i = 1; i <= model->NumberOfFaces(); ++i) {
      int creator = 700 + 10 * k + (i % 2);
      gml_SetCreatingFeature(*model->GetFace(i), unsigned(creator));
      expected.insert(creator);
    }
    ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::make_unique<PlaceModel>(&List(), 5 + k, model)));
  }
  vtp_AutoVirtualTopoOptions o;
  o.removeRedundantEnts = true;
  vtcF_AutoVirtualTopoFtr f(&List(), std::vector<int>{5, 6, 7}, o, cax_MT_Keep, cax_MT_Split, 11, 1);
  EXPECT_TRUE(f.PartBased());
  EXPECT_EQ(f.Pids(), (std::vector<int>{5, 6, 7}));
  std::set<int> parents;
  for (int i = 0; i < f.GetParentIDs().Length(); ++i) parents.insert(f.GetParentIDs()[i]);
  EXPECT_EQ(parents, expected);
  omi_BlkBitVect edited;
  f.GetEditedInstances(true, edited);
  EXPECT_EQ(edited.Count(), 3u);
  // Redundant edges (between coplanar halves) go: each instance gets its
  // virtual faces, reported over the ids of the feature, not of its set.
  auto g = std::make_unique<vtcF_AutoVirtualTopoFtr>(&List(), std::vector<int>{5, 6, 7}, o, cax_MT_Keep, cax_MT_Split,
                                                     11, 1);
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(g)));
  ftr_Feature const* made = List().ConstGet(List().LastActiveId());
  EXPECT_TRUE(static_cast<rgnF_Set const*>(made)->InstanceIds().IsEmpty());
  gdy_HitRecordList hits, second;
  made->GetFeatureEntities(hits, second);
  std::set<int> seen;
  for (auto const& h : hits) seen.insert(static_cast<brp_HitRecord const&>(h).InstanceId());
  EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
  for (int k = 5; k <= 7; ++k) EXPECT_EQ(VirtualFaceCount(Model(k)), 4) << "instance " << k;
  dep_Graph graph;
  made->AddToGraph(graph);
  EXPECT_TRUE(graph.HasNode(made->GetId()));
  EXPECT_EQ(graph.Parents(made->GetId()).size(), expected.size());
}

TEST_F(AutoTest, PickedFacesFormOneSearchPerInstanceInOrderOfFirstAppearance) {
  Place(NotchedPlate(), 6);
  Place(SplitPlate(), 5);
  std::vector<gml_InstanceGC> picks;
  for (int i = 1; i <= Model(6)->NumberOfFaces(); ++i) picks.emplace_back(6, Model(6)->GetFace(i));
  picks.emplace_back(5, Model(5)->GetFace(1));
  picks.emplace_back(6, Model(6)->GetEdge(1));  // not a face: left out
  auto f = std::make_unique<vtcF_AutoVirtualTopoFtr>(&List(), ListOf(picks), ShortAndSmall(), cax_MT_Keep, cax_MT_Split,
                                                     11, 1);
  EXPECT_FALSE(f->PartBased());
  EXPECT_EQ(f->Pids(), (std::vector<int>{6, 5}));
  ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(f)));
  EXPECT_EQ(VirtualFaceCount(Model(6)), 1);
  EXPECT_FALSE(Model(5)->HasVirtualComps());
}


// Every switch on real CAD parts, thresholds from the part's size: what is
// found is valid as soft once built, and each virtual face keeps a
// boundary and the area of its children by the kernel's measure.
class AutoRealPart : public PartFixture, public ::testing::WithParamInterface<char const*> {};

TEST_P(AutoRealPart, FindsOnlyValidSoftEntities) {
  TST_REAL_PART_OR_SKIP(path, GetParam());
  TopoDS_Shape shape = tst_ReadShape(path);
  ASSERT_FALSE(shape.IsNull());
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double d = std::sqrt(box.SquareExtent());
  gml_GeometricModel const* m = Place(shape);
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = o.removeSmallFaces = o.removeSliverFaces = o.removeSmallAngleFaces = true;
  o.removeRedundantEnts = o.applyBlendControls = true;
  o.shortEdgeThreshold = d / 40;
  o.smallFaceThreshold = (d / 40) * (d / 40);
  o.sliverFaceThreshold = 20;
  o.smallFaceAngleThreshold = 10;
  o.cornerAngleTol = 10;
  o.blendAngleTol = 170;
  o.blendRadiusTol = d / 100;
  bool made = List().RegenerateFeatureAndAppend(std::make_unique<vtcF_AutoVirtualTopoFtr>(
      &List(), std::vector<int>{ftr_OWNER_ID}, o, cax_MT_Keep, cax_MT_Split, 11, 1));
  if (!made) {
    RecordProperty("soft_entities", 0);
    EXPECT_EQ(Model(), m);
    EXPECT_FALSE(Verbose().empty());
    return;
  }
  m = Model();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(m);
  ASSERT_NE(soft, nullptr);
  EXPECT_GT(soft->NumSoft(), 0);
  RecordProperty("soft_entities", soft->NumSoft());
  RecordProperty("virtual_faces", int(soft->VirtualFaces().size()));
  int id = 0;
  for (int i = 1; i <= m->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = m->GetEdge(i);
    if (!soft->IsSoft(e, id)) continue;
    std::size_t n = e->Coedges().size();
    EXPECT_TRUE(n == 2 || (n == 1 && e->Coedges()[0]->Shape().Orientation() == TopAbs_INTERNAL)) << "edge " << i;
  }
  for (int i = 1; i <= m->NumberOfVertices(); ++i) {
    gml_VertexGI const* v = m->GetVertex(i);
    if (!soft->IsSoft(v, id)) continue;
    std::set<gml_EdgeGI const*> staying;
    for (gml_EdgeGI const* e : v->Edges())
      if (!soft->IsSoft(e, id) && !e->IsDegenerate()) staying.insert(e);
    EXPECT_TRUE(staying.empty() || staying.size() == 2) << "vertex " << i << " joins " << staying.size();
  }
  for (gml_GeometricComponent const* gc : soft->VirtualFaces()) {
    auto const* vf = gml_Cast<vtp_Face>(gc);
    ASSERT_NE(vf, nullptr);
    EXPECT_FALSE(vf->Loops().empty());
    double area = 0.0;
    for (gml_FaceGI const* c : vf->Children()) area += AreaOf(c->Shape());
    EXPECT_NEAR(vf->Area(), area, 1e-6 * std::max(area, 1.0));
  }
}

INSTANTIATE_TEST_SUITE_P(Real, AutoRealPart, ::testing::Values("screw.step", "linkrods.step", "mal_tige.brep"),
                         [](auto const& info) { return tst_RowName(info.param); });

// A failed allocation while a feature recovers its entities is an out of
// memory at the feature's own place; nothing is installed.
class RecoverMemory : public PartFixture {};

TEST_F(RecoverMemory, FailedAllocationInRecoveryIsOutOfMemoryAtTheFeaturesPlace) {
  Place(SplitTopBox());
  gml_GeometricModel const* before = Model();
  gml_InstanceGC edge = EdgeAt(gsl_Point(1, 0.5, 1));
  std::vector<gml_InstanceGC> faces = {{ftr_OWNER_ID, Model()->GetFace(1)}};
  struct Row {
    char const* file;
    int line;
    std::unique_ptr<ftr_Feature> feature;
  };
  // The places the features' recoveries are named by.
  EXPECT_STREQ(vtcF_SoftenGeomFtr::Source, "module/vtc/ftr/impl/vtcF_SoftenGeomFtr");
  EXPECT_EQ(vtcF_SoftenGeomFtr::RecoverLine, 364);
  EXPECT_STREQ(vtcF_AutoVirtualTopoFtr::Source, "module/vtc/ftr/impl/vtcF_AutoVirtualTopoFtr");
  EXPECT_EQ(vtcF_AutoVirtualTopoFtr::RecoverLine, 574);
  EXPECT_STREQ(vtcF_RestoreSftGeomFtr::Source, "module/vtc/ftr/impl/vtcF_RestoreSftGeomFtr");
  EXPECT_EQ(vtcF_RestoreSftGeomFtr::RecoverLine, 269);
  std::vector<Row> rows;
  rows.push_back({vtcF_SoftenGeomFtr::Source, vtcF_SoftenGeomFtr::RecoverLine,
                  std::unique_ptr<ftr_Feature>(Soften(List(), {edge}))});
  rows.push_back({vtcF_AutoVirtualTopoFtr::Source, vtcF_AutoVirtualTopoFtr::RecoverLine,
                  std::make_unique<vtcF_AutoVirtualTopoFtr>(&List(), ListOf(faces), ShortAndSmall(), cax_MT_Keep,
                                                            cax_MT_Split, 11, 1)});
  rows.push_back({vtcF_RestoreSftGeomFtr::Source, vtcF_RestoreSftGeomFtr::RecoverLine,
                  std::unique_ptr<ftr_Feature>(Restore(List(), {edge}))});
  for (Row& row : rows) {
    SCOPED_TRACE(row.file);
    row.feature->SetFeatureList(&List());
    // Each allocation in turn fails, until the run gets through: those in
    // the recovery end at the feature's place, the others as they were.
    std::string const expected = std::string("out of memory at ") + row.file + " " + std::to_string(row.line);
    int atPlace = 0;
    for (long k = 1; k < 400; ++k) {
      mgr_AllocationEnding end = mgr_RunFailingAllocation(k, [&] { row.feature->Regenerate(List()); });
      if (!end.failed) break;
      EXPECT_TRUE(end.what == expected || end.what == "a standard failed allocation") << k << ": " << end.what;
      if (end.what == expected) ++atPlace;
      EXPECT_EQ(Model(), before) << k;
    }
    EXPECT_GT(atPlace, 0);
  }
}

}  // namespace
