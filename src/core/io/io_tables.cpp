/*
 * Fills the two tables through which register reads and writes are dispatched. Each builder gives
 * the whole range a default handler, then lets the console's register groups and the cartridge's
 * chips replace entries, so a later install wins.
 */
#include "core/io/io_tables.h"

#include "chips/sa1/sa1.h"
#include "chips/sdd1/sdd1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/io/console_registers.h"
#include "core/io/dma.h"

namespace tavro {

void initIoReadTable() {
    // Has to come first, as it would wipe out handlers already installed.
    ioReadTable.install(ioReadTable.firstAddress, ioReadTable.lastAddress, readUnmappedRegister);
    installMemoryPortReadHandlers();
    installSoundPortReadHandlers();
    installJoypadReadHandlers();
    installTimingReadHandlers();
    installMathReadHandlers();
    installDmaReadHandlers();

    if (cartridge.superFxPresent)
        installSuperFxReadHandlers();
    if (cartridge.sa1Present)
        installSa1ReadHandlers();
    if (cartridge.sdd1Present)
        installSdd1ReadHandlers();
}

void initIoWriteTable() {
    ioWriteTable.install(ioWriteTable.firstAddress, ioWriteTable.lastAddress, writeUnmappedRegister);
    installDisplayWriteHandlers();
    // Picks the VRAM and OAM data handlers by what io holds now, so io must be set up before.
    installMemoryPortWriteHandlers();
    installSoundPortWriteHandlers();
    installJoypadWriteHandlers();
    installTimingWriteHandlers();
    installMathWriteHandlers();
    installDmaWriteHandlers();

    if (cartridge.superFxPresent)
        installSuperFxWriteHandlers();
    if (cartridge.sa1Present)
        installSa1WriteHandlers();
    if (cartridge.sdd1Present)
        installSdd1WriteHandlers();
}

} // namespace tavro
