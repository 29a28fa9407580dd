#pragma once
// Geometry fixtures: bodies built in code and their geometric models.
//
//   gml_GeometricModel model(tst_Body(tst_Box));
//   gml_FaceGI* top = model.GetFace(tst_BoxTopFace);
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include "gml_GeometricModel.h"

enum tst_BodyKind {
  tst_Box,             // 0..1 x 0..2 x 0..3
  tst_Cylinder,        // radius 1 about z, 0 <= z <= 2
  tst_BoxWithHole,     // 0..4 x 0..4 x 0..1 with a hole of radius 1 along z at (2, 2)
  tst_LBracket,        // L profile (0,0) (3,0) (3,1) (1,1) (1,3) (0,3) in xy, 0 <= z <= 2
  tst_TwoCellBlock     // 0..2 x 0..1 x 0..1 split at x = 1 into two cells
};

// Index of the box's face on z = 3 (faces come in the kernel's order).
constexpr int tst_BoxTopFace = 6;

TopoDS_Shape tst_Body(tst_BodyKind kind);
// Reads a BREP or STEP file with OpenCASCADE alone (a null shape when it
// cannot).
TopoDS_Shape tst_ReadShape(std::string const& path);
std::string tst_BodyName(tst_BodyKind kind);
std::unique_ptr<gml_GeometricModel> tst_Model(tst_BodyKind kind);
// The number of distinct sub-shapes of that type.
int tst_CountShapes(TopoDS_Shape const& shape, TopAbs_ShapeEnum type);
// The model's face whose centroid is nearest the point.
gml_FaceGI* tst_FaceNear(gml_GeometricModel const& model, gsl_Point const& p);

// A triangular prism over (0, 0), (2, 0), (0, 2), 0 <= z <= 2, whose three
// vertical edges are each split at z = 1 (so each runs as two edges).
TopoDS_Shape tst_SplitEdgePrism();

// The shapes side by side in one compound, none joined to another.
TopoDS_Shape tst_Compound(std::vector<TopoDS_Shape> const& shapes);

// A 10-cube from the origin whose edges along x at (y 0, z 10) and
// (y 10, z 0) are cut by chamfers 0.02 wide: two strip faces of
// 10 x 0.028 among six wide ones.
TopoDS_Shape tst_ChamferedBox();

// The cylinder of tst_Cylinder whose side face's edges have lost their
// curves in its parameters, as some imported files give them: the face
// cannot be laid out in its parameters, so its automatic partition fails.
TopoDS_Shape tst_CylinderWithBareSide();

// A sheet body: a rectangular grid of nx by ny unit squares in the plane
// z = 0, sharing their edges (nx * ny faces).
TopoDS_Shape tst_PatternedPlate(int nx, int ny);

// A model of one planar face in z = 0 over the polygon (counter-clockwise,
// closed for you).
std::unique_ptr<gml_GeometricModel> tst_PolygonFace(std::vector<std::array<double, 2>> const& points);

// A model of the solid sewn from planar polygons (each closed for you).
std::unique_ptr<gml_GeometricModel> tst_SewnSolid(std::vector<std::vector<gp_Pnt>> const& faces);

// Expects the two models to have the same counts of cells, faces, edges and
// vertices and the same volume.
void tst_ExpectSameBody(gml_GeometricModel const& a, gml_GeometricModel const& b);

// A private temporary directory, removed with the files named through it.
class tst_TempDir {
public:
  tst_TempDir();
  ~tst_TempDir();
  tst_TempDir(tst_TempDir const&) = delete;
  tst_TempDir& operator=(tst_TempDir const&) = delete;
  std::string File(std::string const& name);

private:
  std::string path_;
  std::vector<std::string> files_;
};

// The box 0..1 x 0..2 x 0..3 holding a face inside it (0.2..0.8 x
// 0.5..1.5 at z = 1.5): a solid whose cell is in front of that face and
// behind it.
TopoDS_Shape tst_BoxWithInsideFace();

// The face of the cell with the cell in front of it and behind it, or null.
gml_FaceGI* tst_InsideFace(gml_CellGI const* cell);
