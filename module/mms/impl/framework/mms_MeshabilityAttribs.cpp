#include "mms_MeshabilityAttribs.h"

#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "mut_MesherOptions.h"
#include "omi_Singleton.h"

namespace {

template <class A>
A* FindOfType(gml_GeometricComponent const* gc, int type) {
  return gc ? static_cast<A*>(gc->FindAttrib(type)) : nullptr;
}

void Append(gml_GeometricComponent const* gc, att_Attrib* a) {
  if (gc) const_cast<gml_GeometricComponent*>(gc)->AppendAttrib(a);
}

void Unhook(att_Attrib* a) {
  if (att_AttribOwner* owner = a->Owner()) owner->DetachAttrib(a);
}

mut_MesherOptions const& Options() { return *omi_Singleton<mut_MesherOptions>::Instance(); }

bool QuadTopology(int t) { return t == 3 || t == 4; }
bool HexTopology(int t) { return t == 7 || t == 8; }

// The face topology that goes with the default cell topology.
int DerivedFaceTopology() {
  switch (Options().DefaultCellTopology()) {
    case 5:
      return 2;
    case 6:
      return 4;
    case 7:
      return 3;
    default:
      return Options().DefaultShellTopology();
  }
}

}  // namespace

// ---- meshability attribute

mms_MeshabilityAttribs::mms_MeshabilityAttribs(gml_GeometricComponent const* component) : component_(component) {
  InitMeshability();
  Append(component, this);
}

mms_MeshabilityAttribs::mms_MeshabilityAttribs(mms_MeshabilityAttribs const& other,
                                               gml_GeometricComponent const* component)
    : att_Attrib(other),
      component_(component),
      tested_(other.tested_),
      systemMappable_(other.systemMappable_),
      preventsTrans_(other.preventsTrans_),
      preventsQuadTriTrans_(other.preventsQuadTriTrans_),
      preventsUniform_(other.preventsUniform_),
      mapped_(other.mapped_),
      swept_(other.swept_),
      revolvedDegen_(other.revolvedDegen_),
      revolvedNoDegen_(other.revolvedNoDegen_),
      activeTechnique_(0) {
  if (component && component->Kind() == gml_FaceKind)
    if (mms_MeshabilityAttribs* old = mms_GetMeshabilityAttribs(component)) delete old;
  Append(component, this);
}

mms_MeshabilityAttribs::~mms_MeshabilityAttribs() { Unhook(this); }

mms_MeshabilityAttribs* mms_MeshabilityAttribs::CopyToComponent(gml_GeometricComponent const* component) const {
  return new mms_MeshabilityAttribs(*this, component);
}

cax_MeshTechnique mms_MeshabilityAttribs::GetActiveMeshTech() const {
  return component_ && component_->Kind() == gml_CellKind ? activeTechnique_ : 4;
}

void mms_MeshabilityAttribs::SetSystemPreventsUniform(bool on) {
  preventsUniform_ = on;
  if (on) preventsTrans_ = false;
}

void mms_MeshabilityAttribs::SetSystemMappable(bool on) {
  systemMappable_ = on;
  tested_ = true;
}

void mms_MeshabilityAttribs::SetCanBeMapped(bool on) {
  mapped_ = on;
  tested_ = true;
}

void mms_MeshabilityAttribs::SetCanBeSwept(bool on) {
  swept_ = on;
  tested_ = true;
}

void mms_MeshabilityAttribs::SetCanBeRevldDegen(bool on) {
  revolvedDegen_ = on;
  tested_ = true;
}

void mms_MeshabilityAttribs::SetCanBeRevldNoDegen(bool on) {
  revolvedNoDegen_ = on;
  tested_ = true;
}

void mms_MeshabilityAttribs::InitMeshability() {
  tested_ = systemMappable_ = preventsTrans_ = preventsQuadTriTrans_ = preventsUniform_ = false;
  mapped_ = swept_ = revolvedDegen_ = revolvedNoDegen_ = false;
  activeTechnique_ = 0;
}

// ---- geometry acceptance cache

mms_GeomAcceptAttrib::mms_GeomAcceptAttrib(gml_GeometricComponent const* component) {
  if (!mms_FindGeomAcceptAttrib(component)) Append(component, this);
}

mms_GeomAcceptAttrib::mms_GeomAcceptAttrib(mms_GeomAcceptAttrib const& other, gml_GeometricComponent const* component)
    : att_Attrib(other), state_(other.state_), setting_(other.setting_) {
  if (!mms_FindGeomAcceptAttrib(component)) Append(component, this);
}

mms_GeomAcceptAttrib::~mms_GeomAcceptAttrib() { Unhook(this); }

// ---- lookups

mms_MeshabilityAttribs* mms_GetMeshabilityAttribs(gml_GeometricComponent const* gc) {
  return FindOfType<mms_MeshabilityAttribs>(gc, mms_AT_Meshability);
}

mms_GeomAcceptAttrib* mms_FindGeomAcceptAttrib(gml_GeometricComponent const* gc) {
  return FindOfType<mms_GeomAcceptAttrib>(gc, mms_AT_GeomAccept);
}

bool mms_SweepSideFace(gml_CellGI const* cell, gml_FaceGI const* face) {
  mms_MeshRegion const* r = mms_GetMeshRegion(cell);
  if (!r || (r->RegionType() != mms_MRT_Sweep && r->RegionType() != mms_MRT_Revolve)) return false;
  return r->HasSideFace(face);
}

