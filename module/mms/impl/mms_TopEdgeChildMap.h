#pragma once
// A coedge of a source face and the coedges of the auxiliary faces it was
// split into (those whose original component is that coedge).
#include <vector>

#include "gml_GeometricComponent.h"
#include "mem_AllocationOperators.h"

class mms_TopEdgeChildMap : public mem_AllocationOperators {
public:
  mms_TopEdgeChildMap(gml_CoedgeGI const* coedge, std::vector<gml_FaceGI const*> const& auxFaces) : coedge_(coedge) {
    for (gml_FaceGI const* f : auxFaces)
      for (gml_LoopGI const* l : f->Loops())
        for (gml_CoedgeGI const* c : l->Coedges())
          if (c->PtrOriginalGC() == coedge) children_.push_back(c);
  }
  gml_CoedgeGI const* Coedge() const { return coedge_; }
  std::vector<gml_CoedgeGI const*> const& Children() const { return children_; }

private:
  gml_CoedgeGI const* coedge_;
  std::vector<gml_CoedgeGI const*> children_;
};
