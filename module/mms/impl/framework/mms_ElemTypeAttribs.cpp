#include "mms_ElemTypeAttribs.h"

#include <cstring>
#include <set>

#include "atr_Translate.h"
#include "cax_ElemControls.h"
#include "gdy_CompositeHit.h"
#include "gme_ElemTypeDefaults.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "gml_ScopedGCBitVect.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"

namespace {

// Component kinds as these functions count them: coedges count as edges.
int KindOf(gml_GeometricComponent const* gc) {
  if (!gc) return 0;
  return gc->Kind() == gml_CoedgeKind ? gml_EdgeKind : gc->Kind();
}

gml_ModelProperties PropertiesOf(gml_GeometricComponent const* gc) {
  return gml_GetModelProperties(gc ? gc->Model() : nullptr);
}

void Shapes(mms_ElemShape& first, mms_ElemShape& second, mms_ElemShape a, mms_ElemShape b = mms_ES_None) {
  first = a;
  second = b;
}

// A face decided on its own topology.
void FaceShapes(int topology, mms_ElemShape& first, mms_ElemShape& second) {
  switch (topology) {
    case 2:
      Shapes(first, second, mms_ES_Triangle);
      break;
    case 3:
      Shapes(first, second, mms_ES_Quadrilateral);
      break;
    case 4:
      Shapes(first, second, mms_ES_Quadrilateral, mms_ES_Triangle);
      break;
    default:
      break;
  }
}

bool IsGasketName(cow_String const& name) { return std::strncmp(name.Text(), "GK", 2) == 0; }

cax_ElemCtrlParams DefaultRecord(int primitive, gml_GeometricComponent const* gc, int code2A) {
  gml_ModelProperties const p = PropertiesOf(gc);
  cax_ElemCtrlParams r;
  r.SetGeomOrder(1);
  r.SetCode2A(code2A);
  r.SetElemType(gme_GetDefaultElementType(primitive, p.space, p.analysis, mms_AxisymmetricDefaultFlag(gc)));
  return r;
}

// The element named by an element hit, or -1.
int HitElement(gdy_HitRecord const* hit, gme_Mesh const* mesh) {
  auto const* c = dynamic_cast<gdy_CompositeHit const*>(hit);
  if (!c || !mesh || c->Kind() != gdy_ELEMENT_HIT) return -1;
  std::vector<int> numbers = c->Numbers();
  if (numbers.empty() || numbers[0] < 0 || numbers[0] >= mesh->NumElements()) return -1;
  return numbers[0];
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// ---- shapes

bool mms_IsTopLevelComponent(gml_GeometricComponent const* gc) {
  switch (KindOf(gc)) {
    case gml_CellKind:
      return true;
    case gml_FaceKind: {
      auto const* f = static_cast<gml_FaceGI const*>(gc);
      return !f->PtrFrontCell() && !f->PtrBackCell();
    }
    case gml_EdgeKind: {
      if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Face() == nullptr;
      auto const* e = static_cast<gml_EdgeGI const*>(gc);
      return e->Faces().empty();
    }
    case gml_VertexKind:
      return false;
    default:
      return true;
  }
}

void mms_GetActiveElemShapes(gml_GeometricComponent const* gc, mms_ElemShape& first, mms_ElemShape& second) {
  first = second = mms_ES_None;
  int const kind = KindOf(gc);
  if (kind == gml_VertexKind || kind == 0) return;
  int const stored = gml_GetMeshControlData(gc).Topology();
  int const effective = mms_GetMeshTopology(gc);
  if (kind == gml_EdgeKind) {
    first = mms_ES_Line;
    return;
  }
  if (kind == gml_CellKind) {
    switch (stored ? stored : effective) {
      case 5:
        Shapes(first, second, mms_ES_Tetrahedron);
        break;
      case 7:
        Shapes(first, second, mms_ES_Hexahedron);
        break;
      case 8:
        Shapes(first, second, mms_ES_Hexahedron, mms_ES_Wedge);
        break;
      case 6:
        Shapes(first, second, mms_ES_Wedge);
        break;
      default:
        break;
    }
    return;
  }
  if (kind != gml_FaceKind) return;
  auto const* face = static_cast<gml_FaceGI const*>(gc);
  gml_CellGI const* front = face->PtrFrontCell();
  gml_CellGI const* back = face->PtrBackCell();
  if (!front && !back) {
    FaceShapes(stored ? stored : effective, first, second);
    return;
  }
  if (front && back) {
    int const tf = mms_GetMeshTopology(front), tb = mms_GetMeshTopology(back);
    if (tf == 5 && tb == 5)
      Shapes(first, second, mms_ES_Triangle);
    else if (tf == 7 && tb == 7)
      Shapes(first, second, mms_ES_Quadrilateral);
    else if (mms_SweepSideFace(front, face) && mms_SweepSideFace(back, face))
      Shapes(first, second, mms_ES_Quadrilateral);
    else
      Shapes(first, second, mms_ES_Quadrilateral, mms_ES_Triangle);
    return;
  }
  gml_CellGI const* cell = front ? front : back;
  bool const side = mms_SweepSideFace(cell, face);
  switch (mms_GetMeshTopology(cell)) {
    case 5:
      Shapes(first, second, mms_ES_Triangle);
      break;
    case 7:
      Shapes(first, second, mms_ES_Quadrilateral);
      break;
    case 8:
      if (side)
        Shapes(first, second, mms_ES_Quadrilateral);
      else
        Shapes(first, second, mms_ES_Quadrilateral, mms_ES_Triangle);
      break;
    case 6:
      Shapes(first, second, side ? mms_ES_Quadrilateral : mms_ES_Triangle);
      break;
    default:
      break;
  }
}

bool mms_ValidElemShape(gml_InstanceGC const& gc, cax_MeshTopology const& topology) {
  switch (KindOf(gc.Component())) {
    case gml_CellKind:
      return topology == 5 || topology == 6 || topology == 7;
    case gml_FaceKind:
      return topology == 2 || topology == 3;
    case gml_EdgeKind:
      return topology == 1;
    default:
      return false;
  }
}

bool mms_ValidElemShape(gdy_HitRecord const* hit, gme_Mesh const* mesh, cax_MeshTopology const& topology) {
  int const e = HitElement(hit, mesh);
  if (e < 0) return false;
  switch (mesh->ConstGetElementData().Topology(e).Dimension()) {
    case 3:
      return topology == 5 || topology == 6 || topology == 7;
    case 2:
      return topology == 2 || topology == 3;
    case 1:
      return topology == 1;
    default:
      return false;
  }
}

// ---- element-type data

bool mms_AxisymmetricDefaultFlag(gml_GeometricComponent const* gc) {
  gml_ModelProperties const p = PropertiesOf(gc);
  return p.space == bdo_AXISYMMETRIC && p.axisymmetricOption;
}

cax_ElemControls mms_GetDefaultElementTypeData(gml_GeometricComponent const* gc) {
  switch (KindOf(gc)) {
    case gml_EdgeKind:
      return cax_ElemControls(DefaultRecord(1, gc, 1), cax_ElemCtrlParams(), cax_ElemCtrlParams());
    case gml_FaceKind:
      return cax_ElemControls(DefaultRecord(5, gc, 1), DefaultRecord(3, gc, 1), cax_ElemCtrlParams());
    case gml_CellKind: {
      cax_ElemCtrlParams hex = DefaultRecord(8, gc, 1);
      bool const eulerian = hex.GetElemType() == "EC3D8R";
      if (eulerian) hex.SetCode2A(2);
      return cax_ElemControls(hex, DefaultRecord(10, gc, eulerian ? 0 : 1), DefaultRecord(12, gc, eulerian ? 0 : 1));
    }
    default:
      return cax_ElemControls();
  }
}

bool mms_ElemTypesCompatible(gml_GeometricComponent const* gc, cax_ElemControls const& data) {
  int const analysis = PropertiesOf(gc).analysis;
  mgnC_ElemTypeInference const* inference = mgnC_ElemTypeInference::GetInstance();
  bool result = true;
  if (data.GetLineQuadHexElem() != "NOT_APPLICABLE")
    result = inference->PartTypeElemTypeCompatible(data.GetLineQuadHexElem(), analysis);
  if (data.GetTriWedgeElem() != "NOT_APPLICABLE" && result && analysis != bdo_EULERIAN)
    result = inference->PartTypeElemTypeCompatible(data.GetTriWedgeElem(), analysis);
  if (data.GetTetElem() != "NOT_APPLICABLE" && result && analysis != bdo_EULERIAN)
    result = inference->PartTypeElemTypeCompatible(data.GetTetElem(), analysis);
  return result;
}

cax_ElemControls mms_GetElementTypeData(gml_GeometricComponent const* gc, unsigned scope) {
  cax_ElemControls data = gml_GetElementTypeData(gc, scope);
  if (data.GetGeomOrder() == 0 && scope != 0) data = gml_GetElementTypeData(gc, 0);
  if (data.GetGeomOrder() != 0 && mms_ElemTypesCompatible(gc, data)) return data;
  return mms_GetDefaultElementTypeData(gc);
}

cax_ElemCtrlParams mms_GetElemCntrlParam(gml_GeometricComponent const* gc, unsigned scope,
                                         cax_MeshTopology const& topology) {
  switch (topology) {
    case 1:
    case 3:
    case 7:
      return mms_GetElementTypeData(gc, scope).LineQuadHex();
    case 2:
    case 6:
      return mms_GetElementTypeData(gc, scope).TriWedge();
    case 5:
      return mms_GetElementTypeData(gc, scope).Tet();
    default:
      return cax_ElemCtrlParams();
  }
}

cax_ElemCtrlParams mms_GetElemCntrlParam(gdy_HitRecord const* hit, gme_Mesh const* mesh, cax_MeshTopology const&) {
  int const e = HitElement(hit, mesh);
  if (e < 0) return cax_ElemCtrlParams();
  return mms_ConvertBmeCtrlsToAciCtrls(mesh->ConstGetElementData().GetClass(e)->GetElemControlParams());
}

int mms_ElemPrimitive(int order, int shape) {
  static int const first[] = {0, 1, 3, 5, 12, 10, 8};
  if (shape < 1 || shape > 6)
    NEX_THROW(nex_TextException(atr_Translate("mms_ElemTypeAttribs:\nError: Unsupported element shape encountered.")));
  if (order == 1) return first[shape];
  if (order == 2) return first[shape] + 1;
  return 0;
}

// ---- control record conversions

cax_ElemCtrlParams mms_ConvertBmeCtrlsToAciCtrls(bme_ElemCtrlParams const& b) {
  using R = cax_ElemCtrlParams;
  cax_ElemCtrlParams a;
  if (InRange(b.Code2A, 1, 2)) a.SetCode2A(b.Code2A);
  a.SetHrGlsStiffness(b.HrGlsStiffness);
  a.SetBendingHrGls(b.BendingHrGls);
  a.SetDrillingHrGls(b.DrillingHrGls);
  a.SetDisplHrGls(b.DisplHrGls);
  a.SetRotHrGls(b.RotHrGls);
  a.SetOOPDispHrGls(b.OOPDispHrGls);
  a.SetLengthRatio(b.LengthRatio);
  a.SetCode6Value(b.Code6Value);
  // Raised flags, so that the way back keeps these values too.
  a.Set(R::RealA, b.RealA);
  a.Set(R::RealB, b.RealB);
  a.Set(R::RealC, b.RealC);
  a.Set(R::RealD, b.RealD);
  if (InRange(b.Code3A, 1, 3)) a.SetCode3A(b.Code3A);
  if (InRange(b.Code3B, 1, 3)) a.SetCode3B(b.Code3B);
  if (InRange(b.Code3C, 1, 3)) a.SetCode3C(b.Code3C);
  if (InRange(b.Code6, 1, 6)) a.SetCode6(b.Code6);
  if (InRange(b.Code2B, 1, 2)) a.SetCode2B(b.Code2B);
  if (InRange(b.Code2C, 1, 2)) a.SetCode2C(b.Code2C);
  return a;
}

bme_ElemCtrlParams mms_ConvertAciCtrlsToBmeCtrls(cax_ElemCtrlParams const& a) {
  using R = cax_ElemCtrlParams;
  bme_ElemCtrlParams b;
  if (InRange(a.Code2A(), 1, 2)) b.Code2A = a.Code2A();
  struct Field {
    R::Real real;
    double bme_ElemCtrlParams::*member;
  };
  static Field const fields[] = {{R::HrGlsStiffness, &bme_ElemCtrlParams::HrGlsStiffness},
                                 {R::BendingHrGls, &bme_ElemCtrlParams::BendingHrGls},
                                 {R::DrillingHrGls, &bme_ElemCtrlParams::DrillingHrGls},
                                 {R::LengthRatio, &bme_ElemCtrlParams::LengthRatio},
                                 {R::RealA, &bme_ElemCtrlParams::RealA},
                                 {R::RealB, &bme_ElemCtrlParams::RealB},
                                 {R::DisplHrGls, &bme_ElemCtrlParams::DisplHrGls},
                                 {R::RotHrGls, &bme_ElemCtrlParams::RotHrGls},
                                 {R::OOPDispHrGls, &bme_ElemCtrlParams::OOPDispHrGls},
                                 {R::RealC, &bme_ElemCtrlParams::RealC},
                                 {R::RealD, &bme_ElemCtrlParams::RealD}};
  for (Field const& f : fields)
    if (a.IsSet(f.real)) b.*f.member = a.Value(f.real);
  if (a.Code6() == 4) b.Code6Value = a.Code6Value();
  if (InRange(a.Code3A(), 1, 3)) b.Code3A = a.Code3A();
  if (InRange(a.Code6(), 1, 6)) b.Code6 = a.Code6();
  if (InRange(a.Code2B(), 1, 2)) b.Code2B = a.Code2B();
  if (a.Code2C() != 0) b.Code2C = a.Code2C() == 1 ? 1 : 2;
  if (a.Code3B() != 0) b.Code3B = a.Code3B() == 1 ? 1 : a.Code3B() == 2 ? 2 : 3;
  if (a.Code3C() != 0) b.Code3C = a.Code3C() == 1 ? 1 : a.Code3C() == 2 ? 2 : 3;
  return b;
}

// ---- gaskets

bool mms_EdgeIsGasket(gml_GeometricComponent const* gc, unsigned scope) {
  return IsGasketName(mms_GetElementTypeData(gc, scope).GetLineQuadHexElem());
}

bool mms_FaceIsGasket(gml_FaceGI const* face, unsigned scope) {
  mms_MeshRegion const* region = mms_GetMeshRegion(face);
  if (!region) return false;
  unsigned const t = region->DynTypeId();
  if (gml_FaceTwoSided(face) && t != mms_TypeIdOf(mms_CN_MRSweep1D) && t != mms_TypeIdOf(mms_CN_MRRevolve1D))
    return false;
  return IsGasketName(mms_GetElementTypeData(face, scope).GetLineQuadHexElem());
}

bool mms_CellIsGasket(gml_CellGI const* cell) {
  mms_MeshRegion const* region = mms_GetMeshRegion(cell);
  if (!region || (region->RegionType() != mms_MRT_Sweep && region->RegionType() != mms_MRT_Revolve)) return false;
  return IsGasketName(mms_GetElementTypeData(cell, 0).GetLineQuadHexElem());
}

bool mms_TheGcIsAGasket(gml_GeometricComponent const* gc, unsigned scope) {
  switch (KindOf(gc)) {
    case gml_EdgeKind:
      return mms_EdgeIsGasket(gc, scope);
    case gml_FaceKind:
      return mms_FaceIsGasket(static_cast<gml_FaceGI const*>(gc), scope);
    case gml_CellKind:
      return mms_CellIsGasket(static_cast<gml_CellGI const*>(gc));
    default:
      return false;
  }
}

void mms_TestSkinOrderMisMatch(gml_ScopedGCBitVect const& input, gml_ScopedGCBitVect& secondOrder,
                               gml_ScopedGCBitVect& firstOrderGasket, gml_ScopedGCBitVect& secondOrderGasket) {
  gml_ScopedGCBitVectTrav trav(input);
  gml_GeometricComponent const* gc = nullptr;
  unsigned scope = 0;
  for (bool more = trav.First(gc, scope); more; more = trav.Next(gc, scope)) {
    cax_ElemControls const data = mms_GetElementTypeData(gc, scope);
    bool const quadratic = data.GetGeomOrder() == 2;
    bool const gasket = IsGasketName(data.GetLineQuadHexElem());
    if (!quadratic && !gasket) continue;
    if (!gasket)
      secondOrder.Add(gc, scope);
    else if (!quadratic)
      firstOrderGasket.Add(gc, scope);
    else
      secondOrderGasket.Add(gc, scope);
  }
}

// ---- typing a finished mesh

int mms_CollectElemClasses(std::vector<int> const& elements, msh_Mesh const* mesh, std::vector<int>& classes) {
  if (!mesh) return 0;
  bme_ElementData const& data = mesh->ConstGetElementData();
  std::set<int> seen;
  int added = 0;
  for (int e : elements) {
    if (e < 0 || e >= data.NumElements()) continue;
    int cls, index;
    data.GetClassAndElemIndex(e, cls, index);
    if (!seen.insert(cls).second) continue;
    classes.push_back(cls);
    ++added;
  }
  return added;
}

void mms_SetElemTypeFromAttribs(msh_Mesh* mesh, gml_GeometricComponent const* gc) {
  if (!mesh || !gc) return;
  std::vector<int> const* elements = nullptr;
  switch (KindOf(gc)) {
    case gml_EdgeKind:
      if (msh_DCoedgeArray* a = mesh->Dcel())
        for (int i = 0; i < a->NumDEntities() && !elements; ++i) {
          gml_CoedgeGI const* c = a->Get(i).GCoedge();
          if (c && (c == gc || c->Edge() == gc)) elements = &a->Get(i).Elements();
        }
      break;
    case gml_FaceKind:
      if (msh_DFaceArray* a = mesh->Dfl())
        for (int i = 0; i < a->NumDEntities() && !elements; ++i)
          if (a->Get(i).GFace() == gc) elements = &a->Get(i).Elements();
      break;
    case gml_CellKind:
      if (msh_DCellArray* a = mesh->Dcl())
        for (int i = 0; i < a->NumDEntities() && !elements; ++i)
          if (a->Get(i).GCell() == gc) elements = &a->Get(i).Elements();
      break;
    default:
      return;
  }
  std::vector<int> classes;
  std::vector<unsigned> scopes;
  if (elements) {
    mms_CollectElemClasses(*elements, mesh, classes);
    scopes.assign(classes.size(), 0u);
  }
  for (std::size_t k = 0; k < classes.size(); ++k) {
    cax_ElemControls const data = mms_GetElementTypeData(gc, scopes[k]);
    bme_ElementClass const& cls = mesh->GetElementClass(classes[k]);
    cax_ElemCtrlParams const* record = nullptr;
    switch (cls.Topology().Shape()) {
      case shp_Line2:
      case shp_Line3:
      case shp_Quad4:
      case shp_Quad8:
      case shp_Hex8:
      case shp_Hex20:
        record = &data.LineQuadHex();
        break;
      case shp_Tri3:
      case shp_Tri6:
      case shp_Wedge6:
      case shp_Wedge15:
        record = &data.TriWedge();
        break;
      case shp_Tet4:
      case shp_Tet10:
        record = &data.Tet();
        break;
      default:
        continue;
    }
    int const order = data.GetGeomOrder();
    if ((order == 1 && cls.Order() != 1) || (order == 2 && cls.Order() == 1)) continue;
    // A name the catalogue does not hold, or of another node count, would
    // leave the class unusable: such a class keeps its type and record.
    shp_Topology const* t = shp_Topology::Find(record->GetElemType().Text());
    if (!t || t->NumNodes() != cls.NumNodesPerElement()) continue;
    // A class that has its type and record already is not touched (the
    // mesh counts no change).
    bme_ElemCtrlParams const params = mms_ConvertAciCtrlsToBmeCtrls(*record);
    if (&cls.Topology() == t && cls.GetElemControlParams().SameValues(params)) continue;
    bme_ElementClass& edit = mesh->GetElementData().MutableClass(classes[k]);
    edit.SetElemType(record->GetElemType().Text());
    edit.SetElemControlParams(params);
  }
}
