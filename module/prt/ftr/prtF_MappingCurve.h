#pragma once
// prtF_MappingCurve (component 607, class 35): one vertex of every section
// sketch of a loft, tied together so that the loft runs through them in
// section order. It keeps the vertex ids (one per section, in the loft's
// order), the ids of the sketches they belong to (each once) and, after a
// successful regeneration against the loft's sections, the vertices'
// positions in the part.
//
// omu_xoObjVarray<prtF_MappingCurve> ("prtF_MappingCurveArray", class 36)
// is the loft's ordered array of curves: counted handles, shared by the
// copies of the array and released by the last holder; an entry may be
// null.
#include <memory>
#include <vector>

#include "cls_ClassMetadata.h"
#include "cls_xpLists.h"
#include "gml_BaseSketch.h"
#include "gsl_Geometry.h"
#include "prtF_Feature.h"

class prtF_MappingCurve : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return prtF_TypeId(35); }
  static constexpr int Version = 800;

  prtF_MappingCurve() = default;
  // Every vertex id in order; each sketch id once.
  prtF_MappingCurve(cow_List<unsigned> const& vertexIds, cow_List<unsigned> const& sketchIds);
  // A copy has fresh identifiers and points of its own.
  prtF_MappingCurve(prtF_MappingCurve const& o);
  // Keeps the target's identifiers.
  prtF_MappingCurve& operator=(prtF_MappingCurve const& o);
  explicit prtF_MappingCurve(cls_ReadVisitor const& r);

  unsigned DynTypeId() const { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const;

  // Checks the curve against the loft's section sketches in order and
  // places its points; false with the message as the kernel's error text,
  // and no points, when it does not fit them.
  bool Regenerate(std::vector<gml_BaseSketch const*> const& sections);
  // A copy of the points; false (none, " Bad Mapping Curve" as the error
  // text) when the curve has none.
  bool GetPoints(std::vector<gsl_Point>& points) const;

  cow_List<unsigned> const& VertexIds() const { return vertexIds_.Values(); }
  cow_List<unsigned> const& SketchIds() const { return sketchIds_.Values(); }
  std::vector<gsl_Point> const& Points() const { return points_; }
  int PointCount() const { return int(points_.size()); }
  cls_Uid const& Uid() const { return uid_; }
  cls_Uid const& PointListUid() const { return pointListUid_; }

private:
  void CopyLists(prtF_MappingCurve const& o);

  cls_xp1DArrayListUint vertexIds_;
  cls_xp1DArrayListUint sketchIds_;
  std::vector<gsl_Point> points_;
  cls_Uid uid_;
  mutable cls_Uid pointListUid_;
};

template <class T>
class omu_xoObjVarray;

template <>
class omu_xoObjVarray<prtF_MappingCurve> : public mem_AllocationOperators {
public:
  using Handle = std::shared_ptr<prtF_MappingCurve>;
  static unsigned TypeId() { return prtF_TypeId(36); }
  static constexpr int Version = 800;

  explicit omu_xoObjVarray(unsigned capacity = 16, double growthRatio = 2.0);
  // Keeps its identifiers in the owner's slots when it goes.
  omu_xoObjVarray(cls_Uid* own, cls_Uid* elements, unsigned capacity = 16, double growthRatio = 2.0);
  omu_xoObjVarray(cls_ReadVisitor const& r, cls_Uid* own = nullptr, cls_Uid* elements = nullptr);
  omu_xoObjVarray(omu_xoObjVarray const& o);
  omu_xoObjVarray& operator=(omu_xoObjVarray const& o);
  ~omu_xoObjVarray();

  unsigned DynTypeId() const { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const;

  int Count() const { return int(items_.size()); }
  prtF_MappingCurve* Get(int i) const { return items_[std::size_t(i)].get(); }
  Handle const& At(int i) const { return items_[std::size_t(i)]; }
  Handle& At(int i) { return items_[std::size_t(i)]; }
  void Add(Handle curve) { items_.push_back(std::move(curve)); }
  void Clear() { items_.clear(); }
  double GrowthRatio() const { return growthRatio_; }
  cls_Uid const& Uid() const { return uid_; }
  cls_Uid const& ElementsUid() const { return elementsUid_; }

private:
  std::vector<Handle> items_;
  double growthRatio_ = 2.0;
  cls_Uid uid_;
  cls_Uid elementsUid_;
  cls_Uid* ownSlot_ = nullptr;
  cls_Uid* elementsSlot_ = nullptr;
};

using prtF_MappingCurveArray = omu_xoObjVarray<prtF_MappingCurve>;

void prtF_MappingCurveMD(cls_ClassRegistrar& registrar);
void prtF_MappingCurveArrayMD(cls_ClassRegistrar& registrar);
