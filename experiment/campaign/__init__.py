"""One run of the tool from its plan: the run folder, the tasks, and the results written."""
