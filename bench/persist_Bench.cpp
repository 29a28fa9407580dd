// Writing and reading a database of 10,000 small objects (objects per second).
#include <benchmark/benchmark.h>

#include <memory>

#include "cls_TypeAdapter.h"
#include "cls_xo1DArrayList.h"

namespace {

cls_FieldHandle const hX("x", 0), hLabel("label", 1), hOn("on", 2), hItems("items", 0);

// A small stored object: a real, a label and a flag.
struct SmallObject {
  static unsigned TypeId() { return (990u << 16) + 1; }
  SmallObject() = default;
  explicit SmallObject(int i) : x(i * 0.5), label(cow_String("item-") << i), on(i % 2 == 0) {}
  explicit SmallObject(cls_ReadVisitor const& r)
      : x(r.ReadDouble(hX)), label(r.ReadString(hLabel)), on(r.ReadBool(hOn)), uid(r.GetUid()) {}
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(TypeId(), uid)) return;
    w.WriteDouble(hX, x);
    w.WriteString(hLabel, label);
    w.WriteBool(hOn, on);
  }
  bool operator==(SmallObject const& o) const { return uid == o.uid; }
  double x = 0;
  cow_String label;
  bool on = false;
  cls_Uid uid;
};

// The database root: the list of objects.
struct Root {
  static unsigned TypeId() { return (990u << 16) + 2; }
  Root() = default;
  explicit Root(cls_ReadVisitor const& r) : items(cls_ReadVisitor(r, hItems)), uid(r.GetUid()) {}
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(TypeId(), uid)) return;
    items.DBWrite(cls_WriteVisitor(w, hItems));
  }
  cls_xo1DArrayList<SmallObject> items;
  cls_Uid uid;
};

constexpr int kObjects = 10000;

cls_ClassRegistrar& Registrar() {
  static cls_ClassRegistrar* reg = [] {
    cls_ClassRegistrar* r = new cls_ClassRegistrar;
    r->AddClassMD(std::make_unique<cls_TypeAdapter<SmallObject>>("SmallObject", 800, cls_NoParent));
    r->AddClassMD(std::make_unique<cls_TypeAdapter<Root>>("Root", 800, cls_NoParent));
    return r;
  }();
  return *reg;
}

Root MakeRoot() {
  Root root;
  for (int i = 0; i < kObjects; ++i) root.items.Append(SmallObject(i));
  return root;
}

void BM_WriteDatabase(benchmark::State& state) {
  Root root = MakeRoot();
  for (auto _ : state) {
    cls_Writer w(&Registrar());
    root.DBWrite(w.Root());
    std::vector<uint8_t> bytes = w.Bytes();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WriteDatabase)->Unit(benchmark::kMillisecond);

void BM_ReadDatabase(benchmark::State& state) {
  cls_Writer w(&Registrar());
  MakeRoot().DBWrite(w.Root());
  std::vector<uint8_t> bytes = w.Bytes();
  for (auto _ : state) {
    cls_Reader reader(bytes, &Registrar());
    std::unique_ptr<Root> root(reader.ReadRoot<Root>(Root::TypeId()));
    benchmark::DoNotOptimize(root.get());
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ReadDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
