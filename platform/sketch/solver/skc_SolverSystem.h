#pragma once
// The sketch solver: a system of entities, constraints and dimensions over
// one vector of values, split into independent clusters, each solved by the
// constraint library (points, lines, circles, arcs) or by our own
// Newton / Levenberg-Marquardt solver (ellipses, splines, tangency to them,
// weighted, minimum-move and relaxation solutions, large clusters).
//
// How the store calls it:
//  - Mirror each vertex with AddPoint and each geometry with AddLine,
//    AddCircle, ... (a geometry refers to the handles of its vertices),
//    each constraint with AddConstraint and each dimension with AddDimension;
//    keep the handles next to the store's ids. Add* checks its input and
//    throws nex_TextException on anything malformed, so nothing bad reaches
//    the library. Remove dimensions and constraints before their entities.
//  - An edit sets values (SetPoint, SetRadius, SetDimensionValue, ...) and
//    calls Evaluate: mode CHANGED solves only the clusters the edits since the
//    last success touched, FULL solves all. True: copy back the values of
//    ChangedEntities(). False: nothing moved (every value is as before the
//    call); StatusOf gives 1 (over-defined) on what conflicts. Never throws
//    for an unsolvable sketch.
//  - Dragging: DynamicEvaluate(entity, dx, dy) with the displacement from
//    where the drag began; any other edit ends the drag.
//  - Fix / Unfix hold an entity still until released (for one solve).
//  - Dimension changes of the working vertex group: ValidateDimension and
//    MoveToDimension with the group's vertex handles.
//  - Parameters: SetParameter(name, expression), BindDimension(dim, name);
//    Evaluate first brings every bound dimension to its parameter's value.
//  - The system is a value: copy it with the sketch.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cow_BlockVector.h"
#include "skc_SolverBackend.h"
#include "skc_SolverModel.h"
#include "skc_SolverTypes.h"

class skc_SolverSystem {
public:
  skc_SolverSystem();
  skc_SolverSystem(skc_SolverSystem const& other);
  skc_SolverSystem& operator=(skc_SolverSystem const& other);
  ~skc_SolverSystem();

  // Entities.
  skc_SolverHandle AddPoint(double x, double y);
  skc_SolverHandle AddLine(skc_SolverHandle start, skc_SolverHandle end, bool construction = false);
  skc_SolverHandle AddCircle(skc_SolverHandle centre, double radius);
  skc_SolverHandle AddArc(skc_SolverHandle centre, skc_SolverHandle start, skc_SolverHandle end);
  skc_SolverHandle AddEllipse(skc_SolverHandle centre, double majorRadius, double minorRadius, double angle);
  // A B-spline over control vertices; empty knots: clamped and uniform;
  // weights (one per vertex) make it rational.
  skc_SolverHandle AddSpline(std::vector<skc_SolverHandle> const& controls, int degree = 3,
                             std::vector<double> const& knots = {}, std::vector<double> const& weights = {});
  // The cubic spline through the points (as the sketch draws it).
  skc_SolverHandle AddSplineThrough(std::vector<skc_SolverHandle> const& points);
  // Constraints on the entities listed (kinds in skc_SolverTypes.h).
  skc_SolverHandle AddConstraint(skc_SolverConstraintType kind, std::vector<skc_SolverHandle> const& entities);
  // A dimension; a negative value keeps what the geometry measures now.
  skc_SolverHandle AddDimension(skc_SolverDimensionType kind, std::vector<skc_SolverHandle> const& entities,
                                double value = -1.0, bool reference = false);
  void Remove(skc_SolverHandle h);
  bool IsValid(skc_SolverHandle h) const { return model_.IsValid(h); }

