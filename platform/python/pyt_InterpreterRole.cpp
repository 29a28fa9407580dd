#include "pyt_InterpreterRole.h"

#include <dlfcn.h>

#include <pybind11/eval.h>

#include "cmdK_CommandDeliveryRole.h"
#include "omu_Literal.h"
#include "omu_PrimEnum.h"
#include "pyo_Bridge.h"
#include "pyo_Module.h"
#include "pyo_Root.h"

namespace py = pybind11;

bool pyt_InterpreterRole::InterpreterRunning() {
  // The library does not link the interpreter: it runs inside python3, or
  // inside a program that embeds one, or without Python at all.
  using IsInitialized = int (*)();
  static auto isInitialized = reinterpret_cast<IsInitialized>(dlsym(RTLD_DEFAULT, "Py_IsInitialized"));
  return isInitialized && isInitialized();
}

pyt_InterpreterRole::~pyt_InterpreterRole() { ResetNamespace(); }

void pyt_InterpreterRole::ResetNamespace() {
  if (namespace_ && InterpreterRunning()) Py_DECREF(static_cast<PyObject*>(namespace_));
  namespace_ = nullptr;
}

namespace {

[[noreturn]] void ThrowNoInterpreter(cow_String const& text) {
  atr_String message("No Python interpreter is running; the command was not run: ");
  message << text;
  NEX_THROW(nex_TextException(message));
}

// The command namespace, with mdb and the modules bound afresh (and the
// session object).
py::dict CommandNamespace(void*& store) {
  py::module_ trevlin = pyo::TrevlinModule();
  pyo_Module::PublishAll();
  if (!store) {
    py::dict ns;
    ns["__builtins__"] = py::module_::import("builtins");
    ns["__name__"] = py::str("__trevlin_commands__");
    store = ns.release().ptr();
  }
  auto ns = py::reinterpret_borrow<py::dict>(static_cast<PyObject*>(store));
  ns["trevlin"] = trevlin;
  ns["mdb"] = pyo::ToPython(std::shared_ptr<omu_Primitive>(pyo_RootObject()));
  // The symbolic booleans that commands write for flags.
  ns["ON"] = pyo::ToPython(std::make_shared<omu_PrimOnOff>(true));
  ns["OFF"] = pyo::ToPython(std::make_shared<omu_PrimOnOff>(false));
  // The session object is bound once: commands that bind their own keep it.
  if (!ns.contains("session"))
    if (std::shared_ptr<omu_InterfaceObj> session = pyo_SessionObject())
      ns["session"] = pyo::ToPython(std::shared_ptr<omu_Primitive>(session));
  for (pyo_Module* m : pyo_Module::Modules()) {
    if (m->ImportKind() == pyo_Module::NoImport || !m->IsPublished()) continue;
    auto module = py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(m->PythonModule()));
    ns[m->Name().Text()] = module;
    if (m->ImportKind() == pyo_Module::ImportAll)
      for (auto item : module.attr("__dict__").cast<py::dict>()) {
        std::string key = item.first.cast<std::string>();
        if (!key.empty() && key[0] != '_') ns[key.c_str()] = item.second;
      }
  }
  return ns;
}

// A Python string as UTF-8, characters that UTF-8 cannot hold (a lone
// surrogate) written as escapes.
std::string Utf8(py::handle text) {
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace");
  if (!bytes) throw py::error_already_set();
  auto held = py::reinterpret_steal<py::bytes>(bytes);
  return std::string(held);
}

// A Python failure as the exception it stands for.
[[noreturn]] void Rethrow(py::error_already_set& e) {
  py::object value = e.value();
  if (nex_Exception const* original = pyo::TranslatedException(value.ptr())) {
    std::unique_ptr<nex_Exception> copy(original->Copy());
    copy->Propagate();  // keeps the original file and line
  }
  std::string type = Py_TYPE(value.ptr())->tp_name;
  std::size_t dot = type.rfind('.');
  if (dot != std::string::npos) type = type.substr(dot + 1);
  std::string message;
  try {
    py::tuple args = value.attr("args");
    if (args.size() == 1 && py::isinstance<py::str>(args[0]))
      message = Utf8(args[0]);
    else
      message = Utf8(py::str(value));
  } catch (py::error_already_set&) {
    message = type;
  }
  PyObject* held = value.inc_ref().ptr();
  std::shared_ptr<void> holder(held, [](void* p) {
    if (pyt_InterpreterRole::InterpreterRunning()) Py_DECREF(static_cast<PyObject*>(p));
  });
  NEX_THROW(pyt_PythonException(type.c_str(), atr_String(std::string_view(message)), holder));
}

}  // namespace

void pyt_InterpreterRole::CheckCommandText(cow_String const& text) {
  if (text.View().find('\0') != std::string_view::npos)
    NEX_THROW(omu_ValueErrorException(atr_String("The command text holds a null character; nothing was run.")));
}

bool pyt_InterpreterRole::RunCommand(cow_String const& text, bool journal) {
  CheckCommandText(text);
  if (!InterpreterRunning()) ThrowNoInterpreter(text);
  try {
    py::dict ns = CommandNamespace(namespace_);
    py::exec(py::str(text.Text(), text.Length()), ns);
  } catch (py::error_already_set& e) {
    Rethrow(e);
  }
  if (journal) cmdK_CommandDeliveryRole::Instance().Journal(text);
  return true;
}

void pyt_InterpreterRole::Bind(cow_String const& name, std::shared_ptr<omu_Primitive> value) {
  omu_CheckIdentifier(name.View(), "variable name");
  if (!InterpreterRunning()) ThrowNoInterpreter(name);
  try {
    py::dict ns = CommandNamespace(namespace_);
    ns[name.Text()] = pyo::ToPython(std::move(value));
  } catch (py::error_already_set& e) {
    Rethrow(e);
  }
}

cow_String pyt_InterpreterRole::Evaluate(cow_String const& expression) {
  if (!InterpreterRunning()) ThrowNoInterpreter(expression);
  try {
    py::dict ns = CommandNamespace(namespace_);
    py::object result = py::eval(py::str(expression.Text(), expression.Length()), ns);
    return cow_String(py::repr(result).cast<std::string>());
  } catch (py::error_already_set& e) {
    Rethrow(e);
  }
}
