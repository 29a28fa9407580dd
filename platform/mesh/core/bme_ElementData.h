#pragma once
// Elements of a mesh, grouped in classes of one element type each.
//
// bme_ElementClass holds the elements of one type: a flat connectivity array
// (nodes per element entries a row) and a label a row. bme_ElementData holds
// the classes of a mesh and numbers their elements globally, in the order in
// which they were added; GetClassAndElemIndex maps a global element number to
// its class and its row in the class, GlobalIndex maps back. Elements are
// added to a class that belongs to an element data only through the element
// data, so that the two numberings stay in step.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bme_ElemCtrlParams.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"
#include "mem_NoFillAllocator.h"
#include "shp_Topology.h"

class omi_BlkBitVect;

class bme_ElementClass : public mem_AllocationOperators {
public:
  // An empty class of a catalogued type; an unknown name throws.
  explicit bme_ElementClass(char const* typeName);
  bme_ElementClass(bme_ElementClass const&) = default;
  bme_ElementClass& operator=(bme_ElementClass const&) = default;
  virtual ~bme_ElementClass() = default;

  // A class of `count` elements. The first form takes one node array per
  // element, allocated with new[], and frees them and the outer array; the
  // second and third take the rows packed in one array (the third as it
  // is, the second copied).
  static std::unique_ptr<bme_ElementClass> ConstructObject(int count, char const* typeName, int** connectivity);
  static std::unique_ptr<bme_ElementClass> ConstructObject(int count, char const* typeName,
                                                           std::vector<int> const& rows);
  static std::unique_ptr<bme_ElementClass> ConstructObject(int count, char const* typeName,
                                                           mem_NoFillVector<int> rows);
  static std::unique_ptr<bme_ElementClass> ConstructObject(int count, char const* typeName,
                                                           std::initializer_list<int> rows);

  shp_Topology const& Topology() const { return *topology_; }
  char const* GetElemType() const { return topology_->Name(); }
  // Changes the element type; the new type must have as many nodes.
  void SetElemType(char const* typeName);
  int Order() const { return topology_->Order(); }
  int NumNodesPerElement() const { return nodesPerElement_; }
  int NumElements() const { return int(labels_.size()); }

  int const* Connectivity(int index) const { return &rows_[std::size_t(index) * std::size_t(nodesPerElement_)]; }
  int* MutableConnectivity(int index) { return &rows_[std::size_t(index) * std::size_t(nodesPerElement_)]; }
  mem_NoFillVector<int> const& Rows() const { return rows_; }
  int Label(int index) const { return labels_[std::size_t(index)]; }
  void SetLabel(int index, int label) { labels_[std::size_t(index)] = label; }
  // True unless an element of the class was labelled by default (its
  // label left 0 when it was added, or default labels given since).
  bool HasLabels() const { return !defaultLabels_; }

  // Appends a row (only for a class not yet in an element data).
  int Append(int const* nodes, int label = 0);
  void Reserve(int count);
  // Reverses the orientation of every element.
  void InvertElementsConnectivities();

  // The element control parameters of the class.
  bme_ElemCtrlParams const& GetElemControlParams() const { return controls_; }
  void SetElemControlParams(bme_ElemCtrlParams const& params) { controls_ = params; }

  bool operator==(bme_ElementClass const& o) const;

  // Order conversion: the class becomes a type of another node count,
  // taking one row of the new type's node count per element (labels and
  // control parameters stay). An unknown name or a row count that does not
  // match throws, leaving the class as it was.
  void ChangeType(char const* typeName, std::vector<int> rows);

private:
  friend class bme_ElementData;
  // A copy with room for `more` elements.
  bme_ElementClass(bme_ElementClass const& o, std::size_t more);
  shp_Topology const* topology_;
  int nodesPerElement_;
  // Grown without a fill: whoever grows it writes the rows.
  mem_NoFillVector<int> rows_;
  mem_NoFillVector<int> labels_;
  bool defaultLabels_ = false;
  bme_ElemCtrlParams controls_;
};

