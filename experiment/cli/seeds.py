"""The seeds of a sweep: one seed for the run, and from it one seed per generated file.

The seed of the file of n items is the first four bytes of SHA-256 over the text "S:n" (S the
run's seed, both in decimal), read as a big-endian number with the top bit cleared. Files of
different item counts so start the generator's sequence at unrelated points, and the same run
seed gives the same files again. In a sweep of a setting the text is "S:n:NAME=VALUE" (such as
"7:20:capacity-ratio=0.3"), so that every value's file has a seed of its own."""
from typing import Optional

import hashlib
import secrets

LARGEST_SEED = 2**31 - 1


def fresh_seed() -> int:
    return secrets.randbelow(LARGEST_SEED + 1)


def file_seed(run_seed: int, item_count: int, setting: Optional[str] = None) -> int:
    text = f"{run_seed}:{item_count}" + ("" if setting is None else f":{setting}")
    digest = hashlib.sha256(text.encode("ascii")).digest()
    return int.from_bytes(digest[:4], "big") & LARGEST_SEED
