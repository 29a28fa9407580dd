#include "mms_MRTopRectList.h"

#include "mms_MRTopRect.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

bool mms_MRTopRectList::FindRegionWithCorner(mms_MRTopRect const* skip, gml_VertexGI const& vertex,
                                             mms_MRTopRect*& found) const {
  for (mms_MeshRegionListNode* n = Head(); n; n = n->Next()) {
    auto* r = const_cast<mms_MRTopRect*>(static_cast<mms_MRTopRect const*>(n->Data()));
    if (r != skip && r->HasCorner(&vertex)) {
      found = r;
      return true;
    }
  }
  return false;
}

namespace {
gml_CoedgeGI const* CoedgeAt(mms_SideCurve const& s, bool atEnd) {
  return s.GetCoedge(atEnd ? s.NumCoedges() - 1 : 0);
}
gml_VertexGI const* FarEnd(mms_SideCurve const& s, gml_VertexGI const* v, bool atEnd) {
  (void)v;
  return atEnd ? s.StartVertex() : s.EndVertex();
}
}  // namespace

mms_SideCurve mms_MRTopRectList::CreateSide(mms_MRTopRect* start, mms_SideCurve const& startSide,
                                            mms_SideCurve const& turningSide, gml_VertexGI const* walkingVertex,
                                            mms_MRTopRect*& last, mms_SideCurve& nextSide,
                                            gml_VertexGI const*& nextVertex) const {
  mms_SideCurve result = startSide;
  mms_MRTopRect* current = start;
  int steps = 0;
  gml_CoedgeGI const* guard = turningSide.GetCoedge(0);
  if (guard->StartVertex() != walkingVertex && guard->EndVertex() != walkingVertex)
    guard = turningSide.GetCoedge(turningSide.NumCoedges() - 1);
  gml_CoedgeGI const* lastFirst = startSide.GetCoedge(0);
  mms_MRTopRect* other = nullptr;
  while (FindRegionWithCorner(current, *walkingVertex, other)) {
    if (++steps > NumRegions())
      NEX_THROW(mut_MesException(atr_String("mms_MRTopRectList:Error: cannot create side of region"), false));
    current = other;
    mms_SideCurve* piece = nullptr;
    bool atEnd = false;
    if (!current->SideAtVertex(walkingVertex, guard, piece, atEnd)) break;
    // The piece continues the chain from the walking vertex.
    mms_SideCurve onward = *piece;
    onward.SetStartVertex(walkingVertex);
    result += onward;
    lastFirst = piece->GetCoedge(0);
    walkingVertex = FarEnd(*piece, walkingVertex, atEnd);
    mms_SideCurve* turn = nullptr;
    bool turnAtEnd = false;
    if (!current->SideAtVertex(walkingVertex, lastFirst, turn, turnAtEnd)) break;
    guard = CoedgeAt(*turn, turnAtEnd);
  }
  last = current;
  mms_SideCurve* turn = nullptr;
  bool atEnd = false;
  if (current->SideAtVertex(walkingVertex, lastFirst, turn, atEnd)) {
    nextSide = *turn;
    nextVertex = FarEnd(*turn, walkingVertex, atEnd);
  } else {
    nextSide = mms_SideCurve();
    nextVertex = nullptr;
  }
  return result;
}
