#pragma once
// Tool bodies of the part features and the constructions that make them:
// wires, prisms, revolutions, pipe-shell sweeps, lofts, and blends and
// combinations of a model with a body. A construction hands over a new tool
// (std::unique_ptr) or null, and records whether it succeeded
// (gml_Construct::Success); a failure leaves its reason in the kernel's error
// state. Operations on a model never change their input model: they give a
// new model whose persistent ids carry through the operation's history.
#include <vector>

#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "gml_GeometricModel.h"

// A tool body; owns its kernel body.
class gml_ToolGeometry : public mem_AllocationOperators {
public:
  gml_ToolGeometry();  // empty
  explicit gml_ToolGeometry(TopoDS_Shape const& shape);
  // Takes the body over.
  explicit gml_ToolGeometry(cax_BODY body);
  ~gml_ToolGeometry();
  gml_ToolGeometry(gml_ToolGeometry const&) = delete;
  gml_ToolGeometry& operator=(gml_ToolGeometry const&) = delete;

  // A tool with a body that the kernel's checker finds valid.
  bool OK() const;
  bool IsEmpty() const { return body_->IsNull(); }
  TopoDS_Shape const& Shape() const { return body_->Shape(); }
  cax_BODY Body() const { return body_; }
  // Hands the body to the caller; the tool is left empty.
  cax_BODY Release();

  // Keeps a transformation; ApplyTransform carries the body by it.
  void Transform(gsl_Matrix const& m) { pending_ = m; }
  bool ApplyTransform();
  int GetNumberOfCells() const;
  // True when faces of the body cross each other.
  bool HasFaceIntersections() const;

private:
  cax_BODY body_;
  gsl_Matrix pending_;
};

// Options of the sweeps: centre and angle of twist (degrees), draft angle
// (degrees), whether the sweep closes its ends with faces, and the face at
// which the sweep ends (a sweep that does not reach it fails).
class cax_SweepOptions {
public:
  cax_SweepOptions() = default;
  void SetCenterOfTwist(gsl_Point const& p) { twistCenter_ = p; }
  void SetTwistAngle(double degrees) { twist_ = degrees; }
  void SetDraftAngle(double degrees) { draft_ = degrees; }
  void SetEndFace(bool solid) { solid_ = solid; }
  // Keeps the profile at a fixed angle to this direction along the path
  // (a helix about it); zero: the path's own frame.
  void SetFixedBinormal(gsl_Vector const& d) { binormal_ = d; }
  gsl_Vector const& FixedBinormal() const { return binormal_; }
  void SetUpToFace(TopoDS_Shape const& face) { upTo_ = face; }
  gsl_Point const& CenterOfTwist() const { return twistCenter_; }
  double TwistAngle() const { return twist_; }
  double DraftAngle() const { return draft_; }
  bool EndFace() const { return solid_; }
  TopoDS_Shape const& UpToFace() const { return upTo_; }

private:
  gsl_Point twistCenter_;
  double twist_ = 0.0;
  double draft_ = 0.0;
  bool solid_ = true;
  gsl_Vector binormal_;
  TopoDS_Shape upTo_;
};

// Kernel body calls of the features: a checked copy, the body check as a
// status (1 valid, 0 not), and the status conversions.
cax_BODY cax_Body_Copy(cax_BODY body);
int cax_Body_CheckBody(cax_BODY body, int, int);
inline bool cax_IntToBool(int status) { return status != 0; }
inline int cax_BoolToInt(bool b) { return b ? 1 : 0; }
void cax_Modeling_Delete(cax_BODY body);

// The kernel's shape transformation of a matrix, and back.
class gp_Trsf;
gp_Trsf gml_ToTrsf(gsl_Matrix const& m);
gsl_Matrix gml_FromTrsf(gp_Trsf const& t);
