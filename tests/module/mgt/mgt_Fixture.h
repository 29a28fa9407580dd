#pragma once
// The mesh tools' fixture: the region fixture's model ("Part-1", a meshed
// box with two instances "Part-1-1" and "Part-1-2"; "Mesh-1", an orphan mesh
// of two hexahedra) with, beside it, an instance "Mesh-1-1" of the orphan
// mesh, a part "Bare" with the box and no mesh and its instance "Bare-1",
// an orphan mesh of shell quadrilaterals "Shell-1", and a two-cell block
// "Block" whose native mesh covers its first cell only.
#include <gtest/gtest.h>

#include <memory>

#include "bas_Mdb.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

class mgt_Fixture : public tst_RegionFixture {
protected:
  void SetUp() override {
    tst_RegionFixture::SetUp();
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& bare = tst_AddPart(mdb, "Bare");
    ASSERT_TRUE(bare.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &bare.GetFeatureList(), std::shared_ptr<gml_GeometricModel const>(tst_Model(tst_Box)))));
    ftr_PrimaryObject& shell = tst_AddPart(mdb, "Shell-1", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(shell.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(
        &shell.GetFeatureList(), std::shared_ptr<gme_Mesh const>(tst_QuadBlock(2, 2)))));
    ftr_PrimaryObject& block = tst_AddPart(mdb, "Block");
    std::shared_ptr<gml_GeometricModel const> model(tst_Model(tst_TwoCellBlock));
    ASSERT_TRUE(block.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&block.GetFeatureList(), model)));
    ASSERT_TRUE(block.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&block.GetFeatureList(), FirstCellMesh(*model))));
    meshInstance = tst_AddInstance(mdb, "Mesh-1-1", "Mesh-1");
    bareInstance = tst_AddInstance(mdb, "Bare-1", "Bare");
    ASSERT_GT(meshInstance, 0);
    ASSERT_GT(bareInstance, 0);
    bas_Basis::Replace(mdb);
  }
  void TearDown() override {
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName(cow_String());
    tst_RegionFixture::TearDown();
  }

  ptoK_Part const& PartNamed(char const* name) const {
    return *ptoK_ConstGetPart("Model-1", name);
  }
  gml_GeometricModel const& BlockModel() const {
    return *brp_ConstGetGM(PartNamed("Block").ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  // The block's face between its two cells.
  gml_FaceGI* SharedFace() const {
    gml_GeometricModel const& m = BlockModel();
    for (int f = 1; f <= m.NumberOfFaces(); ++f)
      if (m.GetFace(f)->PtrFrontCell() && m.GetFace(f)->PtrBackCell()) return m.GetFace(f);
    return nullptr;
  }

  int meshInstance = 0, bareInstance = 0;

private:
  // One hexahedron tied to the block's first cell, and to the faces that
  // bound that cell only.
  static std::shared_ptr<gme_Mesh const> FirstCellMesh(gml_GeometricModel const& model) {
    std::unique_ptr<ome_Mesh> hex = tst_HexBlock(1, 1, 1);
    auto* mesh = new msh_Mesh3D(ftr_OWNER_ID, std::make_unique<bme_NodeData>(hex->ConstGetNodeData()),
                                std::make_unique<bme_ElementData>(hex->ConstGetElementData()));
    auto dcl = std::make_unique<msh_DCellArray>();
    dcl->Append(std::make_unique<msh_DCell>(model.GetCell(1)))->Elements().push_back(0);
    auto dfl = std::make_unique<msh_DFaceArray>();
    for (gml_FaceGI* f : model.GetCell(1)->Faces())
      if (!(f->PtrFrontCell() && f->PtrBackCell())) dfl->Append(std::make_unique<msh_DFace>(f))->Append(0, 1);
    mesh->SetDcl(std::move(dcl));
    mesh->SetDfl(std::move(dfl));
    return std::shared_ptr<gme_Mesh const>(mesh);
  }
};
