#include "mms_MeshRegion.h"

#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "atr_Translate.h"
#include "gml_Lists.h"
#include "msh_Mesh.h"
#include "msh_Smoother.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

// The attribute base's identifier, as the type table records it.
constexpr int AttribBaseTypeId = (823 << 16) | 1;
constexpr int RegionBase = int((unsigned(mms_Component) << 16) | 1u);

// One entry a class: the value 7, the base recorded and the class name; the
// class number keys the entry.
typ_Entry const typeTable[] = {
    {0, nullptr, 0, 0},
    {mms_CN_MeshRegion, "mms_MeshRegion", 7, AttribBaseTypeId},
    {mms_CN_MRTopRect, "mms_MRTopRect", 7, RegionBase},
    {mms_CN_MRMidPtSub2D, "mms_MRMidPtSub2D", 7, RegionBase},
    {mms_CN_MRTopHex, "mms_MRTopHex", 7, RegionBase},
    {mms_CN_MRMidPtSub3D, "mms_MRMidPtSub3D", 7, RegionBase},
    {mms_CN_MRSweep2D, "mms_MRSweep2D", 7, RegionBase},
    {mms_CN_MRAutoTri, "mms_MRAutoTri", 7, RegionBase},
    {mms_CN_MRRevolve1DSide, "mms_MRRevolve1DSide", 7, RegionBase},
    {mms_CN_MRAutoQuadMA, "mms_MRAutoQuadMA", 7, RegionBase},
    {mms_CN_MRRevolve1D, "mms_MRRevolve1D", 7, RegionBase},
    {mms_CN_MREdge, "mms_MREdge", 7, RegionBase},
    {mms_CN_MRAutoTet, "mms_MRAutoTet", 7, RegionBase},
    {mms_CN_MeshabilityAttribs, "mms_MeshabilityAttribs", 7, AttribBaseTypeId},
    {mms_CN_MRGenSweep2D, "mms_MRGenSweep2D", 7, RegionBase},
    {mms_CN_MRRevolve2D, "mms_MRRevolve2D", 7, RegionBase},
    {mms_CN_MRSweep1D, "mms_MRSweep1D", 7, RegionBase},
    {mms_CN_MRBasicSweep2D, "mms_MRBasicSweep2D", 7, RegionBase},
    {mms_CN_MRUniformSweep2D, "mms_MRUniformSweep2D", 7, int(mms_TypeIdOf(mms_CN_MRBasicSweep2D))},
    {mms_CN_MRBottomUp3D, "mms_MRBottomUp3D", 7, RegionBase},
    // The quad-morph region has an identifier too; without its entry type
    // queries on it would find nothing.
    {mms_CN_MRQuadMorph, "mms_MRQuadMorph", 7, RegionBase},
};

mms_MeshRegion* AsRegion(att_Attrib* a) {
  return a && a->AttribType() == mms_AT_MeshRegion ? static_cast<mms_MeshRegion*>(a) : nullptr;
}

// The first region from `a` on (a itself included) that satisfies `pred`.
template <class Pred>
mms_MeshRegion* FindFrom(att_Attrib* a, Pred pred) {
  for (; a; a = a->Next())
    if (mms_MeshRegion* r = AsRegion(a))
      if (pred(*r)) return r;
  return nullptr;
}

att_Attrib* Head(gml_GeometricComponent const* gc) { return gc ? gc->GetAttrib() : nullptr; }
att_Attrib* After(mms_MeshRegion const* r) { return r ? r->Next() : nullptr; }

}  // namespace

typ_ArchCompEntry mms_ArchEntry() { return typ_ArchCompEntry(typeTable, int(sizeof typeTable / sizeof typeTable[0])); }

char const* mms_TypeTableName(unsigned typeId) {
  if (typ_ArchCompTable::ComponentOf(int(typeId)) != mms_Component) return nullptr;
  int n = typ_ArchCompTable::ClassOf(int(typeId));
  for (typ_Entry const& e : typeTable)
    if (e.name && e.classNumber == n) return e.name;
  return nullptr;
}

// ---- outcome record

void mms_RegionMeshOutcome::Reset() {
  for (auto& f : flags_) f = 0;
  flags_[Success] = 1;
}

void mms_RegionMeshOutcome::SetFailure(Flag f) {
  flags_[f] = 1;
  if (f != Success) flags_[Success] = 0;
}

void mms_RegionMeshOutcome::SetTriFailure(cow_String const& message) {
  triMessage_ = message;
  SetFailure(TriangleFailed);
}

void mms_RegionMeshOutcome::SetTetFailure(cow_String const& message) {
  tetMessage_ = message;
  SetFailure(TetrahedronFailed);
}

// ---- region

mms_MeshRegion::mms_MeshRegion(gml_GeometricComponent const* component, bool frontSide, bool attach, bool active)
    : frontSide_(frontSide), component_(component), attach_(attach), active_(active) {
  if (attach) AttachAttribToOwner();
}

mms_MeshRegion::mms_MeshRegion() = default;

mms_MeshRegion::mms_MeshRegion(mms_MeshRegion const& other)
    : att_Attrib(other),
      frontSide_(other.frontSide_),
      component_(other.component_),
      auxModelKind_(other.auxModelKind_),
      partMesh_(other.partMesh_),
      adaptivity_(other.adaptivity_) {}

