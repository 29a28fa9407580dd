// The sides of faces and how faces will be meshed, as the constraints and
// the balancing ask: mapped with four sides, transition, annular beside a
// sweep, source of a mapped sweep; chains of mapped faces through opposite
// sides.
#include <algorithm>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

namespace {
int FaceType(mdp_Face const* face) { return face && face->Region() ? face->Region()->Type() : -1; }

bool HasCellKind(mdp_Cell const* cell, int kind) { return cell && cell->Region() && cell->Region()->Kind() == kind; }

// The structured rectangle of the face: its own, else the inner rectangle
// of a mapped quad-morph or triangle region.
mdp_FaceRegion const* FaceRectangle(mdp_Face const* face) {
  mdp_FaceRegion const* r = mdp_IntPro::GetStructuredRegion(face, true);
  return r && r->IsTopRect() ? r : nullptr;
}

bool HasFourSidedRectangle(mdp_Face const* face) {
  mdp_FaceRegion const* r = mdp_IntPro::GetStructuredRegion(face, true);
  return r && r->NumSides() == 4;
}

bool HoldsCoedge(mdp_CoedgeList const& side, mdp_Coedge const* c) {
  return std::find(side.begin(), side.end(), c) != side.end();
}
}  // namespace

// Every road assigns the sides whole: a caller's vector kept across faces
// keeps its storage.
int mdp_IntPro::FaceSides(mdp_Face const* face, std::vector<mdp_CoedgeList>& sides) {
  if (mdp_FaceRegion const* rect = FaceRectangle(face)) {
    int n = rect->NumSides();
    if (n == 4) {
      sides = rect->OrderedSides();
      CheckChainOrder(sides);
      return 4;
    }
    if (n == 3) {
      sides = rect->OrderedSides();
      sides.resize(3);
      sides.push_back(sides[1]);
      return 3;
    }
  }
  if (FaceType(face) == mdp_FRT_MidPtSub2D) {
    sides = face->Region()->Sides();
    return int(sides.size());
  }
  mdp_Cell const* front = face->FrontCell();
  mdp_Cell const* back = face->BackCell();
  mdp_Cell const* hex = IsCombinedHexCell(front)  ? front
                        : IsCombinedHexCell(back) ? back
                        : IsHexCell(front)        ? front
                        : IsHexCell(back)         ? back
                                                  : nullptr;
  if (!hex) {
    sides = face->GeometricSides();
    return int(sides.size());
  }
  sides = hex->Region()->RegionSides(face);
  CheckChainOrder(sides);
  return int(sides.size());
}

unsigned char* mdp_IntPro::PassFlag(std::vector<unsigned char>& flags, mdp_Face const* face) const {
  int const i = face->GCIndex();
  if (face->Model() != model_ || i < 1 || std::size_t(i) > flags.size()) return nullptr;
  return &flags[std::size_t(i) - 1];
}

std::vector<mdp_CoedgeList> const& mdp_IntPro::ReadFaceSides(mdp_Face const* face, std::vector<mdp_CoedgeList>& scratch,
                                                            int& n) {
  mdp_FaceRegion const* rect = FaceRectangle(face);
  if (!rect || rect->NumSides() != 4) {
    n = FaceSides(face, scratch);
    return scratch;
  }
  std::vector<mdp_CoedgeList> const& sides = rect->OrderedSides();
  unsigned char* checked = PassFlag(sideOrderChecked_, face);
  if (!checked || !*checked) {
    CheckChainOrder(sides);
    if (checked) *checked = 1;
  }
  n = 4;
  return sides;
}

bool mdp_IntPro::IsMappedFace(mdp_Face const* face) const {
  if (FaceType(face) == mdp_FRT_MidPtSub2D) return false;
  if (face->Model()->MapsFacesByOwnRegions() || !face->IsSolidFace()) return HasFourSidedRectangle(face);
  mdp_Cell const* cells[2] = {face->FrontCell(), face->BackCell()};
  for (mdp_Cell const* cell : cells)
    if (IsHexCell(cell)) return true;
  for (mdp_Cell const* cell : cells) {
    if (!IsSweptCell(cell)) continue;
    if (!cell->Region()->HasFaceLists()) MDP_THROW("ERROR*** prtF_Sweep data not set");
    mdp_FaceList sides = cell->Region()->SideFaces();
    if (std::find(sides.begin(), sides.end(), face) != sides.end()) return true;
  }
  for (mdp_Cell const* cell : cells)
    if (HasCellKind(cell, mdp_CRK_MidPtSub3D) && !cell->Region()->RegionSides(face).empty()) return true;
  return HasFourSidedRectangle(face);
}

bool mdp_IntPro::IsTransitionFace(mdp_Face const* face) {
  if (!NotBesideCombinedHex(face)) return false;
  return IsUniformQuadCandidate(face) || IsTransitionQuadCandidate(face);
}

bool mdp_IntPro::IsPlainInterfaceFace(mdp_Face const* face) {
  for (mdp_Cell const* cell : {face->FrontCell(), face->BackCell()})
    if (IsSweptCell(cell) || IsCombinedHexCell(cell)) return false;
  return true;
}

bool mdp_IntPro::IsSweptAnnularFace(mdp_Face const* face) {
  return (IsSweptCell(face->FrontCell()) || IsSweptCell(face->BackCell())) && face->Loops().size() == 2;
}

bool mdp_IntPro::IsSourceMappedFace(mdp_Face const* face) const {
  for (mdp_Cell const* cell : {face->FrontCell(), face->BackCell()})
    if (IsProblemCell(cell) && IsSourceFaceWithMappedPattern(cell, face)) return true;
  return false;
}

