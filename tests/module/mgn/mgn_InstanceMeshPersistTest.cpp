// Meshes of placed independent instances through a save and an open: each
// opens where it was saved with its own mesh, every discrete entity on the
// instance's own copy of the geometry; a replay of the opened assembly and
// mesh undo steps after the open keep them so.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asoF_PartInstance.h"
#include "asoF_Transform.h"
#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_CmdClient.h"
#include "gme_MeshUndo.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mgnK_MeshCommands.h"
#include "msh_Mesh.h"
#include "msh_MeshPersist.h"
#include "prtF_ImportGeometry.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "tst_Geometry.h"
#include "tst_Model.h"
#include "tst_Support.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n";
}

namespace {

struct Placed {
  char const* name;
  gsl_Matrix at;
  int seeds;
};

std::vector<Placed> TwoPlaced() {
  return {{"I-1",
           asoF_Concatenate(gsl_Matrix::Rotation(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1), 0.5),
                            gsl_Matrix::Translation(gsl_Vector(4, 0, 0))),
           2},
          {"I-2", gsl_Matrix::Translation(gsl_Vector(0, 5, 1)), 3}};
}

// Whether the mesh has discrete faces and cells, every one on a component of
// the model.
bool OnModel(msh_Mesh const& mesh, gml_GeometricModel const& model) {
  return mesh.Dfl() && mesh.Dfl()->NumDEntities() > 0 && mesh.Dcl() && mesh.Dcl()->NumDEntities() > 0 &&
         msh_IsOnModel(mesh, model);
}

class InstanceMeshPersist : public tst_ModelFixture {
protected:
  void SetUp() override {
    tst_ModelFixture::SetUp();
    ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
    cmdC_GetWIP()->ClearRecords();
  }

  static ftr_FeatureList const& Assembly() {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly().ConstGetFeatureList();
  }
  static asoF_PartInstance const& Instance(char const* name) {
    return *ftr_Accessor<asoF_PartInstance>::ConstGet(Assembly(), cow_String(name), false);
  }
  static msh_Mesh const* MeshOf(char const* name) {
    return dynamic_cast<msh_Mesh const*>(Instance(name).ConstGetMesh());
  }

  // Part "Box" from the STEP box and the placed independent instances of
  // it, each meshed with its own seeds; the meshes as made.
  std::vector<std::unique_ptr<gme_Mesh>> Build(std::vector<Placed> const& rows) {
    std::vector<std::unique_ptr<gme_Mesh>> made;
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Box"));
      prtF_ImportGeometry(part.GetFeatureList(), cow_String(tst_DataPath("prt_Box.step")));
      ftr_PrimaryObject& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
      ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(mdb, "Model-1");
      for (Placed const& row : rows) {
        asoF_PartInstance const* instance = asoF_Utils::CreateInstance(
            assembly.GetFeatureList(), row.name, "Model-1", repo.ConstGet("Box"), repo, row.at, false, true, false);
        EXPECT_NE(instance, nullptr);
        if (!instance) return made;
        // Seeds change the model in place: taken through the road for change.
        gml_GeometricModel const* gm = brp_GetGMForChange(assembly.GetFeatureList().EvaluatedRep(), instance->GetId());
        for (int i = 1; gm && i <= gm->NumberOfEdges(); ++i) dns_SetDensity(gm->GetEdge(i))->SetNumElements(row.seeds);
        mgnK_GenerateMesh({{mgt_MeshPart(&assembly, unsigned(instance->GetId())), {}}});
        made.emplace_back(instance->ConstGetMesh() ? instance->ConstGetMesh()->Copy() : nullptr);
      }
    }
    bas_Basis::Replace(mdb);
    return made;
  }

  // Each instance shows the mesh made for it, on its own geometry, where
  // it was placed.
  void ExpectAsMade(std::vector<Placed> const& rows, std::vector<std::unique_ptr<gme_Mesh>> const& made) {
    ASSERT_EQ(made.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].name);
      msh_Mesh const* mesh = MeshOf(rows[i].name);
      ASSERT_NE(mesh, nullptr);
      ASSERT_NE(made[i], nullptr);
      EXPECT_TRUE(mesh->SameContent(*made[i]));
      EXPECT_TRUE(OnModel(*mesh, *Instance(rows[i].name).ConstGetGM()));
      gsl_Matrix at = asoF_GetTransform(Assembly().ConstEvaluatedRep(), Instance(rows[i].name).GetId());
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(r, c), rows[i].at(r, c), 1e-12);
    }
  }

  // Replays the assembly twice in one working copy: the second replay
  // starts from geometry that only the first made.
  static void Regenerate() {
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
      EXPECT_TRUE(list.Regenerate());
      EXPECT_TRUE(list.Regenerate());
    }
    bas_Basis::Replace(mdb);
  }

  // Replaces the instance's mesh by a copy with its first node moved, as an
  // edit that can be undone.
  static std::unique_ptr<gme_Mesh> Edit(char const* name, double dx) {
    std::unique_ptr<gme_Mesh> edited(MeshOf(name)->Copy());
    double const* p = edited->ConstGetNodeData().Coords(0);
    edited->GetNodeData().SetCoords(0, p[0] + dx, p[1], p[2]);
    bas_Mdb mdb = bas_Basis::Fetch();
    {
      bas_WorkingScope scope(mdb);
      ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
      gme_MeshUndoWrapper wrapper;
      wrapper.Set(std::make_unique<gme_MeshReplaceUndo>());
      auto* instance = dynamic_cast<asoF_PartInstance*>(list.Get(list.GetId(cow_String(name))));
      EXPECT_NE(instance, nullptr);
      if (instance) instance->SetMesh(std::shared_ptr<gme_Mesh const>(edited->Copy()), &wrapper);
    }
    bas_Basis::Replace(mdb);
    return edited;
  }

  static bool Undo(char const* name, bool redo = false) {
    bas_Mdb mdb = bas_Basis::Fetch();
    bool done;
    {
      bas_WorkingScope scope(mdb);
      ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
      cow_List<int> const scope_({list.GetId(cow_String(name))});
      auto& history = *gme_MeshUndoHistory::Instance();
      done = redo ? history.Redo(list, scope_) : history.Undo(list, scope_);
    }
    bas_Basis::Replace(mdb);
    return done;
  }

  static std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(t.Std());
    return out;
  }
};

