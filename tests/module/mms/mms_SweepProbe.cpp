#include "mms_SweepProbe.h"

namespace {
bool Bounds(gml_CoedgeGI const* c, gml_FaceGI const* face) {
  for (gml_CoedgeGI const* o : c->Edge()->Coedges())
    if (o->Face() == face) return true;
  return false;
}
}  // namespace

void mms_SweepProbe::Classify(gml_FaceGI const* source, gml_FaceGI const* target) {
  ClearSweepData();
  sourceFaces_ = std::make_unique<msh_PolyFace>(source);
  targetFaces_ = std::make_unique<msh_PolyFace>(target);
  sideFaces_ = std::make_unique<msh_PolyFace>();
  for (gml_FaceGI const* f : cell_->Faces())
    if (f != source && f != target) sideFaces_->Append(f);
  sourceVertices.clear();
  targetVertices.clear();
  for (gml_VertexGI const* v : source->Vertices()) sourceVertices.insert(v);
  for (gml_VertexGI const* v : target->Vertices()) targetVertices.insert(v);
  for (gml_FaceGI const* side : sideFaces_->Faces()) {
    std::vector<gml_CoedgeGI*> const& loop = side->Loops().front()->Coedges();
    std::size_t n = loop.size(), start = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (Bounds(loop[(i + n - 1) % n], source) && !Bounds(loop[i], source)) start = i;
    // Runs in loop order from just after the source: path up, target,
    // path down, source.
    msh_PolyCurve runs[4];
    int run = 0;
    for (std::size_t k = 0; k < n; ++k) {
      gml_CoedgeGI const* c = loop[(start + k) % n];
      int kind = Bounds(c, source) ? 3 : Bounds(c, target) ? 1 : (run < 1 ? 0 : 2);
      run = kind;
      runs[kind].Append(c, true);
    }
    pathChains_.push_back(std::make_unique<msh_PolyCurve>(runs[0]));
    pathChainSenses_.push_back(true);
    pathChains_.push_back(std::make_unique<msh_PolyCurve>(runs[2]));
    pathChainSenses_.push_back(false);
    endCurves_.push_back(std::make_unique<msh_PolyCurve>(runs[3]));
    endCurves_.push_back(std::make_unique<msh_PolyCurve>(runs[1]));
    ++numOppositePairs_;
  }
  hasSweepPath_ = true;
}

void mms_SweepProbe::SetPathChains(std::vector<std::unique_ptr<msh_PolyCurve>> chains, std::vector<bool> senses) {
  pathChains_ = std::move(chains);
  pathChainSenses_ = std::move(senses);
  pathChainSenses_.resize(pathChains_.size(), true);
}

void mms_SweepProbe::SetEndCurves(std::vector<std::unique_ptr<msh_PolyCurve>> curves) {
  endCurves_ = std::move(curves);
  if (endCurves_.size() % 2) endCurves_.emplace_back();
  numOppositePairs_ = unsigned(endCurves_.size() / 2);
}
