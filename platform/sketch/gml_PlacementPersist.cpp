// Stored form of the sketch placements.
#include <Standard_Failure.hxx>

#include <cmath>

#include "cls_ClassMetadata.h"
#include "cls_Types.h"
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "gml_BasePlacement.h"
#include "plt_Libraries.h"

class gml_PlacementReader {
public:
  static void SetSketchId(gml_BasePlacement& p, unsigned id) { p.SetSketchId(id); }
};

namespace {
cls_FieldHandle const hSketchId("_sketch_id", 0), hTransform("_transform", 1), hConstrained("_constrained", 2);
cls_FieldHandle const hTranslation("_translation", 0);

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

template <class P>
void* MakePlacement(cls_ReadVisitor const& r) {
  cls_ReadVisitor base(r, gml_BasePlacementTypeId);
  cow_List<double> m = base.ReadDoubleList(hTransform);
  skm_Matrix t;
  if (m.Length() != 0) {
    if (m.Length() != 12) Damaged();
    for (double v : m)
      if (!std::isfinite(v)) Damaged();
    try {
      t.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    } catch (Standard_Failure const&) {
      Damaged();
    }
  }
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

void Register(cls_ClassRegistrar& reg) {
  reg.AddClassMD(new PlacementMetadata("gml_BasePlacement", gml_BasePlacementTypeId, cls_NoParent, nullptr));
  reg.AddAttribute(hSketchId, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hTransform, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
  reg.AddAttribute(hConstrained, cls_AttrBool, 1, cls_CollSingle);
  reg.AddClassMD(new PlacementMetadata("skc_NewPlacement", skc_NewPlacementTypeId, gml_BasePlacementTypeId,
                                       &MakePlacement<skc_NewPlacement>));
  reg.AddClassMD(new PlacementMetadata("sktF_Placement", sktF_PlacementTypeId, gml_BasePlacementTypeId,
                                       &MakePlacement<sktF_Placement>));
  reg.AddAttribute(hTranslation, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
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
  cow_List<double> m;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) m.Append(p.GetTransform().Value(r, c));
  base.WriteDoubleList(hTransform, m);
  base.WriteBool(hConstrained, p.IsConstrained());
  if (auto const* old = dynamic_cast<sktF_Placement const*>(&p)) {
    gsl_Vector const& v = old->GetTranslation();
    if (v.x() != 0.0 || v.y() != 0.0 || v.z() != 0.0) w.WriteDoubleList(hTranslation, {v.x(), v.y(), v.z()});
  }
}
