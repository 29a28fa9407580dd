// Strings: sharing, copy on write, comparison, appends and message keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atr_Translate.h"
#include "cow_String.h"
#include "utl_Threads.h"

TEST(cow_String, EmptyStringReadsAsEmptyText) {
  cow_String s;
  EXPECT_EQ(s.Length(), 0u);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ(static_cast<char const*>(s), "");
  EXPECT_TRUE(s == "");
  EXPECT_EQ(s.ShareCount(), 0);
}

TEST(cow_String, CopiesShareUntilOneChanges) {
  cow_String a("abc");
  cow_String b = a;
  EXPECT_EQ(a.ShareCount(), 2);
  EXPECT_EQ(a.Text(), b.Text());
  b << "def";
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(b, "abcdef");
  EXPECT_EQ(a.ShareCount(), 1);
  cow_String c = a;
  c.Replace("b", "X");
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(c, "aXc");
  cow_String d = a;
  d.TrimLeft("a");
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(d, "bc");
}

TEST(cow_String, SelfAssignmentKeepsTextAndCount) {
  cow_String a("text");
  cow_String& r = a;
  a = r;
  EXPECT_EQ(a, "text");
  EXPECT_EQ(a.ShareCount(), 1);
}

TEST(cow_String, CompareByUnsignedBytes) {
  EXPECT_EQ(cow_String("ab").Compare("abc"), -1);
  EXPECT_EQ(cow_String("abc").Compare("ab"), 1);
  EXPECT_EQ(cow_String().Compare(cow_String()), 0);
  EXPECT_EQ(cow_String("\xC3").Compare("\x7F"), 1);
}

TEST(cow_String, AppendsAndConcatenation) {
  cow_String a("x");
  a << cow_String();
  EXPECT_EQ(a.Length(), 1u);
  atr_String m("line");
  m.AppendNewLine();
  EXPECT_EQ(m, "line\n");
  cow_String right("R");
  cow_String sum = cow_String("L") + right;
  EXPECT_EQ(sum, "LR");
  EXPECT_EQ(right, "R");
  EXPECT_EQ(right.ShareCount(), 1);
  // Appending a string to itself.
  cow_String self("ab");
  self << self;
  EXPECT_EQ(self, "abab");
  cow_String sub = cow_String("abcdef").SubString(2, 100);
  EXPECT_EQ(sub, "cdef");
  EXPECT_TRUE(cow_String("abc").SubString(5, 1).IsEmpty());
}

TEST(cow_String, MessageAndNameShareOneBuffer) {
  atr_String message("shared");
  cow_String name = message;
  EXPECT_EQ(message.ShareCount(), 2);
  EXPECT_EQ(name.Text(), message.Text());
}

TEST(cow_String, RealTextReadsBackAsTheSameNumber) {
  EXPECT_EQ(cow_String(1.0), "1.0");
  EXPECT_EQ(cow_String(0.1), "0.1");
  EXPECT_EQ(cow_String(-2.5), "-2.5");
  EXPECT_EQ(cow_String(1e20), "1e+20");
  EXPECT_EQ(cow_String(1.5e-7), "1.5e-07");
  EXPECT_EQ(cow_String(123456.0), "123456.0");
  // Between 1e-4 and 1e16 the text is fixed, as Python prints it.
  EXPECT_EQ(cow_String(1000000.0), "1000000.0");
  EXPECT_EQ(cow_String(-1e15), "-1000000000000000.0");
  EXPECT_EQ(cow_String(1e16), "1e+16");
  EXPECT_EQ(cow_String(0.0001), "0.0001");
  EXPECT_EQ(cow_String(0.00015), "0.00015");
  EXPECT_EQ(cow_String(9e-05), "9e-05");
  EXPECT_EQ(cow_String(0.0), "0.0");
  EXPECT_EQ(cow_String(1000000.0f), "1000000.0");
  EXPECT_EQ(cow_String(0.25f), "0.25");
  EXPECT_EQ(cow_String(-7), "-7");
  EXPECT_EQ(cow_String(4000000000u), "4000000000");
}

struct TranslateCase {
  char const* name;
  atr_String result;
  char const* expected;
};

