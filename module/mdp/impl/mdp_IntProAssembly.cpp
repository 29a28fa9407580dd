// Faces and edges turned into the variables, constraints and soft targets
// of the seed program: the problem's cells, the edge sets, the collections
// of mapped, swept, revolved and structured faces with their constraints,
// the radial densities merged along sides and across faces, the type-1 and
// type-3 records of single-coedge sides and the targets of every edge.
#include <algorithm>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

namespace {
// Faces whose sides take part in the side-to-side constraints.
bool TakesSideConstraints(mdp_Face const* f) {
  return !mdp_IntPro::IsTransitionFace(f) && !mdp_IntPro::HasFaceRevolve(f) && !mdp_IntPro::HasFaceSweep(f) &&
         !mdp_IntPro::IsNonQuadStructured(f);
}

// The structured rectangle whose ordered sides become variables.
mdp_FaceRegion const* QuadRectangle(mdp_Face const* f) {
  mdp_FaceRegion const* r = f->Region();
  if (!r) return nullptr;
  if (r->IsTopRect()) return r;
  if (r->Type() == mdp_FRT_QuadMorph || r->Type() == mdp_FRT_AutoTri) return r->Embedded();
  return nullptr;
}

// The second side tied to side 0 of a two- or three-sided structured face.
mdp_CoedgeList const* SecondStructuredSide(std::vector<mdp_CoedgeList> const& sides) {
  if (sides.size() == 2) return &sides[1];
  if (sides.size() == 3) return &sides[2];
  return nullptr;
}

std::vector<mdp_CoedgeList> RevolveInterSides(mdp_FaceRegion const* r) {
  std::vector<mdp_CoedgeList> inter = r->InterSides();
  if (r->Type() == mdp_FRT_Revolve1D && (r->NumInterSides() != 2 || inter.size() < 2))
    MDP_THROW("Error - invalid Revolve region encountered during seed propagation");
  if (inter.size() < 2) return {};
  inter.resize(2);
  return inter;
}
}  // namespace

// --- Problem cells ---

void mdp_IntPro::SetProblemCells(mdp_CellList const& cells) {
  if (cells.empty()) return;
  if (!model_) model_ = cells.front()->Model();
  cellFlags_.assign(std::size_t(std::max(model_->CellRange(), 0)), 0);
  for (mdp_Cell const* c : cells)
    if (c->Model() == model_ && c->GCIndex() >= 1) {
      if (c->GCIndex() > int(cellFlags_.size())) cellFlags_.resize(std::size_t(c->GCIndex()), 0);
      cellFlags_[std::size_t(c->GCIndex() - 1)] = 1;
    }
}

// --- Edge sets ---

void mdp_IntPro::MarkCombinedAndExactEdges() {
  for (mdp_Cell const* cell : cells_)
    if (HasCombinedEdges(cell))
      for (mdp_CoedgeList const& side : GetCombinedLineSides(cell))
        for (mdp_Coedge const* c : side) junctionEdges_.Add(c);
  // The loops are walked in place: a face's coedges are not copied out.
  for (mdp_Cell const* cell : cells_)
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop)
          if (IsExactSeed(c)) junctionEdges_.Add(c);
  for (mdp_Cell const* cell : cells_) {
    if (!IsOnAxisRevolveCell(cell) || IsClosedRevolveCell(cell)) continue;
    for (mdp_CoedgeList const& chain : cell->Region()->SweptChains())
      if (chain.size() == 1) junctionEdges_.Add(chain.front());
  }
}

void mdp_IntPro::MarkFaceEdges() {
  medialAxisEdges_.Release();
  for (mdp_Face const* f : faces_) {
    bool medial = HasMedialAxis(f);
    for (mdp_Coedge const* c : f->Coedges()) {
      if (f->KeepsCoedge(c)) junctionEdges_.Add(c);
      if (IsMedialAxisJunction(c) || (medial && IsExactSeed(c))) medialAxisEdges_.Add(c);
    }
  }
}

