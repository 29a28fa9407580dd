// The medial-axis quadrilateral region: a face cut into split faces in the
// auxiliary model, each meshed by its mapped region, the meshes merged
// into one conforming quadrilateral mesh of the face; seeds carried back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>

#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MRAutoQuadMA.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_SplitFaceChecks.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"
#include "uti_InterruptedException.h"

namespace {
// Seeds of about size h on every edge of the face.
void SeedBySize(gml_FaceGI const* face, double h) {
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumUserElems(std::max(1, int(std::lround(e->Length() / h))));
}

std::unique_ptr<gml_GeometricModel> PlateWithHole() {
  BRepBuilderAPI_MakePolygon poly;
  for (auto [x, y] : {std::pair{-2.0, -2.0}, {2.0, -2.0}, {2.0, 2.0}, {-2.0, 2.0}}) poly.Add(gp_Pnt(x, y, 0));
  poly.Close();
  TopoDS_Face plate = BRepBuilderAPI_MakeFace(poly.Wire(), true).Face();
  TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge();
  TopoDS_Wire hole = BRepBuilderAPI_MakeWire(circle).Wire();
  hole.Reverse();
  BRepBuilderAPI_MakeFace make(plate);
  make.Add(hole);
  return std::make_unique<gml_GeometricModel>(TopoDS_Shape(make.Face()));
}

std::vector<wip_Record> Milestones() {
  std::vector<wip_Record> out;
  for (wip_Record const& r : cmdC_GetWIP()->Records())
    if (r.kind == wip_Record::MILESTONE) out.push_back(r);
  return out;
}

class AutoQuadMA : public ::testing::Test {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  void TearDown() override { cmdC_GetWIP()->ClearInterrupt(); }
};

struct MeshCase {
  char const* name;
  std::unique_ptr<gml_GeometricModel> (*model)();
  double area;
};

std::unique_ptr<gml_GeometricModel> LFace() { return tst_PolygonFace({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}); }

TEST_F(AutoQuadMA, SplitFacesMeshAsOneConformingQuadMesh) {
  MeshCase const cases[] = {{"L-shaped face", LFace, 5.0}, {"plate with a hole", PlateWithHole, 16.0 - M_PI}};
  for (MeshCase const& c : cases) {
    SCOPED_TRACE(c.name);
    cmdC_GetWIP()->ClearRecords();
    auto model = c.model();
    gml_FaceGI* face = model->GetFace(1);
    SeedBySize(face, 0.25);
    mms_MRAutoQuadMA r(face, true);
    EXPECT_EQ(r.DynTypeId(), (804u << 16) | 9u);
    EXPECT_EQ(r.RegionType(), mms_MRT_AutoQuadMA);
    EXPECT_TRUE(r.SmoothingEnabled());
    EXPECT_TRUE(r.UsesMedialAxis());
    EXPECT_TRUE(r.NeedsAuxSubdivision());
    r.AutoPartition();
    EXPECT_FALSE(r.NeedsAuxSubdivision());
    r.UpdateAfterAutoPartition();
    ASSERT_TRUE(r.IsValid());
    ASSERT_TRUE(r.SubregionsPrepared());
    int count = 0;
    std::unique_ptr<gml_FaceGI const*[]> split = r.GetAuxMappableFaces(count);
    ASSERT_GE(count, 2);
    // Every coedge of the face knows the split-face coedges on it.
    EXPECT_EQ(r.CoedgeMapCount(), int(face->Coedges().size()));
    for (int i = 0; i < r.CoedgeMapCount(); ++i) EXPECT_GE(r.CoedgeMap(i)->Coedges()->Length(), 1);
    ASSERT_TRUE(mms_BalancePieceSeeds(split.get(), count));
    r.UpdateAfterIntPro();
    // The face's edges now carry the counts of their pieces.
    for (gml_EdgeGI* e : face->Edges()) {
      int sum = 0;
      for (int i = 0; i < count; ++i)
        for (gml_EdgeGI* p : split[i]->Edges())
          if (p->PtrOriginalGC() == e && dns_GetDensity(p)) sum += dns_GetDensity(p)->IntproNumElem();
      ASSERT_NE(dns_GetDensity(e), nullptr);
      EXPECT_EQ(dns_GetDensity(e)->IntproNumElem(), sum);
    }
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    mms_ExpectQuadMeshOfFace(*mesh, face, c.area);
    std::vector<wip_Record> ms = Milestones();
    ASSERT_EQ(int(ms.size()), count + 1);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(ms[std::size_t(i)].text.Std(), "Meshing internal subregions");
      EXPECT_EQ(ms[std::size_t(i)].unit.Std(), "subregions");
      EXPECT_EQ(ms[std::size_t(i)].step, i + 1);
      EXPECT_EQ(ms[std::size_t(i)].count, count);
    }
    EXPECT_EQ(ms.back().text.Std(), "Merging subregion meshes...");
    EXPECT_EQ(model->NumberOfFaces(), 1);
  }
}

