// Mesh regions on geometry: attaching, finding, front and back sides,
// clearing, the region list, the outcome record, smoothing, the module's
// type table and message table.
#include <gtest/gtest.h>

#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <cmath>
#include <memory>
#include <vector>

#include "mms_LabelMap.h"
#include "mms_MeshRegionList.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_Module.h"
#include "mms_TestRegion.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"
#include "msh_NodeProjection.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

// Regions attach to cells, faces and edges and are found again; only
// active ones count as the component's region.
TEST(mms_MeshRegion, AttachesToEveryKindAndIsFoundAgain) {
  auto model = tst_Model(tst_Box);
  gml_GeometricComponent const* comps[] = {model->GetCell(1), model->GetFace(tst_BoxTopFace), model->GetEdge(3)};
  for (auto const* gc : comps) {
    auto* inactive = new mms_TestRegion(gc, true, true, false, mms_MRT_TopRect);
    EXPECT_EQ(mms_GetMeshRegion(gc), nullptr);
    EXPECT_EQ(mms_GetFirstMeshRegion(gc), inactive);
    EXPECT_EQ(mms_GetMeshRegionByType(gc, mms_MRT_TopRect), inactive);
    auto* active = new mms_TestRegion(gc, true, true, true, mms_MRT_AutoTri);
    EXPECT_EQ(mms_GetMeshRegion(gc), active);
    EXPECT_EQ(mms_GetNextMeshRegion(inactive), active);
    EXPECT_EQ(mms_GetNextMeshRegion(active), nullptr);
    EXPECT_EQ(mms_GetNextMeshRegionByType(inactive, mms_MRT_AutoTri), active);
    EXPECT_EQ(mms_GetNextMeshRegion(static_cast<mms_MeshRegion const*>(nullptr)), nullptr);
    EXPECT_EQ(active->Component(), gc);
    EXPECT_EQ(active->DynTypeId(), (804u << 16) | 1u);
    mms_DeactivateMeshRegions(gc);
    EXPECT_EQ(mms_GetMeshRegion(gc), nullptr);
  }
  // A region built without attaching stays off every chain.
  mms_TestRegion candidate(model->GetCell(1), true, false, true);
  EXPECT_FALSE(candidate.IsAttached());
  EXPECT_NE(mms_GetFirstMeshRegion(model->GetCell(1)), &candidate);
}

// The shared face of the partitioned block has a front and a back cell; a
// region is found on the side asked for, and a foreign cell is an error.
TEST(mms_MeshRegion, FrontAndBackRegionsOfAFace) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_FaceGI* shared = nullptr;
  for (int i = 1; i <= model->NumberOfFaces(); ++i)
    if (model->GetFace(i)->PtrFrontCell() && model->GetFace(i)->PtrBackCell()) shared = model->GetFace(i);
  ASSERT_NE(shared, nullptr);
  auto* front = new mms_TestRegion(shared, true, true, true, mms_MRT_TopRect);
  auto* back = new mms_TestRegion(shared, false, true, true, mms_MRT_TopRect);
  EXPECT_EQ(mms_GetMeshRegion(shared, false), back);
  EXPECT_EQ(mms_GetMeshRegion(shared, true), front);
  EXPECT_EQ(mms_GetMeshRegion(shared), front);
  EXPECT_EQ(mms_GetMeshRegion(shared, shared->PtrBackCell()), back);
  EXPECT_EQ(mms_GetMeshRegion(shared, shared->PtrFrontCell()), front);
  EXPECT_EQ(mms_GetFirstMeshRegion(shared, false), back);
  EXPECT_EQ(mms_GetMeshRegion(shared, mms_MRT_TopRect, shared->PtrBackCell()), back);
  EXPECT_EQ(mms_GetNextMeshRegion(front, false), back);

  // A face of one cell only, asked for with the other cell.
  gml_FaceGI* outer = nullptr;
  for (int i = 1; i <= model->NumberOfFaces() && !outer; ++i)
    if (!model->GetFace(i)->PtrBackCell()) outer = model->GetFace(i);
  ASSERT_NE(outer, nullptr);
  gml_CellGI* other = outer->PtrFrontCell() == model->GetCell(1) ? model->GetCell(2) : model->GetCell(1);
  EXPECT_EQ(mms_ThrownText([&] { mms_GetMeshRegion(outer, other); }), "mms_MeshRegion:Data corruption detected");
  EXPECT_EQ(mms_ThrownText([&] { mms_GetMeshRegion(outer, static_cast<gml_CellGI const*>(nullptr)); }),
            "mms_MeshRegion:Data corruption detected");
}

