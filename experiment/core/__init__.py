"""The lowest layer: the methods and instance classes of the programs' catalogues, the run
folder's files and their atomic writing, the machine; it imports from no other layer."""