void mdp_IntPro::AddExactAndFaceEdges() {
  for (mdp_Cell const* cell : cells_)
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop)
          if (IsExactSeed(c)) AddEdge(c);
  AddExactFaceEdges(SweptCellFaces(), false);
  AddExactFaceEdges(auxMappedFaces_, false);
  AddExactFaceEdges(mappedFaces_, false);
  AddExactFaceEdges(freeFaces_, true);
}

// --- Face collections and their edge variables ---

void mdp_IntPro::AddMappedQuadFaceEdges(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces) {
    if (!IsUniformQuadCandidate(f) || mappedQuadFaces_.Contains(f)) continue;
    mappedQuadFaces_.Add(f);
    if (mdp_FaceRegion const* rect = QuadRectangle(f))
      for (mdp_CoedgeList const& side : rect->OrderedSides()) edArray_->AddAll(side, *globalVarArray_);
  }
}

void mdp_IntPro::AddSweptRevolvedFaceEdges(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces) {
    if ((!HasFaceRevolve(f) && !HasFaceSweep(f)) || sweptRevolvedFaces_.Contains(f)) continue;
    sweptRevolvedFaces_.Add(f);
    mdp_FaceRegion const* r = f->Region();
    if (IsOpenRevolveTwoSides(f) || HasFaceSweep(f)) {
      edArray_->AddAll(f->Coedges(), *globalVarArray_);
    } else if (IsFullTurnTwoSides(f)) {
      for (mdp_CoedgeList const& side : r->InterSides()) edArray_->AddAll(side, *globalVarArray_);
    } else if (IsOpenRevolveOneSide(f)) {
      edArray_->AddAll(r->SourceSide(), *globalVarArray_);
      edArray_->AddAll(r->TargetSide(), *globalVarArray_);
    }
  }
}

void mdp_IntPro::AddNonQuadMappedFaceEdges(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces) {
    if (!IsNonQuadStructured(f) || nonQuadMappedFaces_.Contains(f)) continue;
    nonQuadMappedFaces_.Add(f);
    std::vector<mdp_CoedgeList> sides = GetStructuredRegion(f, true)->Sides();
    if (mdp_CoedgeList const* second = SecondStructuredSide(sides)) {
      edArray_->AddAll(sides[0], *globalVarArray_);
      edArray_->AddAll(*second, *globalVarArray_);
    }
  }
}

// --- Face constraints ---

void mdp_IntPro::AddQuadFaceParity() {
  for (mdp_Face const* f : mappedQuadFaces_.List()) {
    if (!IsUniformQuadCandidate(f)) continue;
    mdp_FaceRegion const* r = f->Region();
    mdp_FaceRegion const* rect = nullptr;
    if (r && r->IsTopRect()) rect = r;
    else if (r && r->Type() == mdp_FRT_QuadMorph) rect = r->Embedded();
    else if (r && r->Type() == mdp_FRT_AutoTri && !r->HasMappedPattern()) rect = r->Embedded();
    if (!rect) continue;
    std::vector<mdp_CoedgeList> ordered = rect->OrderedSides();
    if (ordered.size() != 4) continue;
    int aux = NewAuxVariable();
    auto record = std::make_unique<mdp_EDCons>(std::array<mdp_CoedgeList, 4>{ordered[0], ordered[1], ordered[2], ordered[3]},
                                               f->GCIndex(), aux);
    if (!edConsArray_->Add(record, true)) globalVarArray_->TakeBack();
  }
}

void mdp_IntPro::AddSweptRevolvedFaceConstraints() {
  for (mdp_Face const* f : sweptRevolvedFaces_.List()) {
    mdp_FaceRegion const* r = f->Region();
    bool both = IsOpenRevolveTwoSides(f) || HasFaceSweep(f);
    bool inter = both || IsFullTurnTwoSides(f);
    bool ends = both || IsOpenRevolveOneSide(f);
    if (inter) {
      std::vector<mdp_CoedgeList> sides = RevolveInterSides(r);
      if (sides.size() == 2) {
        auto record = std::make_unique<mdp_EDCons>(sides[0], sides[1], false);
        edConsArray_->Add(record, true);
      }
    }
    if (ends) {
      mdp_CoedgeList source = r->SourceSide(), target = r->TargetSide();
      if (source.empty() || target.empty()) continue;
      auto record = std::make_unique<mdp_EDCons>(source, target, false);
      edConsArray_->Add(record, true);
    }
  }
}

