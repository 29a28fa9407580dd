#include "mms_ReinforcementBuilder.h"

#include <cstring>
#include <memory>

#include "gme_ReinforcementBuilder.h"
#include "mms_ElemTypeAttribs.h"
#include "mms_MeshabilityAttribs.h"
#include "gml_ElemGeomSense.h"

msh_Reinforcement* mms_AppendReinforcement(gme_ReinforcementData& data, unsigned scope,
                                           gml_GeometricComponent const* component, int first, int count) {
  std::vector<int> ids(std::size_t(count > 0 ? count : 0));
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = first + int(i);
  auto owned = std::make_unique<msh_Reinforcement>(component, scope, int(ids.size()), ids.data());
  msh_Reinforcement* r = owned.get();
  data.AppendReinforcement(std::move(owned));
  // The per-set record too, which the look-ups by set read.
  for (int id : ids) data.Record(int(scope), id);
  return r;
}

mms_ReinforcementBuilder::mms_ReinforcementBuilder(msh_Mesh* mesh) : mesh_(mesh) {
  msh_DFaceArray const* faces = mesh ? mesh->Dfl() : nullptr;
  for (int i = 0; faces && i < faces->NumDEntities(); ++i)
    if (faces->Get(i).IsPreview())
      for (int e : faces->Get(i).Elements())
        if (e >= 0) previewElements_.SetBit(uint32_t(e));
}

mms_ReinforcementBuilder::~mms_ReinforcementBuilder() {
  mesh_ = nullptr;
  previewElements_.Clear();
}

bool mms_ReinforcementBuilder::BuildReinforcements(gml_GeometricComponent const* component, unsigned scope,
                                                   bool option) const {
  if (!mesh_ || !component) return false;
  if (!mesh_->GetReinforcements()) mesh_->SetReinforcements(std::make_shared<gme_ReinforcementData>(16));
  if (auto const* face = gml_Cast<gml_FaceGI>(component)) return BuildReinforcementsOnFace(scope, face, option);
  if (auto const* coedge = gml_Cast<gml_CoedgeGI>(component)) return BuildReinforcementsOnEdge(scope, coedge, option);
  if (auto const* edge = gml_Cast<gml_EdgeGI>(component))
    return !edge->Coedges().empty() && BuildReinforcementsOnEdge(scope, edge->Coedges().front(), option);
  return false;
}

void mms_ReinforcementBuilder::BuildReinforcements(std::vector<gml_GeometricComponent const*> const& components,
                                                   unsigned scope, bool option) const {
  for (gml_GeometricComponent const* gc : components) BuildReinforcements(gc, scope, option);
}

bool mms_ReinforcementBuilder::OnPreviewFace(msh_DCoedge const* coedge) const {
  return coedge && !coedge->Elements().empty() && coedge->Elements().front() >= 0 &&
         previewElements_.Test(uint32_t(coedge->Elements().front()));
}

std::unique_ptr<msh_DFace> mms_ReinforcementBuilder::HostFace(gml_FaceGI const* face, unsigned scope) const {
  if (gml_FaceIsShell(face)) {
    msh_DFace const* d = mesh_->FindDFace(face);
    return d ? std::make_unique<msh_DFace>(*d) : nullptr;
  }
  gml_CellGI const* front = face->PtrFrontCell();
  gml_CellGI const* back = face->PtrBackCell();
  gml_CellGI const* cell = nullptr;
  bool const gasketFace = std::strncmp(mms_GetElementTypeData(face, scope).GetLineQuadHexElem().Text(), "GK", 2) == 0;
  if (gasketFace) {
    bool const frontGasket = front && mms_CellIsGasket(front);
    bool const backGasket = back && mms_CellIsGasket(back);
    if (frontGasket && mms_SweepSideFace(front, face)) cell = front;
    else if (backGasket && mms_SweepSideFace(back, face)) cell = back;
    else if (frontGasket) cell = front;
    else if (backGasket) cell = back;
  } else {
    if (front && !mms_CellIsGasket(front)) cell = front;
    else if (back && !mms_CellIsGasket(back)) cell = back;
  }
  // A face between two cells may list both sides in one discrete face:
  // only the chosen side's element faces, else those of the side of the
  // face's first discrete face.
  std::unique_ptr<msh_DFace> sided = cell ? mesh_->FindDFaceSide(face, cell) : nullptr;
  if (sided) return sided;
  msh_DFace const* any = mesh_->FindDFace(face);
  return any ? mesh_->FindDFaceSide(face, any->GCell()) : nullptr;
}

