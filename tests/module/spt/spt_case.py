"""What the partition tests from Python share: a fresh model "Spt" with a
part "Block" made from a STEP file, and the part saved and opened again."""
import os
import shutil
import tempfile
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3


class PartitionCase(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.mdb.Model(name="Spt")
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def part(self, geometry=BOX):
        p = self.mdb.models["Spt"].Part(name="Block")
        p.ImportGeometry(fileName=geometry)
        return self.current()

    def current(self):
        return self.mdb.models["Spt"].parts["Block"]

    def reopened(self):
        """The part after the database is saved, the part replaced and the
        database opened again."""
        path = os.path.join(self.dir, "partitions.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.models["Spt"].Part(name="Block")
        self.mdb.openMdb(pathName=path)
        return self.current()
