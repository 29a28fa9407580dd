// Free tetrahedral meshes of real cells through GenerateMesh, with both
// meshers: valid C3D4 meshes whose boundary is exactly the cell's boundary
// triangles, with the cell's discrete topology; the choice of mesher and
// its setting; boundaries the meshers reject; the face inside a cell.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "bme_ElementData.h"
#include "cax_MeshControls.h"
#include "bgm_AdaptiveSize.h"
#include "gml_Lists.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_AutoTetFixtures.h"
#include "mms_MRAutoTet.h"
#include "msh_Mesh.h"
#include "pnt_DebugPrint.h"
#include "tet_BoundaryCheck.h"
#include "tst_Geometry.h"
#include "tst_OnTriangle.h"
#include "tst_TetVolume.h"

// Gmsh's HXT does not free its work arrays after a failed run, and
// Netgen's start-up code keeps a few names it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:libgmsh.so\nleak:libngcore.so\nleak:libcsg.so\nleak:libnglib.so\nleak:libmesh.so\n";
}
extern "C" char const* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using autotet::CommandWords;
using autotet::DebugLevel;
using autotet::DisplacedTri;
using autotet::SeedCell;
using Triple = std::array<int, 3>;

Triple Sorted(int a, int b, int c) {
  Triple t{a, b, c};
  std::sort(t.begin(), t.end());
  return t;
}

double Volume(bme_NodeData const& nd, int const* c) {
  return tst_TetVolume6(nd.Coords(c[0]), nd.Coords(c[1]), nd.Coords(c[2]), nd.Coords(c[3]));
}

Triple TetFace(msh_Mesh const& t, int e, int f) {
  int a, b, c;
  mms_MRAutoTet::TetFaceNodes(&t, e, f, a, b, c);
  return Sorted(a, b, c);
}

