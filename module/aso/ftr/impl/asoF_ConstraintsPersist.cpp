// Stored forms of the position constraints (version 800 of each class).
// Geometry handles are written as the object they hold, or as the empty
// object; coordinate-system references as the names they hold.
#include "asoF_Constraints.h"
#include "cls_ClassMetadata.h"
#include "geu_Persist.h"

namespace {
int const kVersion = 800;
cls_FieldHandle const hInstance("_instId", 0), hFixed("_fixedInstIds", 1);
cls_FieldHandle const hEdge("_edge", 0), hRefEdge("_refEdge", 1), hAlign("_align", 2);
cls_FieldHandle const hPlane("_plane", 0), hRefPlane("_refPlane", 1), hAlignFace("_alignFace", 2);
cls_FieldHandle const hMovableSet("_movable_regionId", 0), hFixedSet("_fixed_regionId", 1), hDir("_dir", 2),
    hIsFace("_is_face", 3), hIsFaceEdges("_is_face_edges", 4);
cls_FieldHandle const hCsys("_csys", 0), hRefCsys("_refCsys", 1);
cls_FieldHandle const hDot("_dot", 0), hRefDot("_refDot", 1);

template <class T>
std::shared_ptr<T const> ReadHandle(cls_ReadVisitor const& r, cls_FieldHandle const& h, unsigned typeId) {
  return std::shared_ptr<T const>(r.ReadObject<T>(h, typeId));
}

void WriteLine(cls_WriteVisitor const& w, cls_FieldHandle const& h, gsl_StLine const* line) {
  if (line)
    gsl_WriteStLine(cls_WriteVisitor(w, h), *line);
  else
    w.WriteNullObject(h, gsl_StLine::TypeId());
}
void WritePlane(cls_WriteVisitor const& w, cls_FieldHandle const& h, gsl_Plane const* plane) {
  if (plane)
    gsl_WritePlane(cls_WriteVisitor(w, h), *plane);
  else
    w.WriteNullObject(h, gsl_Plane::TypeId());
}
void WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, gsl_Dot const* dot) {
  if (dot)
    gsl_WriteDot(cls_WriteVisitor(w, h), *dot);
  else
    w.WriteNullObject(h, gsl_DotTypeId);
}

// The kind's metadata after its parent asoF_Position.
template <class T>
void AddKind(cls_ClassRegistrar& reg, char const* name) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<T>>(name, kVersion, asoF_Position::TypeId()));
}
}  // namespace

asoF_Position::asoF_Position(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      movable_(r.ReadUInt(hInstance)),
      fixed_(r.ReadIntList(hFixed)),
      uid_(r.GetUid()) {}

void asoF_Position::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteUInt(hInstance, movable_);
  w.WriteIntList(hFixed, fixed_);
}

void asoF_PositionMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<asoF_Position>>("asoF_Position", kVersion, ftr_Feature::TypeId()));
  reg.AddAttribute(hInstance, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hFixed, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
}

asoF_CoincidentPoint::asoF_CoincidentPoint(cls_ReadVisitor const& r)
    : asoF_Position(cls_ReadVisitor(r, asoF_Position::TypeId())),
      dot_(ReadHandle<gsl_Dot>(r, hDot, gsl_DotTypeId)),
      refDot_(ReadHandle<gsl_Dot>(r, hRefDot, gsl_DotTypeId)) {}

void asoF_CoincidentPoint::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Position::DBWrite(cls_WriteVisitor(w, asoF_Position::TypeId()));
  WriteDot(w, hDot, dot_.get());
  WriteDot(w, hRefDot, refDot_.get());
}

void asoF_CoincidentPointMD(cls_ClassRegistrar& reg) {
  AddKind<asoF_CoincidentPoint>(reg, "asoF_CoincidentPoint");
  for (auto const* h : {&hDot, &hRefDot}) reg.AddAttribute(*h, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
}

asoF_EdgeEdge::asoF_EdgeEdge(cls_ReadVisitor const& r)
    : asoF_Position(cls_ReadVisitor(r, asoF_Position::TypeId())),
      edge_(ReadHandle<gsl_StLine>(r, hEdge, gsl_StLine::TypeId())),
      refEdge_(ReadHandle<gsl_StLine>(r, hRefEdge, gsl_StLine::TypeId())),
      align_(r.ReadBool(hAlign)) {}

void asoF_EdgeEdge::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Position::DBWrite(cls_WriteVisitor(w, asoF_Position::TypeId()));
  WriteLine(w, hEdge, edge_.get());
  WriteLine(w, hRefEdge, refEdge_.get());
  w.WriteBool(hAlign, align_);
}

