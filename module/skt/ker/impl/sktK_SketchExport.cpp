#include "sktK_SketchExport.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "gml_File.h"
#include "ske_Sketch.h"
#include "sktK_SketchIntObjMessage.h"

namespace {
// The section's faces, else a compound of the paths' wires; null for none.
TopoDS_Shape SketchBody(ske_Sketch& sketch) {
  if (sketch.MakeSection()) return sketch.ProfileFace();
  int const paths = sketch.MakePaths();
  if (paths <= 0) return TopoDS_Shape();
  TopoDS_Compound wires;
  BRep_Builder builder;
  builder.MakeCompound(wires);
  bool any = false;
  for (int i = 1; i <= paths; ++i) {
    bool closed = false;
    TopoDS_Wire const wire = sketch.GetWire(i, closed);
    if (wire.IsNull()) continue;
    builder.Add(wires, wire);
    any = true;
  }
  return any ? TopoDS_Shape(wires) : TopoDS_Shape();
}
}  // namespace

void sktK_WriteSketchToFile(ske_Sketch const& sketch, std::function<bool(TopoDS_Shape const&)> const& write) {
  // Built on a copy, brought up to date: the stored sketch keeps its state.
  ske_Sketch copy(sketch);
  copy.RecalculateIPsDims();
  TopoDS_Shape const body = SketchBody(copy);
  if (body.IsNull() || !write(body)) sktK_ThrowText(sktK_SketchIntObjMessage(sktK_CANNOT_EXPORT));
}

void sktK_WriteSketchToFile(ske_Sketch const& sketch, gml_File& file) {
  sktK_WriteSketchToFile(sketch, [&](TopoDS_Shape const& body) {
    file.SetBodies({body});
    return file.WriteBodies();
  });
}
