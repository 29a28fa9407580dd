#pragma once
// The interpreter role: runs command text in the process's Python
// interpreter, in one command namespace that lasts the session (so that
// journal variables bound by one command serve the next), where `mdb`, the
// trevlin module and the modules' Python modules are bound.
//
// A failure is thrown: an exception of this library that crossed into
// Python comes back as itself (same type, same text); any other Python
// failure as pyt_PythonException carrying the Python kind and its text.
#include <memory>
#include <string>

#include "cow_String.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_CommandException.h"

// A Python failure of command text: PythonType is the Python exception's
// class name, the text its message.
class pyt_PythonException : public nex_CommandException {
public:
  pyt_PythonException(char const* pythonType, atr_String const& message, std::shared_ptr<void> pyException = nullptr)
      : type_(pythonType), message_(message), pyException_(std::move(pyException)) {}
  atr_String AsString() const override { return message_; }
  char const* PythonType() const override { return type_.c_str(); }
  // The Python exception object (a PyObject*), kept while this lives.
  void* PythonException() const { return pyException_.get(); }
  NEX_CONCRETE_EXCEPTION(pyt_PythonException)
private:
  std::string type_;
  atr_String message_;
  std::shared_ptr<void> pyException_;
};

class omu_Primitive;

class pyt_InterpreterRole {
public:
  // Runs the text. With `journal`, a text that ran is appended to the
  // session journal (cmdK_CommandDeliveryRole). Answers true when it ran;
  // a failure is thrown (see above) and nothing is journalled.
  bool RunCommand(cow_String const& text, bool journal = false);
  // Refuses (value error) command text that cannot run as written: a null
  // character would cut it short.
  static void CheckCommandText(cow_String const& text);
  // Evaluates an expression in the command namespace and gives its repr.
  cow_String Evaluate(cow_String const& expression);
  // Binds a variable of the command namespace to a scripting value: the
  // host's way to hand commands an object it holds (the sketch of a
  // sketcher session). The name must be an identifier.
  void Bind(cow_String const& name, std::shared_ptr<omu_Primitive> value);
  // Drops the command namespace (a new one is made at the next command).
  void ResetNamespace();
  // True when a Python interpreter runs in this process.
  static bool InterpreterRunning();
  static pyt_InterpreterRole& Instance() { return *omi_Singleton<pyt_InterpreterRole>::Instance(); }
  ~pyt_InterpreterRole();
private:
  void* namespace_ = nullptr;  // PyObject* dict
};
