// Command text runs in the interpreter the process embeds, changes the
// model as the same call typed in Python would, and is journalled once it
// has run; failures come back as the exceptions they were.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CAE_Trevlin.h"
#include "cmdK_CommandDeliveryRole.h"
#include "omu_CommandException.h"
#include "omu_MethodCall.h"
#include "pyt_InterpreterRole.h"
#include "tst_ScriptModel.h"
#include "tst_Embed.h"
#include "tst_Support.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string ReadFile(std::string const& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class pyt_InterpreterTest : public ::testing::Test {
protected:
  void SetUp() override {
    CAE_Trevlin_initialize(count_);
    tst_InstallScriptModel();
    // One file per test: CTest runs the tests in parallel processes.
    journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl";
    delivery().SetJournalFile(journal_.c_str());
  }
  void TearDown() override {
    tst_RemoveScriptModel();
    pyt_InterpreterRole::Instance().ResetNamespace();
    CAE_Trevlin_finalize(count_);
  }
  static cmdK_CommandDeliveryRole& delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  int count_ = 0;
  std::string journal_;
};

}  // namespace

TEST_F(pyt_InterpreterTest, ModulesOfTheLibraryAreImportableWithTheirConstants) {
  EXPECT_TRUE(pyt_InterpreterRole::InterpreterRunning());
  pyt_InterpreterRole& role = pyt_InterpreterRole::Instance();
  EXPECT_TRUE(role.RunCommand("import trevlinTest\nassert trevlinTest.ANSWER == 42"));
  EXPECT_EQ(role.Evaluate("(trevlinTest.LARGE, LARGE == trevlinTest.LARGE, trevlinTest.__types__)"),
            "(LARGE, True, ('Item',))");
  EXPECT_EQ(role.Evaluate("trevlinTest.describe(value=(1, 2.5, 'it\\'s', None, True))"),
            "\"(1, 2.5, 'it\\\\'s', None, True)\"");
}

TEST_F(pyt_InterpreterTest, DeliveredCommandsChangeTheModelAndAreJournalled) {
  delivery().ProcessCommand("item = mdb.addItem(name='A', size=2.0)");
  delivery().ProcessCommand("item.scale(factor=3.0)\nmdb.addItem(name='B', kind=LARGE)");
  ASSERT_EQ(tst_Items().size(), 2u);
  EXPECT_EQ(tst_Items()["A"], 6.0);
  EXPECT_EQ(tst_Items()["B"], 10.0);
  EXPECT_EQ(pyt_InterpreterRole::Instance().Evaluate("(mdb.count, sorted(mdb.items.keys()), mdb.items['A'].size)"),
            "(2, ['A', 'B'], 6.0)");
  EXPECT_EQ(ReadFile(journal_),
            "item = mdb.addItem(name='A', size=2.0)\nitem.scale(factor=3.0)\nmdb.addItem(name='B', kind=LARGE)\n");
  EXPECT_EQ(delivery().Journalled().Length(), 2);
}

TEST_F(pyt_InterpreterTest, FailedCommandsAreThrownAsTheirOwnExceptionsAndNotJournalled) {
  delivery().ProcessCommand("mdb.addItem(name='A')");
  EXPECT_THROW_TEXT(delivery().ProcessCommand("mdb.addItem(size=2.0)"), omu_TypeErrorException,
                    "addItem() missing required argument 'name'");
  EXPECT_THROW_TEXT(delivery().ProcessCommand("mdb.items['A'].scale(factor=-1.0)"), omu_RangeErrorException,
                    "factor is out of range (at least 0.0)");
  EXPECT_THROW_TEXT(delivery().ProcessCommand("mdb.addItem(name='A')"), nex_TextException,
                    "An item named 'A' exists already.");
  try {
    delivery().ProcessCommand("mdb.items['A'].scale(factor=-1.0)");
    ADD_FAILURE() << "expected a range error";
  } catch (omu_RangeErrorException const& e) {
    // The position where the library threw it, kept across Python.
    EXPECT_NE(e.File().Std().find("tst_ScriptModel.cpp"), std::string::npos) << e.File().Std();
    EXPECT_GT(e.Line(), 0);
  }
  try {
    delivery().ProcessCommand("1/0");
    ADD_FAILURE() << "expected a failure";
  } catch (pyt_PythonException const& e) {
    EXPECT_STREQ(e.PythonType(), "ZeroDivisionError");
    EXPECT_EQ(e.AsString(), "division by zero");
  }
  EXPECT_THROW(delivery().ProcessCommand("mdb.addItem(name="), pyt_PythonException);
  EXPECT_EQ(tst_Items().size(), 1u);
  EXPECT_EQ(tst_Items()["A"], 1.0);
  EXPECT_EQ(ReadFile(journal_), "mdb.addItem(name='A')\n");
  EXPECT_EQ(delivery().Delivered().Last(), "mdb.addItem(name=");
}

TEST_F(pyt_InterpreterTest, UserNamesInCommandTextStayNames) {
  // A name that would end the literal and add an argument if pasted raw.
  cow_String name("x', size=99); items=0 #");
  omu_Arguments args;
  args.Put(name, "name");
  delivery().ProcessCommand(omu_MethodCall("mdb", "addItem", args));
  ASSERT_EQ(tst_Items().size(), 1u);
  EXPECT_EQ(tst_Items().begin()->first, name.Std());
  EXPECT_EQ(tst_Items().begin()->second, 1.0);
  // Names the model refuses are refused before anything changes.
  EXPECT_THROW(delivery().ProcessCommand("mdb.addItem(name='a.b')"), omu_ValueErrorException);
  EXPECT_EQ(tst_Items().size(), 1u);
}
