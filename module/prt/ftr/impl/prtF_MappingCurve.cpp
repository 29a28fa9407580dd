#include "prtF_MappingCurve.h"

#include "cls_TypeAdapter.h"
#include "cls_xo1DArrayList.h"
#include "geu_Persist.h"

namespace {
cls_FieldHandle const hVertexIds("vertex_ids", 0), hSketchIds("sketch_ids", 1), hPoints("points", 3);
cls_FieldHandle const hGrowth("growthRatio_", -1), hData("data_", -1);

void AppendOnce(cls_xp1DArrayListUint& list, unsigned id) {
  if (!list.Values().Contains(id)) list.Append(id);
}

bool Report(char const* message) { return prtF_Feature::Fail(message); }
}  // namespace

prtF_MappingCurve::prtF_MappingCurve(cow_List<unsigned> const& vertexIds, cow_List<unsigned> const& sketchIds) {
  for (unsigned v : vertexIds) vertexIds_.Append(v);
  for (unsigned s : sketchIds) AppendOnce(sketchIds_, s);
}

void prtF_MappingCurve::CopyLists(prtF_MappingCurve const& o) {
  for (unsigned v : o.vertexIds_.Values()) vertexIds_.Append(v);
  for (unsigned s : o.sketchIds_.Values()) AppendOnce(sketchIds_, s);
  points_ = o.points_;
}

prtF_MappingCurve::prtF_MappingCurve(prtF_MappingCurve const& o) : mem_AllocationOperators(o) { CopyLists(o); }

prtF_MappingCurve& prtF_MappingCurve::operator=(prtF_MappingCurve const& o) {
  if (this == &o) return *this;
  vertexIds_.Values().Initialize(0);
  sketchIds_.Values().Initialize(0);
  points_.clear();
  CopyLists(o);
  return *this;
}

prtF_MappingCurve::prtF_MappingCurve(cls_ReadVisitor const& r)
    : vertexIds_(cls_ReadVisitor(r, hVertexIds)), sketchIds_(cls_ReadVisitor(r, hSketchIds)), uid_(r.GetUid()) {
  cls_xo1DArrayList<gsl_Point> stored(cls_ReadVisitor(r, hPoints), &pointListUid_);
  points_.reserve(std::size_t(stored.Length()));
  for (gsl_Point const& p : stored.Items()) points_.push_back(p);
}

void prtF_MappingCurve::DBWrite(cls_WriteVisitor const& w) const {
  // The list goes at the end of the write and leaves its identity in the
  // slot, so the stored list keeps it from one write to the next.
  cow_List<gsl_Point> copy;
  for (gsl_Point const& p : points_) copy.Append(p);
  cls_xo1DArrayList<gsl_Point> points(copy, &pointListUid_);
  if (!w.StartWrite(TypeId(), uid_)) return;
  vertexIds_.DBWrite(cls_WriteVisitor(w, hVertexIds));
  sketchIds_.DBWrite(cls_WriteVisitor(w, hSketchIds));
  points.DBWrite(cls_WriteVisitor(w, hPoints));
}

bool prtF_MappingCurve::Regenerate(std::vector<gml_BaseSketch const*> const& sections) {
  points_.clear();
  int v = vertexIds_.Length(), s = sketchIds_.Length();
  if (v == 0 || s == 0 || v != s) return Report("Mapping curve must have vertices, one from each sketch");
  if (std::size_t(s) != sections.size()) return Report("Mapping curve doesnot belong to loft feature");
  cls_xp1DArrayListUint sketches, vertices;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    unsigned id = sections[i] ? sections[i]->GetID() : 0;
    if (!sections[i] || !sketchIds_.Values().Contains(id)) return Report("Sketches do not match");
    sketches.Append(id);
    vertices.Append(vertexIds_.Values()[int(i)]);
  }
  sketchIds_.Values() = sketches.Values();
  vertexIds_.Values() = vertices.Values();
  std::vector<gsl_Point> placed;
  placed.reserve(std::size_t(v));
  for (int j = 0; j < v; ++j) {
    gml_BaseSketch const& sketch = *sections[std::size_t(j)];
    skm_Vertex const* vertex = sketch.FindVertex(vertexIds_.Values()[j]);
    if (!vertex) return Report("Cannot find equivalent vertex in mapping urve regenerate");
    gp_Pnt p = skm_To3d(vertex->Point()).Transformed(sketch.GetTransform());
    placed.emplace_back(p.X(), p.Y(), p.Z());
  }
  points_ = std::move(placed);
  return true;
}

