#include "mdp_IntPro.h"

#include <algorithm>

#include "mdp_Messages.h"

mdp_IntPro::mdp_IntPro(bool allowZeroRadial) : allowZeroRadial_(allowZeroRadial) { Init(); }

mdp_IntPro::~mdp_IntPro() { Release(); }

void mdp_IntPro::Init() {
  incompatibleFaceCount_ = 0;
  model_ = nullptr;
  failed_ = solved_ = hasSeedConflicts_ = interfaceSeedConflict_ = hasExactCounts_ = false;
  rdArray_.reset();
  edArray_.reset();
  edConsArray_.reset();
  type1ConsArray_.reset();
  type3ConsArray_.reset();
  compVarConsArray_.reset();
  globalVarArray_.reset();
  conflictCoedges_.reset();
  layerLists_.clear();
  layerTarget_ = -1;
  layerRadialA_.reset();
  layerRadialB_.reset();
}

void mdp_IntPro::Release() {
  rdArray_.reset();
  edArray_.reset();
  edConsArray_.reset();
  type1ConsArray_.reset();
  type3ConsArray_.reset();
  compVarConsArray_.reset();
  globalVarArray_.reset();
  conflictCoedges_.reset();
  for (mdp_GCFlagArray* f : {&visitedEdges_, &targetedEdgesOther_, &targetedEdges_, &sweptSideEdges_, &sweptCellEdges_,
                               &sourceCopyEdges_})
    f->Release();
  cellInterfaceFaces_.clear();
  for (mdp_FaceFlags* f : {&cellInterfaceFlags_, &mappedQuadFaces_, &sweptRevolvedFaces_, &nonQuadMappedFaces_})
    f->Clear();
  componentCoedges_.clear();
  cellFlags_.clear();
  incompatibleFaces_.clear();
  faceFlags_.clear();
  cells_.clear();
  faces_.clear();
  mappedFaces_.clear();
  freeFaces_.clear();
  auxMappedFaces_.clear();
  sweptCells_.clear();
  combinedHexCells_.clear();
  junctionEdges_.Release();
  medialAxisEdges_.Release();
  layerLists_.clear();
  layerRadialA_.reset();
  layerRadialB_.reset();
}

void mdp_IntPro::CreateArrays(int estimate) {
  int cap = std::max(estimate, 20);
  globalVarArray_ = std::make_unique<mdp_GlobalVarArray>(cap);
  edArray_ = std::make_unique<mdp_EDArray>(cap);
  rdArray_ = std::make_unique<mdp_RDArray>(20);
  edConsArray_ = std::make_unique<mdp_EDConsArray>(cap);
  type1ConsArray_ = std::make_unique<mdp_Type1ConsArray>(20);
  type3ConsArray_ = std::make_unique<mdp_Type3ConsArray>(20);
  compVarConsArray_ = std::make_unique<mdp_CompVarConsArray>(cap);
}

bool mdp_IntPro::GetConflictCoedges(mdp_CoedgeList& out) {
  out.clear();
  if (!conflictCoedges_ || conflictCoedges_->empty()) {
    failed_ = true;
    return false;
  }
  for (mdp_Coedge const* c : *conflictCoedges_) {
    if (c->Model() != model_) c = c->OriginalGC();
    if (c && !mdp_EdgeInList(out, c)) out.push_back(c);
  }
  return true;
}

void mdp_IntPro::ClearConflictCoedges() {
  conflictCoedges_.reset();
  hasSeedConflicts_ = false;
}

// --- Queries ---

bool mdp_IntPro::IsExactSeed(mdp_Coedge const* c) {
  bool exact = c->Density()->EDStatus() == 3;
  if (exact) hasExactCounts_ = true;
  return exact;
}

bool mdp_IntPro::AnyExactSeed(mdp_CoedgeList const& list) {
  for (mdp_Coedge const* c : list)
    if (IsExactSeed(c)) return true;
  return false;
}

