#include "pyo_Module.h"

#include <algorithm>

#include "omu_Literal.h"
#include "pyo_Bridge.h"
#include "pyt_InterpreterRole.h"

namespace py = pybind11;

namespace {
std::vector<pyo_Module*>& Registry() {
  static std::vector<pyo_Module*> modules;
  return modules;
}

// A module function with its documentation and text signature.
py::object ModuleFunction(cow_String const& module, cow_String const& name, cow_String const& doc) {
  std::string moduleName = module.Std(), functionName = name.Std();
  py::options options;
  options.disable_function_signatures();
  return py::cpp_function([moduleName, functionName](py::args a, py::kwargs k) -> py::object {
    return pyo::Guard([&]() -> py::object {
      pyo_Module* m = pyo_Module::Find(cow_String(moduleName));
      if (!m) {
        atr_String text("The module ");
        text << omu_PythonLiteral(moduleName) << " is no longer available";
        NEX_THROW(nex_TextException(text));
      }
      omu_Arguments args = pyo::MakeArguments(a, k);
      args.SetMethodName(cow_String(functionName));
      return pyo::ToPython(m->Call(cow_String(functionName), args));
    });
  }, py::name(functionName.c_str()), py::doc(doc.Text()));
}
}  // namespace

pyo_Module::pyo_Module(char const* name, methodTable const* methods, int importKind)
    : name_(name), importKind_(importKind) {
  omu_CheckIdentifier(name_.View(), "module name");
  DescribeType(name, methods, nullptr, nullptr, nullptr);
  if (Find(name_)) {
    atr_String text("A Python module named ");
    text << omu_PythonLiteral(name_.View()) << " exists already";
    NEX_THROW(nex_TextException(text));
  }
  Registry().push_back(this);
  try {
    Publish();
  } catch (...) {
    Registry().erase(std::remove(Registry().begin(), Registry().end(), this), Registry().end());
    throw;
  }
}

pyo_Module::~pyo_Module() {
  Registry().erase(std::remove(Registry().begin(), Registry().end(), this), Registry().end());
  if (!pyModule_) return;
  if (pyt_InterpreterRole::InterpreterRunning()) {
    try {
      py::dict modules = py::module_::import("sys").attr("modules");
      if (modules.contains(name_.Text()) && modules[name_.Text()].ptr() == pyModule_)
        PyDict_DelItemString(modules.ptr(), name_.Text());
    } catch (py::error_already_set&) {
      PyErr_Clear();
    }
    Py_DECREF(static_cast<PyObject*>(pyModule_));
  }
  pyModule_ = nullptr;
}

std::vector<pyo_Module*> const& pyo_Module::Modules() { return Registry(); }

pyo_Module* pyo_Module::Find(cow_String const& name) {
  for (pyo_Module* m : Registry())
    if (m->name_ == name) return m;
  return nullptr;
}

void pyo_Module::PublishAll() {
  auto modules = Registry();
  for (pyo_Module* m : modules) m->Publish();
}

void pyo_Module::Publish() {
  if (pyModule_ || !pyt_InterpreterRole::InterpreterRunning()) return;
  pyo::TrevlinModule();
  PyObject* raw = PyModule_New(name_.Text());
  if (!raw) throw py::error_already_set();
  auto m = py::reinterpret_steal<py::module_>(raw);
  for (cow_String const& f : MethodList()) m.attr(f.Text()) = ModuleFunction(name_, f, MethodDocumentation(f));
  // Hidden functions (a leading underscore) are callable, though unlisted.
  for (auto const& t : DescribedTables()) {
    if (t.typeName != name_) continue;
    for (methodTable const* e = t.methods; e && e->name; ++e)
      if (e->name[0] == '_' && e->method && !py::hasattr(m, e->name))
        m.attr(e->name) = ModuleFunction(name_, cow_String(e->name), MethodDocumentation(cow_String(e->name)));
  }
  py::module_::import("sys").attr("modules")[name_.Text()] = m;
  pyModule_ = m.release().ptr();
  for (Constant const& c : constants_) PublishConstant(c);
  for (ExceptionType const& e : exceptions_) PublishException(e);
  py::tuple types(types_.Length());
  for (int i = 0; i < types_.Length(); ++i) types[std::size_t(i)] = py::str(types_.ConstGet(i).Text());
  py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(pyModule_)).attr("__types__") = types;
}

void pyo_Module::PublishConstant(Constant const& c) {
  if (!pyModule_) return;
  auto m = py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(pyModule_));
  m.attr(c.name.Text()) = pyo::ToPython(c.value);
}

void pyo_Module::PublishException(ExceptionType const& e) {
  if (!pyModule_) return;
  auto m = py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(pyModule_));
  if (py::hasattr(m, e.name.Text())) return;
  py::object base = pyo::ExceptionType(e.base.Text());
  cow_String qualified = name_ + "." + e.name;
  PyObject* type = PyErr_NewException(qualified.Text(), base.ptr(), nullptr);
  if (!type) throw py::error_already_set();
  m.attr(e.name.Text()) = py::reinterpret_steal<py::object>(type);
}

void pyo_Module::DefineConstant(omu_PrimEnumBase const& enumeration) {
  for (omu_PrimEnumBase::PrimEnumTableEl const* r = enumeration.Table(); r && r->text; ++r) {
    std::shared_ptr<omu_Primitive> value(enumeration.Copy());
    static_cast<omu_PrimEnumBase&>(*value).SetValue(r->text);
    Constant c{cow_String(r->text), value};
    constants_.Append(c);
    PublishConstant(c);
  }
}

void pyo_Module::DefineConstant(char const* name, omu_Primitive const& value) {
  omu_CheckIdentifier(name, "constant name");
  Constant c{cow_String(name), std::shared_ptr<omu_Primitive>(value.Copy())};
  constants_.Append(c);
  PublishConstant(c);
}

void pyo_Module::DefineType(char const* typeName) {
  types_.Append(cow_String(typeName));
  if (pyModule_) {
    auto m = py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(pyModule_));
    py::tuple types(types_.Length());
    for (int i = 0; i < types_.Length(); ++i) types[std::size_t(i)] = py::str(types_.ConstGet(i).Text());
    m.attr("__types__") = types;
  }
}

void pyo_Module::DefineException(char const* name, char const* baseKind) {
  omu_CheckIdentifier(name, "exception name");
  ExceptionType e{cow_String(name), cow_String(baseKind)};
  exceptions_.Append(e);
  PublishException(e);
}
