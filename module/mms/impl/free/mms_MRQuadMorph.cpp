#include "mms_MRQuadMorph.h"

#include <new>

#include "bme_ElementData.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace {
constexpr int kDebugFlag = 824;
}  // namespace

mms_MRQuadMorph::mms_MRQuadMorph(gml_FaceGI const* face, bool frontSide) : mms_MRAutoTri(face, frontSide), face_(face) {
  SetRegionType(mms_MRT_QuadMorph);
}

void mms_MRQuadMorph::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_FaceKind)
    NEX_THROW(mut_MesException(atr_String("mms_MRQuadMorph:Data inconsistency detected"), false));
  att_MakeOnChain<mms_MRQuadMorph>(gml_Cast<gml_FaceGI>(component), OnFrontSide());
}

bool mms_MRQuadMorph::SupportsAdaptivity() { return mms_GetMeshTopology(face_) == 4; }

void mms_MRQuadMorph::AutoPartition() {
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(face_)) a->SetSystemPreventsUniform(false);
  SetMappedChosen(false);
}

std::unique_ptr<tri_MeshRefiner> mms_MRQuadMorph::MakeRefiner(std::unique_ptr<btr_Mesh> facets, bool planar) {
  auto mesher = std::make_unique<tri_QMorphMesher>();
  mesher->Initialize(std::move(facets), planar, face_);
  mesher_ = mesher.get();
  return mesher;
}

void mms_MRQuadMorph::Diagnose() const {
  if (!DebugLevel()) return;
  pnt_debugPrint("Caught exception from QMorph:\n");
  pnt_debugPrint("       NumQuads = %d\n", mesher_ ? mesher_->NumQuads() : 0);
  pnt_debugPrint("       NumTris  = %d\n", mesher_ ? mesher_->NumTris() : 0);
  pnt_debugPrint("       NumFronts= %d\n", mesher_ ? mesher_->NumFronts() : 0);
  pnt_debugPrint("\n");
}

std::unique_ptr<msh_Mesh> mms_MRQuadMorph::GenerateMesh() {
  if (MappedPattern()) MappedPattern()->SetForceTriangles(false);
  if (std::unique_ptr<msh_Mesh> mapped = StrictMappedMesh()) return mapped;
  int f = typ_DebugFlags::GetDebugFlags(kDebugFlag);
  int own = f > 0 ? f : 0;
  SetDebugLevel(f < 0 ? -f : 0);
  if (own) pnt_debugPrint("Generating triangular mesh...\n");
  mesher_ = nullptr;
  if (!TriangulateFace()) {
    SetDebugLevel(f < 0 ? -f : f);
    return nullptr;
  }
  if (own) pnt_debugPrint("...Done with triangular mesh\n");
  gml_CellGI const* front = face_->PtrFrontCell();
  gml_CellGI const* back = face_->PtrBackCell();
  bool allQuads = forceAllQuads_ || mms_GetMeshTopology(face_) == 4 || (front && mms_GetMeshTopology(front) == 8) ||
                  (back && mms_GetMeshTopology(back) == 8);
  SetDebugLevel(f < 0 ? -f : f);
  std::unique_ptr<msh_Mesh2D> mesh;
  try {
    if (!mesher_ || !mesher_->QMorph(allQuads)) {
      ReleaseWorkData();
      mesher_ = nullptr;
      Outcome().ClearSuccess();
      return nullptr;
    }
    if (DebugLevel()) pnt_debugPrint("Done with mesh generation.  Creating bme mesh...\n");
    std::vector<int> nodeNumbers, elementNumbers;
    mesher_->NodeNumbers(nodeNumbers);
    mesher_->ElemNumbers(elementNumbers);
    mesh = MakeQuadFEMesh(nodeNumbers, elementNumbers);
    if (mesh) {
      MakeDiscreteTopology(*mesh, nodeNumbers, elementNumbers);
      ResetEdgeCodes(mesh.get());
    } else {
      if (DebugLevel()) pnt_debugPrint("Failed to create the bme mesh!\n");
      Outcome().ClearSuccess();
    }
  } catch (uti_InterruptedException const&) {
    Outcome().ClearSuccess();
    ReleaseWorkData();
    mesher_ = nullptr;
    throw;
  } catch (nex_OutOfMemoryException const&) {
    Outcome().ClearSuccess();
    Diagnose();
    ReleaseWorkData();
    mesher_ = nullptr;
    throw;
  } catch (std::bad_alloc const&) {
    Outcome().ClearSuccess();
    Diagnose();
    ReleaseWorkData();
    mesher_ = nullptr;
    throw;
  } catch (...) {
    Outcome().ClearSuccess();
    Diagnose();
    ReleaseWorkData();
    mesher_ = nullptr;
    return nullptr;
  }
  ReleaseWorkData();
  mesher_ = nullptr;
  if (DebugLevel()) pnt_debugPrint("QMorph mesh region meshing complete.\n");
  return mesh;
}

std::unique_ptr<msh_Mesh2D> mms_MRQuadMorph::MakeQuadFEMesh(std::vector<int> const& nodeNumbers,
                                                            std::vector<int> const& elementNumbers) {
  tri_QMorphMesher const& m = *mesher_;
  int quads = m.NumQuads(), tris = m.NumTris();
  if (m.NumNodes() == 0 || (tris == 0 && quads == 0)) return nullptr;
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(m.NumNodes());
  for (int n = 0; n < m.NodeArrayLength(); ++n) {
    if (nodeNumbers[std::size_t(n)] < 0) continue;
    btr_Vec const& c = m.NodeCoord(n);
    nodes->Append(c[0], c[1], c[2], 0);
  }
  std::vector<int> triRows(std::size_t(tris) * 3), quadRows(std::size_t(quads) * 4);
  std::vector<char> done(std::size_t(quads), 0);
  for (int e = 0; e < m.ElemArrayLength(); ++e) {
    int k = elementNumbers[std::size_t(e)];
    if (k < 0) continue;
    int conn[4];
    int count = m.ElemConnect(e, conn);
    int* row;
    if (k < tris) {
      row = &triRows[std::size_t(k) * 3];
    } else {
      if (done[std::size_t(k - tris)]) continue;
      done[std::size_t(k - tris)] = 1;
      row = &quadRows[std::size_t(k - tris) * 4];
    }
    for (int j = 0; j < count; ++j) {
      int n = nodeNumbers[std::size_t(conn[j])];
      if (n < 0) return nullptr;
      row[j] = n;
    }
  }
  auto elements = std::make_unique<bme_ElementData>();
  if (tris > 0) elements->AddClass(bme_ElementClass::ConstructObject(tris, "S3", std::move(triRows)));
  if (quads > 0) elements->AddClass(bme_ElementClass::ConstructObject(quads, "S4R", std::move(quadRows)));
  return std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements), nullptr, 3);
}

void mms_MRQuadMorph::ResetEdgeCodes(msh_Mesh* mesh) {
  if (!mesh || !mesh->Dcel()) return;
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) mesh->Dcel()->Get(i).ResetEdgeCodes(mesh->ConstGetElementData());
}