bool mdp_IntPro::AllExactSeeds(mdp_CoedgeList const& list) {
  for (mdp_Coedge const* c : list)
    if (!IsExactSeed(c)) return false;
  return true;
}

int mdp_IntPro::CountNotExact(mdp_CoedgeList const& list) const {
  return int(std::count_if(list.begin(), list.end(), [](mdp_Coedge const* c) { return c->Density()->EDStatus() != 3; }));
}

bool mdp_IntPro::InEdgeArray(mdp_Coedge const* c) const { return edArray_ && edArray_->Contains(c); }

bool mdp_IntPro::AnyInEdgeArray(mdp_CoedgeList const& list) const {
  return std::any_of(list.begin(), list.end(), [this](mdp_Coedge const* c) { return InEdgeArray(c); });
}

bool mdp_IntPro::IsSweptCellEdge(mdp_Coedge const* c) const {
  return c->Model() == model_ && sweptCellEdges_.IsMarked(c);
}

bool mdp_IntPro::IsSweptSideEdge(mdp_Coedge const* c) const { return sweptSideEdges_.IsMarked(c); }

bool mdp_IntPro::IsSeam(mdp_Coedge const* c) {
  bool seam = false;
  mdp_ForEachInRing(c, [&](mdp_Coedge const* p) { seam = seam || (p != c && p->FaceIndex() == c->FaceIndex()); });
  return seam;
}

bool mdp_IntPro::HasPartner(mdp_Coedge const* c) { return c->Partner() && c->Partner() != c; }

// --- Builders ---

void mdp_IntPro::AddEdge(mdp_Coedge const* c) { edArray_->Add(c, *globalVarArray_); }

int mdp_IntPro::NewAuxVariable() {
  int g = globalVarArray_->NewIndex();
  globalVarArray_->Set(g, -1, 3);
  return g;
}

template <class Loops>
void mdp_IntPro::AddFreeFaceEdgesOf(Loops const& loops) {
  for (auto const& loop : loops)
    for (mdp_Coedge const* c : loop)
      if (!IsSeam(c)) AddEdge(c);
}

template <class Loops>
void mdp_IntPro::AddLoopParityOf(Loops const& loops) {
  for (auto const& loop : loops) {
    mdp_CoedgeList list;
    for (mdp_Coedge const* c : loop)
      if (!IsSeam(c)) list.push_back(c);
    if (list.empty()) continue;
    int aux = NewAuxVariable();
    auto record = std::make_unique<mdp_EDCons>(list, aux);
    if (!edConsArray_->Add(record, true)) globalVarArray_->TakeBack();
  }
}

void mdp_IntPro::AddFreeFaceEdges(std::vector<mdp_CoedgeList> const& loops) { AddFreeFaceEdgesOf(loops); }
void mdp_IntPro::AddFreeFaceEdges(mdp_Loops const& loops) { AddFreeFaceEdgesOf(loops); }
void mdp_IntPro::AddLoopParity(std::vector<mdp_CoedgeList> const& loops) { AddLoopParityOf(loops); }
void mdp_IntPro::AddLoopParity(mdp_Loops const& loops) { AddLoopParityOf(loops); }

void mdp_IntPro::SetLayerLists(std::vector<mdp_CoedgeList> const& lists, int target) {
  layerLists_ = lists;
  layerTarget_ = target;
}

void mdp_IntPro::AddLayerListEdges() {
  for (mdp_CoedgeList const& l : layerLists_) edArray_->AddAll(l, *globalVarArray_);
}

void mdp_IntPro::EnsureLayerRadials() {
  if (layerRadialA_) return;
  layerRadialA_ = std::make_unique<mdp_TableRadialDensity>(0);
  layerRadialB_ = std::make_unique<mdp_TableRadialDensity>(0);
  rdArray_->Add(layerRadialA_.get(), *globalVarArray_);
  rdArray_->Add(layerRadialB_.get(), *globalVarArray_);
}

