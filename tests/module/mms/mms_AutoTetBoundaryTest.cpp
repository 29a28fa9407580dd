// The free tetrahedral region's boundary build, its face regions and
// queries, and the face meshes it copies out of existing meshes.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bgm_AdaptiveSize.h"
#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_Lists.h"
#include "gml_SeamCrack.h"
#include "mem_OwnedAs.h"
#include "mms_AutoTetFixtures.h"
#include "mms_MRAutoTet.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "tst_Geometry.h"
#include "tst_Threads.h"
#include "uti_InterruptedException.h"

namespace {

using autotet::CommandWords;
using autotet::CountingTri;
using autotet::FailingTri;
using autotet::SeedCell;
using Point = std::array<double, 3>;

std::vector<gml_FaceGI const*> FacesOf(gml_CellGI const* cell) {
  std::vector<gml_FaceGI const*> out;
  for (gml_FaceGI* f : cell->Faces()) out.push_back(f);
  return out;
}

Point At(msh_Mesh const& m, int n) {
  double const* p = m.ConstGetNodeData().Coords(n);
  return {p[0], p[1], p[2]};
}

// The triangles of a mesh as corner points, in order.
std::vector<std::array<Point, 3>> Triangles(msh_Mesh const& m) {
  std::vector<std::array<Point, 3>> out;
  for (int e = 0; e < m.NumElements(); ++e) {
    int const* c = m.ConstGetElementData().Connectivity(e);
    out.push_back({At(m, c[0]), At(m, c[1]), At(m, c[2])});
  }
  return out;
}

struct Box {
  Box() : model(tst_Model(tst_Box)), cell(model->GetCell(1)) { SeedCell(cell, 1.0); }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell;
};

class NoSizes : public bgm_AdaptiveSize {
public:
  bool TargetSizeAtCoord(btr_Vec const&, double&) const override { return false; }
};

// ---- boundary build

TEST(FreeTetBoundary, BoundaryOnlyKeepsTheFacesThatMeshed) {
  Box box;
  std::vector<gml_FaceGI*> faces = box.cell->Faces();
  new FailingTri(faces[1], gml_FrontCell(faces[1], box.cell));
  new FailingTri(faces[4], gml_FrontCell(faces[4], box.cell));
  cax_MeshControls controls = gml_GetMeshControlData(box.cell);
  controls.SetReal(0.75);
  gml_SetMeshControlData(box.cell, controls);
  mms_MRAutoTet region(box.cell);

  region.SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->Dfl()->NumDEntities(), 4);
  std::set<gml_FaceGI const*> meshed;
  for (int i = 0; i < 4; ++i) meshed.insert(mesh->Dfl()->Get(i).GFace());
  EXPECT_EQ(meshed, (std::set<gml_FaceGI const*>{faces[0], faces[2], faces[3], faces[5]}));
  EXPECT_EQ(region.FailedFaceList().Faces(), (std::vector<gml_FaceGI*>{faces[1], faces[4]}));
  int count = 0;
  std::unique_ptr<gml_FaceGI*[]> failed = region.GetFailedFaces(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(failed[0], faces[1]);
  EXPECT_EQ(failed[1], faces[4]);
  EXPECT_FALSE(region.Outcome().IsSuccess());
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::BoundaryMeshFailed));
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::TetrahedronFailed));
  EXPECT_EQ(region.MesherReal(), 0.0f);  // no mesher was made

  region.SetBoundaryOnly(false);
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::BoundaryMeshFailed));
  EXPECT_EQ(region.MesherReal(), 0.0f);
}

