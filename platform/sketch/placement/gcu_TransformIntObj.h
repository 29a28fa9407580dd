#pragma once
// The scripting objects of placements a script hands to the commands that
// lay a sketch (the model's Sketch(transform=...) among them):
// gcu_TransformIntObj ("Transform") holds a sketch's placement on a plane
// and an up line, as sketcher.SketchTransform makes it, and is written as
// the command that made it; gsl_TransformIntObj ("TransformMatrix") holds a
// bare sketch-to-part matrix.
#include "cow_String.h"
#include "gcu_Transform.h"
#include "gsl_Geometry.h"
#include "omu_InterfaceObj.h"

class gcu_TransformIntObj : public omu_InterfaceObj {
public:
  gcu_TransformIntObj(gcu_Transform const& transform, cow_String const& text);
  static char const* TypeName() { return "Transform"; }
  gcu_Transform const& Transform() const { return transform_; }
  cow_String AsString(int = 0) const override { return text_; }
  cow_String FullRepr() const override { return text_; }
  omu_Owned Copy() const override { return std::make_unique<gcu_TransformIntObj>(*this); }
  char const* DynTypeId() const override { return "gcu_TransformIntObj"; }

private:
  gcu_Transform transform_;
  cow_String text_;
};

class gsl_TransformIntObj : public omu_InterfaceObj {
public:
  explicit gsl_TransformIntObj(gsl_Matrix const& matrix);
  static char const* TypeName() { return "TransformMatrix"; }
  gsl_Matrix const& Matrix() const { return matrix_; }
  omu_Owned Copy() const override { return std::make_unique<gsl_TransformIntObj>(*this); }
  char const* DynTypeId() const override { return "gsl_TransformIntObj"; }

private:
  gsl_Matrix matrix_;
};
