#include "mms_AuxiliaryGM.h"

#include <algorithm>
#include <new>

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "as2_AutoSubdivider2D.h"
#include "att_Attach.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_Construct.h"
#include "gml_ToolGeometry.h"
#include "mms_AuxSeeds.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {
bool Listed(std::unordered_set<gml_FaceGI const*> const& set, gml_FaceGI const* face) { return set.count(face) != 0; }

void Append(gml_FaceList& list, std::unordered_set<gml_FaceGI const*>& set, gml_FaceGI const* face) {
  if (set.insert(face).second) list.Append(const_cast<gml_FaceGI*>(face));
}

std::unique_ptr<gml_FaceGI const*[]> NewArray(std::vector<gml_FaceGI*> const& faces) {
  auto out = std::make_unique<gml_FaceGI const*[]>(faces.empty() ? 1 : faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) out[i] = faces[i];
  return out;
}

std::unique_ptr<as2_AutoSubdivider2D> MakeSubdivider(bool revolve, gsl_Vector const* axis, gsl_Point const* point,
                                                     bool option) {
  std::unique_ptr<as2_AutoSubdivider2D> s;
  if (revolve && axis && point) {
    auto r = std::make_unique<as2_AutoSubdividerRvlv3D>(*axis, *point);
    r->SetAxisCorners(option);
    s = std::move(r);
  } else {
    s = std::make_unique<as2_AutoSubdivider2D>();
  }
  // Mapped and midpoint regions mesh the pieces: five-cornered pieces are
  // cut once more into quadrilaterals and triangles.
  s->SetAllowPentagons(false);
  s->SetInterruptCheck([] { return cmdC_GetWIP()->Interrupted(); });
  return s;
}

// The elements the seeds give a loop: its edges' counts, or their lengths
// over the part's seed size where an edge has none yet.
int LoopElements(gml_LoopGI const* loop, double size) {
  int n = 0;
  for (gml_CoedgeGI const* c : loop->Coedges()) {
    gml_EdgeGI const* e = c->Edge();
    if (!e || e->IsDegenerate()) continue;
    dns_EdgeDensity const* d = dns_GetDensity(e);
    n += d && d->NumElem() > 0 ? d->NumElem() : dns_CountForSize(e->Length(), size);
  }
  return n;
}

// Whether the face's one hole carries elements enough for a ring of four
// pieces round it to take at least three of them an arc; a ring round a
// hole of fewer splits its few elements unevenly between the arcs.
bool HoleTakesARing(gml_FaceGI const* face) {
  constexpr int kRingElements = 12;
  if (!face || face->Loops().size() != 2 || !face->Model()) return false;
  double size = dns_GetPartSeeds(face);
  if (!(size > 0.0)) size = dns_DefaultSeedSize(*face->Model());
  if (!(size > 0.0)) return false;
  gml_LoopGI const* hole = face->Loops()[1];
  gml_LoopGI const* outer = face->Loops()[0];
  // The outer loop is the longer one.
  double a = 0.0, b = 0.0;
  for (gml_CoedgeGI const* c : outer->Coedges()) a += c->Edge() ? c->Edge()->Length() : 0.0;
  for (gml_CoedgeGI const* c : hole->Coedges()) b += c->Edge() ? c->Edge()->Length() : 0.0;
  if (b > a) hole = outer;
  return LoopElements(hole, size) >= kRingElements;
}

gml_CoedgeGI* OriginalCoedge(gml_CoedgeGI const* c) {
  gml_GeometricComponent* e = c->Edge() ? c->Edge()->PtrOriginalGC() : nullptr;
  gml_GeometricComponent* f = c->Face() ? c->Face()->PtrOriginalGC() : nullptr;
  if (!e || !f || e->Kind() != gml_EdgeKind || f->Kind() != gml_FaceKind) return nullptr;
  gml_CoedgeGI* fallback = nullptr;
  for (gml_CoedgeGI* o : static_cast<gml_EdgeGI*>(e)->Coedges()) {
    if (o->Face() != f) continue;
    if (o->Sense() == c->Sense()) return o;
    fallback = o;
  }
  return fallback;
}
}  // namespace

// ---- construction and removal

mms_AuxiliaryGM::mms_AuxiliaryGM(gml_GeometricModel const* model, int kind)
    : model_(model), kind_(kind), noTransition_(new gml_FaceList) {
  CopyModel();
  if (model) const_cast<gml_GeometricModel*>(model)->AppendAttrib(this);
}

