#pragma once
// Scripting sequences of entities (cells, faces, edges, vertices, nodes,
// elements) as commands use them:
//
//   f = mdb.models['Model-1'].parts['Part-1'].faces
//   faces = f[0:2]+f[5:6]                         index form
//   faces = f.getSequenceFromMask(mask='#23')     mask form
//   faces = f.findAt(((0.5, 1.0, 3.0), (0.0, 0.0, 1.0)), )   coordinates
//   face = f.findAt(coordinates=(0.5, 1.0, 3.0), normal=(0.0, 0.0, 1.0))
//
// A sequence is an ordered list of entities, each an index into the
// repository of one part or instance (brp_SeqSource); sequences of several
// instances join with "+". Sources hold shared, immutable snapshots of the
// geometry or mesh they index, so a sequence stays valid while the model
// changes. Entities know their index and a point on them.
#include <functional>
#include <memory>
#include <vector>

#include "cow_String.h"
#include "omu_InterfaceObj.h"
#include "omu_PrimTuple.h"
#include "omu_Shortcut.h"

// The entities of one kind of one part or instance. `repository` is the
// path of the full sequence ("mdb.models['M'].parts['P'].faces").
class brp_SeqSource : public std::enable_shared_from_this<brp_SeqSource> {
public:
  brp_SeqSource(int kind, omu_Shortcut const& repository, cow_String const& instanceName)
      : kind_(kind), repository_(repository), instanceName_(instanceName) {}
  virtual ~brp_SeqSource() = default;

  // The composite-hit kind of the entities (gdy_CompHitType).
  int Kind() const { return kind_; }
  omu_Shortcut const& Repository() const { return repository_; }
  cow_String const& InstanceName() const { return instanceName_; }
  // Same kind and same repository path (or the same object).
  bool SameRepository(brp_SeqSource const& o) const;

  virtual int Count() const = 0;
  // A new entity object for the index (0 <= index < Count()).
  virtual std::unique_ptr<omu_InterfaceObj> MakeEntity(int index) const = 0;
  // The entity at the point (within the source's tolerance), preferring
  // the one whose normal is nearest `normal` when given; -1 for none.
  virtual int FindAt(double const point[3], double const* normal) const = 0;
  // A point on the entity.
  virtual void PointOn(int index, double point[3]) const = 0;

  // The check that the snapshot is still the owner's geometry (mesh): it
  // throws the access error once the owner is gone or its geometry (mesh)
  // was replaced. No check: always current.
  using Check = std::function<void(brp_SeqSource const& source, int index)>;
  void SetCheck(Check check) { check_ = std::move(check); }
  void CheckCurrent(int index) const {
    if (check_) check_(*this, index);
  }

private:
  Check check_;
  int kind_;
  omu_Shortcut repository_;
  cow_String instanceName_;
};

// Python type names by kind: "FaceArray" and "Face", ...
char const* brp_SeqTypeName(int kind);
char const* brp_EntityTypeName(int kind);

// Base of the entity objects: the source and the index. Members "index",
// "pointOn" (((x, y, z),)) and "instanceName" (None for a part's entity).
class brp_EntityIntObj : public omu_InterfaceObj {
public:
  brp_EntityIntObj(std::shared_ptr<brp_SeqSource const> source, int index);
  std::shared_ptr<brp_SeqSource const> const& Source() const { return source_; }
  int Index() const { return index_; }
  int Kind() const { return source_->Kind(); }

  omu_Owned GetIndex();
  omu_Owned GetPointOn();
  omu_Owned GetInstanceName();
  static memberTable const members[];

  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return source_->MakeEntity(index_); }
  // Members (but "index" and "instanceName") and methods answer only while
  // the entity is its owner's.
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;

private:
  std::shared_ptr<brp_SeqSource const> source_;
  int index_;
};

// Base of the sequences: len, [i], [i:j:k], +, iteration, findAt,
// getSequenceFromMask and getMask.
class brp_EntitySeqIntObj : public omu_InterfaceObj {
public:
  struct Item {
    std::shared_ptr<brp_SeqSource const> source;
    int index;
  };
  // A sequence of the kind holding the items (all of that kind).
  brp_EntitySeqIntObj(int kind, std::vector<Item> items);
  // Every entity of the source, in index order, with the source's path.
  explicit brp_EntitySeqIntObj(std::shared_ptr<brp_SeqSource const> const& source);

  int Kind() const { return kind_; }
  std::vector<Item> const& Items() const { return items_; }
  // The indices of the items, in order (whatever their source).
  std::vector<int> Indices() const;

  int SequenceLength() const override { return int(items_.size()); }
  omu_Owned SequenceItem(int index) override;
  omu_Owned SequenceSlice(int start, int stop, int step) override;
  omu_Owned AddOperation(omu_Primitive const& other) override;

  // Scripting methods.
  omu_Owned findAt(omu_Arguments& args);
  omu_Owned getSequenceFromMask(omu_Arguments& args);
  omu_Owned getMask(omu_Arguments& args);
  static methodTable const methods[];

  bool operator==(omu_Primitive const& o) const override;
  omu_Owned Copy() const override { return MakeSequence(items_); }
  cow_String FullRepr() const override;

  // The items of a scripting value that stands for entities of `kind`: a
  // sequence, one entity, or a tuple or list of them. False (and nothing
  // added) when the value is none of these.
  static bool ReadItems(omu_Primitive const& value, int kind, std::vector<Item>& out);

protected:
  // A new sequence of the same class.
  virtual std::unique_ptr<brp_EntitySeqIntObj> MakeSequence(std::vector<Item> items) const;

private:
  int kind_;
  std::vector<Item> items_;
};
