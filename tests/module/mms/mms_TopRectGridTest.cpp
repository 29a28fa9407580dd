// The rectangle-face grid: the face test, face records, the shell search
// with its band floods and steps across, the vertex counting of a shell and
// the chain of sides across a shell; on kernel-made boxes, prisms, a tube
// and a ring frustum, and a box whose front is split into a 2 x 2 patch.
#include <gtest/gtest.h>

#include <string>

#include "gml_GeometricModel.h"
#include "mms_GridFace.h"
#include "mms_MRTopRect.h"
#include "mms_SweepFixtures.h"
#include "mms_TopRectGrid.h"
#include "mms_GenSweepFixtures.h"

namespace {

// The box 0..2 x 0..1 x 0..2 whose front (y = 0) is four unit squares.
mms_SweepSolid PatchBox() {
  std::vector<std::vector<std::array<double, 3>>> faces;
  for (double x : {0.0, 1.0})
    for (double z : {0.0, 1.0}) faces.push_back({{x, 0, z}, {x + 1, 0, z}, {x + 1, 0, z + 1}, {x, 0, z + 1}});
  faces.push_back({{0, 1, 0}, {0, 1, 2}, {2, 1, 2}, {2, 1, 0}});
  faces.push_back({{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}, {1, 0, 0}});
  faces.push_back({{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 1, 2}, {0, 1, 2}});
  faces.push_back({{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 2}});
  faces.push_back({{2, 0, 0}, {2, 1, 0}, {2, 1, 2}, {2, 0, 2}, {2, 0, 1}});
  return mms_SewnSweepSolid(faces);
}

struct Picked {
  std::vector<gml_FaceGI const*> faces;
  std::unique_ptr<mms_TopRectGrid> grid;
};

Picked GridOf(mms_SweepSolid const& s, std::vector<std::array<double, 3>> const& near, bool collect = false) {
  Picked p;
  for (auto const& c : near) p.faces.push_back(s.FaceNear(c[0], c[1], c[2]));
  p.grid = std::make_unique<mms_TopRectGrid>(s.cell, p.faces.data(), int(p.faces.size()), collect);
  return p;
}

// The side faces of a prism: the faces that are not planar in z.
std::vector<gml_FaceGI const*> SideFaces(mms_SweepSolid const& s) {
  std::vector<gml_FaceGI const*> out;
  for (gml_FaceGI* f : s.cell->Faces())
    if (std::abs(f->NormalAtPoint(f->Centroid()).z()) < 0.5) out.push_back(f);
  return out;
}

omi_BlkBitVect VerticesBelow(mms_SweepSolid const& s, double z) {
  omi_BlkBitVect bits;
  for (int i = 1; i <= s.model->NumberOfVertices(); ++i) {
    gml_VertexGI* v = s.model->GetVertex(i);
    if (v->Point().Z() < z) bits.SetBit(uint32_t(v->GetGCIndex()));
  }
  return bits;
}

}  // namespace

// The grids of the cases that decide the vertex counting, with their shells.
TEST(mms_TopRectGrid, ShellsAndTheirCorners) {
  mms_SweepSolid box = PatchBox();
  struct Row {
    char const* name;
    std::vector<std::array<double, 3>> faces;
    bool valid;
    int shells;
  } const rows[] = {
      {"one face", {{0.5, 0, 0.5}}, true, 1},
      {"2 x 2 patch", {{0.5, 0, 0.5}, {1.5, 0, 0.5}, {0.5, 0, 1.5}, {1.5, 0, 1.5}}, true, 1},
      {"a row of two", {{0.5, 0, 0.5}, {1.5, 0, 0.5}}, true, 1},
      {"L of three", {{0.5, 0, 0.5}, {1.5, 0, 0.5}, {0.5, 0, 1.5}}, false, 0},
      {"front and back apart", {{0.5, 0, 0.5}, {1, 1, 1}}, true, 2},
  };
  for (Row const& r : rows) {
    Picked p = GridOf(box, r.faces);
    EXPECT_EQ(p.grid->IsValid(), r.valid) << r.name;
    if (!r.valid) continue;
    EXPECT_EQ(p.grid->NumShells(), r.shells) << r.name;
    for (int i = 0; i < p.grid->NumFaces(); ++i) {
      EXPECT_GE(p.grid->ShellOfFace(i), 0) << r.name;
      EXPECT_EQ(p.grid->Record(i)->Kind(), 0) << r.name;
    }
  }
}

