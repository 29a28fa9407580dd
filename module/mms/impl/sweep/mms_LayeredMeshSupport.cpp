#include "mms_LayeredMeshSupport.h"

#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <unordered_set>

#include "mms_MeshRegion.h"
#include "mms_RegionGuards.h"
#include "msh_Mesh.h"
#include "msh_PolyFace.h"
#include "msh_Smoother.h"

std::unique_ptr<msh_Mesh2D> mms_TakeFaceMesh(mms_MeshRegion* region) {
  if (!region) return nullptr;
  std::unique_ptr<msh_Mesh> made = region->GenerateMesh();
  if (region->Mesh() == made.get()) region->SetMesh(nullptr);
  return msh_MeshAs<msh_Mesh2D>(std::move(made));
}

void mms_SmoothLayeredMesh(mms_MeshRegion const& region, msh_Mesh3D* mesh,
                           std::vector<msh_PolyFace const*> const& faceLists) {
  std::unordered_set<gml_FaceGI const*> faces;
  for (msh_PolyFace const* list : faceLists)
    if (list)
      for (gml_FaceGI const* f : list->Faces()) faces.insert(f);
  msh_Smoother smoother(region.NumSmoothingIterations(), 0);
  smoother.SetOption(msh_Smoother::MoveInterior, false);
  for (int i = 1; i < 3; ++i)
    if (!region.SmootherSwitch(i)) smoother.SetOption(msh_Smoother::Option(i), false);
  smoother.SetSurfaces([&faces](gml_FaceGI const* face, TopoDS_Face& surface) {
    if (!faces.count(face)) return false;
    surface = TopoDS::Face(face->Shape());
    return !surface.IsNull();
  });
  mms_SmoothingGuard([&] { smoother.Smooth3D(mesh); });
}