mms_AuxiliaryGM::~mms_AuxiliaryGM() {
  copyReady_ = false;
  DropCopy();
  if (Owner()) Owner()->DetachAttrib(this);
}

int mms_AuxiliaryGM::AttribType() const { return mms_AT_AuxGM; }

mms_AuxiliaryGM* mms_GetAuxGM(gml_GeometricModel const* model, int kind) {
  if (!model) return nullptr;
  if (att_Attrib* a = model->FindAttrib(mms_AT_AuxGM)) return static_cast<mms_AuxiliaryGM*>(a);
  return att_MakeOnChain<mms_AuxiliaryGM>(model, kind);
}

void mms_RemoveAuxGM(gml_GeometricModel const* model) {
  if (!model) return;
  auto* owner = const_cast<gml_GeometricModel*>(model);
  for (att_Attrib* a = owner->GetAttrib(); a;) {
    att_Attrib* next = a->Next();
    if (a->AttribType() == mms_AT_AuxGM) owner->RemoveAttrib(a);
    a = next;
  }
}

// ---- the copy

void mms_AuxiliaryGM::DropCopy() {
  faceModels_.clear();
  cellModels_.clear();
  faceMap_.clear();
  sectionMap_.clear();
  copy_.reset();
  copyReady_ = false;
}

void mms_AuxiliaryGM::CopyModel() {
  DropCopy();
  if (!model_) return;
  copy_ = model_->Copy(true);
  // Virtual topology is not cut: the copy keeps the real faces only.
  if (copy_->HasVirtualComps()) copy_->SetVirtualCompIntegrator(nullptr);
  sectionMap_.clear();
  ClearCopySeeds();
  subdivided_ = std::make_unique<gml_FaceList>();
  failed_ = std::make_unique<gml_FaceList>();
  subdividedSet_.clear();
  failedSet_.clear();
  BuildFaceMap();
  copyReady_ = true;
  noTransition_ = std::make_unique<gml_FaceList>();
}

void mms_AuxiliaryGM::ClearCopySeeds() {
  for (int i = 1; i <= copy_->NumberOfEdges(); ++i)
    if (dns_EdgeDensity* d = dns_GetDensity(copy_->GetEdge(i))) copy_->GetEdge(i)->RemoveAttrib(d);
}

void mms_AuxiliaryGM::BuildFaceMap() {
  faceMap_.clear();
  faceMap_.reserve(std::size_t(copy_->NumberOfFaces()));
  for (int i = 1; i <= copy_->NumberOfFaces(); ++i) {
    gml_FaceGI* f = copy_->GetFace(i);
    if (f->PtrOriginalGC()) faceMap_[static_cast<gml_FaceGI const*>(f->PtrOriginalGC())] = f;
  }
  sectionMap_.reserve(std::size_t(copy_->NumberOfCells()));
}

gml_FaceGI* mms_AuxiliaryGM::GetCopyFace(gml_FaceGI const* face) {
  auto it = faceMap_.find(face);
  if (it == faceMap_.end())
    NEX_THROW(mut_MesException(atr_String("mms_AuxiliaryGM:ERROR*** Data corruption, face not listed"), false));
  return it->second;
}

mms_AuxiliaryGM::PieceModel mms_AuxiliaryGM::MakePieceModel(TopoDS_Shape const& shape) const {
  PieceModel piece;
  piece.model = std::make_unique<gml_GeometricModel>(shape);
  gml_GeometricModel& m = *piece.model;
  for (int kind : {int(gml_CellKind), int(gml_FaceKind), int(gml_EdgeKind), int(gml_VertexKind)})
    for (int i = 1; i <= m.NumberOf(kind); ++i) {
      gml_GeometricComponent* gc = m.GetComponent(kind, i);
      gml_GeometricComponent* inCopy = copy_->ComponentOf(gc->Shape());
      if (inCopy && inCopy->PtrOriginalGC()) piece.originals[{kind, gc->PersistentId()}] = inCopy->PtrOriginalGC();
    }
  LinkToOriginals(piece);
  return piece;
}