  // Values.
  void SetPoint(skc_SolverHandle point, double x, double y);
  skc_SolverXY Point(skc_SolverHandle point) const;
  void SetRadius(skc_SolverHandle circle, double r);
  double Radius(skc_SolverHandle circleOrArc) const;
  void SetEllipse(skc_SolverHandle ellipse, double majorRadius, double minorRadius, double angle);
  void Ellipse(skc_SolverHandle ellipse, double& majorRadius, double& minorRadius, double& angle) const;
  void SetDimensionValue(skc_SolverHandle dim, double value);
  double DimensionValue(skc_SolverHandle dim) const;  // the target; for a reference, the measure
  double Measure(skc_SolverHandle dim) const;         // what the geometry measures now
  void SetReference(skc_SolverHandle dim, bool reference);
  bool IsReference(skc_SolverHandle dim) const;

  // Parameters and expressions driving dimensions.
  bool SetParameter(std::string const& name, std::string const& expression, std::string& message);
  void RemoveParameter(std::string const& name);
  bool ParameterValue(std::string const& name, double& value, std::string& message) const;
  void BindDimension(skc_SolverHandle dim, std::string const& parameter);  // empty: unbind

  // Solving.
  bool Evaluate(skc_EvaluateMode mode = skc_EvaluateMode::CHANGED,
                skc_SolutionType type = skc_SolutionType::STANDARD,
                std::vector<skc_SolverHandle> const& keep = {});
  bool DynamicEvaluate(skc_SolverHandle entity, double dx, double dy);
  bool Fix(skc_SolverHandle entity);  // false when it was already held
  void Unfix(skc_SolverHandle entity);
  bool IsFixed(skc_SolverHandle entity) const;
  // Moves the points to the targets, holds them for one solve and solves.
  bool MovePoints(std::vector<skc_SolverHandle> const& points, std::vector<skc_SolverXY> const& targets);
  // Whether a dimension can be driven when only `group` may move (all its
  // cluster when the group is empty). current: the value now; second: -1
  // for one value, the minor radius for a radius of an ellipse. Refused: -2
  // and -2 for a dimension on an ellipse that is not one of its radii, -1
  // for a reference. canMove: the group (or cluster) reaches the dimension;
  // angular: the dimension is an angle.
  bool ValidateDimension(skc_SolverHandle dim, std::vector<skc_SolverHandle> const& group, double& current,
                         double& second, bool& canMove, bool& angular) const;
  bool MoveToDimension(skc_SolverHandle dim, double value, double value2,
                       std::vector<skc_SolverHandle> const& group);

  // Results.
  int StatusOf(skc_SolverHandle h) const;
  int DegreesOfFreedom() const;
  int DegreesOfFreedom(skc_SolverHandle entity) const;
  std::vector<skc_SolverHandle> const& ChangedEntities() const { return changed_; }
  int NumberOfClusters() const;
  struct Statistics {
    int clustersSolved = 0;
    int libraryCalls = 0;
    int ownCalls = 0;
  };
  Statistics const& LastStatistics() const { return stats_; }

  // Choice of solver, and clustering (off: the whole system is one cluster).
  void SetBackend(skc_SolverBackendChoice choice) { choice_ = choice; }
  void SetClustering(bool on);
  void SetLibraryMaxUnknowns(int n) { library_.SetMaxUnknowns(n); }

  skc_SolverModel const& Model() const { return model_; }

private:
  struct Cluster {
    // In order; in blocks that copies of the system share.
    cow_BlockVector<int, 256> params, items, entities;
    bool dirty = true;
    // Every item holds to rounding at the values (as a solve that needed
    // no step leaves it), so that what is added later is all a solve has
    // to look at while nothing else changes.
    bool met = false;
    mutable int dof = -1;  // cached after a success
  };

