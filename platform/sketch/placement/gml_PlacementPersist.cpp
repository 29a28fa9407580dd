// Stored form of the sketch placements.
#include <Standard_Failure.hxx>

#include <cmath>

#include "cls_ClassMetadata.h"
#include "cls_Types.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "gcu_Transform.h"
#include "geu_Persist.h"
#include "gml_BasePlacement.h"
#include "plt_Libraries.h"

class gml_PlacementReader {
public:
  static void SetSketchId(gml_BasePlacement& p, unsigned id) { p.SetSketchId(id); }
};

namespace {
cls_FieldHandle const hSketchId("_sketch_id", 0), hTransform("_transform", 1), hConstrained("_constrained", 2);
cls_FieldHandle const hTranslation("_translation", 0);
cls_FieldHandle const hPlane("_plane", 0), hUp("_up_direction", 1), hOrientation("_orientation", 2),
    hMatrix("_matrix", 3);

[[noreturn]] void Damaged() {
  NEX_THROW(cls_FileException(atr_String("gml_BasePlacement: the stored placement is damaged (transformation)")));
}

void ReadOwn(gml_BasePlacement&, cls_ReadVisitor const&) {}
// An absent translation reads as none.
void ReadOwn(sktF_Placement& p, cls_ReadVisitor const& r) {
  cow_List<double> v = r.ReadDoubleList(hTranslation);
  if (v.Length() == 0) return;
  if (v.Length() != 3) Damaged();
  for (double x : v)
    if (!std::isfinite(x)) Damaged();
  p.SetTranslation(gsl_Vector(v[0], v[1], v[2]));
}

// A transformation stored as its three upper rows; none reads as the
// identity.
skm_Matrix ReadMatrix(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  cow_List<double> m = r.ReadDoubleList(h);
  skm_Matrix t;
  if (m.Length() == 0) return t;
  if (m.Length() != 12) Damaged();
  for (double v : m)
    if (!std::isfinite(v)) Damaged();
  try {
    t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  } catch (Standard_Failure const&) {
    Damaged();
  }
  return t;
}

void WriteMatrix(cls_WriteVisitor const& w, cls_FieldHandle const& h, skm_Matrix const& t) {
  cow_List<double> m;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) m.Append(t.Value(r, c));
  w.WriteDoubleList(h, m);
}

template <class P>
void* MakePlacement(cls_ReadVisitor const& r) {
  cls_ReadVisitor base(r, gml_BasePlacementTypeId);
  skm_Matrix t = ReadMatrix(base, hTransform);
  auto* p = new P();
  gml_PlacementReader::SetSketchId(*p, base.ReadUInt(hSketchId));
  p->SetStored(t, base.ReadBool(hConstrained));
  ReadOwn(*p, r);
  return p;
}

class PlacementMetadata : public cls_ClassMetadata {
public:
  using Maker = void* (*)(cls_ReadVisitor const&);
  PlacementMetadata(char const* name, unsigned typeId, unsigned parent, Maker make)
      : cls_ClassMetadata(name, typeId, DefaultVersion, make != nullptr, parent), make_(make) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    gml_WritePlacement(w, *static_cast<gml_BasePlacement const*>(object));
  }
  void DeleteObject(void const* object) const override { delete static_cast<gml_BasePlacement const*>(object); }
  void* Ctor(cls_ReadVisitor const& r) const override { return make_ ? make_(r) : cls_ClassMetadata::Ctor(r); }

private:
  Maker make_;
};

// The section transform of the lofts; it is created by its reading constructor.
class TransformMetadata : public cls_ClassMetadata {
public:
  TransformMetadata() : cls_ClassMetadata("gcu_Transform", gcu_TransformTypeId, DefaultVersion, true, cls_NoParent) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override {
    gcu_WriteTransform(w, *static_cast<gcu_Transform const*>(object));
  }
  void DeleteObject(void const* object) const override { delete static_cast<gcu_Transform const*>(object); }
  void* Ctor(cls_ReadVisitor const& r) const override { return new gcu_Transform(r); }
};

void RegisterTransform(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<TransformMetadata>());
  reg.AddAttribute(hPlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hUp, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hOrientation, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hMatrix, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
}

void Register(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<PlacementMetadata>("gml_BasePlacement", gml_BasePlacementTypeId, cls_NoParent, nullptr));
  reg.AddAttribute(hSketchId, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hTransform, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hConstrained, cls_AttrBool, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<PlacementMetadata>("skc_NewPlacement", skc_NewPlacementTypeId, gml_BasePlacementTypeId,
                                       &MakePlacement<skc_NewPlacement>));
  reg.AddClassMD(std::make_unique<PlacementMetadata>("sktF_Placement", sktF_PlacementTypeId, gml_BasePlacementTypeId,
                                       &MakePlacement<sktF_Placement>));
  reg.AddAttribute(hTranslation, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  RegisterTransform(reg);
}

void RegisterWithGlobal() { Register(cls_ClassRegistrar::Global()); }

struct StartUpHooks {
  StartUpHooks() { plt_RegisterLibraryHooks("DDB_CoreGeometry", &RegisterWithGlobal, nullptr); }
} const startUpHooks;
}  // namespace

void gml_WritePlacement(cls_WriteVisitor const& w, gml_BasePlacement const& p) {
  if (!w.StartWrite(p.DynTypeId(), cls_Uid())) return;
  cls_WriteVisitor base(w, gml_BasePlacementTypeId);
  base.StartWrite(gml_BasePlacementTypeId, cls_Uid());
  base.WriteUInt(hSketchId, p.GetSketchId());
  WriteMatrix(base, hTransform, p.GetTransform());
  base.WriteBool(hConstrained, p.IsConstrained());
  if (auto const* old = dynamic_cast<sktF_Placement const*>(&p)) {
    gsl_Vector const& v = old->GetTranslation();
    if (v.x() != 0.0 || v.y() != 0.0 || v.z() != 0.0) w.WriteDoubleList(hTranslation, {v.x(), v.y(), v.z()});
  }
}

void gcu_WriteTransform(cls_WriteVisitor const& w, gcu_Transform const& t) { t.DBWrite(w); }

void gcu_Transform::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(gcu_TransformTypeId, uid_)) return;
  if (plane_.IsNull()) w.WriteNullObject(hPlane, gsl_Plane::TypeId());
  else gsl_WritePlane(cls_WriteVisitor(w, hPlane, plane_.ShareCount()), *plane_.ConstGet());
  if (up_.IsNull()) w.WriteNullObject(hUp, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, hUp, up_.ShareCount()), *up_.ConstGet());
  w.WriteInt(hOrientation, int(orientation_));
  WriteMatrix(w, hMatrix, matrix_);
}

gcu_Transform::gcu_Transform(cls_ReadVisitor const& r)
    : plane_(r.ReadShared<gsl_Plane, cow_Virtual<gsl_Plane>>(hPlane, gsl_Plane::TypeId())),
      up_(r.ReadShared<gsl_StLine, cow_Virtual<gsl_StLine>>(hUp, gsl_StLine::TypeId())),
      uid_(r.GetUid()) {
  int o = r.ReadInt(hOrientation, int(gml_TOP));
  if (o < int(gml_RIGHT) || o > int(gml_BOTTOM))
    NEX_THROW(cls_FileException(atr_String("gcu_Transform: the stored orientation is damaged")));
  orientation_ = gml_SketchOrientation(o);
  matrix_ = ReadMatrix(r, hMatrix);
}
