// The scripting sketch object's exports to SAT, IGES, VDA-FS and STEP files.
#include <cmath>

#include "gml_File.h"
#include "gml_GeometryTranslator.h"
#include "nex_Exception.h"
#include "omu_PrimEnum.h"
#include "sktK_Enums.h"
#include "sktK_SketchExport.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"
#include "utl_FilePath.h"
#include "utl_TempDirectory.h"

omu_Primitive* sktK_SketchIntObj::writeAcisFile(omu_Arguments& args) {
  cow_String const fileName = args.Text("fileName");
  double const version = args.Real("version", -1.0);
  gml_SatFile file(fileName.Std(), "export");
  if (version != -1.0) {
    long const n = long(std::trunc(version * 10.0));
    file.SetVersion(int(n / 10), int(n % 10));
  }
  bas_Mdb mdb = bas_Basis::Fetch();  // a copy, not written back
  sktK_WriteSketchToFile(GetSketch(mdb), file);
  return nullptr;
}

template <class Translate>
omu_Primitive* sktK_SketchIntObj::ExportTranslated(cow_String const& fileName, Translate&& translate) {
  gml_GeometryTranslator const translator;
  translator.CheckLegalFileName(fileName.Std(), "export");
  std::string const temporary = "_" + utl_FilePath(fileName, cow_String()).GetBaseName().Std() + ".sat";
  // The temporary file lies in a directory of its own, so it never meets a
  // file of the user's; the directory goes with it on every path.
  utl_TempDirectory const directory("trevlin-export-");
  std::string const satPath = directory.File(temporary);
  try {
    translator.CheckLegalFileName(satPath, "export");
  } catch (nex_Exception const&) {
    atr_String text("Cannot create temporary file %s");
    text.ReplaceNonTranslated("%s", temporary.c_str());
    sktK_ThrowText(text);
  }
  gml_SatFile sat(satPath, "export");
  bas_Mdb mdb = bas_Basis::Fetch();  // a copy, not written back
  sktK_WriteSketchToFile(GetSketch(mdb), sat);
  translate(translator, fileName.Std(), satPath);
  return nullptr;
}

omu_Primitive* sktK_SketchIntObj::writeIgesFile(omu_Arguments& args) {
  cow_String const fileName = args.Text("fileName");
  omu_PrimEnum<sktK_IgesFlavorEnm, 1> flavor(sktK_STANDARD);
  args.Enum(flavor, "flavor");
  int const number = flavor.NumericValue();
  return ExportTranslated(fileName, [number](gml_GeometryTranslator const& t, std::string const& target,
                                             std::string const& sat) { t.SatToIges(target, sat, number); });
}

omu_Primitive* sktK_SketchIntObj::writeVdaFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"),
                          [](gml_GeometryTranslator const& t, std::string const& target, std::string const& sat) {
                            t.SatToVda(target, sat);
                          });
}

omu_Primitive* sktK_SketchIntObj::writeStepFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"),
                          [](gml_GeometryTranslator const& t, std::string const& target, std::string const& sat) {
                            t.SatToStep(target, sat);
                          });
}
