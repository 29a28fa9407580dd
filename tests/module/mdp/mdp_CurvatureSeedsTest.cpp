// Curvature seeds of mapped faces kept from uniform meshing, through the
// pipeline on a cylinder of sectors: the sector between two full-height
// ones is cut in half, so the full-height sectors close a cycle of mapped
// faces whose sides meet their neighbours unevenly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sector of the unit cylinder about z from angle `from` over a third of a
// turn, between heights z0 and z1.
TopoDS_Shape Sector(double from, double z0, double z1) {
  gp_Ax2 axes(gp_Pnt(0, 0, z0), gp_Dir(0, 0, 1), gp_Dir(std::cos(from), std::sin(from), 0));
  return BRepPrimAPI_MakeCylinder(axes, 1.0, z1 - z0, 2.0 * kPi / 3.0).Shape();
}

// Sectors 0..120 and 240..360 degrees of height 2, the middle one cut at z = 1.
TopoDS_Shape CutSectors() {
  TopTools_ListOfShape args;
  args.Append(Sector(0.0, 0.0, 2.0));
  args.Append(Sector(2.0 * kPi / 3.0, 0.0, 1.0));
  args.Append(Sector(2.0 * kPi / 3.0, 1.0, 2.0));
  args.Append(Sector(4.0 * kPi / 3.0, 0.0, 2.0));
  BRepAlgoAPI_BuilderAlgo fuse;
  fuse.SetArguments(args);
  fuse.Build();
  EXPECT_TRUE(fuse.IsDone());
  return fuse.Shape();
}

// An arc of the middle sector has both ends at x = -0.5.
bool InMiddleSector(gml_EdgeGI const* e) {
  return std::fabs(e->StartVertex()->Point().x() + 0.5) < 1e-6 && std::fabs(e->EndVertex()->Point().x() + 0.5) < 1e-6;
}

struct mdpSectorRun {
  // Part seeds of size 1 by the given method; one straight edge seeded to
  // that size, so the first counts follow it too.
  explicit mdpSectorRun(int method) : model(CutSectors()) {
    dns_SetPartSeeds(&model, 1.0);
    static_cast<dns_PartSeeds*>(model.FindAttrib(dns_PartSeeds::Type))->SetMethod(method);
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI* e = model.GetEdge(i);
      if (e->CurveKind() != gml_CircleCurve && std::fabs(e->Length() - 2.0) < 1e-6) {
        dns_SetDensity(e)->SetNumElements(2);
        break;
      }
    }
    for (int f = 1; f <= model.NumberOfFaces(); ++f) {
      gml_FaceGI* face = model.GetFace(f);
      if (face->SurfaceKind() != gml_CylinderSurface) continue;
      double aspect = 0, ratio = 0;
      mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(face, aspect, ratio));
      if (!r) continue;
      r->SetActive(true);
      ++structured;
    }
    topology = std::make_unique<mdp_GeomModel>(model);
    mdp_FaceList faces;
    for (mdp_Face const* f : topology->AllFaces())
      if (static_cast<mdp_GeomFace const*>(f)->GC()->SurfaceKind() == gml_CylinderSurface) {
        // Faces that may not take transitions are not uniform candidates.
        f->EnsureMeshability()->SetSystemPreventsTrans(true);
        faces.push_back(f);
      }
    ip.SetModel(topology.get());
    ip.Propagate({}, faces, {}, false);
  }

  // The fewest and most elements on the arcs of the faces kept from
  // uniform meshing, and the most on the other arcs.
  void ArcCounts(int& markedMin, int& markedMax, int& otherMax) const {
    std::set<gml_EdgeGI const*> marked;
    for (mdp_Face const* f : topology->AllFaces()) {
      if (!f->Meshability() || !f->Meshability()->SystemPreventsUniform()) continue;
      for (mdp_Coedge const* c : f->Coedges()) {
        gml_EdgeGI const* e = static_cast<mdp_GeomCoedge const*>(c)->GC()->Edge();
        EXPECT_FALSE(e->CurveKind() == gml_CircleCurve && InMiddleSector(e)) << "the cut sector is in no cycle";
        marked.insert(e);
      }
    }
    markedMin = 1 << 30;
    markedMax = otherMax = 0;
    int markedArcs = 0;
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = model.GetEdge(i);
      if (e->CurveKind() != gml_CircleCurve) continue;
      dns_EdgeDensity const* d = dns_GetDensity(e);
      ASSERT_NE(d, nullptr) << "arc " << i;
      int n = d->IntproNumElem();
      if (marked.count(e)) {
        ++markedArcs;
        markedMin = std::min(markedMin, n);
        markedMax = std::max(markedMax, n);
      } else {
        otherMax = std::max(otherMax, n);
      }
    }
    EXPECT_GE(markedArcs, 2);
  }

  gml_GeometricModel model;
  std::unique_ptr<mdp_GeomModel> topology;
  mdp_IntPro ip{false};
  int structured = 0;
};

TEST(mdpCurvatureSeeds, CyclicSectorsTakeCurvatureSeedsOnlyWhenThePartAsks) {
  // A third of a turn in steps of at most pi / 8 takes 6 elements; its
  // length of 2.09 at size 1 takes 2 or 3.
  mdpSectorRun curved(dns_PartSeeds::ByCurvature), sized(dns_PartSeeds::BySize);
  for (mdpSectorRun const* run : {&curved, &sized}) {
    ASSERT_EQ(run->structured, 4);
    ASSERT_TRUE(run->ip.IsSolved());
    ASSERT_FALSE(run->ip.HasFailed());
  }
  int markedMin = 0, markedMax = 0, otherMax = 0;
  curved.ArcCounts(markedMin, markedMax, otherMax);
  EXPECT_GE(markedMin, 6);
  EXPECT_LE(otherMax, 3) << "only the faces kept from uniform meshing are seeded by curvature";
  sized.ArcCounts(markedMin, markedMax, otherMax);
  EXPECT_LE(markedMax, 3);
  EXPECT_LE(otherMax, 3);
}

TEST(mdpCurvatureSeeds, BareEdgesKeepTheirCurvatureCountsOffThePart) {
  gml_GeometricModel model(CutSectors());
  dns_SetPartSeeds(&model, 1.0);
  static_cast<dns_PartSeeds*>(model.FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::ByCurvature);
  mdp_GeomModel topology(model);
  ASSERT_TRUE(topology.SeedsByCurvature());
  mdp_FaceList faces;
  for (mdp_Face const* f : topology.AllFaces())
    if (static_cast<mdp_GeomFace const*>(f)->GC()->SurfaceKind() == gml_CylinderSurface) faces.push_back(f);
  topology.PropagateCurvatureSeeds(faces);
  int arcs = 0;
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model.GetEdge(i);
    EXPECT_EQ(dns_GetDensity(e), nullptr) << "edge " << i << " changes only when a solved run writes back";
    if (e->CurveKind() != gml_CircleCurve) continue;
    ++arcs;
    EXPECT_EQ(topology.Density(e)->IntproNumElem(), 6) << "arc " << i;
  }
  EXPECT_EQ(arcs, 7);
  static_cast<dns_PartSeeds*>(model.FindAttrib(dns_PartSeeds::Type))->SetMethod(dns_PartSeeds::BySize);
  EXPECT_FALSE(mdp_GeomModel(model).SeedsByCurvature());
}

}  // namespace
