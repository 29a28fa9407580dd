#pragma once
// Persistence of sketches through the class-metadata database. A sketch is
// one record of class "ske_Sketch" or "skc_Sketch" (its settings) with the
// parent section "gml_BaseSketch": identity, placement, reference ties, id
// counters, and the store as columns (one list per field of each table:
// vertices, geometries, dimensions, constraints, parameters). Reading checks
// every column against the counts, ids against duplicates and kinds against
// their ranges, and every reference against the items read, so a damaged
// record throws cls_FileException and never gives a broken sketch.
#include <memory>

#include "cls_ClassMetadata.h"

class cls_ReadVisitor;
class cls_WriteVisitor;
class gml_BaseSketch;
class ske_Sketch;
class skc_Sketch;
class skm_Sketch;

constexpr int skm_Component = 41;
constexpr unsigned gml_BaseSketchTypeId = (unsigned(skm_Component) << 16) + 1;
constexpr unsigned ske_SketchTypeId = (unsigned(skm_Component) << 16) + 2;
constexpr unsigned skc_SketchTypeId = (unsigned(skm_Component) << 16) + 3;

// Writes and reads sketches as records; registers their classes.
class gml_SketchPersist {
public:
  // Writes the sketch as a record of its kind.
  static void Write(gml_BaseSketch const& sketch, cls_WriteVisitor const& w);
  // A new sketch of the kind the record holds.
  static std::unique_ptr<gml_BaseSketch> Read(cls_ReadVisitor const& r);
  // Registers "gml_BaseSketch", "ske_Sketch" and "skc_Sketch".
  static void RegisterClasses(cls_ClassRegistrar& registrar);

private:
  static void WriteBase(gml_BaseSketch const& s, cls_WriteVisitor const& w);
  static void ReadBase(gml_BaseSketch& s, cls_ReadVisitor const& r);
  static void WriteStore(skm_Sketch const& s, cls_WriteVisitor const& w);
  static void ReadStore(skm_Sketch& s, cls_ReadVisitor const& r);
  static void WriteSettings(ske_Sketch const& s, cls_WriteVisitor const& w);
  static void ReadSettings(ske_Sketch& s, cls_ReadVisitor const& r);
  static void WriteSettings(skc_Sketch const& s, cls_WriteVisitor const& w);
  static void ReadSettings(skc_Sketch& s, cls_ReadVisitor const& r);
};
