// The map from each target vertex of a uniform sweep to the source vertex
// it is swept from, and the pairing of target with source faces.
#include <unordered_set>

#include "atr_Translate.h"
#include "gsl_Util.h"
#include "mms_FaceTests.h"
#include "mms_MRUniformSweep2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

constexpr double kParamTolerance = 0.0001;

[[noreturn]] void ThrowNoCorrespondence() {
  NEX_THROW(mut_MesException(
      atr_Translate("mms_MRUniformSweep2D:Error: Fail to find a correspondence between opposite faces"), false));
}

// Whether x equals y directly or, on a periodic direction, a period away.
bool SameUpToPeriod(double x, double y, bool periodic, double period) {
  if (gsl_RealEqual(x, y, kParamTolerance)) return true;
  return periodic && (gsl_RealEqual(x, y + period, kParamTolerance) || gsl_RealEqual(x, y - period, kParamTolerance));
}

}  // namespace

bool mms_MRUniformSweep2D::AreParamsAligned(gml_FaceGI const* face, gsl_Point const& params, gsl_Point const& other,
                                            bool testU, bool testV) const {
  if (!face || IsVirtualFace(face)) return false;
  bool inU = false, inV = false;
  double uPeriod = 0.0, vPeriod = 0.0;
  mms_FacePeriodic(face, inU, inV, &uPeriod, &vPeriod);
  if (testU && SameUpToPeriod(params.X(), other.X(), inU, uPeriod)) return true;
  if (testV && SameUpToPeriod(params.Y(), other.Y(), inV, vPeriod)) return true;
  return false;
}

bool mms_MRUniformSweep2D::IsVertexAligned(gml_FaceGI const* face, gsl_Point const& params,
                                           gml_VertexGI const* vertex, bool testU, bool testV) const {
  if (!face || !vertex || IsVirtualFace(face)) return false;
  return AreParamsAligned(face, params, ParamsOf(face, vertex->Point()), testU, testV);
}

gml_VertexGI const* mms_MRUniformSweep2D::FindOppositeVertexOnOneLoopFace(gml_FaceGI const* face,
                                                                          gml_VertexGI const* target) {
  if (!face || !target || face->Loops().size() != 1 || IsVirtualFace(face)) return nullptr;
  auto const& loop = face->Loops()[0]->Coedges();
  if (loop.empty()) return nullptr;
  gsl_Point const at = ParamsOf(face, target->Point());
  bool testU = true, testV = true;
  for (gml_CoedgeGI const* c : loop) {
    gml_VertexGI const* other = c->StartVertex();
    if (other == target || !IsTargetVertex(other)) continue;
    // The target side runs along the parameter the two share, so the
    // opposite vertex shares the other one.
    gsl_Point o = ParamsOf(face, other->Point());
    if (gsl_RealEqual(at.X(), o.X(), kParamTolerance))
      testU = false;
    else if (gsl_RealEqual(at.Y(), o.Y(), kParamTolerance))
      testV = false;
    break;
  }
  for (gml_CoedgeGI const* c : loop) {
    gml_VertexGI const* w = c->StartVertex();
    if (w != target && IsSourceVertex(w) && IsVertexAligned(face, at, w, testU, testV)) return w;
  }
  return nullptr;
}

gml_VertexGI const* mms_MRUniformSweep2D::FindOppositeVertexOnRingFace(gml_FaceGI const* face,
                                                                       gml_VertexGI const* vertex) {
  if (!face || !vertex || face->Loops().size() != 2 || IsVirtualFace(face)) return nullptr;
  auto const& first = face->Loops()[0]->Coedges();
  auto const& second = face->Loops()[1]->Coedges();
  if (first.empty()) return nullptr;
  auto startsIn = [vertex](gml_Relations<gml_CoedgeGI> const& loop) {
    for (gml_CoedgeGI const* c : loop)
      if (c->StartVertex() == vertex) return true;
    return false;
  };
  gml_Relations<gml_CoedgeGI> const* searched = nullptr;
  if (startsIn(first))
    searched = &second;
  else if (!second.empty() && startsIn(second))
    searched = &first;
  else
    return nullptr;
  bool inU = false, inV = false;
  double uPeriod = 0.0, vPeriod = 0.0;
  mms_FacePeriodic(face, inU, inV, &uPeriod, &vPeriod);
  gsl_Point const at = ParamsOf(face, vertex->Point());
  for (gml_CoedgeGI const* c : *searched) {
    gsl_Point w = ParamsOf(face, c->StartVertex()->Point());
    if ((inU && SameUpToPeriod(at.X(), w.X(), true, uPeriod)) || (inV && SameUpToPeriod(at.Y(), w.Y(), true, vPeriod)))
      return c->StartVertex();
  }
  return nullptr;
}

