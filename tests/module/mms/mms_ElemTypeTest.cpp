// Element shapes, element-type data and defaults, control records and
// their conversions and persistence, gasket tests and the typing of a
// finished mesh.
#include <gtest/gtest.h>

#include "cax_ElemControls.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "gdy_CompositeHit.h"
#include "gml_ModelProperties.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_ElemTypeAttribs.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_TestRegion.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"

namespace {

gml_FaceGI* SharedFace(gml_GeometricModel const& model) {
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (model.GetFace(i)->PtrFrontCell() && model.GetFace(i)->PtrBackCell()) return model.GetFace(i);
  return nullptr;
}

std::pair<int, int> Shapes(gml_GeometricComponent const* gc) {
  mms_ElemShape a, b;
  mms_GetActiveElemShapes(gc, a, b);
  return {a, b};
}

void SetTopology(gml_GeometricComponent const* gc, int topology) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, 1, 1, 1, 0));
}

cax_ElemCtrlParams Record(char const* name, int order) {
  cax_ElemCtrlParams r;
  r.SetElemType(name);
  r.SetGeomOrder(order);
  return r;
}

// A mesh of one hexahedron (C3D8R) and one quadrilateral (S4R).
std::unique_ptr<msh_Mesh3D> HexAndQuad() {
  auto nodes = std::make_unique<msh_NodeData>();
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) nodes->Append(i, j, k, 0);
  auto el = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(1, "C3D8R", {0, 1, 3, 2, 4, 5, 7, 6}));
  el->AddClass(bme_ElementClass::ConstructObject(1, "S4R", {0, 1, 3, 2}));
  return std::make_unique<msh_Mesh3D>(1, std::move(nodes), std::move(el));
}

}  // namespace

TEST(mms_ElemShapes, ByComponentAndTopology) {
  auto model = tst_Model(tst_TwoCellBlock);
  EXPECT_EQ(Shapes(model->GetVertex(1)), std::make_pair(0, 0));
  SetTopology(model->GetEdge(1), 5);
  EXPECT_EQ(Shapes(model->GetEdge(1)), std::make_pair(1, 0));
  gml_FaceGI* face = SharedFace(*model);
  gml_CellGI* front = face->PtrFrontCell();
  gml_CellGI* back = face->PtrBackCell();
  SetTopology(front, 8);
  EXPECT_EQ(Shapes(front), std::make_pair(6, 5));
  SetTopology(back, 5);
  EXPECT_EQ(Shapes(back), std::make_pair(4, 0));
  // Between a tetrahedral and a hexahedral cell, not a sweep side face.
  SetTopology(front, 7);
  EXPECT_EQ(Shapes(face), std::make_pair(3, 2));
  SetTopology(front, 5);
  EXPECT_EQ(Shapes(face), std::make_pair(2, 0));
}

// A face whose only cell is wedge meshed: quadrilaterals on a sweep side
// face, triangles otherwise, whichever side the cell lies on.
TEST(mms_ElemShapes, FaceOfOneWedgeCell) {
  auto model = tst_Model(tst_TwoCellBlock);
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_FaceGI* face = model->GetFace(i);
    if (face->PtrFrontCell() && face->PtrBackCell()) continue;
    gml_CellGI* cell = face->PtrFrontCell() ? face->PtrFrontCell() : face->PtrBackCell();
    SetTopology(cell, 6);
    EXPECT_EQ(Shapes(face), std::make_pair(2, 0));
    auto* sweep = new mms_TestRegion(cell, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
    sweep->sideFaces.push_back(face);
    EXPECT_EQ(Shapes(face), std::make_pair(3, 0));
    delete sweep;
    SetTopology(cell, 4);
    EXPECT_EQ(Shapes(face), std::make_pair(0, 0));
  }
  // A face without cells decides on its own topology.
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(1, 1));
  SetTopology(plate->GetFace(1), 4);
  EXPECT_EQ(Shapes(plate->GetFace(1)), std::make_pair(3, 2));
}