mms_MeshRegion& mms_MeshRegion::operator=(mms_MeshRegion const& other) {
  if (this == &other) return *this;
  component_ = other.component_;
  outcome_ = std::make_unique<mms_RegionMeshOutcome>();
  mesh_ = nullptr;
  partMesh_ = nullptr;
  return *this;
}

mms_MeshRegion::~mms_MeshRegion() {
  if (att_AttribOwner* owner = Owner()) owner->DetachAttrib(this);
  mesh_ = nullptr;
  partMesh_ = nullptr;
  adaptivity_ = nullptr;
}

void mms_MeshRegion::AttachAttribToOwner() {
  if (!component_ || Owner()) return;
  const_cast<gml_GeometricComponent*>(component_)->AppendAttrib(this);
}

bool mms_MeshRegion::IsEdgeInVarray(std::vector<gml_GeometricComponent const*> const& components,
                                    gml_CoedgeGI const* coedge) {
  if (!coedge) return false;
  gml_EdgeGI const* edge = coedge->Edge();
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    if (gc == edge) return true;
    if (gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(gc))
      if (c->Edge() == edge) return true;
  }
  return false;
}

std::unique_ptr<msh_Mesh> mms_MeshRegion::GenerateMesh() { return nullptr; }

void mms_MeshRegion::SmoothMesh(msh_Mesh* mesh) {
  if (!smoothing_) return;
  msh_Smoother smoother(NumSmoothingIterations(), 0);
  // Nodes on faces go back onto their face's surface.
  smoother.SetSurfaces([](gml_FaceGI const* face, TopoDS_Face& surface) {
    surface = TopoDS::Face(face->Shape());
    return !surface.IsNull();
  });
  for (int i = 0; i < 3; ++i)
    if (!switches_[i]) smoother.SetOption(msh_Smoother::Option(i), false);
  if (mesh && mesh->TypeId() == msh_Mesh2D::ClassTypeId)
    smoother.Smooth2D(static_cast<msh_Mesh2D*>(mesh));
  else if (mesh && mesh->TypeId() == msh_Mesh3D::ClassTypeId)
    smoother.Smooth3D(static_cast<msh_Mesh3D*>(mesh));
}

// ---- lookups

mms_MeshRegion* mms_GetFirstMeshRegion(gml_GeometricComponent const* gc) {
  return FindFrom(Head(gc), [](mms_MeshRegion const&) { return true; });
}

mms_MeshRegion* mms_GetNextMeshRegion(mms_MeshRegion const* region) {
  return FindFrom(After(region), [](mms_MeshRegion const&) { return true; });
}

mms_MeshRegion* mms_GetMeshRegion(gml_GeometricComponent const* gc) {
  return FindFrom(Head(gc), [](mms_MeshRegion const& r) { return r.IsActive(); });
}

mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face) {
  return mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(face));
}

mms_MeshRegion* mms_GetMeshRegion(gml_CellGI const* cell) {
  return mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(cell));
}

mms_MeshRegion* mms_GetMeshRegionByType(gml_GeometricComponent const* gc, mms_MeshRegionType type) {
  return FindFrom(Head(gc), [type](mms_MeshRegion const& r) { return r.RegionType() == type; });
}

mms_MeshRegion* mms_GetNextMeshRegionByType(mms_MeshRegion const* region, mms_MeshRegionType type) {
  return FindFrom(After(region), [type](mms_MeshRegion const& r) { return r.RegionType() == type; });
}

mms_MeshRegion* mms_GetFirstMeshRegion(gml_FaceGI const* face, bool front) {
  return FindFrom(Head(face), [front](mms_MeshRegion const& r) { return r.OnFrontSide() == front; });
}

mms_MeshRegion* mms_GetNextMeshRegion(mms_MeshRegion const* region, bool front) {
  return FindFrom(After(region), [front](mms_MeshRegion const& r) { return r.OnFrontSide() == front; });
}

mms_MeshRegion* mms_GetMeshRegion(gml_GeometricComponent const* gc, mms_MeshRegionType type, bool front) {
  return FindFrom(Head(gc),
                  [type, front](mms_MeshRegion const& r) { return r.RegionType() == type && r.OnFrontSide() == front; });
}

mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, mms_MeshRegionType type, gml_CellGI const* cell) {
  return mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(face), type, gml_FrontCell(face, cell));
}

mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, bool front) {
  return FindFrom(Head(face), [front](mms_MeshRegion const& r) { return r.IsActive() && r.OnFrontSide() == front; });
}

mms_MeshRegion* mms_GetMeshRegion(gml_FaceGI const* face, gml_CellGI const* cell) {
  if (face && cell && (face->PtrFrontCell() == cell || face->PtrBackCell() == cell))
    return mms_GetMeshRegion(face, gml_FrontCell(face, cell));
  NEX_THROW(mut_MesException(atr_Translate("mms_MeshRegion:Data corruption detected"), false));
}

// ---- clearing

void mms_ClearMeshRegions(gml_GeometricComponent const* gc) {
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r;) {
    mms_MeshRegion* next = mms_GetNextMeshRegion(r);
    delete r;
    r = next;
  }
  gml_CellGI const* cell = gml_Cast<gml_CellGI>(gc);
  if (!cell) return;
  for (gml_FaceGI* face : gml_GetCellFaces(cell)) {
    delete mms_GetMeshRegionByType(face, mms_MRT_AutoQuadMA);
    delete mms_GetMeshRegionByType(face, mms_MRT_AutoTri);
  }
}

void mms_DeactivateMeshRegions(gml_GeometricComponent const* gc) {
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) r->SetActive(false);
}
