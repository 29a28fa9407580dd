#pragma once
// Small stored classes that exercise every member kind of the persistence.
#include "cls_TypeAdapter.h"
#include "cls_xo1DArrayList.h"
#include "cls_xpLists.h"
#include "cow_COW.h"

constexpr int tst_Component = 901;

// An embedded value (held by value in its owner).
struct tst_Point {
  static unsigned TypeId() { return (tst_Component << 16) + 1; }
  tst_Point() = default;
  tst_Point(double x, double y) : x(x), y(y) {}
  explicit tst_Point(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;
  bool operator==(tst_Point const& o) const { return x == o.x && y == o.y; }
  double x = 0, y = 0;
  cls_Uid uid;
};

// An abstract shared object and its concrete class.
class tst_Shape : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return (tst_Component << 16) + 2; }
  tst_Shape() = default;
  explicit tst_Shape(cls_ReadVisitor const& r);
  virtual ~tst_Shape() = default;
  virtual void DBWrite(cls_WriteVisitor const& w) const;
  virtual double Size() const = 0;
  cow_String name;
  cls_Uid uid;
};

class tst_Circle : public tst_Shape {
public:
  static unsigned TypeId() { return (tst_Component << 16) + 3; }
  tst_Circle() = default;
  explicit tst_Circle(double r) : radius(r) {}
  explicit tst_Circle(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const override;
  double Size() const override { return radius; }
  double radius = 0;
  cls_Uid uid;
};

enum tst_Colour { tst_Red, tst_Green, tst_Blue };
char const* tst_ColourText(tst_Colour c);
// The colour of a stored text; an unknown text throws omu_ValueErrorException.
tst_Colour tst_ColourFromText(cow_String const& text);

// Holds one member of every kind.
class tst_Everything : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return (tst_Component << 16) + 4; }
  tst_Everything() = default;
  explicit tst_Everything(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;

  int i = 0;
  unsigned u = 0;
  double d = 0;
  cow_String s;
  bool b = false;
  tst_Colour colour = tst_Red;
  tst_Point point;
  cow_COW<tst_Shape> shape1, shape2, noShape;
  cow_List<double> reals;
  cow_List<int> ints;
  cow_List<cow_String> texts;
  cow_Map<cow_String, cow_String> attributes;
  cls_xo1DArrayList<tst_Point> points;
  std::string blob;
  cls_Uid uid;
};

// A class whose version 801 adds "twice", filled from "value" by the reader
// of version 800.
class tst_Versioned : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return (tst_Component << 16) + 5; }
  tst_Versioned() = default;
  explicit tst_Versioned(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;
  int value = 0;
  int twice = 0;
  bool newLayout = true;  // write "twice" (version 801) or not (800)
  cls_Uid uid;
};

// Registers the classes; tst_Versioned under `versionedVersion` (800 or 801).
void tst_RegisterPersistClasses(cls_ClassRegistrar& reg, int versionedVersion = 801);
// Registers the reader of tst_Versioned 800 (once per process).
void tst_RegisterVersionedReader();

// A filled object and the bytes of its file.
tst_Everything tst_MakeEverything();