// The whole check of a tetrahedral mesh against the boundary it filled.
void ExpectValidTetMesh(msh_Mesh3D const& t, msh_Mesh const& b, gml_CellGI const* cell) {
  bme_ElementData const& ed = t.ConstGetElementData();
  bme_NodeData const& nd = t.ConstGetNodeData();
  ASSERT_EQ(ed.NumClasses(), 1);
  EXPECT_STREQ(ed.Class(0).GetElemType(), "C3D4");
  ASSERT_GT(t.NumElements(), 0);
  int const nb = b.NumNodes();
  ASSERT_GE(t.NumNodes(), nb);

  // Positive volumes; inner faces twice, the hull once.
  std::map<Triple, int> faces;
  int negative = 0;
  for (int e = 0; e < t.NumElements(); ++e) {
    negative += Volume(nd, ed.Connectivity(e)) <= 0.0;
    for (int f = 1; f <= 4; ++f) ++faces[TetFace(t, e, f)];
  }
  EXPECT_EQ(negative, 0);
  std::set<Triple> hull;
  int overShared = 0;
  for (auto const& [key, n] : faces) {
    if (n == 1) hull.insert(key);
    overShared += n > 2;
  }
  EXPECT_EQ(overShared, 0);

  // The hull is exactly the boundary's triangles, on its own nodes, which
  // come first and at their exact places.
  std::set<Triple> boundary;
  bme_ElementData const& bd = b.ConstGetElementData();
  for (int e = 0; e < b.NumElements(); ++e) {
    int const* c = bd.Connectivity(e);
    boundary.insert(Sorted(c[0], c[1], c[2]));
  }
  EXPECT_EQ(hull, boundary);
  EXPECT_EQ(std::memcmp(nd.CoordArray(), b.ConstGetNodeData().CoordArray(), sizeof(double) * 3 * std::size_t(nb)), 0);

  // Each boundary triangle maps to one tetrahedron face with its nodes.
  ASSERT_NE(t.Dfl(), nullptr);
  ASSERT_NE(b.Dfl(), nullptr);
  ASSERT_GE(t.Dfl()->NumDEntities(), b.Dfl()->NumDEntities());
  std::set<Triple> mapped;
  for (int i = 0; i < b.Dfl()->NumDEntities(); ++i) {
    msh_DFace const& bf = b.Dfl()->Get(i);
    msh_DFace const& tf = t.Dfl()->Get(i);
    EXPECT_EQ(tf.GFace(), bf.GFace());
    EXPECT_TRUE(tf.IsBoundary());
    EXPECT_FALSE(tf.IsPreview());
    EXPECT_EQ(tf.GCell(), cell);
    ASSERT_EQ(tf.Elements().size(), bf.Elements().size());
    ASSERT_EQ(tf.FaceCodes().size(), tf.Elements().size());
    for (std::size_t k = 0; k < bf.Elements().size(); ++k) {
      int const* c = bd.Connectivity(bf.Elements()[k]);
      int code = tf.FaceCodes()[k];
      ASSERT_TRUE(code >= 1 && code <= 4);
      Triple got = TetFace(t, tf.Elements()[k], code);
      EXPECT_EQ(got, Sorted(c[0], c[1], c[2]));
      mapped.insert(got);
    }
  }
  EXPECT_EQ(mapped, boundary);

  // Node kinds: 3 on the discrete vertices, 2 inside the discrete
  // coedges, 1 elsewhere on the boundary, 0 inside.
  ASSERT_NE(t.Dvl(), nullptr);
  ASSERT_NE(t.Dcel(), nullptr);
  std::vector<int> want(std::size_t(t.NumNodes()), 0);
  for (int i = 0; i < t.Dfl()->NumDEntities(); ++i)
    for (int n : t.Dfl()->Get(i).Nodes()) want[std::size_t(n)] = 1;
  for (int i = 0; i < t.Dcel()->NumDEntities(); ++i) {
    auto const& cn = t.Dcel()->Get(i).Nodes();
    for (std::size_t j = 1; j + 1 < cn.size(); ++j) want[std::size_t(cn[j])] = 2;
  }
  for (int i = 0; i < t.Dvl()->NumDEntities(); ++i) want[std::size_t(t.Dvl()->Get(i).NodeIndex())] = 3;
  int wrongKind = 0, boundaryInside = 0;
  for (int n = 0; n < t.NumNodes(); ++n) {
    wrongKind += nd.Kind(n) != want[std::size_t(n)];
    boundaryInside += (n < nb) != (want[std::size_t(n)] > 0);
  }
  EXPECT_EQ(wrongKind, 0);
  EXPECT_EQ(boundaryInside, 0);

  // The discrete coedges name tetrahedra and the edges of the tetrahedra.
  int badCodes = 0;
  for (int i = 0; i < t.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& c = t.Dcel()->Get(i);
    ASSERT_EQ(c.EdgeCodes().size(), c.Elements().size());
    for (std::size_t k = 0; k < c.Elements().size() && k + 1 < c.Nodes().size(); ++k) {
      int code = c.EdgeCodes()[k];
      if (code == 0) {
        ++badCodes;
        continue;
      }
      unsigned char const* en = ed.Topology(c.Elements()[k]).EdgeNodes(std::abs(code) - 1);
      int const* conn = ed.Connectivity(c.Elements()[k]);
      int a = conn[en[0]], z = conn[en[1]];
      if (code < 0) std::swap(a, z);
      badCodes += a != c.Nodes()[k] || z != c.Nodes()[k + 1];
    }
  }
  EXPECT_EQ(badCodes, 0);

  // One discrete cell over every element.
  ASSERT_NE(t.Dcl(), nullptr);
  ASSERT_EQ(t.Dcl()->NumDEntities(), 1);
  EXPECT_EQ(t.Dcl()->Get(0).GCell(), cell);
  EXPECT_EQ(int(t.Dcl()->Get(0).Elements().size()), t.NumElements());
}

struct CellCase {
  std::string name;
  tst_BodyKind body;
  double size;
};

std::vector<CellCase> const& CellCases() {
  static std::vector<CellCase> cases = {{"Box", tst_Box, 0.3},
                                        {"Cylinder", tst_Cylinder, 0.3},
                                        {"BoxWithHole", tst_BoxWithHole, 0.4},
                                        {"LBracket", tst_LBracket, 0.4}};
  return cases;
}

class FreeTetMeshes : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(FreeTetMeshes, AreValidC3D4OnTheCellsBoundary) {
  CellCase const& c = CellCases()[std::get<0>(GetParam())];
  bool const second = std::get<1>(GetParam());
  CommandWords words({"trevlin"});
  std::unique_ptr<gml_GeometricModel> model = tst_Model(c.body);
  gml_CellGI* cell = model->GetCell(1);
  SeedCell(cell, c.size);
  mms_MRAutoTet region(cell);
  region.SetUseSecondMesher(second);

