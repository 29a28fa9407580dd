#pragma once
// The revolved face region: a face meshed by turning the node chain of one
// boundary curve, the source side, about the face's axis to the target
// side. The paths the ends of the source trace are the intermediate sides;
// an end on the axis stays put (the apex) and the elements next to it are
// triangles. Planar disks, half disks and annuli mesh the same way.
//
// Classification (mms_MRRevolve1DClassify.cpp) finds the sides, the axis,
// the angle and the mesh family once, when validity is first asked; node
// placement (mms_MRRevolve1DNodes.cpp) and the elements
// (mms_MRRevolve1DMesh.cpp) build the mesh after seed propagation.
#include <memory>
#include <vector>

#include "gsl_Geometry.h"
#include "mms_MeshRegion.h"
#include "msh_PolyCurve.h"

class bme_ElementData;
class msh_Mesh2D;
class msh_NodeData;

// Which mesh a revolved face gets.
enum mms_RevolveFaceFamily {
  mms_RFF_Strip = 0,    // source open, neither end on the axis: quadrilaterals
  mms_RFF_Apex = 1,     // one source end on the axis: a fan of triangles there
  mms_RFF_Closed = 2,   // source closed off the axis: rows of quadrilaterals closing on themselves
  mms_RFF_TwoApex = 3,  // both source ends on the axis: fans at both poles
  mms_RFF_None = 4      // not classified
};

class mms_MRRevolve1D : public mms_MeshRegion {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRRevolve1D); }

  mms_MRRevolve1D(gml_GeometricComponent const* face, bool frontSide, bool attach);
  ~mms_MRRevolve1D() override;
  mms_MRRevolve1D(mms_MRRevolve1D const&) = delete;
  mms_MRRevolve1D& operator=(mms_MRRevolve1D const&) = delete;

  // A valid region of this kind on another face; throws mut_MesException
  // "mms_MRRevolve1D:Data inconsistency detected" for anything else.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The face's mesh (the caller owns it); null when not classified.
  std::unique_ptr<msh_Mesh> GenerateMesh() override;
  // Classifies once and keeps the answer; a virtual face is never valid.
  bool IsValid() override;
  virtual void ClearSideData();

  msh_PolyCurve const* SourceSide() const { return source_.get(); }
  msh_PolyCurve const* TargetSide() const { return target_.get(); }
  // The intermediate sides; the first NumInterSides are set.
  std::unique_ptr<msh_PolyCurve> const* InterSides() const { return interSides_; }
  unsigned NumInterSides() const { return numInterSides_; }

  // Aligns the region with the face's sweep-path property; false when the
  // property's coedge lies on no intermediate side.
  bool OrientToSweepPathProp();
  // Records the coedge across the region that carries the same seeds as
  // `coedge`, with its direction flag (nothing when there is none or it is
  // recorded already).
  void PropagateSeeds(gml_CoedgeGI const* coedge, unsigned fromStart,
                      std::vector<gml_GeometricComponent const*>& coedges, std::vector<int>& flags) const;

  // The classified state that the solid revolve region reads.
  gml_FaceGI const* Face() const { return face_; }
  int MeshFamily() const { return meshFamily_; }
  double Angle() const { return angle_; }  // degrees
  bool FullRevolution() const { return fullRevolution_; }
  gsl_Vector const* AxisDirection() const { return axisDirection_.get(); }
  gsl_Point const* AxisPoint() const { return axisPoint_.get(); }
  gsl_Point const* Apex() const { return apex_.get(); }
  double Tolerance() const { return tolerance_; }
  bool HasPathSide() const { return hasPathSide_; }
  bool HasSourceTarget() const { return hasSourceTarget_; }
  bool ApproxCircle() const { return approxCircle_; }
  bool ExactCircle() const { return exactCircle_; }
  // Seed propagation leaves the face's side counts as they are while this
  // word is non-zero; a new region starts at 4.
  int BalanceHold() const { return balanceHold_; }
  void SetBalanceHold(int hold) { balanceHold_ = hold; }

  // Positions (three coordinates each) along the revolution path of the
  // source's start vertex, for a closed face without a path side; the
  // segment count goes to `segments`.
  std::vector<double> GetPathNodePositions(std::vector<double> const& sourceNodes, int& segments);

