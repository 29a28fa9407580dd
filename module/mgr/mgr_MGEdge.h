#pragma once
// The interface of two neighbouring cells of the meshability graph on the
// face they share: CONFLICT (the two choices cannot share the face mesh),
// INDEPENDENT (each meshes the face on its own and the meshes agree) or
// DEPENDENT (node0 meshes the face first, node1's region takes it over).
// A search stages a new state; Commit takes it, Rollback drops it.
#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class mgr_MGNode;

enum mgr_InterfaceState { mgr_CONFLICT = 0, mgr_INDEPENDENT = 1, mgr_DEPENDENT = 2 };

class mgr_MGEdge : public mem_AllocationOperators {
public:
  // Nodes and face null, CONFLICT, two-way.
  mgr_MGEdge() = default;
  // The staged values equal the given ones, orientation confirmed.
  mgr_MGEdge(mgr_MGNode* node0, mgr_MGNode* node1, gml_FaceGI const* face, int state, bool shape, bool target,
             bool twoWay, int baseState);

  // A staged change; `confirmed` false reverses the direction on commit.
  void Stage(int state, bool twoWay, int baseState, bool confirmed);
  void Commit();
  void Rollback();
  // Swaps the ends; a one-way DEPENDENT with base state 0 becomes CONFLICT
  // and back.
  void Flip();
  bool HasStagedChange() const;
  mgr_MGNode* Other(mgr_MGNode const* node) const { return node == node0 ? node1 : node0; }

  mgr_MGNode* node0 = nullptr;
  mgr_MGNode* node1 = nullptr;
  gml_FaceGI const* face = nullptr;
  int state = mgr_CONFLICT;
  bool shape = false;
  bool target = false;
  bool cycleBroken = false;
  bool twoWay = true;
  int baseState = mgr_CONFLICT;
  bool orientationConfirmed = true;
  int stagedState = mgr_CONFLICT;
  bool stagedTwoWay = true;
  int stagedBaseState = mgr_CONFLICT;
  // Scratch of the graph: the edge is on its list of staged edges.
  bool onStagedList = false;
};

// The text a graph dump prints for the state seen from the node.
char const* mgr_InterfaceText(mgr_MGEdge const& edge, mgr_MGNode const* node);