TEST_F(InstanceMeshPersist, PlacedInstancesOpenWhereTheyWereSavedWithTheirOwnMeshes) {
  tst_TempDir dir;
  std::vector<Placed> const rows = TwoPlaced();
  std::vector<std::unique_ptr<gme_Mesh>> made = Build(rows);
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[0]->NumElements(), made[1]->NumElements());
  ASSERT_TRUE(tst_SaveAndOpenMdb(dir.File("placed.trv")));
  ExpectAsMade(rows, made);
  // The opened meshes follow a replay of the assembly onto the instances'
  // new copies of the geometry, and a second save.
  Regenerate();
  ExpectAsMade(rows, made);
  ASSERT_TRUE(tst_SaveAndOpenMdb(dir.File("again.trv")));
  ExpectAsMade(rows, made);
  EXPECT_EQ(Warnings(), std::vector<std::string>());
}

TEST_F(InstanceMeshPersist, MeshUndoStepsAfterTheOpenKeepTheOpenedMeshes) {
  tst_TempDir dir;
  std::vector<Placed> const rows = TwoPlaced();
  std::vector<std::unique_ptr<gme_Mesh>> made = Build(rows);
  ASSERT_EQ(made.size(), 2u);
  // An edit before the save is saved; its step stays with the list saved.
  made[0] = Edit("I-1", 0.01);
  ASSERT_TRUE(tst_SaveAndOpenMdb(dir.File("edited.trv")));
  ExpectAsMade(rows, made);
  EXPECT_FALSE(Undo("I-1"));
  ExpectAsMade(rows, made);
  // An edit after the open is undone back to the opened mesh and redone.
  std::unique_ptr<gme_Mesh> later = Edit("I-1", 0.02);
  EXPECT_TRUE(MeshOf("I-1")->SameContent(*later));
  ASSERT_TRUE(Undo("I-1"));
  ExpectAsMade(rows, made);
  ASSERT_TRUE(Undo("I-1", true));
  EXPECT_TRUE(MeshOf("I-1")->SameContent(*later));
  EXPECT_TRUE(MeshOf("I-2")->SameContent(*made[1]));
}

// A stored mesh whose components the rebuilt geometry no longer has (the
// part is now a cylinder, of fewer faces and edges) is dropped whole, with
// a warning; the instances regenerate without it.
TEST_F(InstanceMeshPersist, AStoredMeshOffTheRebuiltGeometryIsDroppedWithAWarning) {
  std::vector<Placed> const rows = TwoPlaced();
  ASSERT_EQ(Build(rows).size(), 2u);
  cls_Writer w;
  Assembly().DBWrite(w.Root());
  std::vector<uint8_t> const stored = w.Bytes();
  cmdC_GetWIP()->ClearRecords();
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_WorkingScope scope(mdb);
  auto& part = dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, "Box"));
  prtF_ImportGeometry(part.GetFeatureList(), cow_String(tst_DataPath("mgn_Cylinder.step")));
  cls_Reader reader(stored);
  std::unique_ptr<ftr_FeatureList> back(reader.ReadRoot<ftr_FeatureList>(ftr_FeatureList::TypeId()));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Regenerate());
  for (Placed const& row : rows) {
    SCOPED_TRACE(row.name);
    int const id = back->GetId(cow_String(row.name));
    EXPECT_NE(brp_ConstGetGM(back->ConstEvaluatedRep(), id), nullptr);
    EXPECT_EQ(ftr_ConstGetGmeMesh(*back, id), nullptr);
  }
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "The mesh of instance I-1 was not read: its geometry no longer matches the stored mesh",
                            "The mesh of instance I-2 was not read: its geometry no longer matches the stored mesh"}));
}

// A mesh undo step made before a replay of the assembly puts its mesh back
// onto the geometry the instance shows after it, and redoes likewise.
TEST_F(InstanceMeshPersist, AMeshUndoStepAcrossAReplayGoesOntoTheNewGeometry) {
  std::vector<Placed> const rows = TwoPlaced();
  std::vector<std::unique_ptr<gme_Mesh>> made = Build(rows);
  ASSERT_EQ(made.size(), 2u);
  std::unique_ptr<gme_Mesh> edited = Edit("I-1", 0.01);
  Regenerate();
  EXPECT_TRUE(MeshOf("I-1")->SameContent(*edited));
  ASSERT_TRUE(Undo("I-1"));
  ExpectAsMade(rows, made);
  Regenerate();
  ASSERT_TRUE(Undo("I-1", true));
  EXPECT_TRUE(MeshOf("I-1")->SameContent(*edited));
  EXPECT_TRUE(OnModel(*MeshOf("I-1"), *Instance("I-1").ConstGetGM()));
}

}  // namespace
