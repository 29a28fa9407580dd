#include "ipe_IPIntObj.h"

#include <cmath>

#include "atr_Translate.h"
#include "gdy_CompositeHit.h"
#include "gml_GeometricComponent.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"

bool ipe_EdgeParameter(gml_EdgeGI const& edge, ipe_IPRuleEnm rule, double fraction, double& t) {
  switch (rule) {
    case ipe_END_POINT: t = edge.ParamRange().low; return true;
    case ipe_MIDDLE: t = edge.ParamAtLength(edge.Length() / 2); return true;
    case ipe_PARAMETER: t = edge.ParamAtLength(fraction * edge.Length()); return true;
    default: return false;
  }
}

ipe_IPIntObj::ipe_IPIntObj(brp_EntitySeqIntObj::Item edge, ipe_IPRuleEnm rule, double parameter)
    : edge_(std::move(edge)), rule_(rule), parameter_(parameter) {
  DescribeType("InterestingPoint", nullptr, nullptr);
}

cow_String ipe_IPIntObj::FullRepr() const {
  cow_String text("InterestingPoint(edge=");
  std::unique_ptr<omu_Primitive> edge = edge_.source->MakeEntity(edge_.index);
  text << edge->AsRepr() << ", rule=" << omu_PrimEnum<ipe_IPRuleEnm, 1>(rule_).GetString();
  if (rule_ == ipe_PARAMETER) text << ", parameter=" << cow_String(parameter_);
  text << ")";
  return text;
}

namespace {
omu_ArgDesc const ipArgs[] = {
    {"edge", omu_ARG_OBJECT, true, nullptr, "the edge the point lies on", "Edge|EdgeArray"},
    {"rule", omu_ARG_ENUM, true, nullptr, "MIDDLE, END_POINT, CENTER or PARAMETER", "SymbolicConstant"},
    {"parameter", omu_ARG_FLOAT, false, "0.0", "for PARAMETER: the fraction of the edge's length (0 to 1)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const ipe_IPFragment::methods[] = {
    {"InterestingPoint", OMU_METHOD(ipe_IPFragment, InterestingPoint), 0, ipArgs,
     "A point that a rule places on an edge."},
    {nullptr, nullptr}};

ipe_IPFragment::ipe_IPFragment() { DescribeType("ipe_IPFragment", methods, noMembers, noMethods, noMembers); }

omu_Owned ipe_IPFragment::InterestingPoint(omu_Arguments& args) {
  std::vector<brp_EntitySeqIntObj::Item> edges;
  omu_Primitive const* value = args.Value("edge");
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, gdy_EDGE_HIT, edges) || edges.size() != 1)
    NEX_THROW(omu_TypeErrorException(atr_Translate("InterestingPoint(): 'edge' must be one edge")));
  omu_PrimEnum<ipe_IPRuleEnm, 1> rule(ipe_MIDDLE);
  args.Enum(rule, "rule");
  double parameter = args.Real("parameter", 0.0);
  if (rule.Value() == ipe_PARAMETER && !(parameter >= 0.0 && parameter <= 1.0))
    NEX_THROW(omu_ValueErrorException(atr_Translate("InterestingPoint(): 'parameter' must lie between 0 and 1")));
  return std::make_unique<ipe_IPIntObj>(edges[0], rule.Value(), rule.Value() == ipe_PARAMETER ? parameter : 0.0);
}
