// Crack fronts and tips picked on an orphan shell mesh, an orphan solid
// mesh, a meshed geometric part and a part of a unit box beside two bare
// square faces: one table of selections and their answers, the tip types,
// and the point fronts of coincident nodes.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pln.hxx>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bme_FEMList.h"
#include "brp_HitRecord.h"
#include "gml_GeometricModel.h"
#include "mgt_CrackHits.h"
#include "mgt_CrackValidation.h"
#include "mgt_Fixture.h"
#include "mgt_MeshPart.h"
#include "mgt_SmallMeshes.h"
#include "tst_Model.h"

namespace {

// Two strips of two unit quadrilaterals along x, the second starting `gap`
// past the first's end: node 2 of the first strip faces node 6.
std::unique_ptr<ome_Mesh> TwoStrips(double gap) {
  std::vector<std::array<double, 3>> xyz;
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) xyz.push_back({i + s * (2 + gap), double(j), 0.0});
  std::vector<int> rows;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 2; ++i) {
      int const b = 6 * s + i;
      rows.insert(rows.end(), {b, b + 1, b + 4, b + 3});
    }
  return MeshOf(xyz, "S4R", rows);
}

// Every entity's number of a set (element * 8 + face, element * 32 + ...).
std::vector<int> Numbers(bme_FEMList const& list) {
  std::vector<int> out;
  for (int64_t b = list.Bits().NextSet(0); b >= 0; b = list.Bits().NextSet(uint64_t(b) + 1)) out.push_back(int(b));
  return out;
}