// Regions go to the end of the chain, after a meshability attribute;
// deleting the head region makes the next attribute the head.
TEST(mms_MeshRegion, ChainOrderAndUnhooking) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* face = model->GetFace(1);
  auto* attr = att_MakeOnChain<mms_MeshabilityAttribs>(face);
  auto* region = new mms_TestRegion(face, true, true, true);
  EXPECT_EQ(face->GetAttrib(), attr);
  EXPECT_EQ(attr->Next(), region);
  delete attr;
  EXPECT_EQ(face->GetAttrib(), region);
  auto* second = new mms_TestRegion(face, true, true, true);
  delete region;
  EXPECT_EQ(face->GetAttrib(), second);
  EXPECT_EQ(mms_GetMeshRegion(face), second);
}

// Clearing a cell deletes its regions and the first medial-axis and first
// free-triangle region of each face, nothing else.
TEST(mms_MeshRegion, ClearingACell) {
  auto model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  new mms_TestRegion(cell, true, true, true);
  new mms_TestRegion(cell, true, true, false);
  gml_FaceGI* face = model->GetFace(2);
  new mms_TestRegion(face, true, true, true, mms_MRT_AutoQuadMA);
  auto* secondMA = new mms_TestRegion(face, true, true, true, mms_MRT_AutoQuadMA);
  new mms_TestRegion(face, true, true, true, mms_MRT_AutoTri);
  auto* rect = new mms_TestRegion(face, true, true, true, mms_MRT_TopRect);
  mms_ClearMeshRegions(cell);
  EXPECT_EQ(mms_GetFirstMeshRegion(cell), nullptr);
  EXPECT_EQ(mms_GetFirstMeshRegion(face), secondMA);
  EXPECT_EQ(mms_GetMeshRegionByType(face, mms_MRT_AutoTri), nullptr);
  EXPECT_EQ(mms_GetMeshRegionByType(face, mms_MRT_TopRect), rect);
}

TEST(mms_MeshRegion, OutcomeRecordAndCopies) {
  auto model = tst_Model(tst_Box);
  mms_TestRegion region(model->GetCell(1), true, false, true);
  mms_RegionMeshOutcome& o = region.Outcome();
  EXPECT_TRUE(o.IsSuccess());
  o.SetTriFailure("bad facets");
  EXPECT_FALSE(o.IsSuccess());
  EXPECT_TRUE(o.Get(mms_RegionMeshOutcome::TriangleFailed));
  EXPECT_EQ(o.TriFailureMessage(), "bad facets");
  o.Reset();
  EXPECT_TRUE(o.IsSuccess());
  EXPECT_FALSE(o.Get(mms_RegionMeshOutcome::TriangleFailed));
  EXPECT_EQ(o.TriFailureMessage(), "bad facets");

  region.SetAdaptivityData(&region);
  mms_TestRegion copy(region);
  EXPECT_EQ(copy.Component(), region.Component());
  EXPECT_EQ(copy.AdaptivityData(), &region);
  EXPECT_FALSE(copy.IsActive());
  EXPECT_FALSE(copy.IsAttached());
  EXPECT_EQ(copy.AuxModelKind(), 2);
  EXPECT_TRUE(copy.ProjectNodes());
  EXPECT_EQ(copy.NumSmoothingIterations(), 20);
  int count = -1;
  EXPECT_EQ(copy.GetFailedFaces(count).get(), nullptr);
  EXPECT_EQ(count, 0);
}

