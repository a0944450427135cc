"""Running the programs: the generator, the tasks on this machine or on a cluster, resuming
them, and the progress line."""
