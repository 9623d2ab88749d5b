// File records are read and written field by field at fixed offsets. A record has one field list, a template
// that is given a FieldReader or a FieldWriter:
//
//     void listFields(auto& field, auto& cheat) {
//         field(0, cheat.flags);
//         field(2, cheat.address);
//         field(8, cheat.description);
//     }
//
// A field is an integer, an enum, a bool (one byte) or an array of fields, and is as wide as its type.
// `field(offset, value, as<u32>)` stores it at another width; `field.at(offset)` serves a nested record.
// The caller checks the record's length first; a field outside it is a mistake in the list, and aborts.
#pragma once

#include "base/little_endian.h"

#include <cstdlib>
#include <ranges>
#include <type_traits>

namespace tavro {

template <class Stored>
inline constexpr std::type_identity<Stored> as{};

template <class Byte>
class FieldAccess {
public:
    static constexpr bool reading = std::is_const_v<Byte>;

    explicit FieldAccess(std::span<Byte> record) : record(record) {}

    [[nodiscard]] FieldAccess at(std::size_t offset) const {
        return FieldAccess({locate(offset, 0), record.size() - offset});
    }

    template <class T>
    void operator()(std::size_t offset, T& value) const {
        if constexpr (std::ranges::range<T>) {
            for (auto& element : value) {
                (*this)(offset, element);
                offset += sizeof element;
            }
        } else {
            using Plain = std::remove_const_t<T>;
            static_assert(std::is_integral_v<Plain> || std::is_enum_v<Plain>);
            (*this)(offset, value, as<std::conditional_t<std::is_same_v<Plain, bool>, u8, Plain>>);
        }
    }

    template <class T, class Stored>
    void operator()(std::size_t offset, T& value, std::type_identity<Stored>) const {
        if constexpr (std::ranges::range<T>) {
            for (auto& element : value) {
                (*this)(offset, element, as<Stored>);
                offset += sizeof(Stored);
            }
        } else if constexpr (reading) {
            value = static_cast<T>(loadLe<Stored>(locate(offset, sizeof(Stored))));
        } else {
            storeLe(locate(offset, sizeof(Stored)), static_cast<Stored>(value));
        }
    }

private:
    [[nodiscard]] Byte* locate(std::size_t offset, std::size_t size) const {
        if (offset + size > record.size())
            std::abort();
        return record.data() + offset;
    }

    std::span<Byte> record;
};

using FieldReader = FieldAccess<const u8>;
using FieldWriter = FieldAccess<u8>;

} // namespace tavro
