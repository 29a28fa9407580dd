#pragma once
// The machined plate the sketcher's tests project and import, built with
// the kernel.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

// The plate [0, 60] x [0, 40] x [0, 10] with a through hole (radius 4 at
// (15, 20)), a half-cylinder notch in its back side (radius 5 at (45, 40)),
// a half-elliptical cut in its front side (semi-axes 6 along x and 3, at
// (30, 0)) and its left end slanted from z = 4 at x = 0 to the top at x = 8.
inline TopoDS_Shape Plate() {
  TopoDS_Shape plate = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(60, 40, 10)).Shape();
  auto cut = [&](TopoDS_Shape const& tool) { plate = BRepAlgoAPI_Cut(plate, tool).Shape(); };
  gp_Dir const z(0, 0, 1);
  cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(15, 20, -1), z), 4, 12).Shape());
  cut(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(45, 40, -1), z), 5, 12).Shape());
  // Exactly as high as the plate, so the cut keeps the prism's ellipses.
  TopoDS_Edge rim = BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(30, 0, 0), z, gp_Dir(1, 0, 0)), 6, 3));
  cut(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(rim).Wire(), true).Face(),
                            gp_Vec(0, 0, 10))
          .Shape());
  BRepBuilderAPI_MakePolygon wedge(gp_Pnt(-1, -1, 3.25), gp_Pnt(-1, -1, 12), gp_Pnt(32.0 / 3, -1, 12), true);
  cut(BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wedge.Wire(), true).Face(), gp_Vec(0, 42, 0)).Shape());
  return plate;
}
