#include "geu_Persist.h"

#include <memory>

#include "cls_ClassMetadata.h"
#include "gmu_AxisLine.h"
#include "mem_OwnedAs.h"
#include "plt_Libraries.h"

namespace {
cls_FieldHandle const hX("x", 0), hY("y", 1), hZ("z", 2), hW("w", 3);
cls_FieldHandle const hWords("_words", 0), hPoint("_point", 1);
cls_FieldHandle const hEdgeWords("_edgeWords", 0), hStart("_start", 1), hEnd("_end", 2), hClosed("_closed", 3);
// A face descriptor made from edges: their number and their descriptors.
cls_FieldHandle const hNumEdges("_num_edges", 0), hEdges("_edges", 1);
cls_FieldHandle const hDotPoint("_point", 0), hDotPlainOwner("_owner", 1);
cls_FieldHandle const hMatrixRows("_rows", 0);
cls_FieldHandle const hPlanePoint("_point", 0), hPlaneDirection("_direction", 1);
cls_FieldHandle const hLinePoint("_point", 0), hLineDirection("_direction", 1), hWord0("_word0", 2),
    hWord1("_word1", 3);
cls_FieldHandle const hEntity("_descriptor", 0), hOwner("_owner", 1), hFlip("_flip", 2);
cls_FieldHandle const hDotMethod("_method", 0), hDotEntity("_descriptor", 1), hDotParam("_param", 2),
    hDotInstance("_instance", 3), hDotOwner("_owner", 4);

// Metadata of a value class written and made by free functions.
class geu_ValueAdapter : public cls_ClassMetadata {
public:
  using Writer = void (*)(void const*, cls_WriteVisitor const&);
  using Maker = void* (*)(cls_ReadVisitor const&);
  using Deleter = void (*)(void const*);
  geu_ValueAdapter(char const* name, unsigned typeId, unsigned parent, Writer w, Maker m, Deleter d)
      : cls_ClassMetadata(name, typeId, DefaultVersion, m != nullptr, parent), write_(w), make_(m), delete_(d) {}
  void DBWrite(void const* object, cls_WriteVisitor const& w) const override { write_(object, w); }
  void DeleteObject(void const* object) const override {
    if (object) delete_(object);
  }
  void* Ctor(cls_ReadVisitor const& r) const override { return make_ ? make_(r) : cls_ClassMetadata::Ctor(r); }

private:
  Writer write_;
  Maker make_;
  Deleter delete_;
};

void WriteXyz(cls_WriteVisitor const& w, double x, double y, double z) {
  w.WriteDouble(hX, x);
  w.WriteDouble(hY, y);
  w.WriteDouble(hZ, z);
}

// The base descriptor's level: six words and the reference point.
void WriteDescriptorBase(cls_WriteVisitor const& w, geu_GeomDescriptor const& d) {
  if (!w.StartWrite(unsigned(geu_GeomDescriptor::TypeId()), cls_Uid())) return;
  cow_List<int> words;
  for (int i = 0; i < 6; ++i) words.Append(d.Word(i));
  w.WriteIntList(hWords, words);
  gsl_WritePoint(cls_WriteVisitor(w, hPoint), d.ReferencePoint());
}

void ReadDescriptorBase(cls_ReadVisitor const& r, geu_GeomDescriptor& d) {
  cls_ReadVisitor base(r, unsigned(geu_GeomDescriptor::TypeId()));
  cow_List<int> words = base.ReadIntList(hWords);
  for (int i = 0; i < 6 && i < words.Length(); ++i) d.SetWord(i, words[i]);
  d.SetReferencePoint(gsl_ReadPoint(cls_ReadVisitor(base, hPoint)));
}

template <class D>
void* MakeDescriptor(cls_ReadVisitor const& r) {
  D* d = new D();
  ReadDescriptorBase(r, *d);
  return d;
}

void* MakeEdgeDescriptor(cls_ReadVisitor const& r) {
  auto* d = new geu_EdgeDescriptor();
  ReadDescriptorBase(r, *d);
  cow_List<int> stored = r.ReadIntList(hEdgeWords);
  int words[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < stored.Length(); ++i) words[i] = stored[i];
  d->SetEdgeData(words, gsl_ReadPoint(cls_ReadVisitor(r, hStart)), gsl_ReadPoint(cls_ReadVisitor(r, hEnd)),
                 r.ReadBool(hClosed));
  return d;
}

void* MakeFaceDescriptor(cls_ReadVisitor const& r) {
  auto* d = new geu_FaceDescriptor();
  ReadDescriptorBase(r, *d);
  cls_ReadVisitor list(r, hEdges);
  if (list.IsEmpty()) return d;
  cls_ListReader lr = list.GetListReader();
  int stored = r.ReadInt(hNumEdges);
  for (int i = 0; i < stored && lr.HasNext(); ++i) {
    lr.Next();
    std::unique_ptr<geu_GeomDescriptor> e =
        lr.IsNull() ? nullptr : lr.Object<geu_GeomDescriptor>(unsigned(geu_EdgeDescriptor::TypeId()));
    // A damaged entry leaves the edge out: the feature then finds fewer
    // edges than it recorded and fails, as for an edge that is gone.
    if (auto const* edge = dynamic_cast<geu_EdgeDescriptor const*>(e.get())) d->AddEdgeDescriptor(*edge);
  }
  return d;
}

void WriteDescriptorObject(void const* o, cls_WriteVisitor const& w) {
  geu_WriteDescriptor(w, *static_cast<geu_GeomDescriptor const*>(o));
}
void DeleteDescriptor(void const* o) { delete static_cast<geu_GeomDescriptor const*>(o); }

void WritePointObject(void const* o, cls_WriteVisitor const& w) { gsl_WritePoint(w, *static_cast<gsl_Point const*>(o)); }
void* MakePoint(cls_ReadVisitor const& r) { return new gsl_Point(gsl_ReadPoint(r)); }
void DeletePoint(void const* o) { delete static_cast<gsl_Point const*>(o); }
void WriteVectorObject(void const* o, cls_WriteVisitor const& w) {
  gsl_WriteVector(w, *static_cast<gsl_PersistentVector const*>(o));
}
void* MakeVector(cls_ReadVisitor const& r) { return new gsl_PersistentVector(gsl_ReadVector(r)); }
void DeleteVector(void const* o) { delete static_cast<gsl_PersistentVector const*>(o); }
void WriteDotObject(void const* o, cls_WriteVisitor const& w) { gsl_WriteDot(w, *static_cast<gsl_Dot const*>(o)); }
void* MakeDot(cls_ReadVisitor const& r) {
  return new gsl_Dot(gsl_ReadPoint(cls_ReadVisitor(r, hDotPoint)), r.ReadInt(hDotPlainOwner));
}
void* MakeEntityDot(cls_ReadVisitor const& r) {
  cls_ReadVisitor base(r, gsl_DotTypeId);
  int method = r.ReadInt(hDotMethod);
  unsigned kind = unsigned(method == gsl_Dot::ON_EDGE ? geu_EdgeDescriptor::TypeId() : geu_VtxDescriptor::TypeId());
  std::unique_ptr<geu_GeomDescriptor> d = r.ReadObject<geu_GeomDescriptor>(hDotEntity, kind);
  return new gmu_Dot(gsl_ReadPoint(cls_ReadVisitor(base, hDotPoint)), method, std::move(d), r.ReadDouble(hDotParam),
                     r.ReadInt(hDotInstance, 1000), r.ReadInt(hDotOwner));
}
void DeleteDot(void const* o) { delete static_cast<gsl_Dot const*>(o); }
void WriteMatrixObject(void const* o, cls_WriteVisitor const& w) {
  gsl_WriteMatrix(w, *static_cast<gsl_Matrix const*>(o));
}
void* MakeMatrix(cls_ReadVisitor const& r) { return new gsl_Matrix(gsl_ReadMatrix(r)); }
void DeleteMatrix(void const* o) { delete static_cast<gsl_Matrix const*>(o); }

// The plain level of a plane or a line (its values).
void WritePlaneLevel(cls_WriteVisitor const& w, gsl_Plane const& p, cls_Uid const& uid) {
  if (!w.StartWrite(gsl_Plane::TypeId(), uid)) return;
  gsl_WritePoint(cls_WriteVisitor(w, hPlanePoint), p.PointOn());
  gsl_WriteVector(cls_WriteVisitor(w, hPlaneDirection), gsl_PersistentVector(p.Direction()));
}

gsl_Plane ReadPlaneLevel(cls_ReadVisitor const& r) {
  return gsl_Plane(gsl_ReadPoint(cls_ReadVisitor(r, hPlanePoint)),
                   gsl_ReadVector(cls_ReadVisitor(r, hPlaneDirection)).AsVector());
}

void WriteLineLevel(cls_WriteVisitor const& w, gsl_StLine const& l, cls_Uid const& uid) {
  if (!w.StartWrite(gsl_StLine::TypeId(), uid)) return;
  gsl_WritePoint(cls_WriteVisitor(w, hLinePoint), l.Point());
  gsl_WriteVector(cls_WriteVisitor(w, hLineDirection), gsl_PersistentVector(l.Direction()));
  w.WriteInt(hWord0, l.Word(0));
  w.WriteInt(hWord1, l.Word(1));
}

gsl_StLine ReadLineLevel(cls_ReadVisitor const& r) {
  gsl_StLine l(gsl_ReadPoint(cls_ReadVisitor(r, hLinePoint)), gsl_ReadVector(cls_ReadVisitor(r, hLineDirection)).AsVector());
  l.SetWord(0, r.ReadInt(hWord0));
  l.SetWord(1, r.ReadInt(hWord1));
  return l;
}

void WritePlaneObject(void const* o, cls_WriteVisitor const& w) { gsl_WritePlane(w, *static_cast<gsl_Plane const*>(o)); }
void* MakePlane(cls_ReadVisitor const& r) { return new gsl_Plane(ReadPlaneLevel(r)); }
void* MakeFacePlane(cls_ReadVisitor const& r) {
  std::unique_ptr<geu_FaceDescriptor> face = mem_OwnedAs<geu_FaceDescriptor>(
      r.ReadObject<geu_GeomDescriptor>(hEntity, unsigned(geu_FaceDescriptor::TypeId())));
  if (!face) face = std::make_unique<geu_FaceDescriptor>();
  return new gmu_Plane(ReadPlaneLevel(cls_ReadVisitor(r, gsl_Plane::TypeId())), *face, r.ReadInt(hOwner),
                       r.ReadBool(hFlip));
}
void DeletePlane(void const* o) { delete static_cast<gsl_Plane const*>(o); }
void WriteLineObject(void const* o, cls_WriteVisitor const& w) {
  gsl_WriteStLine(w, *static_cast<gsl_StLine const*>(o));
}
void* MakeLine(cls_ReadVisitor const& r) { return new gsl_StLine(ReadLineLevel(r)); }
void* MakeEdgeLine(cls_ReadVisitor const& r) {
  std::unique_ptr<geu_EdgeDescriptor> edge = mem_OwnedAs<geu_EdgeDescriptor>(
      r.ReadObject<geu_GeomDescriptor>(hEntity, unsigned(geu_EdgeDescriptor::TypeId())));
  if (!edge) edge = std::make_unique<geu_EdgeDescriptor>();
  return new gmu_StLine(ReadLineLevel(cls_ReadVisitor(r, gsl_StLine::TypeId())), *edge, r.ReadInt(hOwner));
}
void* MakeAxisLine(cls_ReadVisitor const& r) {
  std::unique_ptr<geu_FaceDescriptor> face = mem_OwnedAs<geu_FaceDescriptor>(
      r.ReadObject<geu_GeomDescriptor>(hEntity, unsigned(geu_FaceDescriptor::TypeId())));
  if (!face) face = std::make_unique<geu_FaceDescriptor>();
  return new gmu_AxisLine(ReadLineLevel(cls_ReadVisitor(r, gsl_StLine::TypeId())), *face, r.ReadInt(hOwner));
}
void DeleteLine(void const* o) { delete static_cast<gsl_StLine const*>(o); }

void Add(cls_ClassRegistrar& reg, std::unique_ptr<geu_ValueAdapter> md) { reg.AddClassMD(std::move(md)); }

void RegisterWithGlobal() { geu_RegisterClasses(cls_ClassRegistrar::Global()); }

struct StartUpHooks {
  StartUpHooks() { plt_RegisterLibraryHooks("DDB_CoreGeometry", &RegisterWithGlobal, nullptr); }
} const startUpHooks;
}  // namespace

