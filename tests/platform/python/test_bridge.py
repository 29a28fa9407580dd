"""The trevlin extension in a plain python3: the library comes up on import,
modules registered from C++ are importable, interface objects dispatch
through their scripting tables, failures arrive as their Python kinds with
the library's texts, and delivered commands are journalled."""
import os
import tempfile
import unittest

import trevlin
import trevlin_testsupport
import trevlinTest


class BridgeTest(unittest.TestCase):
    def setUp(self):
        trevlin_testsupport.reset()
        self.dir = tempfile.TemporaryDirectory()
        self.journal = os.path.join(self.dir.name, "session.jnl")
        trevlin.setJournalFile(self.journal)

    def tearDown(self):
        self.dir.cleanup()

    def test_import_brings_the_library_up(self):
        self.assertEqual(trevlin.useCount(), 1)
        self.assertIn("trevlinTest", trevlin.modules())
        self.assertTrue(issubclass(trevlin.RangeError, ValueError))

    def test_registered_module_is_importable_with_constants(self):
        from trevlinTest import LARGE, SMALL
        self.assertEqual(trevlinTest.ANSWER, 42)
        self.assertEqual(repr(LARGE), "LARGE")
        self.assertEqual(LARGE.name, "LARGE")
        self.assertNotEqual(LARGE, SMALL)
        self.assertEqual(trevlinTest.__types__, ("Item",))
        self.assertTrue(issubclass(trevlinTest.TestError, ValueError))
        self.assertEqual(trevlinTest.describe("it's"), "'it\\'s'")

    def test_objects_offer_their_table_names(self):
        mdb = trevlin.mdb
        item = mdb.addItem(name="Plate", size=2.0)
        self.assertEqual(type(item).__name__, "InterfaceObj")
        self.assertEqual(dir(mdb), ["addItem", "count", "items"])
        self.assertEqual(dir(item), ["name", "scale", "size"])
        self.assertEqual(repr(item), "mdb.items['Plate']")
        self.assertEqual(item.name, "Plate")
        item.size = 4
        item.scale(factor=0.5)
        self.assertEqual(mdb.items["Plate"].size, 2.0)
        self.assertEqual(item, mdb.items["Plate"])

    def test_repositories_are_mappings(self):
        mdb = trevlin.mdb
        mdb.addItem(name="A")
        mdb.addItem(name="B", size=3.0, kind=trevlinTest.LARGE)
        items = mdb.items
        self.assertEqual(len(items), 2)
        self.assertEqual(items.keys(), ["A", "B"])
        self.assertEqual(sorted(items), ["A", "B"])
        self.assertIn("A", items)
        self.assertNotIn("C", items)
        self.assertEqual([v.size for v in items.values()], [1.0, 30.0])
        self.assertEqual(items.items()[0][0], "A")
        with self.assertRaises(KeyError) as e:
            items["C"]
        self.assertEqual(e.exception.args[0], "C")
        del items["A"]
        self.assertEqual(mdb.count, 1)

    def test_bad_arguments_raise_the_python_kinds_with_exact_texts(self):
        mdb = trevlin.mdb
        cases = [
            (lambda: mdb.addItem(size=1.0), TypeError, "addItem() missing required argument 'name'"),
            (lambda: mdb.addItem(name=3), TypeError, "addItem() argument 'name' must be str, not int"),
            (lambda: mdb.addItem(name="A", colour="red"), TypeError,
             "addItem() got an unexpected keyword argument 'colour'"),
            (lambda: mdb.addItem(name="A", kind=True), TypeError,
             "addItem() argument 'kind' must be SymbolicConstant, not bool"),
            (lambda: mdb.explode(), AttributeError, "'Mdb' object has no attribute 'explode'"),
            (lambda: setattr(mdb, "count", 3), AttributeError, "'Mdb' object attribute 'count' is read-only"),
        ]
        for call, kind, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(kind) as e:
                    call()
                self.assertEqual(str(e.exception), text)
        self.assertEqual(mdb.count, 0)

    def test_deeply_nested_arguments_are_refused_cleanly(self):
        def nested(depth):
            value = (1.0,)
            for _ in range(depth):
                value = (value,)
            return value
        with self.assertRaises(TypeError) as e:
            trevlin.mdb.addItem(name=nested(50000))
        self.assertEqual(str(e.exception), "argument nested too deeply: tuples and lists may nest 256 levels")
        # Within the limit the argument is converted and meets the usual check.
        with self.assertRaises(TypeError) as e:
            trevlin.mdb.addItem(name=nested(200))
        self.assertEqual(str(e.exception), "addItem() argument 'name' must be str, not tuple")
        self.assertEqual(trevlin.mdb.count, 0)

    def test_library_failures_keep_their_kind_and_text(self):
        item = trevlin.mdb.addItem(name="A")
        with self.assertRaises(trevlin.RangeError) as e:
            item.scale(factor=0.0)
        self.assertEqual(str(e.exception), "factor is out of range (at least 0.0)")
        self.assertIsInstance(e.exception, ValueError)
        for kind, expected in [("TestError", trevlinTest.TestError), ("KeyError", KeyError),
                               ("AttributeError", AttributeError), ("ValueError", ValueError),
                               ("TypeError", TypeError), ("IndexError", IndexError),
                               ("", trevlin.TrevlinError)]:
            with self.subTest(kind=kind):
                with self.assertRaises(expected) as e:
                    trevlinTest.fail(kind=kind, text="it failed")
                self.assertEqual(e.exception.args[0], "it failed")
        with self.assertRaises(trevlin.TrevlinError) as e:
            trevlinTest.fail(kind="Interrupted", text="")
        self.assertEqual(str(e.exception), "Operation interrupted by the user")

    def test_delivered_commands_change_the_model_and_are_journalled(self):
        trevlin.processCommand("mdb.addItem(name='A', size=2.0)")
        trevlin.processCommand("mdb.items['A'].scale(factor=2.0)")
        typed = trevlin.mdb.addItem(name="B", size=2.0)
        typed.scale(factor=2.0)
        self.assertEqual(trevlin.mdb.items["A"].size, trevlin.mdb.items["B"].size)
        with self.assertRaises(TypeError):
            trevlin.processCommand("mdb.addItem()")
        with self.assertRaises(NameError):
            trevlin.processCommand("undefinedName")
        with open(self.journal) as f:
            self.assertEqual(f.read(), "mdb.addItem(name='A', size=2.0)\nmdb.items['A'].scale(factor=2.0)\n")


if __name__ == "__main__":
    unittest.main()
