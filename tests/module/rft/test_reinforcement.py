"""Skins and stringers from Python, on a part with imported STEP geometry
(an L-bracket): the commands and their refusals, the "skins" and
"stringers" repositories of the part and of the root assembly, renames and
deletions with the messages they show, and the model left as it was by
every refusal."""
import os
import tempfile
import unittest

import trevlin
import reinforcement
from tst_output import captured

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


class ReinforcementTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        mdb.Model(name="R")
        mdb.models["R"].Part(name="P").ImportGeometry(fileName=STEP)
        self.mdb = mdb

    @property
    def p(self):
        return self.mdb.models["R"].parts["P"]

    def state(self):
        p = self.p
        return (sorted(p.skins.keys()), sorted(p.stringers.keys()), len(p.skins), len(p.stringers),
                sorted(p.allInternalSets.keys()), sorted(p.sets.keys()))

    def test_the_module_declares_the_two_types(self):
        self.assertIn("Skin", reinforcement.__types__)
        self.assertIn("Stringer", reinforcement.__types__)

    def test_a_skin_is_made_and_shown(self):
        p = self.p
        _, shown = captured(lambda: p.Skin(name="S1", faces=p.faces[0:2], edges=p.edges[0:1]), 1)
        self.assertIn('The Skin "S1" has been created.', shown)
        self.assertEqual(p.skins.keys(), ["S1"])
        self.assertEqual(len(p.skins), 1)
        skin = p.skins["S1"]
        self.assertEqual(repr(skin), "mdb.models['R'].parts['P'].skins['S1']")
        self.assertEqual(len(skin.faces), 2)
        self.assertEqual(len(skin.edges), 1)
        self.assertNotIn("S1", p.stringers)
        self.assertEqual(len(p.stringers), 0)
        # The set that holds it is internal: no ordinary set shows.
        self.assertNotIn("_S1", p.sets.keys())
        with self.assertRaises(KeyError):
            p.stringers["S1"]

    def test_a_stringer_is_made_and_shown(self):
        p = self.p
        _, shown = captured(lambda: p.Stringer(name="T1", edges=p.edges[0:3]), 1)
        self.assertIn('The Stringer "T1" has been created.', shown)
        self.assertEqual(p.stringers.keys(), ["T1"])
        self.assertEqual(len(p.stringers["T1"].edges), 3)
        self.assertFalse(hasattr(p.stringers["T1"], "faces"))
        self.assertNotIn("T1", p.skins)

    def test_refusals_leave_the_part_as_it_was(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:1])
        p.Stringer(name="T1", edges=p.edges[0:1])
        before = self.state()
        cases = [
            ("skin of geometry and mesh", lambda: p.Skin(name="S2", faces=p.faces[1:2], elements=p.elements[0:1]),
             "Skin containing both geometry and mesh is not yet supported."),
            ("skin of nothing", lambda: p.Skin(name="S2"), "Skin must contain some entities."),
            ("stringer of nothing", lambda: p.Stringer(name="T2"), "Skin must contain some entities."),
            ("second skin of a name", lambda: p.Skin(name="S1", faces=p.faces[1:2]),
             "A skin with the specified name already exists."),
            ("skin of a stringer's name", lambda: p.Skin(name="T1", faces=p.faces[1:2]),
             "A stringer with the specified name already exists."),
            ("stringer of a skin's name", lambda: p.Stringer(name="S1", edges=p.edges[1:2]),
             "A skin with the specified name already exists."),
            ("second stringer of a name", lambda: p.Stringer(name="T1", edges=p.edges[1:2]),
             "A stringer with the specified name already exists."),
            ("skin edit onto a stringer", lambda: p.EditSkin(name="T1", faces=p.faces[1:2]),
             "A stringer with the specified name already exists."),
            ("stringer edit of nothing", lambda: p.EditStringer(name="T1"), "Skin must contain some entities."),
        ]
        for label, call, text in cases:
            with self.subTest(label):
                with self.assertRaises(Exception) as caught:
                    call()
                self.assertIn(text, str(caught.exception))
                self.assertEqual(self.state(), before)
        self.assertEqual(len(p.skins["S1"].faces), 1)
        self.assertEqual(len(p.stringers["T1"].edges), 1)

    def test_edits_replace_the_entities(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:1])
        _, shown = captured(lambda: p.EditSkin(name="S1", faces=p.faces[0:3]), 1)
        self.assertNotIn("created", shown)
        self.assertEqual(len(p.skins), 1)
        self.assertEqual(len(p.skins["S1"].faces), 3)
        # An edit of a name with no skin makes one.
        p.EditSkin(name="S9", faces=p.faces[4:5])
        self.assertEqual(p.skins.keys(), ["S1", "S9"])
        p.Stringer(name="T1", edges=p.edges[0:1])
        p.EditStringer(name="T1", edges=p.edges[0:4])
        self.assertEqual(len(p.stringers["T1"].edges), 4)
        self.assertEqual(len(p.stringers), 1)

    def test_renames(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:1])
        p.Skin(name="S2", faces=p.faces[1:3])
        self.assertEqual(p.skins.changeKey(fromName="S1", toName="S2"), 1)
        # The renamed skin replaced the old S2.
        self.assertEqual(p.skins.keys(), ["S2"])
        self.assertEqual(len(p.skins["S2"].faces), 1)
        self.assertEqual(p.skins.changeKey(fromName="S2", toName="S3"), 1)
        self.assertEqual(p.skins.keys(), ["S3"])
        # Onto itself: no change.
        self.assertEqual(p.skins.changeKey(fromName="S3", toName="S3"), 1)
        self.assertEqual(p.skins.keys(), ["S3"])
        self.assertEqual(len(p.skins["S3"].faces), 1)
        with self.assertRaises(KeyError):
            p.skins.changeKey(fromName="Nope", toName="S4")

    def test_renames_refused(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:1])
        p.Stringer(name="T1", edges=p.edges[0:1])
        before = self.state()
        cases = [
            ("stringer onto a skin", lambda: p.stringers.changeKey(fromName="T1", toName="S1"),
             "A set with the same name exists.\nA stringer and a set cannot have\nthe same name."),
            ("skin onto a stringer", lambda: p.skins.changeKey(fromName="S1", toName="T1"),
             "A set with the specified name exists.\nA skin and a set cannot have the same name."),
            ("a skin renamed as a stringer", lambda: p.stringers.changeKey(fromName="S1", toName="T5"),
             "No stringer found with the specified name."),
            ("a stringer renamed as a skin", lambda: p.skins.changeKey(fromName="T1", toName="S5"),
             "No skin with the specified name found."),
        ]
        for label, call, text in cases:
            with self.subTest(label):
                result, errors = captured(call, 2)
                self.assertIsNone(result)
                self.assertIn(text, errors)
                self.assertEqual(self.state(), before)

    def test_deletions(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:1])
        p.Stringer(name="T1", edges=p.edges[0:1])
        _, errors = captured(lambda: p.skins.__delitem__("Y"), 2)
        self.assertEqual(errors.strip(), "")
        _, errors = captured(lambda: p.stringers.__delitem__("S1"), 2)
        self.assertIn("No stringer found with the specified name.", errors)
        self.assertEqual(p.skins.keys(), ["S1"])
        del p.skins["S1"]
        self.assertEqual(p.skins.keys(), [])
        self.assertNotIn("S1", p.skins)
        self.assertEqual(p.stringers.keys(), ["T1"])
        del p.stringers["T1"]
        self.assertEqual(len(p.stringers), 0)
        self.assertEqual(p.allInternalSets.keys(), [])

    def test_the_assembly_sees_a_part_s_skin_through_its_instance(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:2])
        a = self.mdb.models["R"].rootAssembly
        a.Instance(name="I1", part=p, dependent=True)
        skins = a.skins
        self.assertIn("I1.S1", skins)
        self.assertNotIn("I1.S2", skins)
        self.assertNotIn("I2.S1", skins)
        item = skins["I1.S1"]
        self.assertEqual(len(item.faces), 2)
        self.assertNotIn("I1.S1", a.stringers)
        # The part's set cannot be removed or renamed from the assembly.
        for label, call, text in [
            ("remove", lambda: a.skins.__delitem__("I1.S1"), "Cannot remove an instance skin from assembly"),
            ("rename", lambda: a.skins.changeKey(fromName="I1.S1", toName="S9"),
             "Cannot rename an instance skin from assembly."),
        ]:
            with self.subTest(label):
                _, errors = captured(call, 2)
                self.assertIn(text, errors)
                self.assertEqual(p.skins.keys(), ["S1"])
                self.assertIn("I1.S1", a.skins)

    def test_the_root_assembly_lists_its_own_skins_and_stringers(self):
        p = self.p
        a = self.mdb.models["R"].rootAssembly
        a.Instance(name="I1", part=p, dependent=False)
        faces, edges = a.instances["I1"].faces, a.instances["I1"].edges
        _, shown = captured(lambda: a.Skin(name="AS", faces=faces[0:2]), 1)
        self.assertIn('The Skin "AS" has been created.', shown)
        a.Stringer(name="AT", edges=edges[0:1])
        self.assertIn("AS", a.skins)
        self.assertEqual(a.skins.keys(), ["AS"])
        self.assertEqual(len(a.skins), 1)
        self.assertEqual(a.stringers.keys(), ["AT"])
        self.assertEqual(len(a.stringers), 1)
        self.assertEqual(len(a.skins["AS"].faces), 2)
        # The part keeps none of them.
        self.assertEqual(p.skins.keys(), [])
        self.assertEqual(len(p.stringers), 0)
        # A second skin of the name is refused; renamed and removed, the
        # lists follow.
        with self.assertRaises(Exception) as caught:
            a.Skin(name="AS", faces=faces[0:1])
        self.assertIn("A skin with the specified name already exists.", str(caught.exception))
        self.assertEqual(len(a.skins), 1)
        a.skins.changeKey(fromName="AS", toName="AS2")
        self.assertEqual(a.skins.keys(), ["AS2"])
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "a.cae")
            self.mdb.saveAs(pathName=path)
            self.mdb.openMdb(pathName=path)
        a = self.mdb.models["R"].rootAssembly
        self.assertEqual(a.skins.keys(), ["AS2"])
        self.assertEqual(a.stringers.keys(), ["AT"])
        del a.skins["AS2"]
        self.assertEqual(a.skins.keys(), [])
        self.assertEqual(len(a.skins), 0)
        self.assertNotIn("AS2", a.skins)

    def test_a_skin_survives_saving_and_opening(self):
        p = self.p
        p.Skin(name="S1", faces=p.faces[0:2])
        p.Stringer(name="T1", edges=p.edges[0:1])
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "r.cae")
            self.mdb.saveAs(pathName=path)
            self.mdb.models["R"].Part(name="P")  # replaced: no reinforcements
            self.assertEqual(self.p.skins.keys(), [])
            self.mdb.openMdb(pathName=path)
        p = self.p
        self.assertEqual(p.skins.keys(), ["S1"])
        self.assertEqual(len(p.skins["S1"].faces), 2)
        self.assertEqual(p.stringers.keys(), ["T1"])


if __name__ == "__main__":
    unittest.main()