void gsl_WritePoint(cls_WriteVisitor const& w, gsl_Point const& p) {
  // Points are values: each is its own record, whatever uid copies share.
  if (!w.StartWrite(gsl_PointTypeId, cls_Uid())) return;
  WriteXyz(w, p.x(), p.y(), p.z());
}

gsl_Point gsl_ReadPoint(cls_ReadVisitor const& r) {
  return gsl_Point(r.ReadDouble(hX), r.ReadDouble(hY), r.ReadDouble(hZ));
}

template <>
void cls_xo1DArrayList<gsl_Point>::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(cls_ListTypeId, uid_)) return;
  w.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = w.GetListWriter();
  for (gsl_Point const& p : items_) {
    cls_WriteRequestListObj request(lw);
    gsl_WritePoint(cls_WriteVisitor(request), p);
  }
}

template <>
cls_xo1DArrayList<gsl_Point>::cls_xo1DArrayList(cls_ReadVisitor const& r, cls_Uid* owner)
    : uid_(r.GetUid()), owner_(owner) {
  if (r.IsEmpty()) return;
  cls_ListReader lr = r.GetListReader();
  items_.Initialize(lr.Count());
  while (lr.HasNext()) {
    lr.Next();
    items_.Append(gsl_ReadPoint(lr.Element()));
  }
}