TEST(FreeTetBoundary, TakesACachedBoundaryOnlyWhileItIsValid) {
  struct Case {
    char const* name;
    double geometry, cached;
    bool adaptive, taken;
  };
  Case const cases[] = {{"valid", 5.0, 5.0, false, true},
                        {"geometryStampZero", 0.0, 0.0, false, false},
                        {"stampMovedOn", 5.0, 4.0, false, false},
                        {"adaptivitySet", 5.0, 5.0, true, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Box box;
    mms_MRAutoTet region(box.cell);
    auto nodes = std::make_unique<msh_NodeData>();
    for (int i = 0; i < 3; ++i) nodes->Append(i == 1, i == 2, 0.0, 0);
    auto cachedMesh = std::make_unique<msh_Mesh2D>(
        0, std::move(nodes), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "M3D3", {0, 1,
                                                                                                             2})));
    region.SetGeometryTimeStamp(c.geometry);
    msh_Mesh const* cached = cachedMesh.get();
    region.SetCachedBoundaryMesh(std::move(cachedMesh), c.cached);
    NoSizes sizes;
    if (c.adaptive) region.SetAdaptivityData(&sizes);
    mms_MRAutoTet::Boundary got = region.BuildBoundaryMesh();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got.IsLent());
    // A refused cache is freed before the new mesh is made, which may then
    // sit at the same address: tell the two apart by content as well.
    bool tookCache = got.get() == cached && (!got->Dfl() || got->Dfl()->NumDEntities() == 0);
    EXPECT_EQ(tookCache, c.taken);
    EXPECT_EQ(region.CachedBoundaryMesh(), nullptr);
    EXPECT_TRUE(region.BoundaryMeshCacheable());
    if (!c.taken) {
      EXPECT_EQ(got->Dfl()->NumDEntities(), 6);
    }
  }
}

