// Kernel bodies: files, blobs, body operations and the error state.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Trsf.hxx>

#include "cax_Body.h"
#include "tst_Geometry.h"

namespace {
TEST(BodyFiles, BrepRoundTripAndSatNames) {
  tst_TempDir dir;
  auto m = tst_Model(tst_TwoCellBlock);
  for (char const* name : {"block.brep", "CurrentModel.sat"}) {
    std::string path = dir.File(name);
    ASSERT_TRUE(cax_WriteBodyFile(m->Body(), path));
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("DBRep_DrawableShape"), std::string::npos) << name;
    gml_GeometricModel back(cax_ReadBodyFile(path));
    tst_ExpectSameBody(*m, back);
    // The same body gives the same indices after the round trip.
    for (int i = 1; i <= back.NumberOfFaces(); ++i)
      EXPECT_TRUE(back.GetFace(i)->Centroid().IsEqual(m->GetFace(i)->Centroid(), 1e-9));
  }
}

TEST(BodyBlobs, RoundTripAndCorruptRecords) {
  auto m = tst_Model(tst_LBracket);
  std::string blob = cax_WriteBodyToBlob(m->Body());
  ASSERT_FALSE(blob.empty());
  tst_ExpectSameBody(*m, gml_GeometricModel(cax_ReadBodyFromBlob(blob)));
  cax_ClearError();
  EXPECT_TRUE(cax_ReadBodyFromBlob("").IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  EXPECT_TRUE(cax_ReadBodyFromBlob("TRVBODY1 garbage").IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
}

TEST(BodyOperations, CopyScaleMirrorAndChecks) {
  cax_BODY body = cax_Body_CreateBody(tst_Body(tst_Box));
  cax_BODY copy = cax_CopyBody(body);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->Shape().IsSame(body->Shape()));
  ASSERT_TRUE(cax_ScaleBody(copy, 2.0));
  EXPECT_NEAR(gml_GeometricModel(copy->Shape()).Volume(), 48.0, 1e-9);
  EXPECT_FALSE(cax_ScaleBody(copy, 0.0));
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  ASSERT_TRUE(cax_MirrorBody(body, gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0)));
  EXPECT_NEAR(gml_GeometricModel(body->Shape()).BBox().Low().x(), -1.0, 1e-9);
  EXPECT_EQ(cax_NumberOfCells(body->Shape()), 1);
  EXPECT_TRUE(cax_CheckBody(body->Shape()));
  EXPECT_FALSE(cax_HasTolerantEntities(body->Shape()));
  EXPECT_TRUE(cax_Repair_Fix3DBody(body));
  EXPECT_TRUE(cax_Repair_RemoveInvalidGeometry(body));
  cax_DeleteBody(copy);
  cax_DeleteBody(body);
}

// Exhausted memory inside a kernel operation is error 8008, and a kernel
// failure keeps its text.
TEST(KernelErrors, OutOfMemoryAndFailuresAreRecorded) {
  cax_ClearError();
  EXPECT_EQ(cax_GetErrorString(), nullptr);
  EXPECT_FALSE(cax_RunGuarded([]() -> bool { throw std::bad_alloc(); }));
  EXPECT_EQ(cax_GetErrorNumber(), 8008);
  cax_ClearError();
  EXPECT_FALSE(cax_RunGuarded([]() -> bool { throw Standard_OutOfMemory("exhausted"); }));
  EXPECT_EQ(cax_GetErrorNumber(), cax_OutOfMemoryError);
  EXPECT_FALSE(cax_RunGuarded([]() -> bool { throw Standard_Failure("kernel says no"); }));
  EXPECT_EQ(cax_GetErrorNumber(), cax_KernelError);
  EXPECT_STREQ(cax_GetErrorString(), "kernel says no");
  cax_ClearError();
  cax_SetError("my text");
  EXPECT_EQ(cax_GetErrorNumber(), cax_KernelError);
  EXPECT_STREQ(cax_GetErrorString(), "my text");
  cax_ClearError();
  EXPECT_EQ(cax_GetErrorNumber(), 0);
}
}  // namespace

// A text attribute is set once per entity and name: setting it again (on
// the entity taken in the other orientation too) replaces the value, the
// same face moved elsewhere is another entity, and after a name's
// attributes are dropped the others are still found. Every face, edge and
// vertex of a box, set twice.
TEST(BodyAttributes, SettingReplacesTheEntitysValueOfThatName) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
  cax_Body body(box);
  std::vector<TopoDS_Shape> entities;
  for (TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(box, kind, map);
    for (int i = 1; i <= map.Extent(); ++i) entities.push_back(map(i));
  }
  for (std::size_t i = 0; i < entities.size(); ++i) {
    body.SetStringAttribute(entities[i], "n", std::to_string(i));
    body.SetStringAttribute(entities[i], "kept", "k");
  }
  for (std::size_t i = 0; i < entities.size(); ++i)
    body.SetStringAttribute(entities[i].Reversed(), "n", std::to_string(10 * i));
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5, 0, 0));
  body.SetStringAttribute(entities[0].Moved(TopLoc_Location(shift)), "n", "moved");
  ASSERT_EQ(body.StringAttributes().size(), 2 * entities.size() + 1);
  auto value = [&](TopoDS_Shape const& s, std::string const& name) -> std::string {
    for (cax_StringAttribute const& a : body.StringAttributes())
      if (a.name == name && a.entity.IsSame(s)) return a.value;
    return "none";
  };
  for (std::size_t i = 0; i < entities.size(); ++i) EXPECT_EQ(value(entities[i], "n"), std::to_string(10 * i));
  body.RemoveStringAttributes("n");
  EXPECT_EQ(body.StringAttributes().size(), entities.size());
  for (std::size_t i = 0; i < entities.size(); ++i) {
    body.SetStringAttribute(entities[i], "kept", "again");
    EXPECT_EQ(value(entities[i], "kept"), "again");
  }
  EXPECT_EQ(body.StringAttributes().size(), entities.size());
}

// Renaming a name's attributes drops those already of the new name and
// moves the renamed ones after the others, in their order; setting one of
// them afterwards replaces it (the index follows the new names).
TEST(BodyAttributes, RenamingReplacesTheAttributesOfTheNewName) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
  cax_Body body(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  for (int i = 1; i <= 6; ++i) {
    body.AppendStringAttribute(faces(i), "mark", "m" + std::to_string(i));
    if (i % 2) body.AppendStringAttribute(faces(i), "parent", "old" + std::to_string(i));
    body.AppendStringAttribute(faces(i), "id", std::to_string(i));
  }
  body.RenameStringAttributes("mark", "parent");
  std::string all;
  for (cax_StringAttribute const& a : body.StringAttributes())
    all += a.name + "=" + a.value + (faces.FindIndex(a.entity) > 0 ? "@" + std::to_string(faces.FindIndex(a.entity)) : "") + " ";
  EXPECT_EQ(all,
            "id=1@1 id=2@2 id=3@3 id=4@4 id=5@5 id=6@6 "
            "parent=m1@1 parent=m2@2 parent=m3@3 parent=m4@4 parent=m5@5 parent=m6@6 ");
  body.SetStringAttribute(faces(3), "parent", "new");
  body.SetStringAttribute(faces(3).Reversed(), "id", "30");
  EXPECT_EQ(body.StringAttributes().size(), std::size_t(12));
  EXPECT_EQ(body.StringAttributes()[8].value, "new");
  EXPECT_EQ(body.StringAttributes()[2].value, "30");
}
