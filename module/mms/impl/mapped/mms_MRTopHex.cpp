// The structured hexahedron region: the cell's six logical faces, their
// rectangle regions and the block's corners and edge sides.
#include "mms_MRTopHex.h"

#include <new>

#include "mms_RegionGuards.h"
#include "mms_MRTopRect.h"
#include "mms_MappedUtils.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
char const* const kNotMappable = "mms_MRTopHex:Face cannot be mapped into topological rectangular region";
char const* const kNoSides = "mms_MRTopHex::GetRegionSides - could not recover sides";
char const* const kSideLost = "mms_MRTopHex:ERROR*** logical face side not found";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// The side's coedge at its end that touches v.
gml_CoedgeGI const* CoedgeAtVertex(mms_SideCurve const& s, gml_VertexGI const* v) {
  return s.EndVertex() == v ? s.GetCoedge(s.NumCoedges() - 1) : s.GetCoedge(0);
}
}  // namespace

mms_MRTopHex::mms_MRTopHex(gml_CellGI const* cell, bool flag)
    : mms_MeshRegion(cell, true, true, true), cell_(cell) {
  SetRegionType(mms_MRT_TopHex);
  if (!mms_AcceptanceGuard([&] {
        Construct(flag);
        return true;
      }))
    valid_ = false;
}

mms_MRTopHex::~mms_MRTopHex() = default;

mms_MRTopRect* mms_MRTopHex::RegionOf(int k, int i) const {
  return const_cast<mms_MRTopRect*>(
      static_cast<mms_MRTopRect const*>(faceRegions_[std::size_t(k)].GetMeshRegion(i)));
}

void mms_MRTopHex::Construct(bool flag) {
  std::vector<msh_PolyFace> groups;
  if (!mms_GetHexCellFaceGroups(cell_, groups, flag, 30, 36) || groups.size() != 6) return;
  for (std::size_t k = 0; k < 6; ++k) faceGroups_[k] = groups[k];

  for (int k = 0; k < 6; ++k) BuildFaceRegionList(k, flag);
  PutFaceZeroAtCorner();
  SidesOfFace(0, edgeSides_);
  vertices_[0] = edgeSides_[0].StartVertex();
  vertices_[1] = edgeSides_[1].StartVertex();
  vertices_[2] = edgeSides_[1].EndVertex();
  vertices_[3] = edgeSides_[2].StartVertex();
  AssignSideFaces();

  TakeUprightFace(2, 3, 0, 3, 11, 10, 7);
  vertices_[4] = edgeSides_[11].EndVertex();
  vertices_[7] = edgeSides_[10].EndVertex();
  TakeUprightFace(3, 1, 1, 2, 8, 9, 5);
  vertices_[5] = edgeSides_[8].EndVertex();
  vertices_[6] = edgeSides_[9].EndVertex();

  mms_SideCurve s[4];
  AlignFace(4, 0, 0);
  SidesOfFace(4, s);
  s[2].SetStartVertex(vertices_[4]);
  edgeSides_[4] = s[2];

  AlignFace(5, 2, 3);
  SidesOfFace(5, s);
  s[2].SetStartVertex(vertices_[7]);
  edgeSides_[6] = s[2];

  AlignFace(1, 4, 4);

  valid_ = true;
  combineFaces_ = false;
  for (msh_PolyFace const& g : faceGroups_) combineFaces_ = combineFaces_ || g.NumFaces() > 1;
  combineEdges_ = combineFaces_;
  for (mms_SideCurve const& e : edgeSides_) combineEdges_ = combineEdges_ || e.NumCoedges() > 1;
}

void mms_MRTopHex::BuildFaceRegionList(int k, bool flag) {
  mms_MRTopRectList& list = faceRegions_[std::size_t(k)];
  for (gml_FaceGI const* face : faceGroups_[std::size_t(k)].Faces()) {
    bool const front = gml_FrontCell(face, cell_);
    if (mms_MeshRegion* old = mms_GetMeshRegion(face, mms_MRT_TopRect, front)) {
      auto* rect = dynamic_cast<mms_MRTopRect*>(old);
      if (rect && rect->IsValid()) {
        list.Append(*rect);
        continue;
      }
      delete old;
      Fail(kNotMappable);
    }
    auto* rect = att_MakeOnChain<mms_MRTopRect>(face, front, mms_TopRectOptions::ForBlockFace(flag));
    if (!rect->IsValid()) {
      delete rect;
      Fail(kNotMappable);
    }
    rect->SetSmootherSwitch(0, SmootherSwitch(0));
    rect->SetSmootherSwitch(1, SmootherSwitch(1));
    rect->SetSmoothing(SmoothingEnabled());
    rect->SetProjectNodes(ProjectNodes());
    list.Append(*rect);
  }
}

void mms_MRTopHex::PutFaceZeroAtCorner() {
  msh_PolyFace& group = faceGroups_[0];
  mms_MRTopRectList& list = faceRegions_[0];
  if (group.NumFaces() < 2) return;
  for (int i = 0; i < list.NumRegions(); ++i) {
    mms_MRTopRect* r = RegionOf(0, i);
    gml_VertexGI const* corner = nullptr;
    if (!group.IsCorner(r->Face(), r->GetCorners(), corner)) continue;
    if (i != 0) {
      group.MoveToFront(r->Face());
      list.Remove(*r);
      list.Prepend(*r);
    }
    r->RotateSides(*corner);
    return;
  }
}

