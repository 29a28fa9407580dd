// The query module's message table, its enumeration and its entry points.
#include <gtest/gtest.h>

#include <string>

#include "mmgK_ModeFactory.h"
#include "omu_CommandException.h"
#include "omi_Singleton.h"
#include "qreK_Enums.h"
#include "qreK_LabelMap.h"
#include "qreK_Module.h"
#include "qreK_QueryToolset.h"

namespace {

// The keys in the order the message table must hold them.
char const* const keys[] = {
    "qreK_QueryDistance_Fmt1", "qreK_QueryDistance_Fmt2", "qreK_EmptySeqErr", "qreK_QueryLength_NotEdgeErr",
    "qreK_QueryArea_NotFaceErr", "qreK_QueryVol_NotCellErr", "qreK_NonFacesInSeqErr", "qreK_NonCellsInSeqErr",
    "qreK_QueryCen_NoSelectErr", "qreK_QueryCurv_NotEdgErr", "qreK_ClientDataError", "qreK_NoGdyEditorError",
    "qreK_NothingInVPError", "qreK_PINoMeshError", "qreK_NoMeshError", "qreK_NoElementsError",
    "qreK_NoGeometryError", "qreK_NoFeaturesError", "qreK_NoInstancesError", "qreK_QueryMesh_PartInst",
    "qreK_QueryMesh_Assembly", "qreK_QueryMesh_MeshPart", "qreK_QueryMesh_NumNodes", "qreK_QueryMesh_NumElems",
    "qreK_QueryMesh_ElemFmt", "qreK_QueryMesh_ElemFmtPlural", "qreK_QueryMesh_ElemFmtNoType",
    "qreK_QueryMesh_ElemFmtPluralNoType", "qreK_QueryMesh_LinearOrder", "qreK_QueryMesh_QuadOrder",
    "qreK_QueryMesh_PointShape", "qreK_QueryMesh_LineShape", "qreK_QueryMesh_QuadShape", "qreK_QueryMesh_TriShape",
    "qreK_QueryMesh_HexShape", "qreK_QueryMesh_WedgeShape", "qreK_QueryMesh_TetShape",
    "qreK_QueryMesh_TriPreviewShape", "qreK_QueryMesh_QuadPreviewShape", "qreK_QueryElem_IDfmt",
    "qreK_QueryElem_IDfmt_NoType", "qreK_QueryElem_Point", "qreK_QueryElem_Line", "qreK_QueryElem_Tri",
    "qreK_QueryElem_Quad", "qreK_QueryElem_Tet", "qreK_QueryElem_Wedge", "qreK_QueryElem_Hex",
    "qreK_QueryElem_TriPreview", "qreK_QueryElem_QuadPreview", "qreK_QueryElem_ConnectFmt", "qreK_QueryCoord_Fmt",
    "qreK_QueryCoord_Vertex", "qreK_QueryCoord_Datum", "qreK_QueryCoord_Interest", "qreK_QueryCoord_Node",
    "qreK_QueryCoord_Default", "qreK_CommaSeparator", "qreK_LineSeparator", "qreK_CHECK_ORPHAN",
    "qreK_CHECK_NO_GEOM", "qreK_CHECK_PART", "qreK_CHECK_ALL_PART", "qreK_CHECK_GEOM_PART", "qreK_CHECK_INSTANCE",
    "qreK_CHECK_ALL_INSTANCE", "qreK_CHECK_GEOM_INSTANCE", "qreK_CHECK_PREC_WARN", "qreK_CHECK_VAL_WARN",
    "qreK_PRESTRING", "qreK_POSTSTRING", "qreK_CHECK_NO_INVALID", "qreK_CHECK_NO_IMPRECISE", "qreK_CHECK_NO_GAPS",
    "qreK_CHECK_NO_FREE_EDGE", "qreK_CHECK_NO_SHORT_EDGE", "qreK_CHECK_NO_SMALL_FACE",
    "qreK_CHECK_NO_SMALL_ANGLE", "qreK_AREA_MINIMUM_REL_ACCURACY", "qreK_AREA_MEDIUM_REL_ACCURACY",
    "qreK_AREA_MAXIMUM_REL_ACCURACY", "qreK_NoPartOrAssy", "qreK_NoMeshToQuery", "qreK_NoGeomEditor",
    "qreK_DisplayTheMesh", "qreK_FlipsPresent", "qreK_NoFlipsPresent", "qreK_NonOrientableWarning",
    "qreK_NoOrientableElems", "qreK_NoDeformableMesh", "qreK_WipColorCoding"};

std::string Text(char const* key) { return qreK_LabelMap::LabelString(key).Text(); }

TEST(qre_LabelMap, TheTableHoldsItsKeysInOrderEachWithAText) {
  ASSERT_EQ(qreK_LabelMap::NumLabels(), int(sizeof keys / sizeof keys[0]));
  for (int i = 0; i < qreK_LabelMap::NumLabels(); ++i) {
    EXPECT_STREQ(qreK_LabelMap::Key(i), keys[i]) << i;
    EXPECT_FALSE(Text(keys[i]).empty()) << keys[i];
  }
  EXPECT_EQ(qreK_LabelMap::Key(91), nullptr);
}

TEST(qre_LabelMap, TextsAreKeptAsWritten) {
  EXPECT_EQ(Text("qreK_LineSeparator"), std::string(85, '-'));
  EXPECT_EQ(Text("qreK_CHECK_PART"), "\nThe part \"%s\" ");
  EXPECT_EQ(Text("qreK_QueryMesh_LineShape"), "line\\@qreK_QueryMesh_LineShape");
  EXPECT_EQ(Text("qreK_QueryElem_Line"), "line\\@qreK_QueryElem_Line");
  EXPECT_EQ(Text("qreK_QueryDistance_Fmt1"), "\nPoint 1: %P1_X, %P1_Y, %P1_Z  Point 2: %P2_X, %P2_Y, %P2_Z");
  EXPECT_EQ(Text("qreK_QueryDistance_Fmt2"), "   Distance: %DISTANCE  Components: %DX, %DY, %DZ");
  EXPECT_EQ(Text("qreK_NoMeshError"), Text("qreK_NoMeshToQuery"));
  EXPECT_EQ(Text("qreK_NoInstancesError"),
            "The assembly does not contain any instances.\n\nYou must create at least one instance in the "
            "\nassembly before you can access this function.");
}

TEST(qre_LabelMap, KeysOutsideTheTableGiveNothing) {
  for (char const* key : {"qreK_linesEparator", "QREK_LINESEPARATOR", "qreK_LineSeparator ", "", "qreK_"})
    EXPECT_EQ(Text(key), "") << key;
  EXPECT_EQ(std::string(qreK_LabelMap::LabelString(nullptr).Text()), "");
}

TEST(qre_Enums, ContactSearchDomainFollowsItsTable) {
  using Domain = omu_PrimEnum<asoK_ContactSearchDomainEnm, 1>;
  EXPECT_EQ(Domain(cow_String("MESH")).NumericValue(), 1);
  cow_Map<cow_String, unsigned int> values = Domain(asoK_GEOMETRY).PermissibleValues();
  EXPECT_EQ(values.Count(), 3);
  EXPECT_EQ(values.ConstGet(cow_String("GEOMETRY"), 9u), 0u);
  EXPECT_EQ(values.ConstGet(cow_String("MESH"), 9u), 1u);
  EXPECT_EQ(values.ConstGet(cow_String("HYBRID"), 9u), 2u);
  try {
    omu_PrimEnum<asoK_ContactSearchDomainEnm, 1> bad{asoK_ContactSearchDomainEnm(3)};
    ADD_FAILURE() << "no error";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(Enum) - Enum value not allowed: 3  Permissible: GEOMETRY, MESH, HYBRID");
  }
  try {
    omu_PrimEnum<asoK_ContactSearchDomainEnm, 1> bad{cow_String("mesh")};
    ADD_FAILURE() << "no error";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(),
              "omu_PrimEnum(const cow_String&) - str not allowed: mesh  Permissible: GEOMETRY, MESH, HYBRID");
  }
}

TEST(qre_Module, OnlyTheFirstInitialiseAndTheLastFinaliseAct) {
  int count = 0;
  qreK_formalize();
  qreK_initialize(count);
  qreK_QueryToolset* toolset = omi_Singleton<qreK_QueryToolset>::Peek();
  ASSERT_NE(toolset, nullptr);
  qreK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(qreK_QueryToolset::Instance(), toolset);
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("qre"));
  qreK_finalize(count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(qreK_IsUp());
  qreK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(qreK_IsUp());
  EXPECT_FALSE(omi_Singleton<qreK_QueryToolset>::Exists());
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("qre"));
}

}  // namespace
