#pragma once

// A model fixture for meshing runs on one part in a working copy of the
// database; the meshing outcome and the progress records are cleared
// around each test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bas_Mdb.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "mgr_CheckedMesh.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_MeshGenerator.h"
#include "mgt_MeshPart.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Model.h"
#include "tst_Region.h"

class mgr_PartRunFixture : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->ClearInterrupt();
  }
  void TearDown() override {
    scope.reset();
    mut_GetMeshOutcome()->Reset();
    tst_ModelFixture::TearDown();
  }

  // Opens the working copy and adds the part `name` to it.
  void AddPart(char const* name) {
    mdb = bas_Basis::Fetch();
    scope = std::make_unique<bas_WorkingScope>(mdb);
    part = &dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, name));
  }
  // The same, the part's geometry the model: `handle` and `model` are set.
  void AddPart(char const* name, std::shared_ptr<gml_GeometricModel const> m) {
    AddPart(name);
    ASSERT_TRUE(part->GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part->GetFeatureList(), m)));
    handle = mgt_MeshPart(part);
    model = handle.ConstGetGM();
    ASSERT_EQ(model, m.get());
  }

  // Every cell with the controls, the graphs following them as after the
  // host's command and built as before its first run.
  void SetCellControls(int topology, int technique) {
    mgr_MGController::ComponentList changed;
    for (int i = 1; i <= model->NumberOfCells(); ++i) {
      gml_SetMeshControlData(model->GetCell(i), cax_MeshControls(topology, technique, 0, 0, 0.0));
      changed.push_back(model->GetCell(i));
    }
    mgr_MGController::CellList cellsChanged;
    mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
    controller.UpdateUserGraph(changed, cellsChanged);
    if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  }

  // Meshes the targets (the whole part when none) with the system graph
  // and makes the result the part's mesh; null when no mesh was made. A
  // mesh handed out holds no inverted solid element, by a check of its
  // own (the test fails otherwise).
  std::shared_ptr<msh_Mesh> RunAsPartMesh(std::vector<gml_GeometricComponent const*> const& targets) {
    mut_GetMeshOutcome()->Reset();
    std::unique_ptr<mgr_MeshGenerator> generator =
        targets.empty() ? std::make_unique<mgr_MeshGenerator>(handle)
                        : std::make_unique<mgr_MeshGenerator>(handle, targets.data(), int(targets.size()), false);
    std::shared_ptr<msh_Mesh> mesh(mgr_Checked(generator->GenerateMesh(mgr_GenerateOptions::SystemOrder())));
    if (mesh) ptoK_SetMesh(*part, mesh);
    return mesh;
  }

  // The cells of the part's model, in index order.
  std::vector<gml_GeometricComponent const*> AllCells() const {
    std::vector<gml_GeometricComponent const*> cells;
    for (int i = 1; i <= model->NumberOfCells(); ++i) cells.push_back(model->GetCell(i));
    return cells;
  }

  bas_Mdb mdb;
  std::unique_ptr<bas_WorkingScope> scope;
  ptoK_Part* part = nullptr;
  mgt_MeshPart handle;
  gml_GeometricModel const* model = nullptr;
};
