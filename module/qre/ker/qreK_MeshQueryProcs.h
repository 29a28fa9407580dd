#pragma once
// The mesh statistics, element and instance procedures: the assembly's mesh
// totals, the mesh report of a part or of a picked part instance, what a
// picked element is, and the position of picked part instances (asked of the host with getPosition commands).
// Their errors are error steps with the query messages.
#include "qreK_QueryProc.h"

class psl_BasicPickStep;

// Prints the node and element totals of the assembly's active instances
// and ends; nothing for a part.
class qreK_AssemblyMeshProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step*) override {}
};

// A part, or an assembly of one active instance: its report, then the end.
// An assembly of several: picks instances one after the other, a report
// for each, until the user leaves.
class qreK_PartMeshProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void PickInstance();
  psl_BasicPickStep* pick_ = nullptr;
};

// Picks elements and prints for each its label, order, shape and type, and
// the labels of its nodes; then picks again.
class qreK_ElementProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void PickElements();
  psl_BasicPickStep* pick_ = nullptr;
};

// Picks part instances and issues one position command for each, those
// picked by their geometry before those picked by their mesh, then starts
// again.
class qreK_InstanceProc : public qreK_QueryProc {
protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  psl_BasicPickStep* pick_ = nullptr;
};
