#include "mgr_MGEdge.h"

#include <utility>

mgr_MGEdge::mgr_MGEdge(mgr_MGNode* node0, mgr_MGNode* node1, gml_FaceGI const* face, int state, bool shape,
                       bool target, bool twoWay, int baseState)
    : node0(node0),
      node1(node1),
      face(face),
      state(state),
      shape(shape),
      target(target),
      twoWay(twoWay),
      baseState(baseState),
      stagedState(state),
      stagedTwoWay(twoWay),
      stagedBaseState(baseState) {}

void mgr_MGEdge::Stage(int s, bool tw, int bs, bool confirmed) {
  stagedState = s;
  stagedTwoWay = tw;
  stagedBaseState = bs;
  orientationConfirmed = confirmed;
}

void mgr_MGEdge::Commit() {
  if (!orientationConfirmed) {
    std::swap(node0, node1);
    orientationConfirmed = true;
  }
  state = stagedState;
  twoWay = stagedTwoWay;
  baseState = stagedBaseState;
}

void mgr_MGEdge::Rollback() {
  stagedState = state;
  stagedTwoWay = twoWay;
  stagedBaseState = baseState;
  orientationConfirmed = true;
}

void mgr_MGEdge::Flip() {
  std::swap(node0, node1);
  if (!twoWay && baseState == mgr_CONFLICT) {
    if (state == mgr_DEPENDENT)
      state = mgr_CONFLICT;
    else if (state == mgr_CONFLICT)
      state = mgr_DEPENDENT;
  }
}

bool mgr_MGEdge::HasStagedChange() const {
  return stagedState != state || stagedTwoWay != twoWay || stagedBaseState != baseState || !orientationConfirmed;
}

char const* mgr_InterfaceText(mgr_MGEdge const& edge, mgr_MGNode const* node) {
  switch (edge.state) {
    case mgr_CONFLICT: return "CONFLICT";
    case mgr_INDEPENDENT: return "INDEPENDENT";
    case mgr_DEPENDENT: return edge.node0 == node ? "DEPENDENT (source)" : "DEPENDENT (derived)";
    default: return "Unknown";
  }
}