class bme_ElementData : public mem_AllocationOperators {
public:
  bme_ElementData() = default;
  bme_ElementData(bme_ElementData const& o);
  bme_ElementData(bme_ElementData&&) noexcept = default;
  bme_ElementData& operator=(bme_ElementData const& o);
  bme_ElementData& operator=(bme_ElementData&&) noexcept = default;
  virtual ~bme_ElementData() = default;
  // A copy with room for the elements of `more`, so that appending them
  // (Append) moves nothing.
  bme_ElementData(bme_ElementData const& o, bme_ElementData const& more);
  // An element data of one class, which it takes.
  explicit bme_ElementData(std::unique_ptr<bme_ElementClass> onlyClass);

  // Takes the class; its elements get the next global numbers and labels
  // (one more than the highest so far) where their label is 0. Returns the
  // class number.
  int AddClass(std::unique_ptr<bme_ElementClass> cls);
  int NumClasses() const { return int(classes_.size()); }
  bme_ElementClass const& Class(int cls) const { return *classes_[std::size_t(cls)]; }
  // The class for a change of connectivity, labels or type (not of count).
  // Drops the label table: change labels before the next FindLabel.
  bme_ElementClass& MutableClass(int cls) {
    labelIndex_.reset();
    return *classes_[std::size_t(cls)];
  }
  // The first class of the type, or -1.
  int FindClass(char const* typeName) const;

  int NumElements() const { return int(elemClass_.size()); }
  bme_ElementClass const* GetClass(int element) const { return classes_[elemClass_[std::size_t(element)]].get(); }
  void GetClassAndElemIndex(int element, int& cls, int& index) const {
    cls = int(elemClass_[std::size_t(element)]);
    index = int(elemIndex_[std::size_t(element)]);
  }
  int GlobalIndex(int cls, int index) const { return globalIds_[std::size_t(cls)][std::size_t(index)]; }
  int const* Connectivity(int element) const {
    return classes_[elemClass_[std::size_t(element)]]->Connectivity(int(elemIndex_[std::size_t(element)]));
  }
  shp_Topology const& Topology(int element) const { return GetClass(element)->Topology(); }
  int Label(int element) const { return GetClass(element)->Label(int(elemIndex_[std::size_t(element)])); }

  // Appends an element to a class; returns its global number.
  int AppendElement(int cls, int const* nodes, int label = 0);
  // Appends `count` elements to a class at once, as `count` AppendElement
  // calls would (rows of the class's node count, labels with 0 for the
  // next free one); returns the first one's global number.
  int AppendElements(int cls, int count, int const* rows, int const* labels);
  // Room for `more` elements appended to class `cls`.
  void ReserveAppend(int cls, int more);
  // Appends a copy of every element of `other` in its global order, each to
  // the first class of its type (added when there is none); node numbers
  // move by `nodeOffset` and labels by `labelShift` (a label that comes
  // out 0 is given as AddClass gives it).
  void Append(bme_ElementData const& other, int nodeOffset, int labelShift);
  // Appends each non-empty one in turn, as Append would with its node
  // offset and, as label shift, the highest label before it; the copies run
  // on up to `threads` threads (the result is the same for every count).
  void AppendAll(std::vector<bme_ElementData const*> const& others, std::vector<int> const& nodeOffsets,
                 int threads);
  // The same with every appended node number (after its offset) taken
  // through `nodeMap` (old -> new), so the rows are written once: a number
  // outside the map or mapped to -1 throws before anything is appended.
  void AppendAll(std::vector<bme_ElementData const*> const& others, std::vector<int> const& nodeOffsets,
                 int threads, std::vector<int> const& nodeMap);
  // Room for appending every element data of `more` (Append, in turn): the
  // classes held now and the global numbering grow once, not part by part.
  void ReserveFor(std::vector<bme_ElementData const*> const& more);
  // Renumbers elements by map (old -> new, -1 drops). The kept elements must
  // take the numbers 0 to kept-1 once each. Classes left empty stay.
  void RenumberElements(std::vector<int> const& map);
  // Applies a node map (old -> new) to every row; a row that names a
  // dropped node (-1) throws. On up to `threads` threads.
  void RenumberNodes(std::vector<int> const& map, int threads = 1);
  // Labels 1 to n in global order.
  void AssignDefaultLabels();
  // Labels first, first + 1, ... to the elements of one class in class
  // order, as default labels of the class.
  void NumberClass(int cls, int first);
  int MaxLabel() const { return maxLabel_; }
  // The first element (global number) with a label, or -1, through a table
  // built on the first call and kept until elements or labels may change.
  int FindLabel(int label) const;

