#include "asoF_Constraints.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "asoF_ContactSolver.h"
#include "asoF_PartInstance.h"
#include "asoF_Solver.h"
#include "asoF_SolverGeometry.h"
#include "asoF_Transform.h"
#include "brp_HitRecord.h"
#include "dtf_HitRecord.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gml_BoxTree.h"
#include "gml_ContactDistance.h"
#include "gml_GeometricModel.h"
#include "gmu_AxisLine.h"
#include "rgnF_Set.h"
#include "rgnK_Region.h"
#include "typ_ArchCompTable.h"

namespace {
// The instance an entity owner places it by: the owner itself when it is an
// instance, the collector's instance for a collector; 0 (the assembly's own
// frame) otherwise.
int OwnerInstance(ftr_FeatureList const& list, int owner) {
  ftr_Feature const* f = owner > 0 ? list.ConstGet(owner) : nullptr;
  if (!f) return 0;
  if (f->GetFeatureType() == asoF_INSTANCE_FEATURE_TYPE) return owner;
  if (auto const* c = dynamic_cast<asoF_Collector const*>(f)) return c->GetInstanceId();
  return 0;
}

gsl_Matrix Placement(ftr_FeatureList const& list, int instance) {
  return instance ? asoF_GetTransform(list.ConstEvaluatedRep(), instance) : gsl_Matrix();
}

int DotOwner(gsl_Dot const& dot) { return dot.OwnerFeatID(); }

gsl_Point PlacePoint(ftr_FeatureList const& list, gsl_Dot const& dot) {
  return Placement(list, OwnerInstance(list, DotOwner(dot))).Apply(dot.Point());
}

// Lines and planes are found again on their owner instance's model (the
// part's frame) and placed by the instance's transform.
// A line or plane: its point and direction.
gsl_Point PointOf(gsl_StLine const& l) { return l.Point(); }
gsl_Point PointOf(gsl_Plane const& l) { return l.PointOn(); }

template <class Handle>
bool Place(ftr_FeatureList const& list, Handle const& handle, gsl_Point& p, gsl_Vector& d) {
  int instance = OwnerInstance(list, handle.OwnerFeatureId());
  p = PointOf(handle);
  d = handle.Direction();
  if (instance) {
    std::unique_ptr<Handle> found(handle.Copy());
    if (!found->Regenerate(brp_ConstGetGM(list.ConstEvaluatedRep(), instance))) return false;
    p = PointOf(*found);
    d = found->Direction();
  }
  gsl_Matrix m = Placement(list, instance);
  p = m.Apply(p);
  d = m.Apply(d).Normalized();
  return true;
}

bool PlaceLine(ftr_FeatureList const& list, gsl_StLine const& line, gsl_Point& p, gsl_Vector& d) {
  return Place(list, line, p, d);
}
bool PlacePlane(ftr_FeatureList const& list, gsl_Plane const& plane, gsl_Point& p, gsl_Vector& d) {
  return Place(list, plane, p, d);
}

double Param(ftr_Feature const& f, char const* name, double otherwise) {
  ftr_Param const* p = f.GetParamByName(name);
  return p ? p->value : otherwise;
}

int MovableSpace(ftr_FeatureList const& list, int movable) { return list.GetTheory(movable).space; }

// A component's box in the assembly's frame (its instance's placement).
gsl_BBox AssemblyBox(ftr_FeatureList const& list, gml_InstanceGC const& gc) {
  gsl_BBox local = gc.GC() ? gc.GC()->BBox() : gsl_BBox();
  if (local.IsEmpty()) return local;
  gsl_Matrix m = Placement(list, OwnerInstance(list, gc.Owner()));
  gsl_BBox placed;
  for (int c = 0; c < 8; ++c)
    placed.Add(m.Apply(gsl_Point(c & 1 ? local.High().x() : local.Low().x(), c & 2 ? local.High().y() : local.Low().y(),
                                 c & 4 ? local.High().z() : local.Low().z())));
  return placed;
}

// The hit record of the entity a point, line or plane stands for, on its
// owner instance's model (the assembly's own for no instance); nothing for
// one given by values.
template <class Handle>
void AddEntity(ftr_FeatureList const* list, Handle const* handle, int owner, gdy_HitRecordList& records) {
  if (!list || !handle) return;
  int instance = OwnerInstance(*list, owner);
  int on = instance ? instance : ftr_OWNER_ID;
  gml_GeometricComponent const* gc = gmu_FindEntity(*handle, brp_ConstGetGM(list->ConstEvaluatedRep(), on));
  int number = 0;
  brp_HitRecord::brp_CType type = gc ? brp_HitRecord::TypeOfComponent(*gc, number) : brp_HitRecord::brp_NONE;
  if (type != brp_HitRecord::brp_NONE) records.Emplace<brp_HitRecord>(type, on, number);
}

gml_BoxTree::Box ToBox(gsl_BBox const& b) {
  return gml_BoxTree::Box{{b.Low().x(), b.Low().y(), b.Low().z()}, {b.High().x(), b.High().y(), b.High().z()}};
}
}  // namespace

