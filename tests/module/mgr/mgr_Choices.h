#pragma once
// Choices set by hand in a built graph, as a user's change of a cell's
// region would set them: the choice is written to the cell and the cell's
// interfaces are judged again.
#include <gtest/gtest.h>

#include "gml_GeometricModel.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mms_MRBasicSweep2D.h"

// The face of the model through the point.
inline gml_FaceGI const* mgr_FaceAt(gml_GeometricModel const& model, double x, double y, double z) {
  return static_cast<gml_FaceGI const*>(model.FindAt(gml_FaceKind, gsl_Point(x, y, z)));
}

// The cell's node made current on the candidate, which is written to the
// cell; its interfaces are judged again.
inline void mgr_Choose(mgr_MeshabilityGraph& graph, mgr_MGNode* node, mgr_MeshTechBucket* candidate) {
  ASSERT_NE(candidate, nullptr);
  int const index = node->IndexOf(candidate);
  ASSERT_GE(index, 0);
  node->SetCurrentIndex(index);
  bool regionChanged = false, familyChanged = false;
  graph.ActivateChoice(node->Cell(), regionChanged, familyChanged);
  // Off the active region, so that the graph synchronises with it.
  node->SetCurrentIndex(node->NumCandidates() > 1 ? (index + 1) % node->NumCandidates() : index);
  graph.ReassessInterfaces(node->Cell());
  ASSERT_EQ(node->CurrentCandidate(), candidate);
}

// The cell swept from the face (the reversed sweep made when needed).
inline void mgr_SweepFrom(mgr_MeshabilityGraph& graph, gml_CellGI const* cell, gml_FaceGI const* source) {
  mgr_MGNode* n = graph.NodeOf(cell);
  ASSERT_NE(n, nullptr);
  mgr_MeshTechBucket* pick = nullptr;
  for (mgr_MeshTechBucket* c = n->FirstCandidate(graph.UserMode()); c; c = n->NextCandidate(c, graph.UserMode())) {
    mms_MRBasicSweep2D const* s = c->IsSwept() ? mgr_SweptRegion(c->region) : nullptr;
    if (s && (s->IsFaceSource(source) || s->IsFaceTarget(source))) {
      pick = c;
      break;
    }
  }
  ASSERT_NE(pick, nullptr) << "no sweep through the face";
  n->SetCurrentIndex(n->IndexOf(pick));
  if (!mgr_SweptRegion(pick->region)->IsFaceSource(source)) {
    ASSERT_TRUE(n->ReverseSweep());
    pick = n->CurrentCandidate();
  }
  ASSERT_TRUE(mgr_SweptRegion(pick->region)->IsFaceSource(source));
  mgr_Choose(graph, n, pick);
}

// The node's first candidate of the technique.
inline mgr_MeshTechBucket* mgr_CandidateOf(mgr_MGNode* node, int technique) {
  for (int i = 0; i < node->NumCandidates(); ++i)
    if (node->Candidate(i)->technique == technique) return node->Candidate(i);
  return nullptr;
}