class atr_TranslateForms : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(atr_TranslateForms, SubstitutesEachPlaceholderForm) {
  EXPECT_EQ(GetParam().result.Std(), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, atr_TranslateForms,
    ::testing::Values(
        TranslateCase{"none", atr_Translate("plain text"), "plain text"},
        TranslateCase{"int and text", atr_Translate("%1 faces of %2", 3, "Part-1"), "3 faces of Part-1"},
        TranslateCase{"unsigned", atr_Translate("n=%1", 7u), "n=7"},
        TranslateCase{"unsigned and string", atr_Translate("%1 in %2", 2u, cow_String("set")), "2 in set"},
        TranslateCase{"real", atr_Translate("d=%1", 0.25), "d=0.25"},
        TranslateCase{"two reals", atr_Translate("%2 < %1", 2.0, 1.0), "1.0 < 2.0"},
        TranslateCase{"three texts", atr_Translate("%1-%2-%3", "a", "b", "c"), "a-b-c"},
        TranslateCase{"two texts", atr_Translate("%1%1%2", "x", "y"), "xxy"},
        TranslateCase{"dollar conversion", atr_Translate("'%1$s'", "name"), "'name'"},
        TranslateCase{"dollar width", atr_Translate("[%1$5d]", 42), "[   42]"},
        TranslateCase{"precision", atr_Translate("%1.4g mm", 3.14159265), "3.142 mm"},
        TranslateCase{"precision fixed", atr_Translate("%1.2f", 2.0), "2.00"},
        TranslateCase{"no placeholder for arg", atr_Translate("fixed", 5), "fixed"},
        TranslateCase{"text holding a later placeholder", atr_Translate("%1 and %2", "100%2", "x"), "100%2 and x"},
        TranslateCase{"text holding an earlier placeholder", atr_Translate("%2 of %1", 5, "%1$s"), "%1$s of 5"},
        TranslateCase{"three texts holding placeholders", atr_Translate("%1|%2|%3", "%2", "%3", "%1"), "%2|%3|%1"},
        TranslateCase{"unsigned and string holding a placeholder", atr_Translate("%2: %1", 4u, cow_String("%1%2")),
                      "%1%2: 4"},
        TranslateCase{"placeholder without an argument stays", atr_Translate("%1 %2", "%3"), "%3 %2"}),
    [](auto const& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(atr_Translate, UsesRegisteredTranslation) {
  atr_SetTranslation("test.key.greeting", "Hello %1");
  EXPECT_EQ(atr_Translate("test.key.greeting", "you"), "Hello you");
}

TEST(atr_String, ReplaceNonTranslatedByPositionReplacesOnePlaceholder) {
  atr_String m("Part %s has %d faces (100%%), %s");
  atr_String copy = m;
  m.ReplaceNonTranslated(1, "%s");
  EXPECT_EQ(m, "Part %s has %s faces (100%%), %s");
  m.ReplaceNonTranslated(0, "P-1");
  EXPECT_EQ(m, "Part P-1 has %s faces (100%%), %s");
  m.ReplaceNonTranslated(5, "none");
  EXPECT_EQ(m, "Part P-1 has %s faces (100%%), %s");
  EXPECT_EQ(copy, "Part %s has %d faces (100%%), %s");
}

TEST(atr_String, ReplaceNonTranslatedReplacesEveryPlaceholder) {
  atr_String m("Threshold %THRESHOLD of %THRESHOLD");
  atr_String copy = m;
  m.ReplaceNonTranslated("%THRESHOLD", "0.5");
  EXPECT_EQ(m, "Threshold 0.5 of 0.5");
  EXPECT_EQ(copy, "Threshold %THRESHOLD of %THRESHOLD");
}

// One string copied, changed and dropped on several threads at once: every
// copy reads the text, a copy changed on one thread leaves the others as
// they were, and the count is back to one when all are done (2 to 8
// threads).
TEST(cow_String, CopiesOnSeveralThreadsKeepTheCount) {
  cow_String const shared("a text shared by every thread");
  for (int threads = 2; threads <= 8; ++threads) {
    std::vector<int> wrong(std::size_t(threads), 0);
    utl_ParallelFor(threads, threads, [&](int t) {
      for (int i = 0; i < 20000; ++i) {
        cow_String a = shared;
        cow_String b;
        b = a;
        if (i % 7 == 0) b << "!";
        if (a != "a text shared by every thread") ++wrong[std::size_t(t)];
        if (i % 7 == 0 && b != "a text shared by every thread!") ++wrong[std::size_t(t)];
      }
    });
    for (int t = 0; t < threads; ++t) EXPECT_EQ(wrong[std::size_t(t)], 0) << threads << " threads, thread " << t;
    EXPECT_EQ(shared.ShareCount(), 1) << threads << " threads";
  }
}