// Smoothing moves an off-centre interior node of a face mesh back to the
// centre when on, and does nothing when off.
TEST(mms_MeshRegion, SmoothMesh) {
  auto makeMesh = [] {
    auto nodes = std::make_unique<msh_NodeData>();
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) nodes->Append(i, j, 0, (unsigned char)(i == 1 && j == 1 ? 1 : 2));
    nodes->SetCoords(4, 1.4, 0.7, 0);
    std::vector<int> rows = {0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 7, 6, 4, 5, 8, 7};
    auto elements = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(4, "S4R", rows));
    return std::make_unique<msh_Mesh2D>(1, std::move(nodes), std::move(elements));
  };
  auto model = tst_Model(tst_Box);
  mms_TestRegion region(model->GetFace(1), true, false, true);
  auto mesh = makeMesh();
  region.SmoothMesh(mesh.get());
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(4)[0], 1.4);
  region.SetSmoothing(true);
  for (int i = 0; i < 3; ++i) region.SetSmootherSwitch(i, true);
  region.SmoothMesh(mesh.get());
  EXPECT_NEAR(mesh->ConstGetNodeData().Coords(4)[0], 1.0, 1e-4);
  EXPECT_NEAR(mesh->ConstGetNodeData().Coords(4)[1], 1.0, 1e-4);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(0)[0], 0.0);
}

// On a curved face, smoothing keeps the nodes on the face: a grid on the
// cylinder of radius 1 whose middle node sits off centre is smoothed, and
// every node ends on the cylinder (averaging alone would pull the nodes
// inside it, to the chords).
TEST(mms_MeshRegion, SmoothingKeepsFaceNodesOnTheirSurface) {
  auto model = tst_Model(tst_Cylinder);
  gml_FaceGI* side = tst_FaceNear(*model, {1, 0, 1});
  ASSERT_EQ(side->SurfaceKind(), gml_CylinderSurface);
  int const nx = 5, ny = 3;
  auto nodes = std::make_unique<msh_NodeData>();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      double a = (i == 2 && j == 1 ? 26.0 : 10.0 * i) * M_PI / 180.0;
      bool inside = i > 0 && i < nx - 1 && j > 0 && j < ny - 1;
      nodes->Append(std::cos(a), std::sin(a), 0.5 + 0.5 * j, (unsigned char)(inside ? 1 : 2));
    }
  std::vector<int> rows;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      int n = i + nx * j;
      rows.insert(rows.end(), {n, n + 1, n + 1 + nx, n + nx});
    }
  auto mesh = std::make_unique<msh_Mesh2D>(1, std::move(nodes),
                                           std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(8, "S4R",
                                                                                                               rows)));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(side));
  for (int n = 0; n < nx * ny; ++n) d->Nodes().push_back(n);
  mesh->SetDfl(std::move(dfl));

  mms_TestRegion region(side, true, false, true);
  region.SetSmoothing(true);
  for (int i = 0; i < 3; ++i) region.SetSmootherSwitch(i, true);
  region.SmoothMesh(mesh.get());
  bme_NodeData const& out = mesh->ConstGetNodeData();
  for (int n = 0; n < nx * ny; ++n) EXPECT_NEAR(std::hypot(out.Coords(n)[0], out.Coords(n)[1]), 1.0, 1e-7) << n;
  int const middle = 2 + nx;
  EXPECT_NEAR(std::atan2(out.Coords(middle)[1], out.Coords(middle)[0]) * 180.0 / M_PI, 20.0, 0.5);
  EXPECT_NEAR(out.Coords(middle)[2], 1.0, 1e-6);
  ASSERT_NE(out.Parameters(middle), nullptr);  // its surface parameters are kept
  EXPECT_DOUBLE_EQ(out.Coords(0)[0], 1.0);      // a node on an edge stays
}