  region.SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> boundary(region.GenerateMesh());
  ASSERT_NE(boundary, nullptr);
  EXPECT_EQ(boundary->Dfl()->NumDEntities(), int(cell->Faces().size()));
  region.SetBoundaryOnly(false);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr) << region.Outcome().TetFailureMessage().Text();
  EXPECT_TRUE(region.Outcome().IsSuccess());
  EXPECT_EQ(region.Mesh(), mesh.get());
  ASSERT_EQ(mesh->TypeId(), msh_Mesh3D::ClassTypeId);
  ExpectValidTetMesh(static_cast<msh_Mesh3D const&>(*mesh), *boundary, cell);
  EXPECT_EQ(region.UseSecondMesher(), second);
}

INSTANTIATE_TEST_SUITE_P(Cells, FreeTetMeshes,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4), ::testing::Bool()),
                         [](auto const& info) {
                           return CellCases()[std::get<0>(info.param)].name +
                                  (std::get<1>(info.param) ? "_Netgen" : "_Gmsh");
                         });

TEST(FreeTetTopology, TheBoxHasItsVerticesCoedgesAndFaces) {
  CommandWords words({"trevlin"});
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  SeedCell(cell, 0.5);
  mms_MRAutoTet region(cell);
  std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 8);
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), 24);
  EXPECT_EQ(mesh->Dfl()->NumDEntities(), 6);
  std::set<gml_VertexGI const*> vertices;
  for (int i = 0; i < 8; ++i) vertices.insert(mesh->Dvl()->Get(i).GVertex());
  EXPECT_EQ(vertices.size(), 8u);
  int corners = 0;
  for (int n = 0; n < mesh->NumNodes(); ++n) corners += mesh->ConstGetNodeData().Kind(n) == 3;
  EXPECT_EQ(corners, 8);
  // Each coedge of the box once.
  std::set<gml_CoedgeGI const*> coedges;
  for (int i = 0; i < 24; ++i) coedges.insert(mesh->Dcel()->Get(i).GCoedge());
  EXPECT_EQ(coedges.size(), 24u);
}

// The second mesher: chosen by the word "noGHS3D", which stays chosen; the
// first mesher's setting is the cell's controls real clamped.
TEST(FreeTetMesher, NoGHS3DSelectsTheSecondMesherForGood) {
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  SeedCell(cell, 0.5);
  cax_MeshControls controls = gml_GetMeshControlData(cell);
  controls.SetReal(0.5);
  gml_SetMeshControlData(cell, controls);
  mms_MRAutoTet region(cell);
  ASSERT_NE(mms_GetMeshAlgorithm(cell), 3);
  {
    CommandWords words({"python3", "job.py", "noGHS3D"});
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(region.UseSecondMesher());
    EXPECT_EQ(region.MesherReal(), 0.0f);  // the first mesher never ran
  }
  CommandWords words({"python3", "job.py"});
  std::unique_ptr<msh_Mesh> again(region.GenerateMesh());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(region.UseSecondMesher());
  EXPECT_EQ(region.MesherReal(), 0.0f);
  region.SetUseSecondMesher(false);
  std::unique_ptr<msh_Mesh> first(region.GenerateMesh());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(region.MesherReal(), 0.5f);
}

TEST(FreeTetMesher, TheFirstMeshersSettingIsTheClampedReal) {
  struct Case {
    char const* name;
    double real;
    double setting;
  };
  Case const cases[] = {{"above", 2.5, 1.0}, {"below", -7.0, -1.0}, {"inside", 0.25, 0.25}, {"zero", 0.0, 0.0}};
  CommandWords words({"trevlin"});
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  SeedCell(cell, 0.6);
  mms_MRAutoTet region(cell);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    cax_MeshControls controls = gml_GetMeshControlData(cell);
    controls.SetReal(c.real);
    gml_SetMeshControlData(cell, controls);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(region.MesherReal(), float(c.real));
    EXPECT_EQ(region.LastMesherSetting(), c.setting);
  }
}