// Coincident points.

unsigned asoF_CoincidentPoint::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 10)); }

asoF_CoincidentPoint::asoF_CoincidentPoint(int movable, ftr_PrimaryObject& assembly,
                                           std::shared_ptr<gsl_Dot const> movablePoint,
                                           std::shared_ptr<gsl_Dot const> fixedPoint)
    : asoF_Position(&assembly.GetFeatureList(), movable), dot_(std::move(movablePoint)), refDot_(std::move(fixedPoint)) {
  ftr_FeatureList& list = assembly.GetFeatureList();
  for (auto const* dot : {dot_.get(), refDot_.get()})
    if (dot && DotOwner(*dot) > 0) AppendParentID(DotOwner(*dot));
  DeriveFixedInstances(list, refDot_ ? DotOwner(*refDot_) : 0);
  NameFromDescription(&list);
}

bool asoF_CoincidentPoint::Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) {
  if (!dot_ || !refDot_) return false;
  gsl_Matrix m;
  if (!asoF_SolvePointCoincidence(collector, PlacePoint(list, *dot_), PlacePoint(list, *refDot_), m)) return false;
  transforms.Append(m);
  return true;
}

void asoF_CoincidentPoint::GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const {
  AddEntity(GetFeatureList(), dot_.get(), dot_ ? DotOwner(*dot_) : 0, movable);
  AddEntity(GetFeatureList(), refDot_.get(), refDot_ ? DotOwner(*refDot_) : 0, fixed);
}

// Edges.

unsigned asoF_EdgeEdge::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 5)); }

asoF_EdgeEdge::asoF_EdgeEdge(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_StLine const> movableEdge,
                             std::shared_ptr<gsl_StLine const> fixedEdge, bool flip, bool edgeToEdge, double clearance)
    : asoF_Position(&list, movable), edge_(std::move(movableEdge)), refEdge_(std::move(fixedEdge)), align_(edgeToEdge) {
  for (auto const* line : {edge_.get(), refEdge_.get()})
    if (line) AppendOwnerParent(list, line->OwnerFeatureId());
  DeriveFixedInstances(list, refEdge_ ? refEdge_->OwnerFeatureId() : 0);
  AddParam(ftr_Param("flip", flip ? 1.0 : 0.0, "Flip alignment direction"));
  if (align_ && MovableSpace(list, movable) != ftr_Theory::THREE_D)
    AddParam(ftr_Param("clearance", clearance, "Clearance"));
  NameFromDescription(&list);
}

cow_String asoF_EdgeEdge::GetDescription() const {
  if (edge_ && gmu_LineMethod(*edge_) == 2) return "Coaxial";
  return align_ ? "Edge to Edge" : "Parallel Edge";
}

double asoF_EdgeEdge::Clearance(ftr_FeatureList const& list) const {
  return MovableSpace(list, GetMovableInstance()) != ftr_Theory::THREE_D ? Param(*this, "clearance", 0.0) : 0.0;
}

