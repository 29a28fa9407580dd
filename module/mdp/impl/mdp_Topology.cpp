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

mdp_CoedgeList mdp_Face::Coedges() const { return Loops().Coedges().List(); }

std::vector<mdp_CoedgeList> const& mdp_Face::GeometricSides() const {
  static std::vector<mdp_CoedgeList> const none;
  return none;
}

std::vector<mdp_CoedgeList> mdp_Face::QuadSides() const {
  std::vector<mdp_CoedgeList> const& sides = GeometricSides();
  return sides.size() == 4 ? sides : std::vector<mdp_CoedgeList>();
}

mdp_FaceList mdp_FacesAroundEdge(mdp_Coedge const* c) {
  mdp_FaceList out;
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
    mdp_Face const* f = p->Face();
    if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  });
  return out;
}

bool mdp_BiValentCombinedLine(mdp_CoedgeList const& side) {
  if (side.size() < 2) return false;
  // At each joint every face around the first edge goes on along the side.
  for (std::size_t i = 0; i + 1 < side.size(); ++i) {
    bool bivalent = true;
    mdp_ForEachInRing(side[i], [&](mdp_Coedge const* p) {
      mdp_Coedge const* n = p->Next();
      mdp_Coedge const* q = p->Previous();
      bool goesOn = (n && mdp_EdgeInList({side[i + 1]}, n)) || (q && mdp_EdgeInList({side[i + 1]}, q));
      bivalent = bivalent && goesOn;
    });
    if (!bivalent) return false;
  }
  return true;
}