TEST(mms_ElemShapes, ValidShapes) {
  auto model = tst_Model(tst_Box);
  struct Case {
    gml_GeometricComponent* gc;
    std::vector<int> accepted;
  } cases[] = {{model->GetCell(1), {5, 6, 7}}, {model->GetFace(1), {2, 3}}, {model->GetEdge(1), {1}},
               {model->GetVertex(1), {}}};
  for (Case const& c : cases)
    for (int t = 0; t <= 8; ++t) {
      bool expected = std::find(c.accepted.begin(), c.accepted.end(), t) != c.accepted.end();
      EXPECT_EQ(mms_ValidElemShape(gml_InstanceGC(1000, c.gc), t), expected) << t;
    }
  // A picked element follows the same rule by its dimension.
  auto mesh = HexAndQuad();
  gdy_SingleCompHit hex(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000, 0);
  gdy_SingleCompHit quad(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000, 1);
  gdy_SingleCompHit node(gdy_COMPOSITE_HITREC, gdy_NODE_HIT, gdy_NO_SIDE, 1000, 0);
  for (int t = 0; t <= 8; ++t) {
    EXPECT_EQ(mms_ValidElemShape(&hex, mesh.get(), t), t == 5 || t == 6 || t == 7) << t;
    EXPECT_EQ(mms_ValidElemShape(&quad, mesh.get(), t), t == 2 || t == 3) << t;
    EXPECT_FALSE(mms_ValidElemShape(&node, mesh.get(), t));
  }
}

TEST(mms_ElemPrimitive, OrdersShapesAndTheError) {
  int const first[] = {1, 3, 5, 12, 10, 8}, second[] = {2, 4, 6, 13, 11, 9};
  for (int s = 1; s <= 6; ++s) {
    EXPECT_EQ(mms_ElemPrimitive(1, s), first[s - 1]);
    EXPECT_EQ(mms_ElemPrimitive(2, s), second[s - 1]);
    EXPECT_EQ(mms_ElemPrimitive(3, s), 0);
  }
  for (int bad : {0, 7}) {
    try {
      mms_ElemPrimitive(1, bad);
      ADD_FAILURE() << "nothing thrown";
    } catch (nex_TextException const& e) {
      EXPECT_EQ(e.AsString().Std(), "mms_ElemTypeAttribs:\nError: Unsupported element shape encountered.");
    }
  }
}

TEST(mms_ElemTypeData, DefaultsSuitThePart) {
  auto model = tst_Model(tst_Box);
  cax_ElemControls cell = mms_GetElementTypeData(model->GetCell(1), 0);
  EXPECT_EQ(cell.GetLineQuadHexElem(), "C3D8R");
  EXPECT_EQ(cell.GetTriWedgeElem(), "C3D6");
  EXPECT_EQ(cell.GetTetElem(), "C3D4");
  EXPECT_EQ(cell.GetGeomOrder(), 1);
  EXPECT_EQ(cell.LineQuadHex().Code2A(), 1);
  EXPECT_EQ(cell.Tet().Code2A(), 1);
  cax_ElemControls face = mms_GetElementTypeData(model->GetFace(1), 0);
  EXPECT_EQ(face.GetLineQuadHexElem(), "S4R");
  EXPECT_EQ(face.GetTriWedgeElem(), "S3R");
  EXPECT_EQ(mms_GetElementTypeData(model->GetEdge(1), 0).GetLineQuadHexElem(), "B31");
  EXPECT_EQ(mms_GetElementTypeData(model->GetVertex(1), 0).GetGeomOrder(), 0);

  gml_SetModelProperties(model.get(), {bdo_THREE_D, bdo_EULERIAN, false});
  cell = mms_GetElementTypeData(model->GetCell(1), 0);
  EXPECT_EQ(cell.GetLineQuadHexElem(), "EC3D8R");
  EXPECT_EQ(cell.LineQuadHex().Code2A(), 2);
  EXPECT_EQ(cell.TriWedge().Code2A(), 0);
  EXPECT_EQ(cell.Tet().Code2A(), 0);

  gml_SetModelProperties(model.get(), {bdo_AXISYMMETRIC, bdo_DEFORMABLE, true});
  EXPECT_TRUE(mms_AxisymmetricDefaultFlag(model->GetFace(1)));
  EXPECT_EQ(mms_GetElementTypeData(model->GetFace(1), 0).GetLineQuadHexElem(), "CGAX4");
}

