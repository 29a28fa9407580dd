"""Scripts make models and parts and reach them through the repositories:
names, keywords and renames behave as mappings do, and a bad call raises
the matching Python exception and changes nothing."""
import os
import stat
import tempfile
import unittest

import trevlin
import part
from part import AXISYMMETRIC, EULERIAN, THREE_D, TWO_D_PLANAR, DEFORMABLE_BODY


class PartsTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        for name in list(self.mdb.models["Model-1"].parts.keys()):
            del self.mdb.models["Model-1"].parts[name]

    def test_failed_delivered_text_changes_nothing_and_is_not_journalled(self):
        with tempfile.TemporaryDirectory() as d:
            journal = os.path.join(d, "session.jnl")
            trevlin.setJournalFile(journal)
            trevlin.processCommand("mdb.Model(name='Kept')")
            # The first two statements run; the third fails: the text is one unit.
            with self.assertRaises(ValueError):
                trevlin.processCommand("mdb.Model(name='Half')\n"
                                       "mdb.models['Kept'].Part(name='Plate')\n"
                                       "mdb.Model(name='1 bad')\n")
            self.assertEqual(sorted(self.mdb.models.keys()), ["Kept", "Model-1"])
            self.assertEqual(len(self.mdb.models["Kept"].parts), 0)
            with open(journal) as f:
                self.assertEqual(f.read(), "mdb.Model(name='Kept')\n")
            # An unwritable journal refuses the command before it runs.
            missing = os.path.join(d, "missing", "session.jnl")
            trevlin.setJournalFile(missing)
            with self.assertRaises(Exception) as raised:
                trevlin.processCommand("mdb.Model(name='Never')")
            self.assertEqual(str(raised.exception),
                             "Cannot write the journal file %s: No such file or directory" % missing)
            self.assertNotIn("Never", self.mdb.models.keys())
            trevlin.setJournalFile(journal)

    def test_save_as_refuses_a_fifo_a_link_and_a_directory_and_leaves_them(self):
        self.mdb.Model(name="Kept")
        with tempfile.TemporaryDirectory() as d:
            victim = os.path.join(d, "victim.trv")
            self.mdb.saveAs(pathName=victim)
            with open(victim, "rb") as f:
                saved = f.read()
            fifo, link, folder = (os.path.join(d, name) for name in ("fifo.trv", "link.trv", "folder.trv"))
            os.mkfifo(fifo)
            os.symlink(victim, link)
            os.mkdir(folder)
            self.mdb.Model(name="Later")
            for target, check in ((fifo, stat.S_ISFIFO), (link, stat.S_ISLNK),
                                  (folder, stat.S_ISDIR)):
                with self.subTest(target=os.path.basename(target)):
                    with self.assertRaises(trevlin.TrevlinError) as raised:
                        self.mdb.saveAs(pathName=target)
                    self.assertEqual(str(raised.exception),
                                     "Cannot write the database file %s: it is not a regular file" % target)
                    self.assertTrue(check(os.lstat(target).st_mode))
            with open(victim, "rb") as f:
                self.assertEqual(f.read(), saved)
            self.assertEqual(sorted(os.listdir(d)), ["fifo.trv", "folder.trv", "link.trv", "victim.trv"])

    def test_a_script_creates_a_model_and_a_part(self):
        model = self.mdb.Model(name="Bracket")
        self.assertIn("Bracket", self.mdb.models)
        self.assertEqual(model.name, "Bracket")
        p = self.mdb.models["Bracket"].Part(name="Plate")
        parts = self.mdb.models["Bracket"].parts
        self.assertIn("Plate", parts)
        self.assertEqual(len(parts), 1)
        self.assertEqual(parts["Plate"].name, "Plate")
        self.assertEqual(p.dimensionality, THREE_D)
        self.assertEqual(p.type, DEFORMABLE_BODY)
        self.assertEqual(repr(p), "mdb.models['Bracket'].parts['Plate']")
        self.assertEqual(repr(model.rootAssembly), "mdb.models['Bracket'].rootAssembly")

    def test_keywords_choose_the_space_and_the_analysis_type(self):
        parts = self.mdb.models["Model-1"].parts
        self.mdb.models["Model-1"].Part(name="Ring", dimensionality=AXISYMMETRIC, type=EULERIAN)
        self.mdb.models["Model-1"].Part("Sheet", TWO_D_PLANAR)
        self.assertEqual(parts["Ring"].dimensionality, AXISYMMETRIC)
        self.assertEqual(parts["Ring"].type, EULERIAN)
        self.assertEqual(parts["Sheet"].dimensionality, TWO_D_PLANAR)
        self.assertEqual(part.ANALYTIC_RIGID_SURFACE.name, "ANALYTIC_RIGID_SURFACE")

    def test_repository_is_a_sorted_mapping(self):
        model = self.mdb.models["Model-1"]
        for name in ("c", "A", "b"):
            model.Part(name=name)
        parts = model.parts
        self.assertEqual(parts.keys(), ["A", "b", "c"])
        self.assertEqual([p.name for p in parts.values()], ["A", "b", "c"])
        self.assertEqual([k for k, _ in parts.items()], ["A", "b", "c"])
        self.assertNotIn("d", parts)
        del parts["b"]
        self.assertEqual(model.parts.keys(), ["A", "c"])
        with self.assertRaises(KeyError):
            del parts["b"]

    def test_change_key_renames_and_replaces(self):
        model = self.mdb.models["Model-1"]
        model.Part(name="A", dimensionality=TWO_D_PLANAR)
        model.Part(name="B")
        model.parts.changeKey(fromName="A", toName="B")
        self.assertEqual(model.parts.keys(), ["B"])
        self.assertEqual(model.parts["B"].dimensionality, TWO_D_PLANAR)
        self.assertEqual(model.parts["B"].name, "B")
        with self.assertRaises(KeyError):
            model.parts.changeKey(fromName="A", toName="C")
        self.assertEqual(model.parts.keys(), ["B"])

    def test_bad_names_and_keywords_change_nothing(self):
        model = self.mdb.models["Model-1"]
        with self.assertRaises(ValueError):
            model.Part(name="1st")
        with self.assertRaises(ValueError):
            model.Part(name="has.period")
        with self.assertRaisesRegex(ValueError, "'dimensionality' must be one of THREE_D, TWO_D_PLANAR, AXISYMMETRIC"):
            model.Part(name="P", dimensionality=EULERIAN)
        with self.assertRaises(TypeError):
            model.Part(name="P", colour="red")
        with self.assertRaises(TypeError):
            model.Part()
        with self.assertRaises(KeyError):
            self.mdb.models["Nope"]
        model.Part(name="P")
        with self.assertRaises(ValueError):
            model.parts.changeKey(fromName="P", toName="bad.name")
        self.assertEqual(model.parts.keys(), ["P"])
        self.assertEqual(self.mdb.models.keys(), ["Model-1"])

    def test_names_with_quotes_stay_literal_in_paths(self):
        self.mdb.Model(name="It's")
        p = self.mdb.models["It's"].Part(name="a']b")
        self.assertEqual(repr(p), "mdb.models['It\\'s'].parts['a\\']b']")
        self.assertEqual(self.mdb.models["It's"].parts.keys(), ["a']b"])


if __name__ == "__main__":
    unittest.main()
