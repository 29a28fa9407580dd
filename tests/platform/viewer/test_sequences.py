"""Entity sequences of parts, instances and the root assembly as scripts see
them: len, index, slice, +, iteration, findAt, getSequenceFromMask, and
entities that know their index and a point on them. The journal lines of a
pick, written in each of the three journal modes and run back, select the
same entities."""
import os
import tempfile
import unittest

import trevlin
import trevlin_viewertest as vt

CELLS, FACES, EDGES, VERTICES = 9, 10, 11, 12
COORDINATES, INDEX, MASK = 0, 1, 2


def run(lines):
    ns = {"mdb": trevlin.mdb}
    exec(lines, ns)
    return ns


class SequenceTest(unittest.TestCase):
    def setUp(self):
        vt.reset()
        self.dir = tempfile.TemporaryDirectory()
        trevlin.setJournalFile(os.path.join(self.dir.name, "session.jnl"))
        self.part = trevlin.mdb.models["Model-1"].parts["Part-1"]

    def tearDown(self):
        self.dir.cleanup()

    def test_repositories_have_the_box_counts(self):
        p = self.part
        counts = [len(p.cells), len(p.faces), len(p.edges), len(p.vertices),
                  len(p.nodes), len(p.elements), len(p.referencePoints)]
        self.assertEqual(counts, [1, 6, 12, 8, 24, 6, 2])
        self.assertEqual(repr(p.faces), "mdb.models['Model-1'].parts['Part-1'].faces")
        self.assertEqual(repr(p.faces[2]), "mdb.models['Model-1'].parts['Part-1'].faces[2]")
        for name in ("cells", "faces", "edges", "vertices", "nodes", "elements", "referencePoints"):
            self.assertIn(name, dir(p))

    def test_index_slice_add_and_iteration(self):
        f = self.part.faces
        self.assertEqual(f[0].index, 0)
        self.assertEqual(f[-1].index, 5)
        self.assertEqual([x.index for x in f[1:5:2]], [1, 3])
        self.assertEqual([x.index for x in f[::-1]], [5, 4, 3, 2, 1, 0])
        self.assertEqual(len(f[4:100]), 2)
        self.assertEqual(len(f[3:1]), 0)
        joined = f[0:1] + f[5:6] + f[2]
        self.assertEqual([x.index for x in joined], [0, 5, 2])
        self.assertEqual(f[2], f[2:3][0])
        self.assertNotEqual(f[2], f[3])
        self.assertEqual(f[0:2], f[0:1] + f[1:2])
        with self.assertRaises(IndexError):
            f[6]
        with self.assertRaises(TypeError):
            f + self.part.edges
        with self.assertRaises(TypeError):
            f["a"]

    def test_entities_know_a_point_on_them(self):
        p = self.part
        corners = sorted(v.pointOn[0] for v in p.vertices)
        self.assertEqual(corners, sorted((x, y, z) for x in (0.0, 1.0) for y in (0.0, 2.0) for z in (0.0, 3.0)))
        for seq in (p.cells, p.faces, p.edges, p.vertices):
            for entity in seq:
                (point,) = entity.pointOn
                found = seq.findAt(coordinates=point)
                self.assertEqual(found.index, entity.index)
        top = p.faces.findAt(coordinates=(0.5, 1.0, 3.0))
        self.assertEqual(top.index, 5)
        self.assertEqual(top.getNormal(), (0.0, 0.0, 1.0))
        self.assertIsNone(top.instanceName)
        self.assertIsNone(p.faces.findAt(coordinates=(5.0, 5.0, 5.0)))

    def test_find_at_positions_and_normals(self):
        f = self.part.faces
        picked = f.findAt(((0.5, 1.0, 3.0), (0.0, 0.0, 1.0)), ((0.5, 1.0, 0.0),), )
        self.assertEqual([x.index for x in picked], [5, 4])
        # On an edge two faces meet; the normal chooses between them.
        edge_point = (1.0, 1.0, 3.0)
        self.assertEqual(f.findAt(coordinates=edge_point, normal=(0.0, 0.0, 1.0)).index, 5)
        self.assertEqual(f.findAt(coordinates=edge_point, normal=(1.0, 0.0, 0.0)).index,
                         f.findAt(coordinates=(1.0, 1.0, 1.5)).index)
        with self.assertRaises(ValueError) as e:
            f.findAt(((9.0, 9.0, 9.0),))
        self.assertEqual(str(e.exception), "findAt(): no Face at (9.0, 9.0, 9.0)")
        with self.assertRaises(TypeError):
            f.findAt(coordinates=(1.0, 2.0))
        with self.assertRaises(TypeError):
            f.findAt(point=(1.0, 2.0, 3.0))

    def test_masks(self):
        f = self.part.faces
        self.assertEqual([x.index for x in f.getSequenceFromMask(mask="#32")], [1, 4, 5])
        self.assertEqual([x.index for x in f.getSequenceFromMask(mask=("#1",))], [0])
        self.assertEqual((f[1:2] + f[4:6]).getMask(), "#32")
        self.assertEqual(len(f.getSequenceFromMask("#0")), 0)
        with self.assertRaises(IndexError):
            f.getSequenceFromMask(mask="#40")
        with self.assertRaises(ValueError):
            f.getSequenceFromMask(mask="#4g")
        with self.assertRaises(ValueError):
            f.getSequenceFromMask(mask="44")

    def test_mesh_sequences(self):
        p = self.part
        node = p.nodes[5]
        self.assertEqual(node.index, 5)
        (point,) = node.pointOn
        self.assertEqual(point, node.coordinates)
        self.assertEqual(p.nodes.findAt(coordinates=point).index, 5)
        found = p.nodes.findAt((point,), (p.nodes[0].coordinates,))
        self.assertEqual([x.index for x in found], [5, 0])
        element = p.elements[3]
        self.assertEqual(len(element.connectivity), 8)
        (centre,) = element.pointOn
        self.assertEqual(p.elements.findAt(coordinates=centre).index, 3)
        self.assertEqual([x.index for x in p.elements.getSequenceFromMask(mask="#21")], [0, 5])
        self.assertEqual(repr(p.elements[0]), "mdb.models['Model-1'].parts['Part-1'].elements[0]")

    def test_iterated_mesh_entities_answer_as_their_objects(self):
        # Iteration reads the members in bulk; every member, method, repr,
        # comparison and hand-over must still be the item's own.
        p = self.part
        for sequence, members in ((p.nodes, ("index", "label", "coordinates", "pointOn", "instanceName")),
                                  (p.elements, ("index", "label", "type", "connectivity", "pointOn",
                                                "instanceName"))):
            seen = list(sequence)
            self.assertEqual(len(seen), len(sequence))
            for i, item in enumerate(seen):
                whole = sequence[i]
                for name in members:
                    self.assertEqual(getattr(item, name), getattr(whole, name), (i, name))
                self.assertEqual(repr(item), repr(whole))
                self.assertEqual(item, whole)
                self.assertEqual(whole, item)
                self.assertFalse(item != whole)
                self.assertEqual(hash(item), hash(whole))
                self.assertEqual(sorted(dir(item)), sorted(dir(whole)))
            self.assertNotEqual(seen[0], seen[1])
            with self.assertRaises(AttributeError) as raised:
                seen[0].nosuch
            with self.assertRaises(AttributeError) as expected:
                sequence[0].nosuch
            self.assertEqual(str(raised.exception), str(expected.exception))
        # An iterated item handed over is the item itself.
        nodes = list(p.nodes)
        self.assertEqual([n.index for n in p.nodes[3:4] + nodes[5]], [3, 5])
        self.assertEqual([n.index for n in p.nodes.findAt((nodes[7].coordinates,))], [7])
        # A sequence outlives the loop that took its items.
        items = list(iter(p.elements[1:3]))
        self.assertEqual([e.index for e in items], [1, 2])
        self.assertEqual(list(iter(p.faces))[4], p.faces[4])

    def test_reference_points_are_keyed_by_feature_id(self):
        r = self.part.referencePoints
        rp1, rp2 = vt.refPoint(1), vt.refPoint(2)
        self.assertEqual(sorted(r.keys()), sorted([rp1, rp2]))
        self.assertEqual(r[rp2].pointOn, ((3.0, 0.0, 0.0),))
        self.assertEqual(r[rp1].id, rp1)
        with self.assertRaises(KeyError):
            r[999]

    def test_instances_and_assembly(self):
        a = trevlin.mdb.models["Model-1"].rootAssembly
        i1 = a.instances["Part-1-1"]
        i2 = a.instances["Part-1-2"]
        self.assertEqual(len(i1.faces), 6)
        self.assertEqual(i2.faces[3].instanceName, "Part-1-2")
        self.assertEqual(repr(i2.faces[3]),
                         "mdb.models['Model-1'].rootAssembly.instances['Part-1-2'].faces[3]")
        both = i1.faces[0:1] + i2.faces[0:1]
        self.assertEqual([(x.instanceName, x.index) for x in both], [("Part-1-1", 0), ("Part-1-2", 0)])
        self.assertNotEqual(i1.faces[0], i2.faces[0])
        # The assembly's own entities: none of its own geometry here.
        self.assertEqual(len(a.faces), 0)
        self.assertEqual(len(a.nodes), 0)
        with self.assertRaises(ValueError):
            both.getMask()

    def test_each_journal_form_selects_the_same_entities(self):
        cases = [(CELLS, [1]), (FACES, [2, 5, 6]), (EDGES, [1, 4, 12]), (VERTICES, [3, 8])]
        for kind, numbers in cases:
            for instance in (0, 2):
                selected = []
                for mode in (COORDINATES, INDEX, MASK):
                    lines = vt.pickLines(kind, numbers, mode, "picked", instance)
                    variable = {CELLS: "c", FACES: "f", EDGES: "e", VERTICES: "v"}[kind]
                    marker = {COORDINATES: "picked = %s.findAt(" % variable, INDEX: "picked = %s[" % variable,
                              MASK: "picked = %s.getSequenceFromMask(mask='#" % variable}[mode]
                    self.assertIn(marker, lines)
                    ns = run(lines)
                    selected.append(sorted((x.instanceName, x.index) for x in ns["picked"]))
                expected = [("Part-1-2" if instance else None, n - 1) for n in numbers]
                self.assertEqual(selected, [expected] * 3, (kind, instance))

    def test_procedure_command_replays_from_the_journal(self):
        lines = vt.pickLines(FACES, [1, 3], MASK, "faces")
        trevlin.processCommand(lines + "p.MarkFaces(faces=faces, depth=0.5)")
        self.assertEqual(vt.marks(), [("Part-1", [0, 2], 0.5)])
        journal = trevlin.journalled()
        self.assertEqual(len(journal), 1)
        # Running the journal again repeats the command.
        run(journal[0])
        self.assertEqual(vt.marks()[-1], ("Part-1", [0, 2], 0.5))


if __name__ == "__main__":
    unittest.main()