// Faces of solids: the split faces lie on a copy of the solid's cell, and
// after seed propagation each edge of the face takes its pieces' seeds
// where they are, so the merged mesh has a node at every seed of the
// face's edges and none elsewhere on them.
TEST_F(AutoQuadMA, FacesOfSolidsTakeBackTheSeedPositions) {
  struct Case {
    char const* name;
    tst_BodyKind body;
    gsl_Point onFace;  // nearest the face's centroid
    double area;
  };
  Case const cases[] = {
      {"top of the L prism", tst_LBracket, gsl_Point(1.1, 1.1, 2.0), 5.0},
      {"top of the block with a hole", tst_BoxWithHole, gsl_Point(2.0, 2.0, 1.0), 16.0 - M_PI},
  };
  int uneven = 0;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = tst_Model(c.body);
    gml_FaceGI* face = tst_FaceNear(*model, c.onFace);
    SeedBySize(face, 0.25);
    mms_MRAutoQuadMA r(face, true);
    r.AutoPartition();
    r.UpdateAfterAutoPartition();
    ASSERT_TRUE(r.IsValid());
    int count = 0;
    std::unique_ptr<gml_FaceGI const*[]> split = r.GetAuxMappableFaces(count);
    ASSERT_GE(count, 2);
    for (int i = 0; i < count; ++i) {
      gml_CellGI const* cell = split[i]->PtrFrontCell() ? split[i]->PtrFrontCell() : split[i]->PtrBackCell();
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->PtrOriginalGC(), model->GetCell(1));
    }
    ASSERT_TRUE(mms_BalancePieceSeeds(split.get(), count));
    r.UpdateAfterIntPro();
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    mms_ExpectQuadMeshOfFace(*mesh, face, c.area);
    for (gml_EdgeGI* e : face->Edges()) {
      dns_EdgeDensity const* d = dns_GetDensity(e);
      std::vector<gsl_Point> seeds = d->GetIntproSeedPosns();
      if (e->IsClosed()) seeds.pop_back();  // its ends are one seed
      int on = 0;
      for (int n = 0; n < mesh->NumNodes(); ++n) {
        double const* p = mesh->ConstGetNodeData().Coords(n);
        gsl_Point q(p[0], p[1], p[2]);
        if (e->DistanceTo(q) > 1e-7) continue;
        ++on;
        double nearest = 1e300;
        for (gsl_Point const& s : seeds) nearest = std::min(nearest, s.Distance(q));
        EXPECT_LT(nearest, 1e-7) << "a node on the edge away from its seeds";
      }
      EXPECT_EQ(on, int(seeds.size()));
      // Seeds not evenly spaced show that positions, not counts, came back.
      std::vector<double> const& t = d->GetIntproSeedParams();
      double const step = e->Length() / d->IntproNumElem();
      for (std::size_t i = 1; i < t.size(); ++i)
        if (std::fabs(e->ArcLength(std::min(t[i - 1], t[i]), std::max(t[i - 1], t[i])) - step) > 1e-6 * step) {
          ++uneven;
          break;
        }
    }
  }
  EXPECT_GE(uneven, 1);
}

// A face of one piece is meshed by that piece's region, here one on the
// other side only: its mesh is the face's, without a merge.
TEST_F(AutoQuadMA, OnePieceIsMeshedByItsRegionOnEitherSide) {
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  gml_FaceGI* face = model->GetFace(1);
  SeedBySize(face, 0.5);
  mms_MRAutoQuadMA r(face, true);
  r.AutoPartition();
  r.UpdateAfterAutoPartition();
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.SplitFaceCount(), 1);
  gml_FaceGI const* piece = r.SplitFaces()[0];
  mms_MeshRegion* front = mms_GetMeshRegion(piece, mms_MRT_TopRect, true);
  ASSERT_NE(front, nullptr);
  delete front;
  std::vector<gml_VertexGI*> v = piece->Vertices();
  ASSERT_EQ(v.size(), 4u);
  att_MakeOnChain<mms_MRTopRect>(piece, v[0], v[1], v[2], v[3], false);
  ASSERT_NE(mms_GetMeshRegion(piece, mms_MRT_TopRect, false), nullptr);
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->NumElements(), 32);
  mms_ExpectQuadMeshOfFace(*mesh, face, 8.0);
  for (wip_Record const& m : Milestones()) EXPECT_NE(m.text.Std(), "Merging subregion meshes...");
}

