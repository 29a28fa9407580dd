#include "mdp_TableTopology.h"

#include <algorithm>

mdp_Model const* mdp_TableCoedge::Model() const { return model_; }

mdp_TableEdgeDensity* mdp_TableModel::AddEdge(int status, int numElem, std::vector<int> const& faces) {
  densities_.push_back(std::make_unique<mdp_TableEdgeDensity>(status, numElem));
  mdp_TableEdgeDensity* d = densities_.back().get();
  int first = int(coedges_.size());
  firstCoedge_.push_back(first);
  coedgeCount_.push_back(int(faces.size()));
  for (int face : faces) {
    coedges_.push_back(std::make_unique<mdp_TableCoedge>(this, int(coedges_.size()) + 1, face, d));
    faceRange_ = std::max(faceRange_, face);
  }
  int n = int(faces.size());
  if (n > 1)
    for (int i = 0; i < n; ++i) coedges_[first + i]->SetPartner(coedges_[first + (i + 1) % n].get());
  if (n > 0) d->SetRefCoedge(coedges_[first].get());
  return d;
}

mdp_TableRadialDensity* mdp_TableModel::AddRadialDensity(int type) {
  radials_.push_back(std::make_unique<mdp_TableRadialDensity>(type));
  return radials_.back().get();
}

mdp_TableCoedge* mdp_TableModel::EdgeCoedgeOnFace(int edge, int face) {
  for (int i = 0; i < coedgeCount_[edge]; ++i) {
    mdp_TableCoedge* c = coedges_[firstCoedge_[edge] + i].get();
    if (c->FaceIndex() == face) return c;
  }
  return nullptr;
}

