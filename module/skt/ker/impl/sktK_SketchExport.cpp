#include "sktK_SketchExport.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "gml_File.h"
#include "gml_GeometryTranslator.h"
#include "nex_Exception.h"
#include "ske_Sketch.h"
#include "sktK_SketchIntObjMessage.h"
#include "utl_FilePath.h"
#include "utl_TempDirectory.h"

TopoDS_Shape sktK_SketchBody(gml_BaseSketch& sketch) {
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

void sktK_WriteSketchToFile(ske_Sketch const& sketch, std::function<bool(TopoDS_Shape const&)> const& write) {
  // Built on a copy, brought up to date: the stored sketch keeps its state.
  ske_Sketch copy(sketch);
  copy.RecalculateIPsDims();
  TopoDS_Shape const body = sktK_SketchBody(copy);
  if (body.IsNull() || !write(body)) sktK_ThrowText(sktK_SketchIntObjMessage(sktK_CANNOT_EXPORT));
}

void sktK_WriteSketchToFile(ske_Sketch const& sketch, gml_File& file) {
  sktK_WriteSketchToFile(sketch, [&](TopoDS_Shape const& body) {
    file.SetBodies({body});
    return file.WriteBodies();
  });
}

void sktK_ExportThroughSat(cow_String const& fileName, char const* cannotCreate,
                           std::function<void(gml_SatFile&)> const& fill, sktK_SatTranslation const& translate) {
  gml_GeometryTranslator const translator;
  translator.CheckLegalFileName(fileName.Std(), "export");
  std::string const temporary = "_" + utl_FilePath(fileName, cow_String()).GetBaseName().Std() + ".sat";
  utl_TempDirectory const directory("trevlin-export-");
  std::string const satPath = directory.File(temporary);
  try {
    translator.CheckLegalFileName(satPath, "export");
  } catch (nex_Exception const&) {
    atr_String text(cannotCreate);
    text.ReplaceNonTranslated("%s", temporary.c_str());
    NEX_THROW(nex_TextException(text));
  }
  gml_SatFile sat(satPath, "export");
  fill(sat);
  translate(translator, fileName.Std(), satPath);
}

sktK_SatTranslation sktK_ToIges(int flavor) {
  return [flavor](gml_GeometryTranslator const& t, std::string const& target, std::string const& sat) {
    t.SatToIges(target, sat, flavor);
  };
}

sktK_SatTranslation sktK_ToVda() {
  return [](gml_GeometryTranslator const& t, std::string const& target, std::string const& sat) {
    t.SatToVda(target, sat);
  };
}

sktK_SatTranslation sktK_ToStep() {
  return [](gml_GeometryTranslator const& t, std::string const& target, std::string const& sat) {
    t.SatToStep(target, sat);
  };
}
