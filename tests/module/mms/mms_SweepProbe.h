#pragma once
// A solid sweep region whose classification the test fills in: the three
// face groups, path chains with their senses and the end curves. Classify
// does it the way the sweeps do for a cell swept from one face to another:
// every other face is a side face with two path chains (source to target,
// then target to source) and one pair of end curves.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "mms_MRBasicSweep2D.h"

class mms_SweepProbe : public mms_MRBasicSweep2D {
public:
  mms_SweepProbe(gml_CellGI const* cell, bool attach = false, mms_MeshRegionType type = mms_MRT_Sweep)
      : mms_MRBasicSweep2D(cell, attach) {
    SetRegionType(type);
  }
  mms_SweepProbe(mms_SweepProbe const&) = default;

  // What CheckValidity does, and how often it ran.
  std::function<bool()> validity = [] { return true; };
  int validityCalls = 0;
  std::set<gml_VertexGI const*> sourceVertices, targetVertices;

  bool CheckValidity() override {
    ++validityCalls;
    return validity();
  }
  void CopyToComponent(gml_GeometricComponent const*) override {}
  std::unique_ptr<msh_Mesh> GenerateMesh() override { return nullptr; }
  void AutoPartition() override {}
  void UpdateAfterAutoPartition() override {}
  void UpdateAfterIntPro() override {}
  std::vector<gml_FaceGI const*> GetAuxSourceFaces() override { return auxFaces_; }
  void AddSweepEdges(gml_GCBitVect& edges) override { AddSourceTargetEdges(edges); }
  bool IsSourceVertex(gml_VertexGI const* v) override { return sourceVertices.count(v) != 0; }
  bool IsTargetVertex(gml_VertexGI const* v) override { return targetVertices.count(v) != 0; }
  gml_CoedgeList GetCoedgesOfEdge(gml_GeometricComponent const*, std::vector<gml_FaceGI const*> const&) override {
    return {};
  }

  // Source and target faces; the cell's other faces are the sides.
  void Classify(gml_FaceGI const* source, gml_FaceGI const* target);
  // Replaces the path chains.
  void SetPathChains(std::vector<std::unique_ptr<msh_PolyCurve>> chains, std::vector<bool> senses);
  void SetEndCurves(std::vector<std::unique_ptr<msh_PolyCurve>> curves);
  void SetHasSweepPath(bool on) { hasSweepPath_ = on; }
  void SetPathDensityForTest(int d) { pathDensity_ = d; }
  void SetPathSeedsForTest(std::vector<double> xyz) { pathSeedPositions_ = std::move(xyz); }
  void SetTechniqueForTest(int t) { sourceTechnique_ = t; }
  void SetGroups(std::unique_ptr<msh_PolyFace> source, std::unique_ptr<msh_PolyFace> target,
                 std::unique_ptr<msh_PolyFace> sides) {
    sourceFaces_ = std::move(source);
    targetFaces_ = std::move(target);
    sideFaces_ = std::move(sides);
  }
  bool ValidityComputed() const { return validityComputed_; }

  // The auxiliary model as the test gives it: the pieces of each face it
  // splits (any other face fails), and what a split does first.
  std::map<gml_FaceGI const*, std::vector<gml_FaceGI const*>> splits;
  std::vector<gml_FaceGI const*> noTransition;
  std::function<void()> onSplit;
  // Set: the model's own auxiliary model answers instead.
  bool realAuxModel = false;
  bool IsFaceProcessedByAuxModel(gml_FaceGI const* face) override {
    return realAuxModel ? mms_MRBasicSweep2D::IsFaceProcessedByAuxModel(face) : splits.count(face) != 0;
  }
  bool GetAuxSplitFaces(gml_FaceGI const* face, bool subdivide, std::vector<gml_FaceGI const*>& pieces) override {
    if (realAuxModel) return mms_MRBasicSweep2D::GetAuxSplitFaces(face, subdivide, pieces);
    if (onSplit) onSplit();
    auto it = splits.find(face);
    if (it == splits.end()) return false;
    pieces = it->second;
    return true;
  }
  std::vector<gml_FaceGI const*> GetAuxNoTransitionFaces() override {
    return realAuxModel ? mms_MRBasicSweep2D::GetAuxNoTransitionFaces() : noTransition;
  }
  // A face region of the test's own in place of the one the sweep makes
  // (when it gives one).
  std::function<mms_MeshRegion*(gml_FaceGI const*, bool)> regionFor;
  mms_MeshRegion* MakeSourceFaceRegion(gml_FaceGI const* face, bool onAuxFace) override {
    if (regionFor)
      if (mms_MeshRegion* r = regionFor(face, onAuxFace)) return r;
    return mms_MRBasicSweep2D::MakeSourceFaceRegion(face, onAuxFace);
  }
  using mms_MRBasicSweep2D::SetElementOrientation;
};
