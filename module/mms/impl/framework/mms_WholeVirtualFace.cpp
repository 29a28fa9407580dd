// Virtual faces that free triangle meshing takes whole.
#include <algorithm>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"
#include "mms_MeshRegion.h"
#include "mms_Utils.h"
#include "vtp_Coedge.h"
#include "vtp_SoftTopology.h"
#include "vtp_VirtualTopology.h"

namespace {

// The face's plane with its normal as the face is oriented.
bool OrientedPlane(gml_FaceGI const* face, gp_Pln& plane) {
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()), false);
  if (s.GetType() != GeomAbs_Plane) return false;
  plane = s.Plane();
  if (face->Shape().Orientation() == TopAbs_REVERSED) plane.SetAxis(plane.Axis().Reversed());
  return true;
}

}  // namespace

vtp_Face const* mms_WholeVirtualFace(gml_FaceGI const* face, gml_FaceGI const** carrier, bool* onePlane) {
  if (carrier) *carrier = nullptr;
  if (onePlane) *onePlane = false;
  if (!face || !face->Model() || !face->Model()->HasVirtualComps()) return nullptr;
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(face->Model());
  vtp_Face const* whole = soft ? soft->FaceOf(face) : nullptr;
  vtp_VirtualTopology const* vt = vtp_VirtualTopologyOf(face);
  if (!whole || !vt || whole->Children().size() < 2) return nullptr;
  gp_Pln first;
  bool flat = OrientedPlane(whole->Children().front(), first);
  double tol = std::max(face->Model()->Tolerance(), 1e-9);
  gml_FaceGI const* combined = nullptr;
  for (gml_FaceGI const* child : whole->Children()) {
    gp_Pln plane;
    flat = flat && OrientedPlane(child, plane) &&
           plane.Axis().Direction().Dot(first.Axis().Direction()) >= 1.0 - 1e-9 &&
           first.Distance(plane.Location()) <= tol;
    if (combined) continue;
    vtp_FaceBoundary boundary(*vt, child);
    for (gml_GeometricComponent const* c : boundary.Coedges())
      if (gml_Cast<vtp_Coedge>(c)) combined = child;
  }
  gml_FaceGI const* chosen = combined ? combined : whole->Children().front();
  // Free triangles take it whole, quadrilaterals morphed from them only on
  // one plane; a carrier meshed otherwise leaves each child to its region.
  mms_MeshRegion const* region = mms_GetMeshRegion(chosen);
  if (region && region->RegionType() != mms_MRT_AutoTri && !(region->RegionType() == mms_MRT_QuadMorph && flat))
    return nullptr;
  if (carrier) *carrier = chosen;
  if (onePlane) *onePlane = flat;
  return whole;
}

bool mms_MeshedWithAnotherFace(gml_FaceGI const* face) {
  gml_FaceGI const* carrier = nullptr;
  return mms_WholeVirtualFace(face, &carrier) && carrier != face;
}