// The box whose top face has a node pushed below the bottom face: its
// boundary cuts through itself.
struct CuttingBox {
  CuttingBox() : model(tst_Model(tst_Box)), cell(model->GetCell(1)) {
    SeedCell(cell, 0.5);
    top = tst_FaceNear(*model, gsl_Point(0.5, 1.0, 3.0));
    new DisplacedTri(top, gml_FrontCell(top, cell), gsl_Vector(0.0, 0.0, -4.0));
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* cell;
  gml_FaceGI* top = nullptr;
};

// A boundary that cuts through itself: a node of the top face pushed below
// the bottom face. Either mesher fails; the triangles and nodes that cut
// are found again in the part mesh that holds the boundary.
class SelfCuttingBoundary : public ::testing::TestWithParam<bool> {};

TEST_P(SelfCuttingBoundary, FailsWithItsCuttingTrianglesRecorded) {
  CommandWords words({"trevlin"});
  CuttingBox box;
  gml_GeometricModel* model = box.model.get();
  gml_FaceGI* top = box.top;
  mms_MRAutoTet region(box.cell);
  region.SetUseSecondMesher(GetParam());
  region.SetBoundaryOnly(true);
  std::unique_ptr<msh_Mesh> boundary(region.GenerateMesh());
  ASSERT_NE(boundary, nullptr);
  region.SetBoundaryOnly(false);

  // The part mesh is that boundary: it is taken whole, and stays as it was.
  region.SetPartMesh(boundary.get());
  std::unique_ptr<gme_Mesh> before(boundary->Copy());
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  EXPECT_TRUE(region.Outcome().Get(mms_RegionMeshOutcome::TetrahedronFailed));
  EXPECT_FALSE(region.Outcome().IsSuccess());
  // The mesher's reason is the failure's text.
  EXPECT_NE(region.Outcome().TetFailureMessage().Std().find("boundary triangles cut others or lie on faulty sides"),
            std::string::npos)
      << region.Outcome().TetFailureMessage().Std();
  EXPECT_EQ(region.Mesh(), nullptr);
  EXPECT_TRUE(boundary->SameContent(*before));
  // The failure says what and where: the top face, a point on the box.
  std::string const place = region.FailurePlace().Std();
  std::string const topName = "faces[" + std::to_string(top->GetGCIndex() - 1) + "]";
  EXPECT_EQ(place.rfind("boundary triangles cut each other on ", 0), 0u) << place;
  EXPECT_NE(place.find(topName), std::string::npos) << place;
  EXPECT_NE(place.find(" near ("), std::string::npos) << place;

  std::vector<double> xyz(boundary->ConstGetNodeData().CoordArray(),
                          boundary->ConstGetNodeData().CoordArray() + 3 * boundary->NumNodes());
  std::vector<std::array<int, 3>> tris;
  for (int e = 0; e < boundary->NumElements(); ++e) {
    int const* c = boundary->ConstGetElementData().Connectivity(e);
    tris.push_back({c[0], c[1], c[2]});
  }
  // It ends where two of the boundary's triangles cross: a point on both.
  std::string const crossing = ", two of them crossing at (";
  std::size_t const at = place.find(crossing);
  ASSERT_NE(at, std::string::npos) << place;
  std::array<double, 3> point{};
  char close = 0;
  ASSERT_EQ(std::sscanf(place.c_str() + at + crossing.size(), "%lf, %lf, %lf%c", &point[0], &point[1], &point[2], &close), 4)
      << place;
  EXPECT_EQ(close, ')');
  int holding = 0;
  for (auto const& t : tris) {
    auto corner = [&](int k) {
      double const* p = &xyz[std::size_t(t[std::size_t(k)]) * 3];
      return std::array<double, 3>{p[0], p[1], p[2]};
    };
    // Six digits printed: within a millionth of the box's size.
    holding += tst_OnTriangle(point, corner(0), corner(1), corner(2), 1e-5) ? 1 : 0;
  }
  EXPECT_GE(holding, 2) << place;
  tet_BoundaryFaults faults = tet_CheckBoundary(xyz, tris);
  ASSERT_FALSE(faults.triangles.empty());
  std::vector<int> elems, nodes;
  EXPECT_EQ(region.GetFailedBoundaryElems(boundary.get(), elems), int(faults.triangles.size()));
  EXPECT_EQ(region.GetFailedBoundaryNodes(boundary.get(), nodes), int(faults.nodes.size()));
  std::sort(elems.begin(), elems.end());
  std::sort(nodes.begin(), nodes.end());
  std::sort(faults.triangles.begin(), faults.triangles.end());
  std::sort(faults.nodes.begin(), faults.nodes.end());
  EXPECT_EQ(elems, faults.triangles);
  EXPECT_EQ(nodes, faults.nodes);
  // The cut runs through the top and the bottom face.
  std::set<gml_FaceGI const*> faces(region.FailedElemFaces().Faces().begin(), region.FailedElemFaces().Faces().end());
  EXPECT_TRUE(faces.count(top));
  EXPECT_TRUE(faces.count(tst_FaceNear(*model, gsl_Point(0.5, 1.0, 0.0))));
}

INSTANTIATE_TEST_SUITE_P(Meshers, SelfCuttingBoundary, ::testing::Bool(),
                         [](auto const& info) { return info.param ? "Netgen" : "Gmsh"; });

// A failed run with adaptivity data keeps its boundary only at debug
// level 3 or more; without adaptivity data it always does.
class NoSizes : public bgm_AdaptiveSize {
public:
  bool TargetSizeAtCoord(btr_Vec const&, double&) const override { return false; }
};

TEST(FreeTetFailure, CachesTheBoundaryAsTheDebugLevelAndAdaptivitySay) {
  struct Case {
    char const* name;
    bool adaptive;
    int debug;
    bool cached;
  };
  Case const cases[] = {{"plain", false, 0, true},
                        {"adaptiveLevel0", true, 0, false},
                        {"adaptiveLevel2", true, 2, false},
                        {"adaptiveLevel3", true, 3, true}};
  CommandWords words({"trevlin"});
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    CuttingBox box;
    mms_MRAutoTet region(box.cell);
    region.SetGeometryTimeStamp(7.0);
    NoSizes sizes;
    if (c.adaptive) region.SetAdaptivityData(&sizes);
    DebugLevel level(c.debug);
    pnt_DebugCapture capture;
    EXPECT_EQ(region.GenerateMesh(), nullptr);
    EXPECT_TRUE(region.BoundaryMeshCacheable());
    EXPECT_EQ(region.CachedBoundaryMesh() != nullptr, c.cached);
    EXPECT_EQ(region.CachedTimeStamp(), c.cached ? 7.0 : 0.0);
  }
}

