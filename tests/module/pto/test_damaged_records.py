"""A meshed part database damaged one record at a time, the file kept whole
(every change written back through the library's own encoder, so the
checksum matches): node coordinates that are not finite normal numbers,
node and element labels 0, negative or given twice, a feature list, a
stored mesh, a feature or a whole record replaced by an empty object, a
record without the part of one of its classes, sets and surfaces whose
stored members name fewer entities than when saved. Each open either fails
with an error that names the damaged part (and set), leaving the model that
was open as it was, or opens the model exactly as it was saved."""
import math
import os
import shutil
import struct
import tempfile
import unittest

import trevlin
import cls_codec

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")
MODEL, PART, OTHER = "Db", "Box", "Spare"
NULL, RECORD, LIST, STRKEYED, INTKEYED, BLOB = 7, 8, 10, 11, 12, 13


def records(value):
    """Every record inside a value, depth first (the value's own first)."""
    kind = value[0]
    if kind == RECORD:
        yield value
        for section in value[1]["sections"]:
            for field in section["fields"]:
                yield from records(field[2])
    elif kind == LIST:
        for item in value[1]:
            yield from records(item)
    elif kind in (STRKEYED, INTKEYED):
        for item in value[1]:
            yield from records(item[1])


def fields(record, key):
    """The fields of that key in the record and every record inside it."""
    for value in records([RECORD, record]):
        for section in value[1]["sections"]:
            for field in section["fields"]:
                if field[1] == key:
                    yield section, field


def field_of(record, key):
    return next(fields(record, key))[1]


def section_named(record, key):
    """The section of the record (not of records inside it) holding the field."""
    for section in record["sections"]:
        for field in section["fields"]:
            if field[1] == key:
                return section
    return None


def items_of(record, key):
    """The items of the list stored in the field of that key."""
    return field_of(record, key)[2][1]["sections"][0]["fields"][0][2][1]


def replace_double(blob, index, value):
    return blob[:8 * index] + struct.pack("<d", value) + blob[8 * index + 8:]


def replace_int(blob, index, value):
    return blob[:4 * index] + struct.pack("<i", value) + blob[4 * index + 4:]


def int_at(blob, index):
    return struct.unpack_from("<i", blob, 4 * index)[0]


class DamagedRecordsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        mdb = trevlin.mdb
        model = mdb.Model(name=MODEL)
        for name in (PART, OTHER):
            p = model.Part(name=name)
            p.ImportGeometry(fileName=BOX)
            p.generateMesh()
        p = model.parts[PART]
        p.Set(cells=p.cells[0:1], name="Cell")
        p.Set(faces=p.faces[0:2], name="Faces")
        p.Set(nodes=p.nodes[0:10], name="Nodes")
        p.Set(elements=p.elements[0:1], name="Element")
        p.Surface(side1Faces=p.faces[2:3], name="Skin")
        cls.good = os.path.join(cls.dir, "good.trv")
        mdb.saveAs(pathName=cls.good)
        with open(cls.good, "rb") as f:
            cls.bytes = f.read()
        cls.saved = cls.state()
        cls.counts = {"tried": 0, "refused": 0, "opened": 0}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        print("\ndamaged records: %(tried)d tried, %(refused)d refused naming the part, %(opened)d opened whole"
              % cls.counts)

    @staticmethod
    def state():
        """The whole model as a script sees it."""
        m = trevlin.mdb.models
        out = {"models": sorted(m.keys())}
        for name in sorted(m[MODEL].parts.keys()):
            p = m[MODEL].parts[name]
            regions = {}
            for kind, repository in (("set", p.sets), ("surface", p.surfaces)):
                for key in repository.keys():
                    s = repository[key]
                    regions[kind + " " + key] = [sorted(repr(e) for e in getattr(s, member, ()))
                                                 for member in ("cells", "faces", "edges", "vertices",
                                                                "nodes", "elements", "sides")]
            out[name] = {"cells": len(p.cells), "faces": len(p.faces), "features": sorted(p.features.keys()),
                         "nodes": [n.coordinates for n in p.nodes], "labels": [n.label for n in p.nodes],
                         "elements": [(e.type, e.label, e.connectivity) for e in p.elements], "regions": regions}
        return out

    def setUp(self):
        trevlin.mdb.openMdb(pathName=self.good)

    def decoded(self):
        classes, root = cls_codec.decode(self.bytes)
        part = next(r[1] for r in records([RECORD, root]) if any(
            f[1] == "_name" and f[2] == [4, PART] for s in r[1]["sections"] for f in s["fields"])
            and any(f[1] == "sectionList" for s in r[1]["sections"] for f in s["fields"]))
        return classes, root, part

    def check(self, name, classes, root, expected=None):
        """Opens the changed file: refused with an error naming the part (and
        the expected text when given), the model before left as it was; or
        opened exactly as saved."""
        counts = type(self).counts
        counts["tried"] += 1
        path = os.path.join(self.dir, "damaged.trv")
        with open(path, "wb") as f:
            f.write(cls_codec.encode(classes, root))
        trevlin.mdb.Model(name="Before")
        before = self.state()
        try:
            trevlin.mdb.openMdb(pathName=path)
        except trevlin.TrevlinError as e:
            counts["refused"] += 1
            text = str(e)
            self.assertTrue(text.startswith("Corrupt database file: "), "%s: %s" % (name, text))
            self.assertIn("part " + PART, text, name)
            if expected:
                self.assertEqual(text, expected, name)
            self.assertEqual(self.state(), before, name)
            return
        counts["opened"] += 1
        self.assertIsNone(expected, "%s opened" % name)
        self.assertEqual(self.state(), self.saved, "%s opened other than saved" % name)

    def test_node_coordinates_that_are_not_finite_normal_numbers(self):
        for value in (math.nan, math.inf, -math.inf, 5e-324, -2.2e-308):
            for index in (0, 4, -1):
                with self.subTest(value=value, index=index):
                    classes, root, part = self.decoded()
                    coords = field_of(part, "coords")
                    blob = coords[2][1]
                    coords[2][1] = replace_double(blob, index % (len(blob) // 8), value)
                    self.check("coordinate %r" % value, classes, root, "Corrupt database file: part Box: msh_Mesh: "
                               "the stored mesh is damaged (a node coordinate is not a finite normal number)")

    def test_labels_below_one_or_given_twice(self):
        for key, what in (("nodeLabels", "node"), ("elemLabels", "element")):
            classes, root, part = self.decoded()
            count = len(field_of(part, key)[2][1]) // 4
            first = int_at(field_of(part, key)[2][1], 0)
            for index in sorted({0, 1, count // 2, count - 1}):
                for value in (0, -1, -2 ** 31, "twice"):
                    with self.subTest(labels=key, index=index, value=value):
                        classes, root, part = self.decoded()
                        labels = field_of(part, key)
                        blob = labels[2][1]
                        other = int_at(blob, 0 if index else 1)
                        label = other if value == "twice" else value
                        labels[2][1] = replace_int(blob, index, label)
                        why = ("%s label %d given twice" % (what, label) if value == "twice"
                               else "%s label %d, below 1" % (what, label))
                        self.check("%s %d = %r" % (key, index, value), classes, root,
                                   "Corrupt database file: part Box: msh_Mesh: the stored mesh is damaged (%s)"
                                   % why)
            self.assertEqual(first, 1)

    def test_the_feature_list_the_mesh_or_a_feature_left_empty(self):
        rows = [("_featureList", "Corrupt database file: part Box: primary object Box has no feature list"),
                ("_ownerNativeMesh", "Corrupt database file: part Box: a feature list holds an empty mesh")]
        for key, expected in rows:
            with self.subTest(field=key):
                classes, root, part = self.decoded()
                found = [f for s, f in fields(part, key)]
                self.assertTrue(found, key)
                found[0][2] = [NULL, found[0][2][1]["type"]]
                self.check("empty " + key, classes, root, expected)
        classes, root, part = self.decoded()
        features = items_of(part, "_features")
        self.assertEqual(len(features), 6)
        for index in range(len(features)):
            with self.subTest(feature=index):
                classes, root, part = self.decoded()
                item = items_of(part, "_features")
                item[index] = [NULL, item[index][1]["type"]]
                self.check("empty feature %d" % index, classes, root,
                           "Corrupt database file: part Box: a feature list holds an empty feature")

    def test_every_record_of_the_part_left_empty(self):
        classes, root, part = self.decoded()
        total = sum(1 for _ in records([RECORD, part]))
        self.assertGreater(total, 10)
        for index in range(1, total):
            with self.subTest(record=index):
                classes, root, part = self.decoded()
                target = list(records([RECORD, part]))[index]
                target[:] = [NULL, target[1]["type"]]
                self.check("empty record %d" % index, classes, root)

    def test_every_record_without_one_of_its_base_parts(self):
        classes, root, part = self.decoded()
        total = [len(v[1]["sections"]) for v in records([RECORD, part])]
        cases = [(r, s) for r, n in enumerate(total) for s in range(1, n)]
        self.assertGreater(len(cases), 5)
        for r, s in cases:
            with self.subTest(record=r, section=s):
                classes, root, part = self.decoded()
                value = list(records([RECORD, part]))[r]
                del value[1]["sections"][s]
                self.check("record %d without section %d" % (r, s), classes, root)
        classes, root, part = self.decoded()
        primary = [s for s in part["sections"] if s is not part["sections"][0]]
        part["sections"][1:] = []
        self.check("part without its base", classes, root,
                   "Corrupt database file: part Box: an object of class ptoK_Part lacks the part of its base class "
                   "ftr_PrimaryObject")
        self.assertTrue(primary)

    def test_set_members_that_name_fewer_entities(self):
        # Each set's stored members changed so that one no longer names an
        # entity of its own: a mesh record made a copy of another, an entry
        # moved to an entity that is not there.
        rows = [("Nodes", "_records", 4, "set Nodes of part Box names 9 of the part's mesh entities, where it named "
                 "10 when saved"),
                ("Cell", "_entries", 5, "set Cell of part Box names 0 of the part's entities, where it named 1 "
                 "when saved")]
        for name, key, width, text in rows:
            with self.subTest(set=name):
                classes, root, part = self.decoded()
                feature = next(f for f in records([RECORD, part]) if any(
                    x[1] == "_name" and x[2] == [4, name] for s in f[1]["sections"] for x in s["fields"]))
                items = items_of(feature[1], key)
                if key == "_records":
                    items[width:2 * width] = [list(v) for v in items[0:width]]
                else:
                    items[1] = [items[1][0], 2]
                self.check("set " + name, classes, root, "Corrupt database file: " + text)

    def test_a_damaged_stored_body_prints_nothing_on_standard_output(self):
        classes, root, part = self.decoded()
        bodies = [f for r in records([RECORD, part]) for sec in r[1]["sections"] for f in sec["fields"]
                  if f[2][0] == BLOB and b"CASCADE" in f[2][1][:200]]
        self.assertTrue(bodies)
        head = bodies[0][2][1]
        at = head.index(b"CASCADE")
        for offset in range(at - 8, at + 40, 4):
            with self.subTest(offset=offset):
                classes, root, part = self.decoded()
                body = [f for r in records([RECORD, part]) for sec in r[1]["sections"] for f in sec["fields"]
                        if f[2][0] == BLOB and b"CASCADE" in f[2][1][:200]][0]
                blob = body[2][1]
                body[2][1] = blob[:offset] + bytes([blob[offset] ^ 0x55]) + blob[offset + 1:]
                path = os.path.join(self.dir, "body.trv")
                with open(path, "wb") as f:
                    f.write(cls_codec.encode(classes, root))
                sink = tempfile.TemporaryFile()
                saved = os.dup(1)
                os.dup2(sink.fileno(), 1)
                try:
                    trevlin.mdb.openMdb(pathName=path)
                except trevlin.TrevlinError as e:
                    self.assertIn("part " + PART, str(e))
                finally:
                    os.dup2(saved, 1)
                    os.close(saved)
                    sink.seek(0)
                    printed = sink.read().decode("utf-8", "replace")
                    sink.close()
                self.assertEqual(printed, "", "offset %d" % offset)
                trevlin.mdb.openMdb(pathName=self.good)

    def test_an_instance_mesh_left_empty(self):
        model = trevlin.mdb.models[MODEL]
        a = model.rootAssembly
        model.Part(name="Loose").ImportGeometry(fileName=BOX)
        a.Instance(name="I-1", part=model.parts["Loose"], dependent=False)
        a.generateMesh()
        self.assertGreater(len(a.instances["I-1"].elements), 0)
        path = os.path.join(self.dir, "instance.trv")
        trevlin.mdb.saveAs(pathName=path)
        with open(path, "rb") as f:
            classes, root = cls_codec.decode(f.read())
        meshes = [f for r in records([RECORD, root]) for sec in r[1]["sections"] for f in sec["fields"]
                  if f[1] == "_nativeMesh"]
        self.assertEqual(len(meshes), 1)
        meshes[0][2] = [NULL, meshes[0][2][1]["type"]]
        with open(path, "wb") as f:
            f.write(cls_codec.encode(classes, root))
        trevlin.mdb.Model(name="Before")
        with self.assertRaises(trevlin.TrevlinError) as raised:
            trevlin.mdb.openMdb(pathName=path)
        self.assertEqual(str(raised.exception), "Corrupt database file: the root assembly of model Db: instance I-1: "
                         "its stored mesh is empty")
        self.assertIn("Before", trevlin.mdb.models.keys())


if __name__ == "__main__":
    unittest.main()
