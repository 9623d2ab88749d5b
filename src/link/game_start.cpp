#include "link/game_start.h"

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
    for (u8& byte : data)
        byte = awaitByte();
}

// What travels is the memory that the battery keeps, be it a co-processor's. Both sides then start from those bytes
// alone, and only their owner will write them back.
void transferSaveData() {
    Bytes data(batteryRam().begin(), batteryRam().end());
    const Side source = data.empty() ? Side::nobody : agreement.saveDataSource;
    sramNotOwnFlag = true;
    fillBatteryRam(std::nullopt);
    if (source == Side::nobody)
        return;

    if (source == Side::local)
        sendSaveData(data);
    else
        receiveSaveData(data);
    fillBatteryRam(data);
    sramNotOwnFlag = source != Side::local;
}

} // namespace

std::string linkRomName(const gui::RomLocation& rom) { return platform::shortName(rom.fileName, longestRomName); }

std::optional<gui::RomLocation> findPeerRom(const std::string& name) {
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