// The face inside a cell: triangles with a tetrahedron above and one
// below; the given face lists some from either side. Every start is swept.
TEST(FreeTetInsideFace, GetsTheOppositeSideConsistentlyOriented) {
  // Square (0..1)^2 at z = 0 in two triangles, apexes above and below.
  auto nodes = [] {
    auto nd = std::make_unique<msh_NodeData>();
    double const p[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}, {0.5, 0.5, -1}};
    for (auto const& q : p) nd->Append(q[0], q[1], q[2], 0);
    return nd;
  };
  std::vector<int> rows = {0, 1, 2, 4, 0, 2, 3, 4, 0, 2, 1, 5, 0, 3, 2, 5};  // above: 0, 1; below: 2, 3
  std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  mms_MRAutoTet region(cell);
  for (int sides = 0; sides < 4; ++sides) {
    SCOPED_TRACE(sides);
    msh_Mesh3D mesh(0, nodes(), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(4, "C3D4", rows)));
    for (int e = 0; e < 4; ++e) ASSERT_GT(Volume(mesh.ConstGetNodeData(), mesh.ConstGetElementData().Connectivity(e)), 0);
    msh_DFace face(model->GetFace(1));
    // Triangle k from above (bit k clear) or below.
    for (int k = 0; k < 2; ++k) {
      int e = (sides >> k & 1) ? 2 + k : k;
      Triple want = k == 0 ? Sorted(0, 1, 2) : Sorted(0, 2, 3);
      int f = 0;
      for (int g = 1; g <= 4; ++g)
        if (TetFace(mesh, e, g) == want) f = g;
      ASSERT_NE(f, 0);
      face.Append(e, f);
    }
    std::unique_ptr<msh_DFace> other(region.BuildOppositeDiscreteFace(&mesh, &face));
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->Elements().size(), 2u);
    for (int k = 0; k < 2; ++k) {
      // The given face keeps its first entry's side; both lists name the
      // same triangle.
      bool firstAbove = (sides & 1) == 0;
      EXPECT_EQ(face.Elements()[std::size_t(k)] < 2, firstAbove);
      EXPECT_EQ(other->Elements()[std::size_t(k)] < 2, !firstAbove);
      EXPECT_EQ(TetFace(mesh, face.Elements()[std::size_t(k)], face.FaceCodes()[std::size_t(k)]),
                TetFace(mesh, other->Elements()[std::size_t(k)], other->FaceCodes()[std::size_t(k)]));
    }
    // Consistent turn: the shared side 0-2 runs opposite ways in the two
    // triangles of each list.
    for (msh_DFace const* d : {&face, other.get()}) {
      int dir[2];
      for (int k = 0; k < 2; ++k) {
        int a, b, c;
        mms_MRAutoTet::TetFaceNodes(&mesh, d->Elements()[std::size_t(k)], d->FaceCodes()[std::size_t(k)], a, b, c);
        int r[3] = {a, b, c};
        dir[k] = 0;
        for (int j = 0; j < 3; ++j) {
          if (r[j] == 0 && r[(j + 1) % 3] == 2) dir[k] = 1;
          if (r[j] == 2 && r[(j + 1) % 3] == 0) dir[k] = -1;
        }
      }
      EXPECT_EQ(dir[0], -dir[1]);
      EXPECT_NE(dir[0], 0);
    }
  }
}