void gsl_WriteVector(cls_WriteVisitor const& w, gsl_PersistentVector const& v) {
  if (!w.StartWrite(gsl_PersistentVectorTypeId, cls_Uid())) return;
  WriteXyz(w, v.x(), v.y(), v.z());
  w.WriteDouble(hW, v.w());
}

gsl_PersistentVector gsl_ReadVector(cls_ReadVisitor const& r) {
  return gsl_PersistentVector(r.ReadDouble(hX), r.ReadDouble(hY), r.ReadDouble(hZ), r.ReadDouble(hW));
}

void gsl_WriteDot(cls_WriteVisitor const& w, gsl_Dot const& d) {
  auto const* onEntity = dynamic_cast<gmu_Dot const*>(&d);
  if (!onEntity) {
    if (!w.StartWrite(gsl_DotTypeId, cls_Uid())) return;
    gsl_WritePoint(cls_WriteVisitor(w, hDotPoint), d.Point());
    w.WriteInt(hDotPlainOwner, d.OwnerFeatID());
    return;
  }
  if (!w.StartWrite(gmu_Dot::TypeId(), cls_Uid())) return;
  cls_WriteVisitor base(w, gsl_DotTypeId);
  if (base.StartWrite(gsl_DotTypeId, cls_Uid())) gsl_WritePoint(cls_WriteVisitor(base, hDotPoint), d.Point());
  w.WriteInt(hDotMethod, onEntity->GetMethod());
  geu_WriteDescriptor(cls_WriteVisitor(w, hDotEntity), onEntity->Descriptor());
  w.WriteDouble(hDotParam, onEntity->Parameter());
  w.WriteInt(hDotInstance, onEntity->InstanceId());
  w.WriteInt(hDotOwner, onEntity->OwnerFeatID());
}