mdp_CoedgeList mdp_IntPro::OppositeSideOf(mdp_Coedge const* c) {
  std::vector<mdp_CoedgeList> sides;
  mdp_Face const* face = c->Face();
  if (!face || FaceSides(face, sides) != 4) MDP_THROW("Error - coding error detected");
  int holder = -1;
  for (int i = 0; i < 4; ++i)
    if (HoldsCoedge(sides[std::size_t(i)], c)) holder = i;
  if (holder < 0) MDP_THROW("Error - coding error detected");
  return sides[std::size_t((holder + 2) % 4)];
}

bool mdp_IntPro::OnMultiCoedgeSide(mdp_Coedge const* c, mdp_FaceFlags const& faces) const {
  bool found = false;
  bool first = true;
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
    bool look = first || faces.List().empty() || InFaceSet(faces, p->Face());
    first = false;
    if (found || !look || !p->Face()) return;
    std::vector<mdp_CoedgeList> sides;
    FaceSides(p->Face(), sides);
    for (mdp_CoedgeList const& side : sides)
      if (side.size() > 1 && mdp_EdgeInList(side, c)) found = true;
  });
  return found;
}

bool mdp_IntPro::InEdgeArrayOrOnMultiSide(mdp_Coedge const* c, mdp_FaceFlags const& faces) const {
  return InEdgeArray(c) || OnMultiCoedgeSide(c, faces);
}

bool mdp_IntPro::IsMedialAxisJunction(mdp_Coedge const* c) const {
  if (!c->Face()) return false;
  bool medial = false, other = false;
  for (mdp_Face const* f : mdp_FacesAroundEdge(c)) {
    // A shell face, or a face between two cells, counts; a face of one cell
    // only when it is one of the problem's own faces.
    bool twoSided = !f->FrontCell() == !f->BackCell();
    if (!twoSided && (wholeModel_ || !IsProblemFace(f))) continue;
    mdp_FaceRegion const* r = f->Region();
    if (!r) continue;
    int t = r->Type();
    bool mapped = (t == mdp_FRT_QuadMorph || t == mdp_FRT_AutoTri) && r->HasMappedPattern() && r->Embedded();
    if (t == mdp_FRT_AutoQuadMA) medial = true;
    else if (t == mdp_FRT_Revolve1D || t == mdp_FRT_Sweep1D || r->IsTopRect() || t == mdp_FRT_MidPtSub2D || mapped ||
             t == mdp_FRT_QuadMorph)
      other = true;
    if (medial && other) return true;
  }
  return false;
}

bool mdp_IntPro::HasUnbalancedSides(mdp_Face const* face, mdp_FaceList const& flagged) {
  return HasUnbalancedSidesAmong(face, mdp_FaceFlags(flagged));
}

bool mdp_IntPro::HasUnbalancedSidesAmong(mdp_Face const* face, mdp_FaceFlags const& flagged) {
  std::vector<mdp_CoedgeList> sides;
  int n = FaceSides(face, sides);
  if (sides.empty()) return true;
  if (n != 4) return true;
  return !(CountFaceTransitions(sides[2], flagged) == CountFaceTransitions(sides[0], flagged) &&
           CountFaceTransitions(sides[3], flagged) == CountFaceTransitions(sides[1], flagged));
}

void mdp_IntPro::CollectFaceChain(mdp_Coedge const* c, mdp_FaceFlags& faces, mdp_FaceFlags const& flagged) const {
  // A work list in place of recursion: a chain may run through thousands
  // of faces.
  std::vector<mdp_Coedge const*> work{c};
  while (!work.empty()) {
    mdp_Coedge const* k = work.back();
    work.pop_back();
    mdp_ForEachInRing(k, [&](mdp_Coedge const* p) {
      mdp_Face const* f = p->Face();
      if (p == k || !f || !flagged.Contains(f) || faces.Contains(f)) return;
      if (!IsMappedFace(f) || IsTransitionFace(f)) return;
      faces.Add(f);
      mdp_CoedgeList opposite = OppositeSideOf(p);
      work.insert(work.end(), opposite.begin(), opposite.end());
    });
  }
}

void mdp_IntPro::ExtendCombinedLineGroup(mdp_CoedgeList const& side, mdp_FaceFlags const& flagged,
                                         std::vector<mdp_CoedgeList>& group) {
  std::vector<mdp_CoedgeList> work{side};
  while (!work.empty()) {
    mdp_CoedgeList current = work.back();
    work.pop_back();
    if (current.empty()) continue;
    mdp_Coedge const* c = current.front();
    mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
      mdp_Face const* f = p->Face();
      if (p == c || !f || !flagged.Contains(f) || !IsMappedFace(f) || IsTransitionFace(f)) return;
      std::vector<mdp_CoedgeList> sides;
      int n = FaceSides(f, sides);
      for (int i = 0; i < int(sides.size()); ++i) {
        if (!HoldsCoedge(sides[std::size_t(i)], p)) continue;
        if (n != 4 || !mdp_BiValentCombinedLine(sides[std::size_t(i)])) break;
        mdp_CoedgeList const& opposite = sides[std::size_t((i + 2) % 4)];
        if (visitedEdges_.AllMarked(opposite)) break;
        MarkVisited(opposite);
        group.push_back(opposite);
        if (mdp_BiValentCombinedLine(opposite)) work.push_back(opposite);
        break;
      }
    });
  }
}
