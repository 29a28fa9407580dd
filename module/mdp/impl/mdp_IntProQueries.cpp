// Questions the phases of seed propagation ask of cells, faces, edges and
// their mesh regions.
#include <algorithm>
#include <cmath>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

namespace {
int CellKind(mdp_Cell const* cell) { return cell && cell->Region() ? cell->Region()->Kind() : mdp_CRK_Other; }

int FaceType(mdp_Face const* face) { return face && face->Region() ? face->Region()->Type() : -1; }

bool Contains(mdp_FaceList const& faces, mdp_Face const* f) {
  return std::find(faces.begin(), faces.end(), f) != faces.end();
}

// The coedge of b's ring on a's face, and the coedge of a it meets there.
mdp_Coedge const* OnFaceOf(mdp_Coedge const* ringOf, mdp_Coedge const* faceOf) {
  mdp_Coedge const* found = nullptr;
  mdp_ForEachInRing(ringOf, [&](mdp_Coedge const* p) {
    if (!found && p->FaceIndex() == faceOf->FaceIndex() && p->Model() == faceOf->Model()) found = p;
  });
  return found;
}
}  // namespace

bool mdp_IntPro::IsIncompatibleFace(mdp_Face const* f) const {
  if (incompatibleFaceCount_ <= 0 || !f) return false;
  int i = f->GCIndex();
  return i >= 1 && i <= int(incompatibleFaces_.size()) && incompatibleFaces_[std::size_t(i - 1)];
}

int mdp_IntPro::SumFaceCoedges(mdp_FaceList const& faces) {
  int n = 0;
  for (mdp_Face const* f : faces)
    for (mdp_CoedgeSpan loop : f->Loops()) n += int(loop.size());
  return n;
}

// --- Cells ---

bool mdp_IntPro::IsProblemCell(mdp_Cell const* cell) const {
  if (wholeModel_) return cell != nullptr;
  if (!cell) return false;
  if (!model_) MDP_THROW("Error - Parent GM not set.");
  if (cell->Model() != model_) return false;
  int i = cell->GCIndex();
  return i >= 1 && i <= int(cellFlags_.size()) && cellFlags_[std::size_t(i - 1)];
}

bool mdp_IntPro::IsProblemFace(mdp_Face const* face) const {
  if (wholeModel_) return true;
  if (!face || face->Model() != model_) return false;
  int i = face->GCIndex();
  return i >= 1 && i <= int(faceFlags_.size()) && faceFlags_[std::size_t(i - 1)];
}

bool mdp_IntPro::InFaceList(mdp_FaceList const& faces, mdp_Face const* face) const {
  return wholeModel_ || Contains(faces, face);
}

bool mdp_IntPro::IsRevolvedCell(mdp_Cell const* cell) { return CellKind(cell) == mdp_CRK_Revolve2D; }

bool mdp_IntPro::IsClosedRevolveCell(mdp_Cell const* cell) { return IsRevolvedCell(cell) && cell->Region()->FullCircle(); }

bool mdp_IntPro::IsOnAxisRevolveCell(mdp_Cell const* cell) { return IsRevolvedCell(cell) && cell->Region()->OnAxis(); }

bool mdp_IntPro::IsClosedRevolveWithoutSource(mdp_Cell const* cell) {
  return IsClosedRevolveCell(cell) && (!cell->Region()->HasFaceLists() || cell->Region()->SourceFaces().empty());
}

bool mdp_IntPro::IsCombinedHexCell(mdp_Cell const* cell) { return IsHexCell(cell) && cell->Region()->CombineFaces(); }

bool mdp_IntPro::IsHexCell(mdp_Cell const* cell) { return CellKind(cell) == mdp_CRK_TopHex; }

bool mdp_IntPro::IsMidPointCell(mdp_Cell const* cell) { return CellKind(cell) == mdp_CRK_MidPtSub3D; }

bool mdp_IntPro::IsSweptCell(mdp_Cell const* cell) { return cell && cell->Region() && cell->Region()->IsSwept(); }

bool mdp_IntPro::IsSourceFaceWithMappedPattern(mdp_Cell const* cell, mdp_Face const* face) {
  return IsSweptCell(cell) && cell->Region()->IsFaceBoundSrcAFMap(face);
}

