; The demo's music on its own.
.include "console.inc"
cartridgeHeader "TUNE", reset
.include "demo/music.inc"

reset:  startConsole
        jsr startMusic
forever:
        bra forever
