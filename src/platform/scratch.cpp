/*
 * Makes a scratch directory under a lock on its parent, so that two copies using the same name do
 * not delete each other's files. If the lock or the directory cannot be had, it makes one with a
 * unique name instead, which needs no lock.
 */
#include "platform/scratch.h"

#include "platform/environment.h"
#include "platform/files.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tavro::platform {

namespace {

// By the wall clock, whatever the host: the other copy does not share our virtual time.
bool waitForLock(int descriptor) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        // Only a lock held elsewhere is worth waiting for. A directory that did not open gives
        // descriptor -1, so flock fails with another error and the wait ends at once.
        if (errno != EWOULDBLOCK)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string makeFreshDirectory(std::string_view parent, std::string_view name) {
    const std::string path = hostPath(joinPath(parent, name));
    return removeTree(path) && makeDir(path) ? path : "";
}

std::string makePrivateDirectory(std::string_view name) {
    // mkdtemp overwrites the six X's in place, so path holds the final name afterwards.
    std::string path = hostPath(joinPath(getEnvironment("TMPDIR").value_or("/tmp"), std::string(name) + "XXXXXX"));
    return mkdtemp(path.data()) ? path : "";
}

} // namespace

DirectoryLock::DirectoryLock(std::string_view directory)
    : descriptor(open(hostPath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    locked = waitForLock(descriptor);
}

DirectoryLock::~DirectoryLock() {
    if (descriptor >= 0)
        close(descriptor);
}

TemporaryDirectory::TemporaryDirectory(std::string_view parent, std::string_view name) : lock(parent) {
    if (lock.held())
        directory = makeFreshDirectory(parent, name);
    if (directory.empty())
        directory = makePrivateDirectory(name);
}

// The body runs before the members are destroyed, so the tree goes while the parent is still
// locked.
TemporaryDirectory::~TemporaryDirectory() { removeTree(directory); }

} // namespace tavro::platform
