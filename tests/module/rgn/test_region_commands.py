"""The region commands of a part from Python, on a part with imported STEP
geometry: sets and surfaces of picked faces, merges, renames, comparisons,
deletions and internal marks, with the messages a refused call raises."""
import os
import tempfile
import unittest

import trevlin
from regionToolset import Region

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


def printed(call):
    """What a call prints on standard output (the verdicts of clashSets)."""
    with tempfile.TemporaryFile(mode="w+b") as out:
        saved = os.dup(1)
        try:
            os.dup2(out.fileno(), 1)
            call()
        finally:
            os.dup2(saved, 1)
            os.close(saved)
        out.seek(0)
        return out.read().decode()


class RegionCommandsTest(unittest.TestCase):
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

    def test_set_of_faces_and_the_refusals(self):
        p = self.p
        s = p.Set(name="Top", faces=p.faces[0:2])
        self.assertEqual(repr(s), "mdb.models['R'].parts['P'].sets['Top']")
        self.assertEqual(len(p.sets["Top"].faces), 2)
        cases = [
            (dict(), "Set must contain some entities."),
            (dict(xFaces=p.faces[0:1]), "Set must contain some entities."),
            (dict(faces=p.faces[0:1], skinFaces=(("skin", p.faces[1:2]),)),
             "Set containing regular geometry and skins is not supported."),
            (dict(skinEdges=(("a", p.edges[0:1]),), stringerEdges=(("b", p.edges[1:2]),)),
             "Set containing both skins and stringers is not supported."),
        ]
        for keywords, text in cases:
            with self.assertRaises(Exception) as caught:
                p.Set(name="Bad", **keywords)
            self.assertIn(text, str(caught.exception))
        self.assertEqual(sorted(p.sets.keys()), ["Top"])

    def test_a_set_from_a_region_object_and_an_internal_set(self):
        p = self.p
        p.Set(name="R", region=Region(faces=p.faces[2:3]))
        self.assertEqual(len(p.sets["R"].faces), 1)
        p.Set(name="Hidden", faces=p.faces[0:1], internal=True)
        self.assertNotIn("Hidden", p.sets.keys())
        self.assertEqual(p.isSetInternal(setName="Hidden"), 1)
        p.markSetInternal(setName="Hidden", internalSet=False)
        self.assertIn("Hidden", p.sets.keys())
        with self.assertRaises(Exception) as caught:
            p.isSurfaceInternal(surfaceName="Hidden")
        self.assertIn("The surface Hidden was not found.", str(caught.exception))

    def test_merge_rename_and_delete(self):
        p = self.p
        p.Set(name="A", faces=p.faces[0:2])
        p.Set(name="B", faces=p.faces[1:3])
        p.SetByMerge(name="AB", sets=(p.sets["A"], p.sets["B"]))
        self.assertEqual(len(p.sets["AB"].faces), 3)
        self.assertEqual(p.RenameSet(0, "AB", "C"), 1)
        self.assertEqual(sorted(p.sets.keys()), ["A", "B", "C"])
        with self.assertRaises(Exception) as caught:
            p.RenameSet(0, "Nope", "D")
        self.assertIn("The set Nope was not found.", str(caught.exception))
        p.deleteSets(setNames=("A", "Missing"))
        self.assertEqual(sorted(p.sets.keys()), ["B", "C"])

    def test_surfaces_and_their_refusals(self):
        p = self.p
        p.Surface(name="S1", side1Faces=p.faces[0:1])
        p.Surface(name="S2", side2Faces=p.faces[1:2])
        self.assertEqual(sorted(p.surfaces.keys()), ["S1", "S2"])
        p.SurfaceByMerge(name="S12", surfaces=(p.surfaces["S1"], p.surfaces["S2"]))
        self.assertIn("S12", p.surfaces.keys())
        with self.assertRaises(Exception) as caught:
            p.Surface(name="Empty")
        self.assertIn("Surface must contain some entities.", str(caught.exception))
        self.assertIsNone(p.SurfaceFromLabels(name="L", surfaceLabels=()))
        p.deleteSurfaces(surfaceNames=("S1",))
        self.assertEqual(sorted(p.surfaces.keys()), ["S12", "S2"])

    def test_clash_sets_prints_the_verdict(self):
        p = self.p
        p.Set(name="A", faces=p.faces[0:2])
        p.Set(name="B", faces=p.faces[0:1])
        self.assertIn("Set 'A' is a superset of set 'B'.", printed(lambda: p.clashSets(p.sets["A"], p.sets["B"])))
        self.assertIn("Set 'A' is the same as set 'A'.", printed(lambda: p.clashSets(p.sets["A"], p.sets["A"])))

    def test_region_objects_text_members_and_checks(self):
        p = self.p
        self.assertEqual(repr(Region()), "Region()")
        faces = p.faces[0:2]
        region = Region(vertices=p.vertices[0:1], faces=faces)
        self.assertTrue(repr(region).startswith("Region(faces="))
        self.assertIn(",vertices=", repr(region))
        self.assertEqual(region.edges, ())
        self.assertEqual(len(region.faces), 2)
        self.assertIsNot(region.faces, region.faces)
        self.assertFalse(region.reinforcement)
        with self.assertRaises(Exception) as caught:
            Region(edges=p.faces[0:1])
        self.assertIn("Wrong entity type on 'edges'", str(caught.exception))
        Region(faces=p.edges[0:1])
        skin = Region(skinFaces=(("A", p.faces[1:2]), ("B", p.faces[1:2])), reinforcement=False)
        self.assertTrue(skin.reinforcement)
        p.Set(name="Skin", region=skin)
        self.assertIn("Skin", p.sets.keys())

    def test_values_of_the_wrong_type_are_type_errors(self):
        p = self.p
        for keywords in (dict(faces=5), dict(faces=p.faces[0:1], referencePoints=(3,)),
                         dict(skinFaces=((1, p.faces[0:1]),)), dict(region=5)):
            with self.assertRaises(TypeError):
                p.Set(name="Bad", **keywords)
        with self.assertRaises(TypeError):
            Region(faces=5)
        self.assertNotIn("Bad", p.sets.keys())


if __name__ == "__main__":
    unittest.main()
