"""The benchmark's table."""

from case import Case

SCANLINE_RENDERER = ["tavro::renderScanline()", "tavro::beginDrawnFrame()"]
# The 8-bit screen modes start with the deferred renderer; the 8 key switches it off.
WITHOUT_NEW_GFX = "wait 60\ntap 8\nwait 4"
# renderScanline does the capture, and beginDrawnFrame the sprite lists.
DEFERRED_RENDERER = [*SCANLINE_RENDERER, "tavro::renderFrameDeferred()", "tavro::composeDeferredLine16(*"]
WITH_NEW_GFX = {"tavro.cfg": b"NewGfx = 1\n"}

CASES = [
    Case("scanline renderer, 8 bits, layers", "bench/layers.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, layers", "bench/layers.smc", "-v 3", 2.5e6, SCANLINE_RENDERER),
    Case("scanline renderer, 8 bits, mode 7", "bench/mode7.smc", "-v 1", 1.2e6, SCANLINE_RENDERER,
         prelude=WITHOUT_NEW_GFX),
    Case("scanline renderer, 16 bits, mode 7", "bench/mode7.smc", "-v 3", 1.2e6, SCANLINE_RENDERER),
    Case("deferred renderer, 8 bits, layers", "bench/layers.smc", "-v 1", 0.8e6, DEFERRED_RENDERER),
    Case("deferred renderer, 16 bits, layers", "bench/layers.smc", "-v 3", 2e6, DEFERRED_RENDERER,
         settings=WITH_NEW_GFX),
    Case("deferred renderer, 8 bits, mode 7", "bench/mode7.smc", "-v 1", within=DEFERRED_RENDERER),
]
