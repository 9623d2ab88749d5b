"""What a row of the benchmark is."""

from dataclasses import dataclass, field


@dataclass
class Case:
    name: str
    cartridge: str  # below the build folder
    arguments: str = ""
    budget: float = 0  # host instructions a frame, or for each emulated instruction when `per` is given

    # Count only inside these functions (callgrind patterns; one that another calls is left out). Empty: the whole program.
    within: list = field(default_factory=list)

    # Emulated instructions a frame.
    per: float = 0

    # Subtract this case's count: for the cost of something that has no function of its own.
    minus: "Case | None" = None

    # Script lines that lead to the scene to be measured.
    prelude: str = "wait 60"

    # Files to put beside the program's settings first: name to bytes.
    settings: dict = field(default_factory=dict)

    # The budget as a multiple of the bare frame (bench/floor.cpp), which is then measured too. It replaces `budget`.
    floors: float = 0

    # Frames counted after the prelude; the figure is their count over that of none, divided by them.
    counted_frames: int = 60
