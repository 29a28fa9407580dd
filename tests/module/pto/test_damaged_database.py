"""A real part database (a STEP body, a part, a set and a surface) damaged
every way a careless or hostile hand would: truncated, bytes changed with the
checksum made to match again, field names and class names changed, names
that break the name rules. Each open either fails with a clear error and
leaves the model that was open as it was, or opens with nothing silently
lost: the part, its geometry (or the warning that it could not be read), its
set and its surface."""
import os
import shutil
import struct
import tempfile
import unittest
import zlib

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")
HEADER = 20  # magic, format version, 64-bit body length
CLEAR = ("Corrupt database file", "Database file", "Not a Trevlin database file", "The database",
         "Cannot open the database file")
UNREADABLE = "The imported geometry of the part could not be read."


class Layout:
    """Where the strings and blobs of a database file lie."""

    def __init__(self, data):
        self.data, self.at = data, HEADER
        self.field_keys, self.map_keys, self.class_names, self.blobs, self.strings = [], [], [], [], []
        self.values = {}  # field name: offsets of its values, in file order
        for _ in range(self.u32()):
            self.at += 12
            self.class_names.append(self.text())
        assert self.data[self.at] == 8
        self.at += 1
        self.record()

    def u32(self):
        v = struct.unpack_from("<I", self.data, self.at)[0]
        self.at += 4
        return v

    def text(self):
        n = self.u32()
        span = (self.at, n)
        self.at += n
        return span

    def record(self):
        self.at += 12
        for _ in range(self.u32()):
            self.at += 16
            for _ in range(self.u32()):
                self.at += 4
                at, size = self.text()
                self.field_keys.append((at, size))
                self.values.setdefault(self.data[at:at + size].decode(), []).append(self.at)
                self.value()

    def value(self):
        tag = self.data[self.at]
        self.at += 1
        if tag in (1, 2, 7):
            self.at += 4
        elif tag == 5:
            self.at += 1
        elif tag == 3:
            self.at += 8
        elif tag == 4:
            self.strings.append(self.text())
        elif tag == 13:
            self.blobs.append(self.text())
        elif tag == 9:
            self.at += 12
        elif tag == 8:
            self.record()
        elif tag in (10, 11, 12):
            for _ in range(self.u32()):
                if tag == 11:
                    self.map_keys.append(self.text())
                elif tag == 12:
                    self.at += 8
                self.value()
        else:
            assert tag == 0, tag


def resealed(data):
    body = data[HEADER:-4]
    return data[:-4] + struct.pack("<I", zlib.crc32(body) & 0xFFFFFFFF)


def changed(data, offset, byte):
    out = bytearray(data)
    out[offset] = byte
    return resealed(bytes(out))


class DamagedDatabaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        mdb = trevlin.mdb
        mdb.Model(name="Geom")
        p = mdb.models["Geom"].Part(name="Bracket")
        p.ImportGeometry(fileName=STEP)
        p.Set(faces=p.faces[1:3], name="Flange")
        p.Surface(side1Faces=p.faces[4:5], name="Load")
        cls.good = os.path.join(cls.dir, "good.cae")
        mdb.saveAs(pathName=cls.good)
        with open(cls.good, "rb") as f:
            cls.bytes = f.read()
        cls.layout = Layout(cls.bytes)
        cls.faces = len(mdb.models["Geom"].parts["Bracket"].faces)
        cls.members = cls.members_of(mdb.models["Geom"].parts["Bracket"])
        cls.tried = cls.refused = cls.opened = 0

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        print("\ndamaged databases: %d tried, %d refused with a clear error, %d opened, 0 crashes"
              % (cls.tried, cls.refused, cls.opened))

    @staticmethod
    def members_of(p):
        """What the set and the surface hold: their entities and sides."""
        flange, load = p.sets["Flange"], p.surfaces["Load"]
        return ([f.index for f in flange.faces], [e.index for e in flange.edges], [v.index for v in flange.vertices],
                [f.index for f in load.faces], [str(side) for side in load.sides])

    def state(self):
        m = trevlin.mdb.models
        p = m["Geom"].parts["Bracket"]
        return (sorted(m.keys()), len(p.faces), p.sets.keys(), p.surfaces.keys(),
                len(p.sets["Flange"].faces), len(p.surfaces["Load"].faces))

    def open_capturing_errors(self, path):
        """Opens the file; gives what was printed on standard error."""
        sink = tempfile.TemporaryFile()
        saved = os.dup(2)
        os.dup2(sink.fileno(), 2)
        try:
            trevlin.mdb.openMdb(pathName=path)
        finally:
            os.dup2(saved, 2)
            os.close(saved)
            sink.seek(0)
            self.printed = sink.read().decode("utf-8", "replace")
            sink.close()

    def check(self, name, data):
        cls = type(self)
        cls.tried += 1
        path = os.path.join(self.dir, "damaged.cae")
        with open(path, "wb") as f:
            f.write(data)
        before = self.state()
        try:
            self.open_capturing_errors(path)
        except Exception as e:  # the error kinds differ; the text must be clear
            cls.refused += 1
            self.assertNotIsInstance(e, UnicodeError, name)
            self.assertTrue(str(e).startswith(CLEAR), "%s: %r" % (name, str(e)))
            self.assertEqual(self.state(), before, name)
            return
        cls.opened += 1
        try:
            self.check_nothing_lost(name)
        finally:
            trevlin.mdb.openMdb(pathName=self.good)

    def check_nothing_lost(self, name):
        m = trevlin.mdb.models
        self.assertIn("Geom", m.keys(), name)
        self.assertIn("Bracket", m["Geom"].parts.keys(), name)
        p = m["Geom"].parts["Bracket"]
        self.assertEqual(p.sets.keys(), ["Flange"], name)
        self.assertEqual(p.surfaces.keys(), ["Load"], name)
        if len(p.faces) != self.faces:
            self.assertIn(UNREADABLE, self.printed, "%s: %d faces without a word" % (name, len(p.faces)))
        else:
            self.assertEqual(self.members_of(p), self.members, "%s: the set or surface changed without a word" % name)

    def setUp(self):
        trevlin.mdb.openMdb(pathName=self.good)

    def test_every_truncation_fails_clearly(self):
        n = len(self.bytes)
        for length in sorted(set(range(0, n, max(1, n // 40))) | {n - 1, HEADER, HEADER + 4}):
            with self.subTest(length=length):
                self.check("cut at %d" % length, self.bytes[:length])

    def test_changed_bytes_with_a_matching_checksum(self):
        # Inside the stored body more densely: that is where the kernel reads.
        start, size = max(self.layout.blobs, key=lambda b: b[1])
        offsets = set(range(HEADER, len(self.bytes) - 4, max(1, (len(self.bytes) - HEADER) // 60)))
        offsets |= set(range(start, start + size, max(1, size // 120)))
        for at in sorted(offsets):
            for pattern in (0x5A, 0xFF):
                with self.subTest(offset=at, pattern=pattern):
                    self.check("byte %d ^ %#x" % (at, pattern), changed(self.bytes, at, self.bytes[at] ^ pattern))

    def test_every_changed_field_name_and_map_key(self):
        for at, size in self.layout.field_keys + self.layout.map_keys:
            if size == 0:
                continue
            key = self.bytes[at:at + size].decode()
            if key in ("Bracket", "Flange", "Load"):
                continue  # another valid name is a renamed part, not a damaged file
            with self.subTest(key=key, offset=at):
                self.check("key %s" % key, changed(self.bytes, at, ord("X") if key[0] != "X" else ord("Y")))

    def test_class_names_and_texts_that_are_not_utf8(self):
        for at, size in self.layout.class_names + self.layout.strings:
            if size == 0:
                continue
            with self.subTest(offset=at):
                self.check("text at %d" % at, changed(self.bytes, at, 0xFF))

    def test_set_entries_that_name_no_entity(self):
        # The set's entries are (kind, number, side, kept mark, side names),
        # each int after its tag; the first is faces[1]: a face (kind 2)
        # numbered 2. The bracket has 8 faces.
        first = b"\x01" + struct.pack("<i", 2) + b"\x01" + struct.pack("<i", 2)
        kind = self.bytes.index(first, self.layout.values["_entries"][0]) + 1
        number = kind + 5
        def with_int(at, value):
            return resealed(self.bytes[:at] + struct.pack("<i", value) + self.bytes[at + 4:])
        rows = [("number past the faces", number, 9, "set Flange of part Bracket names 1 of the part's entities, "
                 "where it named 2 when saved"),
                ("number 0", number, 0, "part Bracket: set Flange stores entity number 0, below 1"),
                ("negative number", number, -2, "part Bracket: set Flange stores entity number -2, below 1"),
                ("unknown kind", kind, 88, "part Bracket: set Flange stores an entity of unknown kind 88")]
        for name, at, value, text in rows:
            with self.subTest(name):
                before = self.state()
                path = os.path.join(self.dir, "entry.cae")
                with open(path, "wb") as f:
                    f.write(with_int(at, value))
                with self.assertRaises(Exception) as raised:
                    trevlin.mdb.openMdb(pathName=path)
                self.assertEqual(str(raised.exception), "Corrupt database file: " + text)
                self.assertEqual(self.state(), before)

    def test_names_that_break_the_name_rules(self):
        for bad in (b"G\x00om", b"G\nom", b"1eom", b"Geo.", b"G\"om"):
            data = self.bytes
            for at, size in self.layout.strings + self.layout.map_keys:
                if data[at:at + size] == b"Geom":
                    data = data[:at] + bad + data[at + size:]
            with self.subTest(name=bad):
                data = resealed(data)
                self.check("model name %r" % bad, data)
                with open(os.path.join(self.dir, "named.cae"), "wb") as f:
                    f.write(data)
                with self.assertRaises(Exception) as raised:
                    trevlin.mdb.openMdb(pathName=os.path.join(self.dir, "named.cae"))
                self.assertTrue(str(raised.exception).startswith("Corrupt database file"), str(raised.exception))
                for key in trevlin.mdb.models.keys():
                    key.encode("utf-8")


if __name__ == "__main__":
    unittest.main()
