#pragma once
class gml_FaceGI;
class gml_GeometricModel;

// Modelling space of a model and analysis type of a part.
enum bdo_Space { bdo_THREE_D = 2000, bdo_TWO_D_PLANAR = 2001, bdo_AXISYMMETRIC = 2002 };
enum bdo_Analysis { bdo_DEFORMABLE = 4001, bdo_DISCRETE_RIGID = 4002, bdo_ANALYTIC_RIGID = 4003, bdo_EULERIAN = 4004 };

// Modelling space, analysis type and axisymmetric option of a model
// (3D deformable with the option off unless set).
struct gml_ModelProperties {
  int space = bdo_THREE_D;
  int analysis = bdo_DEFORMABLE;
  bool axisymmetricOption = false;
};
gml_ModelProperties gml_GetModelProperties(gml_GeometricModel const* model);
void gml_SetModelProperties(gml_GeometricModel* model, gml_ModelProperties const& properties);
// The face belongs to a model in two-dimensional space (planar or
// axisymmetric); a face copied from another model (a piece of an auxiliary
// model) answers as the face it came from. False for null.
bool gml_IsFaceIn2DSpace(gml_FaceGI const* face);
