#pragma once
// The verification fixture: the mesh tools' model with, beside it, an
// orphan-mesh part "Mixed" of every kind of element class (2 quads: a unit
// square and a 2 x 1 rectangle; 3 tris: an equilateral one and two right
// isosceles ones; a line of length 2; a point mass) and its two instances
// "Mixed-1" and "Mixed-2"; a part "Odd" of a hexahedron and a pyramid that
// share a face; "Tets", a cube cut into six tetrahedra; and "Preview", a
// native mesh of three quadrilaterals of which the first and the third lie
// on a preview face.
#include <cmath>
#include <memory>
#include <vector>

#include "cmdC_WIP.h"
#include "mgt_Fixture.h"
#include "ome_Mesh.h"

class mgt_VerifyFixture : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    AddMeshPart(mdb, "Mixed", MixedMesh());
    AddMeshPart(mdb, "Odd", OddMesh());
    AddMeshPart(mdb, "Tets", std::shared_ptr<gme_Mesh const>(tst_TetBlock(1, 1, 1)));
    AddMeshPart(mdb, "Preview", PreviewMesh());
    mixed1 = tst_AddInstance(mdb, "Mixed-1", "Mixed");
    mixed2 = tst_AddInstance(mdb, "Mixed-2", "Mixed");
    bas_Basis::Replace(mdb);
    cmdC_GetWIP()->ClearRecords();
  }

  std::vector<cow_String> Verbose() const { return cmdC_GetWIP()->Texts(wip_Record::VERBOSE); }

  static std::shared_ptr<gme_Mesh const> MixedMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    double const h = std::sqrt(3.0) / 2;
    double const xyz[][3] = {{0, 0, 0},  {1, 0, 0},  {3, 0, 0},  {3, 1, 0},  {1, 1, 0},  {0, 1, 0},  // quads
                             {0, 5, 0},  {1, 5, 0},  {0.5, 5 + h, 0},                          // equilateral
                             {0, 8, 0},  {1, 8, 0},  {0, 9, 0},                                // right
                             {5, 8, 0},  {6, 8, 0},  {5, 9, 0},                                // right
                             {0, 12, 0}, {2, 12, 0},                                           // line
                             {9, 9, 9}};                                                       // point
    for (auto const& p : xyz) nd->Append(p[0], p[1], p[2]);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(2, "S4R", std::vector<int>{0, 1, 4, 5, 1, 2, 3, 4}));
    ed->AddClass(bme_ElementClass::ConstructObject(3, "S3", std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "T3D2", std::vector<int>{15, 16}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "MASS", std::vector<int>{17}));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }

  static std::shared_ptr<gme_Mesh const> OddMesh() {
    auto nd = std::make_unique<bme_NodeData>();
    double const xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                             {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.5, 2}};
    for (auto const& p : xyz) nd->Append(p[0], p[1], p[2]);
    auto ed = std::make_unique<bme_ElementData>();
    ed->AddClass(bme_ElementClass::ConstructObject(1, "C3D8R", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ed->AddClass(bme_ElementClass::ConstructObject(1, "C3D5", std::vector<int>{4, 5, 6, 7, 8}));
    return std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed));
  }

  static std::shared_ptr<gme_Mesh const> PreviewMesh() {
    std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(3, 1);
    auto* mesh =
        new msh_Mesh2D(1000, std::make_unique<bme_NodeData>(quads->ConstGetNodeData()),
                       std::make_unique<bme_ElementData>(quads->ConstGetElementData()));
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* preview = dfl->Append(std::make_unique<msh_DFace>(nullptr));
    preview->SetPreview(true);
    preview->Append(0);
    preview->Append(2);
    mesh->SetDfl(std::move(dfl));
    return std::shared_ptr<gme_Mesh const>(mesh);
  }

  ftr_PrimaryObject const& Object(char const* name) const { return PartNamed(name); }

  int mixed1 = 0, mixed2 = 0;

  // An orphan-mesh part of that mesh in the database.
  static void AddMeshPart(bas_Mdb& mdb, char const* name, std::shared_ptr<gme_Mesh const> mesh) {
    ftr_PrimaryObject& part = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh)));
  }
};
