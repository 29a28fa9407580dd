#include <cstring>  // the library's header needs memset

#include <slvs.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "skc_SolverBackend.h"

namespace {

// The library keeps global state: one solve at a time.
std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

constexpr Slvs_hGroup kFixedGroup = 1;
constexpr Slvs_hGroup kSolveGroup = 2;
constexpr Slvs_hEntity kWorkplane = 3;
constexpr Slvs_hEntity kNormal = 2;
constexpr Slvs_hEntity kXAxis = 6;
constexpr Slvs_hEntity kYAxis = 9;

// Builds the library's arrays for one problem.
class SlvsBuilder {
public:
  explicit SlvsBuilder(skc_SolverProblem const& pb) : pb_(pb), m_(*pb.model) {
    for (int j : pb.params) free_.insert(j);
    // Origin, normal, workplane, then two constant axis lines.
    AddParam(0.0, kFixedGroup);
    AddParam(0.0, kFixedGroup);
    AddParam(0.0, kFixedGroup);
    entities_.push_back(Slvs_MakePoint3d(1, kFixedGroup, 1, 2, 3));
    double qw, qx, qy, qz;
    Slvs_MakeQuaternion(1, 0, 0, 0, 1, 0, &qw, &qx, &qy, &qz);
    Slvs_hParam q0 = AddParam(qw, kFixedGroup);
    AddParam(qx, kFixedGroup);
    AddParam(qy, kFixedGroup);
    AddParam(qz, kFixedGroup);
    entities_.push_back(Slvs_MakeNormal3d(kNormal, kFixedGroup, q0, q0 + 1, q0 + 2, q0 + 3));
    entities_.push_back(Slvs_MakeWorkplane(kWorkplane, kFixedGroup, 1, kNormal));
    AxisLine(4, 1.0, 0.0);
    AxisLine(7, 0.0, 1.0);
    nextEntity_ = 10;
  }

  Slvs_hEntity Entity(int h) {
    auto it = entityOf_.find(h);
    if (it != entityOf_.end()) return it->second;
    skc_SolverItem const& e = m_.At(h);
    Slvs_hEntity out = 0;
    switch (e.entity) {
      case skc_SolverEntityType::POINT: {
        Slvs_hParam u = Param(e.own[0]), v = Param(e.own[1]);
        out = nextEntity_++;
        entities_.push_back(Slvs_MakePoint2d(out, kSolveGroup, kWorkplane, u, v));
        break;
      }
      case skc_SolverEntityType::LINE:
      case skc_SolverEntityType::CONSTRUCTION_LINE: {
        Slvs_hEntity a = Entity(e.refs[0]), b = Entity(e.refs[1]);
        out = nextEntity_++;
        entities_.push_back(Slvs_MakeLineSegment(out, kSolveGroup, kWorkplane, a, b));
        break;
      }
      case skc_SolverEntityType::CIRCLE: {
        Slvs_hEntity c = Entity(e.refs[0]);
        Slvs_hEntity d = nextEntity_++;
        entities_.push_back(Slvs_MakeDistance(d, kSolveGroup, kWorkplane, Param(e.own[0])));
        out = nextEntity_++;
        entities_.push_back(Slvs_MakeCircle(out, kSolveGroup, kWorkplane, c, kNormal, d));
        break;
      }
      case skc_SolverEntityType::ARC: {
        Slvs_hEntity c = Entity(e.refs[0]), s = Entity(e.refs[1]), t = Entity(e.refs[2]);
        out = nextEntity_++;
        entities_.push_back(Slvs_MakeArcOfCircle(out, kSolveGroup, kWorkplane, kNormal, c, s, t));
        break;
      }
      default: break;
    }
    entityOf_[h] = out;
    return out;
  }

  Slvs_hEntity AuxLine(int p, int q) {
    Slvs_hEntity a = Entity(p), b = Entity(q);
    Slvs_hEntity out = nextEntity_++;
    entities_.push_back(Slvs_MakeLineSegment(out, kSolveGroup, kWorkplane, a, b));
    return out;
  }

