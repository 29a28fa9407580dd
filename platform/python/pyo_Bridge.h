#pragma once
// The one generic bridge between scripting values and Python (pybind11).
// Every omu_InterfaceObj appears as a trevlin.InterfaceObj whose attributes
// are dispatched through its scripting tables; repositories
// (omu_DictIntObjBase) behave as mappings; enumeration values appear as
// trevlin.SymbolicConstant; the other values become the matching Python
// values. Failures of this library cross into Python as their kinds.
//
// Internal to the platform's Python layer and the trevlin extension: the
// rest of the system uses pyo_Module, pyo_Root.h, pyt_InterpreterRole and
// cmdK_CommandDeliveryRole, which keep Python out of their headers.
#include <pybind11/pybind11.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_Primitive.h"

namespace pyo {
namespace py = pybind11;

// Values in both directions. ToPython takes an owned value over.
py::object ToPython(std::shared_ptr<omu_Primitive> value);
py::object ToPython(omu_Owned owned);
std::shared_ptr<omu_Primitive> FromPython(py::handle value);
omu_Arguments MakeArguments(py::args const& args, py::kwargs const& kwargs);

// Raises the exception in Python (sets the error indicator and throws
// py::error_already_set).
[[noreturn]] void RaiseInPython(nex_Exception const& e);

// Raises a built-in kind, or the library's error kind, with the text.
[[noreturn]] void RaiseStandard(PyObject* kind, char const* text);
[[noreturn]] void RaiseLibraryError(char const* text);

// Runs f; failures of this library become Python exceptions of its kinds or
// of the matching built-in kinds (never RuntimeError).
template <class F>
auto Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (py::error_already_set&) {
    throw;
  } catch (nex_Exception const& e) {
    RaiseInPython(e);
  } catch (std::bad_alloc const&) {
    PyErr_NoMemory();
    throw py::error_already_set();
  } catch (py::cast_error const&) {
    // pybind11's own text names its build options, not the value.
    RaiseStandard(PyExc_TypeError, "a value has a type that the call cannot take");
  } catch (std::out_of_range const& e) {
    RaiseStandard(PyExc_IndexError, e.what());
  } catch (std::invalid_argument const& e) {
    RaiseStandard(PyExc_ValueError, e.what());
  } catch (std::exception const& e) {
    // Stream and other standard failures: the library's own error kind.
    RaiseLibraryError(e.what());
  }
}

// Fills the trevlin module (types, exceptions, functions, `mdb`). Takes
// the module as a PyObject*: functions with pybind11 types in their
// signature are hidden from other shared objects.
void PopulateTrevlinModule(PyObject* module);
// The trevlin module of this interpreter, made and registered when absent.
py::module_ TrevlinModule();
// The Python exception type for a kind ("ValueError", "RangeError", a
// module's exception name; the library error type otherwise).
py::object ExceptionType(char const* kind);
// The exception object last raised by RaiseInPython and a copy of the
// exception it came from (null when the object is another).
nex_Exception const* TranslatedException(PyObject* pythonException);
}  // namespace pyo
