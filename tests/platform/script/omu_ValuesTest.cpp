// Scripting values, their command-text forms, journal text objects,
// enumerations, shortcuts and name checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_Literal.h"
#include "omu_MethodCall.h"
#include "omu_PrimEnum.h"
#include "omu_Shortcut.h"
#include "omu_ZentroName.h"
#include "tst_Support.h"

enum tst_SideEnm { tst_S1 = 0, tst_S2 = 1, tst_SPOS = 6 };
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<tst_SideEnm, 1>::table[] = {
    {"S1", 0}, {"S2", 1}, {"SPOS", 6}, {nullptr, 0}};
using tst_Side = omu_PrimEnum<tst_SideEnm, 1>;

TEST(omu_PrimNumber, KindsCodesAndValuesFollowTheConstructor) {
  omu_PrimNumber u(3u);
  EXPECT_EQ(u.Kind(), 5);
  EXPECT_EQ(u.Code(), 'i');
  EXPECT_EQ(u.RealValue(), 0.0);
  EXPECT_EQ(u.IntValue(), 3);
  omu_PrimNumber r(2.5);
  EXPECT_EQ(r.Kind(), 4);
  EXPECT_EQ(r.Code(), 'f');
  omu_PrimNumber i(-7);
  EXPECT_EQ(i.Kind(), 2);
  EXPECT_EQ(i.RealValue(), -7.0);
  EXPECT_EQ(i.IntValue(), 0);
  EXPECT_EQ(omu_PrimNumber(true).RealValue(), 1.0);
  EXPECT_EQ(u.AsString(0), "3");
  EXPECT_EQ(i.AsString(0), "-7");
  EXPECT_EQ(r.AsString(0), "2.5");
  EXPECT_EQ(omu_PrimNumber(1.0).AsString(0), "1.0");
  EXPECT_EQ(omu_PrimNumber(4294967295u).AsString(0), "4294967295");
}

TEST(omu_PrimTuple, CopiesShareTheirStringsAndElements) {
  cow_String name("Part-1");
  omu_PrimTuple t(2);
  t.Put(name);
  t.Put(2.0);
  omu_PrimTuple copy(t);
  EXPECT_EQ(copy.ItemAt(0), t.ItemAt(0));  // the same value object
  EXPECT_TRUE(copy == t);
  EXPECT_EQ(t.AsString(0), "('Part-1', 2.0)");
  omu_PrimTuple one;
  one.Put(1);
  EXPECT_EQ(one.AsString(0), "(1,)");
  omu_PrimList list;
  list.Put(true);
  list.Put(std::make_unique<omu_PrimNone>());
  EXPECT_EQ(list.AsString(0), "[True, None]");
}

// Whether a tuple, or an argument list under a keyword, takes a T.
template <class T, class = void>
struct tst_TuplePuts : std::false_type {};
template <class T>
struct tst_TuplePuts<T, std::void_t<decltype(std::declval<omu_PrimTuple&>().Put(std::declval<T>()))>>
    : std::true_type {};
template <class T, class = void>
struct tst_ArgumentsPut : std::false_type {};
template <class T>
struct tst_ArgumentsPut<T, std::void_t<decltype(std::declval<omu_Arguments&>().Put(std::declval<T>(), "k"))>>
    : std::true_type {};

// Values go in owned: a copy or a method's answer as it is handed over,
// null as None. A raw pointer is refused where it would have been put as a
// bool.
TEST(omu_PrimTuple, TakesValuesOwnedAndRefusesRawPointers) {
  static_assert(tst_TuplePuts<omu_Owned>::value && tst_TuplePuts<std::unique_ptr<omu_PrimString>>::value, "");
  static_assert(!tst_TuplePuts<omu_Primitive*>::value && !tst_TuplePuts<omu_PrimNumber*>::value, "");
  static_assert(!tst_TuplePuts<omu_PrimTuple*>::value, "");
  static_assert(tst_ArgumentsPut<omu_Owned>::value && !tst_ArgumentsPut<omu_PrimNumber*>::value, "");
  omu_PrimNumber const three(3);
  omu_PrimTuple t;
  t.Put(three.Copy());
  t.Put(omu_Owned());
  t.Put(three);
  EXPECT_EQ(t.AsString(0), "(3, None, 3)");
  EXPECT_NE(t.ItemAt(0), &three);
  EXPECT_NE(t.ItemAt(0), t.ItemAt(2));
  omu_Arguments args;
  args.Put(t.Copy(), "values");
  args.Put(omu_Owned(), "none");
  EXPECT_EQ(args.AsString(0), "(values=(3, None, 3), none=None)");
}