TEST(mms_TopRectGrid, ClosedBandRoundAPrism) {
  for (int n : {3, 4, 5, 6, 8}) {
    mms_SweepSolid prism = mms_NGonPrism(n);
    std::vector<gml_FaceGI const*> sides = SideFaces(prism);
    ASSERT_EQ(int(sides.size()), n);
    mms_TopRectGrid grid(prism.cell, sides.data(), n, false);
    EXPECT_TRUE(grid.IsValid()) << n;
    EXPECT_EQ(grid.NumShells(), 1) << n;
    EXPECT_FALSE(grid.ShellHasRingFace(0));
    // Every face of the band is crossed along its vertical sides.
    for (int i = 0; i < n; ++i) {
      mms_GridFace const* record = grid.Record(i);
      EXPECT_TRUE(record->AlongFirst() || record->AlongSecond());
    }
    // Open the band: all but one face still form one valid shell.
    mms_TopRectGrid open(prism.cell, sides.data(), n - 1, false);
    EXPECT_TRUE(open.IsValid()) << n;
  }
}

TEST(mms_TopRectGrid, FaceTestRejectsWhatIsNoRectangle) {
  mms_SweepSolid triangle = mms_NGonPrism(3);
  mms_SweepSolid tube = mms_Tube();
  // The triangle on top: one loop of three coedges.
  Picked top = GridOf(triangle, {{0, 0, 1}});
  EXPECT_FALSE(top.grid->IsValid());
  EXPECT_EQ(top.grid->RejectedFaces(), nullptr);
  // The annulus on top of the tube: two loops on a plane.
  Picked annulus = GridOf(tube, {{1.5, 0, 1}});
  ASSERT_EQ(annulus.faces[0]->Loops().size(), 2u);
  EXPECT_FALSE(annulus.grid->IsValid());
  // Collected: every bad face is tested and kept, the good ones are not.
  std::vector<gml_FaceGI const*> faces = SideFaces(triangle);
  gml_FaceGI const* bottom = triangle.FaceNear(0, 0, 0);
  gml_FaceGI const* cap = triangle.FaceNear(0, 0, 1);
  faces.insert(faces.begin() + 1, cap);
  faces.push_back(bottom);
  mms_TopRectGrid collected(triangle.cell, faces.data(), int(faces.size()), true);
  EXPECT_FALSE(collected.IsValid());
  ASSERT_NE(collected.RejectedFaces(), nullptr);
  EXPECT_EQ(collected.RejectedFaces()->Length(), 2);
  EXPECT_TRUE(collected.RejectedFaces()->Member(cap));
  EXPECT_TRUE(collected.RejectedFaces()->Member(bottom));
}