// Nodes onto an edge's curve and a face's surface, with their parameters;
// a node that is not in the data is left alone.
TEST(mms_MeshRegion, NodesProjectOntoCurvesAndSurfaces) {
  auto model = tst_Model(tst_Cylinder);
  gml_FaceGI const* side = tst_FaceNear(*model, {1, 0, 1});
  gml_EdgeGI const* circle = nullptr;
  for (gml_EdgeGI const* e : side->Edges())
    if (e->CurveKind() == gml_CircleCurve && e->StartVertex()->Point().Z() > 1) circle = e;
  ASSERT_NE(circle, nullptr);
  msh_NodeData nodes;
  nodes.Append(2.0, 0.0, 2.5, 2);
  nodes.Append(0.0, 0.5, 1.0, 1);
  nodes.Append(0.0, 0.0, 7.0, 1);
  double t = -1;
  ASSERT_TRUE(msh_ProjectNodeOntoCurve(nodes, 0, TopoDS::Edge(circle->Shape()), &t));
  EXPECT_NEAR(nodes.Coords(0)[0], 1.0, 1e-9);
  EXPECT_NEAR(nodes.Coords(0)[2], 2.0, 1e-9);
  EXPECT_NEAR(circle->PointAt(t).X(), 1.0, 1e-9);
  EXPECT_FALSE(msh_ProjectNodeOntoCurve(nodes, 3, TopoDS::Edge(circle->Shape())));
  EXPECT_EQ(msh_ProjectNodesOntoSurface(nodes, {1, 5}, TopoDS::Face(side->Shape())), 1);
  EXPECT_NEAR(nodes.Coords(1)[1], 1.0, 1e-9);
  EXPECT_NEAR(nodes.Coords(1)[2], 1.0, 1e-9);
  EXPECT_NE(nodes.Parameters(1), nullptr);
  EXPECT_EQ(nodes.Parameters(2), nullptr);
}

TEST(mms_MeshRegionList, IndexErrorsAndEditing) {
  auto model = tst_Model(tst_Box);
  mms_TestRegion a(model->GetFace(1), true, false, true), b(model->GetFace(2), true, false, true);
  mms_MeshRegionList list(a);
  EXPECT_EQ(list.GetMeshRegion(0), &a);
  for (int bad : {-1, 1})
    EXPECT_EQ(mms_ThrownText([&] { list.GetMeshRegion(bad); }), "mms_MeshRegionList:Error: Index out of range");
  list.Append(b);
  list.Prepend(b);
  int index = -5;
  EXPECT_TRUE(list.Member(b, index));
  EXPECT_EQ(index, 0);
  mms_MeshRegionList copy(list);
  EXPECT_TRUE(copy.Remove(b));
  EXPECT_TRUE(copy.Remove(b));
  EXPECT_FALSE(copy.Member(b, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.NumRegions(), 3);
  EXPECT_EQ(list.Tail()->Data(), &b);
  EXPECT_TRUE(list.Remove(b));  // the first occurrence, at the front
  EXPECT_EQ(list.Head()->Data(), &a);
  EXPECT_TRUE(list.Remove(b));  // the last node
  EXPECT_EQ(list.Tail()->Data(), &a);
  EXPECT_TRUE(list.Remove(a));
  EXPECT_EQ(list.Head(), nullptr);
  EXPECT_EQ(list.Tail(), nullptr);
  EXPECT_FALSE(list.Remove(a));
  index = 7;
  EXPECT_FALSE(list.Member(a, index));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(mms_ThrownText([&] { list.GetMeshRegion(0); }), "mms_MeshRegionList:Error: Index out of range");
}

// Lists of every count 2..12, built from both ends, with each position removed
// in turn: the links read the same forwards and backwards, and the list frees
// what it holds (the sanitizer build sees a node lost or freed twice).
TEST(mms_MeshRegionList, RemovingEachPositionKeepsBothWalks) {
  auto model = tst_Model(tst_Box);
  std::vector<std::unique_ptr<mms_TestRegion>> regions;
  for (int i = 0; i < 12; ++i)
    regions.push_back(std::make_unique<mms_TestRegion>(model->GetFace(1), true, false, true));
  for (int count = 2; count <= 12; ++count) {
    for (int gone = 0; gone < count; ++gone) {
      mms_MeshRegionList list;
      for (int i = count / 2; i < count; ++i) list.Append(*regions[std::size_t(i)]);
      for (int i = count / 2 - 1; i >= 0; --i) list.Prepend(*regions[std::size_t(i)]);
      mms_MeshRegionList copy(list);
      ASSERT_TRUE(copy.Remove(*regions[std::size_t(gone)]));
      std::vector<mms_MeshRegion const*> expected;
      for (int i = 0; i < count; ++i)
        if (i != gone) expected.push_back(regions[std::size_t(i)].get());
      std::vector<mms_MeshRegion const*> forwards, backwards;
      for (mms_MeshRegionListNode* n = copy.Head(); n && forwards.size() <= 12; n = n->Next())
        forwards.push_back(n->Data());
      for (mms_MeshRegionListNode* n = copy.Tail(); n && backwards.size() <= 12; n = n->Previous())
        backwards.insert(backwards.begin(), n->Data());
      EXPECT_EQ(forwards, expected) << count << " " << gone;
      EXPECT_EQ(backwards, expected) << count << " " << gone;
      EXPECT_EQ(copy.NumRegions(), count - 1);
      EXPECT_EQ(list.NumRegions(), count);
      int index = -1;
      EXPECT_TRUE(list.Member(*regions[std::size_t(gone)], index));
      EXPECT_EQ(index, gone);
    }
  }
}

// The module registers its type table once; every class identifier of the
// module, the quad-morph region's included, has its entry.
TEST(mms_Module, TypeTable) {
  int count = 0;
  mms_initialize(count);
  EXPECT_EQ(count, 1);
  int again = 0;
  mms_initialize(again);
  EXPECT_EQ(again, 0);
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(804);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Entries()[0].name, nullptr);
  for (int n = 1; n <= 20; ++n) EXPECT_NE(mms_TypeTableName(mms_TypeIdOf(n)), nullptr) << n;
  EXPECT_STREQ(mms_TypeTableName(mms_TypeIdOf(mms_CN_MRQuadMorph)), "mms_MRQuadMorph");
  EXPECT_STREQ(mms_TypeTableName(mms_TypeIdOf(mms_CN_MRBottomUp3D)), "mms_MRBottomUp3D");
  EXPECT_EQ(mms_TypeTableName(mms_TypeIdOf(21)), nullptr);
  EXPECT_EQ(mms_TypeTableName((805u << 16) | 1u), nullptr);
  for (typ_Entry const& e : entry->Entries()) {
    if (!e.name) continue;
    EXPECT_EQ(e.flags, 7);
    if (e.classNumber == mms_CN_MRUniformSweep2D) {
      EXPECT_EQ(e.baseTypeId, int((804u << 16) | 18u));
    } else if (e.classNumber == mms_CN_MeshabilityAttribs || e.classNumber == mms_CN_MeshRegion) {
      EXPECT_EQ(e.baseTypeId, (823 << 16) | 1);
    } else {
      EXPECT_EQ(e.baseTypeId, int((804u << 16) | 1u));
    }
  }
  mms_finalize(again);
  EXPECT_EQ(again, 0);
  mms_finalize(count);
  EXPECT_EQ(count, 0);
}

