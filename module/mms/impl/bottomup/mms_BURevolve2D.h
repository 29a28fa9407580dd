#pragma once
// The bottom-up builder that revolves the source side about an axis
// through an angle (degrees) in a number of layers (gme_Revolve2D). The
// construction checks the source against the axis: a zero axis, an axis
// through a planar source, or a source touching the axis other than along
// edges make the builder invalid. Source nodes on the axis give degenerate
// layers: wedges along the axis, whose discrete coedges and faces get the
// wedge edge and face numbers.
#include "gme_Revolve2D.h"
#include "gsl_Geometry.h"
#include "mms_BUSweep2D.h"

class bme_FEMFaceList;

class mms_BURevolve2D : public mms_BUSweep2D {
public:
  // Takes the picks.
  mms_BURevolve2D(ftr_PrimaryObject const* part, gml_CellGI const* cell, std::unique_ptr<gdy_CompositeHitSet> source,
                  gsl_Vector const& axis, gsl_Point const& point, double angle, int layers);

  // The revolved mesh (the caller's); null without layers, when the source
  // mesh cannot be made (success cleared), when the kernel cannot place the
  // nodes, or when a solid comes out collapsed (success cleared). Nodes no
  // solid uses (copies on the axis, the last layer of a full turn) are
  // dropped.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;

  gsl_Vector const& Axis() const { return axis_; }
  gsl_Point const& AxisPoint() const { return point_; }
  double Angle() const { return angle_; }
  gme_Revolve2D const& Kernel() const { return kernel_; }

  // Whether the face touches the axis only along edges (never at a lone
  // vertex, nor with a closed coedge starting there).
  bool FaceTouchesAxisAlongEdges(gml_FaceGI const* face) const;

protected:
  void MakeDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source, msh_Mesh const* mesh) override;
  void MakeDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* mesh) override;

private:
  // Whether the picked faces are planes of one normal and the element
  // faces lie in one plane with it.
  bool SourceIsPlanar(bme_FEMFaceList const& elementFaces, bool haveElementFaces) const;
  // Source element ids laid out layer by layer, b a layer, as the new
  // mesh numbers them.
  void RenumberLayerElements(std::vector<int>& ids, msh_Mesh const* source) const;

  gsl_Vector axis_;
  gsl_Point point_;
  double angle_;
  gme_Revolve2D kernel_;
};