// A transition pattern on a piece of a source turned about an axis puts
// quadrilaterals with a lone corner on the axis, which turn into no
// element: the opposite sides of its four-sided pieces are tied exactly.
void mdp_IntPro::AddRevolveSourcePieceTies() {
  for (mdp_Cell const* cell : cells_) {
    if (!IsOnAxisRevolveCell(cell) || !cell->Region()->HasFaceLists()) continue;
    for (mdp_Face const* piece : cell->Region()->AuxSourceFaces()) {
      mdp_FaceRegion const* rect = GetStructuredRegion(piece, true);
      std::vector<mdp_CoedgeList> sides;
      if (!rect || !rect->IsTopRect() || FaceSides(piece, sides) != 4) continue;
      for (int s = 0; s < 2; ++s) {
        edArray_->AddAll(sides[std::size_t(s)], *globalVarArray_);
        edArray_->AddAll(sides[std::size_t(s + 2)], *globalVarArray_);
        auto record = std::make_unique<mdp_EDCons>(sides[std::size_t(s)], sides[std::size_t(s + 2)], false);
        edConsArray_->Add(record, true);
      }
    }
  }
}

void mdp_IntPro::AddNonQuadMappedFaceConstraints() {
  for (mdp_Face const* f : nonQuadMappedFaces_.List()) {
    mdp_FaceRegion const* r = GetStructuredRegion(f, true);
    if (!r || !IsNonQuadStructured(f)) continue;
    std::vector<mdp_CoedgeList> sides = r->Sides();
    mdp_CoedgeList const* second = SecondStructuredSide(sides);
    if (!second) continue;
    auto record = std::make_unique<mdp_EDCons>(sides[0], *second, false);
    edConsArray_->Add(record, true);
  }
}

void mdp_IntPro::AddCombinedLineConstraint(mdp_CoedgeList const& side) {
  if (side.empty()) return;
  edArray_->AddAll(side, *globalVarArray_);
  mdp_RadialDensity* rn = side.back()->Next() ? side.back()->Next()->RadialDensity() : nullptr;
  mdp_RadialDensity* rp = side.front()->Previous() ? side.front()->Previous()->RadialDensity() : nullptr;
  if (!rn || !rp) return;
  auto record = std::make_unique<mdp_EDCons>(rp, rn, side);
  edConsArray_->Add(record, true);
  if (side.front()->Face() && IsMappedFace(side.front()->Face())) {
    rp->SetRDType(0);
    rn->SetRDType(0);
  }
}

// --- Radial densities ---

void mdp_IntPro::MergeCoedgeRadialDensities(mdp_Face const* face) {
  if (!TakesSideConstraints(face)) return;
  std::vector<mdp_CoedgeList> sides;
  FaceSides(face, sides);
  for (mdp_CoedgeList const& side : sides) {
    if (side.empty()) continue;
    mdp_RadialDensity* first = EnsureCoedgeRadialDensity(side.front());
    for (std::size_t i = 1; i < side.size(); ++i) first->Merge(EnsureCoedgeRadialDensity(side[i]));
  }
}

void mdp_IntPro::MergeFacesCoedgeRadialDensities(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces) MergeCoedgeRadialDensities(f);
}

void mdp_IntPro::AddMasterCoedgeRadials(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces) {
    if (!TakesSideConstraints(f)) continue;
    std::vector<mdp_CoedgeList> sides;
    FaceSides(f, sides);
    for (mdp_CoedgeList const& side : sides) {
      mdp_RadialDensity* rd = side.empty() ? nullptr : side.front()->RadialDensity();
      if (rd && rd->IsMaster()) rdArray_->Add(rd, *globalVarArray_);
    }
  }
}