class CrackValidation : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddMesh(mdb, "Apart", TwoStrips(2e-6));
    AddMesh(mdb, "Joined", TwoStrips(0.0));
    ftr_PrimaryObject& crack = tst_AddPart(mdb, "Crack");
    TopoDS_Shape const box = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    TopoDS_Shape const sheet = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape();
    TopoDS_Shape const other = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 7), gp_Dir(0, 0, 1)), 3, 4, 3, 4).Shape();
    ASSERT_TRUE(crack.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &crack.GetFeatureList(),
        std::shared_ptr<gml_GeometricModel const>(new gml_GeometricModel(tst_Compound({box, sheet, other}))))));
    ftr_PrimaryObject& inside = tst_AddPart(mdb, "Inside");
    ASSERT_TRUE(inside.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &inside.GetFeatureList(),
        std::shared_ptr<gml_GeometricModel const>(new gml_GeometricModel(tst_BoxWithInsideFace())))));
    bas_Basis::Replace(mdb);
  }

  // The face inside the "Inside" part's solid, and a face bounding it.
  gml_GeometricModel const& InsideModel() const {
    return *brp_ConstGetGM(PartNamed("Inside").ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  int InsideFace() const { return tst_InsideFace(InsideModel().GetCell(1))->GetGCIndex(); }
  int InsideFaceEdge() const { return tst_InsideFace(InsideModel().GetCell(1))->Edges().front()->GetGCIndex(); }
  int BoundingFace() const {
    for (int i = 1; i <= InsideModel().NumberOfFaces(); ++i)
      if (InsideModel().GetFace(i)->PtrFrontCell() == nullptr || InsideModel().GetFace(i)->PtrBackCell() == nullptr)
        return i;
    return -1;
  }

  static void AddMesh(bas_Mdb& mdb, char const* name, std::unique_ptr<ome_Mesh> mesh) {
    ftr_PrimaryObject& part = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), std::shared_ptr<gme_Mesh const>(mesh.release()))));
  }

  ftr_PrimaryObject const* Object(char const* name) const {
    return std::string(name) == "Assembly" ? &Assembly() : &PartNamed(name);
  }
  gml_GeometricModel const& CrackModel() const {
    return *brp_ConstGetGM(PartNamed("Crack").ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  static double Distance(gsl_Point const& a, std::array<double, 3> const& b) {
    return std::hypot(a.X() - b[0], a.Y() - b[1], a.Z() - b[2]);
  }
  // The index of the crack part's face, edge or vertex at a point (face
  // centroid, edge midpoint, vertex position).
  int FaceAt(std::array<double, 3> p) const {
    for (int i = 1; i <= CrackModel().NumberOfFaces(); ++i)
      if (Distance(CrackModel().GetFace(i)->Centroid(), p) < 1e-9) return i;
    ADD_FAILURE() << "no face";
    return -1;
  }
  int EdgeAt(std::array<double, 3> p) const {
    for (int i = 1; i <= CrackModel().NumberOfEdges(); ++i)
      if (Distance(CrackModel().GetEdge(i)->Midpoint(), p) < 1e-9) return i;
    ADD_FAILURE() << "no edge";
    return -1;
  }
  int VertexAt(std::array<double, 3> p) const {
    for (int i = 1; i <= CrackModel().NumberOfVertices(); ++i)
      if (Distance(static_cast<gml_VertexGI*>(CrackModel().GetComponent(gml_VertexKind, i))->Point(), p) < 1e-9)
        return i;
    ADD_FAILURE() << "no vertex";
    return -1;
  }
  int BoxCell() const {
    for (int i = 1; i <= CrackModel().NumberOfCells(); ++i)
      if (CrackModel().GetCell(i)) return i;
    return -1;
  }
  // Element edges or faces of the hexahedra of "Mesh-1" whose nodes all
  // pass the test.
  template <class List, class Test>
  std::vector<int> SolidEntities(Test test) const {
    bme_Mesh const& mesh = *mgt_MeshPart(&PartNamed("Mesh-1"), 1000).ConstGetOrphanMesh();
    bme_FEMNodeList nodes(&mesh);
    for (int n = 0; n < mesh.NumNodes(); ++n)
      if (test(mesh.ConstGetNodeData().Coords(n))) nodes.AddNode(unsigned(n));
    List list(&mesh);
    list.SetFromNodeList(nodes);
    return Numbers(list);
  }
};

struct Case {
  char const* what;
  char const* object;
  std::function<std::vector<Pick>()> front;
  std::function<std::vector<Pick>()> tip;  // null: the front alone
  bool nodesAndElements;
  bool ok;
  int error;
};

TEST_F(CrackValidation, FrontsAndTipsAnswerAsTheirRulesSay) {
  int const mi = meshInstance, bi = bareInstance;
  auto onX = [](double const* p) { return p[1] == 0.0 && p[2] == 0.0; };
  auto onTopBack = [](double const* p) { return p[1] == 1.0 && p[2] == 1.0; };
  auto frontSide = [](double const* p) { return p[1] == 0.0; };
  std::vector<Case> const cases = {
      {"node and element hits", "Shell-1", [] { return std::vector<Pick>{{1, 1000, {4}}, {3, 1000, {0}}}; }, nullptr,
       false, false, mgt_CRACK_MIXED_KINDS},
      {"node and element hits allowed", "Shell-1",
       [] { return std::vector<Pick>{{1, 1000, {4}}, {3, 1000, {0}}}; }, nullptr, true, true, -1},
      {"elements then nodes allowed", "Shell-1", [] { return std::vector<Pick>{{3, 1000, {0}}, {1, 1000, {4}}}; },
       nullptr, true, true, -1},
      {"two instances", "Assembly", [=] { return std::vector<Pick>{{10, bi, {1}}, {10, mi, {1}}}; }, nullptr, false,
       false, mgt_CRACK_SEVERAL_INSTANCES},
      {"one node among quadrilaterals", "Shell-1", [] { return std::vector<Pick>{{1, 1000, {4}}}; }, nullptr, false,
       true, -1},
      {"one node among hexahedra", "Mesh-1", [] { return std::vector<Pick>{{1, 1000, {0}}}; }, nullptr, false, false,
       mgt_CRACK_TIP_ELEMENTS},
      {"two nodes 2e-6 apart", "Apart", [] { return std::vector<Pick>{{1, 1000, {2, 6}}}; }, nullptr, false, false,
       mgt_CRACK_NOT_CONNECTED},
      {"two coincident nodes", "Joined", [] { return std::vector<Pick>{{1, 1000, {2, 6}}}; }, nullptr, false, true,
       -1},
      {"nodes of a native mesh", "Part-1", [] { return std::vector<Pick>{{1, 1000, {0}}}; }, nullptr, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"nodes of quadrilaterals", "Shell-1", [] { return std::vector<Pick>{{1, 1000, {0, 1, 3, 4}}}; }, nullptr,
       false, true, -1},
      {"hexahedra", "Mesh-1", [] { return std::vector<Pick>{{3, 1000, {0, 1}}}; }, nullptr, false, true, -1},
      {"edges along a line of hexahedra", "Mesh-1",
       [&] { return std::vector<Pick>{{5, 1000, SolidEntities<bme_FEMEdgeList>(onX)}}; }, nullptr, false, true, -1},
      {"edges along two lines apart", "Mesh-1",
       [&] {
         return std::vector<Pick>{
             {5, 1000, SolidEntities<bme_FEMEdgeList>([&](double const* p) { return onX(p) || onTopBack(p); })}};
       },
       nullptr, false, false, mgt_CRACK_NOT_CONNECTED},
      {"three box edges in a T", "Crack",
       [&] {
         return std::vector<Pick>{
             {11, 1000, {EdgeAt({0.5, 0, 0}), EdgeAt({0, 0.5, 0}), EdgeAt({0, 0, 0.5})}}};
       },
       nullptr, false, false, mgt_CRACK_NOT_CONNECTED},
      {"a closed ring of box edges", "Crack",
       [&] {
         return std::vector<Pick>{
             {11, 1000, {EdgeAt({0.5, 0, 1}), EdgeAt({1, 0.5, 1}), EdgeAt({0.5, 1, 1}), EdgeAt({0, 0.5, 1})}}};
       },
       nullptr, false, true, -1},
      {"a shell face with a solid face", "Crack",
       [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 5}), FaceAt({0.5, 0.5, 1})}}}; }, nullptr, false,
       false, mgt_CRACK_MIXED_SIDES},
      {"two solid faces outside, connected", "Crack",
       [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 1}), FaceAt({0.5, 0, 0.5})}}}; }, nullptr, false,
       true, -1},
      {"two solid faces outside, apart", "Crack",
       [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 1}), FaceAt({0.5, 0.5, 0})}}}; }, nullptr, false,
       false, mgt_CRACK_NOT_CONNECTED},
      {"a face inside a solid", "Inside", [&] { return std::vector<Pick>{{10, 1000, {InsideFace()}}}; }, nullptr,
       false, true, -1},
      {"a face inside a solid with one bounding it", "Inside",
       [&] { return std::vector<Pick>{{10, 1000, {InsideFace(), BoundingFace()}}}; }, nullptr, false, false,
       mgt_CRACK_MIXED_SIDES},
      {"edge tip on a front face inside a solid", "Inside",
       [&] { return std::vector<Pick>{{10, 1000, {InsideFace()}}}; },
       [&] { return std::vector<Pick>{{11, 1000, {InsideFaceEdge()}}}; }, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"a face converting to nothing", "Crack", [] { return std::vector<Pick>{{10, 1000, {999}}}; }, nullptr, false,
       false, mgt_CRACK_INVALID_SELECTION},
      {"a cell converting to nothing", "Crack", [] { return std::vector<Pick>{{9, 1000, {999}}}; }, nullptr, false,
       false, mgt_CRACK_INVALID_SELECTION},
      {"a vertex converting to nothing", "Crack", [] { return std::vector<Pick>{{12, 1000, {999}}}; }, nullptr, false,
       false, mgt_CRACK_NOT_ONE_VERTEX},
      {"a vertex of the box", "Crack", [&] { return std::vector<Pick>{{12, 1000, {VertexAt({0, 0, 0})}}}; }, nullptr,
       false, false, mgt_CRACK_INVALID_SELECTION},
      {"a vertex of a bare face", "Crack", [&] { return std::vector<Pick>{{12, 1000, {VertexAt({0, 0, 5})}}}; },
       nullptr, false, true, -1},
      {"pick kind 2", "Mesh-1", [] { return std::vector<Pick>{{2, 1000, {0}}}; }, nullptr, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"a node hit naming no node", "Shell-1", [] { return std::vector<Pick>{{1, 1000, {999}}}; }, nullptr, false,
       false, mgt_CRACK_INVALID_SELECTION},
      {"a hit holding nothing", "Shell-1", [] { return std::vector<Pick>{{1, 1000, {}}}; }, nullptr, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"a node tip naming no node", "Shell-1", [] { return std::vector<Pick>{{3, 1000, {0}}}; },
       [] { return std::vector<Pick>{{1, 1000, {999}}}; }, false, false, mgt_CRACK_INVALID_SELECTION},
      // Tips.
      {"vertex tip at a corner of the front face", "Crack",
       [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 5})}}}; },
       [&] { return std::vector<Pick>{{12, 1000, {VertexAt({1, 1, 5})}}}; }, false, true, -1},
      {"vertex tip off the front face", "Crack", [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 5})}}}; },
       [&] { return std::vector<Pick>{{12, 1000, {VertexAt({3, 3, 7})}}}; }, false, false,
       mgt_CRACK_TIP_NOT_ON_FRONT},
      {"vertex tip on a cell front", "Crack", [&] { return std::vector<Pick>{{9, 1000, {BoxCell()}}}; },
       [&] { return std::vector<Pick>{{12, 1000, {VertexAt({1, 1, 5})}}}; }, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"edge tip on a shell", "Crack", [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 5})}}}; },
       [&] { return std::vector<Pick>{{11, 1000, {EdgeAt({0.5, 0, 5})}}}; }, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"edge tip on a cell front", "Crack", [&] { return std::vector<Pick>{{9, 1000, {BoxCell()}}}; },
       [&] { return std::vector<Pick>{{11, 1000, {EdgeAt({0.5, 0, 1}), EdgeAt({1, 0.5, 1})}}}; }, false, true, -1},
      {"edge tip on a face front", "Crack", [&] { return std::vector<Pick>{{10, 1000, {FaceAt({0.5, 0.5, 1})}}}; },
       [&] { return std::vector<Pick>{{11, 1000, {EdgeAt({0.5, 0, 0})}}}; }, false, false,
       mgt_CRACK_TIP_NOT_ON_FRONT},
      {"element-edge tip on a front of one node", "Mesh-1", [] { return std::vector<Pick>{{1, 1000, {0}}}; },
       [&] { return std::vector<Pick>{{5, 1000, SolidEntities<bme_FEMEdgeList>(onX)}}; }, false, false,
       mgt_CRACK_INVALID_SELECTION},
      {"element-edge tip on element faces", "Mesh-1",
       [&] { return std::vector<Pick>{{4, 1000, SolidEntities<bme_FEMFaceList>(frontSide)}}; },
       [&] { return std::vector<Pick>{{5, 1000, SolidEntities<bme_FEMEdgeList>(onX)}}; }, false, true, -1},
      {"element-edge tip off the element faces", "Mesh-1",
       [&] { return std::vector<Pick>{{4, 1000, SolidEntities<bme_FEMFaceList>(frontSide)}}; },
       [&] { return std::vector<Pick>{{5, 1000, SolidEntities<bme_FEMEdgeList>(onTopBack)}}; }, false, false,
       mgt_CRACK_TIP_NOT_ON_FRONT},
      {"node tip inside the front elements", "Shell-1", [] { return std::vector<Pick>{{3, 1000, {0, 1, 2, 3}}}; },
       [] { return std::vector<Pick>{{1, 1000, {4}}}; }, false, true, -1},
      {"node tip off the front element", "Shell-1", [] { return std::vector<Pick>{{3, 1000, {0}}}; },
       [] { return std::vector<Pick>{{1, 1000, {8}}}; }, false, false, mgt_CRACK_TIP_NOT_ON_FRONT},
      {"node tip coinciding with a front node", "Joined", [] { return std::vector<Pick>{{3, 1000, {1}}}; },
       [] { return std::vector<Pick>{{1, 1000, {6}}}; }, false, true, -1},
      {"line tip of nodes on element edges", "Mesh-1",
       [&] { return std::vector<Pick>{{5, 1000, SolidEntities<bme_FEMEdgeList>(onX)}}; },
       [] { return std::vector<Pick>{{1, 1000, {0, 1, 2}}}; }, false, false, mgt_CRACK_INVALID_SELECTION},
      {"tip on two instances", "Assembly", [=] { return std::vector<Pick>{{10, bi, {1}}}; },
       [=] { return std::vector<Pick>{{12, bi, {1}}, {12, mi, {1}}}; }, false, false, mgt_CRACK_SEVERAL_INSTANCES},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    gdy_CompositeHitSet const front = HitsOf(c.front());
    mgt_CrackErrorType error = mgt_CrackErrorType(-1);
    bool ok = false;
    if (c.tip) {
      gdy_CompositeHitSet const tip = HitsOf(c.tip());
      ok = mgt_IsValidCrackTipLine(Object(c.object), false, &tip, &front, error, c.nodesAndElements);
    } else {
      ok = mgt_IsValidCrackFront(Object(c.object), false, &front, error, c.nodesAndElements);
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(int(error), c.error);
  }
}

