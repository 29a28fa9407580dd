"""Scripts that hand the region and part commands what they cannot take:
entities and sets of another part, of a deleted part or of geometry since
replaced, names outside the name rule, values outside their range, strings
that are not text and indices beyond any sequence. Each row is one call with
the exception and text it raises, or the result it gives; a refused call
leaves the model as it was, and deleting sets keeps the generated mesh."""
import math
import os
import unittest

import trevlin
from regionToolset import S1, Region

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
MODEL = "Refused"
P_NODES = "mdb.models['Refused'].parts['Q'].nodes[5] belongs to part Q, not P"
NAME_RULE = "Names must be 1-38 characters long"


class RefusedScriptsTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        model = mdb.Model(name=MODEL)
        for name in ("P", "Q", "Gone"):
            part = model.Part(name=name)
            part.ImportGeometry(fileName=BOX)
            part.generateMesh()
        p, q = self.part("P"), self.part("Q")
        p.Set(name="A", faces=p.faces[0:2])
        p.Set(name="N", nodes=p.nodes[0:4])
        p.Surface(name="S", side1Faces=p.faces[0:1])
        q.Set(name="B", faces=q.faces[0:1])
        q.Set(name="E", elements=q.elements[0:2])
        q.Surface(name="T", side1Faces=q.faces[1:2])
        assembly = model.rootAssembly
        assembly.Instance(name="I", part=p, dependent=True)
        assembly.Instance(name="J", part=self.part("Gone"), dependent=True)
        # Handles of the part that each row's call may find deleted.
        gone = self.part("Gone")
        self.stale = {"nodes": gone.nodes[5:6], "face": gone.faces[0], "instance": assembly.instances["J"]}
        self.elements = len(p.elements)

    def part(self, name):
        return trevlin.mdb.models[MODEL].parts[name]

    @property
    def assembly(self):
        return trevlin.mdb.models[MODEL].rootAssembly

    def state(self):
        """What a refused call must leave as it was."""
        parts = {name: (sorted(self.part(name).sets.keys()), sorted(self.part(name).surfaces.keys()),
                        len(self.part(name).elements)) for name in ("P", "Q")}
        return parts, sorted(self.assembly.instances.keys()), sorted(self.assembly.sets.keys())

    def delete_gone(self):
        del trevlin.mdb.models[MODEL].parts["Gone"]

    def remeshed_node(self):
        """Node 5 of P taken before P's mesh is deleted and generated again."""
        p = self.part("P")
        node = p.nodes[5]
        p.deleteMesh()
        p.generateMesh()
        return node

    def remeshed_iterated(self, kind):
        """Item 5 of P's nodes or elements taken by a loop before P is meshed again."""
        p = self.part("P")
        item = [x for x in getattr(p, kind)][5]
        p.deleteMesh()
        p.generateMesh()
        return item

    def remeshed_after_reading(self, kind, member):
        """Item 5 of P's nodes or elements, whose member a loop read before P is meshed again."""
        p = self.part("P")
        items = [x for x in getattr(p, kind)]
        self.assertEqual(len([getattr(x, member) for x in items]), len(items))
        p.deleteMesh()
        p.generateMesh()
        return getattr(items[5], member)

    def remeshed_set(self):
        p = self.part("P")
        nodes = p.nodes[5:6]
        p.deleteMesh()
        p.generateMesh()
        return p.Set(name="X", nodes=nodes)

    def deleted_instance_face(self):
        face = self.assembly.instances["I"].faces[0]
        del self.assembly.instances["I"]
        return face

    def partitioned_face(self):
        """A face of P taken before P's block is split in two."""
        p = self.part("P")
        face = p.faces.findAt(coordinates=(0.5, 1.0, 3.0))
        self.assertTrue(p.PartitionCellByPlaneThreePoints(
            cells=p.cells, point1=p.vertices.findAt(coordinates=(0.0, 0.0, 0.0)),
            point2=p.vertices.findAt(coordinates=(1.0, 2.0, 0.0)),
            point3=p.vertices.findAt(coordinates=(1.0, 2.0, 3.0))))
        return face

    def test_refused_calls_raise_their_text_and_change_nothing(self):
        p, q, a = self.part("P"), self.part("Q"), self.assembly
        nan = float("nan")
        rows = [
            # Mesh entities carry their owner.
            ("nodes of another part", lambda: p.Set(name="X", nodes=q.nodes[5:6]), ValueError, P_NODES),
            ("elements of another part", lambda: p.Set(name="X", elements=q.elements[3:4]), ValueError,
             "mdb.models['Refused'].parts['Q'].elements[3] belongs to part Q, not P"),
            ("nodes of another part in a Region", lambda: p.Set(name="X", region=Region(nodes=q.nodes[5:6])),
             ValueError, P_NODES),
            ("element sides of another part",
             lambda: p.Surface(name="X", side1Elements=q.elements[3:4]), ValueError,
             "mdb.models['Refused'].parts['Q'].elements[3] belongs to part Q, not P"),
            ("a part's nodes on the assembly", lambda: a.Set(name="X", nodes=p.nodes[5:6]), trevlin.TrevlinError,
             "The assembly holds the entities of its instances"),
            ("nodes of a deleted part", lambda: (self.delete_gone(), p.Set(name="X", nodes=self.stale["nodes"])),
             trevlin.AccessError, "The part 'Gone' no longer exists."),
            ("nodes taken before the part was meshed again", lambda: self.remeshed_set(), ValueError,
             "mdb.models['Refused'].parts['P'].nodes[5] is not an entity of P as it is now: the sequence was taken "
             "before its mesh changed"),
            # Sets carry their owner.
            ("SetByMerge of another part's set", lambda: p.SetByMerge(name="X", sets=(p.sets["A"], q.sets["B"])),
             ValueError, "mdb.models['Refused'].parts['Q'].sets['B'] belongs to part Q, not P"),
            ("SurfaceByMerge of another part's surface",
             lambda: p.SurfaceByMerge(name="X", surfaces=(p.surfaces["S"], q.surfaces["T"])), ValueError,
             "mdb.models['Refused'].parts['Q'].surfaces['T'] belongs to part Q, not P"),
            ("clashSets of another part's set", lambda: p.clashSets(p.sets["A"], q.sets["B"]), ValueError,
             "mdb.models['Refused'].parts['Q'].sets['B'] belongs to part Q, not P"),
            # Instance names follow the name rule.
            ("instance name of 39 characters", lambda: a.Instance(name="x" * 39, part=p, dependent=True),
             ValueError, NAME_RULE),
            ("instance name of 100,000 characters", lambda: a.Instance(name="x" * 100000, part=p, dependent=True),
             ValueError, NAME_RULE),
            ("instance name with a null character", lambda: a.Instance(name="a\x00b", part=p, dependent=True),
             ValueError, NAME_RULE),
            ("instance name with a new line", lambda: a.Instance(name="a\nb", part=p, dependent=True),
             ValueError, NAME_RULE),
            # Handles of what is gone or replaced.
            ("pointOn of a deleted part's face", lambda: (self.delete_gone(), self.stale["face"].pointOn),
             trevlin.AccessError, "The part 'Gone' no longer exists."),
            ("pointOn of a deleted instance's face", lambda: self.deleted_instance_face().pointOn,
             trevlin.AccessError, "The instance 'I' no longer exists."),
            ("coordinates of a node taken before the part was meshed again",
             lambda: self.remeshed_node().coordinates, trevlin.AccessError,
             "mdb.models['Refused'].parts['P'].nodes[5] no longer exists: the mesh it was taken from has been "
             "replaced; take the entity again."),
            ("coordinates of a node a loop took before the part was meshed again",
             lambda: self.remeshed_iterated("nodes").coordinates, trevlin.AccessError,
             "mdb.models['Refused'].parts['P'].nodes[5] no longer exists: the mesh it was taken from has been "
             "replaced; take the entity again."),
            ("type of an element a loop took before the part was meshed again",
             lambda: self.remeshed_iterated("elements").type, trevlin.AccessError,
             "mdb.models['Refused'].parts['P'].elements[5] no longer exists: the mesh it was taken from has been "
             "replaced; take the entity again."),
            ("type of an element read by a loop before the part was meshed again",
             lambda: self.remeshed_after_reading("elements", "type"), trevlin.AccessError,
             "mdb.models['Refused'].parts['P'].elements[5] no longer exists: the mesh it was taken from has been "
             "replaced; take the entity again."),
            ("coordinates of a node read by a loop before the part was meshed again",
             lambda: self.remeshed_after_reading("nodes", "coordinates"), trevlin.AccessError,
             "mdb.models['Refused'].parts['P'].nodes[5] no longer exists: the mesh it was taken from has been "
             "replaced; take the entity again."),
            ("faces of a dependent instance of a deleted part",
             lambda: (self.delete_gone(), self.stale["instance"].faces), trevlin.AccessError,
             "The part 'Gone' of the instance 'J' no longer exists."),
            ("pointOn of a face taken before a partition", lambda: self.partitioned_face().pointOn,
             trevlin.AccessError, "mdb.models['Refused'].parts['P'].faces[5] no longer exists: the geometry it was "
                                  "taken from has been replaced; take the entity again."),
            ("getNormal of a face taken before a partition", lambda: self.partitioned_face().getNormal(),
             trevlin.AccessError, "no longer exists: the geometry it was taken from has been replaced"),
            # Values outside their range.
            ("SetFromColor of red 256", lambda: p.SetFromColor(name="X", rgb=(256, 0, 0)), ValueError,
             "SetFromColor() argument 'rgb': red, green and blue must each be an integer from 0 to 255, not 256"),
            ("SetFromColor of blue -1", lambda: p.SetFromColor(name="X", rgb=(0, 0, -1)), ValueError, "not -1"),
            ("SurfaceFromLabels of side 99",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=(("I", ((1, 99),)),)), ValueError,
             "SurfaceFromLabels() argument 'surfaceLabels': pair 1 face 1: the side must be"),
            ("SurfaceFromLabels of label -1",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=(("I", ((-1, 1),)),)), ValueError,
             "pair 1 face 1: element labels are positive integers, not -1"),
            ("SurfaceFromLabels of a label alone",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=(("I", (1,)),)), TypeError,
             "pair 1 face 1: must be an (element label, side) pair, not int"),
            ("SurfaceFromLabels of a NaN label",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=(("I", ((nan, 1),)),)), TypeError,
             "pair 1 face 1: the element label must be an integer, not float"),
            ("SurfaceFromLabels of pairs without an instance",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=((1, 99),)), TypeError,
             "pair 1: must be an (instance name, faces) pair"),
            ("SurfaceFromLabels of an unknown instance",
             lambda: a.SurfaceFromLabels(name="X", surfaceLabels=(("K", ((1, 1),)),)), ValueError,
             "pair 1: the assembly has no instance K"),
            ("SurfaceFromElsets of None", lambda: a.SurfaceFromElsets(name="X", elementSetSeq=((None, 1),)),
             TypeError, "SurfaceFromElsets() argument 'elementSetSeq': pair 1: must start with a Set object, not "
                        "NoneType"),
            ("SurfaceFromElsets of another part's set",
             lambda: a.SurfaceFromElsets(name="X", elementSetSeq=((q.sets["E"], 1),)), ValueError,
             "mdb.models['Refused'].parts['Q'].sets['E'] belongs to part Q, not Assembly"),
            ("SurfaceFromElsets of side 5",
             lambda: a.SurfaceFromElsets(name="X", elementSetSeq=((a.allSets["I.N"], 5),)), ValueError,
             "SurfaceFromElsets() argument 'elementSetSeq': pair 1: the side must be"),
            # Command text and strings that are not text.
            ("processCommand of a null character", lambda: trevlin.processCommand("\x00"), ValueError,
             "The command text holds a null character; nothing was run."),
            ("processCommand of text cut by a null character",
             lambda: trevlin.processCommand("mdb.models['Refused'].Part(name='X')\x00junk"), ValueError,
             "The command text holds a null character; nothing was run."),
            ("a lone surrogate in a name", lambda: p.Set(name="a\ud800", faces=p.faces[0:1]), ValueError,
             "cannot be encoded as UTF-8 (a lone surrogate)"),
            ("a lone surrogate in a key", lambda: p.sets["\udfff"], ValueError, "a lone surrogate"),
            ("a lone surrogate in an attribute", lambda: getattr(p, "\ud800"), ValueError, "a lone surrogate"),
            ("a lone surrogate in a keyword", lambda: p.Set(**{"name": "X", "fa\ud800ces": p.faces[0:1]}),
             ValueError, "a lone surrogate"),
            ("a command that raises with a lone surrogate",
             lambda: trevlin.processCommand("raise ValueError('bad \\ud800 text')"), ValueError,
             "bad \ud800 text"),
            ("face 2**64", lambda: p.faces[2 ** 64], IndexError, "index out of range"),
            ("face -2**64", lambda: p.faces[-2 ** 64], IndexError, "index out of range"),
            ("node 2**63", lambda: p.nodes[2 ** 63], IndexError, "index out of range"),
            # Renames of what is not there.
            ("surfaces.changeKey of a missing name", lambda: p.surfaces.changeKey(fromName="nosuch", toName="Y"),
             KeyError, "Key not found nosuch"),
            ("sets.changeKey of a missing name", lambda: p.sets.changeKey(fromName="nosuch", toName="Y"),
             KeyError, "Key not found nosuch"),
            ("EditSkin of a name outside the rule", lambda: p.EditSkin(name="bad.name", faces=p.faces[0:1]),
             ValueError, "bad.name"),
            ("EditSkin of nothing", lambda: p.EditSkin(name="nosuch"), trevlin.TrevlinError,
             "Skin must contain some entities."),
        ]
        for label, call, kind, text in rows:
            with self.subTest(label):
                self.setUp()
                p, q, a = self.part("P"), self.part("Q"), self.assembly
                before = self.state()
                journalled = list(trevlin.journalled())
                with self.assertRaises(kind) as raised:
                    call()
                shown = str(raised.exception)
                self.assertIn(text, shown, shown[:300])
                self.assertNotIn("PYBIND11", shown)
                if not any(word in label for word in ("deleted", "partition", "again")):
                    self.assertEqual(self.state(), before)
                self.assertEqual(list(trevlin.journalled()), journalled)
                self.assertNotIn("X", self.part("P").sets.keys())
                self.assertNotIn("X", self.assembly.surfaces.keys())

    def test_calls_that_answer_keep_the_mesh_and_give_the_documented_result(self):
        rows = [
            ("deleteSets of a missing name", lambda p: p.deleteSets(setNames=("nosuch",)), 1, ["A", "N"], ["S"]),
            ("deleteSets of a set and a missing name", lambda p: p.deleteSets(setNames=("A", "nosuch")), 1, ["N"],
             ["S"]),
            ("deleteSets of a mesh set", lambda p: p.deleteSets(setNames=("N",)), 1, ["A"], ["S"]),
            ("deleteSurfaces of a missing name", lambda p: p.deleteSurfaces(surfaceNames=("nosuch",)), 1,
             ["A", "N"], ["S"]),
            ("deleteSurfaces of a surface", lambda p: p.deleteSurfaces(surfaceNames=("S",)), 1, ["A", "N"], []),
            ("SetFromColor of a colour no face carries", lambda p: p.SetFromColor(name="X", rgb=(255, 0, 0)), None,
             ["A", "N"], ["S"]),
            ("SurfaceFromLabels on a part", lambda p: p.SurfaceFromLabels(name="X", surfaceLabels=((1, 99),)),
             None, ["A", "N"], ["S"]),
            ("SurfaceFromElsets on a part", lambda p: p.SurfaceFromElsets(name="X", elementSetSeq=((None, 5),)),
             None, ["A", "N"], ["S"]),
        ]
        for label, call, result, sets, surfaces in rows:
            with self.subTest(label):
                self.setUp()
                p = self.part("P")
                nodes = [n.coordinates for n in p.nodes]
                self.assertEqual(call(p), result)
                p = self.part("P")
                self.assertEqual(sorted(p.sets.keys()), sets)
                self.assertEqual(sorted(p.surfaces.keys()), surfaces)
                self.assertEqual(len(p.elements), self.elements)
                self.assertEqual([n.coordinates for n in p.nodes], nodes)
                self.assertEqual(len(self.assembly.instances["I"].elements), self.elements)

    def test_the_calls_that_are_refused_work_on_the_owner_s_own(self):
        p, a = self.part("P"), self.assembly
        self.assertEqual(len(p.Set(name="X", nodes=p.nodes[5:6]).nodes), 1)
        p.Set(name="F", faces=p.faces[3:4])
        self.assertEqual(len(p.SetByMerge(name="M", sets=(p.sets["A"], p.sets["F"])).faces), 3)
        self.assertIsNotNone(p.SurfaceByMerge(name="U", surfaces=(p.surfaces["S"],)))
        a.Instance(name="x" * 38, part=p, dependent=True)
        self.assertIn("x" * 38, a.instances.keys())
        face = p.faces[0]
        self.assertEqual(len(face.pointOn), 1)
        self.assertEqual(len(face.getNormal()), 3)
        # Labels of a dependent instance: the part's element labels.
        label = p.elements[0].label
        made = a.SurfaceFromLabels(name="L", surfaceLabels=(("I", ((label, S1),)),))
        self.assertEqual(len(made.elements), 1)
        made = a.SurfaceFromElsets(name="F", elementSetSeq=((a.allSets["I.N"], S1),))
        self.assertIsNone(made)  # a node set holds no element faces
        self.assertEqual(p.sets.changeKey(fromName="X", toName="Y"), 1)
        self.assertEqual(p.surfaces.changeKey(fromName="U", toName="V"), 1)
        self.assertIn("V", self.part("P").surfaces.keys())
        with self.assertRaises(IndexError):
            p.faces[len(p.faces)]
        self.assertEqual(p.faces[-1].index, len(p.faces) - 1)


if __name__ == "__main__":
    unittest.main()
