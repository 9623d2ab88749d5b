"""The benchmark's table."""

from dataclasses import replace

from case import Case

SCANLINE_RENDERER = ["tavro::renderScanline()", "tavro::beginDrawnFrame()"]
# The 8-bit screen modes start with the deferred renderer; the 8 key switches it off.
WITHOUT_NEW_GFX = "wait 60\ntap 8\nwait 4"
# renderScanline does the capture, and beginDrawnFrame the sprite lists.
DEFERRED_RENDERER = [*SCANLINE_RENDERER, "tavro::renderFrameDeferred()", "tavro::composeDeferredLine16(*"]
WITH_NEW_GFX = {"tavro.cfg": b"NewGfx = 1\n"}
# Entering a sound instruction, which the 65816's loop calls, switches the counting off again.
MAIN_CPU = ["tavro::dispatchOpcode()", "*tavro::spc::*::run<*"]
# What cpu.s runs in a frame: callgrind's count of the calls from dispatchOpcode to the 65816's handlers.
MAIN_CPU_INSTRUCTIONS = 12633
BUSY_CPU = Case("whole program, 65816 busy", "bench/cpu.smc")


def screen_output(name, arguments, budget=0, output_filter=0):
    """Overlays, palette and blitter on a busy picture. The filter is a byte of the GUI's settings file."""
    return Case(f"output: {name}", "bench/noise.smc", arguments, budget, within=["tavro::presentFrameWithOverlays*"],
                settings={"TGUICFG.DAT": bytes(0x8C1) + bytes([output_filter])})

# superfx.s: 16 polygons of 128 rows, each row 12 opcodes and two for each of its 64.5 pixels on average.
SUPERFX_INSTRUCTIONS = 16 * 128 * (12 + 2 * 64.5)

# What sound_cpu.s runs in a frame: callgrind's count of the calls to the SPC700's handlers.
SOUND_CPU_INSTRUCTIONS = 10_631


def sound_cpu(switched_off):
    """The switch is a byte of the GUI's settings file."""
    return Case("sound: SPC700 instructions", "bench/sound_cpu.smc",
                settings={"TGUICFG.DAT": bytes(0x91A) + bytes([switched_off])})


# What a frame of the demo's first scene costs the whole program in screen mode 1, as measured: some 820,000.
DEMO_FRAME = 820_000


def whole_program(name, mode, budget, output_filter=0):
    """The demo's first scene, every frame drawn, with its tune."""
    return Case(f"demo: {name}", "demo.smc", f"-s -z -r 5 -v {mode}", budget, prelude="wait 120",
                settings={"TGUICFG.DAT": bytes(0x8C1) + bytes([output_filter])} if output_filter else {})


def workload(name, cartridge, screen_modes, floors):
    """A cartridge that stands for a kind of game, in each screen mode, with sound and every frame drawn."""
    return [Case(f"{name}, screen mode {mode}", f"bench/{cartridge}.smc", f"-s -z -r 5 -v {mode}", floors=floors,
                 counted_frames=100) for mode in screen_modes]


WORKLOADS = [
    *workload("game in play", "game", (1, 3), 1.5),
    *workload("still hi-res title", "hires_title", (1, 3), 1.0),
    *workload("still mode 7, polling", "mode7_still", (1, 3), 1.0),
    *workload("still colour math", "colour_math_still", (1, 3, 5), 1.0),
]

CASES = [
    *WORKLOADS,
    whole_program("screen mode 1", 1, 2e6),
    whole_program("screen mode 5, colour math", 5, 4e6),
    whole_program("screen mode 5, 2xSaI", 5, 10e6, output_filter=1),
    Case("65816, sound interleaved", "bench/cpu.smc", "", 40, MAIN_CPU, per=MAIN_CPU_INSTRUCTIONS),
    BUSY_CPU,
    Case("SA-1 busy beside the 65816", "bench/sa1.smc", "", 2e6, minus=BUSY_CPU),
    Case("SuperFX, filling polygons", "bench/superfx.smc", "", 30, ["tavro::superfx::runSuperFxSlice(*"],
         per=SUPERFX_INSTRUCTIONS),
    Case("DMA and HDMA, a frame's worth", "bench/transfers.smc", within=["*::startDma(*", "tavro::runHdmaLine()"]),
    # The transfers past a frame's worth take their console time, so that frames go on passing: the whole program
    # costs no more than three times the demo's first scene.
    Case("DMA without end, 64 KB at a time", "bench/endless_transfers.smc", "-s -z -r 5 -v 1", 3 * DEMO_FRAME),
    Case("scanline renderer, 8 bits, demo", "demo.smc", "-v 1", 1.2e6, SCANLINE_RENDERER, prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, demo", "demo.smc", "-v 3", 2.5e6, SCANLINE_RENDERER),
    Case("scanline renderer, 8 bits, layers", "bench/layers.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, layers", "bench/layers.smc", "-v 3", 2.5e6, SCANLINE_RENDERER),
    Case("scanline renderer, 8 bits, mode 7", "bench/mode7.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, mode 7", "bench/mode7.smc", "-v 3", 1.2e6, SCANLINE_RENDERER),
    Case("deferred renderer, 8 bits, demo", "demo.smc", "-v 1", 0.8e6, DEFERRED_RENDERER),
    Case("deferred renderer, 16 bits, demo", "demo.smc", "-v 3", 2e6, DEFERRED_RENDERER, settings=WITH_NEW_GFX),
    Case("deferred renderer, 8 bits, layers", "bench/layers.smc", "-v 1", 0.8e6, DEFERRED_RENDERER),
    Case("deferred renderer, 16 bits, layers", "bench/layers.smc", "-v 3", 2e6, DEFERRED_RENDERER,
         settings=WITH_NEW_GFX),
    Case("deferred renderer, 8 bits, mode 7", "bench/mode7.smc", "-v 1", within=DEFERRED_RENDERER),
    screen_output("mode 1", "-v 1", 50_000),
    screen_output("mode 5", "-v 5", 400_000),
    screen_output("mode 5, 2xSaI", "-v 5", 6_000_000, output_filter=1),
    screen_output("mode 5, Super Eagle", "-v 5", 6_000_000, output_filter=2),
    Case("sound: eight voices with echo", "bench/eight_voices.smc", "-s -z -r 5", 400_000, within=["*soundCardInterrupt*"]),
    # The dispatch has no function of its own, so this is all that the sound CPU adds to the program: its
    # instructions, their dispatch, their pacing by the 65816, and the timers.
    replace(sound_cpu(switched_off=False), budget=35, per=SOUND_CPU_INSTRUCTIONS, minus=sound_cpu(switched_off=True)),
]


def demo_session(name, script):
    return Case(name, "demo.smc", "-s -z -r 5 -v 5", prelude=script)


def gui_visits(count):
    """Z answers the first-run notice; after that, Escape leads into the GUI and out again."""
    return demo_session(f"{count:,} GUI visits", "wait 60\ntap esc\nwait 30\ntap z\n" + "tap esc\n" * (2 * count - 1))


START_BUDGET = 100_000_000
FIRST_FRAME = demo_session("first frame", "wait 2")

# The second of each pair must not need more memory than the first, and no run more than this.
MEGABYTES_BUDGET = 18
LONG_RUNS = [
    (demo_session("4,000 frames", "wait 4000"), demo_session("100,000 frames", "wait 100000")),
    (gui_visits(10), gui_visits(1000)),
]
