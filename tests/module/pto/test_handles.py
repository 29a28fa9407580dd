"""Part and model objects are handles by identifier: they follow renames of
the part and of its model, and once their object is deleted or replaced
every use raises the access error naming it, never an AttributeError and
never a reach into another object of the same name."""
import os
import shutil
import tempfile
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


class HandlesTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.model = self.mdb.Model(name="M")
        self.part = self.model.Part(name="P")
        self.part.ImportGeometry(fileName=STEP)
        self.faces = len(self.part.faces)
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def assertGone(self, use, name):
        with self.assertRaises(trevlin.AccessError) as raised:
            use()
        self.assertEqual(str(raised.exception), "The part '%s' no longer exists." % name)

    def test_a_handle_follows_renames_of_the_part_and_of_its_model(self):
        p = self.part
        self.model.parts.changeKey(fromName="P", toName="Q")
        self.assertEqual(p.name, "Q")
        self.assertEqual(repr(p), "mdb.models['M'].parts['Q']")
        self.mdb.models.changeKey(fromName="M", toName="N")
        self.assertEqual(len(p.faces), self.faces)
        self.assertEqual(repr(p), "mdb.models['N'].parts['Q']")
        self.assertEqual(self.model.name, "N")
        self.assertEqual(self.mdb.models.keys(), ["Model-1", "N"])
        # Methods run on the renamed part too, and sets follow it.
        p.Set(faces=p.faces[0:1], name="S")
        self.assertEqual(self.mdb.models["N"].parts["Q"].sets.keys(), ["S"])
        self.assertEqual(repr(p.sets["S"]), "mdb.models['N'].parts['Q'].sets['S']")

    def test_every_use_of_a_deleted_part_raises_the_access_error(self):
        p = self.part
        sets = p.sets
        p.Set(faces=p.faces[0:1], name="S")
        s = sets["S"]
        del self.model.parts["P"]
        for use in (lambda: p.faces, lambda: p.name, lambda: p.sets, lambda: p.dimensionality,
                    lambda: p.Set(faces=(), name="T"), lambda: sets.keys(), lambda: s.faces, lambda: repr(p)):
            self.assertGone(use, "P")
        self.assertTrue(issubclass(trevlin.AccessError, trevlin.TrevlinError))

    def test_a_rename_onto_a_taken_name_retires_the_replaced_part(self):
        p = self.part
        other = self.model.Part(name="Other")
        self.model.parts.changeKey(fromName="P", toName="Other")
        # The old handle of the replaced part raises; the renamed part's
        # handle reaches the renamed part, under the taken name.
        self.assertGone(lambda: other.faces, "Other")
        self.assertEqual(len(p.faces), self.faces)
        self.assertEqual(p.name, "Other")
        self.assertEqual(len(self.model.parts["Other"].faces), self.faces)

    def test_creating_under_a_name_in_use_replaces_and_retires_old_handles(self):
        p = self.part
        fresh = self.model.Part(name="P")
        self.assertEqual(len(fresh.faces), 0)
        self.assertGone(lambda: p.faces, "P")
        m = self.model
        again = self.mdb.Model(name="M")
        self.assertEqual(again.parts.keys(), [])
        with self.assertRaises(trevlin.AccessError) as raised:
            m.parts
        self.assertEqual(str(raised.exception), "The model 'M' no longer exists.")

    def test_models_change_key_renames_replaces_and_refuses(self):
        self.mdb.Model(name="Other")
        self.mdb.models.changeKey(fromName="M", toName="Other")
        self.assertEqual(self.mdb.models.keys(), ["Model-1", "Other"])
        self.assertEqual(self.mdb.models["Other"].parts.keys(), ["P"])
        with self.assertRaises(KeyError):
            self.mdb.models.changeKey(fromName="M", toName="Z")
        with self.assertRaises(ValueError):
            self.mdb.models.changeKey(fromName="Other", toName="bad.name")
        with self.assertRaises(TypeError):
            self.mdb.models.changeKey(fromName="Other")
        self.assertEqual(self.mdb.models.keys(), ["Model-1", "Other"])

    def test_handles_taken_after_an_open_follow_renames(self):
        path = os.path.join(self.dir, "handles.cae")
        self.model.Part(name="Second")
        self.mdb.saveAs(pathName=path)
        self.mdb.openMdb(pathName=path)
        p = self.mdb.models["M"].parts["P"]
        self.mdb.models["M"].parts.changeKey(fromName="P", toName="R")
        self.mdb.models.changeKey(fromName="M", toName="K")
        self.assertEqual(len(p.faces), self.faces)
        self.assertEqual(repr(p), "mdb.models['K'].parts['R']")
        # New parts after an open never take a stored part's identifier.
        self.mdb.models["K"].Part(name="Third")
        self.assertEqual(len(p.faces), self.faces)
        del self.mdb.models["K"].parts["R"]
        self.assertGone(lambda: p.faces, "P")

    def test_a_handle_never_reaches_a_part_of_another_file(self):
        # Two files whose model and part carry the same identifiers: the
        # second holds the part renamed and without geometry.
        first, second = os.path.join(self.dir, "first.cae"), os.path.join(self.dir, "second.cae")
        self.mdb.saveAs(pathName=first)
        self.model.parts.changeKey(fromName="P", toName="Q")
        del self.model.parts["Q"]
        self.model.Part(name="Q")
        self.mdb.saveAs(pathName=second)
        for path, before in ((first, "P"), (second, "Q")):
            with self.subTest(file=path):
                self.mdb.openMdb(pathName=path)
                m = self.mdb.models["M"]
                p = m.parts[before]
                sets = p.sets
                other = first if path == second else second
                self.mdb.openMdb(pathName=other)
                for use in (lambda: p.faces, lambda: p.name, lambda: repr(p), lambda: sets.keys(),
                            lambda: p.Set(name="S", faces=p.faces), lambda: m.parts, lambda: m.Part(name="Z")):
                    with self.assertRaises(trevlin.AccessError) as raised:
                        use()
                    self.assertEqual(str(raised.exception), "The model 'M' no longer exists.")
                # The open database is untouched, and its own handles work.
                fresh = self.mdb.models["M"]
                self.assertEqual(fresh.parts.keys(), ["Q" if other == second else "P"])
                self.assertEqual(fresh.parts.values()[0].sets.keys(), [])
        # Opening the same file again also makes a new database.
        p = self.mdb.models["M"].parts["P"]
        self.mdb.openMdb(pathName=first)
        with self.assertRaises(trevlin.AccessError):
            p.faces
        self.assertEqual(len(self.mdb.models["M"].parts["P"].faces), self.faces)