TopoDS_Shape mms_AuxiliaryGM::FaceWithCells(gml_FaceGI const* copyFace) {
  gml_CellGI const* front = copyFace->PtrFrontCell();
  gml_CellGI const* back = copyFace->PtrBackCell();
  if (!front && !back) return copyFace->Shape();
  if (!front || !back || front == back) return (front ? front : back)->Shape();
  BRep_Builder builder;
  TopoDS_Compound both;
  builder.MakeCompound(both);
  builder.Add(both, front->Shape());
  builder.Add(both, back->Shape());
  return both;
}

void mms_AuxiliaryGM::LinkToOriginals(PieceModel& piece) {
  gml_GeometricModel& m = *piece.model;
  for (int kind = 1; kind < 8; ++kind)
    for (int i = 1; i <= m.NumberOf(kind); ++i) m.GetComponent(kind, i)->SetOriginalGC(nullptr);
  for (auto const& [key, original] : piece.originals)
    for (gml_GeometricComponent* gc : m.FindByPersistentId(key.first, key.second)) gc->SetOriginalGC(original);
  for (int i = 1; i <= m.NumberOfCoedges(); ++i) {
    gml_CoedgeGI* c = m.GetCoedge(i);
    c->SetOriginalGC(OriginalCoedge(c));
  }
}

// ---- faces

bool mms_AuxiliaryGM::IsFaceProcessed(gml_FaceGI const* face) {
  if (!copyReady_) CopyModel();
  return Listed(subdividedSet_, face) || Listed(failedSet_, face);
}

std::vector<gml_FaceGI*> mms_AuxiliaryGM::SplitFacesOf(gml_FaceGI const* face) {
  auto it = faceModels_.find(face);
  if (it == faceModels_.end()) return {GetCopyFace(face)};
  std::vector<gml_FaceGI*> faces;
  for (gml_GeometricComponent* gc : gml_GetSplitGCs(it->second.model.get(), gml_FaceKind, it->second.faceId))
    faces.push_back(static_cast<gml_FaceGI*>(gc));
  return faces;
}

void mms_AuxiliaryGM::Partition(gml_FaceGI* face, bool option, bool ringRoundHole) {
  std::unique_ptr<as2_AutoSubdivider2D> subdivider = MakeSubdivider(revolveMode_, axisDirection_, axisPoint_, option);
  subdivider->SetRingRoundHole(ringRoundHole && !revolveMode_);
  subdivider->ApplyAutoPartition(&face, 1, 0);
  if (gml_FaceList const* list = subdivider->GetNoTransitionFaces())
    for (gml_FaceGI* f : list->Faces()) noTransition_->Append(f);
}

bool mms_AuxiliaryGM::SubdivideFace(gml_FaceGI const* face, bool option, bool& attempted) {
  attempted = false;
  if (!copyReady_) CopyModel();
  gml_FaceGI* copyFace = GetCopyFace(face);
  if (Listed(subdividedSet_, face)) return true;
  attempted = true;
  if (Listed(failedSet_, face)) return false;
  try {
    if (!mms_FaceIsSystemMappable(face) && mms_GetMeshTechnique(face) != 2) {
      if (cmdC_GetWIP()->Interrupted()) NEX_THROW(uti_InterruptedException(2));
      PieceModel piece = MakePieceModel(FaceWithCells(copyFace));
      auto* f = static_cast<gml_FaceGI*>(piece.model->ComponentOf(copyFace->Shape()));
      if (!f) {
        Append(*failed_, failedSet_, face);
        return false;
      }
      piece.faceId = f->PersistentId();
      mms_ClearMeshRegions(f);
      Partition(f, option, HoleTakesARing(face));
      LinkToOriginals(piece);
      faceModels_[face] = std::move(piece);
      Append(*subdivided_, subdividedSet_, face);
      return true;
    }
    for (gml_FaceGI* f : SplitFacesOf(face)) mms_SetMappabilityOfChildFaces(f);
    return true;
  } catch (uti_InterruptedException const&) {
    DropCopy();
    NEX_THROW(uti_InterruptedException(2));
  } catch (std::bad_alloc const&) {
    Append(*failed_, failedSet_, face);
    throw;
  } catch (...) {
    Append(*failed_, failedSet_, face);
    return false;
  }
}

