// The object checks of the mesh-edit methods, on parts and assemblies built
// in code: which meshes and geometry they hold decides the refusal text,
// thrown from the Fragment's source with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "edtK_EditNodeSelection.h"
#include "edtK_MeshEditFragment.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "omu_PrimTuple.h"
#include "omu_Shortcut.h"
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


// "_getEditNodeCoords" of a part and of the assembly, read through the
// Fragment: the first node's label, the count, the centroid and extent of
// the selected nodes in the chosen system, then 1 or 2; None without a
// selection or when it lies on the wrong object.
std::vector<double> EditNodeCoords(ftr_PrimaryObject* object) {
  edtK_MeshEditFragment fragment;
  omu_Shortcut const path(omu_SimpleDictShortcutImpl(
      omu_Shortcut(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), cow_String("parts"))),
      cow_String("Object")));
  fragment.SetPrimaryObject(object, bas_Shortcut<ftr_PrimaryObject>(path));
  std::unique_ptr<omu_Primitive> value(fragment.GetEditNodeCoords());
  std::vector<double> out;
  if (auto const* t = dynamic_cast<omu_PrimTuple const*>(value.get()))
    for (int i = 0; i < t->Length(); ++i) out.push_back(static_cast<omu_PrimNumber const*>(t->ItemAt(i))->RealValue());
  return out;
}

TEST(edt_Checks, EditNodeCoordsSummariseTheSelection) {
  auto part = Object(ftr_ORPHAN_MESH_PART_KIND, true, false, false);
  auto assembly = Object(ftr_ROOT_ASSEMBLY_KIND, true, false, false);
  edtK_EditNodeSelection* selection = edtK_EditNodeSelection::Instance();
  auto select = [&](int key, std::vector<int> const& nodes) {
    gdy_CompositeHitSet hits;
    for (int n : nodes) hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, key), n);
    selection->SetHits(&hits);
  };
  selection->Clear();
  EXPECT_TRUE(EditNodeCoords(part.get()).empty());
  // Node 7 of the unit hexahedron is (1, 1, 1), label 8.
  select(ftr_OWNER_ID, {7});
  EXPECT_EQ(EditNodeCoords(part.get()), (std::vector<double>{8, 1, 1, 1, 1, 0, 0, 0, 1}));
  select(ftr_OWNER_ID, {0, 7, 1});
  EXPECT_EQ(EditNodeCoords(part.get()), (std::vector<double>{1, 3, 2.0 / 3, 1.0 / 3, 1.0 / 3, 1, 1, 1, 2}));
  // In a cylindrical system about z: node 7 at r = sqrt 2, theta = 45.
  dtu_DatumCsys const cylinder(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0), dtu_Cylindrical);
  selection->SetCsys(&cylinder);
  select(ftr_OWNER_ID, {7});
  std::vector<double> const local = EditNodeCoords(part.get());
  ASSERT_EQ(local.size(), 9u);
  EXPECT_NEAR(local[2], std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(local[3], 45.0, 1e-12);
  EXPECT_NEAR(local[4], 1.0, 1e-12);
  selection->SetCsys(nullptr);
  EXPECT_EQ(EditNodeCoords(part.get())[2], 1.0);
  // The assembly's own mesh is no instance's: None there; an instance's
  // selection is None on a part.
  EXPECT_TRUE(EditNodeCoords(assembly.get()).empty());
  select(5, {0});
  EXPECT_EQ(EditNodeCoords(assembly.get()), (std::vector<double>{1, 1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_TRUE(EditNodeCoords(part.get()).empty());
  selection->SetHits(nullptr);
  EXPECT_TRUE(EditNodeCoords(assembly.get()).empty());
  selection->Clear();
}

}  // namespace