struct LabelCase {
  char const* key;
  char const* text;
};

class mms_LabelMapTest : public testing::TestWithParam<LabelCase> {};

TEST_P(mms_LabelMapTest, ExactTexts) {
  EXPECT_EQ(mms_LabelMap::LabelString(GetParam().key).Std(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, mms_LabelMapTest,
    testing::Values(LabelCase{"mms_UnexpectedError", "Unexpected mesh error.  Please report."},
                    LabelCase{"mms_MR_faces", "faces"},
                    LabelCase{"mms_MRAutoTet_MergeProg", "Merging a cell's face meshes..."},
                    LabelCase{"mms_OrderConv_FailProject",
                              "Some of the mid-edge nodes were not projected onto the\n         geometric boundary, in "
                              "order to avoid forming bad elements."},
                    LabelCase{"mms_ElemTypeFailHomoShape",
                              "Error: Failed to construct a\nhomogeneous mesh of elements of the desired shape."},
                    LabelCase{"mms_MRAutoTri_TooCoarse",
                              "Failed to mesh a face, most probably because the required mesh is too coarse."},
                    LabelCase{"mms_unexpectederror", ""}, LabelCase{"mms_UnexpectedError ", ""},
                    LabelCase{"", ""}),
    [](auto const& i) {
      std::string key = i.param.key;
      return tst_RowName(key) + (!key.empty() && key.back() == ' ' ? "_trailing_blank" : "");
    });

TEST(mms_LabelMap, TableSizeAndNullKey) {
  EXPECT_EQ(mms_LabelMap::Size(), 21);
  EXPECT_TRUE(mms_LabelMap::LabelString(nullptr).IsEmpty());
}
