// The sketch object's exports to SAT, IGES, VDA-FS and STEP files. They
// change nothing: the body is made on a working copy that is dropped.
#include <cmath>

#include "bas_Mdb.h"
#include "gml_File.h"
#include "gml_GeometryTranslator.h"
#include "omu_Arguments.h"
#include "omu_PrimEnum.h"
#include "skcK_Enums.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Utils.h"
#include "sktK_SketchExport.h"

namespace {
// The sketch's body, or "Cannot export sketch." on the error channel.
TopoDS_Shape BodyOrError(skc_Sketch& sketch) {
  TopoDS_Shape const body = sktK_SketchBody(sketch);
  if (body.IsNull()) skcK_ReportError(skcK_SketchIntObj::MessageString(skcK_CANNOT_EXPORT));
  return body;
}

void Write(TopoDS_Shape const& body, gml_File& file) {
  file.SetBodies({body});
  if (!file.WriteBodies()) skcK_ReportError(skcK_SketchIntObj::MessageString(skcK_CANNOT_EXPORT));
}
}  // namespace

void skcK_SketchIntObj::ExportSketchBody(skc_Sketch& sketch, gml_File& file) {
  // Brought up to date first: what the edits touched is solved.
  sketch.Evaluate(1);
  Write(BodyOrError(sketch), file);
}

omu_Owned skcK_SketchIntObj::writeAcisFile(omu_Arguments& args) {
  cow_String const fileName = args.Text("fileName");
  double const version = args.Real("version", -1.0);
  bas_Mdb mdb = bas_Basis::Fetch();  // a copy, not written back
  skc_Sketch& sketch = GetSketch(mdb);
  // The body first: a sketch that gives none leaves the target alone.
  TopoDS_Shape const body = BodyOrError(sketch);
  gml_SatFile file(fileName.Std(), "export");
  if (version != -1.0) {
    long const n = long(std::trunc(version * 10.0));
    file.SetVersion(int(n / 10), int(n % 10));
  }
  Write(body, file);
  return nullptr;
}

omu_Owned skcK_SketchIntObj::ExportTranslated(cow_String const& fileName, sktK_SatTranslation const& translate) {
  sktK_ExportThroughSat(
      fileName, "Cannot create temporary file: %s",
      [&](gml_SatFile& sat) {
        sat.SetVersion(16, 0);
        bas_Mdb mdb = bas_Basis::Fetch();  // a copy, not written back
        ExportSketchBody(GetSketch(mdb), sat);
      },
      translate);
  return nullptr;
}

omu_Owned skcK_SketchIntObj::writeIgesFile(omu_Arguments& args) {
  cow_String const fileName = args.Text("fileName");
  omu_PrimEnum<skcK_IgesFlavorEnm, 1> flavor(skcK_STANDARD);
  args.Enum(flavor, "flavor");
  int const code = flavor.NumericValue();
  return ExportTranslated(fileName, sktK_ToIges(code));
}

omu_Owned skcK_SketchIntObj::writeVdaFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"), sktK_ToVda());
}

omu_Owned skcK_SketchIntObj::writeStepFile(omu_Arguments& args) {
  return ExportTranslated(args.Text("fileName"), sktK_ToStep());
}
