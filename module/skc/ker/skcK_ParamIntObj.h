#pragma once
// A constrained sketch's parameters: sketch.parameters ("SketchParameters",
// keyed by name, a seven-column Summary, renaming that rewrites every
// expression using the old name) and one parameter
// ("ConstrainedSketchParameter": value, name, expression, path;
// setValues(path=, expression=, previousParameter='-1')). Both hold the
// model name, the sketch id (and the parameter's name) and look them up at
// each use; a parameter gone names itself.
#include "cow_2DArray.h"
#include "cow_String.h"
#include "omu_DictIntObjABC.h"

class skc_Sketch;
class skm_Parameter;

// "Sketch parameter '<name>' does not exist." as a nex_TextException.
[[noreturn]] void skcK_ThrowParameterGone(cow_String const& name);

class skcK_ParamDictIntObj : public omu_DictIntObjABC<cow_String> {
public:
  skcK_ParamDictIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId);
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  // Name, path, value ("geometryFormat"), expression, reference flag of
  // the tied dimension, position, kind; one row per parameter.
  cow_2DArray<cow_String> Summary() const;
  // Renames the parameter and every use of it in the expressions; a name
  // the engine refuses ends the call and changes nothing. An unknown name
  // changes nothing.
  void ChangeKey(cow_String const& fromName, cow_String const& toName);
  omu_Owned Copy() const override { return std::make_unique<skcK_ParamDictIntObj>(*this); }

private:
  skc_Sketch const& ConstGetSketch() const;
  cow_String modelName_;
  unsigned sketchId_;
};

class skcK_ParamIntObj : public omu_InterfaceObj {
public:
  skcK_ParamIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                   cow_String const& name);
  static char const* TypeName() { return "ConstrainedSketchParameter"; }
  omu_Owned GetValue();
  omu_Owned GetName();
  omu_Owned GetExpression();
  omu_Owned GetPath();
  // A new path and expression (defaults: as they are), and the parameter
  // moved after previousParameter ("-1": left in place). An expression the
  // engine refuses ends the call; the parameter keeps its old one and
  // nothing is committed.
  omu_Owned setValues(omu_Arguments& args);
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  omu_Owned Copy() const override { return std::make_unique<skcK_ParamIntObj>(*this); }
  static methodTable const methods[];
  static memberTable const members[];

private:
  skm_Parameter const& ConstGetParameter() const;
  cow_String modelName_;
  unsigned sketchId_;
  cow_String name_;
};
