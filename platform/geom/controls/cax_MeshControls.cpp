#include "cax_MeshControls.h"

#include <map>

#include "att_Attach.h"
#include "cax_ElemControls.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "gml_SeamCrack.h"

namespace {

// Attribute types of the stored data (geometry library's component).
constexpr int MeshControlAttribType = (gml_Component << 16) + 101;
constexpr int ElemTypeAttribType = (gml_Component << 16) + 102;
constexpr int ModelPropertiesAttribType = (gml_Component << 16) + 103;
constexpr int SeedControlAttribType = (gml_Component << 16) + 104;
constexpr int SeamCrackAttribType = (gml_Component << 16) + 105;

// Mesh controls stored on a component.
class MeshControlAttrib : public att_Attrib {
public:
  int AttribType() const override { return MeshControlAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new MeshControlAttrib(*this); }
  cax_MeshControls controls;
};

// Element-type data stored on a component, by scope.
class ElemTypeAttrib : public att_Attrib {
public:
  int AttribType() const override { return ElemTypeAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new ElemTypeAttrib(*this); }
  std::map<unsigned, cax_ElemControls> byScope;
};

// Modelling space and analysis type stored on a model.
class ModelPropertiesAttrib : public att_Attrib {
public:
  int AttribType() const override { return ModelPropertiesAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new ModelPropertiesAttrib(*this); }
  gml_ModelProperties properties;
};

// The seed control stored on an edge.
class SeedControlAttrib : public att_Attrib {
public:
  int AttribType() const override { return SeedControlAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new SeedControlAttrib(*this); }
  cax_SeedControls controls;
};

// The seam-crack mark of a face or an edge.
class SeamCrackAttrib : public att_Attrib {
public:
  int AttribType() const override { return SeamCrackAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new SeamCrackAttrib(*this); }
};

template <class A>
A* Find(att_AttribOwner const* owner, int type) {
  return owner ? static_cast<A*>(owner->FindAttrib(type)) : nullptr;
}

template <class A>
A* FindOrAdd(att_AttribOwner const* owner, int type) {
  A* a = Find<A>(owner, type);
  if (!a) {
    a = new A;
    const_cast<att_AttribOwner*>(owner)->AppendAttrib(a);
  }
  return a;
}

}  // namespace

bool cax_MeshControls::operator==(cax_MeshControls const& o) const {
  return topology_ == o.topology_ && technique_ == o.technique_ && algorithm_ == o.algorithm_ &&
         transition_ == o.transition_ && allowStruct_ == o.allowStruct_ && real_ == o.real_;
}

bool cax_ElemCtrlParams::operator==(cax_ElemCtrlParams const& o) const {
  for (int r = 0; r < NumReals; ++r)
    if (set_[r] != o.set_[r] || reals_[r] != o.reals_[r]) return false;
  return elemType_ == o.elemType_ && geomOrder_ == o.geomOrder_ && code2A_ == o.code2A_ && code3A_ == o.code3A_ &&
         code6_ == o.code6_ && code3B_ == o.code3B_ && code6Value_ == o.code6Value_ && code2C_ == o.code2C_ &&
         code2B_ == o.code2B_ && code3C_ == o.code3C_;
}

bool cax_ElemControls::operator==(cax_ElemControls const& o) const {
  return records_[0] == o.records_[0] && records_[1] == o.records_[1] && records_[2] == o.records_[2];
}

cax_MeshControls gml_GetMeshControlData(gml_GeometricComponent const* gc) {
  MeshControlAttrib const* a = Find<MeshControlAttrib>(gc, MeshControlAttribType);
  return a ? a->controls : cax_MeshControls();
}

void gml_SetMeshControlData(gml_GeometricComponent const* gc, cax_MeshControls const& controls) {
  if (gc) FindOrAdd<MeshControlAttrib>(gc, MeshControlAttribType)->controls = controls;
}

void cax_MeshPropUtils_ResetMeshControlsMeshTech(gml_GeometricComponent const* gc) {
  if (MeshControlAttrib* a = Find<MeshControlAttrib>(gc, MeshControlAttribType)) a->controls.SetTechnique(0);
}

bool gml_GetSeedControlData(gml_GeometricComponent const* edge, cax_SeedControls& controls) {
  SeedControlAttrib const* a = Find<SeedControlAttrib>(edge, SeedControlAttribType);
  controls = a ? a->controls : cax_SeedControls();
  return a != nullptr;
}

