// The scripting sketch object's vertex-group methods and their animation.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "cmdC_WIP.h"
#include "ske_Sketch.h"
#include "sktK_SketchArgs.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"
#include "sktK_Toolset.h"
#include "sktK_VertexAnimation.h"

int sktK_AnimationSteps(int geoms, bool painting) {
  int const steps = geoms < 50 ? 9 : geoms < 100 ? 7 : geoms < 200 ? 5 : 3;
  return painting ? steps / 2 : steps;
}

std::vector<double> sktK_EasedShares(int steps) {
  std::vector<double> shares;
  if (steps < 2) return shares;
  double sum = 0.0;
  for (int i = 1; i < steps; ++i) {
    double const t = double(i) / steps;
    shares.push_back(t * (1.0 - t));
    sum += shares.back();
  }
  for (double& s : shares) s /= sum;
  return shares;
}

namespace {
constexpr double kTolerance = 1.0e-10;

void Refresh() { sktK_GetToolset()->ClearSOL(sktK_DO_REFRESH); }

void FillGroup(ske_Sketch& sketch, int n, int const* ids) {
  sketch.GroupClear();
  for (int i = 0; i < n; ++i) sketch.GroupAddVertex(unsigned(ids[i]));
}

// The frame of every vertex method: undo mark, the animation when asked
// for, the group, the committing call; a refusal warns and takes the change
// back. Whatever passes through leaves the sketch as it was before.
class VertexChange {
public:
  using Step = std::function<bool(ske_Sketch&, int step, double t)>;
  VertexChange(ske_Sketch& sketch, int n, int const* ids) : sketch_(sketch), n_(n), ids_(ids) {
    sketch_.SetUndoMark();
  }
  ~VertexChange() {
    if (!open_) return;
    sketch_.Undo();
    sketch_.DeleteUndoMark();
    sketch_.GroupClear();
  }
  // Shows the intermediate steps, then goes back to the mark.
  void Animate(Step const& step) {
    int const a = sktK_AnimationSteps(sketch_.NmrGeoms(), sktK_GetToolset()->painting);
    if (!std::getenv("VXM_ANIMATE") || a < 2) return;
    FillGroup(sketch_, n_, ids_);
    for (int i = 1; i < a; ++i) {
      if (!step(sketch_, i - 1, double(i) / a)) break;
      Refresh();
    }
    sketch_.Undo();
  }
  // The committing call; false after the warning and the undo.
  bool Commit(std::function<bool(ske_Sketch&)> const& commit, int failure) {
    FillGroup(sketch_, n_, ids_);
    bool const done = commit(sketch_);
    if (!done) Refuse(failure);
    return done;
  }
  void Refuse(int failure) {
    cmdC_GetWIP()->Warning(sktK_SketchIntObjMessage(failure));
    sketch_.Undo();
    sketch_.DeleteUndoMark();
  }
  void Finish() {
    open_ = false;
    sketch_.GroupClear();
    Refresh();
  }

private:
  ske_Sketch& sketch_;
  int n_;
  int const* ids_;
  bool open_ = true;
};
}  // namespace