protected:
  void PropagateSeedsToCoedge(msh_PolyCurve const* side, msh_PolyCurve const* opposite, gml_CoedgeGI const* coedge,
                              unsigned fromStart, std::vector<gml_GeometricComponent const*>& coedges,
                              std::vector<int>& flags) const;

  // Classification: Classify under the validity guard (running out of
  // memory passes on, any other exception answers false).
  bool RunClassification();
  bool Classify();
  bool CollectSides();
  bool SplitLoopIntoSides();
  bool CollectLoopCurves();
  bool SetupFromSides();
  bool SetupSingleCircle();
  bool SetupTwoLoops();
  bool SetupTorusLoops();
  bool AlignSourceToTarget();
  bool AlignLoopToSourceMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side, msh_PolyCurve& out);
  double AngleBetweenSourceAndTarget();
  bool GetTorusParamDirection(int& angular);
  bool SetupTwoCircleLoops();
  bool FitPathCircles(msh_PolyCurve const& a, msh_PolyCurve const& b);
  // Circles fitted to the first coedges of the two sides (the tolerance
  // set for approximate ones) and the common axis through them; the circle
  // flags and the axis go to the given places.
  bool FitCircles(msh_PolyCurve const& a, msh_PolyCurve const& b, bool& approxCircle, bool& exactCircle,
                  std::unique_ptr<gsl_Vector>& axisDirection);
  // The revolution angle of the paths of the last FitCircles.
  bool PathAngle(msh_PolyCurve const& a, msh_PolyCurve const& b, bool exactCircle, double& angle,
                 bool& fullRevolution) const;
  bool AlignInterSides();
  bool AlignLoopToMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side, msh_PolyCurve& out);
  bool AlignPlanarLoop(gml_CoedgeGI const* reference, msh_PolyCurve const& side, msh_PolyCurve& out);
  bool SetupTwoSides();
  bool SetupSphereMeridians(msh_PolyCurve const& a, msh_PolyCurve const& b);
  bool SetupHalfDisk();
  bool SetupThreeSides();
  bool FitAxisToApexArc(msh_PolyCurve const& arc, msh_PolyCurve const& source, msh_PolyCurve const& target);
  bool SetupFourSides();
  bool FitAxisToPaths(msh_PolyCurve const& a, msh_PolyCurve const& b);
  bool CheckClosedRevolution();
  bool CheckClosedRevolution(msh_PolyCurve const& source, msh_PolyCurve const& path, gsl_Point const& axisPoint,
                             gsl_Vector const& axis, double angle) const;
  bool RotationStaysOnFace(gsl_Point const& p, gsl_Vector const& axis, double angle) const;
  bool RotationStaysOnFace(gsl_Point const& p, gsl_Point const& axisPoint, gsl_Vector const& axis,
                           double angle) const;
  bool OrientFourSides();
  // Reverses the target and the second path; true when the four then run
  // round the face.
  static bool OrientFourSides(msh_PolyCurve const& source, msh_PolyCurve& target, msh_PolyCurve const& inter0,
                              msh_PolyCurve& inter1);
  bool OrientThreeSides();
  bool OrientTwoSides();
  bool IsOnSameMeridian(double u1, double v1, double u2, double v2) const;
  // The first coedge of the side that starts on the meridian of the
  // reference coedge's start vertex, or -1.
  int FirstOnMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side) const;
  void SetSides(msh_PolyCurve const* source, msh_PolyCurve const* target, msh_PolyCurve const* inter0,
                msh_PolyCurve const* inter1);

  // Node placement.
  int GetCircleParamDirection();
  gsl_Point GetEndParamSourceSideThreeSidedNST(gsl_Point& params);
  double GetSourceSideLengthFourSided();
  double GetSourceSideLengthThreeSidedNST();
  std::vector<double> GetVirtualSourceNodesFourSided(int& segments);
  std::vector<double> GetVirtualSourceNodesThreeSided(int& segments);
  // Positions along the path of the middle source node (two-apex family);
  // the angle in radians and the axis it turns about are given back.
  std::vector<double> GetMeridianPathNodes(std::vector<double> const& source, std::vector<double> const& target,
                                           int sourceCount, int& pathCount, int& middle, double& radians,
                                           gsl_Vector& axis);
  double MeasureMeridianAngle(std::vector<double> const& source, std::vector<double> const& target, int middle,
                              double radius, double& radians, gsl_Vector& axis);
  void ProjectOnAxis(gsl_Point const& p, gsl_Point& foot, double& radius) const;
  static void ProjectOnAxis(gsl_Point const& p, gsl_Point const& axisPoint, gsl_Vector const& axis, gsl_Point& foot,
                            double& radius);
  void ProjectNodesOnAxis(std::vector<double> const& nodes, std::vector<double>& feet) const;
  // The node table of the face in the row order the elements rely on; the
  // source segment count and path segment count go to the arguments.
  msh_NodeData* BuildRevolvedNodes(std::vector<double> const& source, std::vector<double> const* target,
                                   std::vector<std::vector<double>> const& paths, int& sourceSegments,
                                   int& pathSegments);

  // Elements and mesh assembly.
  std::unique_ptr<bme_ElementData> MakeStripElements(int sourceSegments, int pathSegments) const;
  std::unique_ptr<bme_ElementData> MakeApexElements(int rowNodes, int pathSegments) const;
  std::unique_ptr<bme_ElementData> MakeClosedStripElements(int rowNodes, int pathSegments) const;
  std::unique_ptr<bme_ElementData> MakeTwoApexElements(int sourceNodes, int pathSegments) const;
  void BuildDiscreteVertices(msh_Mesh2D& mesh, int sourceSegments, int pathSegments) const;
  void BuildDiscreteCoedges(msh_Mesh2D& mesh, int sourceSegments, int pathSegments) const;
  void MakeDiscreteCoedge(msh_Mesh2D& mesh, gml_CoedgeGI const* coedge, std::vector<int> nodes,
                          std::vector<int> elements) const;
  void AddDiscreteFace(msh_Mesh2D& mesh) const;

  bool valid_ = false;
  bool validComputed_ = false;
  gml_FaceGI const* face_ = nullptr;
  bool fullRevolution_ = false;
  double angle_ = 0.0;
  std::unique_ptr<gsl_Vector> axisDirection_;
  std::unique_ptr<gsl_Point> axisPoint_;
  std::unique_ptr<gsl_Point> apex_;
  std::unique_ptr<msh_PolyCurve> source_;
  std::unique_ptr<msh_PolyCurve> target_;
  std::unique_ptr<msh_PolyCurve> interSides_[2];
  unsigned numInterSides_ = 0;
  int meshFamily_ = mms_RFF_None;
  double tolerance_ = 1e-6;
  bool hasPathSide_ = true;
  bool approxCircle_ = false;
  bool exactCircle_ = false;
  bool hasSourceTarget_ = true;

  // Throws mut_MesException "mms_MRRevolve1D:Data inconsistency detected".
  [[noreturn]] static void Inconsistent();
  // The unit vector (a zero vector stays zero).
  static gsl_Vector Unit(gsl_Vector const& v) { return v.Length() > 0.0 ? v.Normalized() : v; }
  // The signed angle that turns `from` onto `to` about `axis`, in [0, 2 pi).
  static double AngleAbout(gsl_Vector const& from, gsl_Vector const& to, gsl_Vector const& axis);

  // Working state of the classification: the sides of the boundary.
  std::vector<msh_PolyCurve> sides_;
  // The centre of circle i of the last FitCircles.
  gsl_Point const& FittedCentre(int i) const { return fitCentre_[i]; }

private:
  int balanceHold_ = 4;
  // Fitted circles of the last FitPathCircles / FitAxisToApexArc.
  gsl_Point fitCentre_[2];
  gsl_Vector fitNormal_[2];
  double fitRadius_[2] = {0.0, 0.0};
  bool fitExact_[2] = {false, false};
};

// The arc angle of a coedge in degrees (exactly 360 within 0.001), and the
// sum over a chain.
double mms_CoedgeArcAngle(gml_CoedgeGI const* coedge);
double mms_CoedgeListArcAngle(msh_PolyCurve const& side);
