"""Parts with real geometry from Python: a STEP body through ImportGeometry,
the entity sequences of the part, sets on its faces, and a saved database
opened again with the same faces."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import trevlin
from part import TWO_D_PLANAR

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")
BOX = os.path.join(DATA, "prt_Box.step")  # a 1 x 2 x 3 box: 6 faces


def point_of(entity):
    point = entity.pointOn
    # A point, or a tuple holding one point.
    return tuple(point[0]) if isinstance(point[0], (tuple, list)) else tuple(point)


class PartGeometryTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.mdb.Model(name="Geom")
        self.part = self.mdb.models["Geom"].Part(name="Bracket")
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_new_part_has_empty_sequences(self):
        p = self.part
        for member in ("cells", "faces", "edges", "vertices", "nodes", "elements"):
            self.assertEqual(len(getattr(p, member)), 0, member)
        self.assertIn("faces", dir(p))
        self.assertIn("ImportGeometry", dir(p))
        assembly = self.mdb.models["Geom"].rootAssembly
        self.assertEqual(len(assembly.faces), 0)
        self.assertNotIn("ImportGeometry", dir(assembly))
        with self.assertRaises(AttributeError):
            p.noSuchMember

    def test_imported_geometry_reaches_the_sequences(self):
        p = self.part
        p.ImportGeometry(fileName=STEP)
        p = self.mdb.models["Geom"].parts["Bracket"]
        faces = p.faces
        self.assertGreaterEqual(len(faces), 8)
        self.assertGreater(len(p.edges), len(faces) - 1)
        self.assertGreater(len(p.vertices), 0)
        self.assertEqual(len(p.cells), 1)
        third = faces[2]
        self.assertEqual(faces.findAt(coordinates=point_of(third)).index, 2)
        mask = faces[0:2].getMask()
        self.assertEqual(len(faces.getSequenceFromMask(mask=mask)), 2)
        self.assertEqual(repr(faces[0]), repr(p) + ".faces[0]")

    def test_saved_database_opens_with_the_same_faces(self):
        self.part.ImportGeometry(fileName=STEP)
        faces = self.mdb.models["Geom"].parts["Bracket"].faces
        count = len(faces)
        points = [point_of(faces[i]) for i in range(count)]
        path = os.path.join(self.dir, "bracket.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.models["Geom"].Part(name="Bracket")  # replaced: no geometry
        self.assertEqual(len(self.mdb.models["Geom"].parts["Bracket"].faces), 0)
        self.mdb.openMdb(pathName=path)
        again = self.mdb.models["Geom"].parts["Bracket"].faces
        self.assertEqual(len(again), count)
        for i in (0, count // 2, count - 1):
            self.assertEqual(again.findAt(coordinates=points[i]).index, i)

    def test_saved_sets_and_surfaces_open_with_the_same_faces(self):
        p = self.part
        p.ImportGeometry(fileName=STEP)
        p.Set(faces=p.faces[1:3], name="Flange")
        p.Surface(side1Faces=p.faces[4:5], name="Load")
        p = self.mdb.models["Geom"].parts["Bracket"]
        points = [point_of(f) for f in p.sets["Flange"].faces]
        path = os.path.join(self.dir, "regions.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.models["Geom"].Part(name="Bracket")  # replaced: no sets
        self.assertEqual(self.mdb.models["Geom"].parts["Bracket"].sets.keys(), [])
        self.mdb.openMdb(pathName=path)
        again = self.mdb.models["Geom"].parts["Bracket"]
        self.assertEqual(again.sets.keys(), ["Flange"])
        self.assertEqual(again.surfaces.keys(), ["Load"])
        flange = again.sets["Flange"].faces
        self.assertEqual(sorted(f.index for f in flange), [1, 2])
        self.assertEqual(sorted(point_of(f) for f in flange), sorted(points))
        self.assertEqual([f.index for f in again.surfaces["Load"].faces], [4])
        # The reopened database saves and opens again.
        self.mdb.saveAs(pathName=path)
        self.mdb.openMdb(pathName=path)
        self.assertEqual(len(self.mdb.models["Geom"].parts["Bracket"].sets["Flange"].faces), 2)

    def test_a_set_left_without_faces_by_a_new_body_opens_as_saved(self):
        # Faces 7 and 8 of the bracket's 8 are not faces of the box that
        # replaces it: the set names none of them, and so it is saved and
        # opened; a set that still names faces keeps them.
        p = self.part
        p.ImportGeometry(fileName=STEP)
        p.Set(faces=p.faces[6:8], name="Far")
        p.Set(faces=p.faces[0:2], name="Near")
        p.ImportGeometry(fileName=BOX)
        p = self.mdb.models["Geom"].parts["Bracket"]
        self.assertEqual(len(p.faces), 6)
        self.assertEqual(len(p.sets["Far"].faces), 0)
        near = [f.index for f in p.sets["Near"].faces]
        path = os.path.join(self.dir, "replaced.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.openMdb(pathName=path)
        p = self.mdb.models["Geom"].parts["Bracket"]
        self.assertEqual(sorted(p.sets.keys()), ["Far", "Near"])
        self.assertEqual(len(p.sets["Far"].faces), 0)
        self.assertEqual([f.index for f in p.sets["Near"].faces], near)

    def test_an_unreadable_file_names_it_and_changes_nothing(self):
        p = self.part
        p.ImportGeometry(fileName=STEP)
        count = len(p.faces)
        for name in ("missing.step", "empty.step", "garbage.step"):
            path = os.path.join(self.dir, name)
            if name == "empty.step":
                open(path, "w").close()
            elif name == "garbage.step":
                with open(path, "w") as f:
                    f.write("not a body file\n")
            with self.assertRaises(Exception) as raised:
                p.ImportGeometry(fileName=path)
            self.assertIn(path, str(raised.exception))
            self.assertEqual(len(self.mdb.models["Geom"].parts["Bracket"].faces), count)

    def test_a_truncated_step_file_says_why_and_prints_nothing(self):
        # Run apart, so that what the translator would print to standard
        # output is seen.
        path = os.path.join(self.dir, "truncated.step")
        with open(STEP) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text[: len(text) // 2])
        script = (
            "import sys, trevlin\n"
            "p = trevlin.mdb.models['Model-1'].Part(name='Cut')\n"
            "try:\n"
            "    p.ImportGeometry(fileName=sys.argv[1])\n"
            "except Exception as e:\n"
            "    sys.stderr.write('ERROR:' + str(e).replace('\\n', ' ') + '\\n')\n"
            "    sys.exit(3)\n"
        )
        run = subprocess.run([sys.executable, "-c", script, path], capture_output=True, text=True,
                             cwd=self.dir, timeout=120)
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertEqual(run.stdout, "")
        error = [line for line in run.stderr.splitlines() if line.startswith("ERROR:")]
        self.assertEqual(len(error), 1, run.stderr)
        # The file's name, then why: more than the bare refusal.
        bare = "ERROR:The geometry file " + path + " could not be read"
        self.assertTrue(error[0].startswith(bare), error[0])
        self.assertGreater(len(error[0]), len(bare) + 10, error[0])
        self.assertNotIn("Cannot read the body file", error[0])

    def test_a_solid_is_refused_by_a_planar_part(self):
        plate = self.mdb.models["Geom"].Part(name="Plate", dimensionality=TWO_D_PLANAR)
        with self.assertRaises(Exception) as raised:
            plate.ImportGeometry(fileName=STEP)
        self.assertIn(STEP, str(raised.exception))
        self.assertIn("two-dimensional planar", str(raised.exception))
        self.assertEqual(len(self.mdb.models["Geom"].parts["Plate"].faces), 0)

    def test_entities_of_another_owner_or_a_stale_sequence_are_refused(self):
        p = self.part
        p.ImportGeometry(fileName=STEP)
        q = self.mdb.models["Geom"].Part(name="Other")
        q.ImportGeometry(fileName=STEP)
        self.mdb.Model(name="Far")
        far = self.mdb.models["Far"].Part(name="Bracket")
        far.ImportGeometry(fileName=STEP)
        p = self.mdb.models["Geom"].parts["Bracket"]
        q = self.mdb.models["Geom"].parts["Other"]
        far = self.mdb.models["Far"].parts["Bracket"]
        cases = [("another part", lambda: q.faces[5:6], "belongs to part Other, not Bracket"),
                 ("a part of another model", lambda: far.faces[5:6], "mdb.models['Far'].parts['Bracket'].faces[5]")]
        for name, faces, text in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError) as raised:
                    p.Set(faces=faces(), name="Wrong")
                self.assertIn(text, str(raised.exception))
                self.assertNotIn("Wrong", self.mdb.models["Geom"].parts["Bracket"].sets.keys())
        with self.assertRaises(ValueError) as raised:
            p.faces + q.faces
        self.assertIn("cannot be joined", str(raised.exception))
        # One sequence serves several commands while the geometry stays.
        f = p.faces
        p.Set(faces=f[0:1], name="A")
        p.Set(faces=f[1:2], name="B")
        self.assertEqual(self.mdb.models["Geom"].parts["Bracket"].sets.keys(), ["A", "B"])
        # After the body changed, the old sequence names entities that are gone.
        p.ImportGeometry(fileName=STEP)
        with self.assertRaises(ValueError) as raised:
            self.mdb.models["Geom"].parts["Bracket"].Set(faces=f[2:3], name="Stale")
        self.assertIn("the sequence was taken before its geometry changed", str(raised.exception))

    def test_import_geometry_needs_its_file_name(self):
        with self.assertRaises(TypeError):
            self.part.ImportGeometry()

    def test_sets_and_surfaces_on_imported_faces(self):
        p = self.part
        if "Set" not in dir(p):
            self.skipTest("the region module offers no Set yet")
        p.ImportGeometry(fileName=STEP)
        p.Set(faces=p.faces[0:2], name="S")
        self.assertIn("S", p.sets.keys())
        self.assertEqual(len(p.sets["S"].faces), 2)
        self.assertIn("S", p.allSets.keys())
        if "Surface" in dir(p):
            p.Surface(side1Faces=p.faces[2:3], name="Top")
            self.assertEqual(len(p.surfaces["Top"].faces), 1)
        # A refused set leaves the part as it was.
        with self.assertRaises(ValueError):
            p.Set(faces=p.faces[0:1], name="1st")
        self.assertEqual(self.mdb.models["Geom"].parts["Bracket"].sets.keys(), ["S"])


if __name__ == "__main__":
    unittest.main()