void gsl_WriteMatrix(cls_WriteVisitor const& w, gsl_Matrix const& m) {
  if (!w.StartWrite(gsl_PersistentMatrixTypeId, cls_Uid())) return;
  cow_List<double> rows;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) rows.Append(m(r, c));
  w.WriteDoubleList(hMatrixRows, rows);
}

gsl_Matrix gsl_ReadMatrix(cls_ReadVisitor const& r) {
  gsl_Matrix m;
  cow_List<double> rows = r.ReadDoubleList(hMatrixRows);
  if (rows.Length() < 12) return m;
  for (int i = 0; i < 12; ++i) m(i / 4, i % 4) = rows[i];
  return m;
}

void gsl_WritePlane(cls_WriteVisitor const& w, gsl_Plane const& plane) {
  auto const* onFace = dynamic_cast<gmu_Plane const*>(&plane);
  if (!onFace) {
    WritePlaneLevel(w, plane, plane.Uid());
    return;
  }
  if (!w.StartWrite(gmu_Plane::TypeId(), plane.Uid())) return;
  WritePlaneLevel(cls_WriteVisitor(w, gsl_Plane::TypeId()), plane, plane.Uid());
  geu_WriteDescriptor(cls_WriteVisitor(w, hEntity), onFace->Face());
  w.WriteInt(hOwner, onFace->OwnerFeatureId());
  w.WriteBool(hFlip, onFace->Flipped());
}