bool prtF_MappingCurve::GetPoints(std::vector<gsl_Point>& points) const {
  points = points_;
  if (points_.empty()) return Report(" Bad Mapping Curve");
  return true;
}

// ---- the array ---------------------------------------------------------------------

omu_xoObjVarray<prtF_MappingCurve>::omu_xoObjVarray(unsigned capacity, double growthRatio)
    : growthRatio_(growthRatio) {
  items_.reserve(capacity);
}

omu_xoObjVarray<prtF_MappingCurve>::omu_xoObjVarray(cls_Uid* own, cls_Uid* elements, unsigned capacity,
                                                     double growthRatio)
    : growthRatio_(growthRatio),
      uid_(own ? *own : cls_Uid()),
      elementsUid_(elements ? *elements : cls_Uid()),
      ownSlot_(own),
      elementsSlot_(elements) {
  items_.reserve(capacity);
}

omu_xoObjVarray<prtF_MappingCurve>::omu_xoObjVarray(cls_ReadVisitor const& r, cls_Uid* own, cls_Uid* elements)
    : omu_xoObjVarray(16, 2.0) {
  uid_ = r.GetUid();
  ownSlot_ = own;
  elementsSlot_ = elements;
  growthRatio_ = r.ReadDouble(hGrowth, 0.0);
  cls_ReadVisitor data(r, hData);
  elementsUid_ = data.GetUid();
  if (data.IsEmpty()) return;
  cls_ListReader lr = data.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    items_.emplace_back(lr.IsNull() ? nullptr : lr.Object<prtF_MappingCurve>(prtF_MappingCurve::TypeId()));
  }
}

omu_xoObjVarray<prtF_MappingCurve>::omu_xoObjVarray(omu_xoObjVarray const& o)
    : mem_AllocationOperators(o),
      items_(o.items_),
      growthRatio_(o.growthRatio_),
      uid_(o.uid_),
      elementsUid_(o.elementsUid_) {}

omu_xoObjVarray<prtF_MappingCurve>& omu_xoObjVarray<prtF_MappingCurve>::operator=(omu_xoObjVarray const& o) {
  items_ = o.items_;
  growthRatio_ = o.growthRatio_;
  return *this;
}

omu_xoObjVarray<prtF_MappingCurve>::~omu_xoObjVarray() {
  if (ownSlot_) *ownSlot_ = uid_;
  if (elementsSlot_) *elementsSlot_ = elementsUid_;
}

void omu_xoObjVarray<prtF_MappingCurve>::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteDouble(hGrowth, growthRatio_);
  cls_WriteVisitor data(w, hData);
  if (!data.StartWrite(cls_ListTypeId, elementsUid_)) return;
  data.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = data.GetListWriter();
  for (Handle const& curve : items_) {
    if (!curve) {
      lw.WriteNull(prtF_MappingCurve::TypeId());
      continue;
    }
    cls_WriteRequestListObj request(lw);
    curve->DBWrite(cls_WriteVisitor(request));
  }
}

void prtF_MappingCurveMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_MappingCurve>>("prtF_MappingCurve", prtF_MappingCurve::Version, cls_NoParent));
  reg.AddAttribute(hVertexIds, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hSketchIds, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hPoints, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

void prtF_MappingCurveArrayMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_MappingCurveArray>>("prtF_MappingCurveArray", prtF_MappingCurveArray::Version,
                                                             cls_NoParent));
  reg.AddAttribute(hGrowth, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hData, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
