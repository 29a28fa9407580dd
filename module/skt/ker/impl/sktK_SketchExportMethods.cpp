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

omu_Owned sktK_SketchIntObj::writeAcisFile(omu_Arguments& args) {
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
omu_Owned sktK_SketchIntObj::ExportTranslated(cow_String const& fileName, Translate&& translate) {
  sktK_ExportThroughSat(
      fileName, "Cannot create temporary file %s",
      [&](gml_SatFile& sat) {
        bas_Mdb mdb = bas_Basis::Fetch();  // a copy, not written back
        sktK_WriteSketchToFile(GetSketch(mdb), sat);
      },
      translate);
  return nullptr;
}

omu_Owned sktK_SketchIntObj::writeIgesFile(omu_Arguments& args) {
  cow_String const fileName = args.Text("fileName");
  omu_PrimEnum<sktK_IgesFlavorEnm, 1> flavor(sktK_STANDARD);
  args.Enum(flavor, "flavor");
  int const number = flavor.NumericValue();
  return ExportTranslated(fileName, sktK_ToIges(number));
}

omu_Owned sktK_SketchIntObj::writeVdaFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"), sktK_ToVda());
}

omu_Owned sktK_SketchIntObj::writeStepFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"), sktK_ToStep());
}
