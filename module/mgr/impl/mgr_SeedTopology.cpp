#include "mgr_SeedTopology.h"

void mgr_AppendFaceCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& out) {
  if (!face) return;
  for (gml_LoopGI const* loop : face->Loops())
    for (gml_CoedgeGI const* c : loop->Coedges()) out.push_back(c);
}

void mgr_AppendCellCoedges(gml_CellGI const* cell, std::vector<gml_CoedgeGI const*>& out) {
  if (!cell) return;
  for (gml_FaceGI const* f : cell->Faces()) mgr_AppendFaceCoedges(f, out);
}

void mgr_AppendCoedgeAndPartners(gml_CoedgeGI const* coedge, std::vector<gml_CoedgeGI const*>& out) {
  if (!coedge) return;
  if (gml_EdgeGI const* e = coedge->Edge()) {
    for (gml_CoedgeGI const* c : e->Coedges()) out.push_back(c);
    if (!e->Coedges().empty()) return;
  }
  out.push_back(coedge);
}

void mgr_AppendComponentCoedges(gml_GeometricComponent const* gc, std::vector<gml_CoedgeGI const*>& out) {
  if (!gc) return;
  switch (gc->Kind()) {
    case gml_CellKind:
      mgr_AppendCellCoedges(static_cast<gml_CellGI const*>(gc), out);
      break;
    case gml_FaceKind:
      mgr_AppendFaceCoedges(static_cast<gml_FaceGI const*>(gc), out);
      break;
    case gml_CoedgeKind:
      out.push_back(static_cast<gml_CoedgeGI const*>(gc));
      break;
    case gml_EdgeKind:
      for (gml_CoedgeGI const* c : static_cast<gml_EdgeGI const*>(gc)->Coedges()) out.push_back(c);
      break;
    default:
      break;
  }
}

bool mgr_EdgeBoundFace(gml_CoedgeGI const* coedge, gml_FaceGI const* face) {
  if (!coedge || !face || !coedge->Edge()) return false;
  for (gml_CoedgeGI const* c : coedge->Edge()->Coedges())
    if (c->Face() == face) return true;
  return false;
}

bool mgr_EdgeBoundCell(gml_CoedgeGI const* coedge, gml_CellGI const* cell) {
  if (!coedge || !cell || !coedge->Edge()) return false;
  for (gml_CoedgeGI const* c : coedge->Edge()->Coedges())
    if (gml_FaceGI const* f = c->Face())
      if (f->PtrFrontCell() == cell || f->PtrBackCell() == cell) return true;
  return false;
}