// An interruption while a split face is meshed is thrown on; one found
// between two split faces gives null without an exception. Either way the
// region says it was interrupted and stays usable.
TEST_F(AutoQuadMA, InterruptionAtEveryCheck) {
  auto model = LFace();
  gml_FaceGI* face = model->GetFace(1);
  SeedBySize(face, 0.25);
  mms_MRAutoQuadMA r(face, true);
  r.AutoPartition();
  r.UpdateAfterAutoPartition();
  ASSERT_EQ(r.SplitFaceCount(), 2);
  int quiet = 0, thrown = 0;
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("interrupted at check " + std::to_string(n));
    cmdC_GetWIP()->ScheduleInterrupt(n);
    std::unique_ptr<msh_Mesh> mesh;
    try {
      mesh = r.GenerateMesh();
      if (r.Interrupted()) {
        EXPECT_EQ(mesh, nullptr);
        ++quiet;
      }
    } catch (uti_InterruptedException const& e) {
      EXPECT_EQ(e.Code(), 2);
      EXPECT_TRUE(r.Interrupted());
      ++thrown;
    }
    cmdC_GetWIP()->ClearInterrupt();
    EXPECT_TRUE(r.IsValid());
  }
  EXPECT_GE(quiet, 1);
  EXPECT_GE(thrown, 1);
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_FALSE(r.Interrupted());
}

// A face that cannot be laid out in its parameters (its edges lack their
// curves on it) cannot be partitioned.
TEST_F(AutoQuadMA, FailedSubdivisionMakesTheRegionUnusable) {
  auto model = std::make_unique<gml_GeometricModel>(tst_CylinderWithBareSide());
  gml_FaceGI* side = tst_FaceNear(*model, gsl_Point(0.0, 0.0, 1.0));
  mms_MRAutoQuadMA r(side, true);
  r.AutoPartition();
  EXPECT_TRUE(r.Outcome().Get(mms_RegionMeshOutcome::AutoPartitionFailed));
  EXPECT_FALSE(r.Outcome().IsSuccess());
  int count = -1;
  EXPECT_EQ(r.GetAuxMappableFaces(count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(r.IsValid());
  EXPECT_EQ(r.GenerateMesh(), nullptr);
}

TEST_F(AutoQuadMA, CopyToComponentTakesFacesOnly) {
  auto model = tst_Model(tst_LBracket);
  gml_FaceGI* face = model->GetFace(1);
  mms_MRAutoQuadMA r(face, true);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(model->GetEdge(1)); }),
            "mms_MRAutoQuadMA:Data inconsistency detected");
  r.CopyToComponent(model->GetFace(2));
  mms_MeshRegion* copy = mms_GetMeshRegionByType(model->GetFace(2), mms_MRT_AutoQuadMA);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), mms_MRAutoQuadMA::TypeId());
}

// A long rectangle split face whose short sides carry 2 and 8 user seeds
// may take a transition; with 2 and 5 it may not.
TEST_F(AutoQuadMA, TransitionPreventionRelaxedOnLongFacesOnly) {
  struct Case {
    char const* name;
    int other;
    bool prevents;
  };
  for (Case const c : {Case{"2 and 8 seeds", 8, false}, Case{"2 and 5 seeds", 5, true}}) {
    SCOPED_TRACE(c.name);
    int checked = 0;
    for (bool upright : {true, false}) {
      auto model = upright ? tst_PolygonFace({{0, 0}, {3, 0}, {3, 10}, {0, 10}})
                           : tst_PolygonFace({{0, 0}, {10, 0}, {10, 3}, {0, 3}});
      gml_FaceGI* face = model->GetFace(1);
      SeedBySize(face, 1.0);
      mms_MRAutoQuadMA r(face, true);
      r.AutoPartition();
      r.UpdateAfterAutoPartition();
      ASSERT_EQ(r.SplitFaceCount(), 1);
      gml_FaceGI const* piece = r.SplitFaces()[0];
      auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegionByType(piece, mms_MRT_TopRect));
      ASSERT_NE(rect, nullptr);
      if (std::fabs(rect->Sides()[0].Length() - 3.0) > 1e-9) continue;  // side 0 is a long side
      int const seeds[4] = {2, 10, c.other, 10};
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < rect->Sides()[i].NumCoedges(); ++k)
          dns_SetDensity(rect->Sides()[i].GetCoedge(k)->Edge())->SetNumUserElems(seeds[i]);
      mms_GetMeshabilityAttribs(piece)->SetSystemPreventsTrans(true);
      r.RelaxTransitionPrevention(piece);
      EXPECT_EQ(mms_GetMeshabilityAttribs(piece)->SystemPreventsTrans(), c.prevents);
      ++checked;
    }
    EXPECT_EQ(checked, 1);
  }
}
}  // namespace
