// tavro-fuzz --target=NAME [--seeds=FOLDER] [libFuzzer's arguments], or tavro-fuzz --list
//
// The machine's state is global, so each input gets a process of its own. It finds the program as at start, and a
// finding happens again from its input alone.
#include "fuzz/target.h"

#include "base/text.h"
#include "core/memory.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The linker's bounds of the coverage counters.
extern "C" tavro::u8 __start___sancov_cntrs[], __stop___sancov_cntrs[];

extern "C" std::size_t LLVMFuzzerMutate(tavro::u8* data, std::size_t size, std::size_t maxSize);

namespace tavro::fuzz {
namespace {

constexpr const Target* targets[] = {&cartridgeTarget, &registersTarget,   &zipTarget,    &ipsTarget,
                                     &stateTarget,     &movieTarget,       &cheatsTarget, &combinationsTarget,
                                     &configTarget,    &guiSettingsTarget, &linkTarget};

const Target* chosenTarget = nullptr;

// The sanitizer's own copying would object to the gaps between the counters of two files.
[[clang::no_sanitize("address"), clang::no_builtin]] void copyCounters(const u8* from, u8* to) {
    std::ptrdiff_t count = __stop___sancov_cntrs - __start___sancov_cntrs;
    while (count-- > 0)
        to[count] = from[count];
}

// In processor time, so that a busy machine does not look like a hang.
void reportHangs() {
    constexpr rlimit seconds{60, 70};
    setrlimit(RLIMIT_CPU, &seconds);
    std::signal(SIGXCPU, [](int) {
        __sanitizer_print_stack_trace();
        _exit(EXIT_FAILURE);
    });
}

void useLargePages(const volatile void* memory, std::size_t size) {
    constexpr std::uintptr_t pageSize = 4096;
    if (size >= 2 * megabyte)
        madvise(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(memory) & -pageSize), size, MADV_HUGEPAGE);
}

// False when the child has reported a fault. Otherwise its coverage becomes ours.
bool playInChild(ByteView input) {
    static u8* const childCounters = static_cast<u8*>(mmap(nullptr, __stop___sancov_cntrs - __start___sancov_cntrs,
                                                           PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    const test::TemporaryFolder folder;
    const pid_t child = fork();
    if (child == 0) {
        reportHangs();
        useLargePages(arena::bytes, arena::size);
        __sanitizer_install_malloc_and_free_hooks(useLargePages, [](const volatile void*) {});
        Scene scene(folder);
        chosenTarget->play(scene, Input(input));
        copyCounters(__start___sancov_cntrs, childCounters);
        _exit(EXIT_SUCCESS);
    }
    int status = -1;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    copyCounters(childCounters, __start___sancov_cntrs);
    return status == 0;
}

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
    for (const Target* target : targets) {
        if (findOption(arguments, "--target=") == target->name)
            chosenTarget = target;
    }
    if (!chosenTarget) {
        const bool listing = findOption(arguments, "--list").has_value();
        std::cout << (listing ? "" : "The targets are:\n");
        for (const Target* target : targets)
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
    if (!tavro::fuzz::playInChild({data, size}))
        std::abort();
    return 0;
}

// A run costs as much as thousands of mutations, so it often gets many at once.
std::size_t LLVMFuzzerCustomMutator(tavro::u8* data, std::size_t size, std::size_t maxSize, unsigned seed) {
    for (unsigned count = 1 << seed % 7; count > 0; --count)
        size = LLVMFuzzerMutate(data, size, maxSize);
    return size;
}

// A run is short, and most of its time goes on touching new pages. ASAN_OPTIONS overrides these for a closer look.
const char* __asan_default_options() {
    return "quarantine_size_mb=2:malloc_context_size=0:detect_stack_use_after_return=0:detect_leaks=0:"
           "max_malloc_fill_size=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// No file here has to outlive a power cut.
int fsync(int) { return 0; }
}
