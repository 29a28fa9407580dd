#pragma once
// A proof, from the body's faces alone, that faces taken out of a solid
// leave a gap nothing can close, whatever else goes with them: every face
// a removal may leave or grow lies on the surface of a face left in the
// body, with the material on the same side, so when each face left either
// holds a direction d in its tangent plane everywhere (a plane along d, a
// cylinder about d) or is a plane facing along d, no face of what remains
// faces against d, the flux of d through its closed boundary cannot come
// back to zero, and no solid remains (the bottom of a plate whose other
// faces are its top, sides and bores).
//
// A false answer proves nothing: the kernel is then asked.
//
//   gml_GapCover cover(body);
//   if (!cover.CannotCover(faces)) ... ask the kernel
#include <vector>

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>

class gml_GapCover {
public:
  explicit gml_GapCover(TopoDS_Shape const& body);
  // True when no solid can remain once the faces (of the body) are gone.
  bool CannotCover(std::vector<TopoDS_Shape> const& faces) const;

  // A face's surface as the proof sees it: a plane's outward normal, or a
  // cylinder's axis.
  struct Surface {
    enum Kind { Plane, Cylinder, Other } kind = Other;
    gp_Dir direction;
  };

private:
  TopTools_IndexedMapOfShape faces_;
  std::vector<Surface> surfaces_;  // by face index - 1
};
