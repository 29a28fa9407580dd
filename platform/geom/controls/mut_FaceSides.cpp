#include "mut_FaceSides.h"

#include "gml_FaceQueries.h"

std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurve(gml_FaceGI const* face) {
  std::vector<gml_CoedgeList> sides;
  if (!face || face->Loops().empty()) return sides;
  auto const& loop = face->Loops()[0]->Coedges();
  for (std::size_t i = 0; i < loop.size(); ++i) {
    if (sides.empty() || !gml_OnSameCurve(loop[i - 1], loop[i])) sides.emplace_back();
    sides.back().Append(loop[i]);
  }
  // The last run goes on into the first across the loop's start.
  if (sides.size() > 1 && gml_OnSameCurve(loop.back(), loop.front())) {
    gml_CoedgeList joined = sides.back();
    for (gml_CoedgeGI* c : sides.front().Coedges()) joined.Append(c);
    sides.front() = joined;
    sides.pop_back();
  }
  return sides;
}

std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurveTwoLoops(gml_FaceGI const* face) {
  std::vector<gml_CoedgeList> sides;
  if (!face || face->Loops().size() != 2) return sides;
  for (gml_LoopGI const* loop : face->Loops()) {
    sides.emplace_back();
    for (gml_CoedgeGI* c : loop->Coedges()) sides.back().Append(c);
  }
  return sides;
}