// Stored data is used when it suits the part; a reinforcement without data
// of its own takes its host's; unsuitable data gives the defaults.
TEST(mms_ElemTypeData, StoredDataAndFallBacks) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* face = model->GetFace(1);
  gml_SetElementTypeData(face, 0, cax_ElemControls(Record("S8R", 2), Record("STRI65", 2), Record("NOT_APPLICABLE", 2)));
  EXPECT_EQ(mms_GetElementTypeData(face, 0).GetLineQuadHexElem(), "S8R");
  EXPECT_EQ(mms_GetElementTypeData(face, 7).GetLineQuadHexElem(), "S8R");
  EXPECT_EQ(mms_GetElemCntrlParam(face, 0, 3).GetElemType(), "S8R");
  EXPECT_EQ(mms_GetElemCntrlParam(face, 0, 2).GetElemType(), "STRI65");
  EXPECT_EQ(mms_GetElemCntrlParam(face, 0, 5).GetElemType(), "NOT_APPLICABLE");
  EXPECT_EQ(mms_GetElemCntrlParam(face, 0, 4).GetElemType(), "");
  // A rigid type on a deformable part: all three records become defaults.
  gml_SetElementTypeData(face, 0, cax_ElemControls(Record("S4", 1), Record("R3D3", 1), Record("", 1)));
  cax_ElemControls data = mms_GetElementTypeData(face, 0);
  EXPECT_EQ(data.GetLineQuadHexElem(), "S4R");
  EXPECT_EQ(data.GetTriWedgeElem(), "S3R");
  // On an Eulerian part only the line/quad/hex name is tested.
  gml_SetModelProperties(model.get(), {bdo_THREE_D, bdo_EULERIAN, false});
  gml_SetElementTypeData(face, 0, cax_ElemControls(Record("EC3D8R", 1), Record("R3D3", 1), Record("", 1)));
  EXPECT_EQ(mms_GetElementTypeData(face, 0).GetTriWedgeElem(), "R3D3");
}

// Kernel -> database -> kernel keeps every value, the unflagged reals
// included; the database record survives a write and read unchanged.
TEST(mms_ElemCtrlParams, ConversionAndPersistenceRoundTrips) {
  bme_ElemCtrlParams b;
  b.Code2A = 2;
  b.HrGlsStiffness = 0.1;
  b.BendingHrGls = 0.2;
  b.DrillingHrGls = 0.3;
  b.Code3A = 3;
  b.Code6 = 4;
  b.Code6Value = 0.65;
  b.Code2B = 1;
  b.Code2C = 2;
  b.DisplHrGls = 0.4;
  b.RotHrGls = 0.5;
  b.OOPDispHrGls = 0.6;
  b.Code3B = 2;
  b.LengthRatio = 0.7;
  b.Code3C = 1;
  b.RealA = 1.5;
  b.RealB = 2.5;
  b.RealC = 3.5;
  b.RealD = 4.5;
  cax_ElemCtrlParams a = mms_ConvertBmeCtrlsToAciCtrls(b);
  EXPECT_TRUE(a.IsSet(cax_ElemCtrlParams::RealA));
  EXPECT_TRUE(a.IsSet(cax_ElemCtrlParams::LengthRatio));
  bme_ElemCtrlParams back = mms_ConvertAciCtrlsToBmeCtrls(a);
  EXPECT_TRUE(back.SameValues(b));
  EXPECT_DOUBLE_EQ(back.RealD, 4.5);

  // Out-of-range codes leave the defaults; an unflagged real is not taken.
  cax_ElemCtrlParams k;
  k.SetCode2C(5);
  k.SetCode3B(9);
  k.SetCode6(7);
  k.Store(cax_ElemCtrlParams::RealA, 9.0);
  bme_ElemCtrlParams m = mms_ConvertAciCtrlsToBmeCtrls(k);
  EXPECT_EQ(m.Code2C, 2);
  EXPECT_EQ(m.Code3B, 3);
  EXPECT_EQ(m.Code6, 0);
  EXPECT_EQ(m.RealA, 0.0);

  cls_ClassRegistrar reg;
  bme_RegisterElemCtrlParams(reg);
  cls_Writer w(&reg);
  b.DBWrite(w.Root());
  cls_Reader r(w.Bytes(), &reg);
  std::unique_ptr<bme_ElemCtrlParams> read(r.ReadRoot<bme_ElemCtrlParams>(bme_ElemCtrlParams::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->SameValues(b));
  EXPECT_EQ(read->Uid(), b.Uid());
}

TEST(mms_Gaskets, PrefixRegionsAndSorting) {
  auto model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  gml_FaceGI* face = model->GetFace(1);
  gml_SetElementTypeData(cell, 0, cax_ElemControls(Record("GK3D8", 1), Record("GK3D6", 1), Record("C3D4", 1)));
  EXPECT_FALSE(mms_CellIsGasket(cell));  // no region
  auto* hex = new mms_TestRegion(cell, true, true, true, mms_MRT_TopHex, mms_CN_MRTopHex);
  EXPECT_FALSE(mms_TheGcIsAGasket(cell, 0));
  delete hex;
  new mms_TestRegion(cell, true, true, true, mms_MRT_Sweep, mms_CN_MRSweep2D);
  EXPECT_TRUE(mms_TheGcIsAGasket(cell, 0));

  gml_SetElementTypeData(face, 0, cax_ElemControls(Record("GK3D4", 1), Record("", 1), Record("", 1)));
  EXPECT_FALSE(mms_FaceIsGasket(face, 0));
  new mms_TestRegion(face, true, true, true, mms_MRT_TopRect, mms_CN_MRTopRect);
  EXPECT_FALSE(mms_FaceIsGasket(face, 0));  // an uncatalogued name gives the defaults
  gml_SetElementTypeData(face, 0, cax_ElemControls(Record("GK3D8", 1), Record("", 1), Record("", 1)));
  EXPECT_TRUE(mms_FaceIsGasket(face, 0));

  // A two-sided face is tested only under a face sweep.
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(1, 1));
  gml_FaceGI* sheet = plate->GetFace(1);
  gml_SetElementTypeData(sheet, 0, cax_ElemControls(Record("GK2D4", 1), Record("", 1), Record("", 1)));
  auto* rect = new mms_TestRegion(sheet, true, true, true, mms_MRT_TopRect, mms_CN_MRTopRect);
  EXPECT_FALSE(mms_FaceIsGasket(sheet, 0));
  delete rect;
  new mms_TestRegion(sheet, true, true, true, mms_MRT_Sweep1D, mms_CN_MRSweep1D);
  EXPECT_TRUE(mms_FaceIsGasket(sheet, 0));

  gml_SetElementTypeData(model->GetEdge(1), 0, cax_ElemControls(Record("G", 1), Record("", 1), Record("", 1)));
  EXPECT_FALSE(mms_EdgeIsGasket(model->GetEdge(1), 0));

  gml_ScopedGCBitVect input, second, firstGasket, secondGasket;
  gml_SetElementTypeData(model->GetFace(2), 3, cax_ElemControls(Record("S8R", 2), Record("", 2), Record("", 2)));
  gml_SetElementTypeData(model->GetFace(3), 3, cax_ElemControls(Record("S4R", 1), Record("", 1), Record("", 1)));
  input.Add(model->GetFace(2), 3);
  input.Add(model->GetFace(3), 3);
  input.Add(cell, 0);
  mms_TestSkinOrderMisMatch(input, second, firstGasket, secondGasket);
  EXPECT_TRUE(second.Contains(model->GetFace(2), 3));
  EXPECT_EQ(second.Count(), 1);
  EXPECT_TRUE(firstGasket.Contains(cell, 0));
  EXPECT_EQ(firstGasket.Count(), 1);
  EXPECT_TRUE(secondGasket.IsEmpty());
}