void mdp_IntPro::CollectInterfaceFaces(mdp_CellList const& cells) {
  for (mdp_Cell const* cell : cells) {
    if (IsCombinedHexCell(cell)) continue;
    for (mdp_Face const* f : cell->Faces()) {
      mdp_Cell const* other = f->FrontCell() == cell ? f->BackCell() : f->FrontCell();
      if (!other || other == cell || !IsProblemCell(other)) continue;
      if (!IsMappedFace(f)) MergeRadialDensitiesAcrossFace(f);
      else if (IsPlainInterfaceFace(f) && cellInterfaceFlags_.Add(f)) cellInterfaceFaces_.push_back(f);
    }
  }
}

void mdp_IntPro::MergeRadialDensitiesAcrossFace(mdp_Face const* face) {
  mdp_Cell const* front = face->FrontCell();
  mdp_Cell const* back = face->BackCell();
  for (mdp_Cell const* c : {front, back})
    if (IsSweptCell(c) || IsCombinedHexCell(c)) return;
  for (mdp_CoedgeSpan loop : face->Loops())
    for (mdp_Coedge const* c : loop) {
      mdp_Face const* fa = FaceAcross(c, front);
      mdp_Face const* fb = FaceAcross(c, back);
      mdp_RadialDensity* ra = fa ? fa->RadialDensity(front) : nullptr;
      mdp_RadialDensity* rb = fb ? fb->RadialDensity(back) : nullptr;
      if (!ra || !rb || ra->Master() == rb->Master()) continue;
      // The density used less often goes into the other.
      if (ra->RDUseCount() < rb->RDUseCount()) rb->Merge(ra);
      else ra->Merge(rb);
    }
}

// --- Type-1 and type-3 constraints ---

void mdp_IntPro::AddSingleCoedgeSideType1(mdp_FaceList const& faces) {
  mdp_FaceFlags set(faces);
  visitedEdges_.ClearAll();
  for (mdp_Face const* f : faces) {
    if (!TakesSideConstraints(f)) continue;
    bool mapped = IsMappedFace(f);
    std::vector<mdp_CoedgeList> sides;
    FaceSides(f, sides);
    for (mdp_CoedgeList const& side : sides)
      if (side.size() == 1 && !InEdgeArrayOrOnMultiSide(side.front(), set)) AddLoopType1(side.front(), mapped);
  }
  visitedEdges_.ClearAll();
}

void mdp_IntPro::AddFacePairType3(mdp_FaceList const& faces) {
  mdp_FaceFlags set(faces);
  for (mdp_Face const* f : faces) {
    if (!TakesSideConstraints(f)) continue;
    std::vector<mdp_CoedgeList> sides;
    FaceSides(f, sides);
    for (mdp_CoedgeList const& side : sides) {
      if (side.size() != 1) continue;
      mdp_Coedge const* c = side.front();
      if (InEdgeArrayOrOnMultiSide(c, set) || !HasPartner(c) || visitedEdges_.IsRingMarked(c)) continue;
      visitedEdges_.MarkRing(c);
      mdp_ForEachInRing(c, [&](mdp_Coedge const* d) {
        mdp_Face const* g = d->Face();
        if (d == c || !g || !TakesSideConstraints(g) || !InFaceSet(set, g)) return;
        if (auto record = MakeCoedgePairType3(c, d)) type3ConsArray_->Add(std::move(record));
      });
    }
  }
}

void mdp_IntPro::AddCellType1Constraints(mdp_CellList const& cells) {
  for (mdp_Cell const* cell : sweptCells_) AddSweepSingleSideConstraints(cell);
  visitedEdges_.ClearAll();
  for (mdp_Cell const* cell : cells) {
    if (IsSweptCell(cell) || IsCombinedHexCell(cell)) continue;
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop)
          if (!InEdgeArray(c)) AddCellType1(c, cell);
    visitedEdges_.ClearAll();
  }
}

// --- Soft targets ---