class RepositoryTextsTest(unittest.TestCase):
    """Repositories keep the system's texts and orders."""

    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.part = mdb.Model(name="M").Part(name="P")
        self.part.ImportGeometry(fileName=STEP)

    def test_a_missing_set_or_surface_is_a_key_error_with_the_text(self):
        p = self.part
        for repository in (p.sets, p.surfaces):
            with self.assertRaises(KeyError) as raised:
                repository["Nope"]
            self.assertEqual(raised.exception.args, ("Unknown key Nope",))
        with self.assertRaises(KeyError) as raised:
            trevlin.mdb.models["M"].parts["Nope"]
        self.assertEqual(raised.exception.args, ("Nope",))

    def test_set_values_and_items_come_in_the_reverse_of_creation_order(self):
        p = self.part
        for name in ("b", "c", "a"):
            p.Set(faces=p.faces[0:1], name=name)
        sets = p.sets
        self.assertEqual(sets.keys(), ["a", "b", "c"])
        self.assertEqual([repr(s) for s in sets.values()], [repr(sets[k]) for k in ("a", "c", "b")])
        self.assertEqual([k for k, _ in sets.items()], ["a", "c", "b"])
        self.assertEqual([repr(s) for _, s in sets.items()], [repr(sets[k]) for k in ("a", "c", "b")])


if __name__ == "__main__":
    unittest.main()