bool mms_FaceIsSystemMappable(gml_FaceGI const* face) {
  if (!face) return false;
  if (mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(face))
    if (a->SystemMappable()) return true;
  if (gml_FaceTwoSided(face)) return false;
  for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()}) {
    if (!cell) continue;
    mms_MeshRegion const* r = mms_GetMeshRegion(cell);
    if (!r) continue;
    if (r->RegionType() == mms_MRT_TopHex || r->RegionType() == mms_MRT_MidPtSub3D) return true;
    if (mms_SweepSideFace(cell, face)) return true;
  }
  return false;
}

void mms_SetMappabilityOfChildFaces(gml_GeometricModel const* model, int persistentFaceId) {
  if (!model) return;
  for (gml_GeometricComponent* gc : gml_GetSplitGCs(model, gml_FaceKind, persistentFaceId)) {
    mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(gc);
    if (!a) a = att_MakeOnChain<mms_MeshabilityAttribs>(gc);
    a->SetSystemMappable(true);
  }
}

void mms_SetMappabilityOfChildFaces(gml_FaceGI const* face) {
  if (face) mms_SetMappabilityOfChildFaces(face->Model(), face->PersistentId());
}

// ---- effective controls

cax_MeshControls mms_GetMeshControls(gml_GeometricComponent const* gc) {
  mut_MesherOptions const& opts = Options();
  cax_MeshControls c = gml_GetMeshControlData(gc);
  if (c.AllowStructAlg() == 0) c.SetAllowStructAlg(opts.AllowStructuredByDefault() ? 1 : 2);
  int const A = c.Algorithm();
  bool const isFace = gc && gc->Kind() == gml_FaceKind;
  bool const isCell = gc && gc->Kind() == gml_CellKind;
  mms_MeshabilityAttribs const* attr = mms_GetMeshabilityAttribs(gc);

  if (!attr || !attr->MeshabilityTested()) {
    if (c.Technique() == 0 && isFace) c = cax_MeshControls(c.Topology(), 1, c.Transition(), c.AllowStructAlg(), c.Real());
    if (A == 0) {
      if (c.Technique() == 1 && QuadTopology(c.Topology())) c.SetAlgorithm(opts.DefaultAlgorithm());
      if (isCell && c.Technique() == 3) c.SetAlgorithm(HexTopology(c.Topology()) ? opts.DefaultAlgorithm() : A);
    }
    return c;
  }

  int const T = c.Technique();
  bool const replace = T == 0 || T == 4 || (T == 2 && !attr->CanBeMapped()) ||
                       (T == 3 && !attr->CanBeSwept() && !attr->CanBeRevolved());
  int a = A;
  if (A == 0) {
    if (T == 1 || (T == 0 && isFace)) {
      if (QuadTopology(c.Topology())) {
        c.SetAlgorithm(opts.DefaultAlgorithm());
        a = opts.DefaultAlgorithm();
      }
    }
    if (isCell && T == 3) c.SetAlgorithm(HexTopology(c.Topology()) ? opts.DefaultAlgorithm() : A);
  }
  if (replace) {
    int topology = c.Topology(), transition = c.Transition(), permission = c.AllowStructAlg();
    double real = c.Real();
    if (topology == 0) {
      gml_FaceGI const* face = gml_Cast<gml_FaceGI>(gc);
      topology = isCell ? opts.DefaultCellTopology()
                        : (face && gml_FaceIsShell(face)) ? opts.DefaultShellTopology() : DerivedFaceTopology();
      transition = opts.AllowTransitionByDefault() ? 1 : 2;
      permission = opts.AllowStructuredByDefault() ? 1 : 2;
      real = 0.0;
    }
    int const technique = isFace ? 1 : attr->GetActiveMeshTech();
    c = cax_MeshControls(topology, technique, transition, permission, real);
    if (technique == 1) c.SetAlgorithm(QuadTopology(topology) ? opts.DefaultAlgorithm() : a);
    if (isCell && technique == 3) c.SetAlgorithm(HexTopology(topology) ? opts.DefaultAlgorithm() : a);
  }
  return c;
}

cax_MeshTopology mms_GetMeshTopology(gml_GeometricComponent const* gc) {
  if (gc && gc->Kind() == gml_EdgeKind) return 1;
  return mms_GetMeshControls(gc).Topology();
}

cax_MeshTechnique mms_GetMeshTechnique(gml_GeometricComponent const* gc) { return mms_GetMeshControls(gc).Technique(); }
cax_MeshAlgorithm mms_GetMeshAlgorithm(gml_GeometricComponent const* gc) { return mms_GetMeshControls(gc).Algorithm(); }
cax_MeshTransition mms_GetMeshTransition(gml_GeometricComponent const* gc) {
  return mms_GetMeshControls(gc).Transition();
}
cax_AllowStructAlg mms_GetAllowStructAlg(gml_GeometricComponent const* gc) {
  return mms_GetMeshControls(gc).AllowStructAlg();
}

mms_MeshTransType mms_GetMeshTransType(gml_GeometricComponent const* gc) {
  cax_MeshControls const c = mms_GetMeshControls(gc);
  switch (c.Topology()) {
    case 2:
    case 5:
      return 4;
    case 3:
    case 7:
      return c.Transition() == 2 ? 1 : c.Transition() == 1 ? 2 : 0;
    case 4:
    case 8:
      return 3;
    case 6:
      return 5;
    default:
      return 0;
  }
}
