#include "msh_PolyCurve.h"

msh_PolyCurve::msh_PolyCurve(gml_CoedgeList const& coedges, std::vector<bool> const& orientation) {
  for (int i = 0; i < coedges.Length(); ++i)
    Append(coedges.GetCoedge(i), std::size_t(i) < orientation.size() ? bool(orientation[std::size_t(i)]) : true);
}

void msh_PolyCurve::Append(gml_CoedgeGI const* coedge, bool orientation) {
  if (orientation) {
    mms_SideCurve::Append(coedge);
    return;
  }
  mms_SideCurve against(coedge);
  against.Reverse();
  *this += against;
}

std::vector<gml_CoedgeGI const*> msh_PolyCurve::Coedges() const {
  std::vector<gml_CoedgeGI const*> out;
  out.reserve(std::size_t(NumCoedges()));
  for (int i = 0; i < NumCoedges(); ++i) out.push_back(GetCoedge(i));
  return out;
}

bool msh_PolyCurve::Member(gml_CoedgeGI const* coedge, int* position) const {
  for (int i = 0; i < NumCoedges(); ++i)
    if (GetCoedge(i) == coedge) {
      if (position) *position = i;
      return true;
    }
  return false;
}

bool msh_PolyCurve::EdgeInList(gml_CoedgeGI const* coedge, int* position) const {
  if (!coedge) return false;
  for (int i = 0; i < NumCoedges(); ++i)
    if (GetCoedge(i)->Edge() == coedge->Edge()) {
      if (position) *position = i;
      return true;
    }
  return false;
}
