#include "prtF_SketchOps.h"

#include <BRepBuilderAPI_Transform.hxx>

#include <cmath>
#include <memory>
#include <utility>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gml_SketchPersist.h"
#include "gsl_Util.h"

namespace {
prtF_SketchResolver resolver = &prtF_FindHeldSketch;

std::unique_ptr<gml_ToolGeometry> Placed(TopoDS_Shape const& shape, gp_Trsf const& placement) {
  if (shape.IsNull()) return nullptr;
  TopoDS_Shape placed;
  bool ok = cax_RunGuarded([&] {
    BRepBuilderAPI_Transform t(shape, placement, true);
    if (!t.IsDone()) return false;
    placed = t.Shape();
    return true;
  });
  return ok ? std::make_unique<gml_ToolGeometry>(placed) : nullptr;
}
}  // namespace

// ---- held sketches ------------------------------------------------------------

bool prtF_SketchHolder::SetSketch(std::unique_ptr<gml_BaseSketch> sketch, int index) {
  if (!sketch || index < 0 || index > NmrSketches()) return false;
  if (index == NmrSketches()) {
    if (!self_->GetSketchIds().Contains(int(sketch->GetID()))) self_->AddSketchId(int(sketch->GetID()));
    sketches_.emplace_back(std::move(sketch));
    return true;
  }
  sketch->SetID(sketches_[std::size_t(index)].ConstGetSketch()->GetID());
  sketches_[std::size_t(index)].SetSketch(std::move(sketch));
  return true;
}

gml_BaseSketch* prtF_SketchHolder::GetSketch(int index) {
  return index >= 0 && index < NmrSketches() ? sketches_[std::size_t(index)].GetSketch() : nullptr;
}

gml_BaseSketch const* prtF_SketchHolder::ConstGetSketch(int index) const {
  return index >= 0 && index < NmrSketches() ? sketches_[std::size_t(index)].ConstGetSketch() : nullptr;
}

gml_BaseSketch const* prtF_SketchHolder::FindSketch(unsigned id) const {
  for (auto const& w : sketches_)
    if (w.ConstGetSketch() && w.ConstGetSketch()->GetID() == id) return w.ConstGetSketch();
  return nullptr;
}

cls_FieldHandle const& prtF_HeldSketchesField() {
  static cls_FieldHandle const h("_sketches", 1);
  return h;
}

void prtF_SketchHolder::WriteSketches(cls_WriteVisitor const& w) const {
  if (sketches_.empty()) return;
  cls_WriteVisitor list(w, prtF_HeldSketchesField());
  if (!list.StartWrite(cls_ListTypeId, cls_Uid())) return;
  list.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = list.GetListWriter();
  for (auto const& held : sketches_) {
    cls_WriteRequestListObj request(lw);
    gml_SketchPersist::Write(*held.ConstGetSketch(), cls_WriteVisitor(request));
  }
}

prtF_SketchHolder::prtF_SketchHolder(cls_ReadVisitor const& r, gmu_Feature& self) : self_(&self) {
  if (!r.Has(prtF_HeldSketchesField())) return;
  cls_ListReader lr = cls_ReadVisitor(r, prtF_HeldSketchesField()).GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    std::unique_ptr<gml_BaseSketch> sketch(lr.Object<gml_BaseSketch>(gml_BaseSketchTypeId));
    int id = sketch ? int(sketch->GetID()) : 0;
    if (!sketch || !self.GetSketchIds().Contains(id) || FindSketch(unsigned(id))) {
      atr_String m("Corrupt database file: feature ");
      m << self.GetName() << " holds a sketch it does not list, or one twice";
      NEX_THROW(cls_FileException(m));
    }
    sketches_.emplace_back(std::move(sketch));
  }
}

// ---- resolving -------------------------------------------------------------------

void prtF_SetSketchResolver(prtF_SketchResolver r) { resolver = r ? r : &prtF_FindHeldSketch; }

gml_BaseSketch const* prtF_FindHeldSketch(ftr_FeatureList const& list, int sketchId) {
  if (sketchId <= 0) return nullptr;
  for (int id : list.Ids())
    if (auto const* holder = dynamic_cast<prtF_SketchHolder const*>(list.ConstGet(id)))
      if (gml_BaseSketch const* s = holder->FindSketch(unsigned(sketchId))) return s;
  return nullptr;
}

gml_BaseSketch const* prtF_GetSketch(gmu_Feature const& feature, int index) {
  cow_List<int> const& ids = feature.GetSketchIds();
  if (index < 0 || index >= ids.Length()) return nullptr;
  auto const* holder = dynamic_cast<prtF_SketchHolder const*>(&feature);
  gml_BaseSketch const* own = holder ? holder->FindSketch(unsigned(ids[index])) : nullptr;
  // A feature's own copy is its sketch: copies keep the sketch's id, so
  // another feature made from the same sketch may hold an older one. Only
  // a sketch the feature does not hold is looked for in the list.
  if (own && resolver == &prtF_FindHeldSketch) return own;
  if (feature.GetFeatureList())
    if (gml_BaseSketch const* s = resolver(*feature.GetFeatureList(), ids[index])) return s;
  return own;
}

// ---- tools -----------------------------------------------------------------------