omu_Owned sktK_SketchIntObj::moveVertices(omu_Arguments& args) {
  gsl_Vector v;
  std::unique_ptr<int[]> ids;
  sktK_ReadVector("vector", v, args);
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  VertexChange change(GetSketch(bas_Basis::Changing()), n, ids.get());
  double const length = std::sqrt(v.x() * v.x() + v.y() * v.y());
  std::vector<double> shares;
  change.Animate([&](ske_Sketch& s, int step, double) {
    if (length <= kTolerance) return true;
    if (shares.empty()) shares = sktK_EasedShares(sktK_AnimationSteps(s.NmrGeoms(), sktK_GetToolset()->painting));
    double const k = shares[std::size_t(step)];
    return s.GroupMove(gsl_Vector(v.x() * k, v.y() * k, 0.0), false);
  });
  change.Commit([&](ske_Sketch& s) { return s.GroupMove(v, true); }, sktK_MODIFICATION_IGNORED);
  change.Finish();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::rotateVertices(omu_Arguments& args) {
  gsl_Point centre;
  double angle = 0.0;
  std::unique_ptr<int[]> ids;
  sktK_ReadPoint("centerPoint", centre, args);
  args.Get(angle, "angle");
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.End();
  sktK_CheckRealRange("angle", angle, -360.0, 360.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  VertexChange change(GetSketch(bas_Basis::Changing()), n, ids.get());
  int const a = sktK_AnimationSteps(ConstGetSketch().NmrGeoms(), sktK_GetToolset()->painting);
  change.Animate([&](ske_Sketch& s, int, double) {
    double const step = angle / a;
    return std::fabs(step) <= kTolerance || s.GroupRotate(centre, step, false);
  });
  change.Commit([&](ske_Sketch& s) { return s.GroupRotate(centre, angle, true); }, sktK_MODIFICATION_IGNORED);
  change.Finish();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::mirrorVertices(omu_Arguments& args) {
  int line = 0;
  std::unique_ptr<int[]> ids;
  ReadGeometryId(args, "mirrorLine", line);
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  VertexChange change(GetSketch(bas_Basis::Changing()), n, ids.get());
  change.Animate([&](ske_Sketch& s, int, double) { return s.GroupMirror(unsigned(line), false); });
  change.Commit([&](ske_Sketch& s) { return s.GroupMirror(unsigned(line), true); }, sktK_MODIFICATION_IGNORED);
  change.Finish();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::scaleVertices(omu_Arguments& args) {
  double factor = 0.0;
  gsl_Point centre;
  std::unique_ptr<int[]> ids;
  args.Get(factor, "scaleValue");
  sktK_ReadPoint("scaleCenter", centre, args);
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  VertexChange change(GetSketch(bas_Basis::Changing()), n, ids.get());
  // Each step scales by factor^share, so the shown steps multiply to the
  // factor with the easing of a move; no steps for a factor not above 0.
  std::vector<double> shares;
  change.Animate([&](ske_Sketch& s, int step, double) {
    if (!(factor > 0.0)) return false;
    if (shares.empty()) shares = sktK_EasedShares(sktK_AnimationSteps(s.NmrGeoms(), sktK_GetToolset()->painting));
    return s.GroupScale(factor > 0.0 ? std::pow(factor, shares[std::size_t(step)]) : 1.0, centre, false);
  });
  change.Commit([&](ske_Sketch& s) { return s.GroupScale(factor, centre, true); }, sktK_MODIFICATION_IGNORED);
  change.Finish();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::mergeVertices(omu_Arguments& args) {
  double value = 0.0;
  std::unique_ptr<int[]> ids;
  args.Get(value, "value");
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.End();
  if (IsHeld()) sktK_ThrowReadOnly();
  VertexChange change(GetSketch(bas_Basis::Changing()), n, ids.get());
  change.Commit([&](ske_Sketch& s) { return s.GroupMerge(value, false, true); }, sktK_MODIFICATION_IGNORED);
  change.Finish();
  return nullptr;
}

omu_Owned sktK_SketchIntObj::changeDimension(omu_Arguments& args) {
  int dim = 0;
  double value = 0.0, value2 = 0.0;
  std::unique_ptr<int[]> ids;
  ReadDimensionId(args, "dimension", dim);
  args.Get(value, "value");
  args.Optional();
  int const n = ReadVertexIds(args, "vertexList", ids);
  args.Get(value2, "value2");
  args.End();
  sktK_CheckRealRange("value", value, -1000000.0, 1000000.0);
  sktK_CheckRealRange("value2", value2, -1000000.0, 1000000.0);
  if (IsHeld()) sktK_ThrowReadOnly();
  ske_Sketch& sketch = GetSketch(bas_Basis::Changing());
  VertexChange change(sketch, n, ids.get());
  // The present values come from this object's own sketch.
  double cur1 = 0.0, cur2 = 0.0;
  bool isAngle = false, hasSecond = false;
  sketch.GroupValidateDimension(unsigned(dim), cur1, cur2, isAngle, hasSecond);
  change.Animate([&](ske_Sketch& s, int, double t) {
    return s.GroupMoveToDimension(unsigned(dim), (1.0 - t) * cur1 + t * value, (1.0 - t) * cur2 + t * value2,
                                  false);
  });
  sktK_Toolset* session = sktK_GetToolset();
  bool const done = change.Commit(
      [&](ske_Sketch& s) { return s.GroupMoveToDimension(unsigned(dim), value, value2, true); },
      sktK_CANNOT_MODIFY_DIMENSION);
  session->lastResult = done ? 0 : 1;
  if (done) {
    ske_Dim const* d = sketch.GetDim(unsigned(dim));
    if (d && !d->IsA(ske_DimAng::TypeId) && std::fabs(d->GetValue() - std::fabs(value)) > 1e-6 && value2 == 0.0) {
      session->lastResult = 2;
      change.Refuse(sktK_CANNOT_MODIFY_DIMENSION);
    }
  }
  change.Finish();
  return nullptr;
}