gml_VertexGI const* mms_MRUniformSweep2D::FindOppositeVertexOnFace(gml_FaceGI const* face,
                                                                   gml_VertexGI const* target) {
  if (!face) return nullptr;
  switch (face->Loops().size()) {
    case 1: return FindOppositeVertexOnOneLoopFace(face, target);
    case 2: return FindOppositeVertexOnRingFace(face, target);
    default: return nullptr;
  }
}

void mms_MRUniformSweep2D::BuildVertexMap() {
  FillTargetVertices();
  vertexMap_.assign(targetVertices_.order.size(), mms_SweepVertexPair());
  vertexMapIndex_.clear();
  sourceMapIndex_.clear();
  // The first path chain that starts or ends at each vertex, with the
  // vertex at its other end.
  struct ChainEnd {
    gml_VertexGI const* other;
    int slot;
  };
  std::unordered_map<gml_VertexGI const*, ChainEnd> chainEnds;
  std::size_t n = sideFaces_ ? 2 * std::size_t(sideFaces_->NumFaces()) : pathChains_.size();
  n = std::min(n, pathChains_.size());
  for (std::size_t i = 0; i < n; ++i) {
    msh_PolyCurve const* chain = pathChains_[i].get();
    if (!chain || chain->IsEmpty()) continue;
    chainEnds.emplace(chain->StartVertex(), ChainEnd{chain->EndVertex(), int(i)});
    chainEnds.emplace(chain->EndVertex(), ChainEnd{chain->StartVertex(), int(i)});
  }
  // Which side face holds each vertex first.
  std::unordered_map<gml_VertexGI const*, int> sideOf;
  if (sideFaces_)
    for (int f = 0; f < sideFaces_->NumFaces(); ++f)
      for (gml_VertexGI const* v : sideFaces_->Face(f)->Vertices()) sideOf.emplace(v, f);
  std::unordered_set<gml_VertexGI const*> onSource;
  if (sourceFaces_)
    for (gml_FaceGI const* f : sourceFaces_->Faces())
      for (gml_VertexGI const* v : f->Vertices()) onSource.insert(v);

  for (std::size_t k = 0; k < targetVertices_.order.size(); ++k) {
    gml_VertexGI const* t = targetVertices_.order[k];
    mms_SweepVertexPair& pair = vertexMap_[k];
    pair._target = t;
    vertexMapIndex_.emplace(t, int(k));
    auto chain = chainEnds.find(t);
    if (chain != chainEnds.end()) {
      pair._source = chain->second.other;
      pair._sideIndex = chain->second.slot / 2;
      continue;
    }
    if (onSource.count(t)) {
      pair._source = t;
      pair._sideIndex = 0;
      continue;
    }
    auto side = sideOf.find(t);
    if (side == sideOf.end())
      NEX_THROW(mut_MesException(atr_Translate("mms_MRUniformSweep2D:Error: Failed to locate vertex on target side"),
                                 false));
    pair._source = nullptr;
    pair._sideIndex = side->second;
  }
  for (std::size_t k = 0; k < vertexMap_.size(); ++k)
    if (vertexMap_[k]._source) sourceMapIndex_.emplace(vertexMap_[k]._source, int(k));
}

gml_VertexGI const* mms_MRUniformSweep2D::FindTargetOfSource(gml_VertexGI const* source) const {
  if (!source) return nullptr;
  auto it = sourceMapIndex_.find(source);
  return it == sourceMapIndex_.end() ? nullptr : vertexMap_[std::size_t(it->second)]._target;
}

bool mms_MRUniformSweep2D::MapsOntoSourceFace(gml_FaceGI const* target, gml_FaceGI const* source) const {
  std::vector<gml_VertexGI*> const onSource = source->Vertices();
  std::unordered_set<gml_VertexGI const*> sourceSet(onSource.begin(), onSource.end());
  bool maps = true;
  for (gml_VertexGI const* v : target->Vertices()) {
    auto it = vertexMapIndex_.find(v);
    if (it == vertexMapIndex_.end()) ThrowNoCorrespondence();
    gml_VertexGI const* s = vertexMap_[std::size_t(it->second)]._source;
    if (s && !sourceSet.count(s)) maps = false;
  }
  return maps;
}

std::vector<mms_FacePair> mms_MRUniformSweep2D::PairTargetWithSourceFaces() const {
  std::vector<mms_FacePair> pairs;
  if (!targetFaces_) return pairs;
  int const sources = sourceFaces_ ? sourceFaces_->NumFaces() : 0;
  std::vector<bool> used(std::size_t(sources), false);
  for (gml_FaceGI const* t : targetFaces_->Faces()) {
    int found = -1;
    for (int s = 0; s < sources && found < 0; ++s)
      if (!used[std::size_t(s)] && MapsOntoSourceFace(t, sourceFaces_->Face(s))) found = s;
    if (found < 0) ThrowNoCorrespondence();
    used[std::size_t(found)] = true;
    pairs.push_back({t, sourceFaces_->Face(found)});
  }
  return pairs;
}
