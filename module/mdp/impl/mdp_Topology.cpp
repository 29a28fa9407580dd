#include "mdp_Topology.h"
#include <algorithm>

int mdp_NumUserElemsInSide(mdp_CoedgeList const& side) {
  int n = 0;
  for (mdp_Coedge const* c : side) n += c->Density()->NumElem();
  return n;
}

int mdp_NumIntproElemsInSide(mdp_CoedgeList const& side) {
  int n = 0;
  for (mdp_Coedge const* c : side) n += c->Density()->IntproNumElem();
  return n;
}

bool mdp_EdgeInList(mdp_CoedgeList const& list, mdp_Coedge const* c) {
  for (mdp_Coedge const* l : list) {
    bool same = false;
    mdp_ForEachInRing(c, [&](mdp_Coedge const* p) { same = same || p == l; });
    if (same) return true;
  }
  return false;
}

mdp_CoedgeList mdp_Face::Coedges() const {
  mdp_CoedgeList out;
  for (mdp_CoedgeList const& loop : Loops()) out.insert(out.end(), loop.begin(), loop.end());
  return out;
}

mdp_FaceList mdp_FacesAroundEdge(mdp_Coedge const* c) {
  mdp_FaceList out;
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
    mdp_Face const* f = p->Face();
    if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  });
  return out;
}
