// The database codec for Python tests: a file's records as plain Python
// values, so that a test can change one record and write the file again
// whole (header and checksum made by the library's own encoder).
//   decode(data) -> (classes, root)
//   encode(classes, root) -> bytes
// classes: [typeId, version, parentTypeId, name] each.
// A record: {"type", "uid", "sections": [{"type", "version", "uid",
//   "fields": [[index, key, value], ...]}, ...]}.
// A value: [kind, ...] as the format's tags: [0]; [1|2|5, int]; [3, float];
//   [4, str]; [13, bytes]; [7, typeId]; [9, typeId, uid]; [8, record];
//   [10, [value, ...]]; [11, [[str, value], ...]]; [12, [[int, value], ...]].
#include <pybind11/pybind11.h>

#include "cls_Format.h"
#include "nex_Exception.h"

namespace py = pybind11;

namespace {

py::dict RecordOut(cls_Record const& r);

py::list ValueOut(cls_Value const& v) {
  py::list out;
  out.append(int(v.kind));
  switch (v.kind) {
    case cls_Value::None: break;
    case cls_Value::Int:
    case cls_Value::UInt:
    case cls_Value::Bool: out.append(v.i); break;
    case cls_Value::Double: out.append(v.d); break;
    case cls_Value::String: out.append(py::str(v.s)); break;
    case cls_Value::Blob: out.append(py::bytes(v.s)); break;
    case cls_Value::Null: out.append(v.typeId); break;
    case cls_Value::Ref:
      out.append(v.typeId);
      out.append(v.uid);
      break;
    case cls_Value::Record: out.append(RecordOut(*v.rec)); break;
    case cls_Value::List:
    case cls_Value::StrKeyed:
    case cls_Value::IntKeyed: {
      py::list items;
      for (cls_Item const& it : v.items->items) {
        if (v.kind == cls_Value::List) {
          items.append(ValueOut(it.value));
          continue;
        }
        py::list pair;
        if (v.kind == cls_Value::StrKeyed) pair.append(py::str(it.strKey));
        else pair.append(it.intKey);
        pair.append(ValueOut(it.value));
        items.append(pair);
      }
      out.append(items);
      break;
    }
  }
  return out;
}

py::dict RecordOut(cls_Record const& r) {
  py::list sections;
  for (cls_Section const& s : r.sections) {
    py::list fields;
    for (cls_Field const& f : s.fields) {
      py::list field;
      field.append(f.index);
      field.append(py::str(f.key));
      field.append(ValueOut(f.value));
      fields.append(field);
    }
    py::dict section;
    section["type"] = s.typeId;
    section["version"] = s.version;
    section["uid"] = s.uid;
    section["fields"] = fields;
    sections.append(section);
  }
  py::dict out;
  out["type"] = r.typeId;
  out["uid"] = r.uid;
  out["sections"] = sections;
  return out;
}

std::unique_ptr<cls_Record> RecordIn(py::handle h);

void ValueIn(py::handle h, cls_Value& v) {
  py::sequence s = py::reinterpret_borrow<py::sequence>(h);
  v.kind = cls_Value::Kind(s[0].cast<int>());
  switch (v.kind) {
    case cls_Value::None: break;
    case cls_Value::Int:
    case cls_Value::UInt:
    case cls_Value::Bool: v.i = s[1].cast<int64_t>(); break;
    case cls_Value::Double: v.d = s[1].cast<double>(); break;
    case cls_Value::String:
    case cls_Value::Blob: v.s = s[1].cast<std::string>(); break;
    case cls_Value::Null: v.typeId = s[1].cast<uint32_t>(); break;
    case cls_Value::Ref:
      v.typeId = s[1].cast<uint32_t>();
      v.uid = s[2].cast<uint64_t>();
      break;
    case cls_Value::Record: v.rec = RecordIn(s[1]); break;
    case cls_Value::List:
    case cls_Value::StrKeyed:
    case cls_Value::IntKeyed:
      v.items = std::make_unique<cls_Items>();
      for (py::handle item : s[1]) {
        v.items->items.emplace_back();
        cls_Item& it = v.items->items.back();
        if (v.kind == cls_Value::List) {
          ValueIn(item, it.value);
          continue;
        }
        py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
        if (v.kind == cls_Value::StrKeyed) it.strKey = pair[0].cast<std::string>();
        else it.intKey = pair[0].cast<int64_t>();
        ValueIn(pair[1], it.value);
      }
      break;
    default: throw py::value_error("unknown value kind");
  }
}

std::unique_ptr<cls_Record> RecordIn(py::handle h) {
  py::dict d = py::reinterpret_borrow<py::dict>(h);
  std::unique_ptr<cls_Record> r(new cls_Record);
  r->typeId = d["type"].cast<uint32_t>();
  r->uid = d["uid"].cast<uint64_t>();
  for (py::handle sh : d["sections"]) {
    py::dict sd = py::reinterpret_borrow<py::dict>(sh);
    r->sections.emplace_back();
    cls_Section& s = r->sections.back();
    s.typeId = sd["type"].cast<uint32_t>();
    s.version = sd["version"].cast<int32_t>();
    s.uid = sd["uid"].cast<uint64_t>();
    for (py::handle fh : sd["fields"]) {
      py::sequence f = py::reinterpret_borrow<py::sequence>(fh);
      s.fields.emplace_back();
      s.fields.back().index = f[0].cast<int32_t>();
      s.fields.back().key = f[1].cast<std::string>();
      ValueIn(f[2], s.fields.back().value);
    }
  }
  return r;
}

}  // namespace

PYBIND11_MODULE(cls_codec, m) {
  m.def("decode", [](py::bytes data) {
    std::string bytes = data;
    std::vector<cls_StoredClass> classes;
    std::unique_ptr<cls_Record> root;
    try {
      root = cls_Format::Decode(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), classes);
    } catch (nex_Exception const& e) {
      throw py::value_error(e.what());
    }
    py::list table;
    for (cls_StoredClass const& c : classes) table.append(py::make_tuple(c.typeId, c.version, c.parentTypeId, c.name));
    return py::make_tuple(table, RecordOut(*root));
  });
  m.def("encode", [](py::list table, py::dict root) {
    std::vector<cls_StoredClass> classes;
    for (py::handle h : table) {
      py::sequence c = py::reinterpret_borrow<py::sequence>(h);
      cls_StoredClass sc;
      sc.typeId = c[0].cast<uint32_t>();
      sc.version = c[1].cast<int32_t>();
      sc.parentTypeId = c[2].cast<uint32_t>();
      sc.name = c[3].cast<std::string>();
      classes.push_back(sc);
    }
    std::vector<uint8_t> bytes = cls_Format::Encode(*RecordIn(root), classes);
    return py::bytes(reinterpret_cast<char const*>(bytes.data()), bytes.size());
  });
}