TEST(FreeTetBoundary, APartMeshThatIsThePreviewBoundaryComesBackItself) {
  Box box;
  mms_MRAutoTet region(box.cell);
  region.SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> preview(region.GenerateMesh());
  ASSERT_NE(preview, nullptr);
  region.SetPartMesh(preview.get());
  region.SetBoundaryOnly(false);
  mms_MRAutoTet::Boundary got = region.BuildBoundaryMesh();
  EXPECT_EQ(got.get(), preview.get());
  EXPECT_TRUE(got.IsLent());
  EXPECT_EQ(got.Release(), nullptr);
  EXPECT_TRUE(region.GetUnMeshedFaces().empty());

  // With the boundary-only flag the faces are copied out of it instead.
  region.SetBoundaryOnly(true);
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<msh_Mesh> copy = region.BuildBoundaryMesh().Release();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), preview.get());
  EXPECT_EQ(copy->NumElements(), preview->NumElements());
  EXPECT_EQ(copy->NumNodes(), preview->NumNodes());
  std::vector<int> retrieving;
  for (wip_Record const& r : cmdC_GetWIP()->Records())
    if (r.kind == wip_Record::MILESTONE && std::string(r.text.Text()) == "Retrieving a cell's boundary mesh" &&
        std::string(r.unit.Text()) == "faces")
      retrieving.push_back(r.step);
  EXPECT_EQ(retrieving, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(FreeTetBoundary, AnInterruptionInTheThirdFaceDropsTheFirstTwo) {
  Box box;
  std::vector<gml_FaceGI*> faces = box.cell->Faces();
  int deleted = 0;
  for (int i = 0; i < 3; ++i) new CountingTri(faces[std::size_t(i)], true, deleted, i == 2);
  mms_MRAutoTet region(box.cell);
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_THROW(region.GenerateMesh(), uti_InterruptedException);
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(region.CachedBoundaryMesh(), nullptr);
}

TEST(FreeTetBoundary, ReportsItsMilestones) {
  CommandWords words({"trevlin"});
  Box box;
  mms_MRAutoTet region(box.cell);
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  std::vector<std::string> texts;
  std::vector<int> steps;
  for (wip_Record const& r : cmdC_GetWIP()->Records()) {
    if (r.kind != wip_Record::MILESTONE) continue;
    texts.push_back(r.text.Text());
    if (std::string(r.text.Text()) == "Meshing a cell's boundary") {
      EXPECT_EQ(std::string(r.unit.Text()), "faces");
      EXPECT_EQ(r.count, 6);
      steps.push_back(r.step);
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  auto find = [&](char const* t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  EXPECT_LT(find("Meshing a cell's boundary"), find("Merging a cell's face meshes..."));
  EXPECT_LT(find("Merging a cell's face meshes..."), find("Extracting a cell's tet mesh..."));
  EXPECT_LT(find("Extracting a cell's tet mesh..."), std::ptrdiff_t(texts.size()));
  EXPECT_EQ(texts.back(), "");
}

// ---- queries

TEST(FreeTetQueries, UnMeshedFaces) {
  Box box;
  mms_MRAutoTet region(box.cell);
  EXPECT_EQ(region.GetUnMeshedFaces(), FacesOf(box.cell));  // no part mesh

  region.SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> preview(region.GenerateMesh());
  region.SetPartMesh(preview.get());
  EXPECT_TRUE(region.GetUnMeshedFaces().empty());

  // Two faces missing from the part mesh.
  std::unique_ptr<msh_Mesh> partial = mem_OwnedAs<msh_Mesh>(preview->Copy());
  auto dfl = std::make_unique<msh_DFaceArray>();
  for (int i = 0; i < 6; ++i)
    if (i != 2 && i != 3) dfl->Append(std::make_unique<msh_DFace>(partial->Dfl()->Get(i)));
  partial->SetDfl(std::move(dfl));
  region.SetPartMesh(partial.get());
  std::vector<gml_FaceGI const*> all = FacesOf(box.cell);
  EXPECT_EQ(region.GetUnMeshedFaces(), (std::vector<gml_FaceGI const*>{all[2], all[3]}));

  // A covered seam-crack face: every face counts as unmeshed.
  region.SetPartMesh(preview.get());
  gml_SetGCSeamCrack(all[4], true);
  EXPECT_EQ(region.GetUnMeshedFaces(), all);
  gml_SetGCSeamCrack(all[4], false);

  // A valid cached boundary: nothing is unmeshed, even with an empty
  // part mesh.
  msh_Mesh2D empty(0, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>());
  region.SetPartMesh(&empty);
  region.SetGeometryTimeStamp(3.0);
  region.SetCachedBoundaryMesh(mem_OwnedAs<msh_Mesh>(preview->Copy()), 3.0);
  EXPECT_TRUE(region.GetUnMeshedFaces().empty());
  region.SetCachedBoundaryMesh(nullptr, 0.0);
  EXPECT_EQ(region.GetUnMeshedFaces(), all);
}

TEST(FreeTetQueries, MappedFacesOnlyWhenStructuredAlgorithmsAreAllowed) {
  for (int allow : {1, 2}) {
    SCOPED_TRACE(allow);
    Box box;
    cax_MeshControls controls = gml_GetMeshControlData(box.cell);
    controls.SetAllowStructAlg(allow);
    gml_SetMeshControlData(box.cell, controls);
    mms_MRAutoTet region(box.cell);
    std::vector<gml_FaceGI const*> mapped = region.GetMappedFaces();
    std::vector<gml_FaceGI const*> other = region.GetNonMappedFaces();
    if (allow != 1) {
      EXPECT_TRUE(mapped.empty());
      EXPECT_TRUE(other.empty());
      for (gml_FaceGI const* f : FacesOf(box.cell)) EXPECT_FALSE(region.AllowMap(f));
      continue;
    }
    EXPECT_EQ(mapped.size() + other.size(), 6u);
    EXPECT_FALSE(mapped.empty());  // rectangles map
    for (gml_FaceGI const* f : FacesOf(box.cell))
      EXPECT_EQ(region.AllowMap(f), std::find(mapped.begin(), mapped.end(), f) != mapped.end());
  }
}

TEST(FreeTetRegions, FaceRegionsAreSharedAndTheOtherSideSwitchedOff) {
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_TwoCellBlock);
  gml_CellGI* left = model->GetCell(1);
  gml_CellGI* right = model->GetCell(2);
  auto* a = att_MakeOnChain<mms_MRAutoTet>(left);
  std::vector<mms_MeshRegion*> regions;
  for (gml_FaceGI* f : left->Faces()) {
    mms_MeshRegion* r = mms_GetMeshRegion(f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->RegionType(), mms_MRT_AutoTri);
    EXPECT_EQ(r->OnFrontSide(), gml_FrontCell(f, left));
    regions.push_back(r);
  }
  // A second region on the cell reuses them.
  auto* again = att_MakeOnChain<mms_MRAutoTet>(left);
  for (std::size_t i = 0; i < regions.size(); ++i) EXPECT_EQ(mms_GetMeshRegion(left->Faces()[i]), regions[i]);
  delete again;

  // The shared face: the right cell's side takes over.
  gml_FaceGI* shared = nullptr;
  for (gml_FaceGI* f : left->Faces())
    if (f->PtrFrontCell() && f->PtrBackCell()) shared = f;
  ASSERT_NE(shared, nullptr);
  mms_MeshRegion* leftSide = mms_GetMeshRegion(shared);
  att_MakeOnChain<mms_MRAutoTet>(right);
  mms_MeshRegion* rightSide = mms_GetMeshRegion(shared);
  ASSERT_NE(rightSide, nullptr);
  EXPECT_NE(rightSide, leftSide);
  EXPECT_EQ(rightSide->OnFrontSide(), gml_FrontCell(shared, right));
  EXPECT_FALSE(leftSide->IsActive());
  EXPECT_EQ(mms_GetMeshRegion(shared, mms_MRT_AutoTri, gml_FrontCell(shared, left)), leftSide);

  // Switching the region off deletes its face regions; on makes them anew.
  a->SetActive(false);
  EXPECT_FALSE(a->IsActive());
  for (gml_FaceGI* f : left->Faces())
    EXPECT_EQ(mms_GetMeshRegion(f, mms_MRT_AutoTri, gml_FrontCell(f, left)), nullptr);
  a->SetActive(true);
  for (gml_FaceGI* f : left->Faces()) {
    mms_MeshRegion* r = mms_GetMeshRegion(f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->OnFrontSide(), gml_FrontCell(f, left));
  }
}

TEST(FreeTetRegions, CopiesOnlyOntoACell) {
  Box box;
  mms_MRAutoTet region(box.cell);
  try {
    region.CopyToComponent(box.model->GetFace(1));
    ADD_FAILURE() << "no exception";
  } catch (mut_MesException const& e) {
    EXPECT_EQ(std::string(e.AsString().Text()), "mms_MRAutoTet:Data inconsistency detected");
  }
  std::unique_ptr<gml_GeometricModel> other = tst_Model(tst_Cylinder);
  region.CopyToComponent(other->GetCell(1));
  mms_MeshRegion* copy = mms_GetMeshRegion(other->GetCell(1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DynTypeId(), mms_MRAutoTet::TypeId());
  EXPECT_EQ(static_cast<mms_MRAutoTet*>(copy)->FaceCount(), 3);
}

// ---- face meshes copied from existing meshes

struct TwoCells {
  TwoCells() : model(tst_Model(tst_TwoCellBlock)), left(model->GetCell(1)), right(model->GetCell(2)) {
    SeedCell(left, 0.34);
    SeedCell(right, 0.34);
    for (gml_FaceGI* f : left->Faces())
      if (f->PtrFrontCell() && f->PtrBackCell()) shared = f;
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* left;
  gml_CellGI* right;
  gml_FaceGI* shared = nullptr;
};

msh_DFace const* FaceOn(msh_Mesh const& m, gml_FaceGI const* f) {
  for (int i = 0; i < m.Dfl()->NumDEntities(); ++i)
    if (m.Dfl()->Get(i).GFace() == f) return &m.Dfl()->Get(i);
  return nullptr;
}

TEST(FreeTetCopies, ANeighboursTetFacesComeBackReversedAndItsPreviewAsItIs) {
  CommandWords words({"trevlin"});
  TwoCells two;
  ASSERT_NE(two.shared, nullptr);
  auto* left = att_MakeOnChain<mms_MRAutoTet>(two.left);
  std::unique_ptr<msh_Mesh> tets(left->GenerateMesh());
  ASSERT_NE(tets, nullptr);
  auto* right = att_MakeOnChain<mms_MRAutoTet>(two.right);

  msh_DFace const* d = FaceOn(*tets, two.shared);
  ASSERT_NE(d, nullptr);
  std::unique_ptr<msh_Mesh2D> copied(right->ExtractFaceMesh(d, tets.get()));
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->NumElements(), int(d->Elements().size()));
  std::vector<std::array<Point, 3>> got = Triangles(*copied);
  for (std::size_t k = 0; k < d->Elements().size(); ++k) {
    int a, b, c;
    mms_MRAutoTet::TetFaceNodes(tets.get(), d->Elements()[k], d->FaceCodes()[k], a, b, c);
    std::array<Point, 3> reversed = {At(*tets, b), At(*tets, a), At(*tets, c)};
    EXPECT_EQ(got[k], reversed) << k;
  }
  msh_DFace const& face = copied->Dfl()->Get(0);
  EXPECT_TRUE(face.IsPreview());
  EXPECT_EQ(face.GCell(), two.right);
  EXPECT_EQ(face.FaceCodes(), std::vector<unsigned char>(face.Elements().size(), 1));
  EXPECT_FALSE(copied->Dcel()->NumDEntities() == 0);
  EXPECT_EQ(copied->Dvl()->NumDEntities(), 4);

  // The left cell's preview of the face is copied as it is.
  left->SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> preview(left->GenerateMesh());
  ASSERT_NE(preview, nullptr);
  msh_DFace const* p = FaceOn(*preview, two.shared);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->IsPreview());
  std::unique_ptr<msh_Mesh2D> same(right->ExtractFaceMesh(p, preview.get()));
  ASSERT_NE(same, nullptr);
  std::vector<std::array<Point, 3>> want;
  std::vector<std::array<Point, 3>> all = Triangles(*preview);
  for (int e : p->Elements()) want.push_back(all[std::size_t(e)]);
  EXPECT_EQ(Triangles(*same), want);

  // The right cell meshed next to the left one conforms to it.
  left->SetBoundaryOnly(false);
  left->SetMesh(tets.get());
  std::unique_ptr<msh_Mesh> next;
  {
    autotet::DebugLevel level(1);
    pnt_DebugCapture capture;
    next = right->GenerateMesh();
    EXPECT_NE(capture.Text().find("Finished boundary face meshes: 5 generated, 1 copied, 0 failed"), std::string::npos);
  }
  ASSERT_NE(next, nullptr);
  auto onShared = [&](msh_Mesh const& m) {
    std::set<Point> pts;
    for (int n : FaceOn(m, two.shared)->Nodes()) pts.insert(At(m, n));
    return pts;
  };
  EXPECT_EQ(onShared(*next), onShared(*tets));
}

// A filled cell keeps its boundary for its neighbours until its next run or
// until it is dropped, filled or not: the next cell copies the face they
// share from it, turned over, so the next cell's boundary is closed and
// turned one way (each side of a triangle run once each way), encloses its
// cell's volume on the same side as the first cell's boundary, and holds
// the first cell's triangles on the face, as its tetrahedra face them.
TEST(FreeTetCopies, ANeighboursBoundaryIsCopiedTurnedAsItsTetrahedraFaceIt) {
  CommandWords words({"trevlin"});
  TwoCells two;
  ASSERT_NE(two.shared, nullptr);
  auto* left = att_MakeOnChain<mms_MRAutoTet>(two.left);
  auto* right = att_MakeOnChain<mms_MRAutoTet>(two.right);
  EXPECT_EQ(left->SharedBoundary(), nullptr);
  std::unique_ptr<msh_Mesh> tets(left->GenerateMesh());
  ASSERT_NE(tets, nullptr);
  msh_Mesh const* kept = left->SharedBoundary();
  ASSERT_NE(kept, nullptr);
  // The link goes, the boundary stays: the copy does not read the mesh.
  left->SetMesh(nullptr);

  mms_MRAutoTet::Boundary b = right->BuildBoundaryMesh();
  ASSERT_TRUE(b);
  // Closed and turned one way.
  std::map<std::pair<int, int>, int> sides;
  bme_ElementData const& ed = b->ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    for (int k = 0; k < 3; ++k) ++sides[{c[k], c[(k + 1) % 3]}];
  }
  int bad = 0;
  for (auto const& [side, count] : sides) bad += count != 1 || sides.count({side.second, side.first}) == 0;
  EXPECT_EQ(bad, 0);
  // Both boundaries enclose their cells on the same side: six times the
  // signed volume by the triangles' fans from the origin.
  auto volume6 = [](msh_Mesh const& m) {
    double v = 0.0;
    for (std::array<Point, 3> const& t : Triangles(m))
      v += t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
           t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
    return v;
  };
  double const mine = volume6(*b.get()), theirs = volume6(*kept);
  EXPECT_GT(std::fabs(mine), 1e-9);
  EXPECT_GT(mine * theirs, 0.0);
  // The shared face's triangles are the first cell's tetrahedron faces.
  auto turned = [](std::array<Point, 3> t) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
  };
  std::set<std::array<Point, 3>> want, got;
  msh_DFace const* d = FaceOn(*tets, two.shared);
  ASSERT_NE(d, nullptr);
  for (std::size_t k = 0; k < d->Elements().size(); ++k) {
    int x, y, z;
    mms_MRAutoTet::TetFaceNodes(tets.get(), d->Elements()[k], d->FaceCodes()[k], x, y, z);
    want.insert(turned({At(*tets, x), At(*tets, y), At(*tets, z)}));
  }
  msh_DFace const* on = FaceOn(*b.get(), two.shared);
  ASSERT_NE(on, nullptr);
  std::vector<std::array<Point, 3>> const all = Triangles(*b.get());
  for (int e : on->Elements()) got.insert(turned(all[std::size_t(e)]));
  EXPECT_EQ(got, want);

  // A fill copies it too; dropped, it is no longer there to copy and the
  // face is meshed anew on this side.
  auto counts = [&] {
    autotet::DebugLevel level(1);
    pnt_DebugCapture capture;
    std::unique_ptr<msh_Mesh> mesh(right->GenerateMesh());
    EXPECT_NE(mesh, nullptr);
    std::string const& text = capture.Text();
    std::size_t const at = text.find("Finished boundary face meshes: ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(counts(), "Finished boundary face meshes: 5 generated, 1 copied, 0 failed");
  left->DropSharedBoundary();
  EXPECT_EQ(left->SharedBoundary(), nullptr);
  EXPECT_EQ(counts(), "Finished boundary face meshes: 6 generated, 0 copied, 0 failed");
}

// A wedge neighbour gives its face only as one class of triangles.
TEST(FreeTetCopies, AWedgeNeighboursFaceOnlyAsTriangles) {
  TwoCells two;
  auto* right = att_MakeOnChain<mms_MRAutoTet>(two.right);
  auto wedges = [] {
    auto nd = std::make_unique<msh_NodeData>();
    double const p[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}};
    for (auto const& q : p) nd->Append(q[0], q[1], q[2], 0);
    return new msh_Mesh3D(0, std::move(nd),
                          std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(
                              2, "C3D6", {0, 1, 2, 3, 4, 5, 1, 6, 2, 4, 7, 5})));
  };
  struct Case {
    char const* name;
    std::vector<int> elements;
    std::vector<int> codes;
    int triangles;  // -1: null
  };
  Case const cases[] = {{"triangleEnds", {0, 1}, {1, 1}, 2}, {"quadSide", {0}, {3}, -1}, {"mixed", {0, 1}, {1, 3}, -1}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<msh_Mesh3D> mesh(wedges());
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(two.shared));
    for (std::size_t k = 0; k < c.elements.size(); ++k) d->Append(c.elements[k], c.codes[k]);
    d->SetGCell(two.left);
    mesh->SetDfl(std::move(dfl));
    std::unique_ptr<msh_Mesh2D> got(right->ExtractFaceMesh(d, mesh.get()));
    if (c.triangles < 0) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->NumElements(), c.triangles);
    EXPECT_EQ(got->NumElementClasses(), 1);
    EXPECT_TRUE(got->Dfl()->Get(0).IsPreview());
    EXPECT_EQ(got->Dfl()->Get(0).GCell(), two.right);
  }
}

