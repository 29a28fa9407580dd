#pragma once
// Whether the elements on a face or edge follow the geometry's orientation:
// a component carries an element-sense attribute once its elements were
// set against it; without one they follow it.
#include "att_Attrib.h"

class gml_GeometricComponent;

constexpr int gml_ElemGeomSenseAttribType = (778 << 16) | 60;

class gml_ElemGeomSenseAttrib : public att_Attrib {
public:
  explicit gml_ElemGeomSenseAttrib(bool sense) : sense_(sense) {}
  int AttribType() const override { return gml_ElemGeomSenseAttribType; }
  att_Attrib* CopyForOwnerCopy() const override { return new gml_ElemGeomSenseAttrib(sense_); }
  bool Sense() const { return sense_; }
  void SetSense(bool sense) { sense_ = sense; }

private:
  bool sense_;
};

// True when the component's elements follow its orientation (also for null).
bool gml_GetElemGeomSense(gml_GeometricComponent const* gc);
// Sets the sense (its attribute is made on first use).
void gml_SetElemGeomSense(gml_GeometricComponent* gc, bool sense);
