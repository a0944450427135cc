"""What a person or another program reads: the table, CSV files, exports, charts, the manifest."""