// One tetrahedron with two faces on the face; the face's node list misses
// two of their nodes, and the coedge is the first of the mesh's coedges.
TEST(FreeTetCopies, AnElementWithTwoFacesOnTheFaceSitsOnEachCoedgeByItsNodes) {
  Box box;
  gml_FaceGI* face = box.model->GetFace(1);
  auto* region = att_MakeOnChain<mms_MRAutoTet>(box.cell);
  auto nd = std::make_unique<msh_NodeData>();
  double const p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (auto const& q : p) nd->Append(q[0], q[1], q[2], 0);
  msh_Mesh3D mesh(0, std::move(nd),
                  std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "C3D4", {0, 1, 2, 3})));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
  d->Append(0, 1);  // nodes 0 1 2
  d->Append(0, 2);  // nodes 0 3 1
  d->Nodes() = {0, 1};
  d->SetGCell(box.cell);
  mesh.SetDfl(std::move(dfl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  gml_CoedgeGI const* coedge = face->Coedges().front();
  msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(coedge));
  c->Nodes() = {2, 0, 3};
  c->Elements() = {0, 0};
  mesh.SetDcel(std::move(dcel));

  std::unique_ptr<msh_Mesh2D> got(region->ExtractFaceMesh(d, &mesh));
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(got->NumElements(), 2);
  ASSERT_EQ(got->NumNodes(), 4);  // every triangle node numbered
  std::vector<std::array<Point, 3>> tris = Triangles(*got);
  Point const o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  EXPECT_EQ(tris[0], (std::array<Point, 3>{o, x, y}));
  EXPECT_EQ(tris[1], (std::array<Point, 3>{o, z, x}));
  ASSERT_EQ(got->Dcel()->NumDEntities(), 1);
  msh_DCoedge const& gc = got->Dcel()->Get(0);
  EXPECT_EQ(gc.GCoedge(), coedge);
  ASSERT_EQ(gc.Nodes().size(), 3u);
  EXPECT_EQ(At(*got, gc.Nodes()[0]), y);
  EXPECT_EQ(At(*got, gc.Nodes()[1]), o);
  EXPECT_EQ(At(*got, gc.Nodes()[2]), z);
  EXPECT_EQ(gc.Elements(), (std::vector<int>{0, 1}));
  ASSERT_EQ(gc.EdgeCodes().size(), 2u);
  EXPECT_NE(gc.EdgeCodes()[0], 0);
  EXPECT_NE(gc.EdgeCodes()[1], 0);
  EXPECT_EQ(got->ConstGetNodeData().Kind(gc.Nodes()[1]), 2);

  EXPECT_EQ(mms_MRAutoTet::FindTriangleWithEdge(nullptr, 0, 1, 2), -1);
}