// Element classes take the component's types and control records when the
// geometric order agrees; other primitives and orders are left alone.
TEST(mms_ElemTypeAssign, FromTheComponentsData) {
  auto model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  auto mesh = HexAndQuad();
  auto cells = std::make_unique<msh_DCellArray>();
  cells->Append(std::make_unique<msh_DCell>(cell))->Elements() = {0, 1};
  mesh->SetDcl(std::move(cells));
  cax_ElemCtrlParams hexRecord = Record("C3D8I", 1);
  hexRecord.SetHrGlsStiffness(0.25);
  gml_SetElementTypeData(cell, 0, cax_ElemControls(hexRecord, Record("C3D6", 1), Record("C3D4", 1)));
  mms_SetElemTypeFromAttribs(mesh.get(), cell);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "C3D8I");
  EXPECT_DOUBLE_EQ(mesh->GetElementClass(0).GetElemControlParams().HrGlsStiffness, 0.25);
  // The quadrilateral class takes the line/quad/hex name too, which has
  // another node count: it keeps its type.
  EXPECT_STREQ(mesh->GetElementClass(1).GetElemType(), "S4R");

  gml_SetElementTypeData(cell, 0, cax_ElemControls(Record("C3D20R", 2), Record("C3D15", 2), Record("C3D10", 2)));
  mms_SetElemTypeFromAttribs(mesh.get(), cell);
  EXPECT_STREQ(mesh->GetElementClass(0).GetElemType(), "C3D8I");
  mms_SetElemTypeFromAttribs(nullptr, cell);

  std::vector<int> classes;
  EXPECT_EQ(mms_CollectElemClasses({1, 0, 1}, mesh.get(), classes), 2);
  EXPECT_EQ(classes, (std::vector<int>{1, 0}));
}