std::vector<mdp_CoedgeList> mdp_IntPro::GetCombinedLineSides(mdp_Cell const* cell) {
  std::vector<mdp_CoedgeList> out;
  if (IsHexCell(cell) && cell->Region()->CombineEdges()) {
    for (mdp_CoedgeList const& side : cell->Region()->EdgeSides())
      if (side.size() > 1) out.push_back(side);
    return out;
  }
  if (IsMidPointCell(cell) && cell->Region()->CombineEdges()) return cell->Region()->CombSides();
  MDP_THROW("ERROR*** Not a combine lined cell");
}

mdp_Face const* mdp_IntPro::FaceAcross(mdp_Coedge const* c, mdp_Cell const* cell) {
  if (!cell) return nullptr;
  mdp_Face const* own = c->Face();
  mdp_FaceList const* faces = nullptr;
  // The ring's first such face after c's own: the walk stops there.
  for (mdp_Coedge const* p = c->Partner(); p && p != c; p = p->Partner()) {
    mdp_Face const* f = p->Face();
    if (!f || f == own) continue;
    if (!faces) faces = &cell->Faces();
    if (Contains(*faces, f)) return f;
  }
  return nullptr;
}

// --- Faces ---

bool mdp_IntPro::MayBeMapped(mdp_Face const* face) {
  if (!face->IsSolidFace()) {
    int t = FaceType(face);
    return (t == mdp_FRT_AutoTri || t == mdp_FRT_QuadMorph) && face->Region()->HasMappedPattern();
  }
  mdp_Cell const* cell = CellKind(face->FrontCell()) == mdp_CRK_AutoTet ? face->FrontCell()
                         : CellKind(face->BackCell()) == mdp_CRK_AutoTet ? face->BackCell()
                                                                         : nullptr;
  return cell && cell->Region()->AllowMap(face);
}

mdp_FaceRegion const* mdp_IntPro::GetStructuredRegion(mdp_Face const* face, bool includeEmbedded) {
  mdp_FaceRegion const* r = face ? face->Region() : nullptr;
  if (!r) return nullptr;
  if (r->IsTopRect() || r->Type() == mdp_FRT_TopRect) return r;
  if (includeEmbedded && (r->Type() == mdp_FRT_QuadMorph || r->Type() == mdp_FRT_AutoTri) && r->HasMappedPattern())
    return r->Embedded();
  return nullptr;
}

bool mdp_IntPro::IsNonQuadStructured(mdp_Face const* face) {
  mdp_FaceRegion const* r = GetStructuredRegion(face, true);
  return r && r->NumSides() != 4;
}

bool mdp_IntPro::HasFaceRevolve(mdp_Face const* face) { return FaceType(face) == mdp_FRT_Revolve1D; }

bool mdp_IntPro::HasMedialAxis(mdp_Face const* face) { return FaceType(face) == mdp_FRT_AutoQuadMA; }

bool mdp_IntPro::HasFaceSweep(mdp_Face const* face) { return FaceType(face) == mdp_FRT_Sweep1D; }

bool mdp_IntPro::IsOpenRevolveOneSide(mdp_Face const* face) {
  return HasFaceRevolve(face) && !face->Region()->FullTurn() && face->Region()->NumInterSides() <= 1;
}

bool mdp_IntPro::IsOpenRevolveTwoSides(mdp_Face const* face) {
  return HasFaceRevolve(face) && !face->Region()->FullTurn() && face->Region()->NumInterSides() >= 2;
}

bool mdp_IntPro::IsFullTurnTwoSides(mdp_Face const* face) {
  return HasFaceRevolve(face) && face->Region()->FullTurn() && face->Region()->NumInterSides() > 1;
}

bool mdp_IntPro::IsFullTurnOneSide(mdp_Face const* face) {
  return HasFaceRevolve(face) && face->Region()->FullTurn() && face->Region()->NumInterSides() < 2;
}

bool mdp_IntPro::NotBesideCombinedHex(mdp_Face const* face) {
  return !IsCombinedHexCell(face->FrontCell()) && !IsCombinedHexCell(face->BackCell());
}

bool mdp_IntPro::IsBesideProblemCombinedHex(mdp_Face const* face) const {
  for (mdp_Cell const* c : {face->FrontCell(), face->BackCell()})
    if (IsCombinedHexCell(c) && IsProblemCell(c)) return true;
  return false;
}