// ---- faces meshed on the library's threads

// A boundary as it came out and all that was told of it.
struct BoundaryRun {
  std::vector<Point> nodes;
  std::vector<std::vector<int>> elements;
  std::vector<int> failedFaces;  // face indices
  std::string failurePlace;
  bool boundaryFailed = false;
  std::vector<std::string> milestones;  // text, unit, step and count
};

// The cell's boundary (the faces that meshed) on `threads` threads.
BoundaryRun BoundaryOn(int threads, gml_CellGI* cell) {
  tst_ThreadsFor t(threads);
  mms_MRAutoTet region(cell);
  region.SetBoundaryOnly(true);
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  BoundaryRun run;
  if (mesh) {
    for (int n = 0; n < mesh->NumNodes(); ++n) run.nodes.push_back(At(*mesh, n));
    bme_ElementData const& ed = mesh->ConstGetElementData();
    for (int e = 0; e < ed.NumElements(); ++e)
      run.elements.emplace_back(ed.Connectivity(e), ed.Connectivity(e) + ed.GetClass(e)->NumNodesPerElement());
  }
  for (gml_FaceGI* f : region.FailedFaceList().Faces()) run.failedFaces.push_back(f->GetGCIndex());
  run.failurePlace = region.FailurePlace().Std();
  run.boundaryFailed = region.Outcome().Get(mms_RegionMeshOutcome::BoundaryMeshFailed);
  for (wip_Record const& r : cmdC_GetWIP()->Records())
    if (r.kind == wip_Record::MILESTONE)
      run.milestones.push_back(std::string(r.text.Text()) + "|" + r.unit.Text() + "|" + std::to_string(r.step) + "|" +
                               std::to_string(r.count));
  return run;
}