bool mms_AuxiliaryGM::GetSplitFaces(gml_FaceGI const* face, std::unique_ptr<gml_FaceGI const*[]>& faces, bool option,
                                    int& count, bool& attempted) {
  count = 0;
  if (!copyReady_) CopyModel();
  GetCopyFace(face);
  if (!Listed(subdividedSet_, face)) {
    if (Listed(failedSet_, face) || !SubdivideFace(face, option, attempted)) return false;
  }
  std::vector<gml_FaceGI*> split = SplitFacesOf(face);
  faces = NewArray(split);
  count = int(split.size());
  return true;
}

void mms_AuxiliaryGM::PrepareSplitFaces(gml_FaceGI const** faces, int count) {
  if (count <= 0 || !faces || !faces[0] || !faces[0]->PtrOriginalGC()) return;
  mms_SetMappabilityOfChildFaces(faces[0]);
  TransferToSplitFaces(static_cast<gml_FaceGI const*>(faces[0]->PtrOriginalGC()), faces, count);
}

void mms_AuxiliaryGM::TransferToSplitFaces(gml_FaceGI const* modelFace, gml_FaceGI const** faces, int count) {
  mms_ClearSplitSeeds(faces, count);
  mms_DeriveDensityFromOriginal(faces, count);
  mms_PropagateSplitSeeds(faces, count, true);
  mms_MeshabilityAttribs const* from = mms_GetMeshabilityAttribs(modelFace);
  for (int i = 0; i < count; ++i) {
    gml_FaceGI const* f = faces[i];
    for (int kind : {int(cax_PK_MeshControls), int(cax_PK_ElementTypes)}) gml_CopyPropFromTo(modelFace, f, kind);
    mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(f);
    if (!a) a = att_MakeOnChain<mms_MeshabilityAttribs>(f);
    if (!from) continue;
    if ((count > 1 && noTransition_->Member(f)) || from->SystemPreventsTrans()) a->SetSystemPreventsTrans(true);
    if (from->SystemMappable()) a->SetSystemMappable(true);
    if (from->SystemPreventsUniform()) a->SetSystemPreventsUniform(true);
    if (from->SystemPreventsQuadTriTrans()) a->SetSystemPreventsQuadTriTrans(true);
  }
}

// ---- cells

bool mms_AuxiliaryGM::IsCellSplit(gml_CellGI const* cell) const {
  return std::find(sectionedCells_.begin(), sectionedCells_.end(), cell) != sectionedCells_.end();
}

bool mms_AuxiliaryGM::IsCellFailed(gml_CellGI const* cell) const {
  return std::find(failedCells_.begin(), failedCells_.end(), cell) != failedCells_.end();
}

bool mms_AuxiliaryGM::GetCellSectionFaces(gml_CellGI const* cell, gsl_Vector const* radialDirection,
                                          gsl_Vector const* axisDirection, gsl_Point const* axisPoint,
                                          std::unique_ptr<gml_FaceGI const*[]>& faces, bool option, int& count,
                                          bool& cached) {
  cached = true;
  if (!copyReady_) CopyModel();
  count = 0;
  try {
    if (!IsCellSplit(cell)) {
      if (IsCellFailed(cell)) return false;
      cached = false;
      if (!SplitCell(cell, radialDirection, axisDirection, axisPoint, option)) {
        failedCells_.push_back(cell);
        return false;
      }
      sectionedCells_.push_back(cell);
    }
    auto it = cellModels_.find(cell);
    SectionEntry const* entry = nullptr;
    for (SectionEntry const& e : sectionMap_)
      if (e.cell == cell) entry = &e;
    if (it == cellModels_.end() || !entry) {
      failedCells_.push_back(cell);
      return false;
    }
    std::vector<gml_FaceGI*> split;
    for (gml_GeometricComponent* gc : it->second.model->FindByPersistentId(gml_FaceKind, entry->sectionFaceId))
      split.push_back(static_cast<gml_FaceGI*>(gc));
    faces = NewArray(split);
    count = int(split.size());
    return true;
  } catch (uti_InterruptedException const&) {
    DropCopy();
    NEX_THROW(uti_InterruptedException(2));
  } catch (std::bad_alloc const&) {
    failedCells_.push_back(cell);
    throw;
  } catch (...) {
    failedCells_.push_back(cell);
    return false;
  }
}