void mdp_IntPro::AddCoedgeTarget(mdp_Coedge const* c, bool mapped, mdp_FaceFlags const& faces) {
  if (InEdgeArrayOrOnMultiSide(c, faces)) {
    compVarConsArray_->Add(std::make_unique<mdp_CompVarCons>(c), *globalVarArray_);
    return;
  }
  mdp_RadialDensity* rn = c->Next() ? c->Next()->RadialDensity() : nullptr;
  mdp_RadialDensity* rp = c->Previous() ? c->Previous()->RadialDensity() : nullptr;
  if (!rn || !rp) return;
  compVarConsArray_->Add(std::make_unique<mdp_CompVarCons>(c, rp, rn), *globalVarArray_);
  if (mapped) {
    rp->SetRDType(0);
    rn->SetRDType(0);
  }
}

void mdp_IntPro::AddFaceEdgeTargets(mdp_Face const* face, mdp_FaceFlags const& faces) {
  if (IsTransitionQuadCandidate(face)) return;
  bool mapped = IsMappedFace(face);
  std::vector<mdp_CoedgeList> sides;
  int n = FaceSides(face, sides);
  for (mdp_CoedgeList const& side : sides) {
    if (side.size() == 1) {
      if (IsTargeted(side.front())) continue;
      MarkTargeted(side.front());
      AddCoedgeTarget(side.front(), mapped, faces);
      continue;
    }
    for (mdp_Coedge const* c : side) {
      if (IsTargeted(c)) continue;
      MarkTargeted(c);
      AddCoedgeTarget(c, false, faces);
    }
  }
  if (n == 4 && IsUniformQuadCandidate(face)) {
    AddListBalanceTarget(sides[0], sides[2]);
    AddListBalanceTarget(sides[1], sides[3]);
  }
}

void mdp_IntPro::AddRevolvedOrStructuredFaceTargets(mdp_Face const* face, mdp_FaceFlags const& faces) {
  bool revolve = HasFaceRevolve(face);
  if (!revolve && !HasFaceSweep(face) && !IsNonQuadStructured(face)) return;
  auto target = [&](mdp_CoedgeList const& list) {
    for (mdp_Coedge const* c : list) {
      if (IsTargeted(c)) continue;
      MarkTargeted(c);
      AddCoedgeTarget(c, false, faces);
    }
  };
  if (IsOpenRevolveTwoSides(face) || HasFaceSweep(face)) target(face->Coedges());
  if (revolve) {
    mdp_FaceRegion const* r = face->Region();
    if (IsFullTurnTwoSides(face)) {
      for (mdp_CoedgeList const& side : RevolveInterSides(r)) target(side);
    } else if (IsOpenRevolveOneSide(face)) {
      target(r->SourceSide());
      target(r->TargetSide());
    }
    return;
  }
  if (mdp_FaceRegion const* r = IsNonQuadStructured(face) ? GetStructuredRegion(face, true) : nullptr) {
    std::vector<mdp_CoedgeList> sides = r->Sides();
    if (mdp_CoedgeList const* second = SecondStructuredSide(sides)) {
      target(sides[0]);
      target(*second);
    }
  }
}

void mdp_IntPro::AddFaceTargets(mdp_FaceList const& faces) {
  mdp_FaceFlags set(faces);
  for (mdp_Face const* f : faces) {
    if (HasFaceRevolve(f) || HasFaceSweep(f) || IsNonQuadStructured(f)) AddRevolvedOrStructuredFaceTargets(f, set);
    else AddFaceEdgeTargets(f, set);
  }
}

void mdp_IntPro::AddCellEdgeTargets(mdp_CellList const& cells) {
  if (cells.empty()) return;
  for (mdp_Cell const* cell : sweptCells_) AddSweepSingleSideTargets(cell);
  for (mdp_Cell const* cell : cells) {
    if (IsSweptCell(cell) || IsCombinedHexCell(cell)) continue;
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop) {
          if (IsTargeted(c)) continue;
          MarkTargeted(c);
          compVarConsArray_->Add(MakeCellEdgeTarget(c, cell), *globalVarArray_);
        }
  }
}

void mdp_IntPro::AddAllFaceChildLinks() {
  visitedEdges_.ClearAll();
  for (mdp_Face const* f : faces_) AddFaceChildLinks(f);
  visitedEdges_.Release();
}
