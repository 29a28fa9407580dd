"""The main job in Python: import the library into a plain python3, make a
model and a part whose geometry comes from a STEP file shipped with the
project, put a set and a surface on it, save the database, open it again
and print a summary.

    PYTHONPATH=build/python python3 examples/trevlin_example.py
"""
import os
import shutil
import tempfile

import trevlin

STEP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "prt_LBracket.step")

print("Library started (use count %d)" % trevlin.useCount())
mdb = trevlin.mdb
m = mdb.Model(name="Bracket")
p = m.Part(name="LBracket")
p.ImportGeometry(fileName=os.path.normpath(STEP))
def count(n, word, plural=None):
    return "%d %s" % (n, word if n == 1 else plural or word + "s")


print("Part %s from %s: %s, %s, %s, %s"
      % (p.name, os.path.basename(STEP), count(len(p.cells), "cell"), count(len(p.faces), "face"),
         count(len(p.edges), "edge"), count(len(p.vertices), "vertex", "vertices")))

made = []
if "Set" in dir(p):
    try:
        p.Set(faces=p.faces[0:2], name="Flange")
        made.append("set Flange (%d faces)" % len(p.sets["Flange"].faces))
    except Exception as error:  # shown, not fatal: the region commands are young
        made.append("set refused: %s" % error)
if "Surface" in dir(p):
    try:
        p.Surface(side1Faces=p.faces[2:3], name="Load")
        made.append("surface Load (%d face)" % len(p.surfaces["Load"].faces))
    except Exception as error:
        made.append("surface refused: %s" % error)
print("Regions:", ", ".join(made) or "none (no region commands yet)")



def face_indices(region):
    return sorted(face.index for face in region.faces)


# What the reopened database must give back.
faceCount = len(p.faces)
before = {}
for kind, regions in (("set", p.sets), ("surface", p.surfaces)):
    for name in regions.keys():
        before[(kind, name)] = face_indices(regions[name])

work = tempfile.mkdtemp()
try:
    path = os.path.join(work, "bracket.cae")
    mdb.saveAs(pathName=path)
    try:
        mdb.openMdb(pathName=path)
    except Exception as error:
        print("Opening %s again was refused: %s" % (os.path.basename(path), error))
    else:
        again = trevlin.mdb.models["Bracket"].parts["LBracket"]
        same = len(again.faces) == faceCount
        print("Saved and opened again: %d faces (%s), sets %s, surfaces %s"
              % (len(again.faces), "same" if same else "DIFFERENT", again.sets.keys(), again.surfaces.keys()))
        for kind, regions in (("set", again.sets), ("surface", again.surfaces)):
            for name in regions.keys():
                indices = face_indices(regions[name])
                print("Reopened %s %s: faces %s (%s)" % (kind, name, indices,
                      "same" if indices == before.get((kind, name)) else "DIFFERENT"))
finally:
    shutil.rmtree(work, ignore_errors=True)