  void Constraint(int item, int type, double val, Slvs_hEntity ptA, Slvs_hEntity ptB, Slvs_hEntity eA,
                  Slvs_hEntity eB, int other = 0, int other2 = 0) {
    Slvs_hConstraint h = static_cast<Slvs_hConstraint>(constraints_.size() + 1);
    Slvs_Constraint c = Slvs_MakeConstraint(h, kSolveGroup, type, kWorkplane, val, ptA, ptB, eA, eB);
    c.other = other;
    c.other2 = other2;
    constraints_.push_back(c);
    itemOf_.push_back(item);
  }

  void AddItem(int h);

  skc_SolverOutcome Run() {
    skc_SolverOutcome out;
    Slvs_System sys;
    std::memset(&sys, 0, sizeof(sys));
    sys.param = params_.data();
    sys.params = static_cast<int>(params_.size());
    sys.entity = entities_.data();
    sys.entities = static_cast<int>(entities_.size());
    sys.constraint = constraints_.data();
    sys.constraints = static_cast<int>(constraints_.size());
    std::vector<Slvs_hConstraint> failed(constraints_.size() + 1, 0);
    sys.failed = failed.data();
    sys.faileds = static_cast<int>(failed.size());
    sys.calculateFaileds = 0;
    int nd = 0;
    for (int j : pb_.dragged)
      if (nd < 4) sys.dragged[nd++] = Param(j);
    {
      std::lock_guard<std::mutex> lock(LibraryMutex());
      Slvs_Solve(&sys, kSolveGroup);
    }
    if (sys.result == SLVS_RESULT_OKAY) {
      out.ok = true;
      for (auto const& pv : paramOf_) m_.values[pv.first] = params_[pv.second - 1].val;
      return out;
    }
    if (sys.result == SLVS_RESULT_INCONSISTENT) {
      for (int i = 0; i < sys.faileds && i < static_cast<int>(failed.size()); ++i) {
        Slvs_hConstraint c = failed[i];
        if (c >= 1 && c <= itemOf_.size()) out.suspects.push_back(itemOf_[c - 1]);
      }
      std::sort(out.suspects.begin(), out.suspects.end());
      out.suspects.erase(std::unique(out.suspects.begin(), out.suspects.end()), out.suspects.end());
    }
    return out;
  }

private:
  Slvs_hParam AddParam(double v, Slvs_hGroup g) {
    Slvs_hParam h = static_cast<Slvs_hParam>(params_.size() + 1);
    params_.push_back(Slvs_MakeParam(h, g, v));
    return h;
  }
  Slvs_hParam Param(int j) {
    auto it = paramOf_.find(j);
    if (it != paramOf_.end()) return it->second;
    Slvs_hParam h = AddParam(m_.values[j], free_.count(j) ? kSolveGroup : kFixedGroup);
    if (free_.count(j)) paramOf_[j] = h;
    else fixedOf_[j] = h;
    return h;
  }
  void AxisLine(Slvs_hEntity first, double dx, double dy) {
    Slvs_hParam a = AddParam(0.0, kFixedGroup);
    AddParam(0.0, kFixedGroup);
    Slvs_hParam b = AddParam(dx, kFixedGroup);
    AddParam(dy, kFixedGroup);
    entities_.push_back(Slvs_MakePoint2d(first, kFixedGroup, kWorkplane, a, a + 1));
    entities_.push_back(Slvs_MakePoint2d(first + 1, kFixedGroup, kWorkplane, b, b + 1));
    entities_.push_back(Slvs_MakeLineSegment(first + 2, kFixedGroup, kWorkplane, first, first + 1));
  }

