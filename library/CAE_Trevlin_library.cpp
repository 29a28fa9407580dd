// The shared library CAE_Trevlin is made of the platform areas and modules,
// linked whole; this unit holds nothing of its own.