void mms_MRTopHex::SidesOfFace(int k, mms_SideCurve out[4]) {
  mms_MRTopRectList const& list = faceRegions_[std::size_t(k)];
  mms_MRTopRect* first = RegionOf(k, 0);
  if (list.NumRegions() == 1) {
    for (unsigned char s = 0; s < 4; ++s) out[s] = first->Side(s);
    return;
  }
  mms_MRTopRect* last = nullptr;
  mms_SideCurve next;
  gml_VertexGI const* nextVertex = nullptr;
  mms_SideCurve const start0 = first->Side(0), turn0 = first->Side(1);
  out[0] = list.CreateSide(first, start0, turn0, start0.EndVertex(), last, next, nextVertex);
  for (int s = 1; s < 4; ++s) {
    if (!last || next.IsEmpty() || !nextVertex) Fail(kSideLost);
    mms_SideCurve* turn = nullptr;
    bool atEnd = false;
    if (!last->SideAtVertex(nextVertex, CoedgeAtVertex(next, nextVertex), turn, atEnd)) Fail(kSideLost);
    mms_SideCurve start = next;
    mms_SideCurve const turning = *turn;
    gml_VertexGI const* walk = nextVertex;
    if (start.EndVertex() != walk) start.Reverse();
    mms_MRTopRect* from = last;
    out[s] = list.CreateSide(from, start, turning, walk, last, next, nextVertex);
  }
  if (out[1].StartVertex() != out[0].EndVertex()) out[1].Reverse();
  if (out[2].EndVertex() != out[1].EndVertex()) out[2].Reverse();
  if (out[3].StartVertex() != out[0].StartVertex()) out[3].Reverse();
}

void mms_MRTopHex::TakeUprightFace(int k, int bottomEdge, int corner, int nextCorner, int side3Edge, int side1Edge,
                                   int topEdge) {
  AlignFace(k, bottomEdge, corner);
  mms_SideCurve s[4];
  SidesOfFace(k, s);
  s[1].SetStartVertex(vertices_[std::size_t(nextCorner)]);
  s[3].SetStartVertex(vertices_[std::size_t(corner)]);
  s[2].SetStartVertex(s[3].EndVertex());
  edgeSides_[side3Edge] = s[3];
  edgeSides_[side1Edge] = s[1];
  edgeSides_[topEdge] = s[2];
}

void mms_MRTopHex::SwapFaces(int a, int b) {
  std::swap(faceGroups_[std::size_t(a)], faceGroups_[std::size_t(b)]);
  std::swap(faceRegions_[std::size_t(a)], faceRegions_[std::size_t(b)]);
}

void mms_MRTopHex::AssignSideFaces() {
  mms_MRTopRect* r = RegionOf(0, 0);
  gml_EdgeGI const* bottom = r->Side(0).GetCoedge(0)->Edge();
  int g = -1;
  for (int i = 2; i < 6 && g < 0; ++i)
    if (faceGroups_[std::size_t(i)].IsBoundaryEdge(bottom)) g = i;
  if (g < 0) return;
  if (g < 4) {
    SwapFaces(2, 4);
    SwapFaces(3, 5);
    g += 2;
  }
  if (g == 5) SwapFaces(4, 5);
  gml_EdgeGI const* left = r->Side(3).GetCoedge(0)->Edge();
  if (!faceGroups_[2].IsBoundaryEdge(left) && faceGroups_[3].IsBoundaryEdge(left)) SwapFaces(2, 3);
}

void mms_MRTopHex::AlignFace(int k, int edge, int corner) {
  gml_VertexGI const* v = vertices_[std::size_t(corner)];
  gml_CoedgeGI const* c = edgeSides_[edge].GetCoedge(0);
  mms_MRTopRectList& list = faceRegions_[std::size_t(k)];
  if (list.NumRegions() == 1) {
    RegionOf(k, 0)->RotateSides(*v, *c);
    return;
  }
  for (int i = 0; i < list.NumRegions(); ++i) {
    mms_MRTopRect* r = RegionOf(k, i);
    if (!r->HasCorner(v)) continue;
    if (i != 0) {
      faceGroups_[std::size_t(k)].MoveToFront(r->Face());
      list.Remove(*r);
      list.Prepend(*r);
    }
    r->RotateSides(*v, *c);
    return;
  }
}

void mms_MRTopHex::CopyToComponent(gml_GeometricComponent const* component) {
  auto const* cell = gml_Cast<gml_CellGI>(component);
  if (!cell) return;
  // The new region belongs to the cell's attribute chain.
  auto* copy = att_MakeOnChain<mms_MRTopHex>(cell, true);
  copy->IsValid();
}

int mms_MRTopHex::GetRegionSides(gml_FaceGI const* face, std::vector<gml_CoedgeList>& sides) const {
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < faceRegions_[std::size_t(k)].NumRegions(); ++i) {
      mms_MRTopRect* r = RegionOf(k, i);
      if (r->Face() != face) continue;
      mms_OrderedSides const& ordered = r->OrderedSides();
      sides.assign(4, gml_CoedgeList());
      for (int s = 0; s < 4; ++s)
        for (int c = 0; c < ordered.NumCoedges(s); ++c)
          sides[std::size_t(s)].Append(const_cast<gml_CoedgeGI*>(ordered.GetCoedge(s, c)));
      return 4;
    }
  Fail(kNoSides);
}
