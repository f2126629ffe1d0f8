#pragma once

// Counts heap allocations (malloc, calloc, realloc, the aligned forms, and so every operator new)
// made on the calling thread while an instance is alive. Works in programs that link
// AllocationCounter.cpp, which puts its own malloc family in front of the C library's, or, in a
// sanitizer build, hooks into the sanitizer's allocator.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    long allocations() const;
    long releases() const;

private:
    long allocationsAtStart, releasesAtStart;
    bool wasCounting;
};
