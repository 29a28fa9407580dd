#pragma once
// The midpoint-subdivision region of a face: a face of three or more
// corners is cut into one four-sided patch per corner by lines from a
// point inside it to a point on each side; each patch is meshed as a
// structured rectangle and the patch meshes are merged. Where each side is
// cut comes from the radial densities of the face's coedges (the elements
// from a side's start up to its cut are the division number of the coedge
// before the side).
#include <vector>

#include "cax_CoedgeMpTable.h"
#include "gml_Lists.h"
#include "mms_MeshRegion.h"

class gml_SubdividedFace;
class msh_Mesh2D;

class mms_MRMidPtSub2D : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRMidPtSub2D); }

  // Attached and active on the face; the corners are found from the
  // face's sides (or its map-region property), or given. Never throws but
  // for running out of memory: a face that cannot be meshed this way gives
  // a region that is not valid.
  mms_MRMidPtSub2D(gml_FaceGI const* face, bool frontSide);
  mms_MRMidPtSub2D(gml_FaceGI const* face, std::vector<gml_VertexGI const*> const& corners, bool frontSide);
  mms_MRMidPtSub2D(mms_MRMidPtSub2D const&) = delete;
  mms_MRMidPtSub2D& operator=(mms_MRMidPtSub2D const&) = delete;

  unsigned DynTypeId() const override { return TypeId(); }
  bool IsValid() override { return valid_; }
  // On a face without such a region on this side, a new one there; a
  // face that has one is left alone. Any other component throws
  // mut_MesException "mms_MRMidPtSub2D:Data inconsistency detected".
  void CopyToComponent(gml_GeometricComponent const* component) override;
  // The face's mesh: the patches' structured meshes merged, projected onto
  // the face and smoothed (split into triangles on a face of triangle
  // topology). Throws mut_MesException with the region's texts.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gml_FaceGI const* Face() const { return face_; }
  // The sides, each a chain of coedges from one corner to the next.
  std::vector<gml_CoedgeList> const& GetSides() const { return sides_; }
  std::vector<gml_VertexGI const*> const& Corners() const { return corners_; }
  // The midpoint records of the last meshing, one per side.
  std::vector<cax_CoedgeMpTable> const& MidpointRecords() const { return records_; }

private:
  void Construct(std::vector<gml_VertexGI const*> const* corners);
  void CornersFromFaceSides();
  void BuildSidesFromCorners();
  bool IsCorner(gml_VertexGI const* v) const;
  void RecordSideMidpoint(gml_CoedgeList const& side);
  void QuadCorners(gml_FaceGI const* patch, gml_VertexGI const* corners[4]) const;
  msh_Mesh2D* MeshQuad(gml_FaceGI const* patch, gml_VertexGI const* const corners[4]) const;

  gml_FaceGI const* face_;
  bool valid_ = true;
  std::vector<gml_CoedgeList> sides_;
  std::vector<gml_VertexGI const*> corners_;
  std::vector<cax_CoedgeMpTable> records_;
};

// The sides of a one-loop face cut at its corners: vertices where the
// boundary turns by more than the corner angle (degrees); none when the
// face has several loops or turns back by more than the largest angle at
// a vertex. The chains run in loop order from a corner.
std::vector<gml_CoedgeList> mut_GetFaceSides(gml_FaceGI const* face, double cornerAngle, double maxAngle);