TEST(mms_TopRectGrid, SeamedAndRingFaces) {
  mms_SweepSolid tube = mms_Tube();
  std::vector<gml_FaceGI const*> walls = SideFaces(tube);
  ASSERT_EQ(walls.size(), 2u);
  mms_TopRectGrid grid(tube.cell, walls.data(), 2, false);
  ASSERT_TRUE(grid.IsValid());
  // Inner and outer wall share no edge: two shells of one seamed face each.
  EXPECT_EQ(grid.NumShells(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(grid.Record(i)->Kind(), 1);
  mms_SweepSolid frustum = mms_RingFrustumOfArcs(1.0, 0.6, 1.0);
  std::vector<gml_FaceGI const*> wall = SideFaces(frustum);
  ASSERT_EQ(wall.size(), 1u);
  mms_TopRectGrid ring(frustum.cell, wall.data(), 1, false);
  ASSERT_TRUE(ring.IsValid());
  EXPECT_EQ(ring.Record(0)->Kind(), 2);
  EXPECT_TRUE(ring.ShellHasRingFace(0));
  // A ring gives no path, though its bottom circle starts one.
  bool found = false;
  EXPECT_EQ(ring.GetPath(VerticesBelow(frustum, 0.5), 0, found), nullptr);
  EXPECT_TRUE(found);
}

TEST(mms_TopRectGrid, RegionOfAFace) {
  mms_SweepSolid box = PatchBox();
  Picked p = GridOf(box, {{0.5, 0, 0.5}, {1.5, 0, 0.5}});
  ASSERT_TRUE(p.grid->IsValid());
  mms_MeshRegion* region = p.grid->GetRegion(p.faces[0]);
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->DynTypeId(), mms_MRTopRect::TypeId());
  EXPECT_EQ(p.grid->GetRegion(p.faces[0]), region);
  EXPECT_EQ(p.grid->GetRegion(box.FaceNear(1, 1, 1)), nullptr);
  gml_FaceList list;
  for (gml_FaceGI const* f : p.faces) list.Append(const_cast<gml_FaceGI*>(f));
  EXPECT_TRUE(p.grid->ShellFacesInList(0, list));
  gml_FaceList one;
  one.Append(const_cast<gml_FaceGI*>(p.faces[1]));
  EXPECT_FALSE(p.grid->ShellFacesInList(0, one));
}

// The chain across a shell from the bottom vertices runs to the top.
TEST(mms_TopRectGrid, PathAcrossAShell) {
  mms_SweepSolid box = PatchBox();
  Picked patch = GridOf(box, {{0.5, 0, 0.5}, {1.5, 0, 0.5}, {0.5, 0, 1.5}, {1.5, 0, 1.5}});
  ASSERT_TRUE(patch.grid->IsValid());
  bool found = false;
  std::unique_ptr<gml_CoedgeList> path = patch.grid->GetPath(VerticesBelow(box, 0.5), 0, found);
  EXPECT_TRUE(found);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->Length(), 2);
  double top = 0.0;
  for (gml_CoedgeGI const* c : path->Coedges()) {
    gml_EdgeGI const* e = c->Edge();
    EXPECT_NEAR(e->StartVertex()->Point().X(), e->EndVertex()->Point().X(), 1e-9);
    top = std::max({top, e->StartVertex()->Point().Z(), e->EndVertex()->Point().Z()});
  }
  EXPECT_NEAR(top, 2.0, 1e-9);
  // Start vertices that touch the shell at one vertex only: no start coedge.
  omi_BlkBitVect corner;
  corner.SetBit(uint32_t(box.VertexAt(0, 0, 0)->GetGCIndex()));
  EXPECT_EQ(patch.grid->GetPath(corner, 0, found), nullptr);
  EXPECT_FALSE(found);
  // Across the seamed wall of a tube: its seam.
  mms_SweepSolid tube = mms_Tube();
  std::vector<gml_FaceGI const*> walls = SideFaces(tube);
  mms_TopRectGrid grid(tube.cell, walls.data(), 2, false);
  ASSERT_TRUE(grid.IsValid());
  std::unique_ptr<gml_CoedgeList> seam = grid.GetPath(VerticesBelow(tube, 0.5), 0, found);
  ASSERT_NE(seam, nullptr);
  ASSERT_EQ(seam->Length(), 1);
  EXPECT_NEAR(seam->GetCoedge(0)->Edge()->Length(), 1.0, 1e-9);
  // Round a band of prism sides: one vertical edge.
  mms_SweepSolid prism = mms_NGonPrism(5);
  std::vector<gml_FaceGI const*> sides = SideFaces(prism);
  mms_TopRectGrid band(prism.cell, sides.data(), 5, false);
  std::unique_ptr<gml_CoedgeList> across = band.GetPath(VerticesBelow(prism, 0.5), 0, found);
  ASSERT_NE(across, nullptr);
  ASSERT_EQ(across->Length(), 1);
  EXPECT_NEAR(across->GetCoedge(0)->Edge()->Length(), 1.0, 1e-9);
}