void asoF_EdgeEdgeMD(cls_ClassRegistrar& reg) {
  AddKind<asoF_EdgeEdge>(reg, "asoF_EdgeEdge");
  for (auto const* h : {&hEdge, &hRefEdge}) reg.AddAttribute(*h, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hAlign, cls_AttrBool, 1, cls_CollSingle);
}

asoF_FaceFace::asoF_FaceFace(cls_ReadVisitor const& r)
    : asoF_Position(cls_ReadVisitor(r, asoF_Position::TypeId())),
      plane_(ReadHandle<gsl_Plane>(r, hPlane, gsl_Plane::TypeId())),
      refPlane_(ReadHandle<gsl_Plane>(r, hRefPlane, gsl_Plane::TypeId())),
      alignFace_(r.ReadBool(hAlignFace)) {}

void asoF_FaceFace::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Position::DBWrite(cls_WriteVisitor(w, asoF_Position::TypeId()));
  WritePlane(w, hPlane, plane_.get());
  WritePlane(w, hRefPlane, refPlane_.get());
  w.WriteBool(hAlignFace, alignFace_);
}

void asoF_FaceFaceMD(cls_ClassRegistrar& reg) {
  AddKind<asoF_FaceFace>(reg, "asoF_FaceFace");
  for (auto const* h : {&hPlane, &hRefPlane}) reg.AddAttribute(*h, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hAlignFace, cls_AttrBool, 1, cls_CollSingle);
}

asoF_ParallelCsys::asoF_ParallelCsys(cls_ReadVisitor const& r)
    : asoF_Position(cls_ReadVisitor(r, asoF_Position::TypeId())),
      csys_(r.ReadStringList(hCsys)),
      refCsys_(r.ReadStringList(hRefCsys)) {}

void asoF_ParallelCsys::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Position::DBWrite(cls_WriteVisitor(w, asoF_Position::TypeId()));
  w.WriteStringList(hCsys, csys_.Names());
  w.WriteStringList(hRefCsys, refCsys_.Names());
}

void asoF_ParallelCsysMD(cls_ClassRegistrar& reg) {
  AddKind<asoF_ParallelCsys>(reg, "asoF_ParallelCsys");
  for (auto const* h : {&hCsys, &hRefCsys}) reg.AddAttribute(*h, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
}

asoF_ContactGeom::asoF_ContactGeom(cls_ReadVisitor const& r)
    : asoF_Position(cls_ReadVisitor(r, asoF_Position::TypeId())),
      movableSet_(r.ReadInt(hMovableSet)),
      fixedSet_(r.ReadInt(hFixedSet)),
      dir_(gsl_ReadVector(cls_ReadVisitor(r, hDir))),
      isFace_(r.ReadBool(hIsFace)),
      isFaceEdges_(r.ReadBool(hIsFaceEdges)) {}

void asoF_ContactGeom::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  asoF_Position::DBWrite(cls_WriteVisitor(w, asoF_Position::TypeId()));
  w.WriteInt(hMovableSet, movableSet_);
  w.WriteInt(hFixedSet, fixedSet_);
  gsl_WriteVector(cls_WriteVisitor(w, hDir), dir_);
  w.WriteBool(hIsFace, isFace_);
  w.WriteBool(hIsFaceEdges, isFaceEdges_);
}

void asoF_ContactGeomMD(cls_ClassRegistrar& reg) {
  AddKind<asoF_ContactGeom>(reg, "asoF_ContactGeom");
  reg.AddAttribute(hMovableSet, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hFixedSet, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDir, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hIsFace, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hIsFaceEdges, cls_AttrBool, 1, cls_CollSingle);
}