bool asoF_EdgeEdge::Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) {
  gsl_Point q, p;
  gsl_Vector dRef, d;
  if (!edge_ || !refEdge_ || !PlaceLine(list, *refEdge_, q, dRef) || !PlaceLine(list, *edge_, p, d)) return false;
  if (Param(*this, "flip", 0.0) != 0.0) d = -d;
  gsl_Matrix turn;
  if (!asoF_SolveDirectionAlignment(collector, dRef, d, p, turn)) return false;
  transforms.Append(turn);
  if (!align_) return true;
  gsl_Matrix move;
  if (!asoF_SolveLineOnLine(collector, dRef, turn.Apply(d), q, turn.Apply(p), Clearance(list), move)) return false;
  transforms.Append(move);
  return true;
}

void asoF_EdgeEdge::GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const {
  AddEntity(GetFeatureList(), edge_.get(), edge_ ? edge_->OwnerFeatureId() : 0, movable);
  AddEntity(GetFeatureList(), refEdge_.get(), refEdge_ ? refEdge_->OwnerFeatureId() : 0, fixed);
}

bool asoF_EdgeEdge::IsSatisfied(ftr_FeatureList const& list) const {
  gsl_Point q, p;
  gsl_Vector dRef, d;
  if (!edge_ || !refEdge_ || !PlaceLine(list, *refEdge_, q, dRef) || !PlaceLine(list, *edge_, p, d)) return false;
  if (Param(*this, "flip", 0.0) != 0.0) d = -d;
  if (!asoF_geom::SameDirection(d, dRef)) return false;
  double clearance = Clearance(list);
  double t = asoF_geom::Tolerance();
  gsl_Vector v = q - p;
  // Points closer than the tolerance leave no direction across the lines:
  // the lines meet, which holds for no clearance only.
  if (v.Length() < t) return std::fabs(clearance) <= t;
  gsl_Vector n = dRef.Cross(v.Cross(dRef)).Normalized();
  return std::fabs(v.Dot(n) - clearance) <= t;
}

// Faces.

unsigned asoF_FaceFace::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 6)); }

asoF_FaceFace::asoF_FaceFace(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_Plane const> movableFace,
                             std::shared_ptr<gsl_Plane const> fixedFace, bool flip)
    : asoF_Position(&list, movable), plane_(std::move(movableFace)), refPlane_(std::move(fixedFace)) {
  for (auto const* plane : {plane_.get(), refPlane_.get()})
    if (plane) AppendOwnerParent(list, plane->OwnerFeatureId());
  DeriveFixedInstances(list, refPlane_ ? refPlane_->OwnerFeatureId() : 0);
  AddParam(ftr_Param("flip", flip ? 1.0 : 0.0, "Flip alignment direction"));
  NameFromDescription(&list);
}

asoF_FaceFace::asoF_FaceFace(int movable, ftr_FeatureList& list, std::shared_ptr<gsl_Plane const> movableFace,
                             std::shared_ptr<gsl_Plane const> fixedFace, bool flip, double clearance)
    : asoF_Position(&list, movable), plane_(std::move(movableFace)), refPlane_(std::move(fixedFace)), alignFace_(true) {
  for (auto const* plane : {plane_.get(), refPlane_.get()})
    if (plane) AppendOwnerParent(list, plane->OwnerFeatureId());
  DeriveFixedInstances(list, refPlane_ ? refPlane_->OwnerFeatureId() : 0);
  AddParam(ftr_Param("flip", flip ? 1.0 : 0.0, "Flip alignment direction"));
  AddParam(ftr_Param("clearance", clearance, "Clearance"));
  NameFromDescription(&list);
}

