"""Finished runs read back and compared with each other."""