void ExpectSameRun(BoundaryRun const& one, BoundaryRun const& many) {
  EXPECT_EQ(many.nodes, one.nodes);
  EXPECT_EQ(many.elements, one.elements);
  EXPECT_EQ(many.failedFaces, one.failedFaces);
  EXPECT_EQ(many.failurePlace, one.failurePlace);
  EXPECT_EQ(many.boundaryFailed, one.boundaryFailed);
  EXPECT_EQ(many.milestones, one.milestones);
}

// Every side of a triangle of a closed boundary is met twice, once each way.
void ExpectClosed(BoundaryRun const& run) {
  std::map<std::pair<int, int>, int> sides;
  for (std::vector<int> const& t : run.elements) {
    ASSERT_EQ(t.size(), 3u);
    for (int k = 0; k < 3; ++k) ++sides[{t[std::size_t(k)], t[std::size_t((k + 1) % 3)]}];
  }
  for (auto const& [side, count] : sides) {
    EXPECT_EQ(count, 1) << side.first << " " << side.second;
    EXPECT_EQ(sides.count({side.second, side.first}), 1u) << side.first << " " << side.second;
  }
}

// A block of n + 1 by 2 by 1 with n holes of radius 0.3 through it, for
// every n from 2 to 12 (8 to 18 faces, curved ones with seams among them):
// on 2, 3 and 8 threads the boundary is the one-thread run's, node for node
// and triangle for triangle, closed, with the same milestones.
TEST(FreeTetThreads, EveryFaceCountGivesTheOneThreadBoundary) {
  CommandWords words({"trevlin"});
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    TopoDS_Shape block = BRepPrimAPI_MakeBox(double(n + 1), 2.0, 1.0).Shape();
    for (int i = 1; i <= n; ++i) {
      gp_Ax2 axis(gp_Pnt(double(i), 1.0, -1.0), gp_Dir(0, 0, 1));
      block = BRepAlgoAPI_Cut(block, BRepPrimAPI_MakeCylinder(axis, 0.3, 3.0).Shape()).Shape();
    }
    auto run = [&](int threads) {
      gml_GeometricModel model(block);
      EXPECT_EQ(model.NumberOfFaces(), 6 + n);
      SeedCell(model.GetCell(1), 0.2);
      return BoundaryOn(threads, model.GetCell(1));
    };
    BoundaryRun const one = run(1);
    ASSERT_FALSE(one.elements.empty());
    EXPECT_TRUE(one.failedFaces.empty());
    ExpectClosed(one);
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      ExpectSameRun(one, run(threads));
    }
  }
}