bool mms_ReinforcementBuilder::BuildReinforcementsOnFace(unsigned scope, gml_FaceGI const* face, bool option) const {
  if (!mesh_->Dfl() || mesh_->Dfl()->NumDEntities() == 0) return false;
  std::unique_ptr<msh_DFace> const host = HostFace(face, scope);
  if (!host || host->IsPreview() || host->Elements().empty()) return false;
  bool const shell = gml_FaceIsShell(face);
  std::vector<unsigned> codes;
  if (!shell) codes.assign(host->FaceCodes().begin(), host->FaceCodes().end());
  int first = 0, count = 0;
  gme_ReinforcementBuilder::Build2DReinforcement(mesh_, host->Elements().data(), shell ? nullptr : codes.data(),
                                                 int(host->Elements().size()), first, count, option);
  if (count <= 0) return false;
  msh_Reinforcement* r = mms_AppendReinforcement(*mesh_->MutableReinforcements(), scope, face, first, count);
  if (!gml_GetElemGeomSense(host->GFace())) {
    // Only the new elements: a class they continue keeps its older ones.
    mesh_->GetElementDataUncounted().InvertElements(r->Elements());
    r->SetSense(false);
  }
  return true;
}

bool mms_ReinforcementBuilder::BuildReinforcementsOnEdge(unsigned scope, gml_CoedgeGI const* coedge,
                                                         bool option) const {
  if (!mesh_->Dcel() || mesh_->Dcel()->NumDEntities() == 0) return false;
  msh_DCoedge* host = mesh_->GetDiscreteCoedge(coedge);
  if (!host || OnPreviewFace(host)) {
    host = nullptr;
    for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner()) {
      msh_DCoedge* d = mesh_->GetDiscreteCoedge(p);
      if (d && !OnPreviewFace(d)) {
        host = d;
        break;
      }
    }
    if (!host) return false;
  }
  int const numElements = int(host->Elements().size());
  if (numElements == 0) return false;
  int first = 0;
  bool const ordered = host->IsOrdered(*mesh_);
  if (ordered) {
    gme_ReinforcementBuilder::Build1DReinforcement(mesh_, host->Nodes().data(), int(host->Nodes().size()),
                                                   host->Elements().front(), first, numElements, option);
  } else {
    std::vector<int> codes(std::size_t(numElements), 1);
    if (host->EdgeCodes().size() == std::size_t(numElements))
      for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = host->EdgeCodes()[i] ? host->EdgeCodes()[i] : 1;
    gme_ReinforcementBuilder::Build1DReinforcement(mesh_, host->Elements().data(), codes.data(), numElements, first,
                                                   option);
  }
  int const made = mesh_->NumElements() - first;
  if (made <= 0) return false;
  // The stringer lies on the given coedge, whichever coedge carried it.
  msh_Reinforcement* r = mms_AppendReinforcement(*mesh_->MutableReinforcements(), scope, coedge, first, made);
  if (ordered) {
    gml_CoedgeGI const* g = host->GCoedge();
    bool const sense = gml_GetElemGeomSense(g);
    if (g && sense != g->Sense()) mesh_->GetElementDataUncounted().InvertElements(r->Elements());
    r->SetSense(sense);
  }
  return true;
}