  skc_SolverProblem const& pb_;
  skc_SolverModel& m_;
  std::unordered_set<int> free_;
  std::vector<Slvs_Param> params_;
  std::vector<Slvs_Entity> entities_;
  std::vector<Slvs_Constraint> constraints_;
  std::vector<int> itemOf_;
  std::unordered_map<int, Slvs_hParam> paramOf_, fixedOf_;
  std::unordered_map<int, Slvs_hEntity> entityOf_;
  Slvs_hEntity nextEntity_ = 10;
};

void SlvsBuilder::AddItem(int h) {
  skc_SolverItem const& it = m_.At(h);
  auto const& r = it.refs;
  if (it.category == skc_SolverItemCategory::ENTITY) {
    Entity(h);  // an arc's own equation is the library's
    return;
  }
  if (it.category == skc_SolverItemCategory::DIMENSION) {
    double v = m_.Target(h);
    switch (it.dimension) {
      // The library projects from its second point to its first.
      case skc_SolverDimensionType::HORIZONTAL:
        Constraint(h, SLVS_C_PROJ_PT_DISTANCE, v, Entity(r[1]), Entity(r[0]), kXAxis, 0);
        return;
      case skc_SolverDimensionType::VERTICAL:
        Constraint(h, SLVS_C_PROJ_PT_DISTANCE, v, Entity(r[1]), Entity(r[0]), kYAxis, 0);
        return;
      case skc_SolverDimensionType::OBLIQUE:
        Constraint(h, SLVS_C_PT_PT_DISTANCE, v, Entity(r[0]), Entity(r[1]), 0, 0);
        return;
      case skc_SolverDimensionType::RADIUS:
        Constraint(h, SLVS_C_DIAMETER, 2.0 * v, 0, 0, Entity(r[0]), 0);
        return;
      case skc_SolverDimensionType::ANGLE:
        Constraint(h, SLVS_C_ANGLE, std::fabs(it.value), 0, 0, Entity(r[0]), Entity(r[1]));
        return;
      default: return;
    }
  }
  using C = skc_SolverConstraintType;
  switch (it.constraint) {
    case C::COINCIDENT: {
      int p = r[0], c = r[1];
      if (!m_.IsPoint(p)) std::swap(p, c);
      if (m_.IsPoint(c)) Constraint(h, SLVS_C_POINTS_COINCIDENT, 0, Entity(p), Entity(c), 0, 0);
      else if (m_.IsLineLike(c)) Constraint(h, SLVS_C_PT_ON_LINE, 0, Entity(p), 0, Entity(c), 0);
      else Constraint(h, SLVS_C_PT_ON_CIRCLE, 0, Entity(p), 0, Entity(c), 0);
      return;
    }
    case C::CONCENTRIC:
      Constraint(h, SLVS_C_POINTS_COINCIDENT, 0, Entity(m_.Centre(r[0])), Entity(m_.Centre(r[1])), 0, 0);
      return;
    case C::TANGENT: {
      int a = r[0], b = r[1];
      if (m_.IsLineLike(a)) std::swap(a, b);
      bool endA = m_.At(a).refs[2] == it.shared;
      if (m_.IsLineLike(b)) {
        Constraint(h, SLVS_C_ARC_LINE_TANGENT, 0, 0, 0, Entity(a), Entity(b), endA ? 1 : 0);
      } else {
        bool endB = m_.At(b).refs[2] == it.shared;
        Constraint(h, SLVS_C_CURVE_CURVE_TANGENT, 0, 0, 0, Entity(a), Entity(b), endA ? 1 : 0, endB ? 1 : 0);
      }
      return;
    }
    case C::PARALLEL: Constraint(h, SLVS_C_PARALLEL, 0, 0, 0, Entity(r[0]), Entity(r[1])); return;
    case C::PERPENDICULAR: Constraint(h, SLVS_C_PERPENDICULAR, 0, 0, 0, Entity(r[0]), Entity(r[1])); return;
    case C::EQUAL_LENGTH:
      Constraint(h, SLVS_C_EQUAL_LENGTH_LINES, 0, 0, 0, AuxLine(r[0], r[1]), AuxLine(r[2], r[3]));
      return;
    case C::HORIZONTAL: Constraint(h, SLVS_C_HORIZONTAL, 0, 0, 0, Entity(r[0]), 0); return;
    case C::VERTICAL: Constraint(h, SLVS_C_VERTICAL, 0, 0, 0, Entity(r[0]), 0); return;
    case C::SYMMETRY:
      Constraint(h, SLVS_C_SYMMETRIC_LINE, 0, Entity(r[0]), Entity(r[1]), Entity(r[2]), 0);
      return;
    case C::EQUAL_RADIUS: Constraint(h, SLVS_C_EQUAL_RADIUS, 0, 0, 0, Entity(r[0]), Entity(r[1])); return;
    default: return;
  }
}

}  // namespace