  bool operator==(bme_ElementData const& o) const;

  // -- Replacement --
  // Elements a replacement appends: `count` of class `cls`, where
  // NumClasses() + k is the k-th class it adds.
  struct AppendRun {
    int cls;
    std::size_t count;
  };
  // Writes the rows (the class's node count each) and the labels of the
  // elements first to end - 1 of a run.
  using RunFill = std::function<void(std::size_t run, std::size_t first, std::size_t end, int* rows, int* labels)>;
  // What appending the runs in turn (AppendElements) and then removing the
  // elements marked in `gone` (one entry per element held now, non-zero
  // for one that goes: RenumberElements with the map that closes up) would
  // leave, made in one pass that writes each kept and appended element
  // once and copies no removed one: the kept elements keep their order and
  // the appended ones follow. Empty classes of `addedTypes` come after the
  // held ones. The labels given are none 0; with `defaultLabels` the runs'
  // classes count them as default labels. `fill` runs on up to `threads`
  // threads. Null, nothing made, where that removal would label or reorder
  // (a label 0 held, or a class whose rows do not run in global order): the
  // caller appends and renumbers then.
  std::unique_ptr<bme_ElementData> Replaced(std::vector<char> const& gone, std::vector<char const*> const& addedTypes,
                                            std::vector<AppendRun> const& runs, RunFill const& fill,
                                            bool defaultLabels, int threads) const;

  // -- Removal and rewiring --
  // Removes the elements whose bits are set; the others keep their order
  // and take the numbers 0, 1, ... Bits past the last element are ignored.
  void RemoveElements(omi_BlkBitVect const& elements);
  // Renumbers the connectivity by a node map old -> new (RenumberNodes).
  void UpdateConnectivity(std::vector<int> const& nodeMap) { RenumberNodes(nodeMap); }
  // Reverses the orientation of the listed elements only.
  void InvertElements(std::vector<int> const& elements);

private:
  void Register(int cls, int index);
  // Registers the class's elements from `at` on, all appended to it last,
  // as Register would one by one (a 0 label takes the next above all).
  void RegisterRange(int cls, std::size_t at);
  // RenumberElements in place for a map that only drops elements; false
  // (nothing changed) where the general copy must run.
  bool CloseUp(std::vector<int> const& map);
  // Whether every class's rows run in global order and no label is 0, as
  // closing up in place needs.
  bool ClosesInPlace() const;
  // AppendAll, the rows through `map` when given (a row it refuses undoes
  // the whole append before the throw).
  void AppendRows(std::vector<bme_ElementData const*> const& others, std::vector<int> const& nodeOffsets, int threads,
                  std::vector<int> const* map);
  // For each class of `other`, the class its elements go to: the first
  // one of its type here, or the number a class added for the type gets.
  std::vector<int> TargetsOf(bme_ElementData const& other) const;
  std::vector<std::unique_ptr<bme_ElementClass>> classes_;
  // Bulk appends size these unfilled and fill them on the threads that copy.
  mem_NoFillVector<uint32_t> elemClass_;
  mem_NoFillVector<uint32_t> elemIndex_;
  std::vector<mem_NoFillVector<int>> globalIds_;
  int maxLabel_ = 0;
  mutable std::shared_ptr<std::unordered_map<int, int> const> labelIndex_;
};