// A cell with a face inside it: the discrete topology gets that face
// twice, once per side.
TEST(FreeTetInsideFace, BuildsTwoDiscreteFacesForIt) {
  gml_GeometricModel model(tst_BoxWithInsideFace());
  gml_CellGI* cell = model.GetCell(1);
  gml_FaceGI* face = tst_InsideFace(cell);
  ASSERT_NE(face, nullptr);
  mms_MRAutoTet region(cell);
  EXPECT_EQ(region.FaceCount(), 7);

  // Two triangles of the face, one tetrahedron above and one below each.
  auto nodes = [] {
    auto nd = std::make_unique<msh_NodeData>();
    double const p[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}, {0.5, 0.5, -1}};
    for (auto const& q : p) nd->Append(q[0], q[1], q[2], 0);
    return nd;
  };
  msh_Mesh2D boundary(
      0, nodes(), std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(2, "M3D3", {0, 1, 2, 0, 2, 3})));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
  d->Append(0, 1);
  d->Append(1, 1);
  d->Nodes() = {0, 1, 2, 3};
  boundary.SetDfl(std::move(dfl));
  msh_Mesh3D tets(0, nodes(),
                  std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(
                      4, "C3D4", {0, 1, 2, 4, 0, 2, 3, 4, 0, 2, 1, 5, 0, 3, 2, 5})));
  int tetOf[2] = {0, 3};
  signed char faceOf[2] = {static_cast<signed char>(mms_MRAutoTet::TetFaceNumber(&tets, 0, 0, 1, 2)),
                           static_cast<signed char>(mms_MRAutoTet::TetFaceNumber(&tets, 3, 0, 2, 3))};
  ASSERT_NE(faceOf[0], 0);
  ASSERT_NE(faceOf[1], 0);
  region.BuildDiscreteTopology(&boundary, tetOf, faceOf, &tets);

  ASSERT_EQ(tets.Dfl()->NumDEntities(), 2);
  msh_DFace const& one = tets.Dfl()->Get(0);
  msh_DFace const& two = tets.Dfl()->Get(1);
  EXPECT_EQ(one.GFace(), face);
  EXPECT_EQ(two.GFace(), face);
  EXPECT_EQ(two.GCell(), cell);
  EXPECT_EQ(one.Elements(), (std::vector<int>{0, 1}));  // the side of the first triangle's tetrahedron
  EXPECT_EQ(two.Elements(), (std::vector<int>{2, 3}));
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_EQ(TetFace(tets, one.Elements()[k], one.FaceCodes()[k]), TetFace(tets, two.Elements()[k], two.FaceCodes()[k]));
  for (int n = 0; n < 6; ++n) EXPECT_EQ(tets.ConstGetNodeData().Kind(n), n < 4 ? 1 : 0) << n;
}