TEST_F(CrackValidation, TipTypesFollowTheFront) {
  struct TipCase {
    char const* what;
    char const* object;
    Pick front;
    bool region, geometry;
    unsigned tipType;
  };
  int const cell = BoxCell();
  std::vector<TipCase> const cases = {
      {"cells", "Crack", {9, 1000, {cell}}, true, true, 1},
      {"a vertex", "Crack", {12, 1000, {VertexAt({0, 0, 5})}}, false, true, 7},
      {"a shell face", "Crack", {10, 1000, {FaceAt({0.5, 0.5, 5})}}, true, true, 0},
      {"a solid face", "Crack", {10, 1000, {FaceAt({0.5, 0.5, 1})}}, true, true, 1},
      {"a solid edge", "Crack", {11, 1000, {EdgeAt({0.5, 0, 1})}}, false, true, 1},
      {"a shell edge", "Crack", {11, 1000, {EdgeAt({0.5, 0, 5})}}, true, true, 0},
      {"quadrilaterals", "Shell-1", {3, 1000, {0, 1}}, true, false, 0},
      {"hexahedra", "Mesh-1", {3, 1000, {0}}, true, false, 1},
      {"nodes of hexahedra", "Mesh-1", {1, 1000, {0, 1, 3, 4, 6, 7, 9, 10}}, true, false, 1},
      {"nodes of one quadrilateral", "Shell-1", {1, 1000, {0, 1, 3, 4}}, true, false, 0},
      {"one node", "Shell-1", {1, 1000, {4}}, false, false, 7},
      {"pick kind 2", "Shell-1", {2, 1000, {4}}, false, true, 7},
  };
  for (TipCase const& c : cases) {
    SCOPED_TRACE(c.what);
    gdy_CompositeHitSet const front = HitsOf({c.front});
    bool region = !c.region, geometry = true;
    unsigned tipType = 7;
    mgt_GetTipTypeFromFront(Object(c.object), false, &front, region, geometry, tipType);
    EXPECT_EQ(region, c.region);
    EXPECT_EQ(geometry, c.geometry);
    EXPECT_EQ(tipType, c.tipType);
  }
}

