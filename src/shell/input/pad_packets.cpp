#include "shell/input/pad_packets.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tavro {
namespace {

constexpr int sidewinderBits = 15;
constexpr int sidewinderFirstDataLine = 5;
constexpr int sidewinderPauseSamples = 15; // the clock rests high before a packet, and low after it

bool clockHigh(u8 sample) { return sample & 0x10; }

struct Edges {
    std::array<u8, maxSidewinderPads * sidewinderBits> samples{};
    int count = 0;
};

// The samples at which the clock rose, of the first whole packet; none if there is no such packet.
Edges findSidewinderEdges(ByteView samples) {
    const auto pause = std::search_n(samples.begin(), samples.end(), sidewinderPauseSamples, true,
                                     [](u8 sample, bool high) { return clockHigh(sample) == high; });
    Edges edges;
    int lowSamples = 0;
    for (const u8 sample : ByteView(pause, samples.end())) {
        if (!clockHigh(sample)) {
            if (++lowSamples == sidewinderPauseSamples)
                return edges;
        } else if (std::exchange(lowSamples, 0) != 0) {
            if (edges.count == std::ssize(edges.samples))
                break;
            edges.samples[edges.count++] = sample;
        }
    }
    return {};
}

// The pads send three bits with each edge, or one. 0 for a count that is neither.
int bitsPerEdge(int edgeCount, int padsWanted) {
    switch (edgeCount) {
    case 5:
    case 10:
    case 20: return 3;
    case 15: return padsWanted == 3 ? 3 : 1;
    case 30:
    case 45:
    case 60: return 1;
    default: return 0;
    }
}

} // namespace

void decodeSidewinderPacket(ByteView samples, int padsWanted, std::array<PadWord, maxSidewinderPads>& pads) {
    if (std::ranges::adjacent_find(samples, std::not_equal_to(), clockHigh) == samples.end()) {
        pads = {};
        return;
    }

    const Edges edges = findSidewinderEdges(samples);
    const int width = bitsPerEdge(edges.count, padsWanted);
    for (int pad = 0; pad < edges.count * width / sidewinderBits; ++pad) {
        PadWord word = 0;
        for (int bit = 0; bit < sidewinderBits; ++bit) {
            const int place = pad * sidewinderBits + bit;
            const bool lineHigh = edges.samples[place / width] >> (sidewinderFirstDataLine + place % width) & 1;
            word |= !lineHigh << (bit + 1);
        }
        if (std::popcount(word) % 2 == 1)
            pads[pad] = word;
    }
}

// Five ones mark the start. A zero before every four data bits keeps the data from looking like that.
std::optional<PadWord> decodeGamepadProPacket(ByteView bits) {
    constexpr int markBits = 5, dataBits = 14;
    if (bits.empty())
        return std::nullopt;
    std::size_t next = std::search_n(bits.begin() + 1, bits.end(), markBits, 1) - bits.begin() + markBits;

    PadWord word = 0;
    for (int taken = 0; taken < dataBits; ++taken, ++next) {
        next += taken % 4 == 0;
        if (next >= bits.size())
            return std::nullopt;
        word |= bits[next] << (dataBits - taken);
    }
    return word;
}

} // namespace tavro