// A tube between radii 10 and 9 whose rings' seeds cross (3 and 4 round
// the top, 4 and 5 round the bottom): both rings fail with the same faces,
// reasons and milestones on several threads as on one, and the sides that
// meshed come back the same.
TEST(FreeTetThreads, FailedFacesAreToldAsOnOneThread) {
  CommandWords words({"trevlin"});
  gp_Ax2 const axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  TopoDS_Shape const tube =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(axis, 10.0, 2.0).Shape(), BRepPrimAPI_MakeCylinder(axis, 9.0, 2.0).Shape())
          .Shape();
  auto run = [&](int threads) {
    gml_GeometricModel model(tube);
    gml_CellGI* cell = model.GetCell(1);
    SeedCell(cell, 1.0);
    for (gml_FaceGI* f : cell->Faces())
      for (gml_EdgeGI* e : f->Edges()) {
        if (e->IsDegenerate() || e->Length() < 50.0) continue;
        bool const outer = e->Length() > 2.0 * M_PI * 9.5, top = e->StartVertex()->Point().Z() > 1.0;
        dns_SetDensity(e)->SetNumElements((top ? 3 : 4) + (outer ? 0 : 1));
      }
    return BoundaryOn(threads, cell);
  };
  BoundaryRun const one = run(1);
  ASSERT_EQ(one.failedFaces.size(), 2u);
  EXPECT_TRUE(one.boundaryFailed);
  EXPECT_NE(one.failurePlace.find(" could not be meshed with triangles: faces["), std::string::npos) << one.failurePlace;
  EXPECT_NE(one.failurePlace.find("the chords of the seeds cross near ("), std::string::npos) << one.failurePlace;
  EXPECT_FALSE(one.elements.empty());
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    ExpectSameRun(one, run(threads));
  }
}