// A box with a face inside it is filled: the face's triangles are faces
// between tetrahedra (each held by two, one on either side), the volume is
// the box's, and the discrete topology holds the face once per side. Only
// the first mesher keeps faces inside; the second says why it refuses.
TEST(FreeTetInsideFace, IsKeptInsideTheFilledCell) {
  CommandWords words({"trevlin"});
  for (double size : {1.0, 0.5, 0.25}) {
    SCOPED_TRACE(size);
    gml_GeometricModel model(tst_BoxWithInsideFace());
    gml_CellGI* cell = model.GetCell(1);
    gml_FaceGI* inside = tst_InsideFace(cell);
    ASSERT_NE(inside, nullptr);
    SeedCell(cell, size);
    mms_MRAutoTet region(cell);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr) << region.Outcome().TetFailureMessage().Std();
    bme_ElementData const& ed = mesh->ConstGetElementData();
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    double volume = 0.0;
    std::map<Triple, int> held;
    for (int e = 0; e < mesh->NumElements(); ++e) {
      double v = Volume(nd, ed.Connectivity(e)) / 6.0;
      EXPECT_GT(v, 0.0);
      volume += v;
      for (int f = 1; f <= 4; ++f) ++held[TetFace(*mesh, e, f)];
    }
    EXPECT_NEAR(volume, 6.0, 1e-9);
    std::vector<msh_DFace const*> sides;
    for (int i = 0; i < mesh->Dfl()->NumDEntities(); ++i)
      if (mesh->Dfl()->Get(i).GFace() == inside) sides.push_back(&mesh->Dfl()->Get(i));
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_EQ(sides[0]->Elements().size(), sides[1]->Elements().size());
    ASSERT_FALSE(sides[0]->Elements().empty());
    for (std::size_t k = 0; k < sides[0]->Elements().size(); ++k) {
      Triple one = TetFace(*mesh, sides[0]->Elements()[k], sides[0]->FaceCodes()[k]);
      Triple two = TetFace(*mesh, sides[1]->Elements()[k], sides[1]->FaceCodes()[k]);
      EXPECT_EQ(one, two);
      EXPECT_NE(sides[0]->Elements()[k], sides[1]->Elements()[k]);
      EXPECT_EQ(held[one], 2);
      for (int n : one) EXPECT_NEAR(nd.Coords(n)[2], 1.5, 1e-12);
    }
  }
  gml_GeometricModel model(tst_BoxWithInsideFace());
  SeedCell(model.GetCell(1), 0.5);
  mms_MRAutoTet region(model.GetCell(1));
  region.SetUseSecondMesher(true);
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  EXPECT_NE(region.Outcome().TetFailureMessage().Std().find("cannot keep faces inside the volume"), std::string::npos)
      << region.Outcome().TetFailureMessage().Std();
}

// The diagnostics of flag 825 go to the debug printer only; level 30 also
// dumps the mesh.
TEST(FreeTetDebug, PrintsByLevel) {
  CommandWords words({"trevlin"});
  for (int level : {0, 1, 30}) {
    SCOPED_TRACE(level);
    std::unique_ptr<gml_GeometricModel> model = tst_Model(tst_Box);
    gml_CellGI* cell = model->GetCell(1);
    SeedCell(cell, 1.0);
    mms_MRAutoTet region(cell);
    DebugLevel debug(level);
    pnt_DebugCapture capture;
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(region.DebugLevel(), level);
    std::string const& text = capture.Text();
    if (level == 0) {
      EXPECT_EQ(text, "");
      continue;
    }
    for (char const* part : {"Finished boundary face meshes: 6 generated, 0 copied, 0 failed\n",
                             "\n\n *** START TET MESHING ***\n\n", "\n\nStart converting into FE mesh...\n",
                             "\n *** END TET MESHING ***\n\n"})
      EXPECT_NE(text.find(part), std::string::npos) << part;
    bool dumped = text.find("\nNum nodes = " + std::to_string(mesh->NumNodes()) + "\n") != std::string::npos &&
                  text.find("Num classes = 1\n\nElement Class 0\nElement 0 nodes \t") != std::string::npos;
    EXPECT_EQ(dumped, level == 30);
  }
}

}  // namespace
