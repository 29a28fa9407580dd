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

    def test_a_set_and_a_surface_share_a_name(self):
        """Sets and surfaces keep their names apart: making, renaming or
        merging one kind under a name never touches the other kind, and both
        survive a save and an open."""
        def set_then_surface(p):
            p.Set(name="F2", faces=p.faces[0:2])
            p.Surface(name="F2", side1Faces=p.faces[2:3])

        def surface_then_set(p):
            p.Surface(name="F2", side1Faces=p.faces[2:3])
            p.Set(name="F2", faces=p.faces[0:2])

        def set_renamed_by_the_repository(p):
            p.Surface(name="F2", side1Faces=p.faces[2:3])
            p.Set(name="A", faces=p.faces[0:2])
            p.sets.changeKey(fromName="A", toName="F2")

        def set_renamed_by_the_command(p):
            p.Surface(name="F2", side1Faces=p.faces[2:3])
            p.Set(name="A", faces=p.faces[0:2])
            p.RenameSet(0, "A", "F2")

        def surface_renamed_by_the_repository(p):
            p.Set(name="F2", faces=p.faces[0:2])
            p.Surface(name="B", side1Faces=p.faces[2:3])
            p.surfaces.changeKey(fromName="B", toName="F2")

        def sets_merged(p):
            p.Surface(name="F2", side1Faces=p.faces[2:3])
            p.Set(name="A", faces=p.faces[0:1])
            p.Set(name="B", faces=p.faces[1:2])
            p.SetByMerge(name="F2", sets=(p.sets["A"], p.sets["B"]))

        def surfaces_merged(p):
            p.Set(name="F2", faces=p.faces[0:2])
            p.Surface(name="A", side1Faces=p.faces[2:3])
            p.SurfaceByMerge(name="F2", surfaces=(p.surfaces["A"],))

        def replaced_by_the_same_kind(p):
            p.Set(name="F2", faces=p.faces[4:5])
            p.Surface(name="F2", side2Faces=p.faces[5:6])
            p.Set(name="F2", faces=p.faces[0:2])
            p.Surface(name="F2", side1Faces=p.faces[2:3])

        cases = [("set then surface", set_then_surface), ("surface then set", surface_then_set),
                 ("sets.changeKey onto a surface", set_renamed_by_the_repository),
                 ("RenameSet onto a surface", set_renamed_by_the_command),
                 ("surfaces.changeKey onto a set", surface_renamed_by_the_repository),
                 ("SetByMerge onto a surface", sets_merged), ("SurfaceByMerge onto a set", surfaces_merged),
                 ("each kind replaced by its own", replaced_by_the_same_kind)]
        with tempfile.TemporaryDirectory() as folder:
            for label, make in cases:
                for reopen in (False, True):
                    with self.subTest(case=label, reopened=reopen):
                        self.setUp()
                        make(self.p)
                        if reopen:
                            path = os.path.join(folder, "kinds.cae")
                            self.mdb.saveAs(pathName=path)
                            self.mdb.openMdb(pathName=path)
                        p = self.p
                        self.assertIn("F2", p.sets.keys())
                        self.assertIn("F2", p.surfaces.keys())
                        self.assertEqual(len(p.sets["F2"].faces), 2)
                        self.assertEqual(len(p.surfaces["F2"].faces), 1)
                        self.assertEqual(p.isSetInternal(setName="F2"), 0)
                        self.assertEqual(p.isSurfaceInternal(surfaceName="F2"), 0)
        # Deleting one kind leaves the other.
        self.setUp()
        set_then_surface(self.p)
        self.p.deleteSets(setNames=("F2",))
        self.assertEqual(self.p.sets.keys(), [])
        self.assertEqual(self.p.surfaces.keys(), ["F2"])

    def test_bad_sided_pairs_refuse_the_call_and_keep_the_surface(self):
        """A malformed pair of GeometrySurface or MeshSurface is a TypeError
        naming the argument (and the permitted sides for a wrong side); an
        empty tuple makes nothing. The surface of that name stays as it was."""
        import regionToolset
        from regionToolset import SIDE1, SIDE2, END1, S3, GROUND
        p = self.p
        faces = p.faces[0:1]
        geometry = "GeometrySurface() argument 'geometrySurfaceSeq'"
        mesh = "MeshSurface() argument 'meshSurfaceSeq'"
        cases = [
            ("END1 side", "GeometrySurface", ((faces, END1),), TypeError, [geometry, "side must be one of", "not END1"]),
            ("S3 side", "GeometrySurface", ((faces, S3),), TypeError, ["SIDE1", "BOTH_SIDES", "not S3"]),
            ("GROUND side", "GeometrySurface", ((faces, GROUND),), TypeError, ["not GROUND"]),
            ("integer side", "GeometrySurface", ((faces, 3),), TypeError, ["not int"]),
            ("good pair then a bad one", "GeometrySurface", ((faces, SIDE2), (faces, END1)), TypeError, ["pair 2"]),
            ("integer in place of faces", "GeometrySurface", ((5, SIDE1),), TypeError, ["pair 1", "geometry sequence"]),
            ("pair of three", "GeometrySurface", ((faces, SIDE1, SIDE2),), TypeError, ["(sequence, side) pair"]),
            ("no pair at all", "GeometrySurface", (faces,), TypeError, ["(sequence, side) pair"]),
            ("empty tuple", "GeometrySurface", (), Exception, ["Surface must contain some entities."]),
            ("faces to MeshSurface", "MeshSurface", ((faces, SIDE1),), TypeError, [mesh, "mesh sequence"]),
            ("integer side to MeshSurface", "MeshSurface", ((faces, 1),), TypeError, [mesh]),
            ("empty tuple to MeshSurface", "MeshSurface", (), Exception, ["Surface must contain some entities."]),
        ]
        p.Surface(name="S", side1Faces=p.faces[2:4])
        before = p.surfaces["S"].sides
        for label, method, pairs, kind, texts in cases:
            with self.subTest(case=label):
                keyword = "geometrySurfaceSeq" if method == "GeometrySurface" else "meshSurfaceSeq"
                with self.assertRaises(kind) as caught:
                    getattr(p, method)(name="S", **{keyword: pairs})
                for text in texts:
                    self.assertIn(text, str(caught.exception))
                self.assertEqual(p.surfaces["S"].sides, before)
                self.assertEqual(len(p.surfaces["S"].faces), 2)
        # A good call still replaces the surface, with the side it was given.
        p.GeometrySurface(name="S", geometrySurfaceSeq=((faces, SIDE2),))
        self.assertEqual(p.surfaces["S"].sides, (regionToolset.SIDE2,))
        self.assertEqual(len(p.surfaces["S"].faces), 1)

    def test_an_assembly_set_of_a_part_s_faces_is_refused(self):
        p = self.p
        a = self.mdb.models["R"].rootAssembly
        with self.assertRaises(Exception) as caught:
            a.Set(name="AS", faces=p.faces[0:2])
        self.assertIn("entities of its instances", str(caught.exception))
        self.assertNotIn("AS", a.sets.keys())


if __name__ == "__main__":
    unittest.main()
