"""Reference points from scripts: ReferencePoint(point=...) on a part and on
the root assembly, the two commands the reference point procedure sends to
replace a part's point, the features repository and its del, bad
arguments, and a part saved and opened with its point."""
import math
import os
import shutil
import tempfile
import unittest

import trevlin


class ReferencePointTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.mdb.Model(name="Points")
        self.model = self.mdb.models["Points"]
        self.part = self.model.Part(name="Plate")
        self.dir = tempfile.mkdtemp()
        trevlin.setJournalFile(os.path.join(self.dir, "points.jnl"))

    def tearDown(self):
        trevlin.setJournalFile("")
        shutil.rmtree(self.dir, ignore_errors=True)

    def points(self, owner):
        return [(key, owner.referencePoints[key].pointOn[0]) for key in owner.referencePoints.keys()]

    def test_a_point_is_listed_named_and_journalled(self):
        self.assertIsNone(self.part.ReferencePoint(point=(1.0, 2.0, 3.0)))
        self.assertEqual(self.part.features.keys(), ["RP"])
        rp = self.part.features["RP"]
        self.assertEqual(rp.name, "RP")
        self.assertEqual(self.points(self.part), [(rp.id, (1.0, 2.0, 3.0))])
        self.assertEqual(repr(rp), "mdb.models['Points'].parts['Plate'].features['RP']")

        command = "mdb.models['Points'].parts['Plate'].ReferencePoint(point=(4, 5.5, -6))"
        trevlin.processCommand(command)
        self.assertEqual(self.part.features.keys(), ["RP", "RP-1"])
        self.assertEqual(self.points(self.part)[1][1], (4.0, 5.5, -6.0))
        self.assertEqual(trevlin.journalled()[-1], command)
        with open(trevlin.journalFile()) as f:
            self.assertEqual(f.read(), command + "\n")

    def test_the_procedures_two_commands_replace_the_parts_point(self):
        trevlin.processCommand("mdb.models['Points'].parts['Plate'].ReferencePoint(point=(1.0, 2.0, 3.0))")
        for text in ("p = mdb.models['Points'].parts['Plate']", "del p.features['RP']",
                     "p.ReferencePoint(point=(7.0, 8.0, 9.0))"):
            trevlin.processCommand(text)
        self.assertEqual(self.part.features.keys(), ["RP"])
        points = self.points(self.part)
        self.assertEqual(len(points), 1)
        self.assertEqual(points[0][1], (7.0, 8.0, 9.0))
        self.assertEqual(trevlin.journalled()[-2:], ["del p.features['RP']", "p.ReferencePoint(point=(7.0, 8.0, 9.0))"])

    def test_the_assembly_takes_one_point_after_another(self):
        a = self.model.rootAssembly
        for z in (1.0, 2.0, 3.0):
            a.ReferencePoint(point=(0.0, 0.0, z))
        self.assertEqual(a.features.keys(), ["RP-1", "RP-2", "RP-3"])
        self.assertEqual([p for _, p in self.points(a)], [(0.0, 0.0, 1.0), (0.0, 0.0, 2.0), (0.0, 0.0, 3.0)])
        del a.features["RP-2"]
        self.assertEqual(a.features.keys(), ["RP-1", "RP-3"])
        self.assertEqual([p for _, p in self.points(a)], [(0.0, 0.0, 1.0), (0.0, 0.0, 3.0)])
        # The part's features are its own.
        self.assertEqual(self.part.features.keys(), [])

    def test_a_bad_argument_raises_and_changes_nothing(self):
        self.part.ReferencePoint(point=(1.0, 2.0, 3.0))
        cases = [
            ("two coordinates", TypeError, dict(point=(1.0, 2.0))),
            ("four coordinates", TypeError, dict(point=(1.0, 2.0, 3.0, 4.0))),
            ("a text", TypeError, dict(point="1, 2, 3")),
            ("a text among the coordinates", TypeError, dict(point=(1.0, "2", 3.0))),
            ("not a number", ValueError, dict(point=(1.0, math.nan, 3.0))),
            ("infinite", ValueError, dict(point=(math.inf, 2.0, 3.0))),
            ("no point", TypeError, dict()),
            ("an unknown keyword", TypeError, dict(point=(1.0, 2.0, 3.0), label=4)),
        ]
        for name, error, kwargs in cases:
            with self.subTest(name):
                with self.assertRaises(error):
                    self.part.ReferencePoint(**kwargs)
                self.assertEqual(self.part.features.keys(), ["RP"])
                self.assertEqual(len(self.part.referencePoints), 1)
        with self.assertRaises(KeyError):
            del self.part.features["RP-7"]
        with self.assertRaises(KeyError):
            self.part.features["RP-7"]
        self.assertEqual(self.part.features.keys(), ["RP"])

    def test_a_saved_part_opens_with_its_point(self):
        self.part.ReferencePoint(point=(0.25, -1.5, 2.0))
        self.model.rootAssembly.ReferencePoint(point=(3.0, 3.0, 3.0))
        path = os.path.join(self.dir, "points.trv")
        self.mdb.saveAs(pathName=path)
        self.model.Part(name="Plate")  # replaced: no point
        self.assertEqual(len(self.mdb.models["Points"].parts["Plate"].referencePoints), 0)
        self.mdb.openMdb(pathName=path)
        again = self.mdb.models["Points"].parts["Plate"]
        self.assertEqual(again.features.keys(), ["RP"])
        self.assertEqual([p for _, p in self.points(again)], [(0.25, -1.5, 2.0)])
        a = self.mdb.models["Points"].rootAssembly
        self.assertEqual(a.features.keys(), ["RP-1"])
        self.assertEqual([p for _, p in self.points(a)], [(3.0, 3.0, 3.0)])


if __name__ == "__main__":
    unittest.main()
