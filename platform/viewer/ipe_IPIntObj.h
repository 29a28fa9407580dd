#pragma once
// Interesting points as scripts make them on parts and the root assembly:
//   p.InterestingPoint(edge=p.edges[3], rule=MIDDLE)
//   p.InterestingPoint(edge=p.edges[3], rule=PARAMETER, parameter=0.25)
// The result ("InterestingPoint") names a point by its edge and rule; the
// commands that take a point read it where they take a vertex, and their
// features follow the edge.
#include "brp_EntitySeq.h"
#include "ftr_PrimaryObjFragment.h"
#include "ipe_IPRule.h"

class gml_EdgeGI;

// The parameter of the edge's curve where the rule puts its point: its
// start (END_POINT), the middle of its length (MIDDLE), a fraction of its
// length (PARAMETER). False for CENTER, whose point lies off the edge.
bool ipe_EdgeParameter(gml_EdgeGI const& edge, ipe_IPRuleEnm rule, double fraction, double& t);

class ipe_IPIntObj : public omu_InterfaceObj {
public:
  ipe_IPIntObj(brp_EntitySeqIntObj::Item edge, ipe_IPRuleEnm rule, double parameter);
  omu_Owned Copy() const override { return std::make_unique<ipe_IPIntObj>(*this); }
  brp_EntitySeqIntObj::Item const& Edge() const { return edge_; }
  ipe_IPRuleEnm Rule() const { return rule_; }
  double Parameter() const { return parameter_; }
  cow_String FullRepr() const override;

private:
  brp_EntitySeqIntObj::Item edge_;
  ipe_IPRuleEnm rule_;
  double parameter_;
};

// The method "InterestingPoint" of parts and the root assembly, made at
// start-up with the entity members (brp_SeqFragment). The edge must be one
// edge; the parameter of the rule PARAMETER lies in [0, 1] (value error
// otherwise).
class ipe_IPFragment : public ftr_PrimaryObjFragment {
public:
  ipe_IPFragment();
  omu_Owned Copy() const override { return nullptr; }
  omu_Owned InterestingPoint(omu_Arguments& args);
  static methodTable const methods[];
};