bool mdp_IntPro::IsUniformQuadCandidate(mdp_Face const* face) {
  if (!NotBesideCombinedHex(face)) return false;
  mdp_Meshability const* m = face->Meshability();
  if (GetStructuredRegion(face, false)) {
    int t = face->TransitionType();
    if (t == 1) return !(m && m->SystemPreventsTrans());
    if (t != 2) return false;
  } else {
    mdp_FaceRegion const* r = face->Region();
    bool embedded = r && (r->Type() == mdp_FRT_QuadMorph || r->Type() == mdp_FRT_AutoTri) && r->HasMappedPattern() &&
                    r->Embedded();
    if (!embedded) return false;
  }
  return m && m->SystemPreventsUniform();
}

bool mdp_IntPro::IsTransitionQuadCandidate(mdp_Face const* face) {
  if (!NotBesideCombinedHex(face) || !GetStructuredRegion(face, false) || face->TransitionType() != 3) return false;
  mdp_Meshability const* m = face->Meshability();
  return !m || (!m->SystemPreventsTrans() && !m->SystemPreventsQuadTriTrans());
}

mdp_FaceList mdp_IntPro::GetAuxMappableFaces(mdp_Face const* face) {
  return HasMedialAxis(face) ? face->Region()->AuxMappableFaces() : mdp_FaceList{};
}

mdp_FaceList mdp_IntPro::AuxFacesOfMedialAxisFaces() const {
  mdp_FaceList out;
  for (mdp_Face const* f : faces_) {
    mdp_FaceList aux = GetAuxMappableFaces(f);
    out.insert(out.end(), aux.begin(), aux.end());
  }
  return out;
}

std::unordered_map<mdp_EdgeDensity const*, std::vector<mdp_CoedgeList>> mdp_IntPro::ChildCoedgesByFace(
    mdp_FaceList const& auxFaces) {
  // Each coedge of the faces, through the first coedge of its ring that was
  // copied from somewhere, lands under the edge it was copied from and the
  // face of that edge it was cut from, each child edge once per parent face.
  std::unordered_map<mdp_EdgeDensity const*, std::vector<mdp_CoedgeList>> out;
  struct Group {
    mdp_Face const* face;
    std::vector<mdp_EdgeDensity const*> done;
  };
  std::unordered_map<mdp_EdgeDensity const*, std::vector<Group>> seen;
  for (mdp_Face const* f : auxFaces)
    for (mdp_Coedge const* k : f->Coedges())
      mdp_ForEachInRing(k, [&](mdp_Coedge const* p) {
        mdp_Coedge const* o = p->OriginalGC();
        if (!o) return;
        mdp_EdgeDensity const* parent = o->Density();
        std::vector<Group>& groups = seen[parent];
        std::size_t g = 0;
        while (g < groups.size() && groups[g].face != o->Face()) ++g;
        if (g == groups.size()) {
          groups.push_back({o->Face(), {}});
          out[parent].emplace_back();
        }
        std::vector<mdp_EdgeDensity const*>& done = groups[g].done;
        if (std::find(done.begin(), done.end(), p->Density()) != done.end()) return;
        done.push_back(p->Density());
        out[parent][g].push_back(p);
      });
  return out;
}

std::unordered_map<mdp_EdgeDensity const*, mdp_CoedgeList> mdp_IntPro::ChildCoedgesByEdge(mdp_FaceList const& auxFaces) {
  std::unordered_map<mdp_EdgeDensity const*, mdp_CoedgeList> out;
  for (auto& [parent, groups] : ChildCoedgesByFace(auxFaces)) out[parent] = std::move(groups.front());
  return out;
}

mdp_CoedgeList mdp_IntPro::ChildCoedges(mdp_Coedge const* c, mdp_FaceList const& auxFaces) {
  auto all = ChildCoedgesByEdge(auxFaces);
  auto found = all.find(c->Density());
  return found == all.end() ? mdp_CoedgeList{} : found->second;
}

mdp_CoedgeList mdp_IntPro::FilteredFaceCoedges(mdp_Face const* face) {
  mdp_CoedgeList out;
  for (mdp_Coedge const* c : face->Coedges())
    if (face->KeepsCoedge(c)) out.push_back(c);
  return out;
}