  skc_SolverHandle NewItem(skc_SolverItem item);
  int NewValue(double v);
  skc_SolverItem& Checked(skc_SolverHandle h, char const* what);
  skc_SolverItem const& Checked(skc_SolverHandle h, char const* what) const;
  void RequireEntity(skc_SolverHandle h) const;
  void Touch(skc_SolverHandle h);
  void MarkDirty(skc_SolverHandle h);
  // Whether the dirty clusters hold as they are: each met before, nothing
  // but additions since, and the added items met to rounding.
  bool AdditionsHold(std::vector<int> const& clusters) const;
  bool Met(skc_SolverProblem const& pb) const;
  // Clears and marks again the over-defined items over fixed values alone.
  bool FixedItemsHold();
  void TopologyChanged();
  void Adopt(skc_SolverHandle h);
  void Rebuild() const;
  // Brings the clusters up to the system: a rebuild after a change of
  // unknown reach, else the clusters that lost an item split apart.
  void Refresh() const;
  void Split(int ci) const;
  // Puts a live item in the cluster of its free values (or with the items
  // over fixed values only).
  void Place(skc_SolverHandle h) const;
  void AddFixedUser(int value, int cluster) const;
  bool ValueFixed(int j) const { return fixedCount_[j] > 0; }
  void HoldEntity(skc_SolverHandle h, int delta);
  void ApplyParameters();
  skc_SolverProblem Problem(Cluster const& c, skc_SolutionType type, std::vector<int> const& keep,
                            std::vector<int> const& dragged, std::vector<int> const& held) const;
  bool SolveCluster(int ci, skc_SolutionType type, std::vector<int> const& keep, std::vector<int> const& dragged,
                    std::vector<int> const& held);
  skc_SolverOutcome RunBackend(skc_SolverProblem& pb);
  bool SolveClusters(std::vector<int> const& clusters, skc_SolutionType type, std::vector<int> const& keep,
                     std::vector<int> const& dragged, std::vector<int> const& held);
  void MarkOverDefined(int item);
  // The items of `pb` without which the unmet items would hold: those in
  // conflict with them (none past a size where the search costs too much).
  std::vector<int> Opposing(skc_SolverProblem const& pb, std::vector<int> const& unmet,
                            std::vector<double> const& start);
  void ClearOverDefined(int item);
  std::vector<int> DirtyClusters() const;
  std::vector<int> ClustersOfValues(std::vector<int> const& values) const;
  void EndDrag() { dragEntity_ = 0; }
  void SetSignFromGeometry(skc_SolverItem& it, skc_SolverHandle h);

  skc_SolverModel model_;
  cow_BlockVector<int, 1024> fixedCount_;  // per value: fixed constraints and holds
  std::vector<int> heldEntities_;
  std::vector<int> dirtyValues_;
  // Since the last successful Evaluate: the items added, and whether
  // anything else (a value, a hold, a removal) was touched.
  std::vector<int> added_;
  bool edited_ = false;
  std::vector<skc_SolverHandle> changed_;
  std::map<std::string, std::string> parameters_;
  std::map<int, std::string> bound_;
  skc_SolverBackendChoice choice_ = skc_SolverBackendChoice::AUTOMATIC;
  static constexpr std::size_t kLibraryClusters = 8;  // more in one solve: our own solver
  bool bulk_ = false;
  bool clustering_ = true;
  Statistics stats_;
  skc_SolverNewton newton_;
  skc_SolverSlvs library_;
  // Drag in progress: the entity and its values where the drag began.
  skc_SolverHandle dragEntity_ = 0;
  std::vector<std::pair<int, double>> dragStart_;
  // Clusters, rebuilt lazily after a change of topology.
  mutable bool stale_ = true;
  mutable cow_BlockVector<Cluster> clusters_;
  // By value; in blocks, so that a value added after a big build grows them
  // without moving what they hold (and copies share unchanged blocks).
  mutable cow_BlockVector<int, 1024> clusterOfValue_;  // -1 for a fixed or unused value
  mutable cow_BlockVector<std::vector<int>, 256> fixedValueUsers_;  // fixed value -> clusters that may read it, in order
  mutable std::vector<int> fixedItems_;     // items with equations over fixed values only
  mutable std::vector<int> splits_;         // clusters that lost an item since they were made
  mutable std::vector<int> freed_;          // entities released with values no cluster has
};
