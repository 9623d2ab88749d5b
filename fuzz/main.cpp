// tavro-fuzz --target=NAME [--seeds=FOLDER] [libFuzzer's arguments], or tavro-fuzz --list
#include "base/text.h"
#include "fuzz/fresh_start.h"
#include "fuzz/target.h"

#include <fstream>
#include <iostream>

namespace tavro::fuzz {
namespace {

const Target* chosenTarget = nullptr;

void writeSeeds(const std::string& folder) {
    for (int number = 0; const Bytes& seed : chosenTarget->makeSeeds())
        std::ofstream(folder + "/" + std::to_string(number++), std::ios::binary) << textOf(seed);
}

// libFuzzer leaves alone what begins with two dashes.
std::optional<std::string> findOption(std::span<char*> arguments, std::string_view prefix) {
    for (const std::string_view argument : arguments) {
        if (argument.starts_with(prefix))
            return std::string(argument.substr(prefix.size()));
    }
    return std::nullopt;
}

void chooseTarget(std::span<char*> arguments) {
    for (const Target* target : allTargets()) {
        if (findOption(arguments, "--target=") == target->name)
            chosenTarget = target;
    }
    if (!chosenTarget) {
        const bool listing = findOption(arguments, "--list").has_value();
        std::cout << (listing ? "" : "The targets are:\n");
        for (const Target* target : allTargets())
            std::cout << target->name << '\n';
        std::exit(listing ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    if (const auto folder = findOption(arguments, "--seeds="))
        writeSeeds(*folder);
}

} // namespace
} // namespace tavro::fuzz

extern "C" {

int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tavro::fuzz::chooseTarget({*argv, static_cast<std::size_t>(*argc)});
    return 0;
}

int LLVMFuzzerTestOneInput(const tavro::u8* data, std::size_t size) {
    const tavro::fuzz::FreshStart freshStart;
    tavro::fuzz::chosenTarget->run({data, size}, tavro::fuzz::FreshStart::again);
    return 0;
}

std::size_t LLVMFuzzerMutate(tavro::u8* data, std::size_t size, std::size_t maxSize);

// A run costs as much as thousands of mutations, so it often gets many at once.
std::size_t LLVMFuzzerCustomMutator(tavro::u8* data, std::size_t size, std::size_t maxSize, unsigned seed) {
    for (unsigned count = 1 << seed % 7; count > 0; --count)
        size = LLVMFuzzerMutate(data, size, maxSize);
    return size;
}

// A fresh start hides leaks. And operator new is ours, while its other forms are still the sanitizer's.
const char* __asan_default_options() { return "detect_leaks=0:alloc_dealloc_mismatch=0:quarantine_size_mb=32"; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// No file here has to outlive a power cut.
int fsync(int) { return 0; }
}