std::unique_ptr<gml_ToolGeometry> prtF_ProfileTool(gml_BaseSketch const& sketch) {
  // The section test works on a copy: the feature's sketch is read only.
  std::unique_ptr<gml_BaseSketch> probe(sketch.DeepCopy());
  if (!probe->MakeSection()) return nullptr;
  return Placed(sketch.ProfileFace(), sketch.GetTransform());
}

std::unique_ptr<gml_ToolGeometry> prtF_WireTool(gml_BaseSketch const& sketch, int index, bool& closed) {
  TopoDS_Wire wire = sketch.GetWire(index, closed);
  return Placed(wire, sketch.GetTransform());
}

// ---- points ----------------------------------------------------------------------

bool prtF_StartPoint(gml_BaseSketch const& sketch, gsl_Point& point) {
  skm_Point p;
  if (!sketch.StartPoint(p)) return false;
  point = skm_ToGsl(p);
  return true;
}

bool prtF_StartTangent(gml_BaseSketch const& sketch, gsl_Vector& tangent) {
  skm_Vector t;
  if (!sketch.StartTangent(t)) return false;
  tangent = gsl_Vector(t.X(), t.Y(), t.Z());
  return true;
}

bool prtF_ProfilePointForAxis(gml_BaseSketch const& sketch, gsl_Point const& a, gsl_Point const& b,
                              gsl_Point& point) {
  skm_Point p;
  if (!sketch.ProfilePointForAxis(skm_FromGsl(a), skm_FromGsl(b), p)) return false;
  point = skm_ToGsl(p);
  return true;
}

bool prtF_MakeCenterLine(gml_BaseSketch& sketch, gsl_Point& first, gsl_Point& second, bool& side,
                         gml_BaseSketch::Failure* failure, bool needSection) {
  return sketch.MakeCenterLine(first, second, side, failure, needSection);
}

bool prtF_MakeTwistCenter(gml_BaseSketch& sketch, gsl_Point& point, gml_BaseSketch::Failure* failure) {
  return sketch.MakeTwistCenter(point, failure);
}

gsl_Matrix prtF_SketchMatrix(gml_BaseSketch const& sketch) { return gml_FromTrsf(sketch.GetTransform()); }

bool prtF_CarryIntoPart(gml_BaseSketch const& sketch, gml_ToolGeometry& tool) {
  tool.Transform(prtF_SketchMatrix(sketch));
  return tool.ApplyTransform();
}

gsl_Point prtF_ToPart(gml_BaseSketch const& sketch, gsl_Point const& p) {
  return skm_ToGsl(skm_FromGsl(p).Transformed(sketch.GetTransform()));
}

gsl_Vector prtF_ToPart(gml_BaseSketch const& sketch, gsl_Vector const& v) {
  gp_Vec q = gp_Vec(v.x(), v.y(), v.z()).Transformed(sketch.GetTransform());
  return gsl_Vector(q.X(), q.Y(), q.Z());
}

// ---- checks and tools of solids and shells ------------------------------------------

bool prtF_CheckCenterLine(gml_BaseSketch& sketch, gsl_Point& axisPoint, gsl_Vector& axisDirection) {
  gsl_Point p1, p2;
  bool side = false;
  if (!prtF_MakeCenterLine(sketch, p1, p2, side)) return prtF_Feature::Fail("Centerline crosses section");
  double res = gsl_Util::DistanceResolution();
  if (std::fabs(p1.x()) > res || std::fabs(p2.x()) > res) return prtF_Feature::Fail("Centerline must lie on the Y-axis");
  if ((p1.y() < p2.y() && side) || (p1.y() > p2.y() && !side))
    return prtF_Feature::Fail("Section must be entirely on the right side of the centerline");
  axisPoint = p1;
  axisDirection = p2 - p1;
  return true;
}

std::unique_ptr<gml_ToolGeometry> prtF_SolidProfile(gml_BaseSketch& sketch, bool axial, gsl_Point& axisPoint,
                                                    gsl_Vector& axisDirection) {
  std::unique_ptr<gml_BaseSketch> probe(sketch.DeepCopy());
  if (!probe->MakeSection()) {
    prtF_Feature::Fail("Can't make a valid section from sketch");
    return nullptr;
  }
  if (axial && !prtF_CheckCenterLine(sketch, axisPoint, axisDirection)) return nullptr;
  std::unique_ptr<gml_ToolGeometry> face = prtF_ProfileTool(sketch);
  if (!face) prtF_Feature::Fail("Can't make a valid shell from sketch");
  return face;
}

std::unique_ptr<gml_ToolGeometry> prtF_PathWires(gml_BaseSketch const& sketch, int paths, bool inPart) {
  auto all = std::make_unique<gml_ToolGeometry>(cax_Body_CreateBody(TopoDS_Shape()));
  for (int i = 1; i <= paths; ++i) {
    bool closed = false;
    std::unique_ptr<gml_ToolGeometry> w;
    if (inPart) {
      w = prtF_WireTool(sketch, i, closed);
    } else {
      TopoDS_Wire raw = sketch.GetWire(i, closed);
      if (!raw.IsNull()) w = std::make_unique<gml_ToolGeometry>(raw);
    }
    if (!w) {
      prtF_Feature::Fail("Can't make a valid wire from sketch");
      return nullptr;
    }
    all = all->IsEmpty() ? std::move(w) : gml_Construct::Combine(*all, *w);
    if (!all) return nullptr;
  }
  return all;
}