bool asoF_FaceFace::Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) {
  gsl_Point q, p;
  gsl_Vector dRef, d;
  if (!plane_ || !refPlane_ || !PlacePlane(list, *refPlane_, q, dRef) || !PlacePlane(list, *plane_, p, d))
    return false;
  if (Param(*this, "flip", 0.0) != 0.0) d = -d;
  gsl_Matrix turn;
  if (!asoF_SolveDirectionAlignment(collector, dRef, d, p, turn)) return false;
  transforms.Append(turn);
  if (!alignFace_) return true;
  gsl_Matrix move;
  if (!asoF_SolvePlaneOnPlane(collector, dRef, turn.Apply(d), q, turn.Apply(p), Param(*this, "clearance", 0.0), move))
    return false;
  transforms.Append(move);
  return true;
}

void asoF_FaceFace::GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const {
  AddEntity(GetFeatureList(), plane_.get(), plane_ ? plane_->OwnerFeatureId() : 0, movable);
  AddEntity(GetFeatureList(), refPlane_.get(), refPlane_ ? refPlane_->OwnerFeatureId() : 0, fixed);
}

// Coordinate systems.

unsigned asoF_ParallelCsys::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 9)); }

bool asoF_ParallelCsys::Resolve(ftr_FeatureList const& list, dtmC_DatumRef const& ref, dtu_DatumCsys& csys,
                                int& owner, int* datumFeatureOut) {
  owner = 0;
  cow_List<cow_String> const& names = ref.Names();
  if (names.Length() < 2) return false;
  auto const* instance = dynamic_cast<asoF_PartInstance const*>(list.ConstGet(names[0]));
  ptoK_Part const* part = instance ? instance->ConstGetPart() : nullptr;
  if (!part) return false;
  int datumFeature = part->ConstGetFeatureList().GetId(names[1]);
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(instance->GetId(), list.ConstEvaluatedRep());
  auto const* found = datums && datumFeature ? dynamic_cast<dtu_DatumCsys const*>(datums->Find(datumFeature)) : nullptr;
  if (!found) return false;
  owner = instance->GetId();
  if (datumFeatureOut) *datumFeatureOut = datumFeature;
  gsl_Matrix m = Placement(list, owner);
  csys = dtu_DatumCsys(m.Apply(found->Origin()), m.Apply(found->Axis(0)), m.Apply(found->Axis(1)), found->CsysType());
  return true;
}

asoF_ParallelCsys::asoF_ParallelCsys(int movable, ftr_PrimaryObject& assembly, dtmC_DatumRef const& movableCsys,
                                     dtmC_DatumRef const& fixedCsys)
    : asoF_Position(&assembly.GetFeatureList(), movable), csys_(movableCsys), refCsys_(fixedCsys) {
  ftr_FeatureList& list = assembly.GetFeatureList();
  dtu_DatumCsys resolved;
  int movableOwner = 0, fixedOwner = 0;
  Resolve(list, csys_, resolved, movableOwner);
  Resolve(list, refCsys_, resolved, fixedOwner);
  if (movableOwner) AppendParentID(movableOwner);
  if (fixedOwner) AppendParentID(fixedOwner);
  cow_List<int> fixed;
  if (fixedOwner) fixed.Append(fixedOwner);
  SetFixedInstances(fixed);
  NameFromDescription(&list);
}

bool asoF_ParallelCsys::Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) {
  dtu_DatumCsys movable, fixed;
  int owner = 0;
  if (!Resolve(list, csys_, movable, owner) || !Resolve(list, refCsys_, fixed, owner)) return false;
  gsl_Matrix m;
  if (asoF_SolveCsysOrientation(collector, movable, fixed, m) != 1) return false;
  transforms.Append(m);
  return true;
}

void asoF_ParallelCsys::GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return;
  dtu_DatumCsys csys;
  int owner = 0, datum = 0;
  if (Resolve(*list, csys_, csys, owner, &datum)) movable.Emplace<dtf_HitRecord>(dtf_HitRecord::dtf_CSYS, datum, owner);
  if (Resolve(*list, refCsys_, csys, owner, &datum)) fixed.Emplace<dtf_HitRecord>(dtf_HitRecord::dtf_CSYS, datum, owner);
}

// Contact.

unsigned asoF_ContactGeom::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 7)); }