void gsl_WriteStLine(cls_WriteVisitor const& w, gsl_StLine const& line) {
  if (auto const* axis = dynamic_cast<gmu_AxisLine const*>(&line)) {
    if (!w.StartWrite(gmu_AxisLine::TypeId(), line.Uid())) return;
    WriteLineLevel(cls_WriteVisitor(w, gsl_StLine::TypeId()), line, line.Uid());
    geu_WriteDescriptor(cls_WriteVisitor(w, hEntity), axis->Face());
    w.WriteInt(hOwner, axis->OwnerFeatureId());
    return;
  }
  auto const* onEdge = dynamic_cast<gmu_StLine const*>(&line);
  if (!onEdge) {
    WriteLineLevel(w, line, line.Uid());
    return;
  }
  if (!w.StartWrite(gmu_StLine::TypeId(), line.Uid())) return;
  WriteLineLevel(cls_WriteVisitor(w, gsl_StLine::TypeId()), line, line.Uid());
  geu_WriteDescriptor(cls_WriteVisitor(w, hEntity), onEdge->Edge());
  w.WriteInt(hOwner, onEdge->OwnerFeatureId());
}

void geu_WriteDescriptor(cls_WriteVisitor const& w, geu_GeomDescriptor const& d) {
  unsigned type = unsigned(d.DynTypeId());
  if (type == unsigned(geu_GeomDescriptor::TypeId())) {
    WriteDescriptorBase(w, d);
    return;
  }
  if (!w.StartWrite(type, cls_Uid())) return;
  WriteDescriptorBase(cls_WriteVisitor(w, unsigned(geu_GeomDescriptor::TypeId())), d);
  if (auto const* e = dynamic_cast<geu_EdgeDescriptor const*>(&d)) {
    cow_List<int> words;
    for (int i = 0; i < 4; ++i) words.Append(e->EdgeWord(i));
    w.WriteIntList(hEdgeWords, words);
    gsl_WritePoint(cls_WriteVisitor(w, hStart), e->StartPoint());
    gsl_WritePoint(cls_WriteVisitor(w, hEnd), e->EndPoint());
    w.WriteBool(hClosed, e->IsClosed());
  }
  auto const* f = dynamic_cast<geu_FaceDescriptor const*>(&d);
  if (f && f->NumEdges() > 0) {
    w.WriteInt(hNumEdges, f->NumEdges());
    cls_WriteVisitor list(w, hEdges);
    if (!list.StartWrite(cls_ListTypeId, cls_Uid())) return;
    list.CheckCollectionType(cls_CollObjectList);
    cls_ListWriter lw = list.GetListWriter();
    for (int i = 0; i < f->NumEdges(); ++i) {
      cls_WriteRequestListObj request(lw);
      geu_WriteDescriptor(cls_WriteVisitor(request), f->EdgeDescriptor(i));
    }
  }
}

