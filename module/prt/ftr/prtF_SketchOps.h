#pragma once
// What the sketch-based part features take from a sketch: the sketches
// they hold, its profile face and its wires as tool bodies placed in the
// part (the sketch's transformation applied), and its points in the
// platform's geometry values.
//
// A feature holds its sketches (prtF_SketchHolder; index 0 the profile, 1
// the path of a sweep) and lists their ids (gmu_Feature::GetSketchIds). It
// asks for them through the resolver: the one installed with
// prtF_SetSketchResolver, by default its own copy, else the one a feature
// of its list holds.
#include <memory>
#include <vector>

#include "cls_FieldHandle.h"
#include "gml_BaseSketch.h"
#include "gml_ToolGeometry.h"
#include "gsl_Geometry.h"
#include "prtF_Feature.h"

class cls_ReadVisitor;
class cls_WriteVisitor;

// The sketches a feature holds, owned and copied with it: a copy of the
// feature (a copy of its part) holds the same sketches. They are stored
// with the feature, in its part-feature record.
class prtF_SketchHolder {
public:
  virtual ~prtF_SketchHolder() = default;
  // Takes the sketch as the one of that index (0 profile, 1 path), at the
  // end or in place of the one there, whose id it then takes (the feature's
  // sketch ids stay as they are). False (the sketch deleted) for an index
  // past the end or a null sketch.
  bool SetSketch(std::unique_ptr<gml_BaseSketch> sketch, int index);
  gml_BaseSketch* GetSketch(int index);
  gml_BaseSketch const* ConstGetSketch(int index) const;
  int NmrSketches() const { return int(sketches_.size()); }
  // The held sketch of that id, or null.
  gml_BaseSketch const* FindSketch(unsigned id) const;
  // Writes the held sketches, in order, into the part-feature record `w`
  // (prtF_Feature::DBWrite calls it).
  void WriteSketches(cls_WriteVisitor const& w) const;

protected:
  // The feature whose sketch ids follow the held sketches.
  explicit prtF_SketchHolder(gmu_Feature& self) : self_(&self) {}
  // Reads the held sketches from the part-feature record `r` (the
  // prtF_Feature section) of `self`, already read: each sketch must be one
  // the feature lists, once, else the file is corrupt (cls_FileException).
  prtF_SketchHolder(cls_ReadVisitor const& r, gmu_Feature& self);
  prtF_SketchHolder(prtF_SketchHolder const& o, gmu_Feature& self) : self_(&self), sketches_(o.sketches_) {}
  prtF_SketchHolder(prtF_SketchHolder const&) = delete;
  prtF_SketchHolder& operator=(prtF_SketchHolder const&) = delete;

private:
  gmu_Feature* self_;
  std::vector<gml_SketchWrapper> sketches_;
};

// The field of the part-feature record that holds the sketches.
cls_FieldHandle const& prtF_HeldSketchesField();

using prtF_SketchResolver = gml_BaseSketch const* (*)(ftr_FeatureList const& list, int sketchId);
// Installs a resolver; null puts the default back.
void prtF_SetSketchResolver(prtF_SketchResolver resolver);
// The default: the sketch of that id held by a feature of the list.
gml_BaseSketch const* prtF_FindHeldSketch(ftr_FeatureList const& list, int sketchId);
// The feature's sketch of that index (0 profile, 1 path): an installed
// resolver is asked first; otherwise (and when it finds none) the one the
// feature itself holds; the default resolver is asked only for a sketch the
// feature does not hold. Null when there is none.
gml_BaseSketch const* prtF_GetSketch(gmu_Feature const& feature, int index);

// The profile face in part coordinates, or null when the sketch does not
// form a valid section.
std::unique_ptr<gml_ToolGeometry> prtF_ProfileTool(gml_BaseSketch const& sketch);
// The wire of an index (0 the single wire, 1..n the paths) in part
// coordinates, or null; `closed` tells a closed wire.
std::unique_ptr<gml_ToolGeometry> prtF_WireTool(gml_BaseSketch const& sketch, int index, bool& closed);

// The checks and tools of a solid or shell made from a sketch, each false or
// null with the failure's message set as the kernel's error text:
// the centre line of an axisymmetric section (on the sketch's y axis, the
// section on its right side), giving its first point and direction;
bool prtF_CheckCenterLine(gml_BaseSketch& sketch, gsl_Point& axisPoint, gsl_Vector& axisDirection);
// the profile face in part coordinates, after the section test and, when
// `axial`, the centre-line check;
std::unique_ptr<gml_ToolGeometry> prtF_SolidProfile(gml_BaseSketch& sketch, bool axial, gsl_Point& axisPoint,
                                                    gsl_Vector& axisDirection);
// the wires of paths 1..n joined into one tool, in part coordinates (or
// the sketch's own).
std::unique_ptr<gml_ToolGeometry> prtF_PathWires(gml_BaseSketch const& sketch, int paths, bool inPart = true);

// Points of the sketch in sketch coordinates, as the features take them.
bool prtF_StartPoint(gml_BaseSketch const& sketch, gsl_Point& point);
bool prtF_StartTangent(gml_BaseSketch const& sketch, gsl_Vector& tangent);
bool prtF_ProfilePointForAxis(gml_BaseSketch const& sketch, gsl_Point const& a, gsl_Point const& b,
                              gsl_Point& point);
// The centre line's end points and the side of it the section lies on.
bool prtF_MakeCenterLine(gml_BaseSketch& sketch, gsl_Point& first, gsl_Point& second, bool& side,
                         gml_BaseSketch::Failure* failure = nullptr, bool needSection = true);
bool prtF_MakeTwistCenter(gml_BaseSketch& sketch, gsl_Point& point, gml_BaseSketch::Failure* failure = nullptr);
// The sketch's transformation into the part as a matrix.
gsl_Matrix prtF_SketchMatrix(gml_BaseSketch const& sketch);
// Carries a tool made in sketch coordinates into the part; false when the
// kernel cannot.
bool prtF_CarryIntoPart(gml_BaseSketch const& sketch, gml_ToolGeometry& tool);
// A point or a vector of the sketch carried into the part.
gsl_Point prtF_ToPart(gml_BaseSketch const& sketch, gsl_Point const& p);
gsl_Vector prtF_ToPart(gml_BaseSketch const& sketch, gsl_Vector const& v);