bool mms_AuxiliaryGM::SplitCell(gml_CellGI const* cell, gsl_Vector const* radialDirection,
                                gsl_Vector const* axisDirection, gsl_Point const* axisPoint, bool option) {
  if (!cell || !radialDirection || !axisDirection || !axisPoint) return false;
  gml_CellGI* copyCell = gml_GetNewCellFromOriginalCell(copy_.get(), cell);
  if (!copyCell) return false;
  PieceModel piece = MakePieceModel(copyCell->Shape());
  if (piece.model->NumberOfCells() != 1) return false;
  if (!SplitCellByHalfPlane(piece.model->GetCell(1), *radialDirection, *axisDirection, *axisPoint)) return false;
  LinkToOriginals(piece);
  gml_FaceGI* section = FindSectionFace(*piece.model);
  if (!section) return false;
  int const id = section->PersistentId();
  if (!SubdivideSectionFace(section, option)) return false;
  LinkToOriginals(piece);
  cellModels_[cell] = std::move(piece);
  sectionMap_.push_back({cell, id});
  return true;
}

void mms_AuxiliaryGM::GetHalfPlaneCorners(gsl_Vector const& radialDirection, gsl_Vector const& axisDirection,
                                          gsl_Point const& axisPoint, gsl_Point corners[4]) const {
  double const size = copy_->BBox().Size();
  gsl_Vector u = axisDirection.Normalized() * size, v = radialDirection.Normalized() * size;
  corners[0] = axisPoint + u;
  corners[1] = axisPoint + u + v;
  corners[2] = axisPoint - u + v;
  corners[3] = axisPoint - u;
}

bool mms_AuxiliaryGM::SplitCellByHalfPlane(gml_CellGI* copyCell, gsl_Vector const& radialDirection,
                                           gsl_Vector const& axisDirection, gsl_Point const& axisPoint) {
  gsl_Point corners[4];
  GetHalfPlaneCorners(radialDirection, axisDirection, axisPoint, corners);
  std::vector<std::unique_ptr<gml_ToolGeometry>> wires;
  for (int i = 0; i < 4; ++i) {
    wires.emplace_back(gml_Construct::WireTwoPoints(corners[i], corners[(i + 1) % 4]));
    if (!wires.back() || !wires.back()->OK()) return false;
  }
  std::vector<gml_ToolGeometry const*> chain;
  for (auto const& w : wires) chain.push_back(w.get());
  std::unique_ptr<gml_ToolGeometry> sheet(gml_Construct::ShellFromCoedges(chain, gsl_Matrix()));
  wires.clear();
  if (!sheet || !sheet->OK()) return false;
  return gml_Split::SLDCells(*sheet, gsl_Matrix(), &copyCell, 1, gsl_Matrix());
}

gml_FaceGI* mms_AuxiliaryGM::FindSectionFace(gml_GeometricModel const& cellModel) const {
  for (gml_FaceGI* f : gml_GetCellFaces(cellModel.GetCell(1)))
    if (!f->PtrOriginalGC()) return f;
  // A section that separates no pieces stays inside the cell.
  for (int i = 1; i <= cellModel.NumberOfFaces(); ++i)
    if (!cellModel.GetFace(i)->PtrOriginalGC()) return cellModel.GetFace(i);
  return nullptr;
}

bool mms_AuxiliaryGM::SubdivideSectionFace(gml_FaceGI* sectionFace, bool option) {
  gml_GeometricModel* m = sectionFace->Model();
  int const id = sectionFace->PersistentId();
  // The partition rebuilds the model: the face is found again by its id.
  bool const mappable = mms_FaceIsSystemMappable(sectionFace);
  if (!mappable && (revolveMode_ || option)) {
    mms_ClearMeshRegions(sectionFace);
    Partition(sectionFace, option, false);
  }
  if (option || mappable) mms_SetMappabilityOfChildFaces(m, id);
  return true;
}

// ---- coedge maps

mms_AuxCoedgeMap::mms_AuxCoedgeMap(gml_CoedgeGI const* coedge, gml_FaceGI const** splitFaces, int count)
    : coedge_(coedge), coedges_(std::make_unique<gml_CoedgeList>()) {
  for (int i = 0; i < count; ++i)
    if (splitFaces && splitFaces[i])
      for (gml_CoedgeGI* c : splitFaces[i]->Coedges())
        if (c->PtrOriginalGC() == coedge && !coedges_->EdgeInList(c)) coedges_->Append(c);
}

mms_AuxCoedgeMap::~mms_AuxCoedgeMap() = default;