bool skc_SolverSlvs::CanTake(skc_SolverModel const& m, int h) const {
  if (!m.IsValid(h)) return false;
  skc_SolverItem const& it = m.At(h);
  auto const& r = it.refs;
  for (int e : r)
    if (!m.IsValid(e)) return false;
  if (it.category == skc_SolverItemCategory::ENTITY) {
    switch (it.entity) {
      case skc_SolverEntityType::POINT:
      case skc_SolverEntityType::LINE:
      case skc_SolverEntityType::CONSTRUCTION_LINE:
      case skc_SolverEntityType::CIRCLE:
      case skc_SolverEntityType::ARC: return true;
      default: return false;
    }
  }
  auto supported = [&](int e) { return CanTake(m, e); };
  if (!std::all_of(r.begin(), r.end(), supported)) return false;
  if (it.category == skc_SolverItemCategory::DIMENSION) {
    if (!std::isfinite(it.value)) return false;
    switch (it.dimension) {
      case skc_SolverDimensionType::HORIZONTAL:
      case skc_SolverDimensionType::VERTICAL: return m.IsPoint(r[0]) && m.IsPoint(r[1]) && r[0] != r[1];
      case skc_SolverDimensionType::OBLIQUE: return m.IsPoint(r[0]) && m.IsPoint(r[1]) && r[0] != r[1] && it.value > 0.0;
      case skc_SolverDimensionType::RADIUS: return m.IsCircular(r[0]) && it.value > 0.0;
      case skc_SolverDimensionType::ANGLE:
        return m.IsLineLike(r[0]) && m.IsLineLike(r[1]) && r[0] != r[1] && it.value > 1e-6 && it.value < 180.0 - 1e-6;
      default: return false;
    }
  }
  using C = skc_SolverConstraintType;
  switch (it.constraint) {
    case C::COINCIDENT: return (m.IsPoint(r[0]) || m.IsPoint(r[1])) && r[0] != r[1];
    case C::CONCENTRIC: return m.IsCircular(r[0]) && m.IsCircular(r[1]);
    case C::TANGENT: {
      if (!it.shared) return false;
      int a = r[0], b = r[1];
      if (m.IsLineLike(a)) std::swap(a, b);
      if (!m.IsEntity(a, skc_SolverEntityType::ARC)) return false;
      return m.IsLineLike(b) || m.IsEntity(b, skc_SolverEntityType::ARC);
    }
    case C::PARALLEL:
    case C::PERPENDICULAR: return m.IsLineLike(r[0]) && m.IsLineLike(r[1]) && r[0] != r[1];
    case C::EQUAL_LENGTH: return r[0] != r[1] && r[2] != r[3];
    case C::HORIZONTAL:
    case C::VERTICAL: return r.size() == 1 && m.IsLineLike(r[0]);
    case C::SYMMETRY: return m.IsPoint(r[0]) && m.IsPoint(r[1]) && r[0] != r[1] && m.IsLineLike(r[2]);
    case C::EQUAL_RADIUS: return m.IsCircular(r[0]) && m.IsCircular(r[1]) && r[0] != r[1];
    case C::FIXED: return true;
    default: return false;
  }
}

bool skc_SolverSlvs::CanSolve(skc_SolverProblem const& pb) const {
  if (pb.type != skc_SolutionType::STANDARD || pb.dragged.size() > 4) return false;
  int limit = std::min(maxUnknowns_, kLibraryLimit);
  if (static_cast<int>(pb.params.size()) > limit) return false;
  for (int j : pb.params)
    if (!std::isfinite(pb.model->values[j])) return false;
  for (int h : pb.items) {
    if (!CanTake(*pb.model, h)) return false;
    for (int j : pb.model->At(h).deps)
      if (!std::isfinite(pb.model->values[j])) return false;
  }
  for (int h : pb.entities)
    if (!CanTake(*pb.model, h)) return false;
  return true;
}

skc_SolverOutcome skc_SolverSlvs::Solve(skc_SolverProblem const& pb) {
  if (!CanSolve(pb)) return {};
  SlvsBuilder b(pb);
  for (int h : pb.entities) b.Entity(h);
  for (int h : pb.items) b.AddItem(h);
  return b.Run();
}
