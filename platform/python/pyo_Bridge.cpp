#include "pyo_Bridge.h"

#include "omu_ArgumentReader.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "cmdK_CommandDeliveryRole.h"
#include "omu_CommandException.h"
#include "omu_DictIntObjABC.h"
#include "omu_InterfaceObj.h"
#include "omu_PrimEnum.h"
#include "omu_PrimTuple.h"
#include "pyo_ItemView.h"
#include "pyo_Module.h"
#include "pyo_Root.h"
#include "pyt_InterpreterRole.h"

namespace pyo {
namespace {

// The Python side of an interface object and of an enumeration value.
struct ObjectHandle {
  std::shared_ptr<omu_Primitive> value;
  omu_InterfaceObj& Obj() const { return *static_cast<omu_InterfaceObj*>(value.get()); }
  omu_DictIntObjBase* Mapping() const { return dynamic_cast<omu_DictIntObjBase*>(value.get()); }
};
struct ConstantHandle {
  std::shared_ptr<omu_Primitive> value;
  omu_PrimEnumBase& Enum() const { return *static_cast<omu_PrimEnumBase*>(value.get()); }
};

PyObject* trevlinModule = nullptr;  // borrowed from sys.modules or the extension

// The last exception raised from a library exception.
PyObject* lastRaised = nullptr;
std::unique_ptr<nex_Exception> lastTranslated;

py::str Text(cow_String const& s) { return py::str(s.Text(), s.Length()); }
py::str Text(atr_String const& s) { return py::str(s.Text(), s.Length()); }
// A Python string as UTF-8 text. A string that UTF-8 cannot hold (a lone
// surrogate) is a value error, as the codec's own failure would be.
cow_String FromStr(py::handle h) {
  Py_ssize_t size = 0;
  char const* text = PyUnicode_Check(h.ptr()) ? PyUnicode_AsUTF8AndSize(h.ptr(), &size) : nullptr;
  if (!text) {
    PyErr_Clear();
    if (!PyUnicode_Check(h.ptr())) RaiseStandard(PyExc_TypeError, "a string is required");
    RaiseStandard(PyExc_ValueError,
                  "a string holds a character that cannot be encoded as UTF-8 (a lone surrogate); "
                  "strings must be valid Unicode text");
  }
  return cow_String(std::string(text, std::size_t(size)));
}

py::object Subscript(omu_DictIntObjBase& m, py::handle key) {
  std::shared_ptr<omu_Primitive> k = FromPython(key);
  return ToPython(m.SubscriptValue(*k));
}

// A described method carries its documentation: "Name(signature)", "--",
// then the text, which Python reads as __text_signature__ and __doc__.
py::object BoundMethod(std::shared_ptr<omu_Primitive> holder, std::string const& name, cow_String const& doc) {
  auto call = [holder, name](py::args a, py::kwargs k) -> py::object {
    return Guard([&]() -> py::object {
      omu_Arguments args = MakeArguments(a, k);
      args.SetMethodName(cow_String(name));
      return ToPython(static_cast<omu_InterfaceObj*>(holder.get())->Call(cow_String(name), args));
    });
  };
  if (doc.IsEmpty()) return py::cpp_function(call, py::name(name.c_str()));
  py::options options;
  options.disable_function_signatures();
  return py::cpp_function(call, py::name(name.c_str()), py::doc(doc.Text()));
}

py::object GetAttribute(ObjectHandle const& self, py::str attribute) {
  return Guard([&]() -> py::object {
    std::string const name = FromStr(attribute).Std();
    omu_InterfaceObj& obj = self.Obj();
    cow_String n(name);
    if (name.size() > 4 && name.compare(0, 2, "__") == 0 && name.compare(name.size() - 2, 2, "__") == 0) {
      PyErr_SetString(PyExc_AttributeError, name.c_str());
      throw py::error_already_set();
    }
    if (obj.IsMethod(n)) return BoundMethod(self.value, name, obj.MethodDocumentation(n));
    bool found = false;
    omu_Owned member = obj.GetMember(n, found);
    if (found) return ToPython(std::move(member));
    obj.ThrowNoAttribute(n);
  });
}

void SetAttribute(ObjectHandle const& self, py::str attribute, py::handle value) {
  Guard([&] {
    cow_String name = FromStr(attribute);
    std::shared_ptr<omu_Primitive> v = FromPython(value);
    self.Obj().Set(name, *v);
  });
}

py::list Dir(ObjectHandle const& self) {
  return Guard([&] {
    std::vector<std::string> names;
    for (cow_String const& n : self.Obj().MethodList()) names.push_back(n.Std());
    for (cow_String const& n : self.Obj().MemberList()) names.push_back(n.Std());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    py::list out;
    for (auto const& n : names) out.append(py::str(n));
    return out;
  });
}

// The functions of the trevlin module: commands run as the host runs them,
// the journal, and the Python modules of the library.
class HostFunctions : public omu_InterfaceObj {
public:
  HostFunctions() { DescribeType("trevlin", methods, nullptr); }
  omu_Owned Copy() const override { return std::make_unique<HostFunctions>(*this); }

