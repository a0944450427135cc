"""What the tasks gave, summed up: each task's outcome, a row per item count and method, the
spread of the times, the growth fits and the sweeps of a setting."""
