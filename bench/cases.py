"""The benchmark's table."""

from case import Case

CASES = [
]