// A square ring of n x n unit quads' outer corner nodes, a point front of
// every count of coincident copies 2..12: accepted while all copies lie
// within the tolerance of the first, refused once one lies 2e-6 away.
TEST_F(CrackValidation, CoincidentNodesOfEveryCountMakeAPointFront) {
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    for (double far : {0.0, 4e-7, 2e-6}) {
      std::vector<std::array<double, 3>> xyz;
      std::vector<int> rows;
      // n triangles fanned around copies of the origin.
      for (int k = 0; k < n; ++k) {
        double const a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
        int const b = int(xyz.size());
        xyz.push_back({k == n - 1 ? far : 0.0, 0.0, 0.0});
        xyz.push_back({std::cos(a0), std::sin(a0), 0.0});
        xyz.push_back({std::cos(a1), std::sin(a1), 0.0});
        rows.insert(rows.end(), {b, b + 1, b + 2});
      }
      bas_Mdb mdb = bas_Basis::Fetch();
      std::string const name = "Fan-" + std::to_string(n) + "-" + std::to_string(int(far * 1e7));
      AddMesh(mdb, name.c_str(), MeshOf(xyz, "S3R", rows));
      bas_Basis::Replace(mdb);
      std::vector<int> centre;
      for (int k = 0; k < n; ++k) centre.push_back(3 * k);
      gdy_CompositeHitSet const front = HitsOf({{1, 1000, centre}});
      mgt_CrackErrorType error = mgt_CrackErrorType(-1);
      bool const ok = mgt_IsValidCrackFront(&PartNamed(name.c_str()), false, &front, error, false);
      bool const within = far <= mgt_CrackNodeTolerance;
      EXPECT_EQ(ok, within);
      EXPECT_EQ(int(error), within ? -1 : int(mgt_CRACK_NOT_CONNECTED));
    }
  }
}

}  // namespace