// A quote, backslash or line break in a user's text never changes what the
// command does: the text is one literal that Python reads back unchanged.
struct LiteralCase {
  char const* text;
  char const* literal;
};
class omu_LiteralTest : public ::testing::TestWithParam<LiteralCase> {};
TEST_P(omu_LiteralTest, WritesAnEscapedPythonLiteral) {
  EXPECT_EQ(omu_PythonLiteral(GetParam().text), GetParam().literal);
  EXPECT_EQ(omu_PrimString(GetParam().text).AsString(0), GetParam().literal);
  EXPECT_EQ(omu_PrimString(GetParam().text).AsString(1), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Texts, omu_LiteralTest,
                         ::testing::Values(LiteralCase{"Set-1", "'Set-1'"}, LiteralCase{"it's", "'it\\'s'"},
                                           LiteralCase{"a\\b", "'a\\\\b'"},
                                           LiteralCase{"x'];print(1);#", "'x\\'];print(1);#'"},
                                           LiteralCase{"two\nlines", "'two\\nlines'"},
                                           LiteralCase{"tab\tand\x01", "'tab\\tand\\x01'"},
                                           LiteralCase{"", "''"}, LiteralCase{"\"q\"", "'\"q\"'"}),
                         [](auto const& info) { return std::to_string(info.index); });

TEST(omu_MethodCall, WritesEveryValueKind) {
  omu_Arguments args;
  args.Put("Set-'1'", "name");
  args.Put(3, "count");
  args.Put(0.5, "tolerance");
  args.Put(7u, "label");
  args.Put(false, "internal");
  args.Put(std::make_unique<omu_PrimNone>(), "region");
  args.Put(std::make_unique<omu_PrimExpr>("faces1+faces2"), "faces");
  args.Put(omu_PrimBool<2>(true), "flag");
  args.Put(tst_Side(tst_SPOS), "side");
  cow_List<cow_String> names{"a", "b"};
  args.Put(names, "names");
  args.Put(1.5);  // positional values are written first
  omu_MethodCall call("mdb.models['Model-1'].parts['Part-1']", "Set", args);
  EXPECT_EQ(cow_String(call),
            "mdb.models['Model-1'].parts['Part-1'].Set(1.5, name='Set-\\'1\\'', count=3, tolerance=0.5, label=7, "
            "internal=False, region=None, faces=faces1+faces2, flag=True, side=SPOS, names=('a', 'b'))");
  EXPECT_EQ(call.Path(), "mdb.models['Model-1'].parts['Part-1']");
  EXPECT_EQ(omu_MethodCall("", "Region", omu_Arguments()).Text(), "Region()");
}

TEST(omu_MethodCall, RefusesNamesThatAreNotIdentifiers) {
  omu_Arguments args;
  EXPECT_THROW(args.Put(1, "a=1);print(2"), omu_ValueErrorException);
  EXPECT_THROW(omu_MethodCall("mdb", "Set(); import os", args), omu_ValueErrorException);
  EXPECT_THROW(omu_TempVariable("x = 1"), omu_ValueErrorException);
  EXPECT_EQ(cow_String(omu_Assignment(omu_TempVariable("faces1"), "p.faces[0:2]")), "faces1 = p.faces[0:2]");
}

TEST(omu_IndexString, QuotesTheKeyAndReservesRoom) {
  cow_String key("I-1'];print(1);#");
  omu_IndexString index(key);
  EXPECT_EQ(index.Text(), "['I-1\\'];print(1);#']");
  omu_IndexString plain(cow_String("Part-1"));
  EXPECT_EQ(cow_String(plain), "['Part-1']");
  EXPECT_EQ(cow_String(omu_IndexString(3)), "[3]");
}

TEST(omu_PrimEnum, ConvertsTextsAndValuesAndRefusesOthersWithTheTexts) {
  tst_Side side(cow_String("SPOS"));
  EXPECT_EQ(side.Value(), tst_SPOS);
  EXPECT_TRUE(side == tst_SPOS);
  EXPECT_EQ(side.AsString(0), "SPOS");
  EXPECT_FALSE(side.SetValue("s1"));
  EXPECT_EQ(side.Value(), tst_SPOS);
  EXPECT_EQ(side.PermissibleValues().Count(), 3);
  EXPECT_EQ(*side.PermissibleValues().Find(cow_String("SPOS")), 6u);
  EXPECT_THROW_TEXT(tst_Side(static_cast<tst_SideEnm>(11)), omu_ValueErrorException,
                    "omu_PrimEnum(Enum) - Enum value not allowed: 11  Permissible: S1, S2, SPOS");
  EXPECT_THROW_TEXT(tst_Side(static_cast<tst_SideEnm>(-1)), omu_ValueErrorException,
                    "omu_PrimEnum(Enum) - Enum value not allowed: -1  Permissible: S1, S2, SPOS");
  EXPECT_THROW_TEXT(tst_Side(cow_String("END1")), omu_ValueErrorException,
                    "omu_PrimEnum(const cow_String&) - str not allowed: END1  Permissible: S1, S2, SPOS");
  EXPECT_THROW_TEXT(tst_Side(omu_PrimBool<2>(true)), omu_ValueErrorException,
                    "omu_PrimEnum(const omu_PrimEnumBase&) - str not allowed: True");
  EXPECT_THROW_TEXT(tst_Side::FromStoredText(cow_String("S3")), omu_ValueErrorException,
                    "omu_PrimEnum(const cls_ReadVisitor&) - str not allowed: S3  Permissible: S1, S2, SPOS");
  EXPECT_EQ(tst_Side::FromStoredText(cow_String("S2")).AsString(0), "S2");
  std::unique_ptr<omu_Primitive> copy(side.Copy());
  EXPECT_TRUE(*copy == side);
  EXPECT_EQ(omu_PrimBool<2>(false).AsString(0), "False");
}

TEST(omu_Shortcut, EmptyCopiesShareAndPathsQuoteKeys) {
  omu_Shortcut empty;
  omu_Shortcut copy(empty);
  EXPECT_FALSE(copy.HasValue());
  EXPECT_TRUE(copy.SharesWith(empty));
  EXPECT_EQ(empty.ShareCount(), 2);

  omu_Shortcut mdb(omu_SimpleTermShortcutImpl("mdb"));
  omu_Shortcut models(omu_SimpleMemShortcutImpl(mdb, "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, "M'1"));
  omu_Shortcut parts(omu_SimpleMemShortcutImpl(model, "parts"));
  omu_Shortcut part(omu_SimpleDictShortcutImpl(parts, 4));
  EXPECT_EQ(part.PythonPath(), "mdb.models['M\\'1'].parts[4]");
  EXPECT_EQ(model.Name(), "M'1");
  EXPECT_TRUE(part.InModel());
  EXPECT_FALSE(mdb.InModel());
  EXPECT_THROW(omu_SimpleMemShortcutImpl(mdb, "a.b"), omu_ValueErrorException);

  omu_Shortcut target(mdb);
  omu_ShortcutBase& base = target;
  base = static_cast<omu_ShortcutBase const&>(part);  // assignment of bases changes nothing
  EXPECT_EQ(target.PythonPath(), "mdb");
  target = part;
  EXPECT_TRUE(target.SharesWith(part));
  EXPECT_TRUE(target == part);
}

struct NameCase {
  char const* name;
  bool valid;
};
class omu_ZentroNameTest : public ::testing::TestWithParam<NameCase> {};
TEST_P(omu_ZentroNameTest, AcceptsOnlyObjectNames) {
  cow_String name(GetParam().name);
  EXPECT_EQ(omu_ZentroName::IsValid(name), GetParam().valid) << GetParam().name;
  if (GetParam().valid)
    EXPECT_EQ(omu_ZentroName(name, 0).Name(), name);
  else
    EXPECT_THROW(omu_ZentroName(name, 0), omu_ValueErrorException);
}
INSTANTIATE_TEST_SUITE_P(Names, omu_ZentroNameTest,
                         ::testing::Values(NameCase{"Set-1", true}, NameCase{"it's", true},
                                           NameCase{"a b", true}, NameCase{"", false},
                                           NameCase{"1set", false}, NameCase{" set", false},
                                           NameCase{"set ", false}, NameCase{"_set", false},
                                           NameCase{"set_", false}, NameCase{"a.b", false},
                                           NameCase{"a\"b", false}, NameCase{"a\\b", false},
                                           NameCase{"a\nb", false},
                                           NameCase{"abcdefghijabcdefghijabcdefghijabcdefgh", true},
                                           NameCase{"abcdefghijabcdefghijabcdefghijabcdefghi", false},
                                           NameCase{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", true},
                                           NameCase{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", false}),
                         [](auto const& info) { return std::to_string(info.index); });

#include "modC_ModeFactory.h"

TEST(modC_ModePreReq, CopiesKeepTheTypeFlagAndOwner) {
  modC_ModePreReq prereq(omu_PrimType(omu_DISPLAY_PART), true, nullptr);
  std::unique_ptr<modC_ModePreReq> copy(prereq.Copy());
  EXPECT_EQ(copy->Type().Name(), "Part");
  EXPECT_TRUE(copy->Flag());
  EXPECT_EQ(copy->Word(), 0);
  EXPECT_TRUE(copy->CheckPreReq());
}
