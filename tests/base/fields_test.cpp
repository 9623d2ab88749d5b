/*
 * Passes one list of fields to a writer and then to a reader, so that both directions share the
 * same offsets and widths.
 */
#include "base/fields.h"

#include <array>
#include <gtest/gtest.h>

namespace tavro {
namespace {

struct Sample {
    bool flag = false;
    i16 word = 0;
    std::array<u8, 2> wide{};
    u32 nested = 0;

    bool operator==(const Sample&) const = default;
};

void listFields(auto field, auto& sample) {
    field(0, sample.flag);
    field(1, sample.word);
    // Each u8 takes two bytes in the record, so 7 and 8 fill bytes 3 to 6.
    field(3, sample.wide, as<u16>);
    // Offsets add up: 6 and 2 give byte 8, and byte 7 keeps its 0xAA.
    field.at(6)(2, sample.nested);
}

TEST(Fields, OneListWritesLittleEndianAndReadsItBack) {
    const Sample sample{true, -2, {7, 8}, 0x11223344};
    Bytes record(12, 0xAA);
    listFields(FieldWriter(record), sample);
    EXPECT_EQ(record, (Bytes{1, 0xFE, 0xFF, 7, 0, 8, 0, 0xAA, 0x44, 0x33, 0x22, 0x11}));

    record[0] = 0x80; // any byte but 0 is a valid `true`
    Sample loaded;
    listFields(FieldReader(record), loaded);
    EXPECT_EQ(loaded, sample);
}

} // namespace
} // namespace tavro
