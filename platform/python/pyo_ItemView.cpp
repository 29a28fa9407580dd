#include "pyo_ItemView.h"

#include <algorithm>
#include <unordered_map>

#include "omu_InterfaceObj.h"
#include "omu_ItemMembers.h"

namespace pyo {
namespace {

struct ItemIterator {
  PyObject_HEAD
  PyObject* sequence;
  omu_InterfaceObj* obj;
  omu_ItemMembers const* members;
  int next;
  int count;
  // The integers of the items' integer lists made so far, by value: the
  // node numbers of a mesh's elements come again in each element around a
  // node, and one object each serves them all.
  PyObject** ints;
  Py_ssize_t intCount;
};

struct ItemView {
  PyObject_HEAD
  ItemIterator* iterator;  // keeps the sequence and `obj` alive
  omu_InterfaceObj* obj;
  omu_ItemMembers const* members;
  int index;
  PyObject* item;  // the item's object once made
};

PyTypeObject viewType = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject iteratorType = {PyVarObject_HEAD_INIT(nullptr, 0)};

// New reference to the object of item `index`, or null with the error set.
PyObject* MakeItem(omu_InterfaceObj& obj, int index) {
  try {
    return Guard([&] { return ToPython(obj.SequenceItem(index)); }).release().ptr();
  } catch (py::error_already_set& e) {
    e.restore();
    return nullptr;
  }
}

// Borrowed: the view's item, made at the first need.
PyObject* ItemOf(ItemView* v) {
  if (!v->item) v->item = MakeItem(*v->obj, v->index);
  return v->item;
}

// Element types are few: one Python string each.
PyObject* TextObject(char const* text) {
  static std::unordered_map<char const*, PyObject*> made;
  auto it = made.find(text);
  if (it != made.end()) {
    Py_INCREF(it->second);
    return it->second;
  }
  PyObject* s = PyUnicode_InternFromString(text);
  if (!s) return nullptr;
  made.emplace(text, s);
  Py_INCREF(s);
  return s;
}

// Values from 0 below this share their objects; others are made each time.
constexpr Py_ssize_t kSharedInts = Py_ssize_t(1) << 26;

// New reference to the integer, through the iterator's table.
PyObject* IntObject(ItemIterator* it, int value) {
  if (value < 0 || value >= kSharedInts) return PyLong_FromLong(value);
  Py_ssize_t const at = value;
  if (at >= it->intCount) {
    Py_ssize_t count = std::max<Py_ssize_t>(1024, it->intCount);
    while (count <= at) count *= 2;
    auto** grown = static_cast<PyObject**>(PyMem_Realloc(it->ints, std::size_t(count) * sizeof(PyObject*)));
    if (!grown) return PyErr_NoMemory();
    std::fill(grown + it->intCount, grown + count, nullptr);
    it->ints = grown;
    it->intCount = count;
  }
  PyObject*& slot = it->ints[at];
  if (!slot) slot = PyLong_FromLong(value);
  Py_XINCREF(slot);
  return slot;
}

PyObject* ToObject(ItemIterator* it, omu_ItemMembers::Value const& v) {
  switch (v.form) {
    case omu_ItemMembers::Integer: return PyLong_FromLongLong(v.integer);
    case omu_ItemMembers::Text: return TextObject(v.text);
    case omu_ItemMembers::Integers:
    case omu_ItemMembers::Reals: {
      PyObject* t = PyTuple_New(v.count);
      if (!t) return nullptr;
      for (int k = 0; k < v.count; ++k) {
        PyObject* x = v.form == omu_ItemMembers::Integers ? IntObject(it, v.integers[k]) : PyFloat_FromDouble(v.reals[k]);
        if (!x) {
          Py_DECREF(t);
          return nullptr;
        }
        PyTuple_SET_ITEM(t, k, x);
      }
      // Numbers alone make no cycle: the collector need not look at it.
      PyObject_GC_UnTrack(t);
      return t;
    }
    case omu_ItemMembers::NotHere: break;
  }
  return nullptr;
}

PyObject* ViewGetAttr(PyObject* self, PyObject* name) {
  auto* v = reinterpret_cast<ItemView*>(self);
  Py_ssize_t n = 0;
  char const* s = PyUnicode_Check(name) ? PyUnicode_AsUTF8AndSize(name, &n) : nullptr;
  if (!s) PyErr_Clear();
  if (s && !(n > 1 && s[0] == '_' && s[1] == '_')) {
    omu_ItemMembers::Value value;
    try {
      value = v->members->ItemMember(v->index, std::string_view(s, std::size_t(n)));
    } catch (...) {
      value.form = omu_ItemMembers::NotHere;  // the item's object says what is wrong
    }
    if (value.form != omu_ItemMembers::NotHere) return ToObject(v->iterator, value);
  }
  PyObject* item = ItemOf(v);
  return item ? PyObject_GetAttr(item, name) : nullptr;
}

int ViewSetAttr(PyObject* self, PyObject* name, PyObject* value) {
  PyObject* item = ItemOf(reinterpret_cast<ItemView*>(self));
  return item ? PyObject_SetAttr(item, name, value) : -1;
}

PyObject* ViewRepr(PyObject* self) {
  PyObject* item = ItemOf(reinterpret_cast<ItemView*>(self));
  return item ? PyObject_Repr(item) : nullptr;
}

Py_hash_t ViewHash(PyObject* self) {
  PyObject* item = ItemOf(reinterpret_cast<ItemView*>(self));
  return item ? PyObject_Hash(item) : -1;
}

PyObject* ViewCompare(PyObject* a, PyObject* b, int op) {
  try {
    return PyObject_RichCompare(Unwrapped(a).ptr(), Unwrapped(b).ptr(), op);
  } catch (py::error_already_set& e) {
    e.restore();
    return nullptr;
  }
}

PyObject* ViewDir(PyObject* self, PyObject*) {
  PyObject* item = ItemOf(reinterpret_cast<ItemView*>(self));
  return item ? PyObject_Dir(item) : nullptr;
}

PyMethodDef viewMethods[] = {{"__dir__", ViewDir, METH_NOARGS, nullptr}, {nullptr, nullptr, 0, nullptr}};

void ViewDealloc(PyObject* self) {
  auto* v = reinterpret_cast<ItemView*>(self);
  Py_XDECREF(v->item);
  Py_XDECREF(reinterpret_cast<PyObject*>(v->iterator));
  PyObject_Free(self);
}

PyObject* IteratorNext(PyObject* self) {
  auto* it = reinterpret_cast<ItemIterator*>(self);
  if (it->next >= it->count) return nullptr;
  int const index = it->next++;
  if (!it->members) return MakeItem(*it->obj, index);
  ItemView* v = PyObject_New(ItemView, &viewType);
  if (!v) return nullptr;
  Py_INCREF(self);
  v->iterator = it;
  v->obj = it->obj;
  v->members = it->members;
  v->index = index;
  v->item = nullptr;
  return reinterpret_cast<PyObject*>(v);
}

PyObject* IteratorLengthHint(PyObject* self, PyObject*) {
  auto* it = reinterpret_cast<ItemIterator*>(self);
  return PyLong_FromLong(it->count - it->next);
}

PyMethodDef iteratorMethods[] = {{"__length_hint__", IteratorLengthHint, METH_NOARGS, nullptr},
                                 {nullptr, nullptr, 0, nullptr}};

void IteratorDealloc(PyObject* self) {
  auto* it = reinterpret_cast<ItemIterator*>(self);
  for (Py_ssize_t i = 0; i < it->intCount; ++i) Py_XDECREF(it->ints[i]);
  PyMem_Free(it->ints);
  Py_XDECREF(it->sequence);
  PyObject_Free(self);
}

}  // namespace

void ReadyItemViews() {
  if (viewType.tp_flags & Py_TPFLAGS_READY) return;
  viewType.tp_name = "trevlin.SequenceItem";
  viewType.tp_basicsize = sizeof(ItemView);
  viewType.tp_flags = Py_TPFLAGS_DEFAULT;
  viewType.tp_dealloc = ViewDealloc;
  viewType.tp_getattro = ViewGetAttr;
  viewType.tp_setattro = ViewSetAttr;
  viewType.tp_repr = ViewRepr;
  viewType.tp_hash = ViewHash;
  viewType.tp_richcompare = ViewCompare;
  viewType.tp_methods = viewMethods;
  iteratorType.tp_name = "trevlin.SequenceIterator";
  iteratorType.tp_basicsize = sizeof(ItemIterator);
  iteratorType.tp_flags = Py_TPFLAGS_DEFAULT;
  iteratorType.tp_dealloc = IteratorDealloc;
  iteratorType.tp_iter = PyObject_SelfIter;
  iteratorType.tp_iternext = IteratorNext;
  iteratorType.tp_methods = iteratorMethods;
  if (PyType_Ready(&viewType) < 0 || PyType_Ready(&iteratorType) < 0) throw py::error_already_set();
}

py::object IterateSequence(py::handle sequence, omu_InterfaceObj& obj) {
  ReadyItemViews();
  ItemIterator* it = PyObject_New(ItemIterator, &iteratorType);
  if (!it) throw py::error_already_set();
  Py_INCREF(sequence.ptr());
  it->sequence = sequence.ptr();
  it->obj = &obj;
  it->members = obj.ItemMembers();
  it->next = 0;
  it->count = obj.SequenceLength();
  it->ints = nullptr;
  it->intCount = 0;
  return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(it));
}

py::handle Unwrapped(py::handle h) {
  if (!h || Py_TYPE(h.ptr()) != &viewType) return h;
  PyObject* item = ItemOf(reinterpret_cast<ItemView*>(h.ptr()));
  if (!item) throw py::error_already_set();
  return item;
}

}  // namespace pyo