void gml_SetSeedControlData(gml_GeometricComponent const* edge, cax_SeedControls const& controls) {
  if (edge) FindOrAdd<SeedControlAttrib>(edge, SeedControlAttribType)->controls = controls;
}

namespace {
// Replaces the attribute of the type on `to` by a copy of the one on `from`.
void CopyAttrib(gml_GeometricComponent const* from, gml_GeometricComponent const* to, int type) {
  auto* owner = const_cast<gml_GeometricComponent*>(to);
  if (att_Attrib* old = owner->FindAttrib(type)) owner->RemoveAttrib(old);
  if (att_Attrib const* a = from->FindAttrib(type))
    if (att_Attrib* copy = a->CopyForOwnerCopy()) owner->AppendAttrib(copy);
}
}  // namespace

bool gml_CopyPropFromTo(gml_GeometricComponent const* from, gml_GeometricComponent const* to, int kind) {
  if (!from || !to || (kind != cax_PK_MeshControls && kind != cax_PK_ElementTypes)) return false;
  if (from != to) CopyAttrib(from, to, kind == cax_PK_MeshControls ? MeshControlAttribType : ElemTypeAttribType);
  return true;
}

cax_ElemControls gml_GetElementTypeData(gml_GeometricComponent const* gc, unsigned scope) {
  ElemTypeAttrib const* a = Find<ElemTypeAttrib>(gc, ElemTypeAttribType);
  if (!a) return cax_ElemControls();
  auto it = a->byScope.find(scope);
  return it == a->byScope.end() ? cax_ElemControls() : it->second;
}

void gml_SetElementTypeData(gml_GeometricComponent const* gc, unsigned scope, cax_ElemControls const& data) {
  if (gc) FindOrAdd<ElemTypeAttrib>(gc, ElemTypeAttribType)->byScope[scope] = data;
}

gml_ModelProperties gml_GetModelProperties(gml_GeometricModel const* model) {
  ModelPropertiesAttrib const* a = Find<ModelPropertiesAttrib>(model, ModelPropertiesAttribType);
  return a ? a->properties : gml_ModelProperties();
}

void gml_SetModelProperties(gml_GeometricModel* model, gml_ModelProperties const& properties) {
  if (model) FindOrAdd<ModelPropertiesAttrib>(model, ModelPropertiesAttribType)->properties = properties;
}

bool gml_IsFaceIn2DSpace(gml_FaceGI const* face) {
  if (!face) return false;
  // A piece of an auxiliary model answers as the face it was cut from.
  gml_GeometricComponent const* gc = face;
  for (int step = 0; step < 8 && gc->PtrOriginalGC(); ++step) gc = gc->PtrOriginalGC();
  int const space = gml_GetModelProperties(gc->Model()).space;
  return space == bdo_TWO_D_PLANAR || space == bdo_AXISYMMETRIC;
}

namespace {
// The component that carries the mark: an edge for a coedge.
gml_GeometricComponent const* CrackOwner(gml_GeometricComponent const* gc) {
  if (auto const* c = gml_Cast<gml_CoedgeGI>(gc)) return c->Edge();
  return gc;
}
}  // namespace

bool gml_GCIsSeamCrack(gml_GeometricComponent const* gc) {
  return Find<SeamCrackAttrib>(CrackOwner(gc), SeamCrackAttribType) != nullptr;
}

void gml_SetGCSeamCrack(gml_GeometricComponent const* gc, bool on) {
  gc = CrackOwner(gc);
  if (!gc) return;
  SeamCrackAttrib* a = Find<SeamCrackAttrib>(gc, SeamCrackAttribType);
  if (on && !a) att_Attach(*const_cast<gml_GeometricComponent*>(gc), std::make_unique<SeamCrackAttrib>());
  if (!on && a) const_cast<gml_GeometricComponent*>(gc)->RemoveAttrib(a);
}

bool gml_FaceTwoSided(gml_FaceGI const* face) {
  return face && !face->PtrFrontCell() && !face->PtrBackCell();
}

bool gml_FaceIsShell(gml_FaceGI const* face) {
  return face && (!face->Shell() || !face->Shell()->Cell()) && !face->PtrFrontCell() && !face->PtrBackCell();
}
