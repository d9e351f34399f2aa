#pragma once

// Counts the calls of the global operator new (every form) made while an
// AllocationCount is alive, for tests that check a stretch of frames
// allocates nothing and for the frame benchmark:
//
//     AllocationCount count;
//     ... frames ...
//     EXPECT_EQ(count.stop(), 0);
//
// The counting operator new/delete replace the standard ones in the whole
// program, so AllocationCounter.cpp is compiled only into the programs that
// count (tests/CMakeLists.txt, bench/CMakeLists.txt). Counting is off outside
// a count; one count at a time.
class AllocationCount {
public:
    AllocationCount();  // starts from zero
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Ends the count (allocations after it are not counted) and returns it.
    long stop();
};