void mdp_IntPro::AddLayerConstraints() {
  for (std::size_t i = 1; i < layerLists_.size(); ++i) {
    auto record = std::make_unique<mdp_EDCons>(layerLists_[i - 1], layerLists_[i], false);
    edConsArray_->Add(record, true);
  }
  if (layerLists_.empty() || layerTarget_ <= 0) return;
  EnsureLayerRadials();
  auto record = std::make_unique<mdp_EDCons>(layerRadialA_.get(), layerRadialB_.get(), layerLists_.back());
  edConsArray_->Add(record, true);
}

void mdp_IntPro::AddLayerTarget() {
  if (layerLists_.empty() || layerTarget_ <= 0) return;
  EnsureLayerRadials();
  hasExactCounts_ = true;
  compVarConsArray_->Add(
      std::make_unique<mdp_CompVarCons>(layerRadialA_.get(), layerRadialB_.get(), layerTarget_, true),
      *globalVarArray_);
}

void mdp_IntPro::AddListBalanceTarget(mdp_CoedgeList const& a, mdp_CoedgeList const& b) {
  compVarConsArray_->Add(std::make_unique<mdp_CompVarCons>(a, b, true), *globalVarArray_);
}

void mdp_IntPro::AddEdgeTargets() {
  for (int i = 0; i < edArray_->Count(); ++i) {
    mdp_Coedge const* c = edArray_->GetCoedge(i);
    if (IsTargeted(c)) continue;
    if (c->Model() == model_ && sweptCellEdges_.IsRingMarked(c) && !sweptSideEdges_.IsRingMarked(c) &&
        c->Density()->EDStatus() != 3)
      continue;
    MarkTargeted(c);
    compVarConsArray_->Add(std::make_unique<mdp_CompVarCons>(c), *globalVarArray_);
  }
}

bool mdp_IntPro::IsTargeted(mdp_Coedge const* c) const {
  return c->Model() == model_ ? targetedEdges_.IsRingMarked(c) : targetedEdgesOther_.IsRingMarked(c);
}

void mdp_IntPro::MarkTargeted(mdp_Coedge const* c) {
  (c->Model() == model_ ? targetedEdges_ : targetedEdgesOther_).MarkRing(c);
}

mdp_MinElemArray& mdp_IntPro::MinElems(mdp_Coedge const* c) {
  return c->Model() == model_ ? minElemCounts_ : minElemCountsOther_;
}

mdp_MinElemArray const& mdp_IntPro::MinElems(mdp_Coedge const* c) const {
  return c->Model() == model_ ? minElemCounts_ : minElemCountsOther_;
}

void mdp_IntPro::SetMinElemCount(mdp_Coedge const* c, int n) { MinElems(c).RaiseMinimum(c, n); }

void mdp_IntPro::SetSideMinimum(mdp_CoedgeList const& list, int n) {
  if (!list.empty()) MinElems(list.front()).Distribute(list, n);
}

bool mdp_IntPro::SumSideMinimum(mdp_CoedgeList const& list, int& total) const {
  total = 0;
  if (list.empty()) return false;
  return MinElems(list.front()).SumOfMinimums(list, total);
}

bool mdp_IntPro::GetMinElemCount(mdp_Coedge const* c, int& n) const { return MinElems(c).GetMinimum(c, n); }

int mdp_IntPro::RadialColumn(mdp_RadialDensity const* rd) const {
  int g = rd->VariableIndex();
  if (g < 0 || g >= globalVarArray_->Count() || globalVarArray_->Kind(g) != 0) MDP_THROW("Error-Variable not listed");
  return g + 1;
}

void mdp_IntPro::MarkVisited(mdp_CoedgeList const& list) {
  for (mdp_Coedge const* c : list)
    if (c->Model() == model_) visitedEdges_.Mark(c);
}

bool mdp_IntPro::SideVisited(mdp_CoedgeList const& list) const {
  return !list.empty() && visitedEdges_.AllMarked(list);
}
