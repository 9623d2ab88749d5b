// The machine's state is global, yet each input must find the program as at start, or a finding would not happen
// again from its input alone. A process for each input would spend most of its time touching new pages. So the
// program's variables are copied once, when they have been constructed, and put back before each run.
#pragma once

namespace tavro::fuzz {

// Lives for one run. At its end it frees what the variables still own on the heap.
class FreshStart {
public:
    FreshStart();
    FreshStart(const FreshStart&) = delete;
    ~FreshStart();

    // The variables once more as at start, within the run, for a target that plays an input twice. What they owned
    // on the heap is freed at the run's end.
    static void again();
};

} // namespace tavro::fuzz
