"""The benchmark's table."""

from case import Case

SCANLINE_RENDERER = ["tavro::renderScanline()", "tavro::beginDrawnFrame()"]
# The 8-bit screen modes start with the deferred renderer; the 8 key switches it off.
WITHOUT_NEW_GFX = "wait 60\ntap 8\nwait 4"

CASES = [
    Case("scanline renderer, 8 bits, layers", "bench/layers.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, layers", "bench/layers.smc", "-v 3", 2.5e6, SCANLINE_RENDERER),
    Case("scanline renderer, 8 bits, mode 7", "bench/mode7.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, mode 7", "bench/mode7.smc", "-v 3", 1.2e6, SCANLINE_RENDERER),
]
