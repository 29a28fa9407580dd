// The object checks of the mesh-edit methods, on parts and assemblies built
// in code: which meshes and geometry they hold decides the refusal text,
// thrown from the Fragment's source with its line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edtK_MeshEditFragment.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"

namespace {

constexpr char const* noMesh = "There is no mesh to edit.";
constexpr char const* geometric = "This operation cannot be applied to a geometric part.";
constexpr char const* orphanInAssembly =
    "Orphan meshes cannot be edited in the assembly.\nInstead, try the operation on the associated part.";
constexpr char const* empty =
    "The assembly does not contain any part instances.\n\nYou must instance at least one part into the\nassembly "
    "before you can access this function.";

// An object of the kind with, under instance ids, an orphan mesh, a
// generated mesh and geometry as asked.
std::unique_ptr<ftr_PrimaryObject> Object(int kind, bool orphan, bool native, bool geometry) {
  auto object = std::make_unique<ftr_PrimaryObject>(cow_String("Object"), kind);
  ftr_FeatureList& list = object->GetFeatureList();
  bool const assembly = kind == ftr_ROOT_ASSEMBLY_KIND;
  if (orphan) mes_SetMesh(list, assembly ? 5 : ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  if (native) mes_SetMesh(list, assembly ? 6 : ftr_OWNER_ID, std::make_shared<gme_Mesh const>(gme_Mesh::Native));
  if (geometry)
    brp_SetGM(list.EvaluatedRep(), assembly ? 7 : ftr_OWNER_ID, std::make_shared<gml_GeometricModel>(tst_Body(tst_Box)));
  return object;
}

// The text thrown, empty when the check passes; a refusal names the
// Fragment's source.
std::string Refusal(ftr_PrimaryObject const* object, bool allowNative) {
  try {
    edtK_MeshEditFragment::CheckPOAndThrowErrors(object, allowNative);
  } catch (nex_Exception const& e) {
    EXPECT_NE(e.File().Std().find("module/edt/ker/impl/edtK_MeshEditFragment"), std::string::npos) << e.File();
    EXPECT_GT(e.Line(), 0);
    return e.AsString().Std();
  }
  return std::string();
}

struct AssemblyCase {
  bool allowNative, orphan, geometry, native;
  char const* text;
};

TEST(edt_Checks, AssemblyTextsFollowTheTable) {
  AssemblyCase const cases[] = {
      {true, true, false, true, ""},          {true, true, true, true, ""},
      {true, true, false, false, orphanInAssembly}, {true, true, true, false, orphanInAssembly},
      {true, false, true, true, ""},          {true, false, true, false, noMesh},
      {true, false, false, false, empty},     {true, false, false, true, empty},
      {false, true, true, false, noMesh},     {false, true, true, true, noMesh},
      {false, true, false, false, orphanInAssembly}, {false, true, false, true, orphanInAssembly},
      {false, false, true, false, geometric}, {false, false, true, true, geometric},
      {false, false, false, false, noMesh},   {false, false, false, true, noMesh},
  };
  for (AssemblyCase const& c : cases) {
    // A generated mesh without geometry cannot be told from the table's
    // "no geometry" rows by the object alone; both give the row's text.
    auto object = Object(ftr_ROOT_ASSEMBLY_KIND, c.orphan, c.native, c.geometry);
    EXPECT_EQ(edtK_MeshEditFragment::PrimaryObjHasOrphanMesh(object.get()), c.orphan);
    EXPECT_EQ(edtK_MeshEditFragment::PrimaryObjHasNativeMesh(object.get()), c.native);
    EXPECT_EQ(edtK_MeshEditFragment::PrimaryObjHasGeometry(object.get()), c.geometry);
    EXPECT_EQ(Refusal(object.get(), c.allowNative), c.text)
        << c.allowNative << " orphan " << c.orphan << " geometry " << c.geometry << " native " << c.native;
  }
}

TEST(edt_Checks, PartsAndMeshOnlyParts) {
  EXPECT_EQ(Refusal(nullptr, true), noMesh);
  EXPECT_EQ(Refusal(nullptr, false), noMesh);
  auto part = Object(ftr_PART_KIND, false, false, true);
  EXPECT_EQ(Refusal(part.get(), false), geometric);
  EXPECT_EQ(Refusal(part.get(), true), noMesh);
  auto meshed = Object(ftr_PART_KIND, false, true, true);
  EXPECT_EQ(Refusal(meshed.get(), true), "");
  EXPECT_EQ(Refusal(meshed.get(), false), geometric);
  auto meshOnly = Object(ftr_ORPHAN_MESH_PART_KIND, true, false, false);
  EXPECT_TRUE(edtK_MeshEditFragment::PrimaryObjHasOrphanMesh(meshOnly.get()));
  EXPECT_FALSE(edtK_MeshEditFragment::PrimaryObjHasGeometry(meshOnly.get()));
  EXPECT_EQ(Refusal(meshOnly.get(), false), "");
  EXPECT_EQ(Refusal(meshOnly.get(), true), "");
  // A locked part refuses every edit.
  meshOnly->GetFeatureList().Lock(ftr_OWNER_ID, 11);
  EXPECT_EQ(Refusal(meshOnly.get(), false), "The current part is locked and cannot be modified.");
  meshOnly->GetFeatureList().Unlock(ftr_OWNER_ID, 11);
  meshOnly->GetFeatureList().Lock(ftr_OWNER_ID, 4);
  EXPECT_EQ(Refusal(meshOnly.get(), false), "");
}

TEST(edt_Checks, InvalidEntitiesNameTheirKind) {
  auto text = [](int kind) {
    try {
      edtK_ThrowInvalidEntities(kind);
    } catch (nex_TextException const& e) {
      return e.AsString().Std();
    }
    return std::string("no error");
  };
  EXPECT_EQ(text(1), "Error: Invalid nodes.");
  EXPECT_EQ(text(2), "Error: Invalid elements.");
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(text(0), "");
}

}  // namespace
