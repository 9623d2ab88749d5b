#include "link/game_start.h"

#include "core/memory.h"
#include "core/scheduler/scheduler.h"
#include "gui/roms/rom_loading.h"
#include "link/agreement.h"
#include "link/transport.h"
#include "platform/files.h"
#include "shell/saves/battery.h"

namespace tavro::link {

namespace {

constexpr std::size_t longestRomName = 28;

constexpr u8 sendingMarker = 0xE9;
constexpr u8 receivingMarker = 0xEA;
constexpr std::size_t bytesPerRecord = 32;
// Nothing is acknowledged, so the sender must not outrun the receiver's queue.
constexpr platform::Duration pauseAfterRecord = std::chrono::milliseconds(1);

void sendSaveData(ByteView data) {
    linkSendRecord({sendingMarker});
    awaitMarker(receivingMarker, Deadline(Patience::record));
    for (std::size_t sent = 0; sent < data.size(); sent += bytesPerRecord) {
        linkTransport->sendRecord(data.subspan(sent, bytesPerRecord));
        platform::sleepFor(pauseAfterRecord);
    }
}

void receiveSaveData(ByteSpan data) {
    linkSendRecord({receivingMarker});
    awaitMarker(sendingMarker, Deadline(Patience::record));
    for (std::size_t received = 0; received < data.size(); received += kilobyte) {
        const Deadline deadline(Patience::record);
        for (u8& byte : data.subspan(received, kilobyte))
            byte = awaitByteBy(deadline);
    }
}

// What travels is what the battery file holds: the SRAM, or the RAM of a SuperFX or an SA-1, of which the header's SRAM
// size says nothing. Both sides start from those bytes alone, and only their owner will write them back.
void transferSaveData() {
    Bytes data(batteryRam().begin(), batteryRam().end());
    const Side source = data.empty() ? Side::nobody : agreement.saveDataSource;
    sramNotOwnFlag = true; // and so it stays if the transfer fails
    if (source == Side::local)
        sendSaveData(data);
    else if (source == Side::peer)
        receiveSaveData(data);
    fillBatteryRam(source == Side::nobody ? std::nullopt : std::optional<ByteView>(data));
    sramNotOwnFlag = source != Side::local;
}

} // namespace

std::string linkRomName(const gui::RomLocation& rom) { return platform::shortName(rom.fileName, longestRomName); }

std::optional<gui::RomLocation> checkPeerRomFile(const std::string& name) {
    const std::string& directory = gui::chooserDirectory;
    if (name.find_first_of("/\\") != name.npos)
        return std::nullopt;
    const std::optional<std::string> file = platform::resolveShortName(directory, name, longestRomName);
    if (!file || !platform::File::open(platform::joinPath(directory, *file)))
        return std::nullopt;
    return gui::RomLocation{directory, *file};
}

void loadLinkGame(const gui::RomLocation& rom) {
    if (!gui::loadRomFromGui(rom))
        throw Failure::loadFailed;
    scheduler.soundRunning = agreement.soundEnabled;
    selectSoundInterleave();
    transferSaveData();
}

} // namespace tavro::link