asoF_ContactGeom::asoF_ContactGeom(int movable, ftr_FeatureList& list, int movableSet, int fixedSet,
                                   gsl_Vector const& direction, double clearance, bool isFace, bool isFaceEdges)
    : asoF_Position(&list, movable),
      movableSet_(movableSet),
      fixedSet_(fixedSet),
      dir_(direction),
      isFace_(isFace),
      isFaceEdges_(isFaceEdges) {
  AppendParentID(movableSet);
  AppendParentID(fixedSet);
  cow_List<int> fixed;
  if (auto const* set = dynamic_cast<rgnF_Set const*>(list.ConstGet(fixedSet)))
    for (int instance : set->InstanceIds()) {
      AppendParentID(instance);
      if (!fixed.Contains(instance)) fixed.Append(instance);
    }
  SetFixedInstances(fixed);
  AddParam(ftr_Param("clearance", clearance, "Clearance"));
  NameFromDescription(&list);
}

bool asoF_ContactGeom::Solve(ftr_FeatureList& list, asoF_Collector&, cow_List<gsl_Matrix>& transforms) {
  queries_ = 0;
  auto const* movableSet = dynamic_cast<rgnF_Set const*>(list.ConstGet(movableSet_));
  auto const* fixedSet = dynamic_cast<rgnF_Set const*>(list.ConstGet(fixedSet_));
  if (!movableSet || !fixedSet) return false;
  rgnK_Region movableRegion(list, cow_String(), movableSet), fixedRegion(list, cow_String(), fixedSet);
  cow_List<gml_InstanceGC> movers, fixed;
  omu_Varray<int> sides;
  movableRegion.GetAllGeomComponents(movers, sides);
  fixedRegion.GetAllGeomComponents(fixed, sides);
  gsl_Vector direction = dir_.AsVector();
  if (direction.Length() < asoF_geom::Tolerance()) return false;
  asoF_ContactSolver& solver = *asoF_TheContactSolver::Instance();
  long before = solver.NumQueries();
  double distance = DBL_MAX;
  bool hit = false;
  // Only the fixed components whose boxes the movable one can reach along
  // the direction, nearer than the best distance so far, are measured.
  std::vector<gml_BoxTree::Box> boxes;
  gsl_BBox all;
  for (gml_InstanceGC const& f : fixed) {
    gsl_BBox b = AssemblyBox(list, f);
    all.Add(b);
    boxes.push_back(ToBox(b));
  }
  gml_BoxTree tree;
  tree.Build(boxes);
  gsl_Vector unit = direction.Normalized();
  std::vector<int> candidates;
  for (gml_InstanceGC const& m : movers) {
    gsl_BBox box = AssemblyBox(list, m);
    double t0 = 0, t1 = 0;
    if (!gml_BoxReach(box, all, unit, asoF_geom::Tolerance(), t0, t1) || t1 < 0) continue;
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, distance);
    if (t0 > t1) continue;
    gsl_BBox reach;
    reach.Add(box.Low() + unit * t0);
    reach.Add(box.High() + unit * t0);
    reach.Add(box.Low() + unit * t1);
    reach.Add(box.High() + unit * t1);
    tree.QueryBox(ToBox(reach), asoF_geom::Tolerance(), candidates);
    for (int i : candidates)
      if (solver.ComputeDistance(m, fixed[i], list, direction, isFace_, isFaceEdges_, distance)) hit = true;
  }
  queries_ = int(solver.NumQueries() - before);
  if (!hit) return false;
  transforms.Append(gsl_Matrix::Translation(direction.Normalized() * (distance - Param(*this, "clearance", 0.0))));
  return true;
}

void asoF_ContactGeom::GetFeatureEntities(gdy_HitRecordList& movable, gdy_HitRecordList& fixed) const {
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return;
  for (auto side : {std::make_pair(movableSet_, &movable), std::make_pair(fixedSet_, &fixed)})
    if (auto const* set = dynamic_cast<rgnF_Set const*>(list->ConstGet(side.first)))
      rgnK_Region(*list, cow_String(), set).GetHitRecords(*side.second, true);
}