int mdp_IntPro::CountFaceTransitions(mdp_CoedgeList const& list, mdp_FaceList const& faceSet) {
  return CountFaceTransitions(list, mdp_FaceFlags(faceSet));
}

int mdp_IntPro::CountFaceTransitions(mdp_CoedgeList const& list, mdp_FaceFlags const& faceSet) {
  mdp_FaceList met;
  for (mdp_Coedge const* c : list)
    if (c->Face() && !Contains(met, c->Face())) met.push_back(c->Face());
  int count = 0;
  bool previousOutside = false;
  for (mdp_Coedge const* c : list) {
    bool newInside = false, outside = !HasPartner(c);
    mdp_FaceList inside;
    mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
      if (p == c || p->Face() == c->Face()) return;
      if (faceSet.Contains(p->Face())) {
        if (!Contains(met, p->Face())) newInside = true;
        inside.push_back(p->Face());
      } else {
        outside = true;
      }
    });
    if (newInside || (outside && !previousOutside)) ++count;
    for (mdp_Face const* f : inside)
      if (!Contains(met, f)) met.push_back(f);
    previousOutside = outside;
  }
  return count;
}

// --- Sweeps and chains ---

void mdp_IntPro::CheckChainOrder(std::vector<mdp_CoedgeList> const& lists) {
  for (std::size_t l = 0; l < lists.size(); ++l) {
    mdp_CoedgeList const& list = lists[l];
    for (std::size_t i = 1; i < list.size(); ++i)
      if (list[i]->Previous() != list[i - 1]) MDP_THROW("ERROR*** Prev Next Mismatch B");
    if (l + 1 < lists.size() && !list.empty() && !lists[l + 1].empty() &&
        lists[l + 1].front()->Previous() != list.back())
      MDP_THROW("ERROR*** Prev Next Mismatch A");
  }
}

bool mdp_IntPro::SameSense(mdp_CoedgeList const& a, mdp_CoedgeList const& b) {
  if (a.size() != b.size() || a.empty()) return false;
  // B's first edge as it is used on A's face, reached from A's first coedge
  // along the loop (backwards when A holds its previous coedge).
  mdp_Coedge const* onA = OnFaceOf(b.front(), a.front());
  if (!onA) return false;
  bool backwards = std::find(a.begin(), a.end(), a.front()->Previous()) != a.end();
  mdp_Coedge const* k = a.front();
  for (std::size_t steps = 0; k && k != onA && steps < 10000; ++steps) k = backwards ? k->Previous() : k->Next();
  return k == onA && a.front()->SameSense(b.front());
}

bool mdp_IntPro::RunsOffFace(mdp_CoedgeList const& a, mdp_CoedgeList const& b) {
  if (a.size() != b.size() || a.empty()) return false;
  // The coedge of a on the face of b's first coedge.
  mdp_Coedge const* start = nullptr;
  for (mdp_Coedge const* x : a)
    if (!start && x->Face() && b.front()->Face() == x->Face()) start = x;
  if (!start) start = a.front();
  for (mdp_Coedge const* k = start->Next(); k && k != start; k = k->Next())
    if (std::find(a.begin(), a.end(), k) == a.end()) return true;
  return false;
}

bool mdp_IntPro::SameLengths(mdp_CoedgeList const& a, mdp_CoedgeList const& b, bool reversed) const {
  if (a.size() != b.size()) return false;
  double tol = model_ ? model_->Tolerance() : 1e-6;
  std::size_t n = a.size();
  for (std::size_t i = 0; i < n; ++i) {
    mdp_Coedge const* other = reversed ? b[n - 1 - i] : b[i];
    if (std::fabs(a[i]->Length() - other->Length()) > tol) return false;
  }
  return true;
}

bool mdp_IntPro::IsFreeLine(mdp_CoedgeList const& list, mdp_Cell const* cell) {
  for (mdp_Coedge const* c : list)
    if (IsExactSeed(c)) return false;
  for (mdp_Coedge const* c : list) {
    mdp_FaceList around = mdp_FacesAroundEdge(c);
    if (around.size() <= 2) continue;
    for (mdp_Face const* f : around) {
      if (!f->IsSolidFace() && IsProblemFace(f)) return false;
      for (mdp_Cell const* k : {f->FrontCell(), f->BackCell()})
        if (k && k != cell && IsProblemCell(k)) return false;
    }
  }
  return true;
}
