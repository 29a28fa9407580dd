#pragma once
// What seed propagation sees of the geometry model and its seed densities.
// The mesh generator implements these over its models, coedges and density
// objects; mdp_TableModel (mdp_TableTopology.h) implements them over plain
// arrays for callers that build a problem directly.
#include <vector>

class mdp_Coedge;

// A geometric model: the range of its GC indices (1-based).
class mdp_Model {
public:
  virtual ~mdp_Model() = default;
  virtual int CoedgeRange() const = 0;
  virtual int FaceRange() const = 0;
};

// The seed density of an edge: status 1 free target, 2 minimum, 3 exact;
// the user's count and the propagated count.
class mdp_EdgeDensity {
public:
  virtual ~mdp_EdgeDensity() = default;
  virtual int EDStatus() const = 0;
  virtual int NumElem() const = 0;
  virtual int IntproNumElem() const = 0;
  virtual void SetIntproNumElem(int n) = 0;
  virtual bool InConflict() const = 0;
  virtual mdp_Coedge const* RefCoedge() const = 0;
};

// A division number across a face (of a cell) or across a coedge (of a
// face), with its variable index in the seed problem. Type 0 may be zero
// divisions, type 1 needs at least one.
class mdp_RadialDensity {
public:
  virtual ~mdp_RadialDensity() = default;
  virtual int VariableIndex() const = 0;
  virtual void SetVariableIndex(int g) = 0;
  virtual int GetDivNo() const = 0;
  virtual void SetDivNo(int n) = 0;
  virtual int RDType() const = 0;
  virtual void SetRDType(int type) = 0;
  virtual mdp_RadialDensity const* Master() const = 0;
  bool IsMaster() const { return Master() == this; }
  virtual void FreeSlaves() = 0;
};

// A coedge: its model and GC index, the next coedge of its partner ring
// (null when the edge has one coedge), its face and its edge density.
class mdp_Coedge {
public:
  virtual ~mdp_Coedge() = default;
  virtual mdp_Model const* Model() const = 0;
  virtual int GCIndex() const = 0;
  virtual mdp_Coedge const* Partner() const = 0;
  virtual int FaceIndex() const = 0;
  virtual mdp_EdgeDensity* Density() const = 0;
  // The coedge of the part's model this one was copied from, or null.
  virtual mdp_Coedge const* OriginalGC() const { return nullptr; }
};

using mdp_CoedgeList = std::vector<mdp_Coedge const*>;

// Visits every coedge of the ring of c (c first), stopping at the end of an
// open chain or on returning to c.
template <class F>
void mdp_ForEachInRing(mdp_Coedge const* c, F f) {
  mdp_Coedge const* p = c;
  do {
    f(p);
    p = p->Partner();
  } while (p && p != c);
}

// Sums of the user's and of the propagated counts over a side.
int mdp_NumUserElemsInSide(mdp_CoedgeList const& side);
int mdp_NumIntproElemsInSide(mdp_CoedgeList const& side);
// True when some coedge of the list lies on the same edge (ring) as c.
bool mdp_EdgeInList(mdp_CoedgeList const& list, mdp_Coedge const* c);
