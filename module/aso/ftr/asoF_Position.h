#pragma once
// asoF_Position: a position constraint of the root assembly. It moves one
// instance, the movable instance, so that an entity of it meets an entity of
// other instances (the fixed instances) or of the assembly itself (no fixed
// instance: "Global"). It belongs to the movable instance's collector, which
// holds the freedom the instance has left: regenerating, the constraint asks
// the solver for a rigid transform within that freedom, lets the solver
// lower it and concatenates the transform onto the instance's. A failure
// puts the collector back as it was before the constraint.
//
// Entities are held in their owner's own frame with the owner's id (an
// instance); they are placed by the owner's current transform when the
// constraint regenerates.
//
// Type identifier 43974660 (component 671, class 4); feature type 57.
#include "asoF_Collector.h"
#include "asoF_Instance.h"
#include "ftr_FeatureList.h"
#include "omu_PrimEnum.h"

class asoF_Position : public ftr_Feature {
public:
  enum asoF_PositionType { CONS_MATE = 0, CONS_ALIGN = 1, CONS_CONTACT = 2 };

  static unsigned TypeId();
  ~asoF_Position() override;

  // Leaves the collector's list (and marks the collector out of date).
  void PreDelete() override;
  void Suppress() override;
  bool IsDetachable() const override { return false; }
  // Resumes; a resume that would close a cycle of dependencies suppresses
  // the constraint again and throws nex_TextException "A cyclic dependency
  // will be created by resuming this constraint feature.\nSuppressing other
  // constraint feature(s) may resolve the cyclic dependency.".
  void Resume() override;
  bool IsOk() const override { return true; }
  bool EditableInLockedList() const override { return true; }
  void SetOutOfDate(bool outOfDate = true) override;
  // Stamps of kinds 1, 4 and 2, in that order.
  void UpdateTimeStamps() override;
  bool Regenerate(ftr_FeatureList& list) override;
  void AddToGraph(dep_Graph& graph) const override;
  cow_String GetDescription() const override { return "Constraint"; }
  cow_String GetSpecDescription() const override;
  int GetEditedInstance(bool all) const override { return all ? 2147483647 : int(movable_); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // The constraint holds as regenerated.
  virtual bool IsSatisfied(ftr_FeatureList const&) const { return true; }

  int GetMovableInstance() const { return int(movable_); }
  cow_List<int> const& GetFixedInstances() const { return fixed_; }
  int GetCollectorId() const { return asoF_Instance::CollectorIdOf(int(movable_)); }
  // The instance a collector id hangs on (999 for 1001).
  static int InstanceOfCollector(int collectorId) { return collectorId == 1001 ? 999 : collectorId - 1; }

protected:
  asoF_Position(ftr_FeatureList* list, int movable);
  asoF_Position(asoF_Position const&) = default;
  explicit asoF_Position(cls_ReadVisitor const& r);
  // Whether the constraint runs at all: always when the collector
  // regenerates its constraints together; otherwise not when a constraint
  // before it moves its movable instance relative to another (its movable
  // instance is among that one's fixed instances).
  bool BaseRegenerationTest(ftr_FeatureList const& list) const;
  // The kind's own solution, onto the collector: the transforms to
  // concatenate, in order. False leaves the collector to be restored.
  virtual bool Solve(ftr_FeatureList& list, asoF_Collector& collector, cow_List<gsl_Matrix>& transforms) = 0;
  // Whether the collector's freedom takes part (contacts do not).
  virtual bool UsesCollector() const { return true; }
  // Fixed instances derived from the fixed entity's owner: the owner when it
  // is an instance, else the instances whose collectors the owner hangs on.
  void DeriveFixedInstances(ftr_FeatureList const& list, int owner);
  void SetFixedInstances(cow_List<int> const& ids) { fixed_ = ids; }
  // Parent for an entity owner: the collector of an instance (or of an id
  // the list does not hold).
  void AppendOwnerParent(ftr_FeatureList const& list, int owner);
  // The first line of GetSpecDescription: the description, then " constraint".
  virtual cow_String SpecTitle() const { return GetDescription() + " constraint\n"; }
  // Names itself from the kind's description through the list.
  void NameFromDescription(ftr_FeatureList* list);

private:
  bool ApplyAndKeep(ftr_FeatureList& list);

  unsigned movable_ = 0;
  cow_List<int> fixed_;
  cls_Uid uid_;
};

// The kinds of position as scripts name them: "CONS_MATE", "CONS_ALIGN",
// "CONS_CONTACT".
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoF_Position::asoF_PositionType, 1>::table[];
using asoF_PositionTypeEnum = omu_PrimEnum<asoF_Position::asoF_PositionType>;

// Stored forms (version 800): the movable instance "_instId" and the fixed
// instances "_fixedInstIds", then each kind's geometry and flags.
void asoF_PositionMD(cls_ClassRegistrar& registrar);