  omu_Owned ProcessCommand(omu_Arguments& args) {
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(args.Text("text"));
    return nullptr;
  }
  omu_Owned RunCommand(omu_Arguments& args) {
    return std::make_unique<omu_PrimBoolean>(pyt_InterpreterRole::Instance().RunCommand(args.Text("text"), args.Flag("journal")));
  }
  omu_Owned JournalFile(omu_Arguments&) {
    return std::make_unique<omu_PrimString>(cmdK_CommandDeliveryRole::Instance().JournalFile());
  }
  omu_Owned SetJournalFile(omu_Arguments& args) {
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(args.Text("path"));
    return nullptr;
  }
  omu_Owned Journalled(omu_Arguments&) {
    auto out = std::make_unique<omu_PrimList>();
    for (cow_String const& t : cmdK_CommandDeliveryRole::Instance().Journalled()) out->Put(t);
    return out;
  }
  omu_Owned Modules(omu_Arguments&) {
    auto out = std::make_unique<omu_PrimList>();
    for (pyo_Module* mod : pyo_Module::Modules()) out->Put(mod->Name());
    return out;
  }

private:
  static omu_ArgDesc const textArguments[];
  static omu_ArgDesc const runArguments[];
  static omu_ArgDesc const pathArguments[];
  static methodTable const methods[];
};

omu_ArgDesc const HostFunctions::textArguments[] = {
    {"text", omu_ARG_STRING, true, nullptr, "the command text", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const HostFunctions::runArguments[] = {
    {"text", omu_ARG_STRING, true, nullptr, "the command text", nullptr},
    {"journal", omu_ARG_BOOL, false, "False", "whether text that ran goes to the journal", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const HostFunctions::pathArguments[] = {
    {"path", omu_ARG_STRING, true, nullptr, "the journal file (empty: none)", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const HostFunctions::methods[] = {
    {"processCommand", OMU_METHOD(HostFunctions, ProcessCommand), 0, textArguments,
     "Runs command text as the host does: journalled when it succeeds."},
    {"runCommand", OMU_METHOD(HostFunctions, RunCommand), 0, runArguments,
     "Runs command text; answers whether it succeeded."},
    {"journalFile", OMU_METHOD(HostFunctions, JournalFile), 0, omu_NoArguments, "The journal file."},
    {"setJournalFile", OMU_METHOD(HostFunctions, SetJournalFile), 0, pathArguments,
     "Sets the file that journalled commands are appended to."},
    {"journalled", OMU_METHOD(HostFunctions, Journalled), 0, omu_NoArguments,
     "The command texts journalled so far."},
    {"modules", OMU_METHOD(HostFunctions, Modules), 0, omu_NoArguments, "The library's Python modules."},
    {nullptr, nullptr}};

void RegisterTypes(py::module_ m) {
  if (py::detail::get_type_info(typeid(ObjectHandle))) {
    // Registered by an earlier module object of this interpreter.
    m.attr("InterfaceObj") = py::type::of<ObjectHandle>();
    m.attr("SymbolicConstant") = py::type::of<ConstantHandle>();
    return;
  }
  py::class_<ObjectHandle>(m, "InterfaceObj")
      .def("__getattr__", &GetAttribute)
      .def("__setattr__", &SetAttribute)
      .def("__delattr__", [](ObjectHandle const& self, py::str name) {
        Guard([&] { self.Obj().DeleteMember(FromStr(name)); });
      })
      .def("__dir__", &Dir)
      .def("__repr__", [](ObjectHandle const& self) { return Guard([&] { return Text(self.Obj().FullRepr()); }); })
      .def("__eq__", [](ObjectHandle const& self, py::object other) {
        py::handle o = Unwrapped(other);
        if (!py::isinstance<ObjectHandle>(o)) return false;
        return Guard([&] { return *self.value == *o.cast<ObjectHandle const&>().value; });
      })
      .def("__ne__", [](ObjectHandle const& self, py::object other) {
        py::handle o = Unwrapped(other);
        if (!py::isinstance<ObjectHandle>(o)) return true;
        return Guard([&] { return !(*self.value == *o.cast<ObjectHandle const&>().value); });
      })
      .def("__hash__", [](ObjectHandle const& self) {
        return Guard([&] {
          cow_String path = self.Obj().BaseShortcut().PythonPath();
          return path.IsEmpty() ? std::hash<void const*>()(self.value.get()) : path.Hash();
        });
      })
      .def("__bool__", [](ObjectHandle const& self) {
        return Guard([&] {
          if (auto* m = self.Mapping()) return m->Count() > 0;
          int n = self.Obj().SequenceLength();
          return n != 0;
        });
      })
      .def("__len__", [](ObjectHandle const& self) {
        return Guard([&]() -> int {
          if (auto* m = self.Mapping()) return m->Count();
          int n = self.Obj().SequenceLength();
          if (n < 0) NEX_THROW(omu_TypeErrorException(atr_String("object of type '") << self.Obj().TypeString() << "' has no len()"));
          return n;
        });
      })
      .def("__getitem__", [](ObjectHandle const& self, py::object key) {
        return Guard([&]() -> py::object {
          if (auto* m = self.Mapping()) return Subscript(*m, key);
          int n = self.Obj().SequenceLength();
          if (n >= 0 && py::isinstance<py::slice>(key)) {
            Py_ssize_t start = 0, stop = 0, step = 1;
            if (PySlice_Unpack(key.ptr(), &start, &stop, &step) < 0) throw py::error_already_set();
            PySlice_AdjustIndices(n, &start, &stop, step);
            return ToPython(self.Obj().SequenceSlice(int(start), int(stop), int(step)));
          }
          if (n < 0 || !py::isinstance<py::int_>(key))
            NEX_THROW(omu_TypeErrorException(atr_String("'") << self.Obj().TypeString() << "' object is not subscriptable"));
          // Beyond the platform's range is out of range too (clipped, never
          // wrapped).
          Py_ssize_t i = PyNumber_AsSsize_t(key.ptr(), nullptr);
          if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
          if (i < 0) i += n;
          if (i < 0 || i >= n) NEX_THROW(omu_IndexErrorException(atr_String("index out of range")));
          return ToPython(self.Obj().SequenceItem(int(i)));
        });
      })
      .def("__add__", [](ObjectHandle const& self, py::object other) {
        return Guard([&]() -> py::object {
          std::shared_ptr<omu_Primitive> o = FromPython(other);
          return ToPython(self.Obj().AddOperation(*o));
        });
      })
      .def("__delitem__", [](ObjectHandle const& self, py::object key) {
        Guard([&] {
          auto* m = self.Mapping();
          if (!m) NEX_THROW(omu_TypeErrorException(atr_String("'") << self.Obj().TypeString() << "' object does not support item deletion"));
          m->DeleteKeyValue(*FromPython(key));
        });
      })
      .def("__contains__", [](ObjectHandle const& self, py::object key) {
        return Guard([&] {
          if (auto* m = self.Mapping()) return m->HasKeyValue(*FromPython(key));
          NEX_THROW(omu_TypeErrorException(atr_String("argument of type '") << self.Obj().TypeString() << "' is not iterable"));
        });
      })
      .def("__iter__", [](py::object selfObject) {
        ObjectHandle const& self = selfObject.cast<ObjectHandle const&>();
        return Guard([&]() -> py::object {
          if (auto* m = self.Mapping()) {
            py::list items;
            for (auto const& k : m->KeyValues()) items.append(ToPython(k));
            return items.attr("__iter__")();
          }
          if (self.Obj().SequenceLength() < 0)
            NEX_THROW(omu_TypeErrorException(atr_String("'") << self.Obj().TypeString() << "' object is not iterable"));
          return IterateSequence(selfObject, self.Obj());
        });
      });

  py::class_<ConstantHandle>(m, "SymbolicConstant")
      .def_property_readonly("name", [](ConstantHandle const& c) { return Text(c.Enum().GetString()); })
      .def("__repr__", [](ConstantHandle const& c) { return Text(c.Enum().GetString()); })
      .def("__str__", [](ConstantHandle const& c) { return Text(c.Enum().GetString()); })
      .def("__eq__", [](ConstantHandle const& c, py::object other) {
        if (py::isinstance<ConstantHandle>(other))
          return c.Enum().GetString() == other.cast<ConstantHandle const&>().Enum().GetString();
        return false;
      })
      .def("__ne__", [](ConstantHandle const& c, py::object other) {
        if (py::isinstance<ConstantHandle>(other))
          return !(c.Enum().GetString() == other.cast<ConstantHandle const&>().Enum().GetString());
        return true;
      })
      .def("__hash__", [](ConstantHandle const& c) { return c.Enum().GetString().Hash(); });
}

PyObject* NewException(char const* qualified, PyObject* base) {
  PyObject* type = PyErr_NewException(qualified, base, nullptr);
  if (!type) throw py::error_already_set();
  return type;
}

}  // namespace

// Values.

py::object ToPython(omu_Owned owned) { return ToPython(std::shared_ptr<omu_Primitive>(std::move(owned))); }

py::object ToPython(std::shared_ptr<omu_Primitive> value) {
  if (!value) return py::none();
  omu_Primitive& v = *value;
  switch (v.Code()) {
    case omu_Primitive::NoneCode: return py::none();
    case omu_Primitive::BooleanCode: return py::bool_(static_cast<omu_PrimBoolean&>(v).Value());
    case omu_Primitive::StringCode: return Text(static_cast<omu_PrimString&>(v).Value());
    case omu_Primitive::ExprCode: return Text(static_cast<omu_PrimExpr&>(v).Text());
    case omu_Primitive::TypeCode: return Text(static_cast<omu_PrimType&>(v).Name());
    default: break;
  }
  if (auto* n = dynamic_cast<omu_PrimNumber*>(&v)) {
    if (n->IsInteger()) return py::int_(n->AsInteger());
    return py::float_(n->AsDouble());
  }
  if (auto* t = dynamic_cast<omu_PrimTuple*>(&v)) {
    py::list items;
    for (int i = 0; i < t->Length(); ++i) items.append(ToPython(t->SharedItem(i)));
    if (t->Bracket() == '[') return std::move(items);
    return py::tuple(items);
  }
  if (auto* b = dynamic_cast<omu_PrimEnum<bool, 2>*>(&v)) return py::bool_(b->Value());
  if (dynamic_cast<omu_PrimEnumBase*>(&v)) return py::cast(ConstantHandle{value});
  if (auto* s = dynamic_cast<omu_PrimSequence*>(&v)) {
    py::list items;
    for (int i = 0; i < s->Length(); ++i) items.append(ToPython(s->Item(i)));
    return py::tuple(items);
  }
  if (dynamic_cast<omu_InterfaceObj*>(&v)) return py::cast(ObjectHandle{value});
  return Text(v.AsString(0));
}

namespace {
// Scripting values nest a few levels (points in tuples of picks); a deeper
// one is refused before its conversion could exhaust the stack.
constexpr int kMaxNesting = 256;
std::shared_ptr<omu_Primitive> FromPythonAt(py::handle h, int depth);
}  // namespace

std::shared_ptr<omu_Primitive> FromPython(py::handle h) { return FromPythonAt(h, 0); }

namespace {
std::shared_ptr<omu_Primitive> FromPythonAt(py::handle given, int depth) {
  py::handle h = Unwrapped(given);
  if (h.is_none()) return std::make_shared<omu_PrimNone>();
  if (py::isinstance<py::bool_>(h)) return std::make_shared<omu_PrimBoolean>(h.cast<bool>());
  if (py::isinstance<py::int_>(h)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(h.ptr(), &overflow);
    if (!overflow && v >= INT_MIN && v <= INT_MAX) return std::make_shared<omu_PrimNumber>(static_cast<int>(v));
    if (!overflow && v > INT_MAX && v <= static_cast<long long>(UINT_MAX))
      return std::make_shared<omu_PrimNumber>(static_cast<unsigned int>(v));
    PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to a scripting integer");
    throw py::error_already_set();
  }
  if (py::isinstance<py::float_>(h)) return std::make_shared<omu_PrimNumber>(h.cast<double>());
  if (py::isinstance<py::str>(h)) return std::make_shared<omu_PrimString>(FromStr(h));
  if (py::isinstance<py::tuple>(h) || py::isinstance<py::list>(h)) {
    if (depth >= kMaxNesting) {
      PyErr_SetString(PyExc_TypeError, "argument nested too deeply: tuples and lists may nest 256 levels");
      throw py::error_already_set();
    }
    bool list = py::isinstance<py::list>(h);
    auto seq = py::reinterpret_borrow<py::sequence>(h);
    auto tuple = std::make_shared<omu_PrimTuple>(int(seq.size()), list ? '[' : '(');
    for (auto item : seq) tuple->Put(FromPythonAt(item, depth + 1));
    return tuple;
  }
  if (py::isinstance<ObjectHandle>(h)) return h.cast<ObjectHandle const&>().value;
  if (py::isinstance<ConstantHandle>(h)) return h.cast<ConstantHandle const&>().value;
  std::string message = "unsupported argument type: ";
  message += Py_TYPE(h.ptr())->tp_name;
  PyErr_SetString(PyExc_TypeError, message.c_str());
  throw py::error_already_set();
}
}  // namespace

omu_Arguments MakeArguments(py::args const& args, py::kwargs const& kwargs) {
  omu_Arguments out(int(args.size() + kwargs.size()));
  for (auto a : args) out.Put(FromPython(a));
  for (auto item : kwargs) out.Put(FromPython(item.second), FromStr(item.first).Text());
  return out;
}

// Exceptions.

py::object ExceptionType(char const* kind) {
  py::module_ trevlin = TrevlinModule();
  std::string k(kind ? kind : "");
  if (k.empty() || k == "TrevlinError") return trevlin.attr("TrevlinError");
  if (k == "RangeError" || k == "AccessError") return trevlin.attr(k.c_str());
  for (pyo_Module* m : pyo_Module::Modules())
    for (auto const& e : m->Exceptions())
      if (e.name == k.c_str() && m->IsPublished())
        return py::reinterpret_borrow<py::module_>(static_cast<PyObject*>(m->PythonModule())).attr(k.c_str());
  py::module_ builtins = py::module_::import("builtins");
  if (py::hasattr(builtins, k.c_str())) {
    py::object t = builtins.attr(k.c_str());
    if (PyType_Check(t.ptr()) && PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(t.ptr()),
                                                  reinterpret_cast<PyTypeObject*>(PyExc_BaseException)))
      return t;
  }
  return trevlin.attr("TrevlinError");
}

void RaiseInPython(nex_Exception const& e) {
  if (auto const* p = dynamic_cast<pyt_PythonException const*>(&e); p && p->PythonException()) {
    auto* exc = static_cast<PyObject*>(p->PythonException());
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
    throw py::error_already_set();
  }
  char const* kind = "";
  if (auto const* c = dynamic_cast<nex_CommandException const*>(&e))
    kind = c->PythonType();
  else if (auto const* t = dynamic_cast<nex_TextException const*>(&e))
    kind = t->PythonType();
  else if (dynamic_cast<nex_OutOfMemoryException const*>(&e))
    kind = "MemoryError";
  py::object type = ExceptionType(kind);
  py::object instance = type(Text(e.AsString()));
  Py_XDECREF(lastRaised);
  lastRaised = instance.inc_ref().ptr();
  lastTranslated = e.Copy();
  PyErr_SetObject(type.ptr(), instance.ptr());
  throw py::error_already_set();
}

void RaiseStandard(PyObject* kind, char const* text) {
  PyErr_SetString(kind, text);
  throw py::error_already_set();
}

void RaiseLibraryError(char const* text) {
  py::object type = ExceptionType("TrevlinError");
  PyErr_SetString(type.ptr(), text);
  throw py::error_already_set();
}

nex_Exception const* TranslatedException(PyObject* pythonException) {
  return pythonException && pythonException == lastRaised ? lastTranslated.get() : nullptr;
}

// The trevlin module.

void PopulateTrevlinModule(PyObject* module) {
  auto m = py::reinterpret_borrow<py::module_>(module);
  trevlinModule = module;
  RegisterTypes(m);
  if (!py::hasattr(m, "TrevlinError")) {
    m.attr("TrevlinError") = py::reinterpret_steal<py::object>(NewException("trevlin.TrevlinError", PyExc_Exception));
    m.attr("RangeError") = py::reinterpret_steal<py::object>(NewException("trevlin.RangeError", PyExc_ValueError));
    // An object reached through a handle is gone (deleted or replaced).
    m.attr("AccessError") = py::reinterpret_steal<py::object>(
        NewException("trevlin.AccessError", m.attr("TrevlinError").ptr()));
  }
  m.attr("__getattr__") = py::cpp_function([](std::string const& name) -> py::object {
    if (name == "mdb") return Guard([] { return ToPython(std::shared_ptr<omu_Primitive>(pyo_RootObject())); });
    if (name == "session")
      if (std::shared_ptr<omu_InterfaceObj> session = pyo_SessionObject())
        return Guard([&session] { return ToPython(std::shared_ptr<omu_Primitive>(session)); });
    std::string text = "module 'trevlin' has no attribute '" + name + "'";
    PyErr_SetString(PyExc_AttributeError, text.c_str());
    throw py::error_already_set();
  });
  // The host's functions are methods of one described object, read by the
  // one reader as every scripting method is.
  auto host = std::make_shared<HostFunctions>();
  for (cow_String const& name : host->MethodList())
    m.attr(name.Text()) = BoundMethod(host, name.Std(), host->MethodDocumentation(name));
  // Every method table described so far: (type, method, arguments), each
  // argument as (keyword, kind, kind's name in errors, required, passing:
  // 0 position or keyword, 1 position, 2 keyword, 3 the rest); tests walk it.
  m.attr("_describedMethods") = py::cpp_function([] {
    static char const* const kinds[] = {"str", "int", "float", "bool", "sequence", "tuple", "enum", "object", "any"};
    py::list out;
    for (auto const& t : omu_InterfaceObj::DescribedTables())
      for (auto const* e = t.methods; e->name; ++e) {
        py::list arguments;
        for (auto const* a = e->arguments; a->keyword; ++a)
          arguments.append(py::make_tuple(a->keyword, kinds[a->kind], Text(omu_ArgumentReader::KindName(*a)),
                                          a->required, int(a->passing)));
        out.append(py::make_tuple(Text(t.typeName), e->name, py::tuple(arguments)));
      }
    return out;
  });
}

py::module_ TrevlinModule() {
  if (trevlinModule) return py::reinterpret_borrow<py::module_>(trevlinModule);
  py::dict modules = py::module_::import("sys").attr("modules");
  if (modules.contains("trevlin")) {
    auto m = py::reinterpret_borrow<py::module_>(modules["trevlin"]);
    if (py::hasattr(m, "TrevlinError")) {
      trevlinModule = m.ptr();
      return m;
    }
  }
  // An interpreter embedded by the host (or a test) without the extension.
  auto m = py::reinterpret_steal<py::module_>(PyModule_New("trevlin"));
  if (!m) throw py::error_already_set();
  modules["trevlin"] = m;
  PopulateTrevlinModule(m.ptr());
  return m;
}

}  // namespace pyo
