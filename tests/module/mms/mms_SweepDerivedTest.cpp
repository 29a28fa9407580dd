// Derived faces of a solid sweep on a two-cell block: which source faces
// take their mesh from the meshed cell beside them, by the neighbour's
// region and elements, the source technique, whether its mesh must exist
// and the declared list; and which end of the sweep is meshed already.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mms_MRAutoTet.h"
#include "mms_SweepNeighbours.h"
#include "mms_SweepProbe.h"
#include "mms_TestRegion.h"

namespace {

enum class Neighbour { None, Plain, AutoTet, BottomUp };
enum class Mesh { None, NoCellList, OtherCell, Hex, Tet4, Tet10, FaceOnly };

struct Scene {
  mms_TwoCells cells = mms_MakeTwoCells();
  std::unique_ptr<msh_Mesh3D> mesh;
  std::unique_ptr<mms_SweepProbe> probe;

  Scene(Neighbour neighbour, Mesh meshKind, int technique, bool listed) {
    mms_MeshRegion* region = nullptr;
    // The face and cell regions belong to the model's chains.
    switch (neighbour) {
      case Neighbour::None: break;
      case Neighbour::Plain:
        region = new mms_TestRegion(cells.neighbour, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
        break;
      case Neighbour::AutoTet:
        region = att_MakeOnChain<mms_MRAutoTet>(cells.neighbour);
        break;
      case Neighbour::BottomUp:
        region = new mms_TestRegion(cells.neighbour, true, true, true, mms_MRT_BottomUp, mms_CN_MRBottomUp3D);
        break;
    }
    mms_NeighbourElements elements = meshKind == Mesh::Tet4    ? mms_NE_Tet4
                                     : meshKind == Mesh::Tet10 ? mms_NE_Tet10
                                                               : mms_NE_Hex;
    if (meshKind != Mesh::None)
      mesh = mms_NeighbourMesh(cells.neighbour, cells.shared, cells.neighbourEnd, elements, 1);
    if (meshKind == Mesh::NoCellList || meshKind == Mesh::FaceOnly) mesh->SetDcl(nullptr);
    if (meshKind == Mesh::OtherCell) mesh->Dcl()->Get(0).SetGCell(cells.swept);
    if (region) region->SetMesh(mesh.get());
    probe = std::make_unique<mms_SweepProbe>(cells.swept);
    probe->Classify(cells.shared, cells.sweptEnd);
    probe->SetTechniqueForTest(technique);
    if (listed) probe->AddDerivedFace(cells.shared);
  }
};

}  // namespace

// Every neighbour and mesh, for each technique (medial axis, advancing
// front, triangles), with needMesh false and true and the face listed or
// not. Each row gives the answers for the three techniques.
TEST(mms_MRBasicSweep2D, IsFaceDerived) {
  struct Row {
    char const* name;
    Neighbour neighbour;
    Mesh mesh;
    bool needMesh, listed;
    bool expected[3];
  } const rows[] = {
      {"hexahedra beside it", Neighbour::Plain, Mesh::Hex, true, false, {true, true, true}},
      {"hexahedra, not needing the mesh", Neighbour::Plain, Mesh::Hex, false, false, {true, true, true}},
      {"10-node tetrahedra", Neighbour::Plain, Mesh::Tet10, true, true, {false, false, true}},
      {"4-node tetrahedra", Neighbour::Plain, Mesh::Tet4, false, false, {false, false, true}},
      {"free tetrahedral neighbour", Neighbour::AutoTet, Mesh::Tet4, true, true, {false, false, true}},
      {"free tetrahedral neighbour not meshed", Neighbour::AutoTet, Mesh::None, false, true, {false, false, true}},
      {"region without a mesh, listed", Neighbour::Plain, Mesh::None, true, true, {false, false, false}},
      {"region without a mesh, not needed, listed", Neighbour::Plain, Mesh::None, false, true, {true, true, true}},
      {"region without a mesh, not needed", Neighbour::Plain, Mesh::None, false, false, {false, false, false}},
      {"mesh without cells, needed", Neighbour::Plain, Mesh::NoCellList, true, true, {false, false, false}},
      {"mesh without cells, listed", Neighbour::Plain, Mesh::NoCellList, false, true, {true, true, true}},
      // The target side has no cell beyond it: the list decides.
      {"mesh of another cell, listed", Neighbour::Plain, Mesh::OtherCell, true, true, {true, true, true}},
      {"mesh of another cell", Neighbour::Plain, Mesh::OtherCell, true, false, {false, false, false}},
      {"no region beside it", Neighbour::None, Mesh::None, false, true, {false, false, false}},
      {"bottom-up neighbour holding the face", Neighbour::BottomUp, Mesh::Hex, true, false, {true, true, true}},
      {"bottom-up mesh of the face, no cells", Neighbour::BottomUp, Mesh::FaceOnly, false, false, {true, true, true}},
      {"bottom-up mesh of the face, needed", Neighbour::BottomUp, Mesh::FaceOnly, true, true, {false, false, false}},
      {"bottom-up neighbour not meshed", Neighbour::BottomUp, Mesh::None, false, true, {false, false, false}},
  };
  for (Row const& r : rows)
    for (int technique = 0; technique < 3; ++technique) {
      Scene s(r.neighbour, r.mesh, technique, r.listed);
      EXPECT_EQ(s.probe->IsFaceDerived(s.cells.shared, r.needMesh), r.expected[technique])
          << r.name << ", technique " << technique;
      // The end of the swept cell has no cell beyond it.
      EXPECT_FALSE(s.probe->IsFaceDerived(s.cells.sweptEnd, false)) << r.name;
    }
}

// A bottom-up neighbour whose mesh does not hold the face gives nothing,
// even when the face is listed.
TEST(mms_MRBasicSweep2D, BottomUpNeighbourWithoutTheFace) {
  Scene s(Neighbour::BottomUp, Mesh::Hex, 0, true);
  s.mesh->SetDfl(nullptr);
  EXPECT_FALSE(s.probe->IsFaceDerived(s.cells.shared, false));
  EXPECT_FALSE(s.probe->IsFaceDerived(s.cells.shared, true));
}

// Which end is meshed: a meshed cell beyond the target turns the sweep
// round unless the source side is meshed too; tetrahedra and free
// tetrahedral regions do not count.
TEST(mms_MRBasicSweep2D, SweepFromTheMeshedEnd) {
  struct Row {
    char const* name;
    Neighbour neighbour;
    Mesh mesh;
    bool neighbourBeyondTarget;
    bool targetMeshed, fromTarget;
  } const rows[] = {
      {"hexahedra beyond the target", Neighbour::Plain, Mesh::Hex, true, true, true},
      {"hexahedra beyond the source", Neighbour::Plain, Mesh::Hex, false, false, false},
      {"tetrahedra beyond the target", Neighbour::Plain, Mesh::Tet4, true, false, false},
      {"free tetrahedral region beyond the target", Neighbour::AutoTet, Mesh::Hex, true, false, false},
      {"no mesh beyond the target", Neighbour::Plain, Mesh::None, true, false, false},
      {"mesh without cells beyond the target", Neighbour::Plain, Mesh::NoCellList, true, false, false},
      {"nothing beside", Neighbour::None, Mesh::None, true, false, false},
  };
  for (Row const& r : rows) {
    Scene s(r.neighbour, r.mesh, 0, false);
    if (r.neighbourBeyondTarget) s.probe->Classify(s.cells.sweptEnd, s.cells.shared);
    EXPECT_EQ(s.probe->IsTargetNeighbourMeshed(), r.targetMeshed) << r.name;
    EXPECT_EQ(s.probe->ShouldSweepFromTarget(), r.fromTarget) << r.name;
  }
}

// A sweep with two source faces never turns round; a region not yet
// classified has no end meshed, though its face beside the meshed cell is
// derived.
TEST(mms_MRBasicSweep2D, SweepFromTargetNeedsOneSource) {
  Scene s(Neighbour::Plain, Mesh::Hex, 0, false);
  auto two = std::make_unique<msh_PolyFace>(s.cells.sweptEnd);
  for (gml_FaceGI const* f : s.cells.swept->Faces())
    if (two->NumFaces() < 2 && f != s.cells.sweptEnd && f != s.cells.shared) two->Append(f);
  s.probe->SetGroups(std::move(two), std::make_unique<msh_PolyFace>(s.cells.shared), std::make_unique<msh_PolyFace>());
  EXPECT_TRUE(s.probe->IsTargetNeighbourMeshed());
  EXPECT_FALSE(s.probe->ShouldSweepFromTarget());
  mms_SweepProbe bare(s.cells.swept);
  EXPECT_FALSE(bare.IsTargetNeighbourMeshed());
  EXPECT_FALSE(bare.ShouldSweepFromTarget());
  EXPECT_TRUE(bare.IsFaceDerived(s.cells.shared, true));
}

// The cell of a face copied from the swept cell is found by its original.
TEST(mms_MRBasicSweep2D, NeighbourCellByOriginal) {
  mms_TwoCells a = mms_MakeTwoCells();
  mms_TwoCells copy = mms_MakeTwoCells();
  copy.swept->SetOriginalGC(a.swept);
  mms_SweepProbe probe(a.swept);
  EXPECT_EQ(probe.GetNeighbourCell(copy.shared), copy.swept);
  EXPECT_EQ(probe.GetNeighbourCell(a.shared), nullptr);
  EXPECT_EQ(probe.GetNeighbourCell(nullptr), nullptr);
}