void geu_RegisterClasses(cls_ClassRegistrar& reg) {
  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_Point", gsl_PointTypeId, cls_NoParent, &WritePointObject, &MakePoint, &DeletePoint));
  for (cls_FieldHandle const* h : {&hX, &hY, &hZ}) reg.AddAttribute(*h, cls_AttrDouble, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_PersistentVector", gsl_PersistentVectorTypeId, cls_NoParent, &WriteVectorObject,
                                &MakeVector, &DeleteVector));
  for (cls_FieldHandle const* h : {&hX, &hY, &hZ, &hW}) reg.AddAttribute(*h, cls_AttrDouble, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_Dot", gsl_DotTypeId, cls_NoParent, &WriteDotObject, &MakeDot, &DeleteDot));
  reg.AddAttribute(hDotPoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hDotPlainOwner, cls_AttrInt, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gmu_Dot", gmu_Dot::TypeId(), gsl_DotTypeId, &WriteDotObject, &MakeEntityDot,
                                &DeleteDot));
  reg.AddAttribute(hDotMethod, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDotEntity, cls_AttrObject, unsigned(geu_GeomDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hDotParam, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hDotInstance, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDotOwner, cls_AttrInt, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_PersistentMatrix", gsl_PersistentMatrixTypeId, cls_NoParent, &WriteMatrixObject,
                                &MakeMatrix, &DeleteMatrix));
  reg.AddAttribute(hMatrixRows, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);

  unsigned base = unsigned(geu_GeomDescriptor::TypeId());
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_GeomDescriptor", base, cls_NoParent, &WriteDescriptorObject,
                                &MakeDescriptor<geu_GeomDescriptor>, &DeleteDescriptor));
  reg.AddAttribute(hWords, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hPoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_EdgeDescriptor", unsigned(geu_EdgeDescriptor::TypeId()), base,
                                &WriteDescriptorObject, &MakeEdgeDescriptor, &DeleteDescriptor));
  reg.AddAttribute(hEdgeWords, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hStart, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hEnd, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hClosed, cls_AttrBool, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_VtxDescriptor", unsigned(geu_VtxDescriptor::TypeId()), base,
                                &WriteDescriptorObject, &MakeDescriptor<geu_VtxDescriptor>, &DeleteDescriptor));
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_FaceDescriptor", unsigned(geu_FaceDescriptor::TypeId()), base,
                                &WriteDescriptorObject, &MakeFaceDescriptor, &DeleteDescriptor));
  reg.AddAttribute(hNumEdges, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hEdges, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_SurfDescriptor", unsigned(geu_SurfDescriptor::TypeId()), base,
                                &WriteDescriptorObject,
                                &MakeDescriptor<geu_SurfDescriptor>, &DeleteDescriptor));
  Add(reg, std::make_unique<geu_ValueAdapter>("geu_CellDescriptor", unsigned(geu_CellDescriptor::TypeId()), base,
                                &WriteDescriptorObject, &MakeDescriptor<geu_CellDescriptor>, &DeleteDescriptor));

  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_Plane", gsl_Plane::TypeId(), cls_NoParent, &WritePlaneObject, &MakePlane,
                                &DeletePlane));
  reg.AddAttribute(hPlanePoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hPlaneDirection, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gmu_Plane", gmu_Plane::TypeId(), gsl_Plane::TypeId(), &WritePlaneObject,
                                &MakeFacePlane, &DeletePlane));
  reg.AddAttribute(hEntity, cls_AttrObject, unsigned(geu_FaceDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hOwner, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gsl_StLine", gsl_StLine::TypeId(), cls_NoParent, &WriteLineObject, &MakeLine,
                                &DeleteLine));
  reg.AddAttribute(hLinePoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hLineDirection, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hWord0, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hWord1, cls_AttrInt, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gmu_StLine", gmu_StLine::TypeId(), gsl_StLine::TypeId(), &WriteLineObject,
                                &MakeEdgeLine, &DeleteLine));
  reg.AddAttribute(hEntity, cls_AttrObject, unsigned(geu_EdgeDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hOwner, cls_AttrInt, 1, cls_CollSingle);
  Add(reg, std::make_unique<geu_ValueAdapter>("gmu_AxisLine", gmu_AxisLine::TypeId(), gsl_StLine::TypeId(), &WriteLineObject,
                                &MakeAxisLine, &DeleteLine));
  reg.AddAttribute(hEntity, cls_AttrObject, unsigned(geu_FaceDescriptor::TypeId()), cls_CollSingle);
  reg.AddAttribute(hOwner, cls_AttrInt, 1, cls_CollSingle);
}
