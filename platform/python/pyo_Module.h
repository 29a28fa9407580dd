#pragma once
// A module's Python module: a name, a method table (module functions, as
// omu_InterfaceObj method records of the derived class), constants, type
// names and exception types. While an interpreter runs, the object is a
// real CPython module registered in sys.modules, so that `import <name>`
// works; made before an interpreter runs, it is published when one comes
// (the first command run, or `import trevlin`). Deleting it removes it from
// sys.modules.
//
//   class rgnK_PytModule : public pyo_Module {
//     static methodTable const methods[];
//     omu_Owned Region(omu_Arguments& args);
//   public:
//     rgnK_PytModule() : pyo_Module("regionToolset", methods, ImportAll) { DefineConstants(); }
//     void DefineConstants() override { DefineConstant(omu_PrimEnum<rgnK_SurfaceEnm, 1>()); }
//   };
#include <memory>
#include <vector>

#include "cow_List.h"
#include "omu_InterfaceObj.h"
#include "omu_PrimEnum.h"

class pyo_Module : public omu_InterfaceObj {
public:
  // How commands see the module: not at all, as `import <name>`, or also
  // as `from <name> import *`.
  enum ImportEnm { NoImport = 0, ImportModule = 1, ImportAll = 2 };

  pyo_Module(char const* name, methodTable const* methods, int importKind = ImportModule);
  pyo_Module(pyo_Module const&) = delete;
  pyo_Module& operator=(pyo_Module const&) = delete;
  ~pyo_Module() override;

  virtual void DefineConstants() {}
  // Every permissible text of the enumeration becomes a constant.
  void DefineConstant(omu_PrimEnumBase const& enumeration);
  void DefineConstant(char const* name, omu_Primitive const& value);
  // Records a scripting type defined by the module (listed in __types__).
  void DefineType(char const* typeName);
  // A Python exception type <module>.<name>, derived from a Python kind
  // ("ValueError", ...) or from trevlin.TrevlinError. Failures whose kind
  // (PythonType) is this name are raised as it.
  void DefineException(char const* name, char const* baseKind = "TrevlinError");

  cow_String const& Name() const { return name_; }
  int ImportKind() const { return importKind_; }
  bool IsPublished() const { return pyModule_ != nullptr; }
  // Creates the CPython module now if an interpreter runs.
  void Publish();

  struct Constant {
    cow_String name;
    std::shared_ptr<omu_Primitive> value;
    bool operator==(Constant const& o) const { return name == o.name && value == o.value; }
  };
  struct ExceptionType {
    cow_String name;
    cow_String base;
    bool operator==(ExceptionType const& o) const { return name == o.name && base == o.base; }
  };
  cow_List<Constant> const& Constants() const { return constants_; }
  cow_List<cow_String> const& Types() const { return types_; }
  cow_List<ExceptionType> const& Exceptions() const { return exceptions_; }
  void* PythonModule() const { return pyModule_; }  // the PyObject*, or null

  // The live modules in order of creation; by name (null when none).
  static std::vector<pyo_Module*> const& Modules();
  static pyo_Module* Find(cow_String const& name);
  static void PublishAll();

  cow_String TypeString() const override { return "module"; }
  cow_String AsString(int = 0) const override { return name_; }

private:
  void PublishConstant(Constant const& c);
  void PublishException(ExceptionType const& e);

  cow_String name_;
  int importKind_;
  cow_List<Constant> constants_;
  cow_List<cow_String> types_;
  cow_List<ExceptionType> exceptions_;
  void* pyModule_ = nullptr;
};
