#include "mdp_Topology.h"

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