// A cell beside a filled one copies the face they share and meshes the
// other five at once: the same boundary and milestones as on one thread.
TEST(FreeTetThreads, ACopiedFaceAmongFacesMeshedAtOnce) {
  CommandWords words({"trevlin"});
  auto run = [&](int threads) {
    TwoCells two;
    auto* left = att_MakeOnChain<mms_MRAutoTet>(two.left);
    std::unique_ptr<msh_Mesh> tets(left->GenerateMesh());
    EXPECT_NE(tets, nullptr);
    return BoundaryOn(threads, two.right);
  };
  BoundaryRun const one = run(1);
  ASSERT_FALSE(one.elements.empty());
  EXPECT_TRUE(one.failedFaces.empty());
  ExpectClosed(one);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    ExpectSameRun(one, run(threads));
  }
}

// The face regions' debug text is the calling thread's, in face order.
TEST(FreeTetThreads, FaceDebugTextComesInFaceOrder) {
  CommandWords words({"trevlin"});
  typ_DebugFlags::SetDebugFlags(824, 1);
  auto text = [](int threads) {
    Box box;
    pnt_DebugCapture capture;
    BoundaryOn(threads, box.cell);
    return capture.Text();
  };
  std::string const one = text(1);
  std::string const many = text(8);
  typ_DebugFlags::SetDebugFlags(824, 0);
  EXPECT_NE(one.find("Face mesh is successfully created"), std::string::npos);
  EXPECT_EQ(many, one);
}

}  // namespace
